/*
 * Turns keys and pointer events into selection moves, focus moves and activation. A press records
 * the part it hit, and a release acts when it lands on that same part. Keys step through the
 * columns or the rows, or else hand the focus on in their direction. Event points are in the
 * holder's coordinates and pass through ToListPoint before they are compared with the boxes Layout
 * sets, so the press, move and release handlers lay the list out before testing a hit.
 */
#include "ui/base/Listener.h"
#include "ui/base/Saturate.h"
#include "ui/control/ControlKeys.h"
#include "ui/control/ListElement.h"
#include "ui/element/Visual.h"
#include "ui/timeline/InteractiveInstance.h"

// The list's keys and pointer events. Each first reaches the instance's
// listeners; with input off the list does nothing more.

namespace
{
	OrvelInteractiveInstance* AsInteractive(OrvelInstance* Instance) { return Instance ? Instance->AsInteractive() : nullptr; }

	// The instance takes the focus again after a selection move: its
	// listeners hear SetFocus, and the pages update what depends on the
	// selection.
	void Refocus(OrvelInteractiveInstance* Interactive)
	{
		if (Interactive)
			Interactive->SetFocus();
	}

	void MoveFocus(OrvelInteractiveInstance* Interactive, INT Direction)
	{
		if (Interactive)
			Interactive->MoveFocus(Direction);
	}

	bool Inside(const OrvelBox& Box, const OrvelPoint& Point)
	{
		// The edges count as inside, so a point on an edge shared by two boxes is in both, and the
		// order of the tests decides.
		return Point.X >= Box.X0 && Point.X <= Box.X1 && Point.Y >= Box.Y0 && Point.Y <= Box.Y1;
	}
}

bool OrvelListElement::ToListPoint(OrvelPoint& Point) const
{
	if (!Visual || !Visual->ToLocal(Point))
		return false;
	// The boxes include the visual's position, so it is added back to the local point: local (5,
	// 8) at position (100, 50) is compared as (105, 58). A sum outside the 16-bit range stays at
	// its limit instead of wrapping to the far side.
	const OrvelPoint Position = GetPosition();
	Point.X = OrvelClampS16(Point.X + Position.X);
	Point.Y = OrvelClampS16(Point.Y + Position.Y);
	return true;
}

INT OrvelListElement::HitRow(const OrvelPoint& Point)
{
	OrvelPoint At = Point;
	if (!ItemHolder.Symbol || VisibleCount == 0 || !ToListPoint(At) || !Inside(RowsBox, At))
		return -1;
	// Slots count from the first row shown: with FirstRow 3, a hit in slot 2 answers row 5.
	for (INT Slot = 0; Slot < VisibleCount; Slot++)
		if (Inside(SlotBox(Slot), At))
			return FirstRow + Slot;
	return -1;
}

INT OrvelListElement::HitPart(const OrvelPoint& Point)
{
	// The conversion works on a copy because HitRow below converts the point itself and needs it
	// as it came.
	OrvelPoint At = Point;
	if (ToListPoint(At))
	{
		if (PreviousHolder.Symbol && Selection != 0 && Inside(PreviousBox, At))
			return PART_PREVIOUS;
		// With no rows LastRow is -1, which equals an absent selection, so an empty list gives no
		// hit on the next arrow.
		if (NextHolder.Symbol && Selection != LastRow() && Inside(NextBox, At))
			return PART_NEXT;
	}
	return HitRow(Point);
}

INT OrvelListElement::MoveByKey(OrvelInteractiveInstance* Interactive, INT Direction)
{
	const bool Back = Direction == ORVEL_DIRECTION_LEFT || Direction == ORVEL_DIRECTION_UP;
	const bool Sideways = Direction == ORVEL_DIRECTION_LEFT || Direction == ORVEL_DIRECTION_RIGHT;
	if (Sideways && !HasState(STATE_SINGLE_COLUMN) && !Rows.empty() && !ColumnIds.empty())
	{
		// Left and right go through the columns first.
		if (Back ? Column != 0 : Column + 1 < (INT)ColumnIds.size())
		{
			Column = (BYTE)(Back ? Column - 1 : Column + 1);
			Refocus(Interactive);
			return 1;
		}
	}
	// Rows stacked vertically move on up and down, rows side by side on
	// left and right; the other two keys move the focus.
	if (Sideways != IsHorizontal())
	{
		MoveFocus(Interactive, Direction);
		return 1;
	}
	if (Back ? MovePrevious() : MoveNext())
	{
		// A press begun before the key is dropped, so releasing the pointer afterwards does not
		// choose a row.
		SetPressedPart(PART_NONE);
		SetHoverPart(PART_NONE);
		Refocus(Interactive);
	}
	else if (!Sideways)
		// A vertical list at its end hands the focus on; a horizontal one
		// keeps it.
		MoveFocus(Interactive, Direction);
	return 1;
}

