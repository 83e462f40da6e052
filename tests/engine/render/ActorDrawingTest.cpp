// Actor drawing: the face winding a mesh is drawn with, the actors on a
// skeletal mesh's bones (queued or drawn at once), and an actor drawn on a
// canvas with the lights of its leaves.
#include "core/base/MemCache.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Lights.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Model.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ActorLightSelection.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshDrawLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// A mesh instance that notes each draw: the actor's place and the lights
// of the set it is given.
class UDrawTestInstance : public UMeshInstance
{
	DECLARE_CLASS(UDrawTestInstance, UMeshInstance, UObject)
public:
	UDrawTestInstance() {}
	struct FDraw
	{
		FVector Location;
		std::vector<AActor*> Lights;
	};
	std::vector<FDraw> Draws;
	void Render(FActorRenderInfo* Info, FSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI) override
	{
		(void)Node;
		(void)RI;
		FDraw D{Info->Actor->Location, {}};
		for (; Lights; Lights = Lights->Next)
			D.Lights.push_back(Lights->Light ? Lights->Light->LightActor : nullptr);
		Draws.push_back(D);
	}
};
IMPLEMENT_CLASS(UDrawTestInstance, "EngineTest", "DrawTestInstance", 0)

namespace
{
	class FDrawTestRecords : public FLightRecordSource
	{
	public:
		std::map<AActor*, FLightRenderInfo> Records;
		FLightRenderInfo* GetCurrent(AActor* Light) override
		{
			auto It = Records.find(Light);
			return It == Records.end() ? nullptr : &It->second;
		}
	};

	// One skeletal mesh whose owners draw through their test instances;
	// placing an attachment fails for the actors listed.
	class FDrawTestMeshes : public FMeshLink
	{
	public:
		UObject* Skeletal = nullptr;
		std::map<AActor*, UDrawTestInstance*> Instances;
		std::vector<AActor*> Placed, Unplaceable;
		bool IsSkeletalMesh(UObject* Mesh) override { return Mesh && Mesh == Skeletal; }
		UObject* GetInstance(UObject* Mesh, AActor* Owner) override
		{
			(void)Mesh;
			auto It = Instances.find(Owner);
			return It == Instances.end() ? nullptr : It->second;
		}
		bool PlaceAttachment(UObject* Mesh, AActor* Owner, AActor* Attachment) override
		{
			(void)Mesh;
			(void)Owner;
			Placed.push_back(Attachment);
			return std::find(Unplaceable.begin(), Unplaceable.end(), Attachment) == Unplaceable.end();
		}
	};

	class FDrawTestStaticMeshes : public FStaticMeshDrawLink
	{
	public:
		std::vector<std::string> Draws;
		void DrawStaticMeshActor(FActorRenderInfo*, FLevelSceneNode*, FLightSetNode*, FRenderInterface*) override { Draws.push_back("static mesh"); }
		void DrawStaticMeshGroup(FActorRenderInfo*, FLevelSceneNode*, FLightSetNode*, FRenderInterface*) override { Draws.push_back("group"); }
	};

	class FDrawTestClient : public FClientLink
	{
	public:
		AActor* ViewActor = nullptr;
		bool SuppressGroups = false;
		bool SuppressesStaticMeshGroups(UObject*) override { return SuppressGroups; }
		AActor* GetViewportActor(UObject* Viewport) override
		{
			(void)Viewport;
			return ViewActor;
		}
	};

	class FDrawTestTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	class ActorDrawingTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FDrawTestMeshes Meshes;
		FDrawTestClient Client;
		FDrawTestRecords Records;
		FDrawTestTarget Target;
		FRecordingRenderInterface RI;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "ActorDrawingTest");
			GlobalMemCache.Init(1 << 18, 256);
			Meshes.Skeletal = New<UMesh>();
			SetMeshLink(&Meshes);
			SetClientLink(&Client);
			SetLightRecordSource(&Records);
			GDeferredActorDraws.Empty();
		}
		void TearDown() override
		{
			GDeferredActorDraws.Empty();
			// The instances' notes are host memory that the package
			// system's end does not give back.
			for (auto& Entry : Meshes.Instances)
				std::vector<UDrawTestInstance::FDraw>().swap(Entry.second->Draws);
			SetLightRecordSource(nullptr);
			SetClientLink(nullptr);
			SetMeshLink(nullptr);
			GlobalMemCache.Exit(1);
			StopPackageSystem();
		}
		template<class T> T* New()
		{
			const FString Name = FString::Printf("Thing%d", Made++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(*Name, FNAME_Add), 0);
		}
		// An actor drawn with the skeletal mesh through its own instance.
		AActor* MeshActor(UDrawTestInstance** Instance = nullptr)
		{
			AActor* A = New<AActor>();
			A->DrawType = 2;
			A->Mesh = (UMesh*)Meshes.Skeletal;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->LightingFlags = 1;
			UDrawTestInstance* I = New<UDrawTestInstance>();
			Meshes.Instances[A] = I;
			if (Instance)
				*Instance = I;
			return A;
		}
		FCameraSceneNode Camera() { return FCameraSceneNode(Pkg, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f); }
		ALight* Light(const FVector& At, FLOAT Radius, BYTE Effect = 0)
		{
			ALight* L = New<ALight>();
			L->LightType = 1;
			L->LightEffect = Effect;
			L->LightBrightness = 1.f;
			L->LightingFlags = 1;
			FLightRenderInfo& R = Records.Records[L];
			R = FLightRenderInfo{};
			R.Position = At;
			R.Radius = Radius;
			R.LightActor = L;
			return L;
		}
	};

	struct FDispatchCase
	{
		const char* What;
		BYTE DrawType;
		bool Group, WithStaticMesh, Suppressed;
		const char* Draw;
	};

	struct FCullCase
	{
		bool MirroredView, MirroredMesh;
		const char* Step;
	};
} // namespace

