// The skinning batch builder: influences per vertex, the greedy split into
// batches of at most eight bones, and the recorded vertices.
#include "render_psp/PSPSkinBatches.h"
#include "core/base/Memory.h"
#include "core/math/MathGlobals.h"
#include "engine/mesh/SkeletalLod.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/DisplayListCache.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace
{
	// Feeds small made-up meshes to the batch builder and checks what it leaves in the batch
	// records and in the display-list cache. Each test makes vertices first, then adds bone
	// weights and triangles, and lets the builder write its lists into the fixture's cache. The
	// results are read back from the list words themselves, so the draw command and the vertex
	// memory it points to are tested along with the record. A vertex's x position equals its
	// index, which lets a recorded vertex be traced back to its source.
	class PSPSkinBatchesTest : public testing::Test
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		FPSPSkinBatchBuilder Builder;

		void SetUp() override
		{
			PlatformGfxListInit();
			Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
		}

		// Vertex i at (i, 0, 0) with normal (0, 0, 2).
		void MakeVertices(INT Count)
		{
			Builder.SetVertexCount(Count);
			for (INT i = 0; i < Count; i++)
			{
				FSkinnedVertex V;
				V.Position = FVector((FLOAT)i, 0.f, 0.f);
				V.Normal = FVector(0.f, 0.f, 2.f);
				Builder.SetVertex(i, V, FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f));
			}
		}

		// The recorded vertices of a batch: the list's draw names them.
		const FPSPGESkinVertex* BatchVertices(const FSkinBatchRecord& R, INT& Count) const
		{
			// ListOffset counts from ListStart. The scan stops at the first draw, and a list with
			// none in its first 64 words gives null, so callers check the pointer before reading.
			const DWORD* W = (const DWORD*)PlatformPtr(Cache->ListStart + R.ListOffset);
			DWORD Base = 0, Address = 0;
			Count = 0;
			for (INT i = 0; i < 64; i++)
			{
				const DWORD Command = W[i] >> 24, Argument = W[i] & 0xFFFFFF;
				// The address comes in two words: an argument of 0x080000 here gives 0x08000000,
				// and the later address word supplies the low 24 bits. The base must come first,
				// because it is merged in when the address word is met.
				if (Command == 0x10)
					Base = (Argument & 0x0F0000) << 8;
				else if (Command == 0x01)
					Address = Base | Argument;
				else if (Command == 0x04)
				{
					Count = (INT)(Argument & 0xFFFF);
					return (const FPSPGESkinVertex*)PlatformPtr(Address);
				}
			}
			return nullptr;
		}
	};
}

TEST_F(PSPSkinBatchesTest, InfluencesFillEmptySlotsThenReplaceTheFirstNotStronger)
{
	MakeVertices(1);
	const FPSPSkinVertex& V = Builder.SkinVertex[0];
	// The normal went in with length 2 and comes out as 127, the top of a signed byte, so its
	// length does not carry over.
	EXPECT_EQ(V.Normal[2], 127);
	const BYTE Weights[4] = {50, 10, 30, 20};
	for (INT k = 0; k < 4; k++)
		Builder.AddBoneWeight(0, Weights[k], (BYTE)k);
	// All four slots are taken. 40 does not beat the 50 in slot 0 but beats the 10 in slot 1, so
	// bone 9 goes there; the 5 that follows beats none and is dropped.
	Builder.AddBoneWeight(0, 40, 9);
	EXPECT_EQ(V.Bones[1], 9);
	EXPECT_EQ(V.Weights[1], 40);
	Builder.AddBoneWeight(0, 5, 10);
	const BYTE Bones[4] = {0, 9, 2, 3};
	for (INT k = 0; k < 4; k++)
		EXPECT_EQ(V.Bones[k], Bones[k]) << k;
}

