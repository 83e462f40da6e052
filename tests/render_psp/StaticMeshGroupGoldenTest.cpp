// Static-mesh actors and groups drawn through the console render device and the
// host's graphics engine, compared pixel for pixel with pictures under
// tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes them afresh): the
// sample mission's crates, recorded into the display-list cache as its
// load records them and drawn as the group's three lists; and a group whose
// glass pane reaches far past the guard band beside the camera, its
// translucent section left out of the group's lists and drawn through the
// software clipper against the screen's edges.
#include "devkit/level/MissionMap.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/SceneNode.h"
#include "engine/render/Texture.h"
#include "platform/Display.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

namespace
{
	class StaticMeshGroupGoldenTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			SyncCachedDisplayLists();
		}
		void TearDown() override
		{
			ForgetDisplayListCache();
			SetCachedDisplayLists(nullptr);
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}

		// What a map load records for a group: its textures and its
		// members' meshes as they load, then the group's lists; start-up
		// then relocates the cache.
		void RecordGroup(AStaticMeshGroup* Group, const std::vector<UTexture*>& Textures)
		{
			for (UTexture* T : Textures)
				Cache->RecordTexture(T);
			Group->PostLoad();
			for (AActor* Member : Group->Members)
				Cache->RecordStaticMesh(Member->StaticMesh);
			Cache->RecordStaticMeshGroup(Group);
			Cache->RelocateAll();
			ASSERT_NE(Group->GroupListA, 0);
		}

		void DrawFrame(FCameraSceneNode& Node, AActor* Group)
		{
			Lock();
			Unlock();
			Lock();
			RI->Clear(1, 0xFF403020, 1);
			RI->SetTransform(TT_View, Node.WorldToCamera);
			RI->SetTransform(TT_Projection, Node.CameraToScreen);
			RenderActor(GetCurrentRenderInfo(Group), &Node, nullptr, RI);
			Unlock();
			Lock();
			Unlock();
			Device->Present(nullptr);
			FDisplayFrame Shown;
			PlatformDisplayGetFrameBuf(&Shown);
			Target = PlatformCachedAddr(Shown.Address) - EDRAM_BASE;
		}

		AStaticMeshActor* Member(AStaticMeshGroup* Group, UStaticMesh* Mesh, const FVector& At)
		{
			const FString Name = FString::Printf("Member%d", Group->Members.Num);
			auto* A = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Pkg, FName(*Name, FNAME_Add), 0);
			A->StaticMesh = Mesh;
			A->DrawType = 8;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->Location = At;
			Group->Members.AddItem(A);
			return A;
		}
	};
} // namespace

// The sample's crates beside the doorway, seen from the middle of the
// first room: three calls of recorded lists draw the four of them.
TEST_F(StaticMeshGroupGoldenTest, SampleCratesGolden)
{
	UPackage* Mission = UObject::CreatePackage(nullptr, "GroupMission");
	ASSERT_NE(BuildSampleMissionLevel(Mission), nullptr);
	auto* Group = (AStaticMeshGroup*)UObject::FindObjectByName(AStaticMeshGroup::GetClassObject(), Mission, "CrateGroup0");
	auto* Planks = (UTexture*)UObject::FindObjectByName(UTexture::GetClassObject(), Mission, "GroupCrateTexture");
	ASSERT_NE(Group, nullptr);
	ASSERT_NE(Planks, nullptr);
	ASSERT_EQ(Group->Members.Num, SampleGroupCrateCount);
	ASSERT_NO_FATAL_FAILURE(RecordGroup(Group, {Planks}));
	FCameraSceneNode Node(Pkg, nullptr, nullptr, FVector(380.f, 230.f, 70.f), FRotator(-2500, -9000, 0), 80.f, 10.f, 5000.f);
	DrawFrame(Node, Group);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "static_mesh_group_crates");
}

// A crate and a long translucent pane whose near end lies beside and
// behind the camera: the pane's box crosses the guard band, so its sorted
// section is cut by the clipper at the screen's edges and drawn over the
// crate, which the group's lists drew.
TEST_F(StaticMeshGroupGoldenTest, MemberCrossingTheGuardBandGolden)
{
	UTexture* Planks = BuildP8Texture(
		Pkg, "Planks", 16, 16, [](INT x, INT y) { return (BYTE)((x == 0 || y == 0) ? 2 : (y / 4) & 1); },
		[](INT i) { return i == 2 ? 0xFF402810u : (i ? 0xFFB07830u : 0xFF906020u); });
	UTexture* Glass = BuildP8Texture(
		Pkg, "Glass", 8, 8, [](INT x, INT y) { return (BYTE)(((x / 2) ^ (y / 2)) & 1); }, [](INT i) { return i ? 0xFF183850u : 0xFF0C2030u; });
	auto* Translucent = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Pkg, FName("GlassBlend", FNAME_Add), 0);
	Translucent->Material = Glass;
	Translucent->FrameBufferBlending = 4; // additive
	Translucent->BlendFlags |= UFinalBlend::bTestDepth;
	ASSERT_TRUE(Translucent->RequiresSorting());

	FStaticMeshBuilder Crate;
	Crate.AddBox(FVector(-20.f, -20.f, -20.f), FVector(20.f, 20.f, 20.f));
	UStaticMesh* CrateMesh = Crate.Build(Pkg, "CrateMesh", {Planks});
	FStaticMeshBuilder Pane;
	Pane.AddBox(FVector(-1500.f, -2.f, -40.f), FVector(1500.f, 2.f, 40.f));
	UStaticMesh* PaneMesh = Pane.Build(Pkg, "PaneMesh", {Translucent});
	PaneMesh->UseSoftClipperWord |= UStaticMesh::UseSoftClipper;

	auto* Group = (AStaticMeshGroup*)UObject::ConstructObject(AStaticMeshGroup::GetClassObject(), Pkg, FName("Group", FNAME_Add), 0);
	Group->DrawScale = 1.f;
	Group->DrawScale3D = FVector(1.f, 1.f, 1.f);
	Group->ActorFlags5 |= AActor::bStaticMeshGroup;
	Member(Group, CrateMesh, FVector(300.f, 0.f, 0.f));
	Member(Group, PaneMesh, FVector(1000.f, 30.f, 0.f));
	ASSERT_NO_FATAL_FAILURE(RecordGroup(Group, {Planks, Glass}));
	Group->VisibleMembers = -1;

	FCameraSceneNode Node(Pkg, nullptr, nullptr, FVector(0.f, 0.f, 10.f), FRotator(-600, 0, 0), 90.f, 10.f, 5000.f);
	const DWORD DroppedBefore = GPSPRenderInterface->Clipper.Errors.NoBlock;
	DrawFrame(Node, Group);
	EXPECT_EQ(GPSPRenderInterface->Clipper.Errors.NoBlock, DroppedBefore);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "static_mesh_group_guard_band");
}

