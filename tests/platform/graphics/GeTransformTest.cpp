#include "tests/platform/graphics/GeListFixture.h"

#include <cmath>

namespace
{
	const float Identity43[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

	class GeTransformTest : public GeListTest
	{
	protected:
		// One point of float vertices (Floats in memory order) of the type.
		const FGeScreenVertex& DrawPoint(uint32_t Type, const std::vector<float>& Floats)
		{
			Cmd(GE_CMD_VTYPE, Type);
			Pointer(GE_CMD_VADDR, Data(Floats.data(), Floats.size() * 4));
			Cmd(GE_CMD_PRIM, 1);
			EXPECT_EQ(Run(), GE_RUN_FINISH);
			EXPECT_EQ(Rec.Prims.size(), 1u);
			if (Rec.Prims.empty())
				Rec.Prims.push_back({});
			return Rec.Prims[0].V[0];
		}
		void Restart()
		{
			Words.clear();
			Rec.Prims.clear();
			PlatformGeResetExecutor(&E);
		}
	};
} // namespace

// World and view (4x3: columns of three, translation last) and a
// perspective projection (w = -z), then the divide and the viewport; fog
// from the view depth.
TEST_F(GeTransformTest, MatricesProjectionViewportAndFog)
{
	Viewport();
	const float World[12] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1};
	const float View[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1};
	const float Proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, -1, 0, 0, 0.25f, 0};
	Matrix(GE_CMD_WMS, GE_CMD_WORLD, 0, World, 12);
	Matrix(GE_CMD_VMS, GE_CMD_VIEW, 0, View, 12);
	Matrix(GE_CMD_PMS, GE_CMD_PROJ, 0, Proj, 16);
	Float(GE_CMD_FOG1, 3.f);
	Float(GE_CMD_FOG2, 0.5f);
	// (0.5, 0.5, 0) -> world (1, 0.5, -1) -> view (1, 0.5, -2) -> clip
	// (1, 0.5, -0.75, 2) -> (0.5, 0.25, -0.375).
	const FGeScreenVertex& P = DrawPoint(0x180, {0.5f, 0.5f, 0.f});
	EXPECT_FLOAT_EQ(P.X, 0.5f * 240 + 240);
	EXPECT_FLOAT_EQ(P.Y, 0.25f * -136 + 136);
	EXPECT_FLOAT_EQ(P.Z, -0.375f * 16384 + 32768);
	EXPECT_FLOAT_EQ(P.Fog, (3.f - 2.f) * 0.5f);
	EXPECT_FLOAT_EQ(P.Colour[0], 0.f); // no vertex colour: material ambient (0)
}

