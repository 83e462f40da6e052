/*
 * Builds one overview picture out of many display frames, all in packed pixels of three bytes.
 * HalveFrame makes a cell from a frame, ChooseSheetCells returns the indices of the frames worth
 * showing, and DrawContactSheet lays finished cells out in a grid, accepting just the size that
 * HalveFrame produces. No state is kept between calls.
 */
#include "launch/ContactSheet.h"
#include "platform/Display.h"

#include <algorithm>
#include <cstring>

static_assert(SHEET_CELL_WIDTH * 2 == DISPLAY_WIDTH && SHEET_CELL_HEIGHT * 2 == DISPLAY_HEIGHT);

std::vector<uint8_t> HalveFrame(const uint8_t* Rgb)
{
	std::vector<uint8_t> Small((size_t)SHEET_CELL_WIDTH * SHEET_CELL_HEIGHT * 3);
	for (INT y = 0; y < SHEET_CELL_HEIGHT; y++)
	{
		const uint8_t* Top = Rgb + (size_t)(y * 2) * DISPLAY_WIDTH * 3;
		const uint8_t* Bottom = Top + (size_t)DISPLAY_WIDTH * 3;
		uint8_t* Out = Small.data() + (size_t)y * SHEET_CELL_WIDTH * 3;
		for (INT x = 0; x < SHEET_CELL_WIDTH; x++)
			for (INT c = 0; c < 3; c++)
			{
				// Two source pixels are 6 bytes, and R is the same channel one pixel on. Adding 2
				// rounds to nearest: 10, 10, 11 and 11 give 44 / 4 = 11.
				const size_t L = (size_t)x * 6 + c, R = L + 3;
				Out[x * 3 + c] = (uint8_t)((Top[L] + Top[R] + Bottom[L] + Bottom[R] + 2) / 4);
			}
	}
	return Small;
}

std::vector<size_t> ChooseSheetCells(
	const std::vector<INT>& Kinds, const std::vector<bool>& HasPicture, const std::vector<uint64_t>& Pictures)
{
	std::vector<size_t> All;
	std::vector<uint64_t> Shown;
	// The shortest list sets the end. Equal values in Pictures count as the same picture, and the
	// earliest index stands for it.
	for (size_t i = 0; i < Kinds.size() && i < HasPicture.size() && i < Pictures.size(); i++)
		if (HasPicture[i] && std::find(Shown.begin(), Shown.end(), Pictures[i]) == Shown.end())
		{
			Shown.push_back(Pictures[i]);
			All.push_back(i);
		}
	// Past the limit, just the first remaining frame of each kind is kept, still in order.
	if (All.size() <= (size_t)SHEET_MAX_CELLS)
		return All;
	std::vector<size_t> First;
	std::vector<INT> Seen;
	for (size_t i : All)
		if (std::find(Seen.begin(), Seen.end(), Kinds[i]) == Seen.end())
		{
			Seen.push_back(Kinds[i]);
			First.push_back(i);
		}
	return First;
}

void DrawContactSheet(const std::vector<const std::vector<uint8_t>*>& Cells, std::vector<uint8_t>& Rgb, INT& Width, INT& Height)
{
	const INT Count = (INT)Cells.size();
	const INT Columns = std::max(1, std::min(Count, SHEET_COLUMNS));
	// Rounds up so that a part-filled row gets its full height; an empty list still yields one
	// grey cell.
	const INT Rows = std::max(1, (Count + SHEET_COLUMNS - 1) / SHEET_COLUMNS);
	Width = SHEET_GAP + Columns * (SHEET_CELL_WIDTH + SHEET_GAP);
	Height = SHEET_GAP + Rows * (SHEET_CELL_HEIGHT + SHEET_GAP);
	Rgb.assign((size_t)Width * Height * 3, SHEET_GAP_GREY);
	for (INT i = 0; i < Count; i++)
	{
		const std::vector<uint8_t>* Cell = Cells[i];
		// A skipped cell keeps its place in the grid as plain grey.
		if (!Cell || Cell->size() != (size_t)SHEET_CELL_WIDTH * SHEET_CELL_HEIGHT * 3)
			continue;
		const INT Left = SHEET_GAP + (i % SHEET_COLUMNS) * (SHEET_CELL_WIDTH + SHEET_GAP);
		const INT Top = SHEET_GAP + (i / SHEET_COLUMNS) * (SHEET_CELL_HEIGHT + SHEET_GAP);
		for (INT y = 0; y < SHEET_CELL_HEIGHT; y++)
			memcpy(Rgb.data() + ((size_t)(Top + y) * Width + Left) * 3, Cell->data() + (size_t)y * SHEET_CELL_WIDTH * 3,
				(size_t)SHEET_CELL_WIDTH * 3);
	}
}
