// Larger scenes drawn into a 480 x 272 frame and compared, pixel for pixel,
// with pictures kept under tests/platform/graphics/golden. They pin the
// output against regressions: a changed pixel fails and writes a picture
// of the differences into the build folder. Each is drawn on one, two and
// four pixel threads, to the same bytes. QOR_GOLDEN_UPDATE=1 writes the
// kept pictures afresh.
#include "platform/Display.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeWorkers.h"
#include "tests/platform/graphics/GeListFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
	class GeGoldenTest : public GeListTest
	{
	protected:
		void SetUp() override
		{
			GeListTest::SetUp();
			SetGeRasteriser(nullptr);
			// Passes read what they did not draw (filters reach past a
			// surface's edge): graphics memory starts cleared.
			memset(PlatformPtr(EDRAM_BASE), 0, EDRAM_SIZE);
			// The engine's frame: 5650 at 0, 512 wide; depth at 0x88000.
			Cmd(GE_CMD_PSM, GE_PSM_5650);
			Cmd(GE_CMD_FBP, 0);
			Cmd(GE_CMD_FBW, 512);
			Cmd(GE_CMD_ZBP, 0x88000);
			Cmd(GE_CMD_ZBW, 512);
			Cmd(GE_CMD_SCISSOR1, 0);
			Cmd(GE_CMD_SCISSOR2, (271 << 10) | 479);
			Cmd(GE_CMD_MINZ, 0);
			Cmd(GE_CMD_MAXZ, 0xFFFF);
			Viewport();
			// The engine's depth range: 0xFFFF near, 0 far.
			Float(GE_CMD_ZSCALE, -32767.5f);
			Float(GE_CMD_ZPOS, 32767.5f);
		}

		void TearDown() override
		{
			FGeWorkers::Get().SetThreads(0);
			GeListTest::TearDown();
		}

		// A clear-mode sprite over the frame: colour and depth 0.
		void ClearFrame(uint32_t Abgr)
		{
			struct
			{
				uint32_t Abgr;
				int16_t X, Y;
				uint16_t Z, Pad;
			} V[2] = {{Abgr, 0, 0, 0, 0}, {Abgr, 480, 272, 0, 0}};
			Cmd(GE_CMD_CLEAR, 0x701);
			Cmd(GE_CMD_VTYPE, 0x800000 | (2 << 7) | (7 << 2));
			Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
			Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
			Cmd(GE_CMD_CLEAR, 0);
		}

		// The engine's 4 x 4 dither matrix, on.
		void EngineDither()
		{
			const int M[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
			for (int Row = 0; Row < 4; Row++)
			{
				uint32_t Word = 0;
				for (int Col = 0; Col < 4; Col++)
					Word |= (uint32_t)(M[Row * 4 + Col] & 0xF) << (4 * Col);
				Cmd(GE_CMD_DTH0 + Row, Word);
			}
			Cmd(GE_CMD_DTE, 1);
		}

		void Camera(float Distance, float TiltX)
		{
			const float Identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
			const float C = cosf(TiltX), S = sinf(TiltX);
			const float View[12] = {1, 0, 0, 0, C, S, 0, -S, C, 0, 0, -Distance};
			const float F = 1.f / tanf(0.5f), Aspect = 480.f / 272.f, Near = 1.f, Far = 20.f;
			const float Proj[16] = {F / Aspect, 0, 0, 0, 0, F, 0, 0, 0, 0, (Far + Near) / (Near - Far), -1, 0, 0, 2 * Far * Near / (Near - Far), 0};
			Matrix(GE_CMD_WMS, GE_CMD_WORLD, 0, Identity, 12);
			Matrix(GE_CMD_VMS, GE_CMD_VIEW, 0, View, 12);
			Matrix(GE_CMD_PMS, GE_CMD_PROJ, 0, Proj, 16);
			Cmd(GE_CMD_ZTE, 1);
			Cmd(GE_CMD_ZTST, 7);
			Cmd(GE_CMD_SHADE, 1);
		}

		// Runs the list from the same graphics memory on one, two and four
		// pixel threads: all of graphics memory alike each time, and the
		// frame as kept.
		void Compare(const char* Name)
		{
			const uint8_t* Memory = (const uint8_t*)PlatformPtr(EDRAM_BASE);
			const std::vector<uint8_t> Before(Memory, Memory + EDRAM_SIZE);
			const std::vector<uint32_t> List = Words;
			std::vector<uint8_t> OneThread;
			for (const int Threads : {1, 2, 4})
			{
				memcpy(PlatformPtr(EDRAM_BASE), Before.data(), EDRAM_SIZE);
				Words = List;
				GetGeRasteriser()->FlushTextures();
				PlatformGeResetExecutor(&E);
				FGeWorkers::Get().SetThreads(Threads);
				ASSERT_EQ(Run(), GE_RUN_FINISH) << Threads << " threads";
				if (Threads == 1)
					OneThread.assign(Memory, Memory + EDRAM_SIZE);
				else
				{
					size_t First = 0;
					while (First < EDRAM_SIZE && OneThread[First] == Memory[First])
						First++;
					ASSERT_EQ(First, EDRAM_SIZE) << Threads << " threads draw other bytes than one, first at 0x" << std::hex << First;
				}
			}
			CompareFrameWithGolden(EDRAM_BASE, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, Name);
		}
	};
} // namespace

