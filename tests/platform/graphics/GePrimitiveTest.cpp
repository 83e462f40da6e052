/*
 * Writes vertices whose position, red and depth all encode their index, draws them as each
 * primitive kind, and reads back from the recorder which vertices reached the rasteriser. Through
 * mode passes x on unscaled, so a recorded x gives the index back. The tests cover assembly,
 * sprite corners, flat shading, culling and the advance of the vertex and index pointers. Loops
 * over cases must empty the word list and the recorded primitives before building the next list.
 */
#include "tests/platform/graphics/GeListFixture.h"

namespace
{
	// Through-mode vertices: colour 8888, 16-bit x, y, z (12 bytes).
	struct FThroughVertex
	{
		uint8_t R, G, B, A;
		int16_t X, Y;
		// Pad rounds the 10 bytes of colour and position up to the 12-byte stride.
		uint16_t Z, Pad;
	};

	class GePrimitiveTest : public GeListTest
	{
	protected:
		// N vertices at x = 10 i, y on a zigzag, red = i, depth 100 + i.
		uint32_t Vertices(int N)
		{
			std::vector<FThroughVertex> V(N);
			// The zigzag keeps neighbouring vertices off one line, so strip and fan triangles have
			// area.
			for (int i = 0; i < N; i++)
				V[i] = {(uint8_t)i, 0, 0, 255, (int16_t)(10 * i), (int16_t)((i & 1) ? 20 : 0), (uint16_t)(100 + i), 0};
			return Data(V.data(), V.size() * sizeof(FThroughVertex));
		}
		void Draw(uint32_t Primitive, int Count)
		{
			// 0x800000 is through mode, 2 << 7 16-bit positions, 7 << 2 colour 8888.
			Cmd(GE_CMD_VTYPE, 0x80011C);
			Pointer(GE_CMD_VADDR, Vertices(Count));
			Cmd(GE_CMD_PRIM, (Primitive << 16) | (uint32_t)Count);
		}
		static int Id(const FGeScreenVertex& V) { return (int)V.X / 10; }
	};
} // namespace

TEST_F(GePrimitiveTest, EachKindTakesItsVertices)
{
	// Leftover vertices are dropped: 7 vertices make two triangles and vertex 6 goes unused. The
	// strip's second triangle is 2, 1, 3 rather than 1, 2, 3, which keeps its winding the same as
	// its neighbours'. Primitive 7 draws nothing.
	const struct
	{
		uint32_t Primitive;
		int Count;
		EGeRecordedKind Kind;
		std::vector<std::vector<int>> Expected;
	} Cases[] = {
		{GE_PRIM_POINTS, 3, GE_REC_POINT, {{0}, {1}, {2}}},
		{GE_PRIM_LINES, 5, GE_REC_LINE, {{0, 1}, {2, 3}}},
		{GE_PRIM_LINE_STRIP, 4, GE_REC_LINE, {{0, 1}, {1, 2}, {2, 3}}},
		{GE_PRIM_TRIANGLES, 7, GE_REC_TRIANGLE, {{0, 1, 2}, {3, 4, 5}}},
		{GE_PRIM_TRIANGLE_STRIP, 5, GE_REC_TRIANGLE, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
		{GE_PRIM_TRIANGLE_FAN, 5, GE_REC_TRIANGLE, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
		{GE_PRIM_SPRITES, 5, GE_REC_SPRITE, {{0, 1}, {2, 3}}},
		{7, 4, GE_REC_POINT, {}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Primitive);
		// Run leaves FINISH and END in Words; without clearing, the next list would replay the old
		// draw and stop there.
		Words.clear();
		Rec.Prims.clear();
		Cmd(GE_CMD_SHADE, 1);
		Draw(C.Primitive, C.Count);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Rec.Prims.size(), C.Expected.size());
		for (size_t p = 0; p < C.Expected.size(); p++)
		{
			EXPECT_EQ(Rec.Prims[p].Kind, C.Kind);
			for (size_t k = 0; k < C.Expected[p].size(); k++)
				EXPECT_EQ(Id(Rec.Prims[p].V[k]), C.Expected[p][k]) << "primitive " << p << " vertex " << k;
		}
	}
}

TEST_F(GePrimitiveTest, SpritesTakeColourAndDepthFromTheSecondCorner)
{
	Draw(GE_PRIM_SPRITES, 2);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	ASSERT_EQ(Rec.Prims.size(), 1u);
	const FGeScreenVertex& A = Rec.Prims[0].V[0];
	const FGeScreenVertex& B = Rec.Prims[0].V[1];
	EXPECT_FLOAT_EQ(A.X, 0.f);
	EXPECT_FLOAT_EQ(B.X, 10.f);
	EXPECT_FLOAT_EQ(A.Y, 0.f);
	EXPECT_FLOAT_EQ(B.Y, 20.f);
	// Vertex 1 has depth 100 + 1 and red 1, and the first corner takes both.
	EXPECT_FLOAT_EQ(A.Z, 101.f);
	EXPECT_FLOAT_EQ(A.Colour[0], 1.f / 255.f);
}

TEST_F(GePrimitiveTest, FlatShadingTakesTheLastVertexColour)
{
	for (uint32_t Smooth = 0; Smooth < 2; Smooth++)
	{
		Words.clear();
		Rec.Prims.clear();
		Cmd(GE_CMD_SHADE, Smooth);
		Draw(GE_PRIM_TRIANGLES, 3);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Rec.Prims.size(), 1u);
		for (int k = 0; k < 3; k++)
			EXPECT_FLOAT_EQ(Rec.Prims[0].V[k].Colour[0], (Smooth ? k : 2) / 255.f) << Smooth << " " << k;
	}
}

