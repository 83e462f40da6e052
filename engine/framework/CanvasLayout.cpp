// Canvas text layout: lines that fit a width, one line justified in a box,
// text bounded in a box, and a rotated character.
#include "core/containers/CString.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace
{
	// Breaks text into lines, places them in a box and draws them with the canvas's current font,
	// cursor, origin and clip size. DrawTextBounded wraps through WrapStringToArray, stacks the
	// lines and, unless it is just measuring, passes those that fit to DrawTextJustified, which
	// borrows the origin and clip for one box. DrawCharRotated stands apart and draws one glyph as
	// a turned tile.
	constexpr TCHAR COLOUR_ESCAPE = 27;
	// The escape character and the three colour bytes after it.
	constexpr INT COLOUR_CODE_LENGTH = 4;

	bool IsWhiteSpace(TCHAR C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }
} // namespace

// Appends to Lines without emptying it; null or empty text adds nothing. Widths are summed
// unscaled, so a caller drawing at a scale divides Width by it first. An EOL of 0 turns off
// splitting at a character.
void UCanvas::WrapStringToArray(const TCHAR* Text, TArray<FString>& Lines, UFont* Font, TCHAR EOL, FLOAT Width)
{
	if (!Text || !*Text)
		return;
	if (!Font)
		Font = CurrentFont;
	const INT Kerning = Font ? Font->Kerning : 0;
	// The last colour code seen in the whole text so far.
	TCHAR Colour[COLOUR_CODE_LENGTH + 1] = {};
	const TCHAR* P = Text;
	while (*P)
	{
		// A separator met here is a blank line, because the one ending a line is consumed at the
		// bottom of the loop: with '|', "a||b" gives "a", "" and "b".
		while (EOL && *P == EOL)
		{
			Lines.AddItem(FString());
			P++;
		}
		if (!*P)
			break;
		// The prefix is taken now: this line's scan may see a new code.
		TCHAR Prefix[COLOUR_CODE_LENGTH + 1];
		memcpy(Prefix, Colour, sizeof(Prefix));
		INT RunWidth = 0;
		INT EndTaken = 0;
		bool BreakSeen = false;
		for (INT i = 0; P[i] && P[i] != EOL;)
		{
			INT Step = 1;
			if (P[i] == COLOUR_ESCAPE)
			{
				// A code cut short by the end of the text keeps what there is.
				while (Step < COLOUR_CODE_LENGTH && P[i + Step])
					Step++;
				memcpy(Colour, P + i, Step);
				Colour[Step] = 0;
			}
			else
			{
				INT CharW, CharH;
				GetCharSize(Font, P[i], CharW, CharH);
				// Colour codes bypass this sum, so they take no width.
				RunWidth += FloatToIntTruncate(CharW + LetterSpacing + Kerning);
				if (RunWidth > Width)
					break;
			}
			i += Step;
			const TCHAR Next = P[i];
			const bool IsBreak = Next == ' ' || (EOL && Next == EOL) || Next == 0;
			// Until a break is seen the end follows the scan, so an overlong word is cut where it
			// stops fitting; afterwards it moves from break to break. With characters 10 wide and
			// Width 40, "ab cd" overflows at 'd' and the end stays at 2, giving "ab", then "cd".
			if (IsBreak || !BreakSeen)
			{
				EndTaken = i;
				BreakSeen = BreakSeen || IsBreak;
			}
		}
		// One character is taken even when none fits; otherwise P would not advance and the loop
		// would not end.
		const INT Taken = EndTaken > 0 ? EndTaken : 1;
		FString Line;
		Line.AssignJoined(Prefix, (INT)strlen(Prefix), P, Taken);
		Lines.AddItem(Line);
		P += Taken;
		while (IsWhiteSpace(*P))
			P++;
		if (EOL && *P == EOL)
			P++;
	}
}

void UCanvas::DrawTextJustified(BYTE Justification, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT ScaleX, FLOAT ScaleY, const TCHAR* Fmt, ...)
{
	TCHAR Text[CANVAS_TEXT_BUFFER];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Text, CANVAS_TEXT_BUFFER, Fmt ? Fmt : "", Args);
	va_end(Args);

	CursorX = 0.f;
	CursorY = 0.f;
	INT XL = 0, YL = 0;
	GetTextSize(CurrentFont, XL, YL, Text, ScaleX, ScaleY);
	INT Length = (INT)strlen(Text);
	// Text too wide is cut from the end until it fits, then its last three characters become dots.
	// At 10 a character in a box 55 wide, "ABCDEFGH" is cut to "ABCDE" and shown as "AB...". XL
	// keeps the width measured before the dots went in.
	if (Length >= 4 && XL > 0 && X1 < X2 && XL > X2 - X1)
	{
		while (Length > 0 && XL > X2 - X1)
		{
			Text[--Length] = 0;
			GetTextSize(CurrentFont, XL, YL, Text, ScaleX, ScaleY);
		}
		for (INT i = Length < 3 ? 0 : Length - 3; i < Length; i++)
			Text[i] = '.';
	}

	const FLOAT SavedClipWidth = ClipWidth, SavedClipHeight = ClipHeight, SavedOriginX = OriginX, SavedOriginY = OriginY;
	const FLOAT BoxWidth = X2 - X1;
	// The cursor is relative to the box, since the origin moves to its corner below. A box 20 high
	// with text 11 high gives 10 - 5 = 5.
	CursorY = (Y2 - Y1) * 0.5f - (FLOAT)(YL / 2);
	CursorX = 0.f;
	if (Justification == 1)
		CursorX = BoxWidth >= XL ? BoxWidth * 0.5f - (FLOAT)(XL / 2) : 0.f;
	else if (Justification == 2)
		CursorX = BoxWidth - XL;
	OriginX = X1;
	OriginY = Y1;
	ClipWidth = X2 - X1;
	ClipHeight = Y2 - Y1;
	ClippedPrint(CurrentFont, Text, ScaleX, ScaleY);
	ClipWidth = (FLOAT)FloatToIntTruncate(SavedClipWidth);
	ClipHeight = (FLOAT)FloatToIntTruncate(SavedClipHeight);
	OriginX = (FLOAT)FloatToIntTruncate(SavedOriginX);
	OriginY = (FLOAT)FloatToIntTruncate(SavedOriginY);
}

