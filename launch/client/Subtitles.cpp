/*
 * Plays subtitles whose glyphs come from a picture of prepared letters. The three Read methods
 * load the timed text, the texture and the glyph table, and the two Parse methods turn the texts
 * into arrays. After Init and loading, Update moves CurrentEntry and Visible along with the clock,
 * and Draw paints the current entry straight into a frame. Entries point into SubtitleText, so
 * that block must live as long as they do; Free releases everything together.
 */
#include "launch/client/Subtitles.h"
#include "core/files/DevicePaths.h"
#include "core/base/Memory.h"
#include "platform/Display.h"
#include "platform/FileDevices.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Longest line the parsers look at, its LF included.
	constexpr INT MaxSubtitleLine = 1023;
	constexpr INT MaxGlyphLine = 63;
	// Attempts at the size and the read of a file that opened.
	constexpr INT ReadAttempts = 8;

	// The zero fill is relied on: it ends the loaded texts, and it leaves blank texels where a
	// texture file is short.
	void* HeapBlock(size_t Size)
	{
		void* P = GlobalAllocator->Malloc((DWORD)Size, "Subtitles");
		if (P)
			memset(P, 0, Size);
		return P;
	}

	void HeapFree(void* P)
	{
		if (P)
			GlobalAllocator->Free(P);
	}

	bool Digit(TCHAR C)
	{
		return C >= '0' && C <= '9';
	}

	// Expects digits only, which the line tests below check first: "075" gives 75.
	INT Number(const TCHAR* P, INT Digits)
	{
		INT V = 0;
		for (INT i = 0; i < Digits; i++)
			V = V * 10 + (P[i] - '0');
		return V;
	}

	bool Digits(const TCHAR* P, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			if (!Digit(P[i]))
				return false;
		return true;
	}

	// "MM:SS --> MM:SS"
	bool TimingLine(const TCHAR* L, INT Len)
	{
		// The length is tested first, so the fixed positions stay inside the line. The characters
		// at 5 and 9, around the arrow, are not checked.
		return Len >= 15 && L[2] == ':' && L[6] == '-' && L[7] == '-' && L[8] == '>' && L[12] == ':' && Digits(L, 2) && Digits(L + 3, 2) && Digits(L + 10, 2) && Digits(L + 13, 2);
	}

	// "XXX,YYY,"
	bool PositionLine(const TCHAR* L, INT Len)
	{
		return Len >= 8 && L[3] == ',' && L[7] == ',' && Digits(L, 3) && Digits(L + 4, 3);
	}

	bool EmptyLine(const TCHAR* L, INT Len)
	{
		return (Len == 2 && L[0] == '\r' && L[1] == '\n') || (Len == 1 && L[0] == '\n');
	}

	// The next line of a zero-ended text, at most Max characters with its
	// LF; false at the end.
	bool NextLine(const TCHAR*& P, const TCHAR*& Line, INT& Len, INT Max)
	{
		if (!*P)
			return false;
		// Line points into the text and is not zero-ended; Len marks its end. A line longer than
		// Max comes back in pieces, the rest as the next line.
		Line = P;
		Len = 0;
		while (P[Len] && Len < Max)
		{
			if (P[Len++] == '\n')
				break;
		}
		P += Len;
		return true;
	}

	// Reads a whole device file into an engine-heap block with Extra zero
	// bytes behind it; the disc is brought up before each step and the
	// size and the read are retried. Null when the file cannot be opened
	// or read, or is larger than SUBTITLE_MAX_FILE.
	BYTE* ReadWholeFile(const TCHAR* Path, INT Extra, INT MinSize, INT* OutSize)
	{
		EnsureDiscActive();
		INT Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
		if (Fd < 0)
			return nullptr;
		int64_t Size = -1;
		for (INT i = 0; i < ReadAttempts && Size < 0; i++)
		{
			EnsureDiscActive();
			Size = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
		}
		int64_t Start = -1;
		for (INT i = 0; i < ReadAttempts && Start < 0 && Size >= 0; i++)
		{
			EnsureDiscActive();
			Start = PlatformIoSeek(Fd, 0, FILE_SEEK_SET);
		}
		BYTE* Block = nullptr;
		if (Start == 0 && Size >= 0 && Size <= SUBTITLE_MAX_FILE)
		{
			// MinSize keeps the block large enough for a reader that expects a fixed size, however
			// short the file is.
			INT Room = (INT)Size > MinSize ? (INT)Size : MinSize;
			Block = (BYTE*)HeapBlock((size_t)Room + (size_t)Extra);
			INT Got = -1;
			for (INT i = 0; Block && i < ReadAttempts && Got < 0; i++)
			{
				EnsureDiscActive();
				// Each attempt starts from the beginning again, since a failed read may have moved
				// the position.
				PlatformIoSeek(Fd, 0, FILE_SEEK_SET);
				// An empty file counts as read, giving a block of zeros.
				Got = Size ? PlatformIoRead(Fd, Block, (uint32_t)Size) : 0;
			}
			if (Block && Got < 0)
			{
				HeapFree(Block);
				Block = nullptr;
			}
			else if (Block && OutSize)
			{
				*OutSize = Got;
			}
		}
		EnsureDiscActive();
		PlatformIoClose(Fd);
		return Block;
	}

	inline BYTE AddClamp(BYTE A, BYTE B)
	{
		INT S = (INT)A + (INT)B;
		return (BYTE)(S > 255 ? 255 : S);
	}
}

