#pragma once
#include "core/base/Types.h"

class FPSPRenderInterface;

// The frame's post-processing passes: a glow, which adds a blurred copy of
// the bright parts of the picture back onto it, and a soften pass, which
// copies a half-size version of the frame back over it. Both are recorded
// once into the display-list cache as short lists per frame buffer that
// draw textured sprites from one graphics-memory surface to another; the
// render interface calls them by offset every frame. Their surfaces live
// in the depth buffer's memory, which is free once the scene is drawn.

// A surface in graphics memory: its offset, the scratch arena's previous
// allocation when it was taken, pixels per row (also the buffer width),
// rows and pixel format (0 5650, 3 8888).
struct FPostTarget
{
	DWORD Address;
	DWORD Previous;
	DWORD Width;
	DWORD Height;
	DWORD Format;
};

constexpr DWORD POST_FORMAT_5650 = 0;
constexpr DWORD POST_FORMAT_8888 = 3;
// The scratch arena: the depth buffer's memory.
constexpr DWORD POST_SCRATCH_START = 0x88000;
constexpr DWORD POST_SCRATCH_BYTES = 0x44000;
// The ramp tables in the cache's texture arena: three ramps of 256
// colours (red, green, blue weights of a 5650 pixel as CLUT entries) and
// 32 colours that write a grey level into a 5650 surface.
constexpr DWORD POST_RAMP_BYTES = 3072;
constexpr DWORD POST_GREY_TABLE_BYTES = 128;

// Bytes per pixel of a format: 2 for 0 to 2, 4 for 3, else 0.
DWORD PostBytesPerPixel(DWORD Format);
// N when it is a power of two (0 included); 0 above 512 or below 0; else
// the next power of two.
INT NextPowerOfTwo512(INT N);
// The glow strength of a map by its short name: the first row of the
// table whose name begins the map name (case ignored), else 1.
FLOAT PostProcessStrength(const TCHAR* MapShortName);

// The scratch arena: reset to [Start, Start + Size); a surface taken from
// it lies at the arena's next offset, which moves on by its size (no
// bound check: the passes' sizes fill it exactly at most). The peak is
// the highest next offset since the lists were last set up.
void ResetPostScratch(DWORD Start, DWORD Size);
FPostTarget TakePostSurface(DWORD Width, DWORD Height, DWORD Format);
DWORD PostScratchPeak();

// The ramp tables, taken from the cache's texture arena and filled for
// Strength (only red and green are scaled); the two glow offsets of
// Offsets (the six post-process list offsets) become 0.
void BuildPostRamps(DWORD* Offsets, FLOAT Strength);
// The console addresses of the ramp and grey tables (0 before any).
DWORD PostRampTableAddress();
DWORD PostGreyTableAddress();

// Draws Source scaled into W x H of Destination with the viewport at
// (X, Y), into the cache list that is open. Nothing but the texture
// enable is recorded when Destination is narrower than W.
void BlitScaled(const FPostTarget& Source, const FPostTarget& Destination, INT X, INT Y, INT W, INT H, UBOOL Clear);

// The glow's two lists, for frame buffer A and then B; their offsets go
// to Out[0] and Out[1] (0 when one could not be recorded).
void RecordDownsamplePassLists(DWORD Out[2]);
// The soften pass's four lists into the render interface: downsample and
// composite of frame buffer A, then of B.
void RecordDownsampleFilterPassLists(FPSPRenderInterface* RI);

// The render interface's initialisation: the arena reset, and unless the
// load stream is replayed the ramps and both sets recorded into the
// recording cache (nothing without one); a recorded load stream gets the
// six offsets (glow A, B, soften-downsample A, B, soften-composite A, B),
// a replayed one gives them back (six words, nothing recorded).
void SetupPostProcessLists(FPSPRenderInterface* RI);
