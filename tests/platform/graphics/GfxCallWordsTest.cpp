/*
 * Calls the graphics library's functions and compares the command words they append to a display
 * list with words written out by hand. The fixture opens the list, and its Take returns what was
 * written since the last look, so a test makes a call and then takes its words. One test walks a
 * table of single calls, one decodes matrix words back to floats, and one passes numbers out of
 * range and expects an empty list. The calls in a test share one list and the library's state, so
 * the order of the table's cases matters.
 */
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "tests/platform/graphics/GfxListFixture.h"

#include <functional>

namespace
{
	using FCallWordsTest = FGfxListFixture;

	// The 24-bit argument form of a float, to be ORed under a command byte. The TexScale case
	// spells it out: 1.0 is 0x3F800000 as a 32-bit float and 0x3F8000 in the word, the low 8 bits
	// dropped.
	constexpr uint32_t F(float V)
	{
		return GeFloat24(V);
	}

	// One call and the full run of words it must append. Call takes no arguments, so a case binds
	// its own in the lambda.
	struct FCallCase
	{
		const char* Name;
		std::function<void()> Call;
		// Compared whole, so a missing, extra or swapped word fails the case.
		std::vector<uint32_t> Words;
	};

	// Sixteen different values, so a skipped, repeated or transposed element shows up in the
	// words.
	const float CountingMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	// Each row packs into one word as 4-bit two's complement, first value lowest: -4, 0, -3, 1
	// become C, 0, D, 1 and give 0x1D0C.
	const int DitherMatrix[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
}

// Each call writes exactly the console's words for its arguments.
TEST_F(FCallWordsTest, EachCallWritesItsWords)
{
	// Captured by reference in the Light and LightSpot cases, so both arrays must outlive the loop
	// that runs the calls.
	const float Position[3] = {0.5f, -1.0f, 2.0f};
	const float Direction[3] = {0.0f, 0.0f, -1.0f};
	// Some words hold derived values. Fog from 10 to 20 writes the end and 1 / (20 - 10) = 0.1; a
	// depth range of 100 to 300 writes half the span, 100, and the middle, 200. A level bias
	// counts sixteenths in a signed byte: -6 gives -96, or 0xA0, and 20 would give 320 and is held
	// to 127, or 0x7F. TexProjMapModeKeepsMapping relies on the mapping mode set by the case
	// before it, so keep the two together.
	const FCallCase Cases[] = {
		// States: material, shading, faces, tests and blending.
		{"ShadeModel", [] { PlatformGfxShadeModel(GFX_SMOOTH); }, {0x50000001}},
		{"Ambient", [] { PlatformGfxAmbient(0x80FFEEDD); }, {0x5CFFEEDD, 0x5D000080}},
		{"MaterialAmbient", [] { PlatformGfxMaterial(GFX_AMBIENT, 0xFF000000); }, {0x55000000, 0x580000FF}},
		{"MaterialDiffuse", [] { PlatformGfxMaterial(GFX_DIFFUSE, 0xFFFFFFFF); }, {0x56FFFFFF}},
		{"Colour", [] { PlatformGfxColour(0xFF7F7F7F); }, {0x557F7F7F, 0x580000FF, 0x567F7F7F, 0x577F7F7F}},
		{"ColourMaterial", [] { PlatformGfxColourMaterial(GFX_AMBIENT); }, {0x53000001}},
		{"FrontFaceClockwise", [] { PlatformGfxFrontFace(GFX_CLOCKWISE); }, {0x9B000000}},
		{"FrontFaceCounter", [] { PlatformGfxFrontFace(GFX_COUNTER_CLOCKWISE); }, {0x9B000001}},
		{"AlphaFunc", [] { PlatformGfxAlphaFunc(GFX_GREATER, 137, 0xFF); }, {0xDBFF8906}},
		{"DepthFunc", [] { PlatformGfxDepthFunc(GFX_GEQUAL); }, {0xDE000007}},
		{"DepthMask", [] { PlatformGfxDepthMask(1); }, {0xE7000001}},
		{"StencilFunc", [] { PlatformGfxStencilFunc(GFX_EQUAL, 0x12, 0xF0); }, {0xDCF01202}},
		{"StencilOp", [] { PlatformGfxStencilOp(1, 2, 5); }, {0xDD050201}},
		{"ColourFunc", [] { PlatformGfxColourFunc(2, 0x112233, 0xFFFFFF); }, {0xD8000002, 0xD9112233, 0xDAFFFFFF}},
		{"LogicalOp", [] { PlatformGfxLogicalOp(6); }, {0xE6000006}},
		{"BlendFuncAlpha", [] { PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0); }, {0xDF000032}},
		{"BlendFuncFixed", [] { PlatformGfxBlendFunc(GFX_BLEND_REVERSE_SUBTRACT, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0x00FF00); },
			{0xDF0002AA, 0xE0FFFFFF, 0xE100FF00}},
		{"BlendFuncFixedDest", [] { PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_FIX, 0, 0xFFFFFF); }, {0xDF0000A2, 0xE1FFFFFF}},
		{"Dither", [] { PlatformGfxSetDither(DitherMatrix); }, {0xE2001D0C, 0xE300F3E2, 0xE4000C1D, 0xE500E2F3}},
		{"PixelMask", [] { PlatformGfxPixelMask(0xFF000000); }, {0xE8000000, 0xE90000FF}},
		{"Fog", [] { PlatformGfxFog(10.0f, 20.0f, 0x804020); }, {0xCD000000 | F(20.0f), 0xCE000000 | F(0.1f), 0xCF804020}},
		{"Light", [&] { PlatformGfxLight(2, GFX_LIGHT_DIRECTIONAL, GFX_LIGHT_DIFFUSE_SPECULAR, Position); },
			{0x61000001, 0x69000000 | F(0.5f), 0x6A000000 | F(-1.0f), 0x6B000000 | F(2.0f)}},
		{"LightColourDiffuse", [] { PlatformGfxLightColour(1, GFX_DIFFUSE, 0xFF102030); }, {0x93102030}},
		{"LightAttenuation", [] { PlatformGfxLightAttenuation(3, 1.0f, 0.5f, 0.25f); }, {0x84000000 | F(1.0f), 0x85000000 | F(0.5f), 0x86000000 | F(0.25f)}},
		{"LightSpot", [&] { PlatformGfxLightSpot(0, Direction, 4.0f, 0.5f); },
			{0x6F000000 | F(0.0f), 0x70000000 | F(0.0f), 0x71000000 | F(-1.0f), 0x87000000 | F(4.0f), 0x8B000000 | F(0.5f)}},
		{"SpecularPower", [] { PlatformGfxSpecularPower(8.0f); }, {0x5B000000 | F(8.0f)}},
		{"LightMode", [] { PlatformGfxLightMode(1); }, {0x5E000001}},
		// Textures.
		{"TexMode", [] { PlatformGfxTexMode(GFX_TPSM_T8, 2, 0, 1); }, {0xC2020001, 0xC3000005}},
		{"TexImage", [] { PlatformGfxTexImage(0, 512, 256, 512, 0x04088000); }, {0xA0088000, 0xA8040200, 0xB8000809, 0xCB000000}},
		{"TexImageLevel2", [] { PlatformGfxTexImage(2, 16, 8, 16, 0x09EB8100); }, {0xA2EB8100, 0xAA090010, 0xBA000304, 0xCB000000}},
		{"TexFunc", [] { PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA); }, {0xC9000103}},
		{"TexEnvColour", [] { PlatformGfxTexEnvColour(0xFF123456); }, {0xCA123456}},
		{"TexFilter", [] { PlatformGfxTexFilter(GFX_LINEAR, GFX_NEAREST); }, {0xC6000001}},
		{"TexFilterMips", [] { PlatformGfxTexFilter(GFX_LINEAR_MIPMAP_LINEAR, GFX_LINEAR); }, {0xC6000107}},
		{"TexWrap", [] { PlatformGfxTexWrap(GFX_CLAMP, GFX_REPEAT); }, {0xC7000001}},
		{"TexScale", [] { PlatformGfxTexScale(1.0f, 64.0f); }, {0x483F8000, 0x49428000}},
		{"TexOffset", [] { PlatformGfxTexOffset(-32.0f, 0.0f); }, {0x4AC20000, 0x4B000000}},
		{"TexLevelMode", [] { PlatformGfxTexLevelMode(GFX_LEVEL_SLOPE, -6.0f); }, {0xC8A00002}},
		{"TexLevelModeClamped", [] { PlatformGfxTexLevelMode(GFX_LEVEL_CONSTANT, 20.0f); }, {0xC87F0001}},
		{"TexSlope", [] { PlatformGfxTexSlope(0.3f); }, {0xD0000000 | F(0.3f)}},
		{"TexFlush", [] { PlatformGfxTexFlush(); }, {0xCB000000}},
		{"TexSync", [] { PlatformGfxTexSync(); }, {0xCC000000}},
		{"TexMapModeMatrix", [] { PlatformGfxTexMapMode(GFX_MAP_MATRIX, 0, 1); }, {0xC0000101, 0xC1000100}},
		{"TexProjMapModeKeepsMapping", [] { PlatformGfxTexProjMapMode(GFX_PROJECT_POSITION); }, {0xC0000001}},
		{"ClutMode", [] { PlatformGfxClutMode(GFX_CLUT_8888, 11, 31, 0); }, {0xC5001F2F}},
		{"ClutModeStart", [] { PlatformGfxClutMode(GFX_CLUT_5551, 0, 0xFF, 2); }, {0xC502FF01}},
		{"ClutLoad", [] { PlatformGfxClutLoad(32, 0x09123440); }, {0xB0123440, 0xB1090000, 0xC4000020}},
		// Targets.
		{"DrawBufferList", [] { PlatformGfxDrawBufferList(0, 0x99000, 256); }, {0xD2000000, 0x9C099000, 0x9D000100}},
		{"DepthBuffer", [] { PlatformGfxSetDepthBuffer(0x88000, 512); }, {0x9E088000, 0x9F000200}},
		{"Offset", [] { PlatformGfxOffset(1808, 1912); }, {0x4C007100, 0x4D007780}},
		{"Viewport", [] { PlatformGfxViewport(2048, 2048, 480, 272); }, {0x42000000 | F(240.0f), 0x43000000 | F(-136.0f), 0x45000000 | F(2048.0f), 0x46000000 | F(2048.0f)}},
		{"DepthRangeReversed", [] { PlatformGfxDepthRange(0xFFFF, 0); }, {0x44000000 | F(-32767.5f), 0x47000000 | F(32767.5f), 0xD6000000, 0xD700FFFF}},
		{"DepthRange", [] { PlatformGfxDepthRange(100, 300); }, {0x44000000 | F(100.0f), 0x47000000 | F(200.0f), 0xD6000064, 0xD700012C}},
		// Drawing from memory.
		{"DrawArray", [] { PlatformGfxDrawArray(GFX_TRIANGLE_STRIP, 0x183, 6, 0, 0x08912340); }, {0x12000183, 0x10080000, 0x01912340, 0x04040006}},
		{"DrawArrayIndexed", [] { PlatformGfxDrawArray(GFX_TRIANGLES, 0x1119, 36, 0x09001000, 0x48A00000); },
			{0x12001119, 0x10090000, 0x02001000, 0x10080000, 0x01A00000, 0x04030024}},
		{"DrawBezier", [] { PlatformGfxDrawBezier(0x19F, 4, 4, 0, 0x08900000); }, {0x1200019F, 0x10080000, 0x01900000, 0x05000404}},
		{"DrawSpline", [] { PlatformGfxDrawSpline(0x19F, 46, 46, 3, 3, 0, 0x08900000); }, {0x1200019F, 0x10080000, 0x01900000, 0x060F2E2E}},
		{"PatchDivide", [] { PlatformGfxPatchDivide(2, 3); }, {0x36000302}},
		{"PatchPrim", [] { PlatformGfxPatchPrim(1); }, {0x37000001}},
		// Matrices.
		{"Bone", [] { PlatformGfxBoneMatrix(3, CountingMatrix); },
			{0x2A000024, 0x2B000000 | F(1), 0x2B000000 | F(2), 0x2B000000 | F(3), 0x2B000000 | F(5), 0x2B000000 | F(6), 0x2B000000 | F(7),
				0x2B000000 | F(9), 0x2B000000 | F(10), 0x2B000000 | F(11), 0x2B000000 | F(13), 0x2B000000 | F(14), 0x2B000000 | F(15)}},
		{"MorphWeight", [] { PlatformGfxMorphWeight(7, 0.5f); }, {0x33000000 | F(0.5f)}},
		// Lists.
		{"CallList", [] { PlatformGfxCallList(0x48912340); }, {0x10080000, 0x0A912340}},
		{"Signal", [] { PlatformGfxSignal(0x01, 0x1234); }, {0x0E011234, 0x0C000000}},
		{"CallListThroughSignal",
			[] {
				// Switching the mode writes no word itself. In mode 1 the call goes out as a
				// signal and end pair: the address without its uncached bit, 0x08912340, is split
				// into 0x0891 and 0x2340.
				PlatformGfxCallMode(1);
				PlatformGfxCallList(0x48912340);
				// The mode lasts beyond the call, so it is put back for whatever calls a list
				// next.
				PlatformGfxCallMode(0);
			},
			{0x0E110891, 0x0C002340}},
	};
	for (const FCallCase& C : Cases)
	{
		// Drops any words still unread, so the next Take holds this call's alone.
		Take();
		C.Call();
		EXPECT_EQ(Take(), C.Words) << C.Name;
	}
}