void SubtitleManagerPreRendered::Init()
{
	// Pointers are dropped without being freed, so an object that holds data needs Free first.
	// This is also the one place that rearms FirstUpdate and clears the pause times, so a new
	// playback starts here.
	TotalPausedMs = 0;
	PauseStartMs = 0;
	Paused = 0;
	WasPaused = 0;
	Visible = 0;
	SubtitleText = nullptr;
	GlyphMapText = nullptr;
	Texture = nullptr;
	EntryCount = 0;
	CurrentEntry = 0;
	GlyphCount = 0;
	Reserved = 0;
	ShownEntry = 0;
	GlyphU = GlyphV = GlyphWidth = GlyphHeight = 0;
	PenX = 50;
	PenY = 235;
	BoxX = BoxY = BoxWidth = BoxHeight = 0;
	ElapsedMs = 0;
	StartMs = 0;
	FirstUpdate = 1;
	Entries = nullptr;
	Glyphs = nullptr;
	Positions = nullptr;
}

UBOOL SubtitleManagerPreRendered::ReadLocalizedSubtitle(const TCHAR* Path)
{
	BYTE* Text = ReadWholeFile(Path, 2, 0, nullptr);
	if (!Text)
	{
		printf("SubtitleManagerPreRendered::ReadLocalizedSubtitle() : Cannot open file : %s\n", Path);
		fflush(stdout);
		return 0;
	}
	SubtitleText = (TCHAR*)Text;
	ParseSubtitles();
	return 1;
}

UBOOL SubtitleManagerPreRendered::ReadRawFile(const TCHAR* Path, INT Attempts)
{
	for (INT i = 0; i < Attempts; i++)
	{
		// The block has at least SUBTITLE_TEXTURE_BYTES, because Draw clips to the texture's full
		// width and height and not to the file's size.
		Texture = ReadWholeFile(Path, 0, SUBTITLE_TEXTURE_BYTES, nullptr);
		if (Texture)
			return 1;
		printf("SubtitleManagerPreRendered::ReadRawFile() : Cannot open file : %s\n", Path);
		fflush(stdout);
		EnsureDiscActive();
		// Waits for a vertical blank between attempts, but not after the last one.
		if (i + 1 < Attempts)
			PlatformDisplayWaitVblankStart();
	}
	return 0;
}

