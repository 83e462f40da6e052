// The drawing of extended skeletal meshes through the instance's Render as
// the actor drawing calls it: the palette a host makes and its attachments
// share (resized to each attachment's bones), the skinning scale, the
// lighting modes by view mode, the brightness, the chunks drawn and left
// out, the lights cleared, and attachments that are gone or plain meshes.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SkinBatchBuilder.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// One batch per chunk, so that every loaded chunk has a list.
	class FOneBatchBuilder : public FSkinBatchBuilder
	{
	public:
		void SetVertexCount(INT) override {}
		void SetVertex(INT, const FSkinnedVertex&, const FVector&, const FVector&, FLOAT) override {}
		void AddBoneWeight(INT, BYTE, BYTE) override {}
		void AddTriangles(INT, const _WORD*) override {}
		void BuildBatches(TArray<FSkinBatchRecord>& Out) override { Out.AddItem(FSkinBatchRecord()); }
		void ClearVertices() override {}
	};
	class FBuilderCache : public FCachedDisplayLists
	{
	public:
		FOneBatchBuilder Builder;
		FSkinBatchBuilder* GetSkinBatchBuilder() override { return &Builder; }
	};

	// The viewport's actor is the test's viewer.
	class FViewerClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		bool Skips = false;
		AActor* GetViewportActor(UObject*) override { return Viewer; }
		bool SkipsSkeletalMeshes(UObject*) override { return Skips; }
	};

	// Notes the calls of the extended draw in order, and each skinned
	// draw's palette.
	class FExtendedTestInterface : public FRecordingRenderInterface
	{
	public:
		std::vector<std::string> Log;
		std::vector<std::vector<FMatrix>> Palettes;
		void SetLighting(UBOOL A, INT B, INT C, UBOOL D) override { Log.push_back("lighting " + std::to_string(A) + std::to_string(B) + std::to_string(C) + std::to_string(D)); }
		void SetLights(INT Index, FLightRenderInfo* Light) override { Log.push_back(std::string(Light ? "light " : "clear ") + std::to_string(Index)); }
		void SetAmbientColor(DWORD Color) override
		{
			char Text[32];
			std::snprintf(Text, sizeof(Text), "ambient %08x", (unsigned)Color);
			Log.push_back(Text);
		}
		void SetMaterial(UMaterial* Material) override
		{
			FRecordingRenderInterface::SetMaterial(Material);
			Log.push_back("material");
		}
		void SetTransform(INT Kind, const FMatrix& Matrix) override
		{
			FRecordingRenderInterface::SetTransform(Kind, Matrix);
			Log.push_back("transform " + std::to_string(Kind));
		}
		void DrawSkinnedBatch(const TArray<FSkinBatchRecord>&, const TArray<FMatrix>& BoneMatrices) override
		{
			Log.push_back("draw");
			Palettes.emplace_back(BoneMatrices.begin(), BoneMatrices.end());
		}
		INT Count(const std::string& Entry) const { return (INT)std::count(Log.begin(), Log.end(), Entry); }
	};

	class FTestTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	bool IsZero(const FMatrix& M)
	{
		static const FMatrix Zero = [] {
			FMatrix Z;
			std::memset(static_cast<void*>(&Z), 0, sizeof(Z));
			return Z;
		}();
		return std::memcmp(&M, &Zero, sizeof(M)) == 0;
	}
	bool Same(const FMatrix& A, const FMatrix& B) { return std::memcmp(&A, &B, sizeof(A)) == 0; }

	struct ExtendedSkeletalDrawTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		FIndexTables Tables;
		FBuilderCache Cache;
		FViewerClient Client;
		FTestTarget Target;
		UMaterial* Mat = nullptr;
		APlayerController* Viewer = nullptr;
		INT SavedFrame = 0;
		INT Made = 0;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "ExtendedDrawPack");
			SetCachedDisplayLists(&Cache);
			SetClientLink(&Client);
			SavedFrame = EngineFrameCounter;
			EngineFrameCounter = 5;
			Mat = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pack, FName(), 0);
			Viewer = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Pack, FName(), 0);
			Viewer->RendMap = 5;
			Client.Viewer = Viewer;
		}
		void TearDown() override
		{
			EngineFrameCounter = SavedFrame;
			GExtendedDraw.BonePalette.Empty();
			GExtendedDraw.HostContext.MaterialEnabled.Empty();
			GExtendedDraw.AttachContext.MaterialEnabled.Empty();
			ForgetExtendedDrawState();
			SetClientLink(nullptr);
			SetCachedDisplayLists(nullptr);
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		// A mesh of Bones bones as a package load leaves it (with its batch
		// lists), its chunks' materials covered by the pair list.
		template<class T> T* LoadMesh(USkeletalMesh* Source)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Source->Serialize(Writer);
			auto* Mesh = (T*)UObject::ConstructObject(T::GetClassObject(), Pack, FName(), 0);
			FIndexedReader Reader(Bytes, Tables);
			Reader.IsPersistent = 1;
			Mesh->Serialize(Reader);
			EXPECT_FALSE(Reader.IsError);
			Mesh->MaterialList.Empty();
			Mesh->PairList.Empty();
			for (INT i = 0; i < 2; i++)
			{
				Mesh->MaterialList.AddItem(Mat);
				Mesh->PairList.AddItem(FLodMeshPair{i, i});
			}
			return Mesh;
		}
		UExtendedSkeletalMesh* Extended(INT Bones)
		{
			const FString Name = FString::Printf("Ext%d", Made++);
			return LoadMesh<UExtendedSkeletalMesh>(BuildExtendedSkeletalMesh(Pack, *Name, Bones));
		}
		AActor* Wearer(UMesh* Mesh)
		{
			AActor* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			A->Mesh = Mesh;
			A->DrawType = 2;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			return A;
		}
		UExtendedSkeletalMeshInstance* InstanceOf(AActor* A) { return Cast<UExtendedSkeletalMeshInstance>(A->Mesh->GetInstance(A)); }
		void Attach(UExtendedSkeletalMeshInstance* Host, AActor* A)
		{
			FExtendedAttachment* R = new (Host->ExtendedAttachments.AddNew()) FExtendedAttachment();
			R->AttachedActor = A;
		}
		// Draws Host as the actor drawing does, through the instance its
		// mesh hands out; answers that instance.
		UExtendedSkeletalMeshInstance* Draw(AActor* Host, FExtendedTestInterface& RI, FLightSetNode* Lights = nullptr)
		{
			FActorRenderInfo Info(Host);
			for (INT i = 0; i < 4; i++)
				Info.AmbientColorBytes[i] = (BYTE)(0x21 * (i + 1));
			FCameraSceneNode Node(Pack, &Target, nullptr, FVector(-300.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
			Node.Viewport = Pack;
			UExtendedSkeletalMeshInstance* I = InstanceOf(Host);
			I->Render(&Info, &Node, Lights, &RI);
			return I;
		}
	};
}

