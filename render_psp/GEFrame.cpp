#include "render_psp/GEFrame.h"
#include "core/base/FatalError.h"
#include "core/base/Memory.h"
#include "engine/game_engine/ClientLink.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/VectorUnit.h"
#include "platform/VolatileMemory.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "platform/graphics/GfxDrawing.h"
#include "render_psp/DisplayListCacheLink.h"
#include "render_psp/GEMatrices.h"
#include "render_psp/PSPCachedGeometryWrites.h"

namespace
{
	struct FGEFrameState
	{
		DWORD Lists[2];        // uncached console addresses
		UBOOL ListVolatile[2]; // taken from the volatile block
		INT Recording;
		DWORD KickList; // uncached console address
		UBOOL FrameOpen;
		DWORD EdramBase;
		DWORD Displayed;
		// The display's count of presented pictures after this module's
		// last swap, present or vertical-blank wait: a higher count means
		// another part of the program (the boot screens, a movie) has shown
		// pictures of its own since.
		QWORD PresentsAfterOwn;
		// The open list's overflow began as a refused request for raw
		// words, which NoListSpace has counted already.
		UBOOL OverflowCounted;
		FGEFrameErrors Errors;
	};

	// The lists lie in engine memory, which a memory image restores with
	// this state.
	ENGINE_IMAGE_DATA FGEFrameState GEFrame = {};

	DWORD Uncached(void* Block)
	{
		return Block ? PlatformAddr32(Block) | UNCACHED_ALIAS_BIT : 0;
	}

	void* Cached(DWORD Address)
	{
		return PlatformPtr(Address & ~UNCACHED_ALIAS_BIT);
	}

	void StartFrameList(INT Index)
	{
		GEFrame.OverflowCounted = 0;
		PlatformGfxStartList(GFX_LIST_SEND, GEFrame.Lists[Index], GE_FRAME_LIST_BYTES - GE_FRAME_LIST_RESERVE);
	}

	// Closes the open frame list; one that ran out of room is counted and
	// gets its FINISH and END in the reserve behind its space.
	void FinishFrameList()
	{
		DWORD Cursor = PlatformGfxListCursor();
		DWORD End = GEFrame.Lists[GEFrame.Recording] + GE_FRAME_LIST_BYTES - GE_FRAME_LIST_RESERVE;
		UBOOL Overflowed = PlatformGfxListOverflowed();
		PlatformGfxFinishList();
		if (Overflowed && !GEFrame.OverflowCounted)
			GEFrame.Errors.ListOverflows++;
		if (Cursor && End - Cursor < 8)
		{
			DWORD* Words = (DWORD*)Cached(Cursor);
			Words[0] = GeWord(GE_CMD_FINISH, 0);
			Words[1] = GeWord(GE_CMD_END, 0);
		}
	}

	// Sends List through the kick list.
	void Kick(DWORD List)
	{
		PlatformGfxStartList(GFX_LIST_IMMEDIATE, GEFrame.KickList, GE_KICK_LIST_BYTES);
		PlatformGfxSendList(GFX_SEND_TAIL, List);
		PlatformGfxFinishList();
	}

	// Both lists empty, list 1 sent once, recording at list 0.
	void StartLists()
	{
		PlatformGfxCallMode(0);
		GEFrame.Recording = 0;
		for (INT i = 0; i < 2; i++)
		{
			PlatformGfxStartList(GFX_LIST_SEND, GEFrame.Lists[i], GE_FRAME_LIST_BYTES);
			PlatformGfxFinishList();
		}
		PlatformDcacheWritebackAll();
		Kick(GEFrame.Lists[1]);
	}

	// Engine heap memory for a list; without it the engine cannot draw at
	// all, and a list must never start at address 0.
	DWORD AllocHeapList(DWORD Bytes)
	{
		void* Block = AllocAligned(64, Bytes);
		if (!Block)
			FatalErrorf("No memory for a graphics display list of %u bytes", (unsigned)Bytes);
		return Uncached(Block);
	}

	// A list from the volatile block falls back to the heap when the block
	// has no room or cannot be had.
	void AllocateLists(UBOOL FromVolatile)
	{
		for (INT i = 0; i < 2; i++)
		{
			void* Block = FromVolatile ? AllocVolatileMemory(GE_FRAME_LIST_BYTES, 64, false) : nullptr;
			GEFrame.Lists[i] = Block ? Uncached(Block) : AllocHeapList(GE_FRAME_LIST_BYTES);
			GEFrame.ListVolatile[i] = Block != nullptr;
			PlatformDcacheWritebackAll();
		}
	}

