#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelTextLayout;

// The soft break: the line passes insert it into a draw's copy of the
// string where a line is broken to fit its box; it is drawn as a line
// break, or, for a text with the wrap flag, replaced by "...".
constexpr char16_t ORVEL_SOFT_BREAK = 1;

// The kind of a text item that covers a string: "TextString" of the
// documents' text properties (the enumeration ORVEL_ENUM_TEXT_STYLE_
// PROPERTIES of ui/element/EnumNames.h).
constexpr INT ORVEL_TEXT_ITEM_STRING = 6;

// ARGB of four channels, nominally 0 to 1: each is 255 at 1 or more, 0 at
// 0 or less, else rounded from value x 255.
DWORD OrvelPackColour(float Red, float Green, float Blue, float Alpha);

// What the line and wrap passes carry from one item of a text to the
// next: the pixels of the line so far, the index its line starts at, the
// last break character seen on it (-1: none).
struct OrvelLineCounters
{
	float Pixels = 0.0f;
	INT LineStart = 0;
	INT LastBreak = -1;
};

// A text item: a piece of a text's string that lays itself out and draws
// through the layout's operations (ui/text/TextLayout.h). Each pass starts
// at the layout's character index and covers Length code units from
// there (soft breaks not counted), stopping earlier at the string's end;
// a pass that answers 0 tells the text to run no further item. The
// passes work on the one copy of the shown string that a draw makes,
// into which the line passes insert their soft breaks.
class OrvelTextItem : public OrvelHeapObject
{
public:
	OrvelTextItem() = default;
	virtual ~OrvelTextItem() = default;
	virtual void Touch() {}
	virtual void Reset() { Length = 0; }
	virtual INT GetKind() const = 0;
	virtual void CopyFrom(const OrvelTextItem& Other) { Length = Other.Length; }
	virtual INT Draw(OrvelWideString& Text, OrvelTextLayout& Layout) = 0;
	// Moves the layout's character index past the item: 1.
	virtual INT Skip(OrvelTextLayout& Layout);
	// Breaks lines that would pass the box with soft breaks, counting
	// lines in the layout's line count.
	virtual void BreakLines(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters) = 0;
	// Cuts the text with a soft break where it no longer fits with "..."
	// after it: 0 once cut.
	virtual INT FitWithEllipsis(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters) = 0;
	// Fills the line records: justification gap, height, width, extents.
	virtual INT Measure(const OrvelWideString& Text, OrvelTextLayout& Layout) = 0;
	// Skip, then whether Limit is at or beyond the new index.
	virtual bool SkipWithin(INT Limit, OrvelTextLayout& Layout);

	_WORD Length = 0;
};

// The item of a plain text: one run over the whole shown string (the text
// element hands it the string's length each time it fetches it).
//
// Characters of their own meaning: 10 breaks the line; 13 has no width
// and is never drawn; blanks are where lines break first and what
// justification widens; the soft break as above.
class OrvelTextRun final : public OrvelTextItem
{
public:
	INT GetKind() const override { return ORVEL_TEXT_ITEM_STRING; }
	// Line by line from the layout's current line: the segment up to the
	// next break, its trailing blanks left out, drawn at the line's offset
	// and position when the line is visible (its shadow first), through
	// the font's DrawText with the line's justification gap. A line cut by
	// the wrap pass ends in "...". Sets the layout's result flags.
	INT Draw(OrvelWideString& Text, OrvelTextLayout& Layout) override;
	// A line that would pass the box breaks after a blank that overflows,
	// else after its last break character, else before the overflowing
	// character (not at the line start: a first character wider than the
	// box stays on its line).
	void BreakLines(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters) override;
	// Only the last character of the string needs no room for "...". A
	// line break also cuts.
	INT FitWithEllipsis(OrvelWideString& Text, OrvelTextLayout& Layout, OrvelLineCounters& Counters) override;
	// Line heights are the font height (or a font's nominal height when it
	// is not scalable); widths leave out a line's trailing blanks where a
	// break ends it. With the wrap flag the first line's width includes
	// "..." and the pass stops there; with JUSTIFY a line ended by a soft
	// break gets the gap that widens its inner blanks to the box.
	INT Measure(const OrvelWideString& Text, OrvelTextLayout& Layout) override;
};
