// The software clipper: which planes an object's box crosses, polygons cut
// by planes and drawn as fans from blocks of the frame list, strips turned
// into triangles, and polygons that cross many planes split so that no
// block is ever written past its end.
#include "core/math/Geometry.h"
#include "tests/render_psp/MaterialStateFixture.h"

#include <cmath>

namespace
{
	using ClipperTest = FMaterialStateFixture;

	// A vertex of type 286: 16-bit texture coordinates, 8888 colour,
	// 16-bit position, padded to 16 bytes.
	struct FClipSource286
	{
		uint16_t U, V;
		uint8_t C[4];
		int16_t X, Y, Z, Pad;
	};
	static_assert(sizeof(FClipSource286) == 16);

	struct FClipDraw
	{
		int Primitive;
		int Count;
		uint32_t VertexType;
		std::vector<FClipVertex> Vertices;
		bool InsideABlock;
	};

	// The draws recorded from From to the cursor, each with its vertices
	// and whether they lie wholly inside one block that the frame list
	// jumps over.
	std::vector<FClipDraw> ClipDrawsSince(uint32_t From)
	{
		std::vector<FClipDraw> Out;
		std::vector<std::pair<uint32_t, uint32_t>> Blocks;
		uint32_t Base = 0, Vaddr = 0, Type = 0;
		const uint32_t End = PlatformGfxListCursor() & 0x0FFFFFFF;
		From &= 0x0FFFFFFF;
		for (uint32_t At = GEFrameListAddress(GERecordingIndex()) & 0x0FFFFFFF; At < End; At += 4)
		{
			const uint32_t W = *(const uint32_t*)PlatformPtr(At & ~UNCACHED_ALIAS_BIT);
			const uint32_t Arg = GeWordArgument(W);
			switch (GeWordCommand(W))
			{
			case GE_CMD_BASE:
				Base = Arg;
				break;
			case GE_CMD_JUMP:
				Blocks.push_back({(At + 4) & 0x0FFFFFFF, GeAddressFromBase(Base, Arg)});
				At = GeAddressFromBase(Base, Arg) - 4;
				break;
			case GE_CMD_VADDR:
				Vaddr = GeAddressFromBase(Base, Arg);
				break;
			case GE_CMD_VTYPE:
				Type = Arg;
				break;
			case GE_CMD_PRIM:
			{
				if (At < From)
					break;
				FClipDraw D{(int)(Arg >> 16) & 7, (int)(Arg & 0xFFFF), Type, {}, false};
				const FClipVertex* V = (const FClipVertex*)PlatformPtr(Vaddr);
				D.Vertices.assign(V, V + D.Count);
				for (const auto& B : Blocks)
					D.InsideABlock |= Vaddr >= B.first && Vaddr + 24u * (uint32_t)D.Count <= B.second;
				Out.push_back(D);
				break;
			}
			default:
				break;
			}
		}
		return Out;
	}

	double FanArea(const FClipDraw& D)
	{
		double A = 0;
		for (int i = 0; i < D.Count; i++)
		{
			const FClipVertex& P = D.Vertices[i];
			const FClipVertex& Q = D.Vertices[(i + 1) % D.Count];
			A += (double)P.X * Q.Y - (double)Q.X * P.Y;
		}
		return std::fabs(A) / 2;
	}

	// N planes around the origin that leave a regular N-gon of apothem A.
	std::vector<FClipPlane> RegularPlanes(int N, float A)
	{
		std::vector<FClipPlane> P;
		for (int k = 0; k < N; k++)
		{
			const double T = 2 * M_PI * k / N;
			P.push_back(FClipPlane{(float)std::cos(T), (float)std::sin(T), 0.f, A});
		}
		return P;
	}

	void SetBoxAround(FPSPClipper& C, float Half)
	{
		const float Centre[3] = {0, 0, 0}, Extent[3] = {Half, Half, Half};
		C.SetBox(Centre, Extent);
	}
} // namespace