UBOOL SubtitleManagerPreRendered::ReadAlphabetHashmap(const TCHAR* Path, INT Attempts)
{
	for (INT i = 0; i < Attempts; i++)
	{
		BYTE* Text = ReadWholeFile(Path, 2, 0, nullptr);
		if (Text)
		{
			GlyphMapText = (TCHAR*)Text;
			ParseGlyphMap();
			return 1;
		}
		printf("SubtitleManagerPreRendered::ReadAlphabetHashmap() : Cannot open file : %s\n", Path);
		fflush(stdout);
		EnsureDiscActive();
		if (i + 1 < Attempts)
			PlatformDisplayWaitVblankStart();
	}
	return 0;
}

void SubtitleManagerPreRendered::ParseSubtitles()
{
	HeapFree(Entries);
	HeapFree(Positions);
	Entries = nullptr;
	Positions = nullptr;
	EntryCount = 0;
	if (!SubtitleText)
		return;

	const TCHAR* P = SubtitleText;
	const TCHAR* Line;
	INT Len;
	INT Count = 0;
	// The first pass only counts timing lines, to size both arrays; the second fills them and
	// stops at that count.
	while (NextLine(P, Line, Len, MaxSubtitleLine))
		if (TimingLine(Line, Len))
			Count++;
	if (Count > 0)
	{
		Entries = (FSubtitleEntry*)HeapBlock(sizeof(FSubtitleEntry) * (size_t)Count);
		Positions = (FSubtitlePosition*)HeapBlock(sizeof(FSubtitlePosition) * (size_t)Count);
		if (!Entries || !Positions)
		{
			HeapFree(Entries);
			HeapFree(Positions);
			Entries = nullptr;
			Positions = nullptr;
			Count = 0;
		}
	}
	EntryCount = Count;

	bool InText = false;
	INT Index = 0;
	P = SubtitleText;
	while (Index < Count && NextLine(P, Line, Len, MaxSubtitleLine))
	{
		if (!InText)
		{
			if (TimingLine(Line, Len))
			{
				// "01:05" becomes 60000 + 5000 = 65000 milliseconds.
				Entries[Index].StartMs = (DWORD)(Number(Line, 2) * 60000 + Number(Line + 3, 2) * 1000);
				Entries[Index].EndMs = (DWORD)(Number(Line + 10, 2) * 60000 + Number(Line + 13, 2) * 1000);
			}
			else if (PositionLine(Line, Len))
			{
				Positions[Index].X = Number(Line, 3);
				Positions[Index].Y = Number(Line + 4, 3);
				// The text begins on the line after the position and stays in SubtitleText.
				// Parsing writes a zero at each entry's end, so the same text cannot be parsed a
				// second time.
				Entries[Index].Text = Line + Len;
				InText = true;
			}
		}
		else if (EmptyLine(Line, Len))
		{
			// The entry's text ends here.
			((TCHAR*)Line)[0] = 0;
			// The zero just written does not stop the loop, as NextLine has already moved P past
			// this line.
			Index++;
			InText = false;
		}
	}
	CurrentEntry = 0;
	// No entry has been shown yet. With 0 here, Update would take the first entry for already
	// shown and never make it visible.
	ShownEntry = -1;
}

