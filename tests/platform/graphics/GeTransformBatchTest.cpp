#include "platform/graphics/GeClip.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
	// Registers and matrices drawn at random for one draw: lighting and
	// each light's kind and parts, the material mask, the texture mapping
	// and its source, reversed normals, fog; vertex formats with and
	// without colour and weights.
	struct FRandomDraw
	{
		FGeState State;
		FGeVertexFormat Format;
		std::vector<FGeVertex> Vertices;
	};

	float Between(std::mt19937& Rng, float Lo, float Hi)
	{
		return std::uniform_real_distribution<float>(Lo, Hi)(Rng);
	}

	void SetFloat(FGeState* S, uint32_t Command, float V)
	{
		S->Regs[Command] = GeFloat24(V);
	}

	FRandomDraw RandomDraw(std::mt19937& Rng, uint32_t Count)
	{
		FRandomDraw D;
		FGeState& S = D.State;
		PlatformGeResetState(&S);
		auto Bits = [&](uint32_t N) { return (uint32_t)(Rng() % N); };
		auto Matrix = [&](float* M, int N) {
			for (int i = 0; i < N; i++)
				M[i] = Between(Rng, -2.f, 2.f);
		};
		Matrix(S.World, 12);
		Matrix(S.View, 12);
		Matrix(S.Proj, 16);
		Matrix(S.TexMatrix, 12);
		Matrix(S.Bones, 8 * 12);
		S.Regs[GE_CMD_LTE] = Bits(4) != 0;
		S.Regs[GE_CMD_LMODE] = Bits(2);
		S.Regs[GE_CMD_RNORM] = Bits(2);
		S.Regs[GE_CMD_CMAT] = Bits(8);
		S.Regs[GE_CMD_ALC] = Rng() & 0xFFFFFF;
		S.Regs[GE_CMD_EMC] = Rng() & 0xFFFFFF;
		S.Regs[GE_CMD_AMC] = Rng() & 0xFFFFFF;
		S.Regs[GE_CMD_AMA] = Rng() & 0xFF;
		S.Regs[GE_CMD_DMC] = Rng() & 0xFFFFFF;
		S.Regs[GE_CMD_SMC] = Rng() & 0xFFFFFF;
		SetFloat(&S, GE_CMD_SPOW, Between(Rng, 0.f, 20.f));
		for (uint32_t n = 0; n < 4; n++)
		{
			S.Regs[GE_CMD_LTE0 + n] = Bits(3) != 0;
			// Kind 0 directional, 1 point, 2 spot; parts 0 diffuse, 1 with a
			// highlight, 2 powered diffuse.
			S.Regs[GE_CMD_LT0 + n] = Bits(3) << 8 | Bits(3);
			for (uint32_t a = 0; a < 3; a++)
			{
				SetFloat(&S, GE_CMD_LX0 + 3 * n + a, Between(Rng, -3.f, 3.f));
				SetFloat(&S, GE_CMD_LDX0 + 3 * n + a, Between(Rng, -1.f, 1.f));
				SetFloat(&S, GE_CMD_LKA0 + 3 * n + a, Between(Rng, -0.2f, 1.f));
			}
			SetFloat(&S, GE_CMD_LKS0 + n, Between(Rng, 0.f, 8.f));
			SetFloat(&S, GE_CMD_LKO0 + n, Between(Rng, -0.5f, 1.f));
			S.Regs[GE_CMD_LAC0 + 3 * n] = Rng() & 0xFFFFFF;
			S.Regs[GE_CMD_LDC0 + 3 * n] = Rng() & 0xFFFFFF;
			S.Regs[GE_CMD_LSC0 + 3 * n] = Rng() & 0xFFFFFF;
		}
		S.Regs[GE_CMD_TMAP] = Bits(4) | Bits(4) << 8;
		S.Regs[GE_CMD_TEXSHADELS] = Bits(4) | Bits(4) << 8;
		SetFloat(&S, GE_CMD_USCALE, Between(Rng, -2.f, 2.f));
		SetFloat(&S, GE_CMD_VSCALE, Between(Rng, -2.f, 2.f));
		SetFloat(&S, GE_CMD_UOFFSET, Between(Rng, -1.f, 1.f));
		SetFloat(&S, GE_CMD_VOFFSET, Between(Rng, -1.f, 1.f));
		SetFloat(&S, GE_CMD_FOG1, Between(Rng, -5.f, 5.f));
		SetFloat(&S, GE_CMD_FOG2, Between(Rng, -1.f, 1.f));
		// A viewport whose guard band some vertices leave, some behind the
		// eye; depth clamped or not.
		SetFloat(&S, GE_CMD_XSCALE, Between(Rng, 100.f, 3000.f));
		SetFloat(&S, GE_CMD_YSCALE, -Between(Rng, 100.f, 3000.f));
		SetFloat(&S, GE_CMD_ZSCALE, Between(Rng, -40000.f, 40000.f));
		SetFloat(&S, GE_CMD_XPOS, 2048.f);
		SetFloat(&S, GE_CMD_YPOS, 2048.f);
		SetFloat(&S, GE_CMD_ZPOS, Between(Rng, 0.f, 40000.f));
		S.Regs[GE_CMD_OFFSETX] = (2048 - 240) << 4 | Bits(16);
		S.Regs[GE_CMD_OFFSETY] = (2048 - 136) << 4 | Bits(16);
		S.Regs[GE_CMD_CLE] = Bits(2);

		// Float texture coordinates, colour (or none), normal and
		// position; weights (or none).
		const uint32_t Colour = Bits(2) ? 7u : 0u, Weights = Bits(2) ? 3u : 0u;
		PlatformGeVertexFormat(3 | Colour << 2 | 3 << 5 | 3 << 7 | Weights << 9 | Bits(8) << 14, &D.Format);
		D.Vertices.resize(Count);
		for (FGeVertex& V : D.Vertices)
		{
			memset(&V, 0, sizeof(V));
			for (int a = 0; a < 3; a++)
				V.Position[a] = Between(Rng, -4.f, 4.f), V.Normal[a] = Between(Rng, -1.f, 1.f);
			// Some normals of length 0, which normalising leaves as they are.
			if (Bits(5) == 0)
				V.Normal[0] = V.Normal[1] = V.Normal[2] = 0.f;
			V.Tex[0] = Between(Rng, -1.f, 2.f), V.Tex[1] = Between(Rng, -1.f, 2.f);
			for (float& C : V.Colour)
				C = Colour ? Between(Rng, 0.f, 1.f) : 1.f;
			for (int b = 0; b < D.Format.WeightCount && Weights; b++)
				V.Weights[b] = Bits(4) == 0 ? 0.f : Between(Rng, 0.f, 1.f);
		}
		return D;
	}
} // namespace

