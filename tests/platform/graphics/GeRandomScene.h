#pragma once
// Seeded scenes for comparing two ways of drawing the same list: random
// pixel-stage state (target format, scissor, texturing with every texture
// format, filters and wraps, now and then from the target or the depth
// buffer, the texture functions, fog, the four tests
// with the stencil operations, blending, dither, logic ops, pixel masks,
// clear mode) and a few random points, lines, triangles and sprites over
// random graphics memory, in through and in transformed mode. Drawing one
// scene twice from the same memory must give the same bytes.
#include "tests/platform/graphics/GeListFixture.h"

#include <cstring>
#include <random>
#include <vector>

class GeRandomSceneTest : public GeListTest
{
protected:
	// What the scenes may touch: target, depth, textures and CLUT.
	static constexpr uint32_t TARGET = 0x100000, DEPTH = 0x140000, TEXTURES = 0x150000, CLUT = 0x170000;
	static constexpr uint32_t REGION_FIRST = 0x100000, REGION_BYTES = 0x80000;

	struct FVertex
	{
		float U, V;
		uint32_t Abgr;
		float X, Y, Z;
	};

	std::mt19937 Rng;
	uint32_t Pick(uint32_t Below) { return std::uniform_int_distribution<uint32_t>(0, Below - 1)(Rng); }
	bool Chance(uint32_t Percent) { return Pick(100) < Percent; }
	// A fixed blend factor: often all ones or all zeros, as the
	// post-processing passes set them.
	uint32_t FixedFactor()
	{
		const uint32_t Kind = Pick(3);
		return Kind == 0 ? 0xFFFFFFu : (Kind == 1 ? 0u : Bits(24));
	}
	float Between(float Lo, float Hi) { return std::uniform_real_distribution<float>(Lo, Hi)(Rng); }
	uint32_t Bits(uint32_t Count) { return Rng() & ((1u << Count) - 1); }

	void SetUp() override
	{
		GeListTest::SetUp();
		SetGeRasteriser(nullptr);
	}

	// The region's bytes, seeded. A scene is drawn several ways from the
	// same seed: the words are made once a seed and copied in each time
	// (a generator's 131,072 calls took most of a draw under the
	// sanitizers).
	void FillMemory(uint32_t Seed)
	{
		if (SeededWords.empty() || WordsSeed != Seed)
		{
			std::mt19937 Bytes(Seed * 7919u + 1);
			SeededWords.resize(REGION_BYTES / 4);
			for (uint32_t& Word : SeededWords)
				Word = Bytes();
			WordsSeed = Seed;
		}
		memcpy(PlatformPtr(EDRAM_BASE + REGION_FIRST), SeededWords.data(), REGION_BYTES);
	}
	std::vector<uint32_t> SeededWords;
	uint32_t WordsSeed = 0;

	std::vector<uint8_t> Region() const
	{
		const uint8_t* P = (const uint8_t*)PlatformPtr(EDRAM_BASE + REGION_FIRST);
		return std::vector<uint8_t>(P, P + REGION_BYTES);
	}

	void RandomTexture()
	{
		Cmd(GE_CMD_TME, 1);
		const uint32_t Format = Pick(11);
		Cmd(GE_CMD_TPSM, Format);
		const uint32_t Levels = Chance(30) ? 1 + Pick(3) : 1;
		Cmd(GE_CMD_TMODE, (Format < 8 ? Bits(1) : 0) | (Bits(1) << 8) | ((Levels - 1) << 16));
		// Now and then the target itself, from its start or a few rows on,
		// or the depth buffer: drawn into while it is sampled, or drawn
		// into by the primitives before.
		const uint32_t From = Pick(100);
		uint32_t At = EDRAM_BASE + (From < 15 ? TARGET + 0x400 * Pick(32) : (From < 20 ? DEPTH : TEXTURES));
		for (uint32_t i = 0; i < Levels; i++)
		{
			const uint32_t Log2W = 1 + Pick(6), Log2H = 1 + Pick(6);
			const uint32_t Width = (1u << Log2W) + (Chance(30) ? 16 * Pick(3) : 0);
			Cmd(GE_CMD_TBP0 + i, At & 0xFFFFFF);
			Cmd(GE_CMD_TBW0 + i, ((At >> 24) << 16) | Width);
			Cmd(GE_CMD_TSIZE0 + i, Log2W | (Log2H << 8));
			At += 0x2000;
		}
		Cmd(GE_CMD_TFLT, Bits(3) | (Bits(1) << 8));
		Cmd(GE_CMD_TWRAP, Bits(1) | (Bits(1) << 8));
		Cmd(GE_CMD_TLEVEL, Pick(3) | (Bits(8) << 16));
		Float(GE_CMD_TSLOPE, Between(0.f, 2.f));
		Cmd(GE_CMD_TFUNC, Pick(8) | (Bits(1) << 8) | (Bits(1) << 16));
		Cmd(GE_CMD_TEC, Bits(24));
		Cmd(GE_CMD_CBP, (EDRAM_BASE + CLUT) & 0xFFFFFF);
		Cmd(GE_CMD_CBPH, ((EDRAM_BASE + CLUT) >> 8) & 0xF0000);
		Cmd(GE_CMD_CLOAD, 1 + Pick(32));
		Cmd(GE_CMD_CMODE, Pick(4) | (Bits(5) << 2) | (Bits(8) << 8) | (Bits(5) << 16));
		Cmd(GE_CMD_TFLUSH, 0);
	}

