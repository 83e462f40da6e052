#pragma once
#include "core/base/Types.h"

// Pre-rendered movie subtitles: timed entries from a text file, drawn with
// glyphs cut from a texture named by a glyph map.
//
// Subtitle text (movie path + ".ST" + language digit), lines ending CR LF;
// an entry is
//     MM:SS --> MM:SS      the timing line
//     XXX,YYY,             the position line
//     text lines ending at the first '^' ('\' starts a new line)
//     (an empty line)
// Glyph map: one glyph a line, "C-UUU,VVV,WWW,HHH" (character, then u, v,
// width and height in the texture). Texture: 256 x 128 pixels of 32-bit
// colour, no header.

constexpr INT SUBTITLE_TEXTURE_WIDTH = 256;
constexpr INT SUBTITLE_TEXTURE_HEIGHT = 128;
constexpr INT SUBTITLE_TEXTURE_BYTES = SUBTITLE_TEXTURE_WIDTH * SUBTITLE_TEXTURE_HEIGHT * 4;
// Files larger than this are not read.
constexpr INT SUBTITLE_MAX_FILE = 4 * 1024 * 1024;

struct FSubtitleEntry
{
	DWORD StartMs;
	DWORD EndMs;
	const TCHAR* Text; // into the subtitle text; runs to the first '^' or zero byte
};

struct FSubtitleGlyph
{
	INT Character; // a byte
	INT U, V, Width, Height;
};

struct FSubtitlePosition
{
	INT X, Y;
};

class SubtitleManagerPreRendered
{
public:
	DWORD TotalPausedMs;
	DWORD PauseStartMs;
	BYTE Paused; // set by the player while the movie cannot be read
	BYTE WasPaused;
	BYTE Visible;
	TCHAR* SubtitleText; // the whole file and two zero bytes
	TCHAR* GlyphMapText; // the whole file and two zero bytes
	BYTE* Texture;       // SUBTITLE_TEXTURE_BYTES
	INT EntryCount;
	INT CurrentEntry;
	INT GlyphCount;
	INT Reserved;
	INT ShownEntry;
	INT GlyphU, GlyphV, GlyphWidth, GlyphHeight; // the glyph found last
	INT PenX, PenY;
	INT BoxX, BoxY, BoxWidth, BoxHeight;
	DWORD ElapsedMs;
	DWORD StartMs;
	UBOOL FirstUpdate;
	FSubtitleEntry* Entries;
	FSubtitleGlyph* Glyphs;
	FSubtitlePosition* Positions;

	// Empty: first update pending, pen at (50, 235), nothing loaded.
	void Init();

	// The subtitle text; false (after a message on standard output) when
	// it cannot be read. Parses it.
	UBOOL ReadLocalizedSubtitle(const TCHAR* Path);
	// The texture and the glyph map; each is tried up to Attempts times
	// (a message for each failure, the disc brought up and a vertical blank
	// waited between tries). The glyph map is parsed.
	UBOOL ReadRawFile(const TCHAR* Path, INT Attempts);
	UBOOL ReadAlphabetHashmap(const TCHAR* Path, INT Attempts);

	// Parsers over the loaded texts (also for tests).
	void ParseSubtitles();
	void ParseGlyphMap();

	// The subtitle clock, once a frame.
	void Update(DWORD NowMs);

	// Draws the current entry into a 32-bit frame buffer (Stride pixels a
	// row) clipped to the screen: a darkened box, then the glyphs added.
	// Nothing without a texture or while nothing is visible.
	void Draw(BYTE* Frame, INT Stride);

	// Gives back everything loaded.
	void Free();
};