INT OrvelListElement::KeyDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	const INT Heard = OrvelElement::KeyDown(Instance, Event);
	if (!HasState(STATE_INPUT) || !Event)
		return Heard;
	OrvelInteractiveInstance* Interactive = AsInteractive(Instance);
	const EOrvelControlKey Key = OrvelControlKeyAction(Event->Code);
	switch (Key)
	{
	case ORVEL_CONTROL_END:
	case ORVEL_CONTROL_HOME:
	{
		const INT Target = Key == ORVEL_CONTROL_END ? LastRow() : 0;
		// The test for rows keeps Home from selecting row 0 of an empty list. With five rows End
		// goes to 4. The answer is 1 even when nothing moves.
		if (!Rows.empty() && Selection != Target)
		{
			SetSelection(Target, false, true);
			SetPressedPart(PART_NONE);
			SetHoverPart(PART_NONE);
			Refocus(Interactive);
		}
		return 1;
	}
	case ORVEL_CONTROL_LEFT: return MoveByKey(Interactive, ORVEL_DIRECTION_LEFT);
	case ORVEL_CONTROL_UP: return MoveByKey(Interactive, ORVEL_DIRECTION_UP);
	case ORVEL_CONTROL_RIGHT: return MoveByKey(Interactive, ORVEL_DIRECTION_RIGHT);
	case ORVEL_CONTROL_DOWN: return MoveByKey(Interactive, ORVEL_DIRECTION_DOWN);
	default: return Heard;
	}
}

INT OrvelListElement::KeyUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	const INT Heard = OrvelElement::KeyUp(Instance, Event);
	if (!HasState(STATE_INPUT) || !Event)
		return Heard;
	OrvelInteractiveInstance* Interactive = AsInteractive(Instance);
	const EOrvelControlKey Key = OrvelControlKeyAction(Event->Code);
	// Activate and escape act on the release of the key; KeyDown gives them no action and answers
	// what the base class did.
	if (Key == ORVEL_CONTROL_ACTIVATE)
	{
		if (Interactive)
			Interactive->Activate();
	}
	else if (Key == ORVEL_CONTROL_ESCAPE)
	{
		if (Interactive)
			Interactive->Escape();
	}
	else
		return Heard;
	SetPressedPart(PART_NONE);
	SetHoverPart(PART_NONE);
	return 1;
}

INT OrvelListElement::MouseDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	OrvelElement::MouseDown(Instance, Event);
	if (!HasState(STATE_INPUT))
		return 1;
	if (Event)
	{
		Layout();
		SetPressedPart(HitPart(Event->Point));
		SetHoverPart(PressedPart);
	}
	return 0;
}

INT OrvelListElement::MouseMove(OrvelInstance* Instance, const OrvelEvent* Event)
{
	OrvelElement::MouseMove(Instance, Event);
	if (!HasState(STATE_INPUT))
		return 1;
	if (Event)
	{
		Layout();
		SetHoverPart(HitPart(Event->Point));
		// Leaving the pressed part cancels the press: pressed on row 2 and dragged to row 3,
		// PressedPart becomes -1, and going back to row 2 does not restore it.
		if (PressedPart != HoverPart)
			SetPressedPart(PART_NONE);
	}
	return 0;
}

INT OrvelListElement::MouseUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	OrvelElement::MouseUp(Instance, Event);
	if (!HasState(STATE_INPUT))
		return 1;
	if (!Event)
		return 0;
	OrvelInteractiveInstance* Interactive = AsInteractive(Instance);
	Layout();
	OrvelPoint At = Event->Point;
	const bool Placed = ToListPoint(At);
	// The pressed part picks the branch, and the move itself decides whether there is anywhere to
	// go.
	if (PreviousHolder.Symbol && PressedPart == PART_PREVIOUS)
	{
		if (Placed && Inside(PreviousBox, At) && MovePrevious())
			Refocus(Interactive);
	}
	else if (NextHolder.Symbol && PressedPart == PART_NEXT)
	{
		if (Placed && Inside(NextBox, At) && MoveNext())
			Refocus(Interactive);
	}
	else
	{
		const INT Row = HitRow(Event->Point);
		// A miss and no press are both -1, so the test for Row >= 0 keeps them from matching each
		// other.
		if (Row >= 0 && Row == PressedPart)
		{
			// The row is selected before Activate, so whatever activation runs finds the new
			// selection.
			SetSelection(Row, false, false);
			Refocus(Interactive);
			if (Interactive)
				Interactive->Activate();
		}
	}
	SetPressedPart(PART_NONE);
	return 0;
}

INT OrvelListElement::MouseLeave(OrvelInstance* Instance)
{
	OrvelElement::MouseLeave(Instance);
	if (!HasState(STATE_INPUT))
		return 1;
	SetPressedPart(PART_NONE);
	SetHoverPart(PART_NONE);
	return 0;
}

void OrvelListElement::OnStateChanged(OrvelInteractiveInstance* Instance)
{
	// Calls that leave the focus as it was stop here, so the row is refreshed once for each
	// change.
	if (!Instance || Instance->IsFocused() == HasState(STATE_HAS_FOCUS))
		return;
	SetState(STATE_HAS_FOCUS, Instance->IsFocused());
	RefreshRow(Selection);
}