// The draw type picks the drawing: a static-mesh group draws as a group
// unless the viewport suppresses groups, a static mesh needs its mesh, and
// every drawn actor takes the level's time as its last render time.
TEST_F(ActorDrawingTest, TheDrawTypePicksTheDrawing)
{
	FDrawTestStaticMeshes StaticMeshes;
	SetStaticMeshDrawLink(&StaticMeshes);
	const FDispatchCase Cases[] = {
		{"group", 8, true, true, false, "group"},
		{"suppressed group", 8, true, true, true, nullptr},
		{"static mesh", 8, false, true, false, "static mesh"},
		{"static mesh without its mesh", 8, false, false, false, nullptr},
		{"sprite", 1, false, true, false, nullptr},
	};
	FCameraSceneNode View = Camera();
	ALevelInfo* Info = New<ALevelInfo>();
	Info->TimeSeconds = 12.5f;
	UPrimitive* Shape = New<UPrimitive>();
	for (const FDispatchCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		AActor* A = New<AActor>();
		A->Level = Info;
		A->DrawType = C.DrawType;
		if (C.Group)
			A->ActorFlags5 |= AActor::bStaticMeshGroup;
		if (C.WithStaticMesh)
			A->StaticMesh = (UStaticMesh*)Shape;
		Client.SuppressGroups = C.Suppressed;
		StaticMeshes.Draws.clear();
		RenderActor(GetCurrentRenderInfo(A), &View, nullptr, &RI);
		EXPECT_EQ(StaticMeshes.Draws, C.Draw ? std::vector<std::string>{C.Draw} : std::vector<std::string>{});
		EXPECT_EQ(A->LastRenderedTime, 12.5f);
	}
	SetStaticMeshDrawLink(nullptr);
}

// A mesh is culled with the other winding when exactly one of its
// transform and the view is mirrored.
TEST_F(ActorDrawingTest, AMirroredViewOrMeshTurnsTheWinding)
{
	const FCullCase Cases[] = {
		{false, false, "SetCullMode 0"},
		{true, false, "SetCullMode 1"},
		{false, true, "SetCullMode 1"},
		{true, true, "SetCullMode 0"},
	};
	FCameraSceneNode View = Camera();
	FMirrorSceneNode Mirror(&View, FPlane(0.f, 1.f, 0.f, 0.f), 0, 0);
	for (const FCullCase& C : Cases)
	{
		SCOPED_TRACE(C.Step);
		UDrawTestInstance* Instance = nullptr;
		AActor* A = MeshActor(&Instance);
		if (C.MirroredMesh)
			A->DrawScale3D = FVector(-1.f, 1.f, 1.f);
		RI.Reset();
		RenderActor(GetCurrentRenderInfo(A), C.MirroredView ? (FLevelSceneNode*)&Mirror : &View, nullptr, &RI);
		EXPECT_EQ(RI.Steps, std::vector<std::string>{C.Step});
		EXPECT_EQ(Instance->Draws.size(), 1u);
	}
}

