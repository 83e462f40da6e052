// The sample soldier drawn skinned through the console render device and
// the host graphics engine: its mesh loaded as a boot loads it (the
// batches recorded into the display-list cache, then relocated), walking,
// drawn by its instance under one light at two times of the walk and compared with
// tests/render_psp/golden/skinned_soldier_walk_*.png; and as the extended
// mesh it is, with its helmet hung at its head point by the actor's
// extended attachment, skinned with the soldier's palette
// (skinned_soldier_helmet.png).
#include "devkit/level/SampleSoldier.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/SceneNode.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

namespace
{
	class SkinnedDrawTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		FIndexTables Tables;
		INT SavedFrame = 0;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			SavedFrame = EngineFrameCounter;
		}
		void TearDown() override
		{
			EngineFrameCounter = SavedFrame;
			Tables.Names.Empty();
			Tables.Objects.Empty();
			ForgetDisplayListCache();
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}
		// The soldier as a load gives it: through its stored form, with its
		// batches recorded, then the cache relocated.
		USkeletalMesh* LoadSoldier()
		{
			USkeletalMesh* Mesh = LoadMesh(BuildSampleSoldier(), USkeletalMesh::GetClassObject(), "LoadedSoldier");
			Cache->RelocateAll();
			return Mesh;
		}
		// Meshes load while the cache records their batches: relocate it
		// after the last.
		USkeletalMesh* LoadMesh(USkeletalMesh* Source, UClass* Class, const TCHAR* Name)
		{
			EXPECT_NE(Source, nullptr);
			if (!Source)
				return nullptr;
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.IsPersistent = 1;
			Source->Serialize(Writer);
			auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(Class, Pkg, FName(Name, FNAME_Add), 0);
			FIndexedReader Reader(Bytes, Tables);
			Reader.IsPersistent = 1;
			Mesh->Serialize(Reader);
			EXPECT_FALSE(Reader.IsError);
			return Mesh;
		}
		void DrawFrame(const FCameraSceneNode& Node, const std::function<void()>& Draw)
		{
			Target = DrawViewFrame(Node, 0xFF302010, Draw);
		}
	};
}

TEST_F(SkinnedDrawTest, TheWalkingSoldierGolden)
{
	USkeletalMesh* Mesh = LoadSoldier();
	ASSERT_NE(Mesh, nullptr);
	ASSERT_TRUE(Mesh->HasSkinBatches());
	for (const TArray<FSkinBatchRecord>& List : Mesh->SkinBatchLists)
		ASSERT_GT(List.Num, 0);

	AActor* Soldier = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pkg, FName("Soldier0", FNAME_Add), 0);
	Soldier->Mesh = Mesh;
	Soldier->DrawType = 2;
	Soldier->DrawScale = 1.f;
	Soldier->DrawScale3D = FVector(1.f, 1.f, 1.f);
	auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Soldier));
	ASSERT_NE(I, nullptr);
	ASSERT_TRUE(I->PlayAnim(0, FName("WalkForward"), 1, 0, 1.f, 0.f));
	FActorRenderInfo Info(Soldier);
	for (BYTE& B : Info.AmbientColorBytes)
		B = 220;

	// A warm light from behind the camera's left, shining down.
	FLightRenderInfo Sun{};
	const FLOAT Colour[4] = {1.f, 0.9f, 0.7f, 1.f};
	for (INT k = 0; k < 4; k++)
		Sun.Colour[k] = Colour[k];
	Sun.Direction = FVector(0.8f, 0.3f, -0.52f);
	FLightSetNode Lights{&Sun, nullptr};

	const FCameraSceneNode Node(nullptr, nullptr, nullptr, FVector(-160.f, -40.f, 50.f), FRotator(0, 2500, 0), 90.f, 1.f, 1000.f);
	struct FTime
	{
		FLOAT Step;
		const char* Golden;
	};
	const FTime Times[] = {{0.1f, "skinned_soldier_walk_a"}, {0.4f, "skinned_soldier_walk_b"}};
	std::vector<std::vector<uint8_t>> Frames;
	INT Frame = 10;
	for (const FTime& T : Times)
	{
		I->UpdateAnimation(T.Step);
		EngineFrameCounter = Frame++;
		DrawFrame(Node, [&] { I->Render(&Info, const_cast<FCameraSceneNode*>(&Node), &Lights, RI); });
		CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, T.Golden);
	}
}

