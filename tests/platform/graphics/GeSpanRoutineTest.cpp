// The fast span routines against the general one: seeded scenes of random
// pixel-stage state drawn both ways from the same memory give the same
// bytes, every target, depth and stencil byte of the region compared; the
// fast routines in their AVX2 form (where the processor has it) and in
// their baseline form, shaded on one thread and in bands on the pixel
// workers.
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeWorkers.h"
#include "tests/platform/graphics/GeRandomScene.h"

#include <cmath>
#include <cstring>

namespace
{
	class GeSpanRoutineTest : public GeRandomSceneTest
	{
	protected:
		void TearDown() override
		{
			PlatformGeUseGeneralSpans(false);
			PlatformGeAllowAvx2(true);
			FGeWorkers::Get().SetThreads(0);
			GeRandomSceneTest::TearDown();
		}

		// A new list: a 64-wide 5650 target at TARGET without depth, vertices
		// in through mode.
		void ThroughTarget()
		{
			Words.clear();
			DataEnd = DATA_AT;
			Cmd(GE_CMD_PSM, GE_PSM_5650);
			Cmd(GE_CMD_FBP, TARGET);
			Cmd(GE_CMD_FBW, 64);
			Cmd(GE_CMD_ZTE, 0);
			Cmd(GE_CMD_ZMSK, 1);
			Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
		}

		// A sprite over the target's first 2^Log2Rows rows, texel for pixel
		// from the 64-wide 5650 surface at At (swizzled or not).
		void CopySprite(uint32_t At, bool Swizzled, uint32_t Log2Rows)
		{
			Cmd(GE_CMD_TME, 1);
			Cmd(GE_CMD_TPSM, GE_TFMT_5650);
			Cmd(GE_CMD_TMODE, Swizzled ? 1 : 0);
			Cmd(GE_CMD_TBP0, At & 0xFFFFFF);
			Cmd(GE_CMD_TBW0, ((At >> 24) << 16) | 64);
			Cmd(GE_CMD_TSIZE0, 6 | (Log2Rows << 8));
			Cmd(GE_CMD_TFLT, 0);
			Cmd(GE_CMD_TFUNC, 3);
			Cmd(GE_CMD_TFLUSH, 0);
			const float Rows = (float)(1u << Log2Rows);
			const FVertex Copy[2] = {{0, 0, 0xFFFFFFFFu, 0, 0, 0}, {64, Rows, 0xFFFFFFFFu, 64, Rows, 0}};
			Pointer(GE_CMD_VADDR, Data(Copy, sizeof(Copy)));
			Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
		}

		// A palette of grey levels under one alpha, as the frame passes'
		// ramps are, loaded whole; now and then one entry is not grey.
		void GreyPalette()
		{
			std::vector<uint32_t> Entries(256);
			const uint32_t Alpha = Chance(50) ? 0xFF000000u : Bits(8) << 24;
			for (uint32_t& Entry : Entries)
				Entry = Bits(8) * 0x010101u | Alpha;
			if (Chance(25))
				Entries[Pick(64)] ^= 1u << (8 + Pick(16));
			DataEnd = (DataEnd + 63) & ~63u;
			const uint32_t At = Data(Entries.data(), Entries.size() * sizeof(uint32_t));
			Cmd(GE_CMD_CBP, At & 0xFFFFFF);
			Cmd(GE_CMD_CBPH, (At >> 8) & 0xF0000);
			Cmd(GE_CMD_CLOAD, 32);
		}

