#pragma once
#include "core/base/Types.h"

// Text in an 8 x 8 font written straight into the frame buffer, without
// the render device. DebugPrint queues characters; at each buffer swap the
// graphics library calls the overlay back, which draws the queued
// characters into the buffer about to be shown and then switches to its
// other list, so text queued during a frame appears at the next swap.

constexpr INT DEBUG_TEXT_ENTRIES = 1024; // characters per list
constexpr INT DEBUG_FONT_GLYPHS = 224;   // character codes 32 to 255
constexpr INT DEBUG_GLYPH_LIMIT = 128;   // glyph indices that select glyphs (codes 32 to 159)

struct FDebugTextEntry
{
	INT X, Y;
	DWORD Colour; // already in the frame buffer's pixel format
	INT Glyph;    // character code - 32
};

// Two words a glyph: rows 0 to 3, then rows 4 to 7, a byte a row from the
// low end, bit 0 the leftmost pixel.
extern const DWORD DebugFont[DEBUG_FONT_GLYPHS][2];

// Colour: red in the low byte, then green, blue and alpha. A line break
// starts a new row of text 8 pixels down at X; characters outside the font
// take their cell but draw nothing. Characters past the list's room are
// dropped.
void DebugPrint(INT X, INT Y, DWORD Colour, const TCHAR* Text);

// Entries queued in the list being filled.
INT DebugTextQueued();
// For tests: unregisters from the graphics library and empties both lists.
void ResetDebugTextOverlay();