// Matrices: the select word, then the first three columns of each row (the
// projection whole), row after row.
TEST_F(FCallWordsTest, MatricesWriteSelectAndRowsInOrder)
{
	struct
	{
		int Kind;
		// Select is a whole word with argument 0, which starts at the first element; Data is just
		// the command number that each following word must carry. Compare the Bone case, where
		// matrix 3 starts at 3 * 12 = 36, or 0x24.
		uint32_t Select, Data;
		int Count;
	} Cases[] = {
		{GFX_MODEL, 0x3A000000, GE_CMD_WORLD, 12},
		{GFX_VIEW, 0x3C000000, GE_CMD_VIEW, 12},
		{GFX_TEXTURE, 0x40000000, GE_CMD_TMATRIX, 12},
		{GFX_PROJECTION, 0x3E000000, GE_CMD_PROJ, 16},
	};
	for (const auto& C : Cases)
	{
		PlatformGfxSetMatrix(C.Kind, CountingMatrix);
		std::vector<uint32_t> Words = Take();
		// Stops the test on a wrong count, since the lines below index Words and would read past
		// the end of an empty vector.
		ASSERT_EQ(Words.size(), (size_t)C.Count + 1) << C.Kind;
		EXPECT_EQ(Words[0], C.Select);
		std::vector<float> Values;
		// Starts at 1 to pass over the select word.
		for (size_t i = 1; i < Words.size(); i++)
		{
			EXPECT_EQ(GeWordCommand(Words[i]), C.Data);
			Values.push_back(GeFloatFromArgument(GeWordArgument(Words[i])));
		}
		// The 12-word kinds leave out the fourth value of each row: 4, 8, 12 and 16.
		std::vector<float> Expected = C.Count == 16 ? std::vector<float>(CountingMatrix, CountingMatrix + 16)
													: std::vector<float>{1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
		// Exact comparison works because whole numbers this small lose nothing when a float's low
		// 8 bits are dropped.
		EXPECT_EQ(Values, Expected) << C.Kind;
	}
	// A kind outside the four above must be ignored. The loop has already taken its own words, so
	// anything found here comes from this call.
	PlatformGfxSetMatrix(9, CountingMatrix);
	EXPECT_TRUE(Take().empty());
}

// Out-of-range light, level, bone and morph numbers write nothing rather
// than another command's word.
TEST_F(FCallWordsTest, OutOfRangeIndicesWriteNothing)
{
	const float V[3] = {1, 2, 3};
	// Lights run from 0 to 3, so both the first number past the end and a negative one are tried.
	PlatformGfxLight(4, 0, 0, V);
	PlatformGfxLight(-1, 0, 0, V);
	PlatformGfxLightColour(4, GFX_DIFFUSE, 0);
	// Light 3's attenuation ends at command 0x86, so light 4's would begin at 0x87, which
	// LightSpot uses for light 0.
	PlatformGfxLightAttenuation(4, 1, 1, 1);
	PlatformGfxLightSpot(4, V, 1, 1);
	// Level 0's address goes out as 0xA0 and level 2's as 0xA2; level 8 would reach 0xA8, the word
	// for level 0's buffer width.
	PlatformGfxTexImage(8, 16, 16, 16, 0x08800000);
	PlatformGfxBoneMatrix(8, CountingMatrix);
	// Weight 7 is command 0x33, so an unchecked 8 would spill into 0x34.
	PlatformGfxMorphWeight(8, 1.0f);
	PlatformGfxEnable(GFX_STATE_COUNT);
	// One look covers all the calls above, so a failure does not tell which of them wrote.
	EXPECT_TRUE(Take().empty());
}