// A host of 40 bones sets a palette of 40; attachments of 40, 45, 30 and
// again 40 bones see it untouched, with 5 zero matrices at the end, cut to
// 30, and with zero matrices for bones 30 to 39.
TEST_F(ExtendedSkeletalDrawTest, AttachmentsShareTheHostsPaletteResizedToTheirBones)
{
	AActor* Host = Wearer(Extended(40));
	UExtendedSkeletalMeshInstance* HostInstance = InstanceOf(Host);
	ASSERT_NE(HostInstance, nullptr);
	for (INT Bones : {40, 45, 30, 40})
		Attach(HostInstance, Wearer(Extended(Bones)));
	FExtendedTestInterface RI;
	Draw(Host, RI);

	const INT Chunks = ((USkeletalMesh*)Host->Mesh)->LodLevels[0].Chunks.Num;
	ASSERT_GT(Chunks, 0);
	ASSERT_EQ(RI.Palettes.size(), (size_t)(5 * Chunks));
	const std::vector<FMatrix>& HostPalette = RI.Palettes[0];
	ASSERT_EQ(HostPalette.size(), 40u);
	for (const FMatrix& M : HostPalette)
		EXPECT_FALSE(IsZero(M));
	const std::vector<FMatrix>&P40 = RI.Palettes[Chunks], &P45 = RI.Palettes[2 * Chunks], &P30 = RI.Palettes[3 * Chunks],
		  &Again40 = RI.Palettes[4 * Chunks];
	ASSERT_EQ(P40.size(), 40u);
	ASSERT_EQ(P45.size(), 45u);
	ASSERT_EQ(P30.size(), 30u);
	ASSERT_EQ(Again40.size(), 40u);
	for (INT i = 0; i < 45; i++)
	{
		if (i < 40)
		{
			EXPECT_TRUE(Same(P40[i], HostPalette[i])) << i;
			EXPECT_TRUE(Same(P45[i], HostPalette[i])) << i;
		}
		else
			EXPECT_TRUE(IsZero(P45[i])) << i;
		if (i < 30)
		{
			EXPECT_TRUE(Same(P30[i], HostPalette[i])) << i;
			EXPECT_TRUE(Same(Again40[i], HostPalette[i])) << i;
		}
		else if (i < 40)
		{
			EXPECT_TRUE(IsZero(Again40[i])) << i;
		}
	}
	// Attachments are drawn in the host's transform: the only transforms
	// are the host's and the view's restored at the end.
	EXPECT_EQ(RI.Count("transform 9"), 2);
	EXPECT_EQ(RI.Log.back(), "transform 10");
}