// The box test: a box wholly outside a plane answers 0 at once, one that
// lies inside a plane (touching it counts) skips it, a crossing plane is
// kept.
TEST_F(ClipperTest, BoxKeepsOnlyTheCrossingPlanes)
{
	struct FBoxCase
	{
		const char* Name;
		std::vector<FClipPlane> Planes;
		UBOOL Answer;
		INT Kept;
	};
	// Box: centre (0,0,0), half extents 1.
	const FBoxCase Cases[] = {
		{"no planes", {}, 0, 0},
		{"crossing", {{1, 0, 0, 0.5f}}, 1, 1},
		{"touching from inside", {{1, 0, 0, 1.f}}, 0, 0},
		{"inside then crossing", {{0, 1, 0, 5.f}, {0, 0, 1, 0.f}}, 1, 1},
		{"outside after a crossing one", {{1, 0, 0, 0.f}, {1, 0, 0, -1.5f}, {0, 1, 0, 0.f}}, 0, 1},
		{"diagonal crossing", {{0.5f, 0.25f, 0, 0.5f}}, 1, 1},
		{"diagonal touching", {{0.5f, 0.25f, 0, 0.75f}}, 0, 0},
	};
	for (const FBoxCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		FPSPClipper Clip;
		Clip.SetUserPlanes(C.Planes.data(), (INT)C.Planes.size());
		SetBoxAround(Clip, 1.f);
		EXPECT_EQ(Clip.CollectCrossingClipPlanes(), C.Answer);
		EXPECT_EQ(Clip.ActivePlaneCount(), C.Kept);
	}
}

// A triangle with one vertex outside one plane becomes a 4-vertex fan with
// the two new vertices where its edges meet the plane (coordinates and
// colour interpolated); one wholly outside is dropped with no draw; one
// no plane cuts is drawn as a triangle only with the unclipped flag.
TEST_F(ClipperTest, TriangleCutByOnePlaneBecomesAFan)
{
	Lock();
	FPSPClipper& C = RI->Clipper;
	const FClipPlane Plane{1, 0, 0, 10}; // keeps x <= 10
	C.SetUserPlanes(&Plane, 1);
	SetBoxAround(C, 100);
	ASSERT_TRUE(C.CollectCrossingClipPlanes());
	FClipSource286 V[] = {
		{0, 0, {0, 0, 0, 255}, 0, 0, 0, 0},
		{32767, 0, {200, 0, 0, 255}, 20, 0, 0, 0},
		{0, 32767, {0, 100, 0, 255}, 0, 20, 0, 0},
		{0, 0, {0, 0, 0, 0}, 30, 0, 0, 0},
		{0, 0, {0, 0, 0, 0}, 40, 0, 0, 0},
		{0, 0, {0, 0, 0, 0}, 30, 5, 0, 0},
	};
	const uint16_t Indices[] = {0, 1, 2, 3, 4, 5};
	C.VertexType = 0x11E | GFX_INDEX_16BIT;
	C.VertexData = V;
	C.IndexData = Indices;
	C.TriangleCount = 2;
	C.PrimitiveType = 0;
	const uint32_t From = PlatformGfxListCursor();
	C.DrawWithSoftwareClipping();
	std::vector<FClipDraw> D = ClipDrawsSince(From);
	ASSERT_EQ(D.size(), 1u);
	EXPECT_EQ(D[0].Primitive, GFX_TRIANGLE_FAN);
	EXPECT_EQ(D[0].VertexType, 0x19Fu);
	EXPECT_TRUE(D[0].InsideABlock);
	ASSERT_EQ(D[0].Count, 4);
	// Edge 0-1 meets x = 10 half way: U 0.5, red 100; edge 1-2 at (10, 10).
	const FClipVertex& Cut = D[0].Vertices[0];
	EXPECT_NEAR(Cut.X, 10.f, 1e-4);
	EXPECT_NEAR(Cut.Y, 0.f, 1e-4);
	EXPECT_NEAR(Cut.U, 0.5f, 1e-4);
	EXPECT_EQ(Cut.Bytes[0], 100);
	EXPECT_NEAR(D[0].Vertices[1].X, 10.f, 1e-4);
	EXPECT_NEAR(D[0].Vertices[1].Y, 10.f, 1e-4);
	EXPECT_NEAR(D[0].Vertices[2].Y, 20.f, 1e-4);
	EXPECT_NEAR(D[0].Vertices[3].X, 0.f, 1e-4);
	EXPECT_NEAR(FanArea(D[0]), 150.0, 1e-3);

	// Inside the plane: drawn only with the unclipped flag, as one triangle.
	const FClipPlane Far{1, 0, 0, 50};
	C.SetUserPlanes(&Far, 1);
	ASSERT_TRUE(C.CollectCrossingClipPlanes());
	const uint32_t Mid = PlatformGfxListCursor();
	C.DrawWithSoftwareClipping();
	EXPECT_TRUE(ClipDrawsSince(Mid).empty());
	C.DrawUnclipped = 1;
	C.DrawWithSoftwareClipping();
	D = ClipDrawsSince(Mid);
	ASSERT_EQ(D.size(), 2u);
	EXPECT_EQ(D[0].Primitive, GFX_TRIANGLES);
	EXPECT_EQ(D[1].Vertices[1].X, 40.f);
	// Types other than the four clipped forms draw nothing.
	C.VertexType = 0x11C | GFX_INDEX_16BIT;
	const uint32_t Late = PlatformGfxListCursor();
	C.DrawWithSoftwareClipping();
	EXPECT_TRUE(ClipDrawsSince(Late).empty());
	C.ResetInput();
	Unlock();
}

