#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/control/EditLine.h"
#include "ui/element/Element.h"
#include "ui/element/SymbolHolder.h"
#include "core/base/Types.h"

class OrvelInteractiveInstance;
class OrvelText;

// An edit box (kind EDITBOX): a one-line text field the player types into.
// It draws no text itself: its frame symbol (a Button or CheckBox symbol
// showing the instance's state) holds a TEXT element, which shows the
// visible part of the typed text, or of its mask, in place of its own
// string and gives the line its font, scale, tracking, alignment and
// width. The caret symbol is drawn at the insertion point while the box
// has the focus. Editing starts when the focus arrives and ends on Enter
// (the text kept), Escape or triangle (the text from before restored), a
// focus move up or down, or any other loss of the focus (kept, with an
// Activate).
//
// Keys: 0 inserts the event's character, 8 and 46 delete before and at
// the caret, 35 to 37 and 39 move the caret, 38 and 40 move the focus, 13
// activates, 27 and 48 escape. Every event reaches the instance's
// listeners first.
class OrvelEditBoxElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelEditBoxElement)
public:
	OrvelEditBoxElement();
	OrvelEditBoxElement(const OrvelEditBoxElement&) = delete;
	OrvelEditBoxElement& operator=(const OrvelEditBoxElement&) = delete;
	void Accept(OrvelVisitor& Visitor) override;
	// The frame with the visible text, then the caret after the
	// characters before it; nothing without a frame symbol.
	void Draw() override;
	INT GetKind() const override { return 9; }
	// The frame symbol's bounds; 0, 0, 0, 0 without one.
	OrvelBox& GetLocalBounds(OrvelBox& Box) override;
	void OnPlayingChanged(bool) override {}
	void OnTimeSet(DWORD) override {}
	// The frame's own clock and the caret's through their holders' time
	// modes.
	void OnAdvance(DWORD Time, DWORD Step) override;
	// The visual, the maximum length and the mask character, which is
	// applied (SetMaskChar) so that the copy is masked too; not the text.
	void CopyFrom(const OrvelElement& Other) override;
	INT KeyDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	// The caret goes to the character under the event's point.
	INT MouseDown(OrvelInstance* Instance, const OrvelEvent* Event) override;
	INT MouseEnter(OrvelInstance* Instance) override;
	INT MouseLeave(OrvelInstance* Instance) override;
	void OnStateChanged(OrvelInteractiveInstance* Instance) override;

	// The text, cut to the maximum length; the caret goes to its end.
	void SetText(const OrvelWideString& InText);
	void SetText(const char16_t* InText);
	// Masks the shown text with the character (0: shown as typed).
	void SetMaskChar(char16_t Character);
	void BeginEdit();
	// With Restore the text from before the edit comes back.
	void EndEdit(bool Restore);
	// The frame symbol's first instance whose element is a TEXT, or null.
	OrvelText* FindTextElement() const;
	// The line's width, font, scale, alignment and tracking from that
	// text; without one the line keeps what it had.
	void UpdateLineMetrics();
	// The caret at a point of the holder's coordinates.
	void PlaceCaret(const OrvelPoint& Point);

	const OrvelWideString& GetText() const { return Text; }
	const OrvelWideString& GetDisplayed() const { return *Displayed; }
	bool IsEditing() const { return Editing != 0; }

	// 0: no limit.
	_WORD MaxLength = 0;
	// 0: no mask.
	char16_t MaskChar = 0;
	OrvelEditLine Line;
	DWORD FrameTime = 0;
	BYTE FramePlaying = 1;
	OrvelSymbolHolder FrameHolder;
	OrvelSymbolHolder CaretHolder;

private:
	// Typed characters stop here (and at the maximum length).
	static constexpr size_t LengthLimit = 0xFFFF;

	void Insert(char16_t Character);
	void Erase(size_t Index);

	OrvelWideString Text;
	OrvelWideString SavedText;
	OrvelWideString MaskedText;
	// The text or the masked text: what the line measures and shows.
	const OrvelWideString* Displayed;
	BYTE Editing = 0;
};