void SubtitleManagerPreRendered::ParseGlyphMap()
{
	HeapFree(Glyphs);
	Glyphs = nullptr;
	GlyphCount = 0;
	if (!GlyphMapText)
		return;
	auto GlyphLine = [](const TCHAR* L, INT Len) {
		// "A-012,034,010,014" gives character A at U 12, V 34, 10 wide and 14 high. The first
		// character is not tested, so a digit or a comma can have a glyph too.
		return Len >= 17 && L[1] == '-' && L[5] == ',' && L[9] == ',' && L[13] == ',' && Digits(L + 2, 3) && Digits(L + 6, 3) && Digits(L + 10, 3) && Digits(L + 14, 3);
	};
	const TCHAR* P = GlyphMapText;
	const TCHAR* Line;
	INT Len;
	INT Count = 0;
	while (NextLine(P, Line, Len, MaxGlyphLine))
		if (GlyphLine(Line, Len))
			Count++;
	if (Count == 0)
		return;
	Glyphs = (FSubtitleGlyph*)HeapBlock(sizeof(FSubtitleGlyph) * (size_t)Count);
	if (!Glyphs)
		return;
	INT Index = 0;
	P = GlyphMapText;
	while (Index < Count && NextLine(P, Line, Len, MaxGlyphLine))
	{
		if (!GlyphLine(Line, Len))
			continue;
		FSubtitleGlyph& G = Glyphs[Index++];
		G.Character = (BYTE)Line[0];
		G.U = Number(Line + 2, 3);
		G.V = Number(Line + 6, 3);
		G.Width = Number(Line + 10, 3);
		G.Height = Number(Line + 14, 3);
	}
	// Set only once the table is filled, so a failed allocation leaves a count of 0 and Draw's
	// search does nothing.
	GlyphCount = Index;
}

void SubtitleManagerPreRendered::Update(DWORD NowMs)
{
	if (CurrentEntry >= EntryCount || !Entries)
		return;
	if (FirstUpdate)
	{
		// Time counts from the first update that has an entry to play, not from loading.
		StartMs = NowMs;
		FirstUpdate = 0;
	}
	if (Paused && !WasPaused)
	{
		PauseStartMs = NowMs;
		WasPaused = 1;
	}
	else if (!Paused && WasPaused)
	{
		TotalPausedMs += NowMs - PauseStartMs;
		WasPaused = 0;
	}
	// A pause that is still running does not count either.
	DWORD Running = WasPaused ? NowMs - PauseStartMs : 0;
	// Started at 1000 and paused from 3000 to 5000, time 6000 gives 6000 - 1000 - 2000 = 3000.
	// During the pause the result stands still at 2000. Unsigned subtraction keeps this right when
	// the clock wraps.
	ElapsedMs = NowMs - StartMs - TotalPausedMs - Running;
	const FSubtitleEntry& E = Entries[CurrentEntry];
	if (ElapsedMs > E.StartMs && ElapsedMs < E.EndMs && ShownEntry != CurrentEntry)
	{
		ShownEntry = CurrentEntry;
		Visible = 1;
	}
	if (ElapsedMs > E.EndMs && ShownEntry == CurrentEntry)
	{
		// At most one entry is passed per call, so the next one appears on a later update at the
		// earliest. Entries play in file order.
		CurrentEntry++;
		Visible = 0;
	}
}

