#pragma once
#include "core/base/Types.h"

// The sample data's letter shapes: one 3 x 5 pixel shape per printable
// ASCII character (lower case takes the capitals' shapes) and the trade
// mark sign, drawn into the cells of the sample's bitmap fonts so that
// their texts read.
constexpr INT TinyGlyphWidth = 3;
constexpr INT TinyGlyphHeight = 5;

// Whether pixel (X, Y) of Code's shape is lit, X from the left and Y from
// the top; false outside the shape and for a code without one.
bool TinyGlyphPixel(DWORD Code, INT X, INT Y);

// Whether a cell Width x Height holds the shape with a pixel of gap on the
// right and below.
bool TinyGlyphFits(INT Width, INT Height);

// Whether texel (X, Y) of a cell Width x Height holding Code is lit: the
// shape at the largest whole scale that leaves a pixel of gap on the right
// and below, centred in the cell. A cell too small for the shape answers
// false everywhere.
bool TinyGlyphCellPixel(DWORD Code, INT X, INT Y, INT Width, INT Height);
