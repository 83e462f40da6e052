#pragma once
#include "core/base/Types.h"

#include <cstdint>
#include <vector>

// The contact sheet of a run's stages (launch/StageReport.h): a small copy
// of each stage's frame, at half the screen's size, in a grid of at most
// SHEET_COLUMNS pictures a row, written as one PNG file.

constexpr INT SHEET_CELL_WIDTH = 240;
constexpr INT SHEET_CELL_HEIGHT = 136;
constexpr INT SHEET_COLUMNS = 4;
// The gap between the pictures and around them, in the gap's grey.
constexpr INT SHEET_GAP = 4;
constexpr uint8_t SHEET_GAP_GREY = 48;
// More pictures than this keep only the first of each kind.
constexpr INT SHEET_MAX_CELLS = 32;

// A screen frame (DISPLAY_WIDTH x DISPLAY_HEIGHT RGB) at half size, each
// pixel the mean of a square of four.
std::vector<uint8_t> HalveFrame(const uint8_t* Rgb);

// Which stages the sheet shows, by index, in order: those with a picture,
// one a picture (stages that share one, as those of one frame do, show it
// once, as the first of them), all of them while they fit in
// SHEET_MAX_CELLS, else the first of each kind (Kinds[i] is stage i's,
// Pictures[i] its picture's present index).
std::vector<size_t> ChooseSheetCells(
	const std::vector<INT>& Kinds, const std::vector<bool>& HasPicture, const std::vector<uint64_t>& Pictures);

// The sheet of the given half-size pictures (each SHEET_CELL_WIDTH x
// SHEET_CELL_HEIGHT RGB) into Rgb; its size goes to Width and Height.
void DrawContactSheet(const std::vector<const std::vector<uint8_t>*>& Cells, std::vector<uint8_t>& Rgb, INT& Width, INT& Height);
