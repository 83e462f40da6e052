// A skinned mesh drawn through the console render interface: a strip of
// two bones split into its batch by the batch builder, recorded into the
// display-list cache, and drawn with one bone turned, skinned by the host
// graphics engine and compared pixel for pixel with a picture under
// tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes it afresh).
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/SkeletalLod.h"
#include "engine/render/SkinBatchBuilder.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "render_psp/PSPSkinBatches.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
	class PSPSkinnedDrawTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			ForgetDisplayListCache();
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}
		uint16_t PixelAt(int X, int Y) const { return ((const uint16_t*)PlatformPtr(EDRAM_BASE + Target))[Y * GE_BUFFER_STRIDE + X]; }
	};

	// A strip along Y from -100 to 100, 20 high, in nine columns of two
	// vertices: bone 0 holds the left, bone 1 the right, shared across
	// the middle column's neighbours.
	template<typename FBuilder> void BuildTwoBoneStrip(FBuilder& B)
	{
		constexpr INT Columns = 9;
		B.SetVertexCount(Columns * 2);
		for (INT j = 0; j < Columns; j++)
		{
			const FLOAT Y = -100.f + 25.f * (FLOAT)j;
			// Weights in 128ths: all bone 0 up to -25, all bone 1 from 25.
			const INT Second = Y <= -25.f ? 0 : (Y >= 25.f ? 128 : (INT)((Y + 25.f) / 50.f * 128.f));
			for (INT k = 0; k < 2; k++)
			{
				FSkinnedVertex V;
				V.Position = FVector(0.f, Y, k ? 10.f : -10.f);
				V.Normal = FVector(-1.f, 0.f, 0.f);
				if constexpr (std::is_same_v<FBuilder, FPSPSkinBatchBuilder>)
					B.SetVertex(2 * j + k, V, FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f));
				else
					B.SetVertex(2 * j + k, V, FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 1.f);
				if (Second < 128)
					B.AddBoneWeight(2 * j + k, (BYTE)(128 - Second), 0);
				if (Second > 0)
					B.AddBoneWeight(2 * j + k, (BYTE)Second, 1);
			}
		}
		std::vector<_WORD> Indices;
		for (INT j = 0; j + 1 < Columns; j++)
		{
			const _WORD A = (_WORD)(2 * j), Top = (_WORD)(A + 1), C = (_WORD)(A + 2), D = (_WORD)(A + 3);
			for (_WORD I : {A, Top, C, Top, D, C})
				Indices.push_back(I);
		}
		B.AddTriangles((INT)Indices.size() / 3, Indices.data());
	}
} // namespace

// Bone 1 turned 45 degrees about the view axis at the strip's middle: the
// right half rises, the left stays, the middle columns bend between them.
TEST_F(PSPSkinnedDrawTest, TwoBoneStripWithOneBoneTurnedGolden)
{
	FPSPSkinBatchBuilder& Builder = GetPSPSkinBatchBuilder();
	BuildTwoBoneStrip(Builder);
	TArray<FSkinBatchRecord> Batches;
	Builder.BuildBatches(Batches, Cache);
	Builder.ClearVertices();
	Cache->RelocateAll();
	ASSERT_EQ(Batches.Num, 1);
	EXPECT_EQ(Batches[0].Bones[0], 0);
	EXPECT_EQ(Batches[0].Bones[1], 1);

	TArray<FMatrix> Bones;
	Bones.AddItem(IdentityMatrix);
	const FLOAT C = cosf(0.78539816f), S = sinf(0.78539816f);
	Bones.AddItem(FMatrix(1.f, 0.f, 0.f, 0.f, 0.f, C, S, 0.f, 0.f, -S, C, 0.f, 0.f, 0.f, 0.f, 1.f));

	FCameraSceneNode Node(nullptr, nullptr, nullptr, FVector(-200.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 1.f, 1000.f);
	UTexture* Neutral = MakeTexture(TF_RGBA8, 1, 1, {0x7F, 0x7F, 0x7F, 0xFF});
	Target = DrawViewFrame(Node, 0xFF102030, [&] {
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetMaterial(Neutral);
		RI->CommitRenderState(0);
		RI->SetAmbientColor(0xFF30C0E0);
		RI->SetLighting(0, 0, 0, 0);
		RI->DrawSkinnedBatch(Batches, Bones);
	});

	const uint16_t Background = PixelAt(5, 5);
	// The left half where it stands, the right half turned up (75 units
	// out: 53 across and 53 up), nothing where it stood.
	EXPECT_NE(PixelAt(150, 136), Background);
	EXPECT_NE(PixelAt(304, 73), Background);
	EXPECT_EQ(PixelAt(330, 136), Background);
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "skinned_two_bone_strip");
}

// The same strip as a loading skeletal mesh builds it: through the builder
// the cache's link hands out while the boot's cache records, into that
// cache, with the same bone table in a list of its own.
TEST_F(PSPSkinnedDrawTest, LoadingMeshBuildsItsBatchesThroughTheCachesLink)
{
	FPSPSkinBatchBuilder Builder;
	BuildTwoBoneStrip(Builder);
	TArray<FSkinBatchRecord> Direct;
	Builder.BuildBatches(Direct, Cache);
	Builder.ClearVertices();

	SyncCachedDisplayLists();
	FSkinBatchBuilder* Link = CachedDisplayLists->GetSkinBatchBuilder();
	ASSERT_NE(Link, nullptr);
	BuildTwoBoneStrip(*Link);
	TArray<FSkinBatchRecord> Loaded;
	Link->BuildBatches(Loaded);
	Link->ClearVertices();
	SetCachedDisplayLists(nullptr);

	ASSERT_EQ(Direct.Num, 1);
	ASSERT_EQ(Loaded.Num, 1);
	EXPECT_EQ(memcmp(Loaded[0].Bones, Direct[0].Bones, sizeof(Direct[0].Bones)), 0);
	ASSERT_NE(Loaded[0].ListOffset, 0u);
	EXPECT_NE(Loaded[0].ListOffset, Direct[0].ListOffset);
	EXPECT_TRUE(Cache->IsListOffset(Loaded[0].ListOffset));
}
