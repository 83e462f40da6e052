/*
 * Lays out and draws a run of text in passes that each walk the string from the layout's character
 * index for Length code units, with soft breaks not counted. BreakLines and FitWithEllipsis decide
 * where lines end and write that into the string as soft breaks, so they have to come before
 * Measure and Draw, which act on them. Measure turns the broken string into line records, and Draw
 * takes offsets, positions and gaps from such records. A pass that answers 0 ends the text.
 */
#include "ui/text/TextRun.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Saturate.h"
#include "ui/font/Font.h"
#include "ui/text/TextLayout.h"

namespace
{
	constexpr char16_t LineBreak = 10;
	constexpr char16_t CarriageReturn = 13;
	constexpr char16_t Blank = u' ';
	const char16_t Ellipsis[] = u"...";

	// The code unit at Index; 0 (the end) outside the string.
	char16_t CodeAt(const OrvelWideString& Text, INT Index) { return Index >= 0 && (size_t)Index < Text.size() ? Text[(size_t)Index] : 0; }

	bool IsBreak(char16_t Code) { return Code == LineBreak || Code == ORVEL_SOFT_BREAK; }

	// What every pass takes from the layout.
	struct FMetrics
	{
		explicit FMetrics(const OrvelTextLayout& Layout) : Font(Layout.GetFont()),
														   Scale(OrvelFontScale(Font, Layout.FontHeight)),
														   TrackPx(OrvelTrackingPixels(Font, Layout.Tracking, Layout.FontHeight)),
														   BoxWidth(Layout.Box.X1 - Layout.Box.X0) {}
		// A character's unscaled advance: 0 without a font and for code 13.
		INT Width(char16_t Code) const { return Font && Code != CarriageReturn ? Font->GetCharWidth(Code) : 0; }
		// Unscaled widths as pixels.
		float Scaled(long long Widths) const { return (float)Widths * Scale; }
		// The height of a line: the font height, or the nominal height of a
		// font that is not scalable; 0 without a font.
		float LineHeight(const OrvelTextLayout& Layout) const
		{
			if (!Font)
				return 0.0f;
			return Font->IsScalable() ? Layout.FontHeight : (float)Font->NominalHeight;
		}

		// Font has to stay declared before Scale and TrackPx: members are initialised in
		// declaration order, and both are computed from it.
		OrvelFont* Font;
		float Scale;
		float TrackPx;
		INT BoxWidth;
	};

	// A NaN fails both comparisons with the limits, so its own test sends it to 0 before the cast.
	// Inside the range, 0.5 gives 127.5 + 0.5, so 128.
	BYTE ChannelByte(float Value)
	{
		if (Value >= 1.0f)
			return 255;
		if (Value <= 0.0f || Value != Value)
			return 0;
		return (BYTE)(INT)(Value * 255.0f + 0.5f);
	}