TEST_F(GeGoldenTest, LitSphere)
{
	ClearFrame(0xFF402010);
	Camera(4.f, 0.3f);
	// One white directional light from the upper left front, a dim
	// ambient; a red-orange material.
	Cmd(GE_CMD_LTE, 1);
	Cmd(GE_CMD_LTE0, 1);
	Cmd(GE_CMD_LT0, 0);
	Float(GE_CMD_LX0, -1.f);
	Float(GE_CMD_LY0, 1.f);
	Float(GE_CMD_LZ0, 1.f);
	Cmd(GE_CMD_LDC0, 0xFFFFFF);
	Cmd(GE_CMD_LAC0, 0x000000);
	Cmd(GE_CMD_ALC, 0x303030);
	Cmd(GE_CMD_AMC, 0xFFFFFF);
	Cmd(GE_CMD_AMA, 0xFF);
	Cmd(GE_CMD_DMC, 0x2060F0);
	// A sphere of radius 1.3: 24 slices, 16 stacks, indexed triangles.
	struct FVertex
	{
		float N[3], P[3];
	};
	const int Slices = 24, Stacks = 16;
	std::vector<FVertex> V;
	for (int j = 0; j <= Stacks; j++)
		for (int i = 0; i <= Slices; i++)
		{
			const float Th = 3.14159265f * (float)j / Stacks, Ph = 2.f * 3.14159265f * (float)i / Slices;
			const float N[3] = {sinf(Th) * cosf(Ph), cosf(Th), sinf(Th) * sinf(Ph)};
			V.push_back({{N[0], N[1], N[2]}, {1.3f * N[0], 1.3f * N[1], 1.3f * N[2]}});
		}
	std::vector<uint16_t> Index;
	for (int j = 0; j < Stacks; j++)
		for (int i = 0; i < Slices; i++)
		{
			const uint16_t A = (uint16_t)(j * (Slices + 1) + i), B = (uint16_t)(A + 1), C = (uint16_t)(A + Slices + 1), D = (uint16_t)(C + 1);
			for (uint16_t K : {A, B, C, B, D, C})
				Index.push_back(K);
		}
	Cmd(GE_CMD_VTYPE, (2 << 11) | (3 << 7) | (3 << 5));
	Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
	Pointer(GE_CMD_IADDR, Data(Index.data(), Index.size() * 2));
	Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | (uint32_t)Index.size());
	Compare("lit_sphere");
}

TEST_F(GeGoldenTest, BezierPatch)
{
	ClearFrame(0xFF000000);
	Camera(5.f, 0.7f);
	// 4 x 4 control points over a 3 x 3 square, a bump in the middle, a
	// colour per corner region; 12 x 12 subdivisions, dithered.
	struct FVertex
	{
		uint32_t Abgr;
		float P[3];
	} V[16];
	for (int j = 0; j < 4; j++)
		for (int i = 0; i < 4; i++)
		{
			const bool Inner = (i == 1 || i == 2) && (j == 1 || j == 2);
			V[j * 4 + i] = {0xFF000000u | (uint32_t)(i * 85) | (uint32_t)(j * 85) << 8 | (uint32_t)((3 - i) * 60) << 16, {(float)i - 1.5f, Inner ? 1.6f : 0.f, (float)j - 1.5f}};
		}
	Cmd(GE_CMD_PSUB, 12 | 12 << 8);
	Cmd(GE_CMD_PPRIM, 0);
	EngineDither();
	Cmd(GE_CMD_VTYPE, (3 << 7) | (7 << 2));
	Pointer(GE_CMD_VADDR, Data(V, sizeof(V)));
	Cmd(GE_CMD_BEZIER, 4 | 4 << 8);
	Compare("bezier_patch");
}