TEST_F(GeTransformTest, SkinningBlendsTheBonesByWeight)
{
	const float Pos[3] = {0.25f, 0.125f, 0.f};
	const struct
	{
		int Count;
		float Weights[8];
	} Cases[] = {
		{1, {1.f}},
		{4, {0.5f, 0.25f, 0.125f, 0.125f}},
		{8, {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Count);
		Restart();
		Viewport();
		// Bone b moves by (b + 1) / 16 in x and -(b + 1) / 32 in y; bone 1
		// also swaps x and y.
		float Expected[2] = {0.f, 0.f};
		for (int b = 0; b < 8; b++)
		{
			float M[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, (b + 1) / 16.f, -(b + 1) / 32.f, 0};
			if (b == 1)
				M[0] = 0, M[1] = 1, M[3] = 1, M[4] = 0;
			Matrix(GE_CMD_BOFS, GE_CMD_BONE, b * 12, M, 12);
			if (b < C.Count)
			{
				const float X = b == 1 ? Pos[1] : Pos[0], Y = b == 1 ? Pos[0] : Pos[1];
				Expected[0] += C.Weights[b] * (X + (b + 1) / 16.f);
				Expected[1] += C.Weights[b] * (Y - (b + 1) / 32.f);
			}
		}
		std::vector<float> V(C.Weights, C.Weights + C.Count);
		V.insert(V.end(), Pos, Pos + 3);
		const uint32_t Type = (3u << 9) | ((uint32_t)(C.Count - 1) << 14) | 0x180;
		const FGeScreenVertex& P = DrawPoint(Type, V);
		EXPECT_NEAR(P.X, Expected[0] * 240 + 240, 1e-3);
		EXPECT_NEAR(P.Y, Expected[1] * -136 + 136, 1e-3);
	}
}

// Normal +z at the origin; each row switches one more light on.
TEST_F(GeTransformTest, LightingAddsEachLight)
{
	const float Ambient = (128.f / 255.f) * (64.f / 255.f); // material x global
	const float Emissive = 16.f / 255.f;
	const float Expected[5][3] = {
		{Emissive + Ambient, Ambient, Ambient},
		{Emissive + Ambient, Ambient, Ambient + 0.2f},                                                   // directional, blue 0.2
		{Emissive + Ambient + 0.5f * Emissive * (128.f / 255.f), Ambient + 0.5f * 0.2f, Ambient + 0.2f}, // point, attenuation 0.5, its ambient red 16
		{Emissive + Ambient + 0.5f * Emissive * (128.f / 255.f) + 0.2f, Ambient + 0.1f, Ambient + 0.2f}, // spot head-on
		{Emissive + Ambient + 0.5f * Emissive * (128.f / 255.f) + 0.2f, Ambient + 0.1f, Ambient + 0.4f}, // specular
	};
	for (int Lights = 0; Lights <= 4; Lights++)
	{
		SCOPED_TRACE(Lights);
		Restart();
		Viewport();
		Cmd(GE_CMD_LTE, 1);
		Cmd(GE_CMD_EMC, 0x000010);
		Cmd(GE_CMD_AMC, 0x808080);
		Cmd(GE_CMD_AMA, 0xC0);
		Cmd(GE_CMD_ALC, 0x404040);
		Cmd(GE_CMD_DMC, 0xFFFFFF);
		Cmd(GE_CMD_SMC, 0xFFFFFF);
		Float(GE_CMD_SPOW, 2.f);
		// Light 0: directional from +z, diffuse blue.
		Cmd(GE_CMD_LT0, 0);
		Float(GE_CMD_LZ0, 1.f);
		Cmd(GE_CMD_LDC0, 0x330000);
		// Light 1: point at z = 2, attenuation 1 + 0.5 d = 2, diffuse green, ambient red.
		Cmd(GE_CMD_LT1, 1 << 8);
		Float(GE_CMD_LZ1, 2.f);
		Float(GE_CMD_LKA1, 1.f);
		Float(GE_CMD_LKB1, 0.5f);
		Cmd(GE_CMD_LDC1, 0x003300);
		Cmd(GE_CMD_LAC1, 0x000010);
		// Light 2: spot at z = 1 shining down -z, cutoff cosine 0.5.
		Cmd(GE_CMD_LT2, 2 << 8);
		Float(GE_CMD_LZ2, 1.f);
		Float(GE_CMD_LDZ2, -1.f);
		Float(GE_CMD_LKO2, 0.5f);
		Float(GE_CMD_LKS2, 1.f);
		Cmd(GE_CMD_LDC2, 0x000033);
		// Light 3: directional, diffuse and specular, specular blue.
		Cmd(GE_CMD_LT3, 1);
		Float(GE_CMD_LZ3, 1.f);
		Cmd(GE_CMD_LSC3, 0x330000);
		for (int n = 0; n < Lights; n++)
			Cmd(GE_CMD_LTE0 + n, 1);
		const FGeScreenVertex& P = DrawPoint(0x1E0, {0.f, 0.f, 1.f, 0.f, 0.f, 0.f});
		for (int i = 0; i < 3; i++)
			EXPECT_NEAR(P.Colour[i], Expected[Lights][i], 1.f / 512) << i;
		EXPECT_NEAR(P.Colour[3], 0xC0 / 255.f, 1e-6);
	}
}

TEST_F(GeTransformTest, SeparateSpecularAndLightsOutsideTheSpot)
{
	Viewport();
	Cmd(GE_CMD_LTE, 1);
	Cmd(GE_CMD_LMODE, 1);
	Cmd(GE_CMD_DMC, 0xFFFFFF);
	Cmd(GE_CMD_SMC, 0xFFFFFF);
	Float(GE_CMD_SPOW, 1.f);
	Cmd(GE_CMD_LTE0, 1);
	Cmd(GE_CMD_LT0, 1);
	Float(GE_CMD_LZ0, 1.f);
	Cmd(GE_CMD_LSC0, 0x000033);
	Cmd(GE_CMD_LDC0, 0x000033);
	// A spot beside the vertex pointing away from it adds nothing.
	Cmd(GE_CMD_LTE1, 1);
	Cmd(GE_CMD_LT1, 2 << 8);
	Float(GE_CMD_LX1, 1.f);
	Float(GE_CMD_LDX1, 1.f);
	Float(GE_CMD_LKO1, 0.5f);
	Cmd(GE_CMD_LDC1, 0xFFFFFF);
	const FGeScreenVertex& P = DrawPoint(0x1E0, {0.f, 0.f, 1.f, 0.f, 0.f, 0.f});
	EXPECT_NEAR(P.Colour[0], 0.2f, 1e-4);
	EXPECT_NEAR(P.Colour[2], 0.f, 1e-6);
	EXPECT_NEAR(P.Secondary[0], 0.2f, 1e-4);
}

TEST_F(GeTransformTest, TextureCoordinateGeneration)
{
	// UV mode: scale and offset.
	Viewport();
	Float(GE_CMD_USCALE, 2.f);
	Float(GE_CMD_VSCALE, 4.f);
	Float(GE_CMD_UOFFSET, 0.125f);
	Float(GE_CMD_VOFFSET, -0.5f);
	const FGeScreenVertex& A = DrawPoint(0x183, {0.5f, 0.25f, 0.f, 0.f, 0.f});
	EXPECT_FLOAT_EQ(A.U, 1.125f);
	EXPECT_FLOAT_EQ(A.V, 0.5f);

	// Matrix from the position: U = y, V = x, Q = 1.
	Restart();
	Viewport();
	Cmd(GE_CMD_TMAP, 1 | (0 << 8));
	const float T[12] = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
	Matrix(GE_CMD_TMS, GE_CMD_TMATRIX, 0, T, 12);
	const FGeScreenVertex& B = DrawPoint(0x180, {0.5f, -0.25f, 0.25f});
	EXPECT_FLOAT_EQ(B.U, -0.25f);
	EXPECT_FLOAT_EQ(B.V, 0.5f);
	EXPECT_FLOAT_EQ(B.Q, 1.f);

	// Matrix from the UV: U = v, V = u.
	Restart();
	Viewport();
	Cmd(GE_CMD_TMAP, 1 | (1 << 8));
	Matrix(GE_CMD_TMS, GE_CMD_TMATRIX, 0, T, 12);
	const FGeScreenVertex& C = DrawPoint(0x183, {0.75f, 0.375f, 0.f, 0.f, 0.f});
	EXPECT_FLOAT_EQ(C.U, 0.375f);
	EXPECT_FLOAT_EQ(C.V, 0.75f);

	// Environment map: U from light 0 (+z), V from light 1 (+x).
	Restart();
	Viewport();
	Cmd(GE_CMD_TMAP, 2);
	Cmd(GE_CMD_TEXSHADELS, 0 | (1 << 8));
	Float(GE_CMD_LZ0, 1.f);
	Float(GE_CMD_LX1, 1.f);
	const FGeScreenVertex& D = DrawPoint(0x1E0, {0.f, 0.f, 1.f, 0.f, 0.f, 0.f});
	EXPECT_FLOAT_EQ(D.U, 1.f);
	EXPECT_FLOAT_EQ(D.V, 0.5f);

	// Through mode: texels over the size of level 0 (256 x 128).
	Restart();
	Cmd(GE_CMD_TSIZE0, 8 | (7 << 8));
	const FGeScreenVertex& F = DrawPoint(0x800183, {128.f, 32.f, 10.f, 20.f, 30.f});
	EXPECT_FLOAT_EQ(F.U, 0.5f);
	EXPECT_FLOAT_EQ(F.V, 0.25f);
	EXPECT_FLOAT_EQ(F.X, 10.f);
	EXPECT_FLOAT_EQ(F.Z, 30.f);

	// Sizes above 512 are taken as 512, as the texture unit decodes them.
	Restart();
	Cmd(GE_CMD_TSIZE0, 12 | (10 << 8));
	const FGeScreenVertex& G = DrawPoint(0x800183, {256.f, 128.f, 0.f, 0.f, 0.f});
	EXPECT_FLOAT_EQ(G.U, 0.5f);
	EXPECT_FLOAT_EQ(G.V, 0.25f);
}

TEST_F(GeTransformTest, DepthClampFollowsTheClipEnable)
{
	for (uint32_t Clamp = 0; Clamp < 2; Clamp++)
	{
		Restart();
		Viewport();
		Float(GE_CMD_ZSCALE, 65536.f);
		Cmd(GE_CMD_CLE, Clamp);
		const FGeScreenVertex& P = DrawPoint(0x180, {0.f, 0.f, 0.75f});
		EXPECT_FLOAT_EQ(P.Z, Clamp ? 65535.f : 0.75f * 65536 + 32768);
	}
}

TEST_F(GeTransformTest, ClippingAtTheNearPlaneAndTheGuardBand)
{
	const struct
	{
		const char* Name;
		float V[9];
		size_t Triangles;
		uint32_t Clipped;
	} Cases[] = {
		{"inside", {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0}, 1, 0},
		// One corner at z = -3: the near plane (z = -1 with w = 1) cuts two
		// edges, leaving a quad.
		{"near", {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, -3}, 2, 0},
		{"behind", {0, 0, -2, 0.5f, 0, -2, 0, 0.5f, -2}, 0, 1},
		// x = 20 lies far beyond the 4096 screen space.
		{"guard", {0, 0, 0, 20, 0, 0, 0, 0.5f, 0}, 2, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Restart();
		Viewport();
		Cmd(GE_CMD_VTYPE, 0x180);
		Pointer(GE_CMD_VADDR, Data(C.V, sizeof(C.V)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | 3);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		EXPECT_EQ(Rec.Prims.size(), C.Triangles);
		EXPECT_EQ(E.Draws.Clipped, C.Clipped);
		bool OnNear = false;
		for (const FGeRecordedPrim& P : Rec.Prims)
			for (const FGeScreenVertex& V : P.V)
			{
				EXPECT_GE(V.Z, 16384.f - 0.01f);
				EXPECT_LE(V.X, 4096.f - 1808.f + 0.01f);
				OnNear |= std::fabs(V.Z - 16384.f) < 0.01f;
			}
		if (C.Name[0] == 'n')
		{
			EXPECT_TRUE(OnNear);
			// The cut along (0,0,0)-(0,0.5,-3) lies a third of the way: y = 1/6.
			bool Cut = false;
			for (const FGeRecordedPrim& P : Rec.Prims)
				for (const FGeScreenVertex& V : P.V)
					Cut |= std::fabs(V.Y - (136.f - 136.f / 6.f)) < 0.01f && std::fabs(V.X - 240.f) < 0.01f;
			EXPECT_TRUE(Cut);
		}
	}
}

// The material update mask takes the named material colours from the
// vertex colour (red 128/255, alpha 64/255); the light's ambient is 0.2,
// its diffuse and specular 1, head-on.
TEST_F(GeTransformTest, ColourMaterialTakesTheNamedColoursFromTheVertex)
{
	const float Red = 128.f / 255.f;
	const struct
	{
		uint32_t Mask;
		float R, A;
	} Cases[] = {
		{0, 0.f, 0.f},
		{1, 0.2f * Red, 64.f / 255.f},
		{2, Red, 0.f},
		{4, Red, 0.f},
		{7, 1.f, 64.f / 255.f}, // 2.2 x red, held to 1
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Mask);
		Restart();
		Viewport();
		Cmd(GE_CMD_LTE, 1);
		Cmd(GE_CMD_CMAT, C.Mask);
		Float(GE_CMD_SPOW, 1.f);
		Cmd(GE_CMD_LTE0, 1);
		Cmd(GE_CMD_LT0, 1);
		Float(GE_CMD_LZ0, 1.f);
		Cmd(GE_CMD_LAC0, 0x333333);
		Cmd(GE_CMD_LDC0, 0xFFFFFF);
		Cmd(GE_CMD_LSC0, 0xFFFFFF);
		std::vector<float> V(7);
		const uint8_t Colour[4] = {128, 0, 0, 64};
		memcpy(V.data(), Colour, 4);
		V[3] = 1.f; // normal +z
		const FGeScreenVertex& P = DrawPoint(0x1FC, V);
		EXPECT_NEAR(P.Colour[0], C.R, 1e-4);
		EXPECT_NEAR(P.Colour[1], 0.f, 1e-6);
		EXPECT_NEAR(P.Colour[3], C.A, 1e-6);
	}
}