TEST_F(PSPSkinBatchesTest, EightBonesMakeOneBatchAndTooManyAreLeftOut)
{
	// Three triangles over eight bones, and one that names nine.
	MakeVertices(15);
	for (INT i = 0; i < 12; i++)
		Builder.AddBoneWeight(i, 100, (BYTE)(i % 8));
	// With the next two steps, vertex 12 gets bones 20, 23 and 34, vertex 13 gets 21, 30 and 32,
	// and vertex 14 gets 22, 31 and 33. Three influences fit a vertex's four slots, so all nine
	// bones count.
	for (INT k = 0; k < 4; k++)
		Builder.AddBoneWeight(12 + k % 3, 10, (BYTE)(20 + k));
	for (INT k = 0; k < 4; k++)
		Builder.AddBoneWeight(13 + k % 2, 10, (BYTE)(30 + k));
	Builder.AddBoneWeight(12, 10, 34);
	const _WORD Indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 12, 13, 14};
	Builder.AddTriangles(4, Indices);
	TArray<FSkinBatchRecord> Out;
	Builder.BuildBatches(Out, Cache);
	ASSERT_EQ(Out.Num, 1);
	EXPECT_EQ(Builder.SkinTriangle.Num, 0);
	std::set<INT> Named(Out[0].Bones, Out[0].Bones + 8);
	EXPECT_EQ(Named.size(), 8u);
	INT Count = 0;
	const FPSPGESkinVertex* V = BatchVertices(Out[0], Count);
	ASSERT_NE(V, nullptr);
	// Three triangles of three vertices: vertex 0 is recorded once for each triangle using it, and
	// the nine-bone triangle adds nothing.
	EXPECT_EQ(Count, 9);
	// A batch of three bones leaves table entries 3..7 and their weights 0.
	Builder.SetVertexCount(0);
	MakeVertices(3);
	for (INT i = 0; i < 3; i++)
		Builder.AddBoneWeight(i, 200, (BYTE)(5 + i));
	const _WORD One[] = {0, 1, 2};
	Builder.AddTriangles(1, One);
	Out.Empty();
	Builder.BuildBatches(Out, Cache);
	ASSERT_EQ(Out.Num, 1);
	const BYTE Expected[8] = {5, 6, 7, 0, 0, 0, 0, 0};
	for (INT k = 0; k < 8; k++)
		EXPECT_EQ(Out[0].Bones[k], Expected[k]) << k;
	V = BatchVertices(Out[0], Count);
	ASSERT_TRUE(V && Count == 3);
	// Vertex i hangs on bone 5 + i, which sits in table entry i, so its weight belongs in slot i.
	for (INT i = 0; i < 3; i++)
		for (INT k = 0; k < 8; k++)
			EXPECT_EQ(V[i].Weights[k], k == i ? 200 : 0) << i << " " << k;
	EXPECT_EQ(V[2].Position[0], 2.f);
}

TEST_F(PSPSkinBatchesTest, RandomMeshesPutEveryTriangleInOneBatchOfAtMostEightBones)
{
	std::mt19937 Random(7);
	for (INT Round = 0; Round < 6; Round++)
	{
		const INT Vertices = 60, Triangles = 80;
		MakeVertices(Vertices);
		// Two influences a vertex keep a triangle to six bones at most, so none may be left out,
		// and weights start at 1 so that zero marks an unused slot.
		for (INT i = 0; i < Vertices; i++)
			for (INT k = 0; k < 2; k++)
				Builder.AddBoneWeight(i, (BYTE)(1 + Random() % 200), (BYTE)(Random() % 20));
		std::vector<_WORD> Indices;
		for (INT t = 0; t < 3 * Triangles; t++)
			Indices.push_back((_WORD)(Random() % Vertices));
		Builder.AddTriangles(Triangles, Indices.data());
		TArray<FSkinBatchRecord> Out;
		Builder.BuildBatches(Out, Cache);
		INT Drawn = 0;
		for (const FSkinBatchRecord& R : Out)
		{
			INT Count = 0;
			const FPSPGESkinVertex* V = BatchVertices(R, Count);
			ASSERT_NE(V, nullptr);
			Drawn += Count / 3;
			// Every weight sits at a slot whose bone the vertex names.
			for (INT i = 0; i < Count; i++)
			{
				const FPSPSkinVertex& Source = Builder.SkinVertex[(INT)V[i].Position[0]];
				for (INT k = 0; k < 8; k++)
					if (V[i].Weights[k])
					{
						bool Names = false;
						for (INT s = 0; s < 4; s++)
							Names |= Source.Bones[s] == R.Bones[k] && Source.Weights[s] == V[i].Weights[k];
						EXPECT_TRUE(Names) << Round << " " << i << " " << k;
					}
			}
		}
		// A lost triangle would make the sum too small, a repeated one too large.
		EXPECT_EQ(Drawn, Triangles) << Round;
		Builder.ClearVertices();
	}
}
