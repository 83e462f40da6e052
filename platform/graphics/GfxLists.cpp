/*
 * Keeps the state of the open command list and has finished lists run. PlatformGfxStartList picks
 * a context, GfxEmit and PlatformGfxGetMemory move its cursor forward, and PlatformGfxFinishList
 * writes the closing words. An immediate list runs as it is finished, after those waiting in the
 * sent queue; the other kinds are only closed, and PlatformGfxSendList queues a list's address for
 * later. The queue is run down when a send finds it full, when an immediate list finishes and in
 * PlatformGfxSyncLists.
 */
#include "platform/graphics/GfxLists.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeRun.h"
#include "platform/graphics/GfxListWriter.h"

// The library's state belongs to the engine: the lists it points at lie in
// the engine's memory, which a memory image restores with it.
namespace
{
	constexpr FGfxLibState InitialGfxLib()
	{
		FGfxLibState S{};
		S.Open = -1;
		S.Interrupted = -1;
		S.ScissorX1 = 479;
		S.ScissorY1 = 271;
		S.TexProjMapMode = 1;
		return S;
	}
}

ENGINE_IMAGE_DATA FGfxLibState GfxLib = InitialGfxLib();

namespace
{
	void RunSentLists()
	{
		// Taken off the queue first: a list run here may not send again.
		while (GfxLib.SentCount > 0)
		{
			uint32_t Address = GfxLib.Sent[0];
			for (int i = 1; i < GfxLib.SentCount; i++)
				GfxLib.Sent[i - 1] = GfxLib.Sent[i];
			GfxLib.SentCount--;
			PlatformGeRunList(Address, 0);
		}
	}

	void ResetState()
	{
		GfxLib = InitialGfxLib();
	}
}

uint32_t* GfxWordPtr(uint32_t Address)
{
	uint32_t Alias = EDRAM_BASE | UNCACHED_ALIAS_BIT;
	bool EdramAlias = Address >= Alias && Address - Alias < EDRAM_SIZE;
	return (uint32_t*)PlatformPtr(EdramAlias ? Address : Address & ~UNCACHED_ALIAS_BIT);
}

bool GfxListIsOpen()
{
	return GfxLib.Open >= 0;
}

void GfxEmit(uint32_t Word)
{
	if (GfxLib.Open < 0)
		return;
	FGfxListContext& L = GfxLib.Contexts[GfxLib.Open];
	// A word that does not fit is dropped and only flagged, so the cursor stays within End;
	// callers learn of it from PlatformGfxListOverflowed.
	if (L.End - L.Cursor < 4)
	{
		GfxLib.Overflowed = 1;
		return;
	}
	*GfxWordPtr(L.Cursor) = Word;
	L.Cursor += 4;
}

void PlatformGfxListInit()
{
	ResetState();
	PlatformGfxInit();
}

void PlatformGfxListTerm()
{
	ResetState();
}

uint32_t PlatformGfxEdramAddress()
{
	return EDRAM_BASE;
}

void PlatformGfxStartList(int Kind, uint32_t Address, uint32_t Size)
{
	if (Kind < GFX_LIST_IMMEDIATE || Kind > GFX_LIST_SEND)
		return;
	// Remembers the list being written, whose context keeps its cursor, so that
	// PlatformGfxFinishList can reopen it where it stopped.
	if (Kind == GFX_LIST_CALL && GfxLib.Open >= 0 && GfxLib.Open != GFX_LIST_CALL)
		GfxLib.Interrupted = GfxLib.Open;
	Size &= ~3u;
	GfxLib.Contexts[Kind] = FGfxListContext{Address, Address, Address + Size};
	GfxLib.Open = Kind;
	GfxLib.Overflowed = 0;
}

