#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelFont;

// The visible window of an edit box's line: the characters First to
// End - 1 of the string it measures (the typed text, or its mask), the
// caret's index in the whole string, and what the window is measured with
// (the width available, the font, its scale, the pixels added between
// characters, the text's horizontal alignment). The string is its owner's.
//
// A run of n characters is the sum of their advances times the scale plus
// (n - 1) times the tracking, rounded up to whole pixels; it fits when it
// is at most the width. A line without a font takes the whole rest of the
// string as fitting.
class OrvelEditLine
{
public:
	OrvelEditLine() = default;
	virtual ~OrvelEditLine() = default;

	// The first index from which the run up to End fits; 0 for an End of 0
	// or without a font. Narrower: whether that run is narrower than the
	// width.
	_WORD FitBackward(_WORD End, bool* Narrower = nullptr) const;
	// One past the last index of the run from First that fits.
	_WORD FitForward(_WORD First, bool* Narrower = nullptr) const;

	// The window after the string changed at the caret: a character
	// inserted before it, removed at it (Delete), removed before it
	// (Backspace).
	void AfterInsert();
	void AfterDelete();
	void AfterBackspace();
	void MoveRight();
	void MoveLeft();
	void MoveHome();
	void MoveEnd();
	// The caret Offset characters into the window (at most the end of the
	// string).
	void PlaceAt(_WORD Offset);
	// The caret at the end; the next visible text first shows the end.
	void Reset();
	void ShowEnd();
	// The window's characters (a Reset shows the end first).
	void GetVisibleText(OrvelWideString& Out);
	_WORD GetCaretOffset() const { return (_WORD)(Caret - First); }

	void SetText(const OrvelWideString* InText) { Text = InText; }
	void SetWidth(INT InWidth) { Width = InWidth; }
	void SetScale(float InScale) { Scale = InScale; }
	void SetTracking(float InTracking) { Tracking = InTracking; }
	void SetFont(OrvelFont* InFont) { Font = InFont; }
	void SetAlignment(INT InAlignment) { Alignment = InAlignment; }

	_WORD First = 0;
	_WORD End = 0;
	_WORD Caret = 0;
	INT Width = 0;
	const OrvelWideString* Text = nullptr;
	float Scale = 1.0f;
	float Tracking = 0.0f;
	OrvelFont* Font = nullptr;
	BYTE ResetPending = 0;
	INT Alignment = 0;

private:
	_WORD Length() const;
	// The rounded width of Count characters whose advances add up to Sum.
	INT RunWidth(INT Sum, INT Count) const;
	// How many characters from Index on, by Step (1 or -1), fit.
	INT TakeFitting(INT Index, INT Step, bool* Narrower) const;
};