// A skinning scale of 2 doubles the nine rotation entries of each palette
// matrix and leaves the translation row as it is.
TEST_F(ExtendedSkeletalDrawTest, SkinningScaleScalesTheRotationRowsOnly)
{
	UExtendedSkeletalMesh* Mesh = Extended(4);
	AActor* Host = Wearer(Mesh);
	FExtendedTestInterface One, Two;
	Draw(Host, One);
	Mesh->VertexScale = 2.f;
	EngineFrameCounter++;
	Draw(Host, Two);
	ASSERT_FALSE(One.Palettes.empty());
	ASSERT_EQ(One.Palettes[0].size(), Two.Palettes[0].size());
	for (size_t b = 0; b < One.Palettes[0].size(); b++)
		for (INT r = 0; r < 4; r++)
			for (INT c = 0; c < 4; c++)
				EXPECT_FLOAT_EQ(Two.Palettes[0][b].M[r][c], (r < 3 && c < 3 ? 2.f : 1.f) * One.Palettes[0][b].M[r][c]) << b << r << c;
}

// A lit draw's light scale: the fourth root of the lighting colour's
// luminance, within 0.3 and 1.0; the lighting partner's colour while the
// switch is set.
TEST_F(ExtendedSkeletalDrawTest, BrightnessIsTheFourthRootOfTheLuminanceWithinItsBounds)
{
	AActor* A = Wearer(Extended(3));
	AActor* Partner = Wearer(nullptr);
	const struct
	{
		BYTE Grey;
		bool ByPartner;
		FLOAT Brightness;
	} Cases[] = {{0, false, 0.3f}, {255, false, 1.f}, {16, false, 0.5004f}, {0, true, 1.f}};
	for (const auto& C : Cases)
	{
		A->LightingColor = FColor(C.Grey, C.Grey, C.Grey, 255);
		Partner->LightingColor = FColor(255, 255, 255, 255);
		A->LightingPartner = C.ByPartner ? Partner : nullptr;
		A->ActorFlags1 = C.ByPartner ? A->ActorFlags1 | AActor::bUseLightingPartner : A->ActorFlags1 & ~AActor::bUseLightingPartner;
		GExtendedDraw.LightScale = -1.f;
		FExtendedTestInterface RI;
		EngineFrameCounter++;
		Draw(A, RI);
		EXPECT_EQ(GExtendedDraw.HostContext.LightActor, C.ByPartner ? Partner : A);
		EXPECT_NEAR(GExtendedDraw.LightScale, C.Brightness, 1e-3f) << (int)C.Grey;
	}
	// A partner that is gone lends nothing.
	Partner->ActorFlags2 |= AActor::bDeleted;
	FExtendedTestInterface RI;
	Draw(A, RI);
	EXPECT_EQ(GExtendedDraw.HostContext.LightActor, A);
	EXPECT_NEAR(GExtendedDraw.LightScale, 0.3f, 1e-3f);
}