	// The displayed buffer's offset; before the display shows anything (or
	// when it shows something outside the frame buffers) buffer A.
	DWORD DisplayedOffset()
	{
		FDisplayFrame Frame;
		PlatformDisplayGetFrameBuf(&Frame);
		DWORD Address = Frame.Address & ~UNCACHED_ALIAS_BIT;
		return Address == GEFrame.EdramBase + GE_FRAME_BUFFER_B ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
	}
} // namespace

void GEFrameSetup()
{
	// A reboot pass restarts the engine heap: nothing earlier is kept.
	GEFrame = FGEFrameState{};
	DropCachedGeometryWrites();
	PlatformGfxListInit();
	AllocateLists(0);
	GEFrame.KickList = AllocHeapList(GE_KICK_LIST_BYTES);
	StartLists();
	GEFrame.EdramBase = PlatformGfxEdramAddress();
	GEFrame.PresentsAfterOwn = PlatformDisplayPresentCount();
	PlatformDcacheWritebackAll();
}

void AllocGEDisplayLists()
{
	PlatformGfxSyncLists(0, 0);
	// What the old lists hold for the cache goes with them: a resume or a
	// boot asks for new lists, when the cache's arenas may not be its own.
	FreeGEDisplayLists();
	AllocateLists(DisplayListCache && DisplayListCache->VolatileMode());
	GEFrame.FrameOpen = 0;
	StartLists();
}

void FreeGEDisplayLists()
{
	DropCachedGeometryWrites();
	for (INT i = 0; i < 2; i++)
	{
		if (GEFrame.Lists[i] && !GEFrame.ListVolatile[i])
			GlobalAllocator->Free(Cached(GEFrame.Lists[i]));
		GEFrame.Lists[i] = 0;
		GEFrame.ListVolatile[i] = 0;
	}
}

void BeginGEFrame()
{
	if (GEFrame.FrameOpen || !GEFrame.Lists[0] || !GEFrame.Lists[1])
		return;
	GEFrame.FrameOpen = 1;
	PlatformGfxSyncLists(0, 0);
	// The swap shows the buffer the last frame's list draws into; the
	// display presents it with the next vertical blank, when the engine
	// has run that list (sent below). When others have shown pictures
	// since (the loading screen, which fills both buffers), that buffer
	// holds their picture: the display keeps what it shows until a frame
	// of this one's has been drawn, instead of showing it once more.
	if (PlatformDisplayPresentCount() == GEFrame.PresentsAfterOwn)
		PlatformGfxSwapBuffers(DISPLAY_SETBUF_NEXTFRAME);
	GEFrame.PresentsAfterOwn = PlatformDisplayPresentCount();
	GEFrame.Displayed = DisplayedOffset();
	// No list runs now: the cache writes the last frame held back land
	// before its list, which may read them, is handed over.
	LandCachedGeometryWrites();
	Kick(GEFrame.Lists[GEFrame.Recording]);
	GEFrame.Recording = 1 - GEFrame.Recording;
	StartFrameList(GEFrame.Recording);
	// This frame draws into the buffer that is not on display, which the
	// next frame start shows.
	PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, GEDisplayedIsB() ? GE_FRAME_BUFFER_A : GE_FRAME_BUFFER_B, GE_BUFFER_STRIDE);
}

void PresentGEFrame()
{
	PlatformGfxSyncLists(0, 0);
	PlatformDisplayLatch();
	GEFrame.PresentsAfterOwn = PlatformDisplayPresentCount();
}

void EndGEFrame()
{
	if (!GEFrame.FrameOpen)
		return;
	GEFrame.FrameOpen = 0;
	FinishFrameList();
	if (ClientLink->ViewportWaitsForVerticalSync())
		PlatformDisplayWaitVblankStart();
	GEFrame.PresentsAfterOwn = PlatformDisplayPresentCount();
}

void ShutdownGE()
{
	EndGEFrame();
	PlatformGfxSyncLists(0, 0);
	DropCachedGeometryWrites();
	PlatformGfxDisplay(false);
	PlatformGfxListTerm();
}