// A strip of 5 triangles gives at most 5 triangles (indices 0..6), every
// other one turned round, and those with two equal indices dropped.
TEST_F(ClipperTest, StripsBecomeTrianglesWithoutDegenerates)
{
	Lock();
	FPSPClipper& C = RI->Clipper;
	const FClipPlane Plane{1, 0, 0, 1000};
	C.SetUserPlanes(&Plane, 1);
	SetBoxAround(C, 2000);
	ASSERT_TRUE(C.CollectCrossingClipPlanes());
	FClipSource286 V[6] = {};
	for (int i = 0; i < 6; i++)
	{
		V[i].X = (int16_t)(i * 10);
		V[i].Y = (int16_t)(i % 2 ? 10 : 0);
	}
	const uint8_t Indices[] = {0, 1, 2, 3, 3, 4, 5};
	C.VertexType = 0x11E | GFX_INDEX_8BIT;
	C.VertexData = V;
	C.IndexData = Indices;
	C.TriangleCount = 5;
	C.PrimitiveType = 1;
	C.DrawUnclipped = 1;
	C.PositionScale = 0.5f;
	const uint32_t From = PlatformGfxListCursor();
	C.DrawWithSoftwareClipping();
	const std::vector<FClipDraw> D = ClipDrawsSince(From);
	const int Expected[][3] = {{0, 1, 2}, {2, 1, 3}, {3, 4, 5}};
	ASSERT_EQ(D.size(), 3u);
	for (int t = 0; t < 3; t++)
		for (int k = 0; k < 3; k++)
			EXPECT_EQ(D[t].Vertices[k].X, Expected[t][k] * 5.f) << t << "," << k;
	C.ResetInput();
	Unlock();
}

