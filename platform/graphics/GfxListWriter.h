#pragma once

#include "platform/graphics/GeCommands.h"

#include <cstdint>

// Inside the graphics library only: the library's state and the writer that
// appends command words to the open list. Every call of the library that
// writes words goes through GfxEmit, which does nothing while no list is
// open.

struct FGfxListContext
{
	uint32_t Start;  // console address of the list (as given, alias bit kept)
	uint32_t Cursor; // next word
	uint32_t End;    // first address past the list's space
};

constexpr int GFX_SENT_QUEUE_SIZE = 8;

struct FGfxLibState
{
	FGfxListContext Contexts[3]; // by EGfxListKind
	int32_t Open;                // kind of the open list, -1 none
	int32_t Interrupted;         // the list a call-context list was opened over, -1 none
	uint32_t CallMode;
	uint32_t Overflowed;                                // a word did not fit the open list's space
	uint32_t EnableBits;                                // one bit per EGfxState
	int32_t ScissorX0, ScissorY0, ScissorX1, ScissorY1; // inclusive
	uint32_t TexFunction;                               // TFUNC without the doubling bit
	uint32_t TexMapMode, TexProjMapMode;
	uint32_t Sent[GFX_SENT_QUEUE_SIZE]; // lists sent and not yet run, in order
	int32_t SentCount;
};

extern FGfxLibState GfxLib;

// Host pointer of a console address. Bit 30 (the uncached alias) is
// ignored outside graphics memory, whose alias is mapped.
uint32_t* GfxWordPtr(uint32_t Address);

bool GfxListIsOpen();
void GfxEmit(uint32_t Word);
inline void GfxEmitCommand(uint32_t Command, uint32_t Argument)
{
	GfxEmit(GeWord(Command, Argument));
}
inline void GfxEmitFloat(uint32_t Command, float Value)
{
	GfxEmit(GeWord(Command, GeFloat24(Value)));
}
// BASE followed by a pointer command (VADDR, IADDR, CALL, JUMP).
inline void GfxEmitAddress(uint32_t Command, uint32_t Address)
{
	GfxEmitCommand(GE_CMD_BASE, GeBaseArgument(Address));
	GfxEmitCommand(Command, Address);
}