TEST_F(GeGoldenTest, PostProcessingStripPattern)
{
	// Bars of grey under the strips of a horizontal blur: each 60-pixel
	// strip copies its centre tap and adds the taps at x - 1 and x - 2
	// (the first strip's reach past the left edge clips), then the right
	// taps are added over all strips; below it the glow composite's blend
	// (source alpha by a fixed colour added) with dither over the bars.
	ClearFrame(0xFF000000);
	struct FSprite
	{
		uint32_t Abgr;
		int16_t X, Y;
		uint16_t Z, Pad;
	};
	std::vector<FSprite> Bars;
	for (int i = 0; i < 16; i++)
	{
		const uint32_t G = (uint32_t)(i * 17);
		Bars.push_back({0xFF000000u | G | G << 8 | G << 16, (int16_t)(i * 30), 0, 0, 0});
		Bars.push_back({0xFF000000u | G | G << 8 | G << 16, (int16_t)(i * 30 + 30), 272, 0, 0});
	}
	const uint32_t Through = 0x800000 | (2 << 7) | (7 << 2);
	auto Sprites = [&](const std::vector<FSprite>& S) {
		Cmd(GE_CMD_VTYPE, Through);
		Pointer(GE_CMD_VADDR, Data(S.data(), S.size() * sizeof(FSprite)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)S.size());
	};
	Sprites(Bars);
	auto Strip = [&](int X, uint32_t Grey) {
		const uint32_t C = 0xFF000000u | Grey | Grey << 8 | Grey << 16;
		return std::vector<FSprite>{{C, (int16_t)X, 0, 0, 0}, {C, (int16_t)(X + 60), 136, 0, 0}};
	};
	Cmd(GE_CMD_ABE, 1);
	for (int i = 0; i < 8; i++)
	{
		Cmd(GE_CMD_ALPHA, 10 | 10 << 4);
		Cmd(GE_CMD_SFIX, 0xFFFFFF);
		Cmd(GE_CMD_DFIX, 0);
		Sprites(Strip(60 * i, 0x28));
		Cmd(GE_CMD_DFIX, 0xFFFFFF);
		Sprites(Strip(60 * i - 1, 0x1C));
		Sprites(Strip(60 * i - 2, 0x10));
	}
	for (int i = 0; i < 8; i++)
	{
		Sprites(Strip(60 * i + 1, 0x1C));
		Sprites(Strip(60 * i + 2, 0x10));
	}
	// The composite: source alpha times the source, plus the frame.
	Cmd(GE_CMD_ALPHA, 2 | 10 << 4);
	Cmd(GE_CMD_DFIX, 0xFFFFFF);
	EngineDither();
	std::vector<FSprite> Glow;
	for (int i = 0; i < 8; i++)
	{
		const uint32_t A = (uint32_t)(i * 36);
		Glow.push_back({A << 24 | 0x3060C0, (int16_t)(i * 60), 150, 0, 0});
		Glow.push_back({A << 24 | 0x3060C0, (int16_t)(i * 60 + 60), 272, 0, 0});
	}
	Sprites(Glow);
	Compare("post_strip_pattern");
}

