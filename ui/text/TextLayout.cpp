/*
 * Holds the arithmetic of a text layout: the values of each line, the totals kept from them, and
 * the positions at which lines are drawn. The measuring passes store values with SetLineValue and
 * step with NextLine; the position and visibility queries then read the current line. Vertical
 * positions count upwards from the bottom of the design height, so later lines have smaller ones.
 */
#include "ui/text/TextLayout.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Saturate.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"

namespace
{
	// The draw context's design height; without one, the height it starts
	// with.
	float DesignHeight()
	{
		const OrvelDrawContext* Context = GetDrawContext();
		return (float)(Context ? Context->DesignHeight : 480);
	}

	INT SaturateToInt(long long Value)
	{
		if (Value < -0x7FFFFFFFLL - 1)
			return (INT)0x80000000u;
		return Value > 0x7FFFFFFFLL ? 0x7FFFFFFF : (INT)Value;
	}
}

void OrvelTextLayout::Reset() { *this = OrvelTextLayout(); }

void OrvelTextLayout::NextLine()
{
	// With a height of 20 and a gap of 2 the second line's top is at 22. Past the last line the
	// top stays, but the line number still advances.
	if (!IsPastLastLine())
		LineTop += Lines[(size_t)CurrentLine].Values[ORVEL_LINE_HEIGHT] + (float)ExtraLineGap;
	CurrentLine++;
	PenAdvance = 0.0f;
}

float OrvelTextLayout::GetLineValue(INT Value) const
{
	if (IsPastLastLine() || Value < 0 || Value >= ORVEL_LINE_VALUES)
		return 0.0f;
	return Lines[(size_t)CurrentLine].Values[Value];
}

void OrvelTextLayout::SetLineValue(INT Value, float Amount)
{
	if (CurrentLine < 0 || Value < 0 || Value >= ORVEL_LINE_VALUES)
		return;
	if ((size_t)CurrentLine >= Lines.size())
		Lines.resize((size_t)CurrentLine + 1);
	float& Slot = Lines[(size_t)CurrentLine].Values[Value];
	// Adding the difference lets a height be set repeatedly without being counted twice: 16 raised
	// to 20 adds 4. The widest line only grows, even if a line is narrowed later.
	if (Value == ORVEL_LINE_HEIGHT)
		TotalHeight += Amount - Slot;
	if (Value == ORVEL_LINE_WIDTH && Amount > WidestLine)
		WidestLine = Amount;
	Slot = Amount;
}

bool OrvelTextLayout::IsBreakCharacter(const OrvelWideString& Text) const
{
	if (CharIndex < 0 || (size_t)CharIndex >= Text.size())
		return false;
	switch (Text[(size_t)CharIndex])
	{
	case u' ':
	case u'-':
	case u',':
	case u'.':
	case u':':
	case u';':
	case u'/': return true;
	default: return false;
	}
}

INT OrvelTextLayout::LineOffset() const
{
	if (IsPastLastLine())
		return 0;
	return OrvelAlignmentOffset(HorizontalAlignment, OrvelToS32(GetLineValue(ORVEL_LINE_WIDTH)), Box.X1 - Box.X0, AutoSize != 0);
}

INT OrvelTextLayout::VerticalOffset() const
{
	if (VerticalAlignment == ORVEL_VALIGN_TOP)
		return 0;
	const INT Total = OrvelToS32(TotalHeight);
	INT Bottom, Centre;
	if (AutoSize)
	{
		Bottom = SaturateToInt(-(long long)Total);
		Centre = Total / -2;
	}
	else
	{
		// A box 100 high with 40 of text gives 60 for bottom and 30 for centre; with auto-size the
		// same text gives -40 and -20. Text taller than the box gives negative offsets.
		Bottom = SaturateToInt((long long)(Box.Y1 - Box.Y0) - Total);
		Centre = Bottom / 2;
	}
	return VerticalAlignment == ORVEL_VALIGN_CENTER ? Centre : Bottom;
}

SWORD OrvelTextLayout::LinePosition() const
{
	if (IsPastLastLine())
		return 0;
	float Y = DesignHeight() - GetLineValue(ORVEL_LINE_HEIGHT);
	Y = Y - LineTop;
	Y = Y - BaselineCorrection;
	Y = Y + ScrollFraction * TotalHeight;
	Y = Y + (float)ScrollOffset;
	Y = Y - (float)VerticalOffset();
	return OrvelToS16(Y);
}

bool OrvelTextLayout::LineVisible(INT Y) const
{
	if (IsPastLastLine())
		return false;
	if (!Clip || AutoSize)
		return true;
	const float Design = DesignHeight();
	return (float)Y <= Design - GetLineValue(ORVEL_LINE_HEIGHT) && (float)Y >= Design - (float)(Box.Y1 - Box.Y0);
}

bool OrvelTextLayout::LiesBelowBox(INT Y) const { return (float)Y < DesignHeight() - (float)(Box.Y1 - Box.Y0); }

bool OrvelTextLayout::LiesBelowLastFullLine(INT Y) const { return (float)Y < DesignHeight() - ((float)(Box.Y1 - Box.Y0) - FontHeight); }

OrvelFont* OrvelTextLayout::GetFont() const { return Style ? Style->Font : nullptr; }

void OrvelCopyLayoutResults(const OrvelTextLayout& From, OrvelTextLayout& To)
{
	To.LineCount = From.LineCount;
	To.Lines = From.Lines;
	To.WidestLine = From.WidestLine;
	To.TotalHeight = From.TotalHeight;
}

float OrvelFontScale(const OrvelFont* Font, float Height)
{
	// A nominal height of 0 (a font file may give it) scales by 1 rather
	// than dividing by it.
	if (!Font || !Font->IsScalable() || Font->NominalHeight == 0)
		return 1.0f;
	return Height / (float)Font->NominalHeight;
}

float OrvelTrackingPixels(const OrvelFont* Font, INT Tracking, float Height)
{
	if (!Font)
		return 0.0f;
	// Tracking counts thousandths of the scaled height: nominal height 10 drawn at 20 with
	// tracking 50 gives 1 pixel. A font that is not scalable keeps scale 1, which gives 0.5.
	return OrvelFontScale(Font, Height) * (float)Font->NominalHeight * (float)Tracking / 1000.0f;
}

INT OrvelAlignmentOffset(INT Alignment, INT Width, INT BoxWidth, bool AutoSize)
{
	switch (Alignment)
	{
	case ORVEL_HALIGN_LEFT:
	case ORVEL_HALIGN_JUSTIFY: return 0;
	// Width 80 in a box of 200 gives 60 centred and 120 at right; with auto-size, where the anchor
	// replaces the box, -40 and -80.
	case ORVEL_HALIGN_CENTER: return AutoSize ? SaturateToInt(-(long long)Width / 2) : SaturateToInt(((long long)BoxWidth - Width) / 2);
	default: return AutoSize ? SaturateToInt(-(long long)Width) : SaturateToInt((long long)BoxWidth - Width);
	}
}
