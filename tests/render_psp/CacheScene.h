#pragma once
// A small scene recorded through the display-list cache's own operations,
// and a frame that calls a recorded list, run by the host's graphics
// engine and read back through the display: shared by the cache tests,
// the fresh-process test and the benchmarks.
#include "core/base/Memory.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"

#include <cstring>
#include <vector>

struct FCacheColourVertex
{
	DWORD Colour;
	SWORD X, Y, Z, Pad;
};
struct FCacheTexturedVertex
{
	_WORD U, V;
	SWORD X, Y, Z;
};

constexpr DWORD CACHE_COLOUR_VERTEX = GFX_TRANSFORM_2D | GFX_COLOUR_8888 | GFX_VERTEX_16BIT;
constexpr DWORD CACHE_TEXTURED_VERTEX = GFX_TRANSFORM_2D | GFX_TEXTURE_16BIT | GFX_VERTEX_16BIT;

// The lists of the scene, as offsets into the list buffer.
struct FCacheScene
{
	DWORD Top = 0;      // the clear, then calls of the others
	DWORD Indexed = 0;  // two sprites from the vertex arena through indices
	DWORD Edram = 0;    // a sprite whose vertices lie in graphics memory
	DWORD Direct = 0;   // a 32-bit texture from the texture arena, drawn as a library sprite
	DWORD Paletted = 0; // an 8-bit texture and its vertices in the main arena, its palette in the texture arena
};

// Records the scene into a recording cache; Fill varies the pictures.
inline FCacheScene RecordCacheScene(FPSPDisplayListCache& C, BYTE Fill = 0)
{
	FCacheScene S;
	PlatformGfxClearColour(0xFF402010u + Fill);
	PlatformGfxClearDepth(0);

	FCacheColourVertex* Quads = (FCacheColourVertex*)C.AllocGeometry(4 * sizeof(FCacheColourVertex));
	_WORD* Indices = (_WORD*)C.AllocGeometry(4 * sizeof(_WORD));
	const FCacheColourVertex QuadData[4] = {
		{0xFF0000FFu, 10, 10, 0, 0}, {0xFF0000FFu, 110, 60, 0, 0}, {0xFF00FF00u, 200, 20, 0, 0}, {0xFF00FF00u, 260, 90, 0, 0}};
	memcpy(Quads, QuadData, sizeof(QuadData));
	const _WORD IndexData[4] = {2, 3, 0, 1};
	memcpy(Indices, IndexData, sizeof(IndexData));
	S.Indexed = C.BeginList();
	PlatformGfxDisable(GFX_TEXTURE_2D);
	C.RecordDraw(GFX_SPRITES, CACHE_COLOUR_VERTEX | GFX_INDEX_16BIT, 4, PlatformAddr32(Indices), PlatformAddr32(Quads));
	C.EndList();

	FCacheColourVertex* InEdram = (FCacheColourVertex*)C.AllocGeometryInEdram(2 * sizeof(FCacheColourVertex));
	const FCacheColourVertex EdramData[2] = {{0xFFFF00FFu, 300, 150, 0, 0}, {(DWORD)(0xFFFFFF00u - Fill), 380, 220, 0, 0}};
	memcpy(InEdram, EdramData, sizeof(EdramData));
	S.Edram = C.BeginList();
	PlatformGfxDisable(GFX_TEXTURE_2D);
	C.RecordDraw(GFX_SPRITES, CACHE_COLOUR_VERTEX, 2, 0, PlatformAddr32(InEdram));
	C.EndList();

	DWORD* Texels = (DWORD*)C.AllocTexture(16 * 16 * 4);
	for (INT i = 0; i < 256; i++)
		Texels[i] = 0xFF000000u | ((DWORD)(i * 16 + Fill) << 8) | (DWORD)((i & 15) * 16);
	S.Direct = C.BeginList();
	PlatformGfxEnable(GFX_TEXTURE_2D);
	PlatformGfxTexMode(GFX_TPSM_8888, 0, 0, 0);
	PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA);
	PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
	PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
	C.RecordTextureImage(16, 16, 16, PlatformAddr32(Texels));
	C.RecordSprite2D(40, 150, GfxSize(64, 64), 0, 0, GfxSize(16, 16), 0);
	C.EndList();

	DWORD* Palette = (DWORD*)C.AllocTexture(256 * 4);
	for (INT i = 0; i < 256; i++)
		Palette[i] = 0xFF000000u | (DWORD)(255 - i) | ((DWORD)i << 16);
	// The rest goes to the main arena, as it does once the volatile budget
	// is spent.
	C.VolatileBudgetUsed = (INT)DLC_VOLATILE_BUDGET;
	BYTE* Indexes = C.AllocTexture(16 * 16);
	for (INT i = 0; i < 256; i++)
		Indexes[i] = (BYTE)(i + Fill);
	FCacheTexturedVertex* Corners = (FCacheTexturedVertex*)C.AllocGeometry(2 * sizeof(FCacheTexturedVertex));
	const FCacheTexturedVertex CornerData[2] = {{0, 0, 150, 120, 0}, {16, 16, 230, 260, 0}};
	memcpy(Corners, CornerData, sizeof(CornerData));
	S.Paletted = C.BeginList();
	PlatformGfxEnable(GFX_TEXTURE_2D);
	PlatformGfxClutMode(GFX_TPSM_8888, 0, 0xFF, 0);
	C.RecordClutLoad(32, PlatformAddr32(Palette));
	PlatformGfxTexMode(GFX_TPSM_T8, 0, 0, 0);
	PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA);
	PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
	C.RecordTextureScaleOffsetBlock();
	C.RecordTextureImage(16, 16, 16, PlatformAddr32(Indexes));
	C.RecordDraw(GFX_SPRITES, CACHE_TEXTURED_VERTEX, 2, 0, PlatformAddr32(Corners));
	C.EndList();

	S.Top = C.BeginList();
	C.RecordClear(GFX_CLEAR_COLOUR | GFX_CLEAR_DEPTH);
	C.RecordCall(S.Indexed);
	C.RecordCall(S.Edram);
	C.RecordCall(S.Direct);
	C.RecordCall(S.Paletted);
	C.EndList();
	return S;
}