// X, Y, W and H carry the box in and the rectangle used by the lines out. A W of 0 or less means
// one unwrapped line; an H of 0 or less means no line is dropped for lack of height.
void UCanvas::DrawTextBounded(const TCHAR* Text, BYTE HJustify, BYTE VJustify, FLOAT& X, FLOAT& Y, FLOAT& W, FLOAT& H, FLOAT ScaleX, FLOAT ScaleY,
	UBOOL MeasureOnly)
{
	INT SampleW = 0, SampleH = 0;
	GetTextSize(CurrentFont, SampleW, SampleH, "W", ScaleX, ScaleY);
	TArray<FString> Lines;
	if (W <= 0.f)
		Lines.AddItem(FString(Text ? Text : ""));
	else
		// A scale that is not positive wraps at the box's own width.
		WrapStringToArray(Text, Lines, CurrentFont, '|', ScaleX > 0.f ? W / ScaleX : W);

	const INT LinesHeight = Lines.Num * SampleH;
	FLOAT LineY = Y;
	if (VJustify == 1)
		LineY = Y + (H - LinesHeight) * 0.5f;
	else if (VJustify != 0)
		LineY = Y + H - LinesHeight - 1;

	FLOAT LineHeightNow = (FLOAT)SampleH;
	bool Any = false, Stopped = false;
	FLOAT FirstTop = 0.f, UsedLeft = 0.f, UsedWidth = 0.f, UsedHeight = 0.f;
	for (INT i = 0; i < Lines.Num; i++)
	{
		// Centred or bottom-aligned text taller than the box starts above it; lines starting there
		// are skipped, not drawn in part.
		if (H > 0.f && LineY < Y)
		{
			LineY += LineHeightNow;
			continue;
		}
		INT LineW = 0, LineH = 0;
		GetTextSize(CurrentFont, LineW, LineH, *Lines[i], ScaleX, ScaleY);
		LineHeightNow = (FLOAT)LineH;
		const FLOAT LineX = HJustify == 0 ? X : (HJustify == 1 ? X + (W - LineW) * 0.5f : X + W - LineW);
		if (!Any)
		{
			FirstTop = LineY;
			UsedLeft = LineX;
			Any = true;
		}
		if (LineW > UsedWidth)
			UsedWidth = (FLOAT)LineW;
		if (LineX < UsedLeft)
			UsedLeft = LineX;
		if (!MeasureOnly)
			DrawTextJustified(0, std::floor(LineX + 0.5f), std::floor(LineY + 0.5f), std::floor(LineX + LineW + 0.5f), std::floor(LineY + LineH + 0.5f),
				ScaleX, ScaleY, "%s", *Lines[i]);
		LineY += LineHeightNow;
		if (H > 0.f && LineY + LineHeightNow >= Y + H)
		{
			UsedHeight = LineY - FirstTop;
			Stopped = true;
			break;
		}
	}
	if (!Any)
	{
		X = 0.f;
		Y = 0.f;
		W = 0.f;
		H = LineY;
		return;
	}
	Y = FirstTop;
	X = UsedLeft;
	W = UsedWidth;
	H = Stopped ? UsedHeight : LineY - FirstTop;
}

void UCanvas::DrawCharRotated(const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY, FLOAT PivotX, FLOAT PivotY, const FRotator& Rotation)
{
	if (!CurrentFont || !Text || !*Text)
		return;
	const FFontCharacter* Cell = CurrentFont->GetCell(CurrentFont->GlyphIndex((BYTE)Text[0]));
	// A missing cell also leaves Page null, so the one test below guards the later uses of Cell.
	UTexture* Page = Cell ? CurrentFont->GetCellPage(*Cell) : nullptr;
	if (!Page)
		return;
	const FLOAT GlyphW = (FLOAT)Cell->USize, GlyphH = (FLOAT)Cell->VSize;
	DrawTileRotated(Page, DrawColourFloats(), FCanvasColour{}, Rotation, OriginX + CursorX, OriginY + CursorY, ScaleX * GlyphW, ScaleY * GlyphH,
		(FLOAT)Cell->StartU, (FLOAT)Cell->StartV, GlyphW, GlyphH, Depth, PivotX + GlyphW * ScaleX * 0.5f, PivotY + GlyphH * ScaleY * 0.5f);
}
