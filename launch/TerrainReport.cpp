/*
 * Prints one text line per terrain of the current level, made of raw float bits, digests and
 * counts that can be compared between runs. PrintTerrainReport asks DescribeTerrainLine for rising
 * indices until one finds no terrain. Each line hashes the sectors' records, then calls one
 * sector's pass list in a small frame that the graphics executor runs at once, and hashes the
 * pixels. That frame overwrites the colour and depth buffers at the start of graphics memory, so
 * the picture that was there is lost.
 */
#include "launch/TerrainReport.h"
#include "launch/EngineStart.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/render/Terrain.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "render_psp/DisplayListCache.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
	// Takes the running hash so that calls can be chained: two pieces hashed in turn give the same
	// value as the joined bytes. Zero bytes leave Hash as it was.
	DWORD Fnv(DWORD Hash, const void* Data, size_t Bytes)
	{
		const BYTE* P = (const BYTE*)Data;
		for (size_t i = 0; i < Bytes; i++)
			Hash = (Hash ^ P[i]) * 16777619u;
		return Hash;
	}
	constexpr DWORD FNV_START = 2166136261u;

	// The exact bits, since rounded decimals could hide a small difference: 1.0 prints as
	// 3F800000.
	DWORD FloatBits(FLOAT F)
	{
		DWORD W;
		memcpy(&W, &F, 4);
		return W;
	}

	ATerrainInfo* FindTerrain(INT Index)
	{
		ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
		if (!Level)
			return nullptr;
		// Index counts down at each terrain and other actors leave it alone, so 1 passes over the
		// first terrain and returns the second.
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (ATerrainInfo* T = Cast<ATerrainInfo>(Level->Actors[i]))
				if (Index-- == 0)
					return T;
		return nullptr;
	}

	// The first sector with a pass list.
	UTerrainSector* PassSector(ATerrainInfo* T)
	{
		for (INT s = 0; s < T->Sectors.Num; s++)
			if (UTerrainSector* S = T->Sectors[s])
				if (S->CacheRecord && S->CacheRecord->PassList)
					return S;
		return nullptr;
	}

	// Runs a frame that calls the cache's list at Offset over the pack
	// space of the terrain seen from above (an orthographic view of the
	// 16-bit positions, which the graphics engine reads as -1 to 1), into
	// the 32-bit frame at the start of graphics memory; answers the digest
	// of the picture and the pixels drawn.
	DWORD DrawPassFrame(DWORD Offset, INT& Drawn, DWORD& Errors)
	{
		Drawn = 0;
		Errors = 0;
		FPSPDisplayListCache* Cache = GPSPDisplayListCache;
		if (!Cache || !Cache->ListStart || !Cache->IsListOffset(Offset))
			return 0;
		constexpr DWORD FRAME_LIST_BYTES = 4096;
		constexpr DWORD BACKGROUND = 0x55555555u;
		// The game's last frame may still be drawing on the engine's thread
		// into the same graphics memory: it ends first.
		PlatformGfxSyncLists(0, 0);
		BYTE* Frame = (BYTE*)AllocAligned(64, FRAME_LIST_BYTES);
		// The fill byte 0x55 makes each pixel equal BACKGROUND, which the count at the end relies
		// on.
		memset(PlatformPtr(EDRAM_BASE), 0x55, 512 * 272 * 4);
		// The depth buffer starts right behind the colour buffer, as 512 * 272 * 4 is 0x88000. The
		// depth range set below runs from 65535 to 0, so zeros are the far end.
		memset(PlatformPtr(EDRAM_BASE + 0x88000), 0, 512 * 272 * 2);
		SetGeRasteriser(nullptr);
		PlatformGfxListInit();
		PlatformGfxStartList(GFX_LIST_SEND, PlatformAddr32(Frame), FRAME_LIST_BYTES);
		PlatformGfxSetAllStatus(0);
		PlatformGfxDrawBufferList(DISPLAY_PSM_8888, 0, 512);
		PlatformGfxSetDepthBuffer(0x88000, 512);
		PlatformGfxOffset(2048 - 240, 2048 - 136);
		PlatformGfxViewport(2048, 2048, 480, 272);
		PlatformGfxDepthRange(65535, 0);
		PlatformGfxEnable(GFX_SCISSOR_TEST);
		PlatformGfxSetScissor(0, 0, 480, 272);
		const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		// The scale of 0.9 leaves a margin: x = 1 lands 0.9 * 240 = 216 pixels right of the
		// centre, at column 456 of 480.
		const float Ortho[16] = {0.9f, 0, 0, 0, 0, 0.9f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
		PlatformGfxSetMatrix(GFX_PROJECTION, Ortho);
		PlatformGfxSetMatrix(GFX_VIEW, Identity);
		PlatformGfxSetMatrix(GFX_MODEL, Identity);
		PlatformGfxCallList(Cache->ListStart + Offset);
		PlatformGfxFinishList();
		FGeExecutor* E = new FGeExecutor();
		PlatformGeResetExecutor(E);
		const EGeRunStatus Status = PlatformGeExecute(E, PlatformAddr32(Frame), 0);
		// A run that stops before its finish counts as one fault, on top of the executor's own
		// error counts.
		Errors = Status == GE_RUN_FINISH ? 0 : 1;
		for (uint32_t N : E->ErrorCounts)
			Errors += N;
		delete E;
		PlatformGfxListTerm();
		GlobalAllocator->Free(Frame);

		const DWORD* Pixels = (const DWORD*)PlatformPtr(EDRAM_BASE);
		DWORD Hash = FNV_START;
		for (INT y = 0; y < 272; y++)
		{
			// Only the 480 visible pixels of each 512-pixel row are hashed. A pixel drawn in
			// exactly the background colour is not counted as drawn.
			Hash = Fnv(Hash, Pixels + y * 512, 480 * 4);
			for (INT x = 0; x < 480; x++)
				Drawn += Pixels[y * 512 + x] != BACKGROUND;
		}
		return Hash;
	}
}

