#include "platform/graphics/GeVertexDecode.h"
#include "tests/platform/graphics/GeListFixture.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
	// Where each component lies, by hand from the layout rules (-1: absent).
	struct FLayoutCase
	{
		uint32_t Type;
		uint32_t Size;
		int Weights, Tex, Colour, Normal, Position;
		uint32_t IndexSize;
		bool Through;
	};

	const FLayoutCase LayoutCases[] = {
		{0x183, 20, -1, 0, -1, -1, 8, 0, false},
		{0x19F, 24, -1, 0, 8, -1, 12, 0, false},
		{0x19C, 16, -1, -1, 0, -1, 4, 0, false},
		{0x1A3, 24, -1, 0, -1, 8, 12, 0, false},
		{0x80011E, 16, -1, 0, 4, -1, 8, 0, true},
		{0x80011C, 12, -1, -1, 0, -1, 4, 0, true},
		{0x800102, 10, -1, 0, -1, -1, 4, 0, true},
		{0x800112, 12, -1, 0, 4, -1, 6, 0, true},
		{0x80019F, 24, -1, 0, 8, -1, 12, 0, true},
		{0x922, 14, -1, 0, -1, 4, 8, 1, false},
		{0x1122, 14, -1, 0, -1, 4, 8, 2, false},
		{0x91E, 16, -1, 0, 4, -1, 8, 1, false},
		{0x111E, 16, -1, 0, 4, -1, 8, 2, false},
		{0x1119, 10, -1, 0, 2, -1, 4, 2, false},
		{0x1C3A1, 28, 0, 8, -1, 10, 16, 0, false},
		// Indexed types built per draw: position only; everything.
		{0x1180, 12, -1, -1, -1, -1, 0, 2, false},
		{0x11FF, 36, -1, 0, 8, 12, 24, 2, false},
		// Four 16-bit weights with a 16-bit normal; 32-bit indices.
		{0xDDC0, 28, 0, -1, -1, 8, 16, 4, false},
		// No position field reads as 8-bit.
		{0x1C, 8, -1, -1, 0, -1, 4, 0, false},
	};

	void PutU16(uint8_t* P, int V)
	{
		P[0] = (uint8_t)V;
		P[1] = (uint8_t)(V >> 8);
	}

	// Writes Count values of a signed (or unsigned) component in the field's
	// encoding, 8/16-bit fields scaled by 128/32768.
	void PutComponent(uint8_t* P, uint32_t Field, const float* V, int Count)
	{
		for (int i = 0; i < Count; i++)
		{
			if (Field == 1)
				P[i] = (uint8_t)(int8_t)std::lround(V[i] * 128.f);
			else if (Field == 2)
				PutU16(P + 2 * i, (int)std::lround(V[i] * 32768.f));
			else
				memcpy(P + 4 * i, &V[i], 4);
		}
	}
} // namespace

TEST(GeVertexFormat, ComponentsLieWhereTheLayoutPutsThem)
{
	for (const FLayoutCase& C : LayoutCases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << "type 0x" << C.Type);
		FGeVertexFormat F;
		PlatformGeVertexFormat(C.Type, &F);
		EXPECT_EQ(F.Size, C.Size);
		EXPECT_EQ(F.Stride, C.Size);
		EXPECT_EQ(F.IndexSize, C.IndexSize);
		EXPECT_EQ(F.Through, C.Through);
		const struct
		{
			bool Present;
			int Offset, Expected;
		} Parts[] = {
			{F.Weight != 0, F.WeightOffset, C.Weights},
			{F.Tex != 0, F.TexOffset, C.Tex},
			{F.Colour != 0, F.ColourOffset, C.Colour},
			{F.Normal != 0, F.NormalOffset, C.Normal},
			{true, F.PositionOffset, C.Position},
		};
		for (const auto& P : Parts)
			EXPECT_EQ(P.Present ? P.Offset : -1, P.Expected);
	}
	FGeVertexFormat Morph;
	PlatformGeVertexFormat(0x180 | (2u << 18), &Morph); // three copies
	EXPECT_EQ(Morph.MorphCount, 3);
	EXPECT_EQ(Morph.Stride, 36u);
	FGeVertexFormat Weights;
	PlatformGeVertexFormat(0x1C3A1, &Weights);
	EXPECT_EQ(Weights.WeightCount, 8);
}