// Eight vertices to a vector lane, in either processor form, give every
// value the bits the one-vertex transform, clip code and viewport give,
// for every count that leaves lanes over.
TEST(GeTransformBatch, EveryVertexHasTheOneVertexBits)
{
	std::mt19937 Rng(101);
	const bool Forms[] = {false, true};
	for (int Round = 0; Round < 400; Round++)
	{
		const uint32_t Count = 1 + (uint32_t)Round % 19;
		const FRandomDraw D = RandomDraw(Rng, Count);
		FGeDrawRecord R;
		PlatformGeDrawRecord(D.State, &R);
		std::vector<FGeClipVertex> Expected(Count);
		std::vector<uint32_t> ExpectedCodes(Count);
		std::vector<FGeScreenVertex> ExpectedScreen(Count);
		const FGeViewport Viewport = PlatformGeViewportOf(D.State);
		for (uint32_t i = 0; i < Count; i++)
		{
			PlatformGeTransformRecorded(D.State, R, D.Format, D.Vertices[i], &Expected[i]);
			ExpectedCodes[i] = PlatformGeClipOutcodeWith(Viewport, Expected[i]);
			PlatformGeViewportWith(Viewport, Expected[i], &ExpectedScreen[i]);
		}
		for (bool Avx2 : Forms)
		{
			SCOPED_TRACE(testing::Message() << "round " << Round << (Avx2 ? " AVX2" : " baseline"));
			PlatformGeAllowAvx2(Avx2);
			std::vector<float> Clip((size_t)Count * 4);
			std::vector<uint32_t> Codes(Count);
			std::vector<FGeScreenVertex> Screen(Count);
			PlatformGeTransformBatch(D.State, R, D.Format, D.Vertices.data(), Count, Clip.data(), Codes.data(), Screen.data());
			for (uint32_t i = 0; i < Count; i++)
			{
				FGeClipVertex Got;
				memset(&Got, 0, sizeof(Got));
				PlatformGeClipVertexOf(Screen[i], &Clip[(size_t)i * 4], &Got);
				ASSERT_EQ(memcmp(&Got, &Expected[i], sizeof(FGeClipVertex)), 0) << "vertex " << i;
				ASSERT_EQ(Codes[i], ExpectedCodes[i]) << "vertex " << i;
				ASSERT_EQ(memcmp(&Screen[i], &ExpectedScreen[i], sizeof(FGeScreenVertex)), 0) << "vertex " << i;
			}
		}
		PlatformGeAllowAvx2(true);
	}
}