// A recorded mesh's primitive through the interface's clipped draw: the
// clipper draws what the planes cut and what lies inside them, and a
// triangle whose index reaches past the vertices it was told of (indices
// read back from a cache file) is dropped and counted; the clipper's input
// is cleared after the draw.
TEST_F(ClipperTest, ClippedStaticMeshDropsTrianglesPastItsVertices)
{
	Lock();
	const FPlane Plane(1.f, 0.f, 0.f, 10.f); // keeps x <= 10
	RI->SetClipPlanes(&Plane, 1);
	FClipSource286 V[4] = {};
	V[1].X = 20;
	V[2].Y = 20;
	V[3].X = V[3].Y = 1;
	const uint8_t Indices[] = {0, 1, 2, 0, 2, 4, 0, 2, 3};
	FClippedStaticMesh Mesh;
	Mesh.VertexType = 0x11E | GFX_INDEX_8BIT;
	Mesh.Vertices = V;
	Mesh.VertexCount = 4;
	Mesh.Indices = Indices;
	Mesh.PrimitiveCount = 3;
	const DWORD Bad = RI->Clipper.Errors.BadIndices;
	const uint32_t From = PlatformGfxListCursor();
	RI->DrawClippedStaticMesh(Mesh);
	const std::vector<FClipDraw> D = ClipDrawsSince(From);
	// The first triangle cut into a fan, the third (inside) drawn whole.
	ASSERT_EQ(D.size(), 2u);
	EXPECT_EQ(D[0].Primitive, GFX_TRIANGLE_FAN);
	EXPECT_EQ(D[1].Primitive, GFX_TRIANGLES);
	EXPECT_EQ(RI->Clipper.Errors.BadIndices, Bad + 1);
	EXPECT_EQ(RI->Clipper.VertexData, nullptr);
	EXPECT_EQ(RI->Clipper.DrawUnclipped, 0);
	Unlock();
}

// A triangle count whose index triples do not fit a 32-bit allocation
// (0x2AAAAAAB triangles are 2 bytes past 4 GiB) draws nothing instead of
// filling a buffer cut down to 2 bytes; the clipper draws as before after.
TEST_F(ClipperTest, TriangleCountTooLargeForTheTriangleBufferDrawsNothing)
{
	Lock();
	FPSPClipper& C = RI->Clipper;
	const FClipPlane Plane{1, 0, 0, 10};
	C.SetUserPlanes(&Plane, 1);
	SetBoxAround(C, 100);
	ASSERT_TRUE(C.CollectCrossingClipPlanes());
	FClipSource286 V[3] = {};
	V[1].X = 20;
	V[2].Y = 20;
	C.VertexType = 0x11E;
	C.VertexData = V;
	C.IndexData = nullptr;
	C.PrimitiveType = 0;
	for (INT Count : {0x2AAAAAAB, 0x7FFFFFFF})
	{
		C.TriangleCount = Count;
		const uint32_t From = PlatformGfxListCursor();
		C.DrawWithSoftwareClipping();
		EXPECT_TRUE(ClipDrawsSince(From).empty()) << Count;
	}
	C.TriangleCount = 1;
	const uint32_t From = PlatformGfxListCursor();
	C.DrawWithSoftwareClipping();
	const std::vector<FClipDraw> D = ClipDrawsSince(From);
	ASSERT_EQ(D.size(), 1u);
	EXPECT_EQ(D[0].Count, 4);
	C.ResetInput();
	Unlock();
}

