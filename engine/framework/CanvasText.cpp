// Canvas text: glyph lookup, glyph runs with clipping and hot keys, the
// word-wrapping printer and the measuring operations.
#include "core/containers/CString.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdarg>

namespace
{
	INT Trunc(FLOAT V) { return FloatToIntTruncate(V); }
	INT Max(INT A, INT B) { return A > B ? A : B; }

	// A / B, or Neutral when B is not positive (a scale or a size of 0
	// would otherwise divide by zero).
	FLOAT DivideOr(FLOAT A, FLOAT B, FLOAT Neutral) { return B > 0.f ? A / B : Neutral; }

	// Formats into a buffer of CANVAS_TEXT_BUFFER characters; longer text
	// is cut there.
	struct FCanvasTextBuffer
	{
		TCHAR Text[CANVAS_TEXT_BUFFER];
		// A null format string gives empty text.
		void Format(const TCHAR* Fmt, va_list Args) { FormatToBufferV(Text, CANVAS_TEXT_BUFFER, Fmt ? Fmt : "", Args); }
	};
} // namespace

void UCanvas::GetCharSize(UFont* Font, TCHAR Char, INT& Width, INT& Height)
{
	// Both sizes are set before the checks, so a missing font or cell measures as 0 by 0.
	Width = 0;
	Height = 0;
	if (!Font)
		return;
	// The cast to BYTE keeps a signed character above 127 from reaching GlyphIndex as a negative
	// number.
	if (const FFontCharacter* Cell = Font->GetCell(Font->GlyphIndex((BYTE)Char)))
	{
		Width = Cell->USize;
		Height = Cell->VSize;
	}
}

// Draws up to Count characters, one tile per glyph, and answers the advance in pixels, or 0
// without a batcher, font or text. X and Y count from the canvas origin; the cursor is neither
// read nor moved. Taken counts source characters, so a hot-key mark uses up part of Count.
INT UCanvas::DrawStringZ(UFont* Font, const TCHAR* Text, DWORD Count, INT X, INT Y, const FCanvasColour& Colour, UBOOL Clip, FLOAT ScaleX,
	FLOAT ScaleY, UBOOL HotKeys, DWORD Flags)
{
	if (!Batcher || !Font || !Text)
		return 0;
	INT Advance = 0;
	bool Underline = false;
	INT UnderlineWidth = 0;
	DWORD Taken = 0;
	for (INT i = 0; Text[i] && Taken < Count; i++, Taken++)
	{
		INT Glyph = Font->GlyphIndex((BYTE)Text[i]);
		bool HotKey = false;
		if (HotKeys)
		{
			// A hot key takes two passes over one position. For "&File" the first pass meets the
			// mark, draws F and leaves Advance alone; the second stands on F itself, draws "_" in
			// the same place and then advances by the width of F.
			if (Underline)
				Glyph = Font->GlyphIndex((BYTE)'_');
			else if (Text[i] == '&')
			{
				// A mark at the very end has no letter to show and ends the run.
				const TCHAR Next = Text[i + 1];
				if (!Next)
					break;
				if (Next == '&')
				{
					// "&&" shows one "&" and marks nothing.
					i++;
					Taken++;
				}
				else
				{
					Glyph = Font->GlyphIndex((BYTE)Next);
					HotKey = true;
				}
			}
		}
		const FFontCharacter* Cell = Font->GetCell(Glyph);
		UTexture* Page = Cell ? Font->GetCellPage(*Cell) : nullptr;
		if (!Page)
			continue;
		INT Width = Underline ? (UnderlineWidth < Cell->USize ? UnderlineWidth : Cell->USize) : Cell->USize;
		INT Height = Cell->VSize;
		INT StartU = Cell->StartU, StartV = Cell->StartV;
		INT PosX = X + Advance, PosY = Y;
		bool Visible = true;
		if (Clip)
		{
			if (PosX + Width <= 0 || PosX > ClipWidth || PosY + Height <= 0 || PosY > ClipHeight)
				Visible = false;
			else
			{
				if (PosX < 0)
				{
					// Positions are pixels and the window is texels, hence the division: at PosX
					// -6 and ScaleX 2 three texels go from the left, and StartU moves on by the
					// same three.
					const INT Cut = Trunc(DivideOr((FLOAT)-PosX, ScaleX, 0.f));
					PosX = 0;
					StartU += Cut;
					Width -= Cut;
				}
				if (PosY < 0)
				{
					const INT Cut = Trunc(DivideOr((FLOAT)-PosY, ScaleY, 0.f));
					PosY = 0;
					StartV += Cut;
					Height -= Cut;
				}
				// The pixels left before the clip edge are turned back into texels: with ClipWidth
				// 100, PosX 90, scale 1 and a glyph 16 wide, 10 remain.
				if (Trunc(PosX + Width * ScaleX) > ClipWidth)
					Width = Trunc(DivideOr((FLOAT)Trunc(ClipWidth - PosX), ScaleX, (FLOAT)Width));
				if (Trunc(PosY + Height * ScaleY) > ClipHeight)
					Height = Trunc(DivideOr((FLOAT)Trunc(ClipHeight - PosY), ScaleY, (FLOAT)Height));
			}
		}
		// The screen rectangle is scaled and rounded to whole pixels while the texel window keeps
		// its own size; the ratio of the two makes the scaling.
		if (Visible)
			DrawTile(Page, Colour, FCanvasColour{}, Flags, std::floor(OriginX + PosX + 0.5f), std::floor(OriginY + PosY + 0.5f),
				std::floor(Width * ScaleX + 0.5f), std::floor(Height * ScaleY + 0.5f), (FLOAT)StartU, (FLOAT)StartV, (FLOAT)Width, (FLOAT)Height, Depth);
		if (HotKey)
		{
			Underline = true;
			UnderlineWidth = Cell->USize;
			continue;
		}
		// The unclipped width counts here, so cutting a glyph does not shift those after it.
		// Truncating glyph by glyph matches the measuring in WrappedPrint: 7 wide plus 1 of
		// spacing at scale 1.5 gives 12 in both.
		const INT Unclipped = Underline ? UnderlineWidth : Cell->USize;
		Advance += Trunc((Unclipped + LetterSpacing + Font->Kerning) * ScaleX);
		Underline = false;
	}
	return Advance;
}