TEST_F(GeGoldenTest, TexturedLitSphere)
{
	ClearFrame(0xFF402010);
	Camera(4.f, 0.3f);
	Cmd(GE_CMD_LTE, 1);
	Cmd(GE_CMD_LTE0, 1);
	Cmd(GE_CMD_LT0, 0);
	Float(GE_CMD_LX0, -1.f);
	Float(GE_CMD_LY0, 1.f);
	Float(GE_CMD_LZ0, 1.f);
	Cmd(GE_CMD_LDC0, 0xFFFFFF);
	Cmd(GE_CMD_ALC, 0x404040);
	Cmd(GE_CMD_AMC, 0xFFFFFF);
	Cmd(GE_CMD_AMA, 0xFF);
	Cmd(GE_CMD_DMC, 0xFFFFFF);
	// A 32 x 32 checker of two colours with a stripe, 8888, repeated four
	// times round the sphere, filtered linearly.
	std::vector<uint32_t> Texels(32 * 32);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
			Texels[y * 32 + x] = (y == 3) ? 0xFFFFFFFF : (((x >> 3) ^ (y >> 3)) & 1) ? 0xFF20C0F0
																					 : 0xFF803010;
	// Texture addresses are 16-byte aligned.
	DataEnd = (DataEnd + 15) & ~15u;
	const uint32_t Texture = Data(Texels.data(), Texels.size() * 4);
	Cmd(GE_CMD_TME, 1);
	Cmd(GE_CMD_TPSM, 3);
	Cmd(GE_CMD_TMODE, 0);
	Cmd(GE_CMD_TBP0, Texture & 0xFFFFFF);
	Cmd(GE_CMD_TBW0, ((Texture >> 24) << 16) | 32);
	Cmd(GE_CMD_TSIZE0, 5 | 5 << 8);
	Cmd(GE_CMD_TFLT, 1 | 1 << 8);
	Cmd(GE_CMD_TWRAP, 0);
	Cmd(GE_CMD_TFUNC, 0x100);
	Float(GE_CMD_USCALE, 4.f);
	Float(GE_CMD_VSCALE, 2.f);
	Cmd(GE_CMD_TFLUSH, 0);
	struct FVertex
	{
		float U, V, N[3], P[3];
	};
	const int Slices = 24, Stacks = 16;
	std::vector<FVertex> V;
	for (int j = 0; j <= Stacks; j++)
		for (int i = 0; i <= Slices; i++)
		{
			const float Th = 3.14159265f * (float)j / Stacks, Ph = 2.f * 3.14159265f * (float)i / Slices;
			const float N[3] = {sinf(Th) * cosf(Ph), cosf(Th), sinf(Th) * sinf(Ph)};
			V.push_back({(float)i / Slices, (float)j / Stacks, {N[0], N[1], N[2]}, {1.3f * N[0], 1.3f * N[1], 1.3f * N[2]}});
		}
	std::vector<uint16_t> Index;
	for (int j = 0; j < Stacks; j++)
		for (int i = 0; i < Slices; i++)
		{
			const uint16_t A = (uint16_t)(j * (Slices + 1) + i), B = (uint16_t)(A + 1), C = (uint16_t)(A + Slices + 1), D = (uint16_t)(C + 1);
			for (uint16_t K : {A, B, C, B, D, C})
				Index.push_back(K);
		}
	Cmd(GE_CMD_VTYPE, (2 << 11) | (3 << 7) | (3 << 5) | 3);
	Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FVertex)));
	Pointer(GE_CMD_IADDR, Data(Index.data(), Index.size() * 2));
	Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | (uint32_t)Index.size());
	Compare("textured_lit_sphere");
}

