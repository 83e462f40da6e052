#include "ui/control/EditBoxElement.h"
#include "ui/base/Listener.h"
#include "ui/base/Nesting.h"
#include "ui/base/Visitor.h"
#include "ui/control/ControlKeys.h"
#include "ui/control/ControlState.h"
#include "ui/element/ElementKind.h"
#include "ui/element/TimeMode.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelEditBoxElement);

namespace
{
	OrvelInteractiveInstance* AsInteractive(OrvelInstance* Instance) { return Instance ? Instance->AsInteractive() : nullptr; }
}

OrvelEditBoxElement::OrvelEditBoxElement() : Displayed(&Text) { Line.SetText(Displayed); }

void OrvelEditBoxElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitEditBox(*this); }

OrvelBox& OrvelEditBoxElement::GetLocalBounds(OrvelBox& Box)
{
	Box = OrvelBox();
	OrvelNestingGuard Guard(ORVEL_WALK_BOUNDS);
	if (Guard.Entered() && FrameHolder.Symbol)
		FrameHolder.Symbol->GetBounds(Box);
	return Box;
}

void OrvelEditBoxElement::OnAdvance(DWORD Time, DWORD Step)
{
	OrvelNestingGuard Guard(ORVEL_WALK_UPDATE);
	if (!Guard.Entered())
		return;
	if (FrameHolder.Symbol && FrameHolder.TimeMode)
		FrameHolder.TimeMode->AdvanceOwn(FrameTime, FramePlaying, FrameHolder.Symbol, Time, Step);
	if (OrvelSymbol* Caret = CaretHolder.Symbol)
		if (CaretHolder.TimeMode)
			CaretHolder.TimeMode->Advance(Caret, Caret->Time, Step);
}

void OrvelEditBoxElement::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	const OrvelEditBoxElement* Source = Other.GetKind() == ORVEL_KIND_EDITBOX ? dynamic_cast<const OrvelEditBoxElement*>(&Other) : nullptr;
	if (!Source)
		return;
	MaxLength = Source->MaxLength;
	// The mask rebuilt over the copy's own text and the line pointed at
	// it: a copied masked box must not show its text in the clear.
	SetMaskChar(Source->MaskChar);
}

void OrvelEditBoxElement::SetText(const OrvelWideString& InText)
{
	Text = InText;
	if (MaxLength && Text.size() > MaxLength)
		Text.resize(MaxLength);
	if (MaskChar)
		MaskedText.assign(Text.size(), MaskChar);
	Line.Reset();
}

void OrvelEditBoxElement::SetText(const char16_t* InText) { SetText(OrvelWideString(InText ? InText : u"")); }

void OrvelEditBoxElement::SetMaskChar(char16_t Character)
{
	MaskChar = Character;
	if (MaskChar)
	{
		MaskedText.assign(Text.size(), MaskChar);
		Displayed = &MaskedText;
	}
	else
		Displayed = &Text;
	Line.SetText(Displayed);
}

void OrvelEditBoxElement::BeginEdit()
{
	Editing = 1;
	SavedText = Text;
}

void OrvelEditBoxElement::EndEdit(bool Restore)
{
	if (Restore)
		SetText(OrvelWideString(SavedText));
	Editing = 0;
}

void OrvelEditBoxElement::Insert(char16_t Character)
{
	const size_t Length = Text.size();
	if (Length >= LengthLimit || (MaxLength && Length >= MaxLength))
		return;
	const size_t At = Line.Caret < Length ? Line.Caret : Length;
	Text.insert(At, 1, Character);
	if (MaskChar)
		MaskedText.insert(At < MaskedText.size() ? At : MaskedText.size(), 1, MaskChar);
	Line.AfterInsert();
}

void OrvelEditBoxElement::Erase(size_t Index)
{
	Text.erase(Index, 1);
	if (MaskChar && Index < MaskedText.size())
		MaskedText.erase(Index, 1);
}

INT OrvelEditBoxElement::KeyDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	const INT Heard = OrvelElement::KeyDown(Instance, Event);
	if (!Event)
		return Heard;
	OrvelInteractiveInstance* Interactive = AsInteractive(Instance);
	switch (Event->Code)
	{
	case ORVEL_KEY_CHARACTER:
		// A character past the limits is dropped; the key counts as
		// handled all the same.
		Insert(Event->Character);
		return 1;
	case ORVEL_KEY_BACKSPACE:
		if (Line.Caret > 0 && Line.Caret <= Text.size())
		{
			Erase(Line.Caret - 1u);
			Line.AfterBackspace();
		}
		return 1;
	case ORVEL_KEY_DELETE:
		if (Line.Caret < Text.size())
		{
			Erase(Line.Caret);
			Line.AfterDelete();
		}
		return 1;
	case ORVEL_KEY_RETURN:
		if (Interactive)
			Interactive->Activate();
		EndEdit(false);
		if (Interactive)
			Interactive->MoveFocus(ORVEL_DIRECTION_DOWN);
		return 1;
	case ORVEL_KEY_ESCAPE:
	case ORVEL_KEY_TRIANGLE:
		if (Interactive)
			Interactive->Escape();
		EndEdit(true);
		return 1;
	case ORVEL_KEY_END: Line.MoveEnd(); return 1;
	case ORVEL_KEY_HOME: Line.MoveHome(); return 1;
	case ORVEL_KEY_LEFT: Line.MoveLeft(); return 1;
	case ORVEL_KEY_RIGHT: Line.MoveRight(); return 1;
	case ORVEL_KEY_UP:
	case ORVEL_KEY_DOWN:
		if (Interactive && Interactive->MoveFocus(Event->Code == ORVEL_KEY_UP ? ORVEL_DIRECTION_UP : ORVEL_DIRECTION_DOWN) != Interactive)
			EndEdit(false);
		return 1;
	default: return Heard;
	}
}

INT OrvelEditBoxElement::MouseDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	const INT Heard = OrvelElement::MouseDown(Instance, Event);
	if (Event)
		PlaceCaret(Event->Point);
	return Heard;
}

INT OrvelEditBoxElement::MouseEnter(OrvelInstance* Instance)
{
	const INT Heard = OrvelElement::MouseEnter(Instance);
	if (OrvelInteractiveInstance* Interactive = AsInteractive(Instance))
		Interactive->SetHover(true);
	return Heard;
}

INT OrvelEditBoxElement::MouseLeave(OrvelInstance* Instance)
{
	const INT Heard = OrvelElement::MouseLeave(Instance);
	if (OrvelInteractiveInstance* Interactive = AsInteractive(Instance))
		Interactive->SetHover(false);
	return Heard;
}

void OrvelEditBoxElement::OnStateChanged(OrvelInteractiveInstance* Instance)
{
	if (!Instance)
		return;
	OrvelPoseState(FrameHolder.Symbol, Instance->GetState(), FrameHolder.TimeMode, FrameTime, FramePlaying);
	const bool Focused = Instance->IsFocused();
	if (OrvelSymbol* Caret = CaretHolder.Symbol)
	{
		// The caret blinks from its start whenever it appears.
		if (!Caret->IsVisible() && Focused)
			Caret->SetTime(0, true);
		Caret->SetVisible(Focused, false);
		Caret->SetPlaying(Focused && CaretHolder.TimeMode && CaretHolder.TimeMode->PlayFlag());
	}
	if (Focused && !Editing)
		BeginEdit();
	else if (!Focused && Editing)
	{
		// Losing the focus commits the text and tells the listeners.
		Instance->Activate();
		EndEdit(false);
	}
}