// The lighting mode by the viewer's view mode (16 lit only with its
// further view value), the actor's no-dynamic-lights switch (its base's
// when it is lit as its base) and the tint; lit, every light of the list
// is set and as many are cleared after the chunks.
TEST_F(ExtendedSkeletalDrawTest, LightingModeFollowsTheViewerAndClearsTheLightsItSet)
{
	FLightRenderInfo Lights[5];
	FLightSetNode Set[5];
	for (INT i = 0; i < 5; i++)
		Set[i] = FLightSetNode{&Lights[i], i < 4 ? &Set[i + 1] : nullptr};
	const std::string Lit = "lighting 1010", Unlit = "lighting 0010", Tint = "lighting 1000";
	const struct
	{
		INT ViewMode, FurtherValue;
		bool NoDynamic, ViaBase, Tinted, HasViewer;
		std::string Mode;
	} Cases[] = {
		{5, 0, false, false, false, true, Lit},
		{7, 0, false, false, false, true, Lit},
		{8, 0, false, false, false, true, Lit},
		{30, 0, false, false, false, true, Lit},
		{16, 0, false, false, false, true, Unlit},
		{16, 1, false, false, false, true, Lit},
		{3, 0, false, false, false, true, Unlit},
		{5, 0, false, false, false, false, Unlit},
		{5, 0, true, false, false, true, Unlit},
		{5, 0, true, true, false, true, Unlit},
		{5, 0, false, false, true, true, Tint},
	};
	UExtendedSkeletalMesh* Mesh = Extended(3);
	for (const auto& C : Cases)
	{
		AActor* A = Wearer(Mesh);
		AActor* Base = Wearer(nullptr);
		Viewer->RendMap = C.ViewMode;
		Viewer->ViewMisc4 = C.FurtherValue;
		Viewer->bTintView = 1;
		Client.Viewer = C.HasViewer ? Viewer : nullptr;
		A->bTintedDraw = C.Tinted;
		if (C.ViaBase)
		{
			A->Base = Base;
			A->ActorFlags1 |= AActor::bLightAsBase;
		}
		if (C.NoDynamic)
			(C.ViaBase ? Base : A)->ActorFlags2 |= AActor::bNoDynamicLight;
		FExtendedTestInterface RI;
		Draw(A, RI, Set);
		const std::string Where = std::to_string(C.ViewMode) + "/" + std::to_string(C.FurtherValue);
		const auto Mode = std::find_if(RI.Log.begin(), RI.Log.end(), [](const std::string& E) { return E.rfind("lighting", 0) == 0; });
		ASSERT_TRUE(Mode != RI.Log.end() && Mode + 1 != RI.Log.end()) << Where;
		EXPECT_EQ(*Mode, C.Mode) << Where;
		const INT Expected = C.Mode == Lit ? 5 : 0;
		EXPECT_EQ(RI.Count("light 0") + RI.Count("light 4"), Expected ? 2 : 0) << Where;
		for (INT k = 0; k < 5; k++)
			EXPECT_EQ(RI.Count("clear " + std::to_string(k)), k < Expected ? 1 : 0) << Where << " " << k;
		EXPECT_EQ(Mode[1], C.Mode == Lit ? "ambient 42312110" : C.Mode == Unlit ? "ambient ff7f7f7f"
																				: "ambient ff80ff80")
			<< Where;
		if (C.Mode == Lit)
		{
			// Lights go before the chunks, the clears after them.
			const auto FirstDraw = std::find(RI.Log.begin(), RI.Log.end(), "draw");
			EXPECT_LT(std::find(RI.Log.begin(), RI.Log.end(), "light 4"), FirstDraw) << Where;
			EXPECT_GT(std::find(RI.Log.begin(), RI.Log.end(), "clear 0"), FirstDraw) << Where;
		}
	}
}