// Splits the text into lines, measures them and, if Draw is set, hands each visible one to
// DrawStringZ. Measuring moves the cursor just as printing does, so a caller that wants it kept
// must save it, as TextSize does. A negative clip size returns before Width and Height are
// written.
void UCanvas::WrappedPrint(UBOOL Draw, INT& Width, INT& Height, UFont* Font, UBOOL Center, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY)
{
	if (ClipWidth < 0.f || ClipHeight < 0.f)
		return;
	const FCanvasColour Colour = DrawColourFloats();
	// The smaller of ClipWidth and ClipWidth - OriginX: 300 with an origin of 100 wraps at 200,
	// while a negative origin leaves 300.
	const FLOAT WrapWidth = OriginX == 0.f ? ClipWidth : (ClipWidth < ClipWidth - OriginX ? ClipWidth : ClipWidth - OriginX);
	Width = 0;
	Height = 0;
	if (!Font)
		Font = CurrentFont;
	if (!Font || !Text)
		return;
	const TCHAR* Line = Text;
	while (*Line)
	{
		// The first line starts at the cursor and later ones at 0, because CursorX is reset after
		// each line. EndX and Width therefore include the first line's indent.
		INT X = Trunc(CursorX);
		INT RunHeight = 0;
		INT EndTaken = 0, EndX = 0, EndHeight = 0;
		bool BreakSeen = false;
		for (INT i = 0; Line[i]; i++)
		{
			INT CharW, CharH;
			GetCharSize(Font, Line[i], CharW, CharH);
			X += Trunc((CharW + LetterSpacing + Font->Kerning) * ScaleX);
			RunHeight = Max(RunHeight, Trunc((CharH + LineSpacing) * ScaleY));
			if (X > WrapWidth)
				break;
			const TCHAR Next = Line[i + 1];
			const bool IsBreak = Next == ' ' || Next == '\n' || Next == 0;
			// Remembers the last place where the line may end. Until a break is seen each fitting
			// character counts, so an overlong word is cut where it stops fitting. With glyphs 10
			// wide and a limit of 50, "abc defgh" overflows at "e" and falls back to "abc".
			if (IsBreak || !BreakSeen)
			{
				EndTaken = i + 1;
				EndX = X;
				EndHeight = RunHeight;
				BreakSeen = BreakSeen || IsBreak;
			}
			if (Next == '\n' || Next == 0)
				break;
		}
		// Not even one character fits. Going on would leave Line where it is and loop forever.
		if (EndTaken == 0)
			break;
		const FLOAT Top = OriginY + CursorY;
		// Lines above or below the screen are not drawn but still count towards the cursor and the
		// size.
		if (Draw && Top < ScreenHeight && Top + EndHeight > 0.f)
		{
			// From a cursor at 0, a line of 80 in a ClipWidth of 200 starts at 60.
			const INT StartX = Center ? Trunc(CursorX + (ClipWidth - EndX) * 0.5f) : Trunc(CursorX);
			const INT Advance = DrawStringZ(Font, Line, (DWORD)EndTaken, StartX, Trunc(CursorY), Colour, 0, ScaleX, ScaleY, 0, 0);
			CursorX = (FLOAT)(StartX + Advance);
		}
		CursorX = 0.f;
		CursorY += EndHeight;
		Height += EndHeight;
		Width = Max(Width, EndX);
		Line += EndTaken;
		// Runs of spaces and newlines at a line's end are swallowed together, so blank lines do
		// not show.
		while (*Line == ' ' || *Line == '\n')
			Line++;
	}
}