// The soldier as the extended mesh it is, its helmet hung at the head
// point as the dancer's script hangs it: the helmet is skinned with the
// soldier's palette in the soldier's transform, so it sits on the head
// in whatever pose the turn has it.
TEST_F(SkinnedDrawTest, TheSoldierWithItsHelmetGolden)
{
	USkeletalMesh* Source = BuildSampleSoldier();
	ASSERT_NE(Source, nullptr);
	USkeletalMesh* Mesh = LoadMesh(Source, UExtendedSkeletalMesh::GetClassObject(), "LoadedExtendedSoldier");
	ASSERT_NE(Mesh, nullptr);
	USkeletalMesh* Helmet =
		LoadMesh(FindObject<USkeletalMesh>(Source->GetOuter(), SampleHelmetMeshName), UExtendedSkeletalMesh::GetClassObject(), "LoadedHelmet");
	ASSERT_NE(Helmet, nullptr);
	Cache->RelocateAll();
	ASSERT_TRUE(Mesh->HasSkinBatches() && Helmet->HasSkinBatches());

	auto Wearer = [this](const TCHAR* Name, UMesh* With) {
		AActor* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		A->Mesh = With;
		A->DrawType = 2;
		A->DrawScale = 1.f;
		A->DrawScale3D = FVector(1.f, 1.f, 1.f);
		return A;
	};
	AActor* Soldier = Wearer("Soldier0", Mesh);
	AActor* Carrier = Wearer("Carrier0", nullptr);
	auto* I = Cast<UExtendedSkeletalMeshInstance>(Mesh->GetInstance(Soldier));
	ASSERT_NE(I, nullptr);
	ASSERT_TRUE(Soldier->ExtendedAttachmentByName(Carrier, FName(SampleHelmetMeshName), FName(SampleHeadPointName)));
	ASSERT_EQ(I->ExtendedAttachments.Num, 1);
	// The attachment found the built helmet by name; the loaded copy holds
	// the batches.
	Carrier->Mesh = Helmet;
	ASSERT_TRUE(I->PlayAnim(0, FName(SampleDancerBlendSequence), 1, 0, 1.f, 0.f));
	I->UpdateAnimation(0.3f);
	FActorRenderInfo Info(Soldier);
	for (BYTE& B : Info.AmbientColorBytes)
		B = 220;
	FLightRenderInfo Sun{};
	const FLOAT Colour[4] = {1.f, 0.9f, 0.7f, 1.f};
	for (INT k = 0; k < 4; k++)
		Sun.Colour[k] = Colour[k];
	Sun.Direction = FVector(0.8f, 0.3f, -0.52f);
	FLightSetNode Lights{&Sun, nullptr};
	// Nearer than the walk's camera and looking down a little.
	const FCameraSceneNode Node(nullptr, nullptr, nullptr, FVector(-80.f, -20.f, 45.f), FRotator(-1800, 2800, 0), 90.f, 1.f, 1000.f);
	EngineFrameCounter = 10;
	DrawFrame(Node, [&] { I->Render(&Info, const_cast<FCameraSceneNode*>(&Node), &Lights, RI); });
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "skinned_soldier_helmet");

	// Half a turn later the figure and its helmet stand elsewhere: the
	// frame's pixels differ.
	auto Pixels = [this] {
		const uint16_t* P = (const uint16_t*)PlatformPtr(EDRAM_BASE + Target);
		return std::vector<uint16_t>(P, P + 512 * 272);
	};
	const std::vector<uint16_t> First = Pixels();
	FAnimSequenceRecord* Turn = I->HasAnim(FName(SampleDancerBlendSequence));
	ASSERT_NE(Turn, nullptr);
	ASSERT_GT(I->GetSequenceRate(Turn), 0.f);
	I->UpdateAnimation(0.5f * I->GetSequenceFrameCount(Turn) / I->GetSequenceRate(Turn));
	EngineFrameCounter = 11;
	DrawFrame(Node, [&] { I->Render(&Info, const_cast<FCameraSceneNode*>(&Node), &Lights, RI); });
	const std::vector<uint16_t> Second = Pixels();
	INT Differing = 0;
	for (size_t i = 0; i < First.size(); i++)
		Differing += (i % 512) < 480 && First[i] != Second[i];
	EXPECT_GT(Differing, 50);
}