// A run of vertices decoded a component at a time gives each vertex the
// bits the one-vertex decoding gives, for every encoding of every
// component, through mode or not, morphing or not (random bytes).
TEST(GeVertexDecode, ARunOfVerticesDecodesAsEachAlone)
{
	std::mt19937 Rng(7);
	const float Morph[8] = {0.5f, 0.25f, 0.125f, 1.f, -1.f, 2.f, 0.f, 3.f};
	for (uint32_t Tex = 0; Tex < 4; Tex++)
		for (uint32_t Colour = 0; Colour < 8; Colour++)
			for (uint32_t Normal = 0; Normal < 4; Normal++)
				for (uint32_t Position = 0; Position < 4; Position++)
					for (uint32_t Weight = 0; Weight < 4; Weight++)
					{
						const uint32_t Type = Tex | Colour << 2 | Normal << 5 | Position << 7 | Weight << 9 | (Rng() % 8) << 14 | (Rng() % 4 == 0 ? (Rng() % 8) << 18 : 0) | (Rng() % 2) << 23;
						FGeVertexFormat F;
						PlatformGeVertexFormat(Type, &F);
						const uint32_t Count = 1 + Rng() % 9;
						std::vector<uint8_t> Bytes((size_t)Count * F.Stride);
						for (uint8_t& B : Bytes)
							B = (uint8_t)Rng();
						std::vector<FGeVertex> Run(Count), One(Count);
						PlatformGeDecodeVertices(F, Bytes.data(), Count, Morph, Run.data());
						for (uint32_t i = 0; i < Count; i++)
						{
							PlatformGeDecodeVertex(F, Bytes.data() + (size_t)i * F.Stride, Morph, &One[i]);
							ASSERT_EQ(memcmp(&Run[i], &One[i], sizeof(FGeVertex)), 0) << "type " << std::hex << Type << " vertex " << i;
						}
					}
}

TEST(GeVertexDecode, FixedPointAndColourEncodings)
{
	FGeVertexFormat F;
	const float One[4] = {1.f, 1.f, 1.f, 1.f};

	// 8-bit weights, texture coordinates and normals; float position.
	PlatformGeVertexFormat(0x1C3A1, &F);
	uint8_t A[28] = {128, 64, 32, 0, 0, 0, 0, 255, 64, 192, 0x81, 127, 64};
	const float Pos[3] = {1.5f, -2.f, 0.25f};
	memcpy(A + 16, Pos, 12);
	FGeVertex V;
	PlatformGeDecodeVertex(F, A, One, &V);
	EXPECT_FLOAT_EQ(V.Weights[0], 1.f);
	EXPECT_FLOAT_EQ(V.Weights[1], 0.5f);
	EXPECT_FLOAT_EQ(V.Weights[2], 0.25f);
	EXPECT_FLOAT_EQ(V.Weights[7], 255.f / 128.f);
	EXPECT_FLOAT_EQ(V.Tex[0], 0.5f);
	EXPECT_FLOAT_EQ(V.Tex[1], 1.5f);              // unsigned
	EXPECT_FLOAT_EQ(V.Normal[0], -127.f / 128.f); // signed
	EXPECT_FLOAT_EQ(V.Normal[1], 127.f / 128.f);
	EXPECT_FLOAT_EQ(V.Normal[2], 0.5f);
	EXPECT_FLOAT_EQ(V.Position[0], 1.5f);
	EXPECT_FLOAT_EQ(V.Position[1], -2.f);
	EXPECT_FLOAT_EQ(V.Colour[3], 1.f); // no colour: white

	// Colours: 5650 (red low), 5551, 4444, 8888 (bytes R, G, B, A).
	const struct
	{
		uint32_t Type;
		uint8_t Bytes[4];
		float Rgba[4];
	} Colours[] = {
		{0x10 | 0x100, {0x1F, 0x00}, {1.f, 0.f, 0.f, 1.f}},
		{0x10 | 0x100, {0xE0, 0x07}, {0.f, 1.f, 0.f, 1.f}},
		{0x10 | 0x100, {0x00, 0xF8}, {0.f, 0.f, 1.f, 1.f}},
		{0x14 | 0x100, {0x1F, 0x80}, {1.f, 0.f, 0.f, 1.f}},
		{0x14 | 0x100, {0x00, 0x7C}, {0.f, 0.f, 1.f, 0.f}},
		{0x18 | 0x100, {0x0F, 0x50}, {1.f, 0.f, 0.f, 5.f / 15.f}},
		{0x1C | 0x100, {0xFF, 0x80, 0x00, 0x40}, {1.f, 128.f / 255.f, 0.f, 64.f / 255.f}},
	};
	for (const auto& C : Colours)
	{
		SCOPED_TRACE(C.Type);
		PlatformGeVertexFormat(C.Type, &F);
		uint8_t B[16] = {};
		memcpy(B, C.Bytes, 4);
		PlatformGeDecodeVertex(F, B, One, &V);
		for (int i = 0; i < 4; i++)
			EXPECT_FLOAT_EQ(V.Colour[i], C.Rgba[i]) << i;
	}

	// Through mode: positions and texture coordinates as integers, depth
	// unsigned, a float depth held to 0..65535.
	PlatformGeVertexFormat(0x80011E, &F);
	uint8_t T[16] = {};
	PutU16(T, 300), PutU16(T + 2, 40);
	PutU16(T + 8, (uint16_t)-5), PutU16(T + 10, 271), PutU16(T + 12, 65000);
	PlatformGeDecodeVertex(F, T, One, &V);
	EXPECT_FLOAT_EQ(V.Tex[0], 300.f);
	EXPECT_FLOAT_EQ(V.Tex[1], 40.f);
	EXPECT_FLOAT_EQ(V.Position[0], -5.f);
	EXPECT_FLOAT_EQ(V.Position[1], 271.f);
	EXPECT_FLOAT_EQ(V.Position[2], 65000.f);
	PlatformGeVertexFormat(0x800180, &F);
	const float Far[3] = {1.f, 2.f, 70000.5f};
	PlatformGeDecodeVertex(F, (const uint8_t*)Far, One, &V);
	EXPECT_FLOAT_EQ(V.Position[2], 65535.f);

	// Morphing: the copies blended with the morph weights.
	PlatformGeVertexFormat(0x180 | (1u << 18), &F);
	const float Copies[6] = {1.f, 2.f, 4.f, 3.f, 6.f, 8.f};
	const float Weights[2] = {0.25f, 0.75f};
	PlatformGeDecodeVertex(F, (const uint8_t*)Copies, Weights, &V);
	EXPECT_FLOAT_EQ(V.Position[0], 2.5f);
	EXPECT_FLOAT_EQ(V.Position[1], 5.f);
	EXPECT_FLOAT_EQ(V.Position[2], 7.f);
}