void SetupGEDefaultState(UBOOL ClearScreen)
{
	GEFrameSetup();
	BeginGEFrame();
	PlatformGfxSetDepthBuffer(GE_DEPTH_BUFFER, GE_BUFFER_STRIDE);
	PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, GE_FRAME_BUFFER_A, GE_BUFFER_STRIDE);
	PlatformGfxDrawBufferList(DISPLAY_PSM_5650, GE_FRAME_BUFFER_A, GE_BUFFER_STRIDE);
	PlatformGfxSetDispBuffer(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, GE_FRAME_BUFFER_B, GE_BUFFER_STRIDE);
	PlatformGfxShadeModel(GFX_SMOOTH);
	PlatformGfxAmbient(0xFFFFFFFF);
	PlatformGfxMaterial(GFX_AMBIENT, 0xFF000000);
	PlatformGfxMaterial(GFX_DIFFUSE, 0xFFFFFFFF);
	PlatformGfxColourMaterial(GFX_AMBIENT);
	PlatformGfxEnable(GFX_FRAGMENT_2X);
	PlatformGfxFrontFace(GFX_CLOCKWISE);
	PlatformGfxDisable(GFX_CULL_FACE);
	PlatformGfxEnable(GFX_CLIP_PLANES);
	PlatformGfxOffset(2048 - GE_SCREEN_WIDTH / 2, 2048 - GE_SCREEN_HEIGHT / 2);
	PlatformGfxViewport(2048, 2048, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT);
	PlatformGfxDepthRange(0xFFFF, 0);
	PlatformGfxEnable(GFX_ALPHA_TEST);
	PlatformGfxAlphaFunc(GFX_ALWAYS, 0, 0xFF);
	static const int Dither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
	PlatformGfxSetDither(Dither);
	PlatformGfxEnable(GFX_TEXTURE_2D);
	PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
	PlatformGfxSetScissor(0, 0, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT);
	PlatformGfxEnable(GFX_SCISSOR_TEST);
	PlatformGfxTexLevelMode(GFX_LEVEL_SLOPE, -6.0f);
	PlatformGfxTexSlope(0.3f);
	PlatformGfxTexFilter(GFX_LINEAR, GFX_LINEAR);
	PlatformGfxClutMode(GFX_CLUT_8888, 0, 0xFF, 0);
	EmitGEMatrix4x3(GE_MATRIX_VIEW, IdentityMatrix);
	EmitGEMatrix4x3(GE_MATRIX_WORLD, IdentityMatrix);
	EmitGEProjection(IdentityMatrix);
	EndGEFrame();
	BeginGEFrame();
	if (ClearScreen)
	{
		PlatformGfxClearColour(0);
		PlatformGfxDrawClear(GFX_CLEAR_COLOUR);
	}
	EndGEFrame();
	BeginGEFrame();
	PlatformGfxDisplay(true);
	EndGEFrame();
	BeginGEFrame();
	EndGEFrame();
	// A display that never shows a buffer would hold the start for ever:
	// a second of vertical blanks is enough.
	for (INT Wait = 0; Wait < 60; Wait++)
	{
		FDisplayFrame Frame;
		PlatformDisplayGetFrameBuf(&Frame);
		if (Frame.Address)
			break;
		PlatformDisplayWaitVblankStart();
	}
	PlatformDcacheWritebackAll();
}

DWORD GEDisplayedFrameBuffer()
{
	return GEFrame.Displayed;
}

UBOOL GEDisplayedIsB()
{
	return GEFrame.Displayed == GE_FRAME_BUFFER_B;
}

void ForgetGEFrame()
{
	GEFrame = FGEFrameState{};
	DropCachedGeometryWrites();
}

DWORD GEEdramBase()
{
	return GEFrame.EdramBase;
}

UBOOL GEFrameOpen()
{
	return GEFrame.FrameOpen;
}

INT GERecordingIndex()
{
	return GEFrame.Recording;
}

DWORD GEFrameListAddress(INT Index)
{
	return Index == 0 || Index == 1 ? GEFrame.Lists[Index] : 0;
}

FGEFrameErrors GEFrameErrorCounts()
{
	return GEFrame.Errors;
}

DWORD* GETakeRawWords(DWORD Count)
{
	const bool WasOverflowed = PlatformGfxListOverflowed();
	DWORD Block = Count >= 3 ? PlatformGfxGetMemory((Count - 2) * 4) : 0;
	if (!Block)
	{
		if (PlatformGfxListCursor())
			GENoteNoListSpace();
		if (!WasOverflowed && PlatformGfxListOverflowed())
			GEFrame.OverflowCounted = 1;
		return nullptr;
	}
	return GEListWords(Block - 8);
}

DWORD* GEListWords(DWORD Address)
{
	return (DWORD*)Cached(Address);
}

void GENoteNoListSpace()
{
	GEFrame.Errors.NoListSpace++;
}
