#pragma once

#include <cstdint>

// The graphics library's display lists: the one list open for recording,
// words reserved inside it, and lists handed to the graphics engine.
// Lists live in console memory (user memory, the volatile block or
// graphics memory) and are given by 32-bit console address, cached or
// through the uncached alias (bit 30); words are written to the address
// as given. Calls that write words do nothing while no list is open.

enum EGfxListKind : int
{
	GFX_LIST_IMMEDIATE = 0, // handed to the engine when it is finished
	GFX_LIST_CALL = 1,      // called from another list; ends in RET
	GFX_LIST_SEND = 2,      // sent later with PlatformGfxSendList; ends in FINISH, END
};

enum EGfxSendMode : int
{
	GFX_SEND_TAIL = 0,
	GFX_SEND_HEAD = 1,
};

// Resets the list side (no open list, nothing sent, every enable state
// off, call mode 0) and the frame-buffer side (PlatformGfxInit).
void PlatformGfxListInit();
// Drops what was sent and not run and closes every list.
void PlatformGfxListTerm();

// The console address of graphics memory.
uint32_t PlatformGfxEdramAddress();

// Opens a list of Size bytes at Address. A call-context list may be opened
// while another list is open: that one is open again once the call-context
// list is finished.
void PlatformGfxStartList(int Kind, uint32_t Address, uint32_t Size);
// Closes the open list: RET in a call context, else FINISH and END; an
// immediate list then goes to the engine. Answers the list's size in
// bytes (0 when none was open).
uint32_t PlatformGfxFinishList();
// Appends (tail) or puts first (head) a finished list among those sent.
// Answers the list's place in the queue.
int PlatformGfxSendList(int Mode, uint32_t Address);
// Waits for the engine: every sent list is run, in order, and every list
// handed to the engine has run to its end. Answers 0 (idle).
int PlatformGfxSyncLists(int Mode, int What);
// Bytes written so far into the open list (0 when none is open).
uint32_t PlatformGfxListUsed();
// Address of the next word of the open list (0 when none is open).
uint32_t PlatformGfxListCursor();
// Whether a word was dropped because the open list was full.
bool PlatformGfxListOverflowed();

// Reserves Size bytes (rounded up to 4) in the open list behind two words,
// BASE and JUMP, that make the engine skip them, and answers the address of
// the block (in the list's own form). The two words lie just before the
// block. Answers 0 when no list is open or the list is full.
uint32_t PlatformGfxGetMemory(uint32_t Size);

// 0: lists are called with BASE + CALL; 1: through SIGNAL (behaviour 0x11,
// the address's high half) and END (its low half).
void PlatformGfxCallMode(int Mode);
void PlatformGfxCallList(uint32_t Address);
// SIGNAL with the behaviour in bits 16..23 and Value in bits 0..15, then END.
void PlatformGfxSignal(int Behaviour, int Value);