	// An ARGB colour tinted by the draw context's colour (pushed for the
	// purpose and popped again; computed from the top when the stack has
	// no room).
	DWORD TintedColour(DWORD Colour)
	{
		static constexpr float Untinted[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		OrvelDrawContext* Context = GetDrawContext();
		float Tinted[4];
		if (Context && Context->PushColourEntry(Colour))
		{
			const float* Top = Context->GetColour();
			for (INT Channel = 0; Channel < 4; Channel++)
				Tinted[Channel] = Top[Channel];
			Context->PopColourEntry();
		}
		else
			OrvelTintColour(Context ? Context->GetColour() : Untinted, Colour, Tinted);
		return OrvelPackColour(Tinted[0], Tinted[1], Tinted[2], Tinted[3]);
	}

	// The layout's style flags 0, 1, 2 as the font's draw flags 0, 2, 1:
	// the order in which the document gives them.
	DWORD DrawFlags(BYTE StyleFlags) { return (DWORD)((StyleFlags & 1) | ((StyleFlags & 2) << 1) | ((StyleFlags & 4) >> 1)); }
}

DWORD OrvelPackColour(float Red, float Green, float Blue, float Alpha)
{
	return (DWORD)ChannelByte(Alpha) << 24 | (DWORD)ChannelByte(Red) << 16 | (DWORD)ChannelByte(Green) << 8 | (DWORD)ChannelByte(Blue);
}

INT OrvelTextItem::Skip(OrvelTextLayout& Layout)
{
	Layout.CharIndex += Length;
	return 1;
}

bool OrvelTextItem::SkipWithin(INT Limit, OrvelTextLayout& Layout)
{
	Skip(Layout);
	return Limit >= Layout.CharIndex;
}

void OrvelTextRun::BreakLines(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters)
{
	const FMetrics Metrics(Layout);
	// Unscaled widths since the line start.
	long long Widths = 0;
	INT Handled = 0;
	INT Index = Layout.CharIndex;
	while (Handled < Length)
	{
		// IsBreakCharacter below reads the layout's own index, so it is kept in step with Index.
		Layout.CharIndex = Index;
		const char16_t Code = CodeAt(Text, Index);
		if (Code == 0)
			break;
		if (IsBreak(Code))
		{
			Counters.Pixels = 0.0f;
			Counters.LastBreak = -1;
			Counters.LineStart = Index + 1;
			Layout.LineCount++;
			Widths = 0;
			Index++;
			// Only a real line break is part of Length; an inserted soft break is walked without
			// being counted.
			Handled += Code == LineBreak ? 1 : 0;
			continue;
		}
		if (Code == CarriageReturn)
		{
			Index++;
			Handled++;
			continue;
		}
		const INT Width = Metrics.Width(Code);
		// Tracking is counted for the gaps before this character, not after it, and a reach equal
		// to the box width still fits.
		const float Reach = Counters.Pixels + Metrics.Scaled(Widths + Width) + (float)(Index - Counters.LineStart) * Metrics.TrackPx;
		if ((float)Metrics.BoxWidth < Reach)
		{
			INT At = -1;
			if (Code == Blank)
				At = Index + 1;
			else if (Counters.LastBreak >= 0)
				At = Counters.LastBreak + 1;
			else if (Index > Counters.LineStart)
				At = Index;
			// In a box of 50 with characters 10 wide and no tracking, "ab cdef" overflows at index
			// 5. The blank at 2 puts the break at 3, Handled goes from 5 back to 3, and the walk
			// resumes with c at 4. At stays -1 only for an overflowing non-blank at the line
			// start, which is kept there so that the walk advances.
			if (At >= 0)
			{
				Text.insert((size_t)At, 1, ORVEL_SOFT_BREAK);
				Counters.Pixels = 0.0f;
				Counters.LastBreak = -1;
				Layout.LineCount++;
				Widths = 0;
				// The characters from the break on are walked again on the
				// new line; an overflowing blank stays on the old one.
				Handled += At - Index;
				Index = At + 1;
				Counters.LineStart = Index;
				continue;
			}
		}
		else if (Layout.IsBreakCharacter(Text))
			Counters.LastBreak = Index;
		Widths += Width;
		Index++;
		Handled++;
	}
	Layout.CharIndex = Index;
	if (Index > Counters.LineStart)
		Counters.Pixels += Metrics.Scaled(Widths) + (float)(Index - Counters.LineStart) * Metrics.TrackPx;
}

INT OrvelTextRun::FitWithEllipsis(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters)
{
	const FMetrics Metrics(Layout);
	const float EllipsisWidth = Metrics.Font ? (float)Metrics.Font->GetTextWidth(Ellipsis) : 0.0f;
	// Room for the scaled dots is set aside first: a box of 100 and dots of 15 at scale 2 leave
	// 70.
	float Available = (float)Metrics.BoxWidth - (float)OrvelToS32(EllipsisWidth * Metrics.Scale);
	long long Widths = 0;
	INT Handled = 0;
	INT Index = Layout.CharIndex;
	while (Handled < Length)
	{
		const char16_t Code = CodeAt(Text, Index);
		if (Code == 0)
			break;
		bool Cut = IsBreak(Code);
		if (!Cut)
		{
			Widths += Metrics.Width(Code);
			// The last character fits without "..." after it.
			if (CodeAt(Text, Index + 1) == 0)
				Available = (float)Metrics.BoxWidth;
			// Tracking counts from the string's start because the first break already ends this
			// pass, so there is one line. At index 4, five characters and three dots have seven
			// gaps between them, hence Index + 3.
			Cut = Counters.Pixels + Metrics.Scaled(Widths) + (float)(Index + 3) * Metrics.TrackPx > Available;
		}
		if (Cut)
		{
			// The soft break goes in front of the character that did not fit, or of the break that
			// caused the cut. With the wrap flag and no auto-size, Draw replaces the string from
			// here on with "...".
			Text.insert((size_t)Index, 1, ORVEL_SOFT_BREAK);
			Layout.CharIndex = Index;
			return 0;
		}
		Index++;
		Handled++;
	}
	Layout.CharIndex = Index;
	Counters.Pixels += Metrics.Scaled(Widths);
	return 1;
}

INT OrvelTextRun::Measure(const OrvelWideString& Text, OrvelTextLayout& Layout)
{
	const FMetrics Metrics(Layout);
	const bool Justify = Layout.HorizontalAlignment == ORVEL_HALIGN_JUSTIFY;
	const float Height = Metrics.LineHeight(Layout);
	// Unscaled widths of the line so far and of the blanks at its end; the
	// tracking of its characters.
	long long Widths = 0;
	long long TrailingWidths = 0;
	float Tracking = 0.0f;
	INT Handled = 0;
	while (Handled < Length)
	{
		const char16_t Code = CodeAt(Text, Layout.CharIndex);
		if (Code == 0)
			break;
		if (Height > Layout.GetLineValue(ORVEL_LINE_HEIGHT))
			Layout.SetLineValue(ORVEL_LINE_HEIGHT, Height);
		if (Code == Blank && Justify)
			Layout.Blanks++;
		if (IsBreak(Code))
		{
			// The record's width already holds what earlier items put on this line. For "ab " with
			// letters of 10, a blank of 5, scale 1 and tracking 1, the run adds 25 - 5 + 3 - 2 =
			// 21: the letters and the one gap between them.
			const float Width = Layout.GetLineValue(ORVEL_LINE_WIDTH) + Metrics.Scaled(Widths - TrailingWidths) + Tracking - (float)(Layout.TrailingBlanks + 1) * Metrics.TrackPx;
			if (Layout.Wrap)
			{
				// The rest of the text is "...".
				const float Dot = (float)Metrics.Width(u'.');
				Layout.SetLineValue(ORVEL_LINE_WIDTH, Width + (Dot + Metrics.TrackPx) * Metrics.Scale * 3.0f);
				return 0;
			}
			if (Justify)
			{
				// A line whose every blank trails it has no gap to widen.
				const INT Inner = Layout.Blanks - Layout.TrailingBlanks;
				// Only a line broken to fit is spread. With a box of 100, a width of 80 and five
				// blanks, one of them trailing, the four inner blanks get 5 each; a line ended by
				// a real break gets 0.
				const bool Spread = Code == ORVEL_SOFT_BREAK && Layout.Blanks > 0 && Inner > 0;
				Layout.SetLineValue(ORVEL_LINE_GAP, Spread ? ((float)Metrics.BoxWidth - Width) / (float)Inner : 0.0f);
			}
			Layout.SetLineValue(ORVEL_LINE_WIDTH, Width);
			Layout.NextLine();
			Layout.LineCount++;
			Layout.Blanks = 0;
			Layout.TrailingBlanks = 0;
			Widths = 0;
			TrailingWidths = 0;
			Tracking = 0.0f;
			Handled += Code == LineBreak ? 1 : 0;
			Layout.CharIndex++;
			continue;
		}
		if (Code != CarriageReturn)
		{
			const INT Width = Metrics.Width(Code);
			Widths += Width;
			Tracking += Metrics.TrackPx;
			if (Code == Blank)
			{
				Layout.TrailingBlanks++;
				TrailingWidths += Width;
			}
			else
			{
				Layout.TrailingBlanks = 0;
				TrailingWidths = 0;
			}
			const float Correction = Layout.BaselineCorrection;
			if (Layout.GetLineValue(ORVEL_LINE_ABOVE) > -Correction)
				Layout.SetLineValue(ORVEL_LINE_ABOVE, -Correction);
			else if (Layout.GetLineValue(ORVEL_LINE_BELOW) < Correction)
				Layout.SetLineValue(ORVEL_LINE_BELOW, Correction);
		}
		Handled++;
		Layout.CharIndex++;
	}
	float Width = Layout.GetLineValue(ORVEL_LINE_WIDTH) + Metrics.Scaled(Widths) + Tracking;
	// At the string's end trailing blanks keep their own width and lose only tracking, so the "ab
	// " above gives 25 + 3 - 2 = 26. When the run ends earlier, all tracking stays, as the next
	// item continues the line.
	if (CodeAt(Text, Layout.CharIndex) == 0)
		Width -= (float)(Layout.TrailingBlanks + 1) * Metrics.TrackPx;
	Layout.SetLineValue(ORVEL_LINE_WIDTH, Width);
	return 1;
}

INT OrvelTextRun::Draw(OrvelWideString& Text, OrvelTextLayout& Layout)
{
	const FMetrics Metrics(Layout);
	OrvelTextDrawParams TextParams;
	TextParams.Scale = Metrics.Scale;
	TextParams.Colour = TintedColour(Layout.Colour);
	TextParams.Tracking = Metrics.TrackPx;
	TextParams.Flags = DrawFlags(Layout.StyleFlags);
	const bool Shadowed = Layout.ShadowOffsetX != 0 || Layout.ShadowOffsetY != 0;
	OrvelTextDrawParams ShadowParams = TextParams;
	if (Shadowed)
		ShadowParams.Colour = TintedColour(Layout.ShadowColour);
	// A text with the wrap flag ends at its first soft break, with "...".
	const bool CutWithEllipsis = Layout.Wrap && !Layout.AutoSize;
	// Set before the loop so that the last test below has a position even for an empty run.
	INT Y = Layout.LinePosition();
	INT Handled = 0;
	// Length does not change here: the loop ends through the returns, or through the break for a
	// clipped line.
	while (Length > 0)
	{
		// The breaks at the current position.
		while (Handled < Length && IsBreak(CodeAt(Text, Layout.CharIndex)))
		{
			const char16_t Code = CodeAt(Text, Layout.CharIndex);
			if (Code == ORVEL_SOFT_BREAK && CutWithEllipsis)
			{
				Text.replace((size_t)Layout.CharIndex, OrvelWideString::npos, Ellipsis);
				Layout.CharIndex += 3;
				break;
			}
			Layout.NextLine();
			Layout.CharIndex++;
			Handled += Code == LineBreak ? 1 : 0;
		}
		if (CodeAt(Text, Layout.CharIndex) == 0)
			return 0;
		if (Handled >= Length)
			return 1;

		// The segment up to the next break.
		const INT Start = Layout.CharIndex;
		INT End = Start;
		while (Handled + (End - Start) < Length && CodeAt(Text, End) != 0 && !IsBreak(CodeAt(Text, End)))
			End++;
		// Taken before "..." moves End, since the added dots are not part of Length.
		const bool RunEnds = Handled + (End - Start) >= Length;
		INT TrailingBlanks = 0;
		if (CutWithEllipsis && CodeAt(Text, End) == ORVEL_SOFT_BREAK)
		{
			Text.replace((size_t)End, OrvelWideString::npos, Ellipsis);
			End += 3;
		}
		else
			while (End - TrailingBlanks > Start && CodeAt(Text, End - TrailingBlanks - 1) == Blank)
				TrailingBlanks++;

		const INT X = OrvelToS16((float)Layout.LineOffset() + Layout.PenOffset + Layout.PenAdvance);
		Y = Layout.LinePosition();
		const bool Visible = Layout.LineVisible(Y);
		if (Visible)
		{
			const float Gap = Layout.GetLineValue(ORVEL_LINE_GAP);
			const INT Count = End - Start - TrailingBlanks;
			if (Metrics.Font && Count > 0)
			{
				// The pointer is taken after the replacement above, which may move the string's
				// storage.
				const char16_t* Segment = Text.c_str() + Start;
				if (Shadowed)
					Metrics.Font->DrawText(Segment, Count, X + Layout.ShadowOffsetX, Y + Layout.ShadowOffsetY, ShadowParams, Gap);
				Metrics.Font->DrawText(Segment, Count, X, Y, TextParams, Gap);
			}
			Layout.ResultFlags[0] = Layout.IsOnLastLine() ? 1 : 0;
			if (CodeAt(Text, End) == 0)
			{
				Layout.ResultFlags[1] = Layout.LiesBelowLastFullLine(Y) ? 1 : 0;
				return 0;
			}
			if (RunEnds && !IsBreak(CodeAt(Text, End)))
			{
				// The next item goes on along this line.
				long long Widths = 0;
				INT Blanks = 0;
				for (INT Index = Start; Index < End; Index++)
				{
					Widths += Metrics.Width(Text[(size_t)Index]);
					Blanks += Text[(size_t)Index] == Blank ? 1 : 0;
				}
				// The pen moves past trailing blanks too, though they are not drawn, since the
				// next item follows them. A justified "ab " with a width of 25, tracking 1 and gap
				// 4 moves it by 25 + 3 + 4 = 32.
				Layout.PenAdvance += Metrics.Scaled(Widths) + (float)(End - Start) * Metrics.TrackPx;
				if (Layout.HorizontalAlignment == ORVEL_HALIGN_JUSTIFY)
					Layout.PenAdvance += (float)Blanks * Gap;
			}
		}
		else if (Layout.Clip && Layout.LiesBelowBox(Y))
			break;
		// A line hidden above the box is still passed over, so the walk can reach the visible ones
		// under it.
		Handled += End - Start;
		Layout.CharIndex = End;
	}
	Layout.ResultFlags[1] = Layout.LiesBelowLastFullLine(Y) ? 1 : 0;
	return 1;
}