// One vertex of every type the engine draws with, placed at the same spot,
// lands on the same pixel; through-mode types on their own pixel.
TEST_F(GeListTest, EveryVertexTypeReachesTheScreen)
{
	const float Pos[3] = {0.5f, -0.25f, 0.25f};
	for (const FLayoutCase& C : LayoutCases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << "type 0x" << C.Type);
		Words.clear();
		Rec.Prims.clear();
		PlatformGeResetExecutor(&E);
		uint8_t Vtx[64] = {};
		const uint32_t PosField = (C.Type >> 7) & 3;
		if (C.Through)
		{
			const float Through[3] = {100.f, 50.f, 1000.f};
			if (PosField == 3)
				memcpy(Vtx + C.Position, Through, 12);
			else
				PutU16(Vtx + C.Position, 100), PutU16(Vtx + C.Position + 2, 50), PutU16(Vtx + C.Position + 4, 1000);
		}
		else
			PutComponent(Vtx + C.Position, PosField ? PosField : 1, Pos, 3);
		if (C.Weights >= 0)
		{
			const float W = 1.f;
			PutComponent(Vtx + C.Weights, (C.Type >> 9) & 3, &W, 1);
		}
		Viewport();
		Cmd(GE_CMD_VTYPE, C.Type);
		Pointer(GE_CMD_VADDR, Data(Vtx, C.Size));
		if (C.IndexSize)
		{
			const uint8_t Zero[4] = {};
			Pointer(GE_CMD_IADDR, Data(Zero, 4));
		}
		Cmd(GE_CMD_PRIM, (GE_PRIM_POINTS << 16) | 1);
		ASSERT_EQ(Run(), GE_RUN_FINISH);
		ASSERT_EQ(Rec.Prims.size(), 1u);
		const FGeScreenVertex& P = Rec.Prims[0].V[0];
		if (C.Through)
		{
			EXPECT_FLOAT_EQ(P.X, 100.f);
			EXPECT_FLOAT_EQ(P.Y, 50.f);
			EXPECT_FLOAT_EQ(P.Z, 1000.f);
		}
		else
		{
			// 0.5 * 240 + 2048 - 1808; -0.25 * -136 + 2048 - 1912.
			EXPECT_FLOAT_EQ(P.X, 360.f);
			EXPECT_FLOAT_EQ(P.Y, 170.f);
			EXPECT_FLOAT_EQ(P.Z, 36864.f);
		}
	}
}
