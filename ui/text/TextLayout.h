#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Geometry.h"
#include "core/base/Types.h"

class OrvelFont;
class OrvelTextStyle;

// Horizontal alignment of a text's lines, by the documents' names.
enum EOrvelHorizontalAlignment
{
	ORVEL_HALIGN_LEFT = 0,
	ORVEL_HALIGN_CENTER = 1,
	ORVEL_HALIGN_RIGHT = 2,
	// Lines broken by the line pass are spread to the box's width.
	ORVEL_HALIGN_JUSTIFY = 3
};

// Vertical alignment of a text's block of lines.
enum EOrvelVerticalAlignment
{
	ORVEL_VALIGN_TOP = 0,
	ORVEL_VALIGN_CENTER = 1,
	ORVEL_VALIGN_BOTTOM = 2
};

// The five values of a line record.
enum EOrvelLineValue
{
	// Pixels added at every blank of a justified line.
	ORVEL_LINE_GAP = 0,
	ORVEL_LINE_HEIGHT = 1,
	ORVEL_LINE_WIDTH = 2,
	// How far the line's glyphs reach above and below it.
	ORVEL_LINE_ABOVE = 3,
	ORVEL_LINE_BELOW = 4,
	ORVEL_LINE_VALUES = 5
};

struct OrvelTextLine
{
	float Values[ORVEL_LINE_VALUES] = {};
};

// One layout pass over a text: what the text element hands its handler
// (font, colours, box, alignment, flags, the position in the string) and
// what the passes leave in it (the line records, the widest line, the
// total height, the result flags). A text element keeps the one of its
// last draw; each pass of a draw builds a fresh one. A new layout has the
// values Reset gives.
//
// Vertical positions are measured up from the bottom of the design area:
// a line's position is the design height less everything above its
// baseline (ui/base/DrawContext.h holds the design height).
class OrvelTextLayout
{
public:
	void Reset();

	// Moves to the next line record: the current one's height and the
	// extra line gap go into the line top; the line's pen advance starts
	// at 0.
	void NextLine();
	// A value of the current line record, 0 past the last record.
	float GetLineValue(INT Value) const;
	// Sets a value of the current line record, appending zeroed records up
	// to it first. The height also moves the total height by its change,
	// the width raises the widest line.
	void SetLineValue(INT Value, float Amount);
	bool IsPastLastLine() const { return CurrentLine < 0 || (size_t)CurrentLine >= Lines.size(); }
	bool IsOnLastLine() const { return CurrentLine + 1 >= LineCount; }
	// Whether the code unit at the character index is one of
	// ' ', '-', ',', '.', ':', ';', '/' (false past the end).
	bool IsBreakCharacter(const OrvelWideString& Text) const;

	// The horizontal offset of the current line for its width, alignment
	// and box (0 past the last record).
	INT LineOffset() const;
	// Where the block of lines starts below the box top, by the vertical
	// alignment.
	INT VerticalOffset() const;
	// The current line's baseline position (0 past the last record).
	SWORD LinePosition() const;
	// Whether a line at position Y is drawn: always without clip or with
	// auto-size, else when it lies inside the box.
	bool LineVisible(INT Y) const;
	// Whether a line at position Y lies below the box, and whether it lies
	// below the last line of the font height that fits the box.
	bool LiesBelowBox(INT Y) const;
	bool LiesBelowLastFullLine(INT Y) const;

	// The style's font, or null.
	OrvelFont* GetFont() const;

	// The text style whose font the text uses (not owned).
	const OrvelTextStyle* Style = nullptr;
	// The text's three style flags, bits 0 to 2.
	BYTE StyleFlags = 0;
	DWORD Colour = 0xFFFFFFFF;
	DWORD ShadowColour = 0xFFFFFFFF;
	SBYTE ShadowOffsetX = 0;
	SBYTE ShadowOffsetY = 0;
	// Thousandths of the font height.
	SWORD Tracking = 0;
	float FontHeight = 10.0f;
	// Two pen values added to a line's alignment offset: one for the
	// whole text, one that moves along a line while items follow each
	// other on it.
	float PenOffset = 0.0f;
	float PenAdvance = 0.0f;
	float BaselineCorrection = 0.0f;
	// The advance of the lines above the current one.
	float LineTop = 0.0f;
	OrvelBox Box = {0, 20, 0, 20};
	INT LineCount = 1;
	// The measure pass's blanks of the current line, and the blanks at
	// its end.
	INT Blanks = 0;
	INT TrailingBlanks = 0;
	// The handler's position in the string.
	INT CharIndex = 0;
	float ScrollFraction = 0.0f;
	SWORD ScrollOffset = 0;
	SWORD ExtraLineGap = 0;
	BYTE Wrap = 0;
	BYTE Clip = 0;
	BYTE AutoSize = 0;
	INT HorizontalAlignment = ORVEL_HALIGN_LEFT;
	INT VerticalAlignment = ORVEL_VALIGN_TOP;
	float WidestLine = 0.0f;
	float TotalHeight = 0.0f;
	OrvelVector<OrvelTextLine> Lines;
	INT CurrentLine = 0;
	// Set by the draw pass: the last line was reached; the last line
	// drawn lies below the box's last full line.
	BYTE ResultFlags[2] = {};
};

// Line count, line records, widest line and total height.
void OrvelCopyLayoutResults(const OrvelTextLayout& From, OrvelTextLayout& To);

// How much a font's glyphs are scaled for a font height: 1 without a
// font, for a font that is not scalable, and for one whose nominal height
// is 0; else height / nominal height.
float OrvelFontScale(const OrvelFont* Font, float Height);
// The pixels added after each character: 0 without a font; else
// tracking thousandths of the scaled nominal height.
float OrvelTrackingPixels(const OrvelFont* Font, INT Tracking, float Height);
// Where a line of Width pixels starts: LEFT and JUSTIFY at 0; CENTER and
// RIGHT (and any other value) centred in or against the right of the
// box, or about and left of the anchor with auto-size.
INT OrvelAlignmentOffset(INT Alignment, INT Width, INT BoxWidth, bool AutoSize);