		// Sprites in the frame passes' state that halve their 64 x 64
		// texture (two texels across and two rows down to a pixel, as the
		// passes halve the frame) or copy it texel for pixel (filtered or
		// not): 5650, 8888 or CLUT16 texels, read from memory or swizzled,
		// palette masks reaching 32, 64 or 256 entries (now and then of grey
		// levels), columns from odd and even texels, widths ending within a
		// chunk of eight, now and then rows past the texture's bottom, now
		// and then in the passes' untinted colour.
		void HalvingScene(uint32_t Seed)
		{
			Rng.seed(Seed);
			Words.clear();
			DataEnd = DATA_AT;
			for (int b = 0; b < 3; b++)
			{
				RandomPixelState(b == 0);
				FramePassState();
				constexpr uint32_t Formats[] = {GE_TFMT_5650, GE_TFMT_8888, GE_TFMT_CLUT16};
				const uint32_t At = EDRAM_BASE + TEXTURES;
				const uint32_t Format = Formats[Pick(3)];
				Cmd(GE_CMD_TPSM, Format);
				Cmd(GE_CMD_TMODE, Bits(1));
				Cmd(GE_CMD_TBP0, At & 0xFFFFFF);
				Cmd(GE_CMD_TBW0, ((At >> 24) << 16) | 64);
				Cmd(GE_CMD_TSIZE0, 6 | (6 << 8));
				const uint32_t Scale = Chance(35) ? 1 : 2;
				Cmd(GE_CMD_TFLT, Scale == 2 || Chance(50) ? 1 | (1 << 8) : 0);
				constexpr uint32_t Shifts[] = {0, 5, 11}, Masks[] = {31, 63, 255};
				const uint32_t Mode = Pick(4) | (Shifts[Pick(3)] << 2) | (Masks[Pick(3)] << 8) | (Bits(5) << 16);
				// A grey palette's entries are 32-bit colours.
				const bool Grey = Format == GE_TFMT_CLUT16 && Chance(60);
				Cmd(GE_CMD_CMODE, Grey ? Mode | 3 : Mode);
				if (Grey)
					GreyPalette();
				Cmd(GE_CMD_TFLUSH, 0);
				std::vector<FVertex> V;
				for (int s = 0; s < 2; s++)
				{
					const uint32_t W = 1 + Pick(32), H = 1 + Pick(32);
					const float U = (float)Pick(64 - Scale * W + 1), Row = (float)(Pick(64 - Scale * H + 1) + (Chance(20) ? Pick(8) : 0));
					const float X = (float)Pick(16), Y = (float)Pick(16);
					const uint32_t Abgr = Chance(25) ? 0xFFFFFFFFu : (Chance(33) ? 0xFF7F7F7Fu : Rng());
					V.push_back({U, Row, Abgr, X, Y, 0});
					V.push_back({U + (float)(Scale * W), Row + (float)(Scale * H), Abgr, X + (float)W, Y + (float)H, 0});
				}
				Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
				Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
				Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)V.size());
			}
		}

		// Depth-tested primitives over a depth buffer cleared in bands of
		// the nearest or the farthest depth, with a few pixels of other
		// depths here and there: whole spans then fail the test but for a
		// pixel or two (perhaps the last of a span, or of its last short
		// chunk), or fail it whole, under every test function, now and then
		// with the stencil test (which writes where the depth test fails).
		void HiddenSpansScene(uint32_t Seed)
		{
			Rng.seed(Seed);
			Words.clear();
			DataEnd = DATA_AT;
			RandomPixelState(true);
			Cmd(GE_CMD_TME, 0);
			Cmd(GE_CMD_SCISSOR1, 0);
			Cmd(GE_CMD_SCISSOR2, (63 << 10) | 63);
			Cmd(GE_CMD_CLEAR, 1 | 0x400);
			std::vector<FVertex> Clears;
			for (int Y = 0; Y < 64;)
			{
				const int Rows = 1 + (int)Pick(12);
				const float Z = Chance(50) ? 0.f : 65535.f;
				Clears.push_back({0, 0, 0, 0, (float)Y, Z});
				Clears.push_back({0, 0, 0, 64, (float)(Y + Rows), Z});
				Y += Rows;
			}
			for (int k = 0; k < 24; k++)
			{
				const float X = (float)Pick(64), Y = (float)Pick(64), Z = (float)Pick(65536);
				Clears.push_back({0, 0, 0, X, Y, Z});
				Clears.push_back({0, 0, 0, X + 1.f + (float)Pick(2), Y + 1.f, Z});
			}
			Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
			Pointer(GE_CMD_VADDR, Data(Clears.data(), Clears.size() * sizeof(FVertex)));
			Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)Clears.size());
			for (int b = 0; b < 3; b++)
			{
				RandomPixelState(false);
				Cmd(GE_CMD_CLEAR, 0);
				Cmd(GE_CMD_ZTE, 1);
				Cmd(GE_CMD_STE, Chance(15));
				const uint32_t Primitive = Chance(30) ? GE_PRIM_SPRITES : GE_PRIM_TRIANGLES;
				const uint32_t Count = Primitive == GE_PRIM_SPRITES ? 2 * (1 + Pick(3)) : 3 * (1 + Pick(3));
				std::vector<FVertex> V;
				for (uint32_t i = 0; i < Count; i++)
					V.push_back(RandomVertex(true));
				Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
				Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
				Cmd(GE_CMD_PRIM, (Primitive << 16) | Count);
			}
		}

		// Fogged triangles whose fog factor lies near one byte's edge and
		// moves by a byte or two over the primitive (so spans end just short
		// of an edge or just past it), or stays at the near end over the
		// whole of it (every vertex's factor clamped to 1), some of them
		// with the factor the same along every row.
		void FogSpansScene(uint32_t Seed)
		{
			Rng.seed(Seed);
			Words.clear();
			DataEnd = DATA_AT;
			for (int b = 0; b < 3; b++)
			{
				RandomPixelState(b == 0);
				TransformedMode();
				Cmd(GE_CMD_FGE, 1);
				// Mostly no other stage, as the fogged rooms draw.
				if (Chance(70))
					for (const uint32_t Off : {GE_CMD_ATE, GE_CMD_CTE, GE_CMD_STE, GE_CMD_LOE, GE_CMD_CLEAR, GE_CMD_PMSKC, GE_CMD_PMSKA, GE_CMD_MINZ})
						Cmd(Off, 0);
				Cmd(GE_CMD_MAXZ, 0xFFFF);
				// The factor is (FOG1 + view z) x FOG2, view z within -3 to -1.2.
				const float Edge = Chance(60) ? 254.5f / 255.f : ((float)Pick(256) + 0.5f) / 255.f;
				const float Scale = (Chance(50) ? 1.f : -1.f) * Between(0.0002f, 0.004f);
				const bool Near = Chance(25);
				Float(GE_CMD_FOG1, Near ? 100.f : Edge / Scale + 2.1f);
				Float(GE_CMD_FOG2, Near ? 1.f : Scale);
				const uint32_t Count = 3 * (1 + Pick(3));
				std::vector<FVertex> V;
				for (uint32_t i = 0; i < Count; i++)
					V.push_back(RandomVertex(false));
				// Now and then an edge across the screen at one depth: the
				// factor then changes down the triangle and not along its
				// rows.
				for (uint32_t i = 0; i < Count; i += 3)
					if (Chance(40))
						V[i + 1].Y = V[i].Y, V[i + 1].Z = V[i].Z;
				Cmd(GE_CMD_VTYPE, (3 << 7) | (7 << 2) | 3);
				Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
				Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | Count);
			}
		}

		// Textured triangles in the states with fog or the alpha test that
		// the mission's rooms and sprites draw most (fog, depth tested and
		// written; fog, blended and depth tested; the alpha test and blend
		// without depth), or one stage off them, with no other stage but
		// dither, under random functions, factors and texture functions,
		// the fog's factor mostly changing along the spans, now and then of
		// one colour, into a 5650 target mostly.
		void ShapeSpansScene(uint32_t Seed)
		{
			Rng.seed(Seed);
			Words.clear();
			DataEnd = DATA_AT;
			for (int b = 0; b < 3; b++)
			{
				RandomPixelState(b == 0);
				if (Chance(80))
					Cmd(GE_CMD_PSM, GE_PSM_5650);
				TransformedMode();
				for (const uint32_t Off : {GE_CMD_CTE, GE_CMD_STE, GE_CMD_LOE, GE_CMD_CLEAR, GE_CMD_PMSKC, GE_CMD_PMSKA, GE_CMD_MINZ})
					Cmd(Off, 0);
				Cmd(GE_CMD_MAXZ, 0xFFFF);
				if (Chance(90))
					RandomTexture();
				struct FShape
				{
					bool Fog, AlphaTest, Blend, DepthTest, DepthWrite;
				};
				constexpr FShape Shapes[] = {{true, false, false, true, true}, {true, false, true, true, false}, {false, true, true, false, false}};
				FShape Shape = Shapes[Pick(3)];
				// Now and then one stage off the shape.
				if (Chance(25))
					switch (Pick(5))
					{
					case 0: Shape.Fog = !Shape.Fog; break;
					case 1: Shape.AlphaTest = !Shape.AlphaTest; break;
					case 2: Shape.Blend = !Shape.Blend; break;
					case 3: Shape.DepthTest = !Shape.DepthTest; break;
					default: Shape.DepthWrite = !Shape.DepthWrite; break;
					}
				Cmd(GE_CMD_FGE, Shape.Fog);
				Cmd(GE_CMD_ATE, Shape.AlphaTest);
				Cmd(GE_CMD_ABE, Shape.Blend);
				Cmd(GE_CMD_ZTE, Shape.DepthTest);
				Cmd(GE_CMD_ZMSK, !Shape.DepthWrite);
				// The factor is (FOG1 + view z) x FOG2, view z within -3 to
				// -1.2: mostly changing along the spans, now and then by less
				// than a byte.
				const float Scale = (Chance(50) ? 1.f : -1.f) * (Chance(30) ? Between(0.0002f, 0.004f) : Between(0.05f, 0.5f));
				Float(GE_CMD_FOG1, Between(0.f, 1.f) / Scale + 2.1f);
				Float(GE_CMD_FOG2, Scale);
				const uint32_t Count = 3 * (1 + Pick(3));
				const bool OneColour = Chance(50);
				std::vector<FVertex> V;
				for (uint32_t i = 0; i < Count; i++)
				{
					V.push_back(RandomVertex(false));
					if (OneColour)
						V.back().Abgr = V.front().Abgr;
				}
				Cmd(GE_CMD_VTYPE, (3 << 7) | (7 << 2) | 3);
				Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
				Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | Count);
			}
		}

		// Through-mode triangles and sprites whose texture coordinates lie
		// at the edges of what a lane converts: NaN, infinities, values far
		// past the texture either way, signed zeros.
		void EdgeCoordinatesScene(uint32_t Seed)
		{
			Rng.seed(Seed);
			Words.clear();
			DataEnd = DATA_AT;
			const float Edges[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, -0.f, 0.f, 1e9f, -1e9f};
			auto Edge = [&] { return Edges[Pick(sizeof(Edges) / sizeof(Edges[0]))]; };
			for (int b = 0; b < 3; b++)
			{
				RandomPixelState(b == 0);
				if (Chance(80))
					RandomTexture();
				const uint32_t Primitive = Chance(30) ? GE_PRIM_SPRITES : GE_PRIM_TRIANGLES;
				const uint32_t Count = Primitive == GE_PRIM_SPRITES ? 2 * (1 + Pick(3)) : 3 * (1 + Pick(3));
				std::vector<FVertex> V;
				for (uint32_t i = 0; i < Count; i++)
				{
					V.push_back(RandomVertex(true));
					if (Chance(20))
						V.back().U = Edge();
					if (Chance(20))
						V.back().V = Edge();
				}
				Cmd(GE_CMD_VTYPE, 0x800000 | (3 << 7) | (7 << 2) | 3);
				Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
				Cmd(GE_CMD_PRIM, (Primitive << 16) | Count);
			}
		}

		// The seeded scene drawn by the general routine on one thread, then
		// by the fast ones in each form and on several threads.
		void ExpectEveryWayDrawsAsTheGeneralRoutine(uint32_t Seed, bool FramePass, bool Halvings = false, bool Hidden = false, bool Fogged = false, bool Shapes = false, bool Edges = false)
		{
			struct FWay
			{
				bool Avx2;
				int Threads;
			};
			const FWay Ways[] = {{true, 1}, {true, 4}, {false, 2}};
			if (Edges)
				EdgeCoordinatesScene(Seed);
			else if (Shapes)
				ShapeSpansScene(Seed);
			else if (Fogged)
				FogSpansScene(Seed);
			else if (Hidden)
				HiddenSpansScene(Seed);
			else if (Halvings)
				HalvingScene(Seed);
			else
				RandomScene(Seed, 4, FramePass);
			PlatformGeUseGeneralSpans(true);
			FGeWorkers::Get().SetThreads(1);
			const std::vector<uint8_t> General = Draw(Seed);
			PlatformGeUseGeneralSpans(false);
			for (const FWay& Way : Ways)
			{
				PlatformGeAllowAvx2(Way.Avx2);
				FGeWorkers::Get().SetThreads(Way.Threads);
				const std::vector<uint8_t> Fast = Draw(Seed);
				const size_t First = FirstDifference(General, Fast);
				ASSERT_EQ(First, General.size()) << "seed " << Seed << (Way.Avx2 ? ", AVX2" : ", baseline") << ", " << Way.Threads << " threads: first byte that differs at 0x" << std::hex << REGION_FIRST + First;
			}
		}

		static size_t FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B)
		{
			// Nearly every pair is the same: one comparison of the whole
			// region says so, and only a pair that differs is walked.
			if (A.size() <= B.size() && memcmp(A.data(), B.data(), A.size()) == 0)
				return A.size();
			size_t First = 0;
			while (First < A.size() && A[First] == B[First])
				First++;
			return First;
		}
	};
} // namespace