// A triangle that crosses more planes than the block's reserve allows
// (up to the 32 a plane list holds, beyond the nine that fit; more are
// dropped and counted) is split: every fan has at most 12 vertices and lies
// inside its block, and the fans together cover exactly the clipped area.
// Many such triangles take new blocks as they go.
TEST_F(ClipperTest, PolygonsCrossingManyPlanesAreSplitAndNeverOverrunABlock)
{
	Lock();
	FPSPClipper& C = RI->Clipper;
	const std::vector<FClipPlane> TooMany = RegularPlanes(40, 100.f);
	C.SetUserPlanes(TooMany.data(), 40);
	EXPECT_EQ(C.UserPlaneCount(), CLIP_MAX_USER_PLANES);
	EXPECT_EQ(C.Errors.PlanesDropped, 8u);
	for (int N : {4, 9, 10, 16, 24, 32})
	{
		SCOPED_TRACE(N);
		const std::vector<FClipPlane> Planes = RegularPlanes(N, 100.f);
		C.SetUserPlanes(Planes.data(), N);
		const int Kept = N;
		SetBoxAround(C, 1000);
		ASSERT_TRUE(C.CollectCrossingClipPlanes());
		EXPECT_EQ(C.ActivePlaneCount(), Kept);
		FClipSource286 V[3] = {{0, 0, {}, -1000, -1000, 0, 0}, {0, 0, {}, 1000, -1000, 0, 0}, {0, 0, {}, 0, 1000, 0, 0}};
		std::vector<uint16_t> Indices;
		const int Copies = 20;
		for (int i = 0; i < Copies; i++)
			for (uint16_t k : {0, 1, 2})
				Indices.push_back(k);
		C.VertexType = 0x11E | GFX_INDEX_16BIT;
		C.VertexData = V;
		C.IndexData = Indices.data();
		C.TriangleCount = Copies;
		C.PrimitiveType = 0;
		const DWORD SplitsBefore = C.Errors.Splits;
		const uint32_t From = PlatformGfxListCursor();
		C.DrawWithSoftwareClipping();
		const std::vector<FClipDraw> D = ClipDrawsSince(From);
		ASSERT_FALSE(D.empty());
		// Nine planes add at most nine vertices: no split. The 16-gon and
		// beyond cannot be one fan.
		if (N <= 9 || N >= 16)
		{
			EXPECT_EQ(C.Errors.Splits > SplitsBefore, N >= 16);
		}
		double Area = 0;
		for (const FClipDraw& Fan : D)
		{
			EXPECT_LE(Fan.Count, CLIP_MAX_POLYGON);
			EXPECT_TRUE(Fan.InsideABlock);
			Area += FanArea(Fan);
		}
		const double Expected = Copies * Kept * 100.0 * 100.0 * std::tan(M_PI / Kept);
		EXPECT_NEAR(Area, Expected, Expected * 1e-4);
		EXPECT_EQ(C.Errors.NoBlock, 0u);
	}
	C.ResetInput();
	Unlock();
}

// Terrain's list of clip vertices: triangles that a plane cuts are drawn
// with the caller's vertex type; those no plane cuts are left to the
// caller's own lists, and those wholly outside are dropped.
TEST_F(ClipperTest, ClipVertexListsDrawOnlyWhatThePlanesCut)
{
	Lock();
	FPSPClipper& C = RI->Clipper;
	const FClipPlane Plane{0, 1, 0, 5}; // keeps y <= 5
	C.SetUserPlanes(&Plane, 1);
	SetBoxAround(C, 100);
	ASSERT_TRUE(C.CollectCrossingClipPlanes());
	std::vector<FClipVertex> V = {
		{0, 0, {1, 2, 3, 4}, 0, 0, 0},
		{1, 0, {1, 2, 3, 4}, 10, 0, 0},
		{0, 1, {1, 2, 3, 4}, 0, 10, 0},
		{0, 0, {1, 2, 3, 4}, 0, 1, 0},
		{0, 0, {1, 2, 3, 4}, 1, 1, 0},
		{0, 0, {1, 2, 3, 4}, 0, 20, 0},
		{0, 0, {1, 2, 3, 4}, 1, 20, 0},
	};
	const _WORD Indices[] = {0, 1, 2, 0, 3, 4, 5, 6, 5};
	const uint32_t From = PlatformGfxListCursor();
	C.DrawClippedTriangleList(1, 0x19F, 9, V.data(), Indices, 24);
	const std::vector<FClipDraw> D = ClipDrawsSince(From);
	ASSERT_EQ(D.size(), 1u);
	EXPECT_EQ(D[0].VertexType, 0x19Fu);
	EXPECT_EQ(D[0].Count, 4);
	EXPECT_NEAR(FanArea(D[0]), 50.0 - 12.5, 1e-4);
	Unlock();
}
