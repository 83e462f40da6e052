#include "tests/platform/graphics/GeListFixture.h"

#include <cmath>

namespace
{
	class GePatchTest : public GeListTest
	{
	protected:
		// Control points (u, v, x, y, z) of a flat grid: x = i / 4, y = -j / 4.
		uint32_t FlatGrid(int U, int V)
		{
			std::vector<float> P;
			for (int j = 0; j < V; j++)
				for (int i = 0; i < U; i++)
					P.insert(P.end(), {(float)i, (float)j, i / 4.f, -j / 4.f, 0.f});
			return Data(P.data(), P.size() * 4);
		}
		void Setup(uint32_t Divide, uint32_t PatchPrim)
		{
			Viewport();
			Cmd(GE_CMD_PSUB, Divide);
			Cmd(GE_CMD_PPRIM, PatchPrim);
			Cmd(GE_CMD_SHADE, 1);
			Cmd(GE_CMD_VTYPE, 0x183);
		}
		// Screen x, y of a point of the flat grid.
		static float ScreenX(float X) { return X * 240 + 240; }
		static float ScreenY(float Y) { return Y * -136 + 136; }
	};
} // namespace

TEST_F(GePatchTest, BezierGridOfTrianglesLinesOrPoints)
{
	const struct
	{
		uint32_t PatchPrim;
		EGeRecordedKind Kind;
		size_t Count;
	} Cases[] = {
		{0, GE_REC_TRIANGLE, 2 * 2 * 2}, // 3 x 3 grid: 4 cells
		{1, GE_REC_LINE, 2 * 3 + 2 * 3},
		{2, GE_REC_POINT, 9},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.PatchPrim);
		Words.clear();
		Rec.Prims.clear();
		PlatformGeResetExecutor(&E);
		Setup(0x0202, C.PatchPrim);
		Pointer(GE_CMD_VADDR, FlatGrid(4, 4));
		Cmd(GE_CMD_BEZIER, 4 | (4 << 8));
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Rec.Prims.size(), C.Count);
		for (const FGeRecordedPrim& P : Rec.Prims)
			EXPECT_EQ(P.Kind, C.Kind);
	}
	// The points: a flat, evenly spaced grid maps to itself; the midpoint
	// (1.5 control steps) with texture coordinates (1.5, 1.5).
	const FGeScreenVertex& Mid = Rec.Prims[4].V[0];
	EXPECT_NEAR(Mid.X, ScreenX(1.5f / 4), 1e-3);
	EXPECT_NEAR(Mid.Y, ScreenY(-1.5f / 4), 1e-3);
	EXPECT_NEAR(Mid.U, 1.5f, 1e-5);
	EXPECT_NEAR(Mid.V, 1.5f, 1e-5);
}

// Bézier: a single row of control points with one raised point; the curve
// at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8.
TEST_F(GePatchTest, BezierFollowsTheBernsteinWeights)
{
	Setup(0x0202, 2);
	std::vector<float> P;
	const float Height[4] = {0.f, 0.5f, 0.f, 0.f};
	for (int j = 0; j < 4; j++)
		for (int i = 0; i < 4; i++)
			P.insert(P.end(), {0.f, 0.f, i / 4.f, Height[i], 0.f});
	Pointer(GE_CMD_VADDR, Data(P.data(), P.size() * 4));
	Cmd(GE_CMD_BEZIER, 4 | (4 << 8));
	ASSERT_EQ(Run(), GE_RUN_FINISH);
	ASSERT_EQ(Rec.Prims.size(), 9u);
	EXPECT_NEAR(Rec.Prims[1].V[0].Y, ScreenY(3.f * 0.5f / 8), 1e-3);
	EXPECT_NEAR(Rec.Prims[1].V[0].X, ScreenX(1.5f / 4), 1e-3);
}

// Splines: open edges end on the end control points, closed ones stop
// short of them; each span is divided as PSUB says.
TEST_F(GePatchTest, SplineEdgesAndSpans)
{
	const struct
	{
		uint32_t UEdge;
		float FirstX, LastX; // in control steps; -1: short of the end point
	} Cases[] = {
		{3, 0.f, 4.f}, // open / open: 5 points, 2 spans
		{0, 1.f, 3.f}, // closed: the uniform curve runs from (P0 + 4 P1 + P2) / 6
		{1, 0.f, -1.f},
		{2, -1.f, 4.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.UEdge);
		Words.clear();
		Rec.Prims.clear();
		PlatformGeResetExecutor(&E);
		Setup(0x0102, 2);
		Pointer(GE_CMD_VADDR, FlatGrid(5, 4));
		Cmd(GE_CMD_SPLINE, 5 | (4 << 8) | (C.UEdge << 16) | (3 << 18));
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		// 2 spans x 2 + 1 across, 1 span x 1 + 1 down.
		ASSERT_EQ(Rec.Prims.size(), 5u * 2u);
		const float First = Rec.Prims[0].V[0].X, Last = Rec.Prims[4].V[0].X;
		if (C.FirstX < 0)
			EXPECT_GT(First, ScreenX(0.5f / 4));
		else
			EXPECT_NEAR(First, ScreenX(C.FirstX / 4), 1e-3);
		if (C.LastX < 0)
			EXPECT_LT(Last, ScreenX(3.5f / 4));
		else
			EXPECT_NEAR(Last, ScreenX(C.LastX / 4), 1e-3);
		EXPECT_NEAR(Rec.Prims[0].V[0].Y, ScreenY(0.f), 1e-3);
		EXPECT_NEAR(Rec.Prims[9].V[0].Y, ScreenY(-3.f / 4), 1e-3);
	}
}

// Without normals in the vertex, lighting uses the surface's own normal;
// PFACE turns it round.
TEST_F(GePatchTest, ComputedNormalsLightTheSurface)
{
	for (uint32_t Reverse = 0; Reverse < 2; Reverse++)
	{
		Words.clear();
		Rec.Prims.clear();
		PlatformGeResetExecutor(&E);
		Setup(0x0101, 2);
		Cmd(GE_CMD_PFACE, Reverse);
		Cmd(GE_CMD_LTE, 1);
		Cmd(GE_CMD_LTE0, 1);
		Float(GE_CMD_LZ0, -1.f); // from -z
		Cmd(GE_CMD_LDC0, 0xFFFFFF);
		Cmd(GE_CMD_DMC, 0xFFFFFF);
		Pointer(GE_CMD_VADDR, FlatGrid(4, 4));
		Cmd(GE_CMD_BEZIER, 4 | (4 << 8));
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Rec.Prims.size(), 4u);
		// x grows with u, y falls with v: du x dv points to -z.
		EXPECT_NEAR(Rec.Prims[0].V[0].Colour[0], Reverse ? 0.f : 1.f, 1e-5);
	}
}