// Runs a frame that calls the list at ListAddress into a 32-bit frame at
// the start of graphics memory and answers the displayed picture (RGB).
// Errors counts what the graphics engine refused.
inline std::vector<BYTE> DrawCacheFrame(DWORD ListAddress, DWORD* Errors = nullptr)
{
	constexpr DWORD FRAME_LIST_BYTES = 4096;
	BYTE* Frame = (BYTE*)AllocAligned(64, FRAME_LIST_BYTES);
	memset(PlatformPtr(EDRAM_BASE), 0x55, 512 * 272 * 4);
	SetGeRasteriser(nullptr);
	PlatformGfxListInit();
	PlatformGfxStartList(GFX_LIST_SEND, PlatformAddr32(Frame), FRAME_LIST_BYTES);
	PlatformGfxSetAllStatus(0);
	PlatformGfxDrawBufferList(DISPLAY_PSM_8888, 0, 512);
	PlatformGfxSetDepthBuffer(0x88000, 512);
	PlatformGfxEnable(GFX_SCISSOR_TEST);
	PlatformGfxSetScissor(0, 0, 480, 272);
	PlatformGfxCallList(ListAddress);
	PlatformGfxFinishList();
	FGeExecutor* E = new FGeExecutor();
	PlatformGeResetExecutor(E);
	const EGeRunStatus Status = PlatformGeExecute(E, PlatformAddr32(Frame), 0);
	DWORD Count = Status == GE_RUN_FINISH ? 0 : 1;
	for (uint32_t N : E->ErrorCounts)
		Count += N;
	delete E;
	if (Errors)
		*Errors = Count;
	PlatformGfxListTerm();
	GlobalAllocator->Free(Frame);

	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_8888);
	FDisplayFrame Shown;
	PlatformDisplayGetFrameBuf(&Shown);
	std::vector<BYTE> Rgb(DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	PlatformDisplayFrameToRgb(Shown, Rgb.data());
	return Rgb;
}