TEST_F(GeGoldenTest, PostProcessingPasses)
{
	// The frame: coloured bars with a bright square.
	ClearFrame(0xFF000000);
	struct FColourSprite
	{
		uint32_t Abgr;
		int16_t X, Y;
		uint16_t Z, Pad;
	};
	std::vector<FColourSprite> Bars;
	for (int i = 0; i < 8; i++)
	{
		const uint32_t C = 0xFF000000u | (uint32_t)(i * 36) | (uint32_t)(255 - i * 36) << 8 | (uint32_t)((i & 1) * 200) << 16;
		Bars.push_back({C, (int16_t)(i * 60), 0, 0, 0});
		Bars.push_back({C, (int16_t)(i * 60 + 60), 272, 0, 0});
	}
	Bars.push_back({0xFFFFFFFF, 200, 100, 0, 0});
	Bars.push_back({0xFFFFFFFF, 280, 170, 0, 0});
	Cmd(GE_CMD_VTYPE, 0x800000 | (2 << 7) | (7 << 2));
	Pointer(GE_CMD_VADDR, Data(Bars.data(), Bars.size() * sizeof(FColourSprite)));
	Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)Bars.size());

	// The red, green and blue ramps of a luminance pass: 256 entries each.
	std::vector<uint32_t> Ramps(768);
	for (int i = 0; i < 256; i++)
	{
		const uint32_t R = (uint32_t)std::min(255, ((i < 32 ? i : 31) * 156760) >> 16);
		const uint32_t G = (uint32_t)std::min(255, ((i < 64 ? i : 63) * 153876) >> 16);
		const uint32_t B = (uint32_t)std::min(255, ((i < 32 ? i : 31) * 59776) >> 16);
		Ramps[i] = 0xFF000000u | R | R << 8 | R << 16;
		Ramps[256 + i] = 0xFF000000u | G | G << 8 | G << 16;
		Ramps[512 + i] = 0xFF000000u | B | B << 8 | B << 16;
	}
	DataEnd = (DataEnd + 15) & ~15u;
	const uint32_t RampsAt = Data(Ramps.data(), Ramps.size() * 4);
	struct FTexSprite
	{
		uint16_t U, V;
		int16_t X, Y;
		uint16_t Z;
	};
	// Four strips from 120 x 272 texels to 60 x 136 pixels each.
	auto Strips = [&](int SourceWidth, int SourceHeight, int DestWidth, int DestHeight, int Count) {
		std::vector<FTexSprite> S;
		for (int i = 0; i < Count; i++)
		{
			S.push_back({(uint16_t)(i * SourceWidth), 0, (int16_t)(i * DestWidth), 0, 0});
			S.push_back({(uint16_t)(i * SourceWidth + SourceWidth), (uint16_t)SourceHeight, (int16_t)(i * DestWidth + DestWidth), (int16_t)DestHeight, 0});
		}
		Cmd(GE_CMD_VTYPE, 0x800102);
		Pointer(GE_CMD_VADDR, Data(S.data(), S.size() * sizeof(FTexSprite)));
		Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | (uint32_t)S.size());
	};
	// Luminance into an 8888 surface at 0x88000, 256 wide: the frame read
	// as 16-bit CLUT indices through each ramp, the passes added.
	Cmd(GE_CMD_PSM, GE_PSM_8888);
	Cmd(GE_CMD_FBP, 0x88000);
	Cmd(GE_CMD_FBW, 256);
	Cmd(GE_CMD_SCISSOR2, (135 << 10) | 239);
	// The sprites' colour 0xFF7F7F7F, doubled by the texture function:
	// the texels unchanged.
	Cmd(GE_CMD_AMC, 0x7F7F7F);
	Cmd(GE_CMD_AMA, 0xFF);
	Cmd(GE_CMD_TME, 1);
	Cmd(GE_CMD_TFUNC, 0x10100);
	Cmd(GE_CMD_TFLT, 1 | 1 << 8);
	Cmd(GE_CMD_TWRAP, 1 | 1 << 8);
	Cmd(GE_CMD_TPSM, 6);
	Cmd(GE_CMD_TBP0, 0);
	Cmd(GE_CMD_TBW0, (0x04 << 16) | 512);
	Cmd(GE_CMD_TSIZE0, 9 | 9 << 8);
	const uint32_t Shift[3] = {0, 5, 11}, Mask[3] = {31, 63, 255};
	for (int p = 0; p < 3; p++)
	{
		const uint32_t Table = RampsAt + (uint32_t)p * 1024;
		Cmd(GE_CMD_CBP, Table & 0xFFFFFF);
		Cmd(GE_CMD_CBPH, (Table >> 24) << 16);
		Cmd(GE_CMD_CLOAD, 32);
		Cmd(GE_CMD_CMODE, 3 | Shift[p] << 2 | Mask[p] << 8);
		Cmd(GE_CMD_ABE, p > 0);
		Cmd(GE_CMD_ALPHA, 10 | 10 << 4);
		Cmd(GE_CMD_SFIX, 0xFFFFFF);
		Cmd(GE_CMD_DFIX, 0xFFFFFF);
		Strips(120, 272, 60, 136, 4);
		Cmd(GE_CMD_TFLUSH, 0);
	}
	// The surface, drawn at once as a texture, back over the frame: the
	// frame plus the grey level by the fixed colour.
	Cmd(GE_CMD_PSM, GE_PSM_5650);
	Cmd(GE_CMD_FBP, 0);
	Cmd(GE_CMD_FBW, 512);
	Cmd(GE_CMD_SCISSOR2, (271 << 10) | 479);
	Cmd(GE_CMD_TPSM, 3);
	Cmd(GE_CMD_TBP0, 0x88000);
	Cmd(GE_CMD_TBW0, (0x04 << 16) | 256);
	Cmd(GE_CMD_TSIZE0, 8 | 8 << 8);
	Cmd(GE_CMD_ABE, 1);
	Cmd(GE_CMD_ALPHA, 10 | 10 << 4);
	Cmd(GE_CMD_SFIX, 0x604020);
	Cmd(GE_CMD_DFIX, 0xFFFFFF);
	Cmd(GE_CMD_DTE, 1);
	Cmd(GE_CMD_DTH0, 0x1C3F);
	Cmd(GE_CMD_DTH1, 0xF3E2);
	Cmd(GE_CMD_DTH2, 0x0C1D);
	Cmd(GE_CMD_DTH3, 0xE2F3);
	Strips(60, 136, 120, 272, 4);
	Compare("post_processing_passes");
}