// An actor drawn from its own recorded list: each section's texture
// transform (a scaler's half and quarter scale, half and quarter texel
// offset) is patched into the texture block the list holds for its bitmap,
// as 64 x the scale and the offset - 32, before the list is called; an
// actor whose section has no texture (a constant colour) leaves its list
// uncalled.
TEST_F(StaticMeshGroupGoldenTest, OwnListTextureBlocksTakeTheMaterialsTransform)
{
	UTexture* Planks = BuildP8Texture(
		Pkg, "Planks", 16, 16, [](INT x, INT) { return (BYTE)(x & 1); }, [](INT i) { return i ? 0xFFB07830u : 0xFF906020u; });
	auto* Scaled = (UTexScaler*)UObject::ConstructObject(UTexScaler::GetClassObject(), Pkg, FName("Scaled", FNAME_Add), 0);
	Scaled->Material = Planks;
	Scaled->UScale = 2.f;
	Scaled->VScale = 4.f;
	Scaled->UOffset = 8.f;
	Scaled->VOffset = 4.f;
	auto* Plain = (UConstantColor*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pkg, FName("Plain", FNAME_Add), 0);
	Cache->RecordTexture(Planks);
	FStaticMeshBuilder Box;
	Box.AddBox(FVector(-20.f, -20.f, -20.f), FVector(20.f, 20.f, 20.f));
	UStaticMesh* Textured = Box.Build(Pkg, "TexturedMesh", {Scaled});
	UStaticMesh* Untextured = Box.Build(Pkg, "UntexturedMesh", {Plain});
	auto* Group = (AStaticMeshGroup*)UObject::ConstructObject(AStaticMeshGroup::GetClassObject(), Pkg, FName("Holder", FNAME_Add), 0);
	AStaticMeshActor* A = Member(Group, Textured, FVector(200.f, 0.f, 0.f));
	AStaticMeshActor* B = Member(Group, Untextured, FVector(200.f, 60.f, 0.f));
	Cache->RecordStaticMesh(Textured);
	Cache->RecordStaticMesh(Untextured);
	Cache->RecordStaticMeshActor(A, Textured);
	Cache->RecordStaticMeshActor(B, Untextured);
	Cache->RelocateAll();
	for (AActor* Actor : {(AActor*)A, (AActor*)B})
		Actor->ActorFlags3 |= AActor::bCacheStaticMesh;
	const DWORD Own = A->RenderInfo->CachedListOffset;
	ASSERT_NE(Own, 0u);
	ASSERT_NE(Planks->CachedTextureBlock, 0u);
	const DWORD* Block = (const DWORD*)PlatformPtr(Cache->ListStart + Own + Planks->CachedTextureBlock);
	ASSERT_EQ(Block[2], GeWord(GE_CMD_USCALE, GeFloat24(64.f))) << "the recorded block before any draw";

	FCameraSceneNode Node(Pkg, nullptr, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 5000.f);
	Lock();
	Take();
	RenderActor(GetCurrentRenderInfo(A), &Node, nullptr, RI);
	RenderActor(GetCurrentRenderInfo(B), &Node, nullptr, RI);
	const FSeenList Seen = Take();
	Unlock();
	EXPECT_EQ(Block[0], GeWord(GE_CMD_UOFFSET, GeFloat24(0.5f - 32.f)));
	EXPECT_EQ(Block[1], GeWord(GE_CMD_VOFFSET, GeFloat24(0.25f - 32.f)));
	EXPECT_EQ(Block[2], GeWord(GE_CMD_USCALE, GeFloat24(32.f)));
	EXPECT_EQ(Block[3], GeWord(GE_CMD_VSCALE, GeFloat24(16.f)));
	const auto CallsTo = [&](DWORD Offset) {
		const DWORD Address = (Cache->ListStart + Offset) & 0x0FFFFFFF;
		INT Count = 0;
		for (size_t i = 0; i + 1 < Seen.Words.size(); i++)
			Count += GeWordCommand(Seen.Words[i]) == GE_CMD_BASE && GeWordCommand(Seen.Words[i + 1]) == GE_CMD_CALL &&
				GeAddressFromBase(GeWordArgument(Seen.Words[i]), GeWordArgument(Seen.Words[i + 1])) == Address;
		return Count;
	};
	EXPECT_EQ(CallsTo(Own), 1);
	EXPECT_EQ(CallsTo(B->RenderInfo->CachedListOffset), 0) << "a section without a texture leaves the actor's list uncalled";
}
