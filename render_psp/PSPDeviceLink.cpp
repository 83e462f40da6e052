/*
 * Serves the launcher's display requests by passing them to the platform graphics library and the
 * frame code. The one state it keeps is the address of a small clear list, made on first need and
 * reused until it is forgotten.
 */
#include "render_psp/PSPDeviceLink.h"
#include "core/base/Memory.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderDevice.h"

#include <cstring>
#include <initializer_list>

namespace
{
	constexpr DWORD CLEAR_LIST_BYTES = 1024;
	// The clear's own list, in engine memory.
	ENGINE_IMAGE_DATA DWORD ClearList = 0;

	// Records into whichever list is open, so a list must be open before the call.
	void RecordClear()
	{
		PlatformGfxClearColour(0xFF000000u);
		PlatformGfxDrawClear(GFX_CLEAR_COLOUR | GFX_CLEAR_FAST);
	}
}

// Kept out of the memory image (it points at code).
FPSPDeviceLink PSPDeviceLink;

void FPSPDeviceLink::SyncGraphics()
{
	PlatformGfxSyncLists(0, 0);
}

void FPSPDeviceLink::SwapBuffers()
{
	PlatformGfxSwapBuffers();
}

void FPSPDeviceLink::DrawClearScreen()
{
	if (GEFrameOpen())
	{
		RecordClear();
		return;
	}
	// A list other than the frame's is being recorded; the clear is skipped rather than starting a
	// second one.
	if (PlatformGfxListCursor())
		return;
	// Stays 0 if the allocation fails, so the next call tries again.
	if (!ClearList)
		if (void* Block = AllocAligned(64, CLEAR_LIST_BYTES))
			ClearList = PlatformAddr32(Block) | UNCACHED_ALIAS_BIT;
	if (!ClearList)
		return;
	PlatformGfxStartList(GFX_LIST_IMMEDIATE, ClearList, CLEAR_LIST_BYTES);
	RecordClear();
	PlatformGfxFinishList();
}

void FPSPDeviceLink::CopyToFrameBuffers(const BYTE* Picture, INT RowBytes, INT FirstRow, INT Rows)
{
	constexpr INT BufferRowBytes = GE_BUFFER_STRIDE * 2;
	if (!Picture || RowBytes <= 0 || FirstRow < 0 || Rows <= 0 || FirstRow >= GE_SCREEN_HEIGHT)
		return;
	// FirstRow is already below the height, so this subtraction cannot overflow as FirstRow + Rows
	// could.
	if (Rows > GE_SCREEN_HEIGHT - FirstRow)
		Rows = GE_SCREEN_HEIGHT - FirstRow;
	INT Copy = RowBytes < BufferRowBytes ? RowBytes : BufferRowBytes;
	// Into both buffers, which the graphics engine may still be drawing.
	PlatformGfxSync(0);
	for (DWORD Buffer : {GE_FRAME_BUFFER_A, GE_FRAME_BUFFER_B})
	{
		BYTE* Out = (BYTE*)PlatformPtr(EDRAM_BASE + Buffer) + FirstRow * BufferRowBytes;
		// The source advances by the full RowBytes even when Copy is shorter, which keeps cut rows
		// aligned; a narrower picture leaves the rest of each buffer row as it was.
		for (INT Row = 0; Row < Rows; Row++)
			memcpy(Out + Row * BufferRowBytes, Picture + (size_t)Row * RowBytes, Copy);
	}
}

void FPSPDeviceLink::AllocDisplayLists()
{
	AllocGEDisplayLists();
}

void FPSPDeviceLink::ShadeFrames(UBOOL On)
{
	SetPSPFramesShaded(On);
}

void ForgetPSPClearList()
{
	// Zero makes the next clear outside a frame allocate afresh instead of recording into the old
	// heap's memory.
	ClearList = 0;
}