void SubtitleManagerPreRendered::Draw(BYTE* Frame, INT Stride)
{
	if (!Entries || CurrentEntry >= EntryCount || !Frame)
		return;
	const FSubtitlePosition& Pos = Positions[CurrentEntry];
	// Position 040,050 gives a box at 40, 212 that is 400 wide and 50 high: centred, with its
	// lower edge at row 262. These fields are set even when nothing is drawn.
	BoxX = Pos.X;
	BoxY = 262 - Pos.Y;
	BoxWidth = 480 - 2 * Pos.X;
	BoxHeight = Pos.Y;
	if (!Texture || Visible != 1)
		return;

	// Darken the box: the background times 176/255.
	INT X0 = BoxX < 0 ? 0 : BoxX, Y0 = BoxY < 0 ? 0 : BoxY;
	INT X1 = BoxX + BoxWidth, Y1 = BoxY + BoxHeight;
	if (X1 > DISPLAY_WIDTH)
		X1 = DISPLAY_WIDTH;
	if (Y1 > DISPLAY_HEIGHT)
		Y1 = DISPLAY_HEIGHT;
	for (INT y = Y0; y < Y1; y++)
	{
		// Stride counts pixels of four bytes; the fourth byte is left unchanged.
		BYTE* Row = Frame + ((size_t)y * Stride + X0) * 4;
		for (INT x = X0; x < X1; x++, Row += 4)
		{
			// 255 becomes 176 and 100 becomes 69. This comes before the glyphs, which are added on
			// top and would otherwise be darkened too.
			Row[0] = (BYTE)(Row[0] * 176 / 255);
			Row[1] = (BYTE)(Row[1] * 176 / 255);
			Row[2] = (BYTE)(Row[2] * 176 / 255);
		}
	}

	PenX = BoxX + 10;
	PenY = BoxY + 5;
	const TCHAR* Text = Entries[CurrentEntry].Text;
	// A '^' ends the text early, and a backslash starts a new line.
	for (const TCHAR* C = Text; C && *C && *C != '^'; C++)
	{
		for (INT i = 0; i < GlyphCount; i++)
		{
			// Compared as unsigned bytes, so characters from 128 up match as well.
			if (Glyphs[i].Character == (BYTE)*C)
			{
				GlyphU = Glyphs[i].U;
				GlyphV = Glyphs[i].V;
				GlyphWidth = Glyphs[i].Width;
				GlyphHeight = Glyphs[i].Height;
				break;
			}
		}
		if (*C == '\\')
		{
			PenX = BoxX + 10;
			// The step is the height left by the glyph search plus 3. Below the screen the pen
			// stops moving down.
			if (PenY < DISPLAY_HEIGHT)
				PenY += GlyphHeight + 3;
			continue;
		}
		// The glyph, added to the picture; texels outside the texture and
		// pixels off the screen are left out.
		INT GX0 = 0, GY0 = 0, GX1 = GlyphWidth, GY1 = GlyphHeight;
		// The limits are relative to the glyph, so cutting one moves source and target together. A
		// box height of 270 puts PenY at -3, and GY0 becomes 3: the glyph's top three rows are
		// skipped.
		if (GX0 < -GlyphU) GX0 = -GlyphU;
		if (GX0 < -PenX) GX0 = -PenX;
		if (GY0 < -GlyphV) GY0 = -GlyphV;
		if (GY0 < -PenY) GY0 = -PenY;
		if (GX1 > SUBTITLE_TEXTURE_WIDTH - GlyphU) GX1 = SUBTITLE_TEXTURE_WIDTH - GlyphU;
		if (GX1 > DISPLAY_WIDTH - PenX) GX1 = DISPLAY_WIDTH - PenX;
		if (GY1 > SUBTITLE_TEXTURE_HEIGHT - GlyphV) GY1 = SUBTITLE_TEXTURE_HEIGHT - GlyphV;
		if (GY1 > DISPLAY_HEIGHT - PenY) GY1 = DISPLAY_HEIGHT - PenY;
		for (INT gy = GY0; gy < GY1; gy++)
		{
			const BYTE* T = Texture + ((size_t)(GlyphV + gy) * SUBTITLE_TEXTURE_WIDTH + (size_t)(GlyphU + GX0)) * 4;
			BYTE* D = Frame + ((size_t)(PenY + gy) * Stride + (size_t)(PenX + GX0)) * 4;
			for (INT gx = GX0; gx < GX1; gx++, T += 4, D += 4)
			{
				// Added light saturates, 200 + 100 giving 255, and a black texel leaves the
				// darkened background as it is.
				D[0] = AddClamp(D[0], T[0]);
				D[1] = AddClamp(D[1], T[1]);
				D[2] = AddClamp(D[2], T[2]);
			}
		}
		if (PenX < DISPLAY_WIDTH)
			PenX += GlyphWidth;
	}
}

void SubtitleManagerPreRendered::Free()
{
	HeapFree(SubtitleText);
	HeapFree(GlyphMapText);
	HeapFree(Texture);
	HeapFree(Entries);
	HeapFree(Glyphs);
	HeapFree(Positions);
	// With the pointers cleared, a second Free does nothing, and Update and Draw return at once.
	SubtitleText = nullptr;
	GlyphMapText = nullptr;
	Texture = nullptr;
	Entries = nullptr;
	Glyphs = nullptr;
	Positions = nullptr;
	EntryCount = 0;
	GlyphCount = 0;
}
