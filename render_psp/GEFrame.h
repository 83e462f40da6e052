#pragma once
#include "core/base/Types.h"

// The graphics engine's frames: two frame lists that take turns, one being
// recorded while the engine runs the other, the small kick list that sends
// a recorded list, the buffer swap and the vertical-blank wait, the layout
// of graphics memory and the engine's default state. Everything that draws
// appends to the list that is open between BeginGEFrame and EndGEFrame.

// Bytes of each frame list.
constexpr DWORD GE_FRAME_LIST_BYTES = 204800;
constexpr DWORD GE_KICK_LIST_BYTES = 256;
// The frame list is opened this much short of its end, so that its closing
// FINISH and END always have room, even after an overflow.
constexpr DWORD GE_FRAME_LIST_RESERVE = 8;

// Graphics memory, as offsets from its base.
constexpr DWORD GE_FRAME_BUFFER_A = 0x000000;
constexpr DWORD GE_FRAME_BUFFER_B = 0x044000;
constexpr DWORD GE_FRAME_BUFFER_BYTES = 0x44000; // 16-bit 5650, 512 pixels a row
constexpr DWORD GE_DEPTH_BUFFER = 0x088000;      // also the post passes' scratch
constexpr DWORD GE_HALF_SIZE_TARGET = 0x099000;  // inside the depth range
constexpr DWORD GE_CACHE_WINDOW = 0x0CC000;      // the display-list cache's window
constexpr DWORD GE_OPTIONS_RECORD = 0x1DFF00;    // 256 bytes kept across reboots
constexpr INT GE_BUFFER_STRIDE = 512;
constexpr INT GE_SCREEN_WIDTH = 480;
constexpr INT GE_SCREEN_HEIGHT = 272;

// Counted faults of the frame lists: a frame whose list ran out of room
// (the words that did not fit were dropped and the list still ends), and
// list space asked for in vain by raw writers (matrices, fog, lights). A
// frame whose list first ran short on such a request counts only there.
struct FGEFrameErrors
{
	DWORD ListOverflows;
	DWORD NoListSpace;
};

// First-time set-up of a boot pass: starts the graphics library from a
// cleared state, allocates both lists and the kick list from the engine
// heap (the program stops when the heap has no room for them), leaves an
// empty list in each (list 1 sent once) and notes the base of graphics
// memory.
void GEFrameSetup();
// Both lists again, the old ones given back first (from the volatile block
// when the display-list cache keeps its arenas there and the block has
// room, else from the engine heap); recording restarts at list 0 with both
// lists empty.
void AllocGEDisplayLists();
// Gives both lists back (those from the volatile block go with the block).
void FreeGEDisplayLists();
// Starts a frame (nothing while one is open): waits for the engine, swaps
// the buffers, notes the displayed buffer, lands the display-list cache
// writes held back during the previous frame (PSPCachedGeometryWrites.h),
// sends the list recorded during it and opens the other one, which draws
// into the buffer not on display. The swap shows the buffer the previous frame drew into;
// the display presents it with the next vertical blank (or
// PresentGEFrame), once the engine has drawn it.
void BeginGEFrame();
// Presents the buffer the last frame start showed, now that the list
// drawing into it has run: the render device's present.
void PresentGEFrame();
// Ends the open frame (nothing without one): closes its list and, when the
// viewport asks for it, waits for the vertical blank.
void EndGEFrame();
// Ends the frame and shuts the graphics library down.
void ShutdownGE();
// The engine's start: GEFrameSetup and the default state, recorded and run
// over a few frames until the display shows a buffer. ClearScreen clears
// the screen to black on the way (a first movie or the logo is to play).
void SetupGEDefaultState(UBOOL ClearScreen);

// The displayed frame buffer as an offset into graphics memory (0 or
// 0x44000), as noted at the last frame start; A while nothing is shown.
DWORD GEDisplayedFrameBuffer();
// Whether the displayed buffer is B: what every pass that reads the shown
// picture or draws into the other buffer goes by.
UBOOL GEDisplayedIsB();
// Forgets the lists and the kick list without giving them back: for a new
// boot pass, whose engine heap starts afresh.
void ForgetGEFrame();
// The base address of graphics memory (0 before the set-up).
DWORD GEEdramBase();
// Whether a frame is open.
UBOOL GEFrameOpen();
// Which list is being recorded (0 or 1) and its console address (uncached).
INT GERecordingIndex();
DWORD GEFrameListAddress(INT Index);
FGEFrameErrors GEFrameErrorCounts();
// Count (3 or more) words of raw commands in the open list: taken as list
// space with the library's memory call and written over it and the two
// words the library reserved before it, so the words lie in line. Null
// (and counted when a list is open) without room.
DWORD* GETakeRawWords(DWORD Count);
// The host words at a list address (either mapping).
DWORD* GEListWords(DWORD Address);
// Counts a request for list space that the open list could not meet.
void GENoteNoListSpace();