	// The target's format and width: new for a scene's first state, kept
	// now and then after.
	void RandomPixelState(bool First)
	{
		if (First || Chance(60))
		{
			Cmd(GE_CMD_PSM, Pick(4));
			Cmd(GE_CMD_FBW, 64 + 64 * Pick(2));
		}
		Cmd(GE_CMD_FBP, TARGET);
		Cmd(GE_CMD_ZBP, DEPTH);
		Cmd(GE_CMD_ZBW, 64);
		const uint32_t X0 = Pick(16), Y0 = Pick(16);
		Cmd(GE_CMD_SCISSOR1, (Y0 << 10) | X0);
		Cmd(GE_CMD_SCISSOR2, ((Y0 + 16 + Pick(48)) << 10) | (X0 + 16 + Pick(48)));
		Cmd(GE_CMD_MINZ, Chance(70) ? 0 : Bits(15));
		Cmd(GE_CMD_MAXZ, Chance(70) ? 0xFFFF : 0x8000 + Bits(15));
		if (Chance(70))
			RandomTexture();
		else
			Cmd(GE_CMD_TME, 0);
		Cmd(GE_CMD_FGE, Bits(1));
		Cmd(GE_CMD_FC, Bits(24));
		Float(GE_CMD_FOG1, Between(-2.f, 4.f));
		Float(GE_CMD_FOG2, Between(-2.f, 2.f));
		Cmd(GE_CMD_ATE, Chance(30));
		Cmd(GE_CMD_ATST, Pick(8) | (Bits(8) << 8) | ((Chance(50) ? 0xFF : Bits(8)) << 16));
		Cmd(GE_CMD_CTE, Chance(20));
		Cmd(GE_CMD_CTST, Pick(4));
		Cmd(GE_CMD_CREF, Bits(24));
		Cmd(GE_CMD_CMSK, Chance(50) ? 0xFFFFFF : Bits(24));
		Cmd(GE_CMD_STE, Chance(25));
		Cmd(GE_CMD_STST, Pick(8) | (Bits(8) << 8) | ((Chance(50) ? 0xFF : Bits(8)) << 16));
		Cmd(GE_CMD_SOP, Pick(8) | (Pick(8) << 8) | (Pick(8) << 16));
		Cmd(GE_CMD_ZTE, Chance(50));
		Cmd(GE_CMD_ZTST, Pick(8));
		Cmd(GE_CMD_ZMSK, Chance(30));
		Cmd(GE_CMD_ABE, Chance(50));
		Cmd(GE_CMD_ALPHA, Pick(11) | (Pick(11) << 4) | (Pick(8) << 8));
		Cmd(GE_CMD_SFIX, FixedFactor());
		Cmd(GE_CMD_DFIX, FixedFactor());
		Cmd(GE_CMD_DTE, Chance(40));
		for (int Row = 0; Row < 4; Row++)
			Cmd(GE_CMD_DTH0 + Row, Bits(16));
		Cmd(GE_CMD_LOE, Chance(15));
		Cmd(GE_CMD_LOP, Pick(16));
		Cmd(GE_CMD_PMSKC, Chance(70) ? 0 : Bits(24));
		Cmd(GE_CMD_PMSKA, Chance(70) ? 0 : Bits(8));
		Cmd(GE_CMD_SHADE, Bits(1));
		const bool Clear = Chance(10);
		Cmd(GE_CMD_CLEAR, Clear ? 1 | (Bits(3) << 8) : 0);
	}