// With y down, (0,0) (10,20) (20,0) turns counter-clockwise on screen.
TEST_F(GePrimitiveTest, CullingKeepsTheWindingFrontFaceNames)
{
	const struct
	{
		uint32_t Cull, Front;
		bool Reverse;
		size_t Drawn;
	} Cases[] = {
		{0, 0, false, 1},
		{1, 0, false, 0}, // counter-clockwise culled
		{1, 0, true, 1},
		{1, 1, false, 1},
		{1, 1, true, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Cull << C.Front << C.Reverse);
		Words.clear();
		Rec.Prims.clear();
		// Culled is compared for one case alone, so its count must start afresh.
		PlatformGeResetExecutor(&E);
		Cmd(GE_CMD_BCE, C.Cull);
		Cmd(GE_CMD_FFACE, C.Front);
		Cmd(GE_CMD_VTYPE, 0x80011C);
		Pointer(GE_CMD_VADDR, Vertices(3));
		if (C.Reverse)
		{
			// Swapping the last two indices reverses the winding over the same vertices.
			const uint8_t Idx[3] = {0, 2, 1};
			Cmd(GE_CMD_VTYPE, 0x80011C | 0x800);
			Pointer(GE_CMD_IADDR, Data(Idx, 3));
		}
		Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | 3);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Rec.Prims.size(), C.Drawn);
		EXPECT_EQ(E.Draws.Culled, 1 - C.Drawn);
	}
}

TEST_F(GePrimitiveTest, DrawsMoveTheVertexOrIndexPointerOn)
{
	// Two draws of two points each from one VADDR; then indices 16-bit.
	Cmd(GE_CMD_VTYPE, 0x80011C);
	Pointer(GE_CMD_VADDR, Vertices(4));
	Cmd(GE_CMD_PRIM, 2);
	Cmd(GE_CMD_PRIM, 2);
	const uint16_t Idx[4] = {3, 1, 2, 0};
	// The first two draws moved the vertex pointer past its four vertices, so it is set again.
	Pointer(GE_CMD_VADDR, Vertices(4));
	Pointer(GE_CMD_IADDR, Data(Idx, sizeof(Idx)));
	Cmd(GE_CMD_VTYPE, 0x80011C | 0x1000);
	Cmd(GE_CMD_PRIM, 2);
	Cmd(GE_CMD_PRIM, 2);
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	// Indexed draws move only the index pointer: had the vertex pointer moved by two as well, the
	// last pair would read 4, 2 instead of 2, 0.
	const int Expected[8] = {0, 1, 2, 3, 3, 1, 2, 0};
	ASSERT_EQ(Rec.Prims.size(), 8u);
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(Id(Rec.Prims[i].V[0]), Expected[i]) << i;
}