TEST_F(GeSpanRoutineTest, FastAndGeneralSpansDrawTheSameBytes)
{
	for (uint32_t Seed = 1; Seed <= 300; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, false);
}

// The frame passes' sprites (their own routine) in every state of theirs.
TEST_F(GeSpanRoutineTest, FramePassSpritesDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 100; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, true);
}

// Halvings and copies of a texture (their rows' own loops, and palettes
// looked up from a table of their few entries).
TEST_F(GeSpanRoutineTest, HalvingAndCopyingSpritesDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 60; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, true, true);
}

// Spans hidden behind the depth buffer but for a pixel or two, or hidden
// whole (which the fast routines pass over before sampling).
TEST_F(GeSpanRoutineTest, HiddenSpansDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 150; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, false, false, true);
}

TEST_F(GeSpanRoutineTest, TextureCoordinatesAtFloatsEdgesDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 100; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, false, false, false, false, false, true);
}

// A sprite that samples rows of its target which the sprite before it drew,
// outside its own scissor, reads what that sprite drew, on any number of
// threads (the batch it waits in is shaded before the samples read memory).
TEST_F(GeSpanRoutineTest, ASpriteSamplesWhatTheSpriteBeforeItDrew)
{
	ThroughTarget();
	Cmd(GE_CMD_ABE, 0);
	// Rows 32 to 47 in one colour, untextured.
	Cmd(GE_CMD_TME, 0);
	Cmd(GE_CMD_SCISSOR1, 32 << 10);
	Cmd(GE_CMD_SCISSOR2, (63 << 10) | 63);
	const FVertex Band[2] = {{0, 0, 0xFF30C050u, 0, 32, 0}, {0, 0, 0xFF30C050u, 64, 48, 0}};
	Pointer(GE_CMD_VADDR, Data(Band, sizeof(Band)));
	Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
	// Rows 0 to 15 copied from rows 32 to 47.
	Cmd(GE_CMD_SCISSOR1, 0);
	Cmd(GE_CMD_SCISSOR2, (15 << 10) | 63);
	CopySprite(EDRAM_BASE + TARGET + 32 * 64 * 2, false, 4);

	const uint16_t Drawn = (0x50 >> 3) | (0xC0 >> 2) << 5 | (0x30 >> 3) << 11;
	for (const int Threads : {1, 2, 4})
	{
		FGeWorkers::Get().SetThreads(Threads);
		Draw(1);
		const uint16_t* Target = (const uint16_t*)PlatformPtr(EDRAM_BASE + TARGET);
		for (int Y = 0; Y < 16; Y++)
			for (int X = 0; X < 64; X++)
				ASSERT_EQ(Target[Y * 64 + X], Drawn) << Threads << " threads, pixel " << X << ", " << Y;
	}
}

