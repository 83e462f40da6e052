#pragma once
#include "core/base/Types.h"

// Writes into the display-list cache's geometry while frames run: the
// HUD's sprite vertices, which the canvas writes again every frame where
// the recorded sprite lists read them.
//
// The list recorded during the previous frame runs on the graphics
// engine's own thread while this frame is recorded, and it may read the
// very bytes this frame writes. Such a write is therefore held back: its
// bytes go into space taken from the open frame list (valid until that
// list is recorded again, two frames on) and land in the cache at the next
// frame start, after the wait for the lists before it and before this
// frame's list is handed over. A list thus reads what was written up to
// the end of its own recording, as it does when the lists run on the
// game's thread, and no list in flight sees a cache write.
//
// Without an open frame list, or without room in it or in the table of
// held writes, the write waits for the engine (what is held lands first)
// and goes in place.

// Whether [Address, Address + Bytes) is geometry of the global cache.
UBOOL IsCachedGeometry(const void* Address, DWORD Bytes);
// Where Bytes for the cache geometry at Address are to be written (the
// caller writes all of them): the held copy in the open frame list, or
// Address itself after the wait.
BYTE* CachedGeometryWriteSpace(void* Address, DWORD Bytes);
// Lands what is held, in the order written; a write whose place the cache
// no longer holds is dropped. The frame start calls it once the lists
// before have run.
void LandCachedGeometryWrites();
// Forgets what is held: the cache's arenas are lent away (a suspend),
// set afresh or given up, the frame lists are replaced, or a new boot pass
// starts. The next frames write the vertices again.
void DropCachedGeometryWrites();

// Held writes since start-up, as the device counts them.
struct FCachedGeometryWriteCounts
{
	DWORD Held;    // held back in a frame list
	DWORD Landed;  // landed at a frame start
	DWORD Dropped; // forgotten, or their place was gone when they were due
	DWORD Waited;  // waited for the engine and went in place
};
FCachedGeometryWriteCounts CachedGeometryWriteCounts();
// Writes held now, not landed yet.
INT HeldCachedGeometryWrites();
