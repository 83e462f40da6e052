#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/element/Element.h"
#include "ui/text/StringTable.h"
#include "ui/text/TextLayout.h"
#include "ui/text/TextRun.h"
#include "core/base/Types.h"

class OrvelTextStyle;
class OrvelTextVisual;

// A text element: a string laid out in its visual's box (a text visual)
// and drawn line by line through a font by its text items. The string it
// shows is, in this order, the draw context's text override (an enclosing
// area's or list row's string), the string entry's, its own. Lines are
// counted, broken and measured anew at every draw, on a copy of that
// string; the element's own string never changes there.
//
// Line counting: with the wrap flag (and no auto-size) the text is one
// line cut with "..." where it stops fitting; with multi-line (and no
// auto-size) lines are broken to the box; otherwise each line break
// starts a line.
class OrvelTextBase : public OrvelElement
{
public:
	// Copies the zero-terminated string (none: empty).
	explicit OrvelTextBase(const char16_t* Text = nullptr);
	void Accept(OrvelVisitor& Visitor) override;
	// Under the box's corner and the visual's rotation (no scale): counts
	// the lines, lays them out and runs each item's draw until one answers
	// 0, then keeps the layout's result flags. Nothing without a text
	// visual.
	void Draw() override;
	INT GetKind() const override = 0;
	// The visual's box; with auto-size the measured text anchored at the
	// box's corner by the alignments (the corner is the left, centre or
	// right and the top, middle or bottom of the text).
	OrvelBox& GetBounds(OrvelBox& Box) override;
	// The element's copy, then the own string, the alignments and the
	// flags (not the string entry, not the scroll value).
	void CopyFrom(const OrvelElement& Other) override;

	// Shows the entry of the open documents' string tables that the key
	// finds, emptying the own string; null when there is none (the own
	// string then stays).
	virtual OrvelStringEntry* SetStringEntry(const OrvelStringKey& Key); // 25
	// Sets x1 and y1 to x0 and y0 plus the widest line and the total
	// height of a layout of the shown string.
	virtual void Measure(OrvelBox& Box);                              // 26
	virtual INT CountWrappedLines(OrvelWideString& Text);             // 27
	virtual INT CountLines(OrvelWideString& Text);                    // 28
	virtual void Layout(OrvelWideString& Text, OrvelTextLayout& Out); // 29
	virtual INT GetHandlerCount() const = 0;                          // 30
	// The item Index for the string (the item takes the string's length).
	virtual OrvelTextItem* GetHandler(INT Index, const OrvelWideString& Text) = 0; // 31
	// Resets the layout and fills it from the text and its visual.
	virtual void FillLayout(OrvelTextLayout& Target) = 0; // 32

	// The own string: a copy of Text with every '|' a line break; the
	// string entry is dropped.
	void SetText(const char16_t* Text);
	void SetText(const OrvelWideString& Text) { SetText(Text.c_str()); }
	// SetText of the narrow string, each byte one code unit, through one
	// shared buffer (not re-entrant): at most 254 characters are kept.
	void SetTextFromNarrow(const char* Text);
	// The own string replaced as given ('|' stays); the string entry is
	// dropped.
	void AssignString(const char16_t* Text);

	const OrvelWideString& GetShownString() const;
	// The line count of the shown string (a copy of it, into which the
	// line passes insert their breaks).
	INT CountShownLines(OrvelWideString& Text);
	// The visual as a text visual, or null.
	const OrvelTextVisual* GetTextVisual() const;

	OrvelWideString OwnString;
	// The layout of the last draw.
	OrvelTextLayout LastLayout;
	// Replaces the visual's scroll offset when UseScrollValue is set.
	SWORD ScrollValue = 0;
	BYTE AutoSize : 1 = 0;
	// The last draw's result flags: bit 0, the last line was reached; bit
	// 1, the last line lies below the box's last full line.
	BYTE ResultFlags : 2 = 0;
	BYTE HorizontalAlignment : 3 = ORVEL_HALIGN_LEFT;
	BYTE VerticalAlignment : 3 = ORVEL_VALIGN_TOP;
	BYTE MultiLine : 1 = 0;
	BYTE Clip : 1 = 0;
	BYTE Wrap : 1 = 0;
	BYTE UseScrollValue : 1 = 0;
	// Not owned: an entry of an open document's string table.
	OrvelStringEntry* StringEntry = nullptr;
};

// The text element of kind TEXT: its font is a text style of a document
// (the style's font null when it did not load), and it lays out and draws
// with one text run over its whole string. It measures only with a style,
// and draws only with a style whose font is loaded.
class OrvelText : public OrvelTextBase
{
	ORVEL_POOLED_CLASS(OrvelText)
public:
	OrvelText() : OrvelTextBase(u"") {}
	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override;
	INT GetKind() const override { return 8; }
	// The base's copy, then the style and the style flags.
	void CopyFrom(const OrvelElement& Other) override;
	void Measure(OrvelBox& Box) override;
	INT GetHandlerCount() const override { return 1; }
	OrvelTextItem* GetHandler(INT Index, const OrvelWideString& Text) override;
	void FillLayout(OrvelTextLayout& Target) override;

	// The document's three style flags in its order: the first is flag 0,
	// the second flag 2, the third flag 1 (the draw hands the font flags
	// 0, 2, 1, which restores the document's order).
	void SetDocumentStyleFlags(bool First, bool Second, bool Third);
	// The font scale and the tracking pixels of the style's font at the
	// visual's font height and tracking.
	float GetFontScale() const;
	float GetTrackingPixels() const;
	// The alignment offset of Text's first line (up to its first code
	// below 32) in the visual's box; 0 without a loaded font.
	INT GetFirstLineOffset(const char16_t* Text) const;
	OrvelFont* GetFont() const;

	// Not owned: one of a document's text styles.
	OrvelTextStyle* Style = nullptr;
	// The line record the layout passes start at.
	INT StartLine = 0;
	BYTE StyleFlags : 3 = 0;
	OrvelTextRun Run;
	// The length of the string being laid out, in code units.
	INT LaidOutLength = 0;
};
