// The sample soldier drawn skinned through the console render device and
// the host graphics engine: its mesh loaded as a boot loads it (the
// batches recorded into the display-list cache, then relocated), walking,
// drawn by its instance under one light at two times of the walk and compared with
// tests/render_psp/golden/skinned_soldier_walk_*.png.
#include "devkit/level/SampleSoldier.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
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
			USkeletalMesh* Source = BuildSampleSoldier();
			EXPECT_NE(Source, nullptr);
			if (!Source)
				return nullptr;
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.IsPersistent = 1;
			Source->Serialize(Writer);
			auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), Pkg, FName("LoadedSoldier", FNAME_Add), 0);
			FIndexedReader Reader(Bytes, Tables);
			Reader.IsPersistent = 1;
			Mesh->Serialize(Reader);
			EXPECT_FALSE(Reader.IsError);
			Cache->RelocateAll();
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