// Measures the text as one line without wrapping and without touching the cursor; a newline counts
// like any other character.
void UCanvas::GetTextSize(UFont* Font, INT& Width, INT& Height, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY)
{
	Width = 0;
	Height = 0;
	if (!Font)
		Font = CurrentFont;
	if (!Font || !Text)
		return;
	for (INT i = 0; Text[i]; i++)
	{
		INT CharW, CharH;
		GetCharSize(Font, Text[i], CharW, CharH);
		// Spacing lies between characters, not after the last: two glyphs 8 wide with a spacing of
		// 1 measure 17.
		const FLOAT Spacing = Text[i + 1] ? LetterSpacing + Font->Kerning : 0.f;
		Width += Trunc((CharW + Spacing) * ScaleX);
		Height = Max(Height, Trunc(CharH * ScaleY));
	}
}

void UCanvas::ClippedPrint(UFont* Font, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY)
{
	// The count of ~0u leaves the end of the text as the limit.
	DrawStringZ(Font, Text, ~0u, Trunc(CursorX), Trunc(CursorY), DrawColourFloats(), 1, ScaleX, ScaleY, 0, 0);
}

void UCanvas::DrawText(const TCHAR* Text, UBOOL LineBreak, FLOAT ScaleX, FLOAT ScaleY)
{
	if (DrawStyle == 0 || !CurrentFont)
		return;
	INT Width = 0, Height = 0;
	WrappedPrint(1, Width, Height, CurrentFont, (CanvasFlags & bCenterText) != 0, Text, ScaleX, ScaleY);
	// WrappedPrint leaves CursorX at 0 once it has printed a line, so this puts it at the right
	// end of the widest one.
	CursorX += Width;
	// Keeps the tallest height among calls without a line break, until a break uses it up.
	if (Height > LineHeight)
		LineHeight = (FLOAT)Height;
	if (LineBreak)
	{
		CursorX = 0.f;
		CursorY += LineHeight;
		LineHeight = 0.f;
	}
}

void UCanvas::TextSize(const TCHAR* Text, FLOAT& Width, FLOAT& Height, FLOAT ScaleX, FLOAT ScaleY)
{
	// Without a font the scales stay as given: nothing is measured then.
	if (ScaleX == 0.f && CurrentFont)
		ScaleX = CurrentFont->ScaleX;
	if (ScaleY == 0.f && CurrentFont)
		ScaleY = CurrentFont->ScaleY;
	// Measuring starts from the cursor and moves it, so it is set to 0 for a full first line and
	// put back afterwards.
	const FLOAT SavedX = CursorX, SavedY = CursorY;
	CursorX = 0.f;
	CursorY = 0.f;
	INT W = 0, H = 0;
	// The text goes through "%s" so that a percent sign in it is not taken as a format.
	StrLen(ScaleX, ScaleY, CurrentFont, W, H, "%s", Text ? Text : "");
	CursorX = SavedX;
	CursorY = SavedY;
	Width = (FLOAT)W;
	Height = (FLOAT)H;
}

void UCanvas::WrappedTextSizef(UFont* Font, INT& Width, INT& Height, const TCHAR* Fmt, ...)
{
	FCanvasTextBuffer Buffer;
	va_list Args;
	va_start(Args, Fmt);
	Buffer.Format(Fmt, Args);
	va_end(Args);
	// Picks the font whose scales apply. Font itself is passed on as given, since WrappedPrint
	// makes the same choice.
	UFont* Scaled = Font ? Font : CurrentFont;
	WrappedPrint(0, Width, Height, Font, 0, Buffer.Text, Scaled ? Scaled->ScaleX : 1.f, Scaled ? Scaled->ScaleY : 1.f);
}

void UCanvas::StrLen(FLOAT ScaleX, FLOAT ScaleY, UFont* Font, INT& Width, INT& Height, const TCHAR* Fmt, ...)
{
	FCanvasTextBuffer Buffer;
	va_list Args;
	va_start(Args, Fmt);
	Buffer.Format(Fmt, Args);
	va_end(Args);
	WrappedPrint(0, Width, Height, Font, 0, Buffer.Text, ScaleX, ScaleY);
}

void UCanvas::WrappedPrintf(UFont* Font, UBOOL Center, const TCHAR* Fmt, ...)
{
	FCanvasTextBuffer Buffer;
	va_list Args;
	va_start(Args, Fmt);
	Buffer.Format(Fmt, Args);
	va_end(Args);
	UFont* Scaled = Font ? Font : CurrentFont;
	INT Width = 0, Height = 0;
	WrappedPrint(1, Width, Height, Font, Center, Buffer.Text, Scaled ? Scaled->ScaleX : 1.f, Scaled ? Scaled->ScaleY : 1.f);
}

void UCanvas::WrappedPrintfScaled(FLOAT ScaleX, FLOAT ScaleY, UFont* Font, UBOOL Center, const TCHAR* Fmt, ...)
{
	FCanvasTextBuffer Buffer;
	va_list Args;
	va_start(Args, Fmt);
	Buffer.Format(Fmt, Args);
	va_end(Args);
	INT Width = 0, Height = 0;
	WrappedPrint(1, Width, Height, Font, Center, Buffer.Text, ScaleX, ScaleY);
}