UBOOL DescribeTerrainLine(INT Index, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return 0;
	Out[0] = 0;
	ATerrainInfo* T = FindTerrain(Index);
	if (!T)
		return 0;
	DWORD Records = FNV_START;
	INT WithRecords = 0;
	for (INT s = 0; s < T->Sectors.Num; s++)
	{
		FTerrainSectorCacheRecord Empty;
		const UTerrainSector* S = T->Sectors[s];
		// A sector without a record is hashed as a default one, so each sector keeps its place in
		// the digest.
		const FTerrainSectorCacheRecord* R = S && S->CacheRecord ? S->CacheRecord : &Empty;
		WithRecords += R != &Empty;
		Records = Fnv(Records, R, TERRAIN_STREAM_RECORD_WORDS * sizeof(DWORD));
	}
	const UTerrainSector* First = PassSector(T);
	const DWORD* W = First ? &First->CacheRecord->LayerLists[0] : nullptr;
	INT Drawn = 0;
	DWORD Errors = 0;
	// Called ahead of the formatting because it fills Drawn and Errors, and the arguments of one
	// call have no fixed order of evaluation.
	const DWORD Picture = First ? DrawPassFrame(First->CacheRecord->PassList, Drawn, Errors) : 0;
	FormatToBufferSized(Out, OutSize,
		"Terrain %s: dominant layers %d digest %08X; centre %08X %08X %08X; extent %08X %08X %08X; "
		"sectors %d with %d records, digest %08X, first passes %08X %08X %08X %08X %08X %08X; recorded layer %d; "
		"layer arrays %08X %08X %08X %08X; pass frame %08X, %d pixels drawn, %u faults%s",
		T->GetName(), T->DominantLayers.Num, Fnv(FNV_START, T->DominantLayers.GetData(), T->DominantLayers.Num),
		FloatBits(T->PackCentre.X), FloatBits(T->PackCentre.Y), FloatBits(T->PackCentre.Z), FloatBits(T->PackHalfExtent.X),
		FloatBits(T->PackHalfExtent.Y), FloatBits(T->PackHalfExtent.Z), T->Sectors.Num, WithRecords, Records,
		W ? W[0] : 0, W ? W[1] : 0, W ? W[2] : 0, W ? W[3] : 0, W ? W[4] : 0, W ? W[5] : 0, T->RecordedLayerIndex,
		T->LayerVertexArrays[0], T->LayerVertexArrays[1], T->LayerVertexArrays[2], T->LayerVertexArrays[3], Picture, Drawn,
		Errors, T->bRefused ? " (refused)" : "");
	return 1;
}

void PrintTerrainReport()
{
	TCHAR Line[1024];
	for (INT i = 0; DescribeTerrainLine(i, Line, sizeof(Line)); i++)
		printf("%s\n", Line);
	fflush(stdout);
}