// A chunk without triangles, one whose slot the pair list does not cover
// and one whose pair names a material past the flags draw nothing and set
// no material or lighting; with an empty pair list no chunk is drawn; a
// slot past the list's end takes its last entry.
TEST_F(ExtendedSkeletalDrawTest, ChunksOutsideTheMaterialsAreLeftOut)
{
	UExtendedSkeletalMesh* Mesh = Extended(3);
	AActor* Host = Wearer(Mesh);
	TArray<FSkeletalLODChunk>& Chunks = Mesh->LodLevels[0].Chunks;
	ASSERT_EQ(Chunks.Num, 2);
	ASSERT_EQ(Chunks[1].BatchKey, 1);
	const INT N = Chunks.Num;
	auto Drawn = [&] {
		FExtendedTestInterface RI;
		EngineFrameCounter++;
		Draw(Host, RI);
		EXPECT_EQ(RI.Count("material"), RI.Count("draw"));
		EXPECT_EQ(RI.Count("lighting 1100"), RI.Count("draw"));
		return RI.Count("draw");
	};
	EXPECT_EQ(Drawn(), N);

	const _WORD Triangles = Chunks[0].TriangleCount;
	Chunks[0].TriangleCount = 0;
	EXPECT_EQ(Drawn(), N - 1) << "a chunk of no triangles";
	Chunks[0].TriangleCount = Triangles;

	Chunks[0].BatchKey = 7;
	EXPECT_EQ(Drawn(), N) << "a slot past the list takes its last entry";
	Mesh->PairList[Mesh->PairList.Num - 1].Second = 9;
	EXPECT_EQ(Drawn(), N - 2) << "a pair naming a material past the flags";
	Mesh->PairList.Empty();
	EXPECT_EQ(Drawn(), 0) << "no pair list";
}

// Attachments whose actor is gone (deleted or null) are left out; one
// that is not an extended mesh is drawn as an ordinary actor, after the
// extended ones; a host that is pending delete draws nothing, forgets its
// owner and still restores the view's transform.
TEST_F(ExtendedSkeletalDrawTest, GoneAndPlainAttachmentsAndAGoneHost)
{
	UExtendedSkeletalMesh* Mesh = Extended(3);
	AActor* Host = Wearer(Mesh);
	UExtendedSkeletalMeshInstance* I = InstanceOf(Host);
	AActor* Deleted = Wearer(Extended(3));
	Deleted->ActorFlags2 |= AActor::bDeleted;
	Attach(I, Deleted);
	Attach(I, nullptr);
	Attach(I, Wearer(nullptr));
	USkeletalMesh* Plain = LoadMesh<USkeletalMesh>(BuildSkeletalMesh(Pack, "Plain", 3, 1, 16));
	Attach(I, Wearer(Plain));
	FExtendedTestInterface RI;
	Draw(Host, RI);
	const INT HostChunks = Mesh->LodLevels[0].Chunks.Num;
	// The plain mesh draws itself skinned with its own matrices, in its
	// own transform.
	EXPECT_EQ(RI.Count("draw"), HostChunks + Plain->LodLevels[0].Chunks.Num);
	EXPECT_EQ(RI.Count("transform 9"), 3);
	EXPECT_EQ(RI.Log.back(), "transform 10");

	FExtendedTestInterface Gone;
	Host->ActorFlags2 |= AActor::bDeleted;
	EngineFrameCounter++;
	UExtendedSkeletalMeshInstance* Drawn = Draw(Host, Gone);
	EXPECT_EQ(Gone.Log, std::vector<std::string>{"transform 10"});
	EXPECT_EQ(Drawn->Actor, nullptr);
}