	FVertex RandomVertex(bool Through)
	{
		FVertex V;
		const uint32_t Abgr = Chance(30) ? 0xFF000000u | Bits(24) : Rng();
		V.Abgr = Abgr;
		if (Through)
		{
			V.X = (float)(int)Pick(90) - 10.f + (Chance(50) ? Between(0.f, 1.f) : 0.f);
			V.Y = (float)(int)Pick(90) - 10.f + (Chance(50) ? Between(0.f, 1.f) : 0.f);
			V.Z = (float)Pick(65536);
			V.U = Between(-20.f, 80.f);
			V.V = Between(-20.f, 80.f);
		}
		else
		{
			V.X = Between(-1.2f, 1.2f);
			V.Y = Between(-1.2f, 1.2f);
			V.Z = Between(-3.f, -1.2f);
			V.U = Between(-1.f, 2.f);
			V.V = Between(-1.f, 2.f);
		}
		return V;
	}

	// A perspective camera looking down -Z through a 64 x 64 viewport over
	// the target.
	void TransformedMode()
	{
		const float Identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
		const float Proj[16] = {1.2f, 0, 0, 0, 0, 1.2f, 0, 0, 0, 0, -1.1f, -1, 0, 0, -2.1f, 0};
		Matrix(GE_CMD_WMS, GE_CMD_WORLD, 0, Identity, 12);
		Matrix(GE_CMD_VMS, GE_CMD_VIEW, 0, Identity, 12);
		Matrix(GE_CMD_PMS, GE_CMD_PROJ, 0, Proj, 16);
		Viewport(32, 32);
		Float(GE_CMD_USCALE, 1.f);
		Float(GE_CMD_VSCALE, 1.f);
		Cmd(GE_CMD_LTE, 0);
	}

	// Over the random state, the state of the frame passes' sprites: a
	// modulated texture (either texel mode, doubled or not) into a 5650 or
	// 8888 target, no test, depth, fog or logic op, blended (or not) by
	// fixed or alpha factors, dither and pixel masks as they fell.
	void FramePassState()
	{
		Cmd(GE_CMD_PSM, Chance(50) ? GE_PSM_5650 : GE_PSM_8888);
		RandomTexture();
		Cmd(GE_CMD_TFUNC, (Bits(1) << 8) | (Bits(1) << 16));
		for (const uint32_t Off : {GE_CMD_FGE, GE_CMD_ATE, GE_CMD_CTE, GE_CMD_STE, GE_CMD_ZTE, GE_CMD_LOE, GE_CMD_CLEAR})
			Cmd(Off, 0);
		constexpr uint32_t Factors[] = {2, 3, 4, 5, 10};
		Cmd(GE_CMD_ALPHA, Factors[Pick(5)] | (Factors[Pick(5)] << 4) | (Pick(3) << 8));
	}

	// A list of a few batches, each of new state and a draw; FramePass:
	// sprites of the frame passes' state alone, now and then untinted.
	void RandomScene(uint32_t Seed, int Batches, bool FramePass = false)
	{
		Rng.seed(Seed);
		Words.clear();
		DataEnd = DATA_AT;
		for (int b = 0; b < Batches; b++)
		{
			RandomPixelState(b == 0);
			if (FramePass)
				FramePassState();
			const bool Through = Chance(60);
			if (!Through)
				TransformedMode();
			const uint32_t Primitive = FramePass ? GE_PRIM_SPRITES : (Chance(15) ? Pick(3) : 3 + Pick(4));
			const uint32_t Count = Primitive == GE_PRIM_SPRITES ? 2 * (1 + Pick(3)) : 2 + Pick(9);
			const bool White = FramePass && Chance(25);
			std::vector<FVertex> V;
			for (uint32_t i = 0; i < Count; i++)
			{
				V.push_back(RandomVertex(Through));
				if (White)
					V.back().Abgr = 0xFFFFFFFFu;
			}
			Cmd(GE_CMD_VTYPE, (Through ? 0x800000 : 0) | (3 << 7) | (7 << 2) | 3);
			Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
			Cmd(GE_CMD_PRIM, (Primitive << 16) | Count);
		}
	}

	// Runs the scene from the seeded memory, the texture unit flushed
	// first; the region's bytes afterwards.
	std::vector<uint8_t> Draw(uint32_t Seed)
	{
		FillMemory(Seed);
		GetGeRasteriser()->FlushTextures();
		PlatformGeResetExecutor(&E);
		const std::vector<uint32_t> Kept = Words;
		EXPECT_EQ(Run(), GE_RUN_FINISH);
		Words = Kept;
		return Region();
	}
};