// The actors on a skeletal mesh's bones take its render stamps; a mesh or
// static-mesh attachment is queued for the end of the level draw with its
// record rebuilt at its next use, any other is drawn at once from a fresh
// record; a hidden one, one not placed and one without a bone are not
// drawn.
TEST_F(ActorDrawingTest, BoneAttachmentsAreQueuedOrDrawnAtOnce)
{
	FCameraSceneNode View = Camera();
	AActor* Base = MeshActor();
	Base->RenderStamps = 0x04030201;
	auto Attach = [&](BYTE DrawType, const char* Bone) {
		AActor* T = New<AActor>();
		T->DrawType = DrawType;
		T->Base = Base;
		T->AttachmentBone = Bone ? FName(Bone, FNAME_Add) : FName();
		Base->Attached.AddItem(T);
		GetCurrentRenderInfo(T);
		return T;
	};
	AActor* Static = Attach(8, "Hand");
	UDrawTestInstance* HeldInstance = nullptr;
	AActor* Held = MeshActor(&HeldInstance);
	Held->Base = Base;
	Held->AttachmentBone = FName("Back", FNAME_Add);
	Base->Attached.AddItem(Held);
	AActor* Sprite = Attach(1, "Head");
	AActor* Hidden = Attach(1, "Hip");
	Hidden->ActorFlags2 |= AActor::bHidden;
	AActor* Refused = Attach(1, "Foot");
	Meshes.Unplaceable.push_back(Refused);
	AActor* Loose = Attach(1, nullptr);

	FLightSetNode Set{nullptr, nullptr};
	RenderActor(GetCurrentRenderInfo(Base), &View, &Set, &RI);

	ASSERT_EQ(GDeferredActorDraws.Num, 2);
	EXPECT_EQ(GDeferredActorDraws[0].Info->Actor, Static);
	EXPECT_EQ(GDeferredActorDraws[1].Info->Actor, Held);
	EXPECT_EQ(GDeferredActorDraws[1].Node, &View);
	EXPECT_EQ(GDeferredActorDraws[1].Lights, &Set);
	EXPECT_TRUE(Static->GetRenderInfo()->IsStale());
	EXPECT_TRUE(Held->GetRenderInfo()->IsStale());
	EXPECT_TRUE(HeldInstance->Draws.empty()) << "queued, not drawn";
	EXPECT_FALSE(Sprite->GetRenderInfo()->IsStale()) << "rebuilt for its draw";
	EXPECT_FALSE(Refused->GetRenderInfo()->IsStale());
	EXPECT_EQ(Meshes.Placed, (std::vector<AActor*>{Static, Held, Sprite, Refused}));
	for (AActor* T : {Static, Held, Sprite, Hidden, Refused})
		EXPECT_EQ(T->RenderStamps, 0x04030201u);
	EXPECT_EQ(Loose->RenderStamps, 0u);
	EXPECT_EQ(Held->AttachmentBone, FName("Back", FNAME_Add)) << "the bone name is put back";
}

// An actor drawn on a canvas by a viewer in a lit render mode gathers at
// most 16 lights of its leaves (sunlight at any distance), is drawn moved
// by the node's offset and put back, and carries the drawn-on-canvas mark;
// without a view actor it is drawn with no light set.
TEST_F(ActorDrawingTest, AnActorOnACanvasGathersAtMostSixteenLights)
{
	UDrawTestInstance* Instance = nullptr;
	AActor* A = MeshActor(&Instance);
	A->Location = FVector(100.f, 0.f, 0.f);
	GetCurrentRenderInfo(A)->BoundingSphere = FSphere(FVector(100.f, 0.f, 0.f), 10.f);
	UModel* Model = New<UModel>();
	// Lights stand where the actor's sphere is taken to be, moved by the
	// node's offset: sixteen weak ones, then four strong ones that the
	// limit leaves out.
	std::vector<ALight*> Weak, Strong;
	for (INT i = 0; i < 16; i++)
		Weak.push_back(Light(FVector(150.f + 2.f * i, 0.f, 0.f), 60.f));
	for (INT i = 0; i < 4; i++)
		Strong.push_back(Light(FVector(200.f, 0.f, 0.f), 200.f));
	for (ALight* L : Weak)
		Model->ActorRefs.AddItem(L);
	for (ALight* L : Strong)
		Model->ActorRefs.AddItem(L);
	FModelLeaf Leaf;
	Leaf.LeafValue1 = 0;
	Model->LeafList.AddItem(Leaf);
	A->Leaves.AddItem(0);

	APlayerController* Viewer = New<APlayerController>();
	Viewer->RendMap = 5;
	Client.ViewActor = Viewer;
	FActorSceneNode Node(Pkg, &Target, A, Viewer, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
	Node.Model = Model;
	Node.ActorOffset = FVector(100.f, 0.f, 0.f);
	Node.Render(&RI);
	ASSERT_EQ(Instance->Draws.size(), 1u);
	EXPECT_EQ(Instance->Draws[0].Location.X, 0.f) << "drawn at the offset";
	EXPECT_EQ(A->Location.X, 100.f);
	EXPECT_TRUE(A->ActorFlags1 & AActor::bDrawnOnCanvas);
	ASSERT_EQ(Instance->Draws[0].Lights.size(), 4u);
	for (AActor* L : Instance->Draws[0].Lights)
		EXPECT_NE(std::find(Weak.begin(), Weak.end(), L), Weak.end());
	EXPECT_EQ(RI.Steps.front(), "PushState");
	EXPECT_EQ(RI.Steps.back(), "PopState");

	// A sunlight far away is among them; no view actor, no lights.
	GlobalMemCache.Flush();
	ALight* Sun = Light(FVector(0.f, 0.f, 1e6f), 1.f, LIGHTEFFECT_Sunlight);
	Model->ActorRefs[0] = Sun;
	Node.Render(&RI);
	ASSERT_EQ(Instance->Draws.size(), 2u);
	EXPECT_EQ(Instance->Draws[1].Lights.back(), Sun);
	Client.ViewActor = nullptr;
	Node.Render(&RI);
	ASSERT_EQ(Instance->Draws.size(), 3u);
	EXPECT_TRUE(Instance->Draws[2].Lights.empty());
}