uint32_t PlatformGfxFinishList()
{
	int Kind = GfxLib.Open;
	if (Kind < 0)
		return 0;
	if (Kind == GFX_LIST_CALL)
		GfxEmitCommand(GE_CMD_RET, 0);
	else
	{
		GfxEmitCommand(GE_CMD_FINISH, 0);
		GfxEmitCommand(GE_CMD_END, 0);
	}
	const FGfxListContext& L = GfxLib.Contexts[Kind];
	uint32_t Size = L.Cursor - L.Start;
	GfxLib.Open = Kind == GFX_LIST_CALL ? GfxLib.Interrupted : -1;
	GfxLib.Interrupted = -1;
	if (Kind == GFX_LIST_IMMEDIATE)
	{
		// Whatever was sent before it runs first.
		RunSentLists();
		PlatformGeRunList(L.Start, L.Cursor);
	}
	return Size;
}

int PlatformGfxSendList(int Mode, uint32_t Address)
{
	// Running a full queue here leaves a free slot for both the shift below and the append.
	if (GfxLib.SentCount == GFX_SENT_QUEUE_SIZE)
		RunSentLists();
	if (Mode == GFX_SEND_HEAD)
	{
		for (int i = GfxLib.SentCount; i > 0; i--)
			GfxLib.Sent[i] = GfxLib.Sent[i - 1];
		GfxLib.Sent[0] = Address;
		GfxLib.SentCount++;
		return 0;
	}
	GfxLib.Sent[GfxLib.SentCount] = Address;
	return GfxLib.SentCount++;
}

int PlatformGfxSyncLists(int, int)
{
	RunSentLists();
	PlatformGeWaitIdle();
	return 0;
}

uint32_t PlatformGfxListUsed()
{
	if (GfxLib.Open < 0)
		return 0;
	const FGfxListContext& L = GfxLib.Contexts[GfxLib.Open];
	return L.Cursor - L.Start;
}

uint32_t PlatformGfxListCursor()
{
	return GfxLib.Open < 0 ? 0 : GfxLib.Contexts[GfxLib.Open].Cursor;
}

bool PlatformGfxListOverflowed()
{
	return GfxLib.Overflowed != 0;
}

uint32_t PlatformGfxGetMemory(uint32_t Size)
{
	if (GfxLib.Open < 0)
		return 0;
	FGfxListContext& L = GfxLib.Contexts[GfxLib.Open];
	Size = (Size + 3) & ~3u;
	// The first test keeps the unsigned subtraction in the second from wrapping when fewer than 8
	// bytes are left.
	if (L.End - L.Cursor < 8 || L.End - L.Cursor - 8 < Size)
	{
		GfxLib.Overflowed = 1;
		return 0;
	}
	// Two words, BASE and JUMP, carry the engine over the block: with the cursor at 0x1000 and 10
	// bytes asked for, Size is 12, Block 0x1008 and Next 0x1014.
	uint32_t Block = L.Cursor + 8;
	uint32_t Next = Block + Size;
	GfxEmitCommand(GE_CMD_BASE, GeBaseArgument(Next));
	GfxEmitCommand(GE_CMD_JUMP, Next);
	L.Cursor = Next;
	return Block;
}

void PlatformGfxCallMode(int Mode)
{
	GfxLib.CallMode = Mode == 1 ? 1 : 0;
}

void PlatformGfxCallList(uint32_t Address)
{
	if (GfxLib.CallMode == 1)
	{
		// The address is split over two words, its high half in SIGNAL and its low half in END:
		// 0x08812340 gives the arguments 0x110881 and 0x2340.
		uint32_t Physical = Address & 0x0FFFFFFF;
		GfxEmitCommand(GE_CMD_SIGNAL, (0x11 << 16) | (Physical >> 16));
		GfxEmitCommand(GE_CMD_END, Physical & 0xFFFF);
		return;
	}
	GfxEmitAddress(GE_CMD_CALL, Address);
}

void PlatformGfxSignal(int Behaviour, int Value)
{
	GfxEmitCommand(GE_CMD_SIGNAL, ((uint32_t)(Behaviour & 0xFF) << 16) | ((uint32_t)Value & 0xFFFF));
	GfxEmitCommand(GE_CMD_END, 0);
}