// A sprite that samples the 16 rows of its surface right above the ones it
// draws, filtered across: at texel centres down (a weight of 0, the row
// below each one's unread, so its texels are read from memory as they
// stand) and between them (the last row's filter reaches the first row
// drawn, which the sprite must read as it was when bound), on any number
// of threads, as the general routines draw it.
TEST_F(GeSpanRoutineTest, ASpriteReadingTheRowsAboveItsOwnReadsThemAsTheyWereBound)
{
	for (const float Down : {0.f, 0.25f})
	{
		ThroughTarget();
		Cmd(GE_CMD_ABE, 0);
		Cmd(GE_CMD_SCISSOR1, 16 << 10);
		Cmd(GE_CMD_SCISSOR2, (31 << 10) | 63);
		Cmd(GE_CMD_TME, 1);
		Cmd(GE_CMD_TPSM, GE_TFMT_5650);
		Cmd(GE_CMD_TMODE, 0);
		Cmd(GE_CMD_TBP0, (EDRAM_BASE + TARGET) & 0xFFFFFF);
		Cmd(GE_CMD_TBW0, (((EDRAM_BASE + TARGET) >> 24) << 16) | 64);
		Cmd(GE_CMD_TSIZE0, 6 | (5 << 8));
		Cmd(GE_CMD_TFLT, 1 | (1 << 8));
		Cmd(GE_CMD_TFUNC, 3);
		Cmd(GE_CMD_TFLUSH, 0);
		const FVertex Rows[2] = {{0.5f, Down, 0xFFFFFFFFu, 0, 16, 0}, {63.5f, 16.f + Down, 0xFFFFFFFFu, 63, 32, 0}};
		Pointer(GE_CMD_VADDR, Data(Rows, sizeof(Rows)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);

		PlatformGeUseGeneralSpans(true);
		FGeWorkers::Get().SetThreads(1);
		const std::vector<uint8_t> General = Draw(3);
		PlatformGeUseGeneralSpans(false);
		for (const int Threads : {1, 2, 4})
		{
			FGeWorkers::Get().SetThreads(Threads);
			const std::vector<uint8_t> Fast = Draw(3);
			const size_t First = FirstDifference(General, Fast);
			ASSERT_EQ(First, General.size()) << "down " << Down << ", " << Threads << " threads: first byte that differs at 0x" << std::hex << REGION_FIRST + First;
		}
	}
}

// A texture copied as it is bound (swizzled) from a surface that the
// batches the workers are still shading, or that wait for them, draw into:
// the copy holds what the batches drew, as the general routines draw it
// on one thread.
TEST_F(GeSpanRoutineTest, ACopiedTextureWaitsForTheBatchBeingShaded)
{
	ThroughTarget();
	Cmd(GE_CMD_SCISSOR1, 0);
	Cmd(GE_CMD_SCISSOR2, (63 << 10) | 63);
	Cmd(GE_CMD_TME, 0);
	// Sprites over the surface, each of its own colour and a little off
	// the one before, in several batches (queued while the workers shade
	// the first), which take the workers a while: the picture shows the
	// last ones.
	Cmd(GE_CMD_ABE, 0);
	std::vector<FVertex> Layers;
	for (int k = 0; k < 600; k++)
	{
		const uint32_t Abgr = 0xFF000000u | (uint32_t)(k * 37 & 0xFF) << 8 | (uint32_t)(k * 91 & 0xFF);
		Layers.push_back({0, 0, Abgr, (float)(k % 7), (float)(k % 5), 0});
		Layers.push_back({0, 0, Abgr, 64, 64, 0});
	}
	Pointer(GE_CMD_VADDR, Data(Layers.data(), Layers.size() * sizeof(FVertex)));
	Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)Layers.size());
	// Another surface, textured from the first read swizzled.
	Cmd(GE_CMD_FBP, TEXTURES);
	CopySprite(EDRAM_BASE + TARGET, true, 6);

	PlatformGeUseGeneralSpans(true);
	FGeWorkers::Get().SetThreads(1);
	const std::vector<uint8_t> General = Draw(1);
	PlatformGeUseGeneralSpans(false);
	for (const int Threads : {2, 4})
	{
		FGeWorkers::Get().SetThreads(Threads);
		const std::vector<uint8_t> Fast = Draw(1);
		const size_t First = FirstDifference(General, Fast);
		ASSERT_EQ(First, General.size()) << Threads << " threads: first byte that differs at 0x" << std::hex << REGION_FIRST + First;
	}
}

// The fog's factor taken once a span where it is one byte along the whole
// span, and fog left out of a primitive at the fog's near end: spans whose
// factor ends just short of a byte's edge or just past it draw as the
// general routine draws them.
TEST_F(GeSpanRoutineTest, FogSpansNearAByteEdgeDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 150; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, false, false, false, true);
}

// The states with fog or the alpha test that the mission draws most, and
// the states one stage off them.
TEST_F(GeSpanRoutineTest, FoggedAndAlphaTestedStatesDrawAsTheGeneralRoutineDoes)
{
	for (uint32_t Seed = 1; Seed <= 150; Seed++)
		ExpectEveryWayDrawsAsTheGeneralRoutine(Seed, false, false, false, false, true);
}
