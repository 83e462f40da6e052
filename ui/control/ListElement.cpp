#include "ui/control/ListElement.h"
#include "ui/base/Nesting.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/control/ControlState.h"
#include "ui/element/ElementKind.h"
#include "ui/element/TimeMode.h"
#include "ui/element/Visual.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelListElement);

namespace
{
	INT BoxWidth(const OrvelBox& Box) { return Box.X1 - Box.X0; }
	INT BoxHeight(const OrvelBox& Box) { return Box.Y1 - Box.Y0; }

	OrvelBox EmptyBoxAt(INT X, INT Y)
	{
		OrvelBox Box;
		Box.X0 = Box.X1 = OrvelClampS16(X);
		Box.Y0 = Box.Y1 = OrvelClampS16(Y);
		return Box;
	}

	// A box of Size's width and height with its corner at X, Y.
	OrvelBox BoxAt(const OrvelBox& Size, INT X, INT Y)
	{
		OrvelBox Box;
		Box.X0 = OrvelClampS16(X);
		Box.Y0 = OrvelClampS16(Y);
		Box.X1 = OrvelClampS16(Box.X0 + BoxWidth(Size));
		Box.Y1 = OrvelClampS16(Box.Y0 + BoxHeight(Size));
		return Box;
	}

	void MoveBox(OrvelBox& Box, INT DeltaX, INT DeltaY)
	{
		Box.X0 = OrvelClampS16(Box.X0 + DeltaX);
		Box.X1 = OrvelClampS16(Box.X1 + DeltaX);
		Box.Y0 = OrvelClampS16(Box.Y0 + DeltaY);
		Box.Y1 = OrvelClampS16(Box.Y1 + DeltaY);
	}

	// The cursor of the layout moves past a box: along x for arrows left
	// and right, along y for arrows above and below; other placements
	// stack nothing.
	void AdvancePast(INT Placement, const OrvelBox& Box, INT& X, INT& Y)
	{
		if (Placement == OrvelListElement::ARROWS_LEFT_AND_RIGHT)
			X += BoxWidth(Box);
		else if (Placement == OrvelListElement::ARROWS_TOP_AND_BOTTOM)
			Y += BoxHeight(Box);
	}

	// Centres an arrow and the rows box on each other across the placement
	// axis: the smaller arrow moves, else the rows box.
	void CentreAcross(INT Placement, OrvelBox& Arrow, OrvelBox& RowsBox)
	{
		const bool Heights = Placement == OrvelListElement::ARROWS_LEFT_AND_RIGHT;
		const INT ArrowSize = Heights ? BoxHeight(Arrow) : BoxWidth(Arrow);
		const INT RowsSize = Heights ? BoxHeight(RowsBox) : BoxWidth(RowsBox);
		OrvelBox& Moved = ArrowSize < RowsSize ? Arrow : RowsBox;
		const INT Shift = (ArrowSize < RowsSize ? RowsSize - ArrowSize : ArrowSize - RowsSize) / 2;
		MoveBox(Moved, Heights ? 0 : Shift, Heights ? Shift : 0);
	}
}

OrvelListElement::OrvelListElement(bool ShowSelection, bool ShowWithoutFocus, bool Centred)
	: StateFlags((BYTE)(STATE_INPUT | STATE_ARROWS_STALE | STATE_SINGLE_COLUMN | (ShowSelection ? STATE_SHOW_SELECTION : 0) |
		  (ShowWithoutFocus ? STATE_SHOW_WITHOUT_FOCUS : 0) | (Centred ? STATE_CENTRED : 0)))
{
}

void OrvelListElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitList(*this); }

OrvelBox& OrvelListElement::GetLocalBounds(OrvelBox& Box)
{
	Layout();
	Box = PreviousBox;
	for (const OrvelBox* Part : {&RowsBox, &NextBox})
	{
		Box.X0 = Part->X0 < Box.X0 ? Part->X0 : Box.X0;
		Box.Y0 = Part->Y0 < Box.Y0 ? Part->Y0 : Box.Y0;
		Box.X1 = Part->X1 > Box.X1 ? Part->X1 : Box.X1;
		Box.Y1 = Part->Y1 > Box.Y1 ? Part->Y1 : Box.Y1;
	}
	const OrvelPoint Position = GetPosition();
	MoveBox(Box, -Position.X, -Position.Y);
	return Box;
}

void OrvelListElement::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	const OrvelListElement* Source = Other.GetKind() == ORVEL_KIND_LIST ? dynamic_cast<const OrvelListElement*>(&Other) : nullptr;
	if (!Source)
		return;
	RowSpacing = Source->RowSpacing;
	const BYTE Copied = LIST_WRAP | LIST_SECOND_FLAG;
	ListFlags = (BYTE)((ListFlags & ~Copied) | (Source->ListFlags & Copied));
	RowsShown = Source->RowsShown;
	SetState(STATE_HORIZONTAL, Source->IsHorizontal());
	ArrowPlacement = Source->ArrowPlacement;
}

INT OrvelListElement::AddItem(const OrvelWideString& Text, void* UserValue)
{
	OrvelListItem Row;
	Row.Text = Text;
	Row.UserValue = UserValue;
	OrvelAppend(Rows, Row);
	const INT Index = LastRow();
	if (GetRowCount() == 1)
	{
		const bool ItemPlays = ItemHolder.TimeMode && ItemHolder.TimeMode->PlayFlag();
		if (!ItemPlays || HasState(STATE_HAS_FOCUS))
			SetSelection(0, false, false);
		else
		{
			// Shown as focused for the call, so that the row starts its
			// selected animation.
			SetState(STATE_HAS_FOCUS, true);
			SetSelection(0, false, false);
			SetState(STATE_HAS_FOCUS, false);
		}
		if (!HasState(STATE_SINGLE_COLUMN))
			Column = 0;
	}
	else if (GetRowCount() == 2)
		RefreshNextArrow();
	Layout();
	return Index;
}

INT OrvelListElement::AddItem(const char16_t* Text, void* UserValue) { return AddItem(OrvelWideString(Text ? Text : u""), UserValue); }

void OrvelListElement::SetSelection(INT Index, bool ForceRefresh, bool Recentre)
{
	const INT Old = Selection;
	Selection = OrvelClampS16(Index);
	if (Recentre)
		ClampScroll();
	if (Old != Index || ForceRefresh)
	{
		RefreshRow(Old);
		RefreshRow(Index);
	}
	if (Old == 0 || Index == 0)
		RefreshPreviousArrow();
	if (Old == LastRow() || Index == LastRow())
		RefreshNextArrow();
}

void OrvelListElement::Clear()
{
	Rows.clear();
	SetSelection(-1, false, false);
	FirstRow = 0;
	VisibleCount = 0;
	Layout();
}

void* OrvelListElement::GetUserValue(INT Index) const
{
	const OrvelListItem* Row = GetRow(Index);
	return Row ? Row->UserValue : nullptr;
}

const OrvelListItem* OrvelListElement::GetRow(INT Index) const { return Index >= 0 && Index < GetRowCount() ? &Rows[Index] : nullptr; }

void OrvelListElement::Layout()
{
	// The boxes come from the placed symbols' bounds: a list placed inside
	// its own rows stops at the nesting bound with the boxes it had.
	OrvelNestingGuard Guard(ORVEL_WALK_BOUNDS);
	if (!Guard.Entered())
		return;
	const OrvelPoint Position = GetPosition();
	INT X = Position.X, Y = Position.Y;
	OrvelBox Bounds;
	if (OrvelSymbol* Previous = PreviousHolder.Symbol)
	{
		PreviousBox = BoxAt(Previous->GetBounds(Bounds), X, Y);
		AdvancePast(ArrowPlacement, PreviousBox, X, Y);
	}
	else
		PreviousBox = EmptyBoxAt(X, Y);

	if (OrvelSymbol* Item = ItemHolder.Symbol)
	{
		VisibleCount = (BYTE)(GetRowCount() < RowsShown ? GetRowCount() : RowsShown);
		if (HasState(STATE_CENTRED))
			ClampScroll();
		// One row a layout, so that a view left past the rows settles over
		// a few frames.
		if (GetRowCount() < FirstRow + VisibleCount)
			FirstRow = OrvelClampS16(FirstRow - 1);
		RowsBox = BoxAt(Item->GetBounds(Bounds), X, Y);
		// The configured rows shown size the box, whatever the rows.
		const INT Extent = IsHorizontal() ? BoxWidth(RowsBox) : BoxHeight(RowsBox);
		const INT Span = RowsShown * Extent + RowSpacing * (RowsShown - 1);
		if (IsHorizontal())
			RowsBox.X1 = OrvelClampS16(RowsBox.X0 + Span);
		else
			RowsBox.Y1 = OrvelClampS16(RowsBox.Y0 + Span);
		AdvancePast(ArrowPlacement, RowsBox, X, Y);
	}
	else
	{
		VisibleCount = 0;
		FirstRow = 0;
		RowsBox = EmptyBoxAt(X, Y);
	}

	if (OrvelSymbol* Next = NextHolder.Symbol)
	{
		NextBox = BoxAt(Next->GetBounds(Bounds), X, Y);
		CentreAcross(ArrowPlacement, NextBox, RowsBox);
	}
	else
		NextBox = EmptyBoxAt(X, Y);
	if (PreviousHolder.Symbol)
		CentreAcross(ArrowPlacement, PreviousBox, RowsBox);
}

void OrvelListElement::ClampScroll()
{
	INT First = FirstRow;
	if (HasState(STATE_CENTRED))
	{
		First = Selection - VisibleCount / 2;
		if (First < 0)
			First = 0;
		if (First + VisibleCount >= GetRowCount())
			First = GetRowCount() - VisibleCount;
	}
	else if (Selection == -1)
		First = 0;
	else if (Selection < First)
		First = Selection;
	else if (Selection > First + VisibleCount - 1)
		First = Selection + 1 - VisibleCount;
	FirstRow = OrvelClampS16(First);
}

INT OrvelListElement::RowStep() const
{
	OrvelBox Bounds;
	if (ItemHolder.Symbol)
		ItemHolder.Symbol->GetBounds(Bounds);
	return (IsHorizontal() ? BoxWidth(Bounds) : BoxHeight(Bounds)) + RowSpacing;
}

OrvelBox OrvelListElement::SlotBox(INT Slot) const
{
	OrvelBox Bounds;
	if (ItemHolder.Symbol)
		ItemHolder.Symbol->GetBounds(Bounds);
	OrvelBox Box = BoxAt(Bounds, RowsBox.X0, RowsBox.Y0);
	const INT Offset = Slot * RowStep();
	MoveBox(Box, IsHorizontal() ? Offset : 0, IsHorizontal() ? 0 : Offset);
	return Box;
}

bool OrvelListElement::ShowsSelection() const
{
	return HasState(STATE_SHOW_SELECTION) && (HasState(STATE_SHOW_WITHOUT_FOCUS) || HasState(STATE_HAS_FOCUS));
}

void OrvelListElement::RefreshRow(INT Index)
{
	if (Index < 0 || Index >= GetRowCount() || !OrvelAsStateSymbol(ItemHolder.Symbol))
		return;
	INT State = ORVEL_STATE_ENABLED;
	if (Index == PressedPart)
		State = ORVEL_STATE_PRESSED;
	else if (Index == HoverPart)
		State = ORVEL_STATE_OVER;
	else if (Index == Selection && ShowsSelection())
		State = ORVEL_STATE_SELECTED;
	// The state's keyframes may run actions that reach the host, which
	// may change the rows: the clock goes back only to a row still there.
	DWORD Time = Rows[Index].Time;
	BYTE Playing = Rows[Index].Playing;
	OrvelPoseState(ItemHolder.Symbol, State, ItemHolder.TimeMode, Time, Playing);
	if (Index < GetRowCount())
	{
		Rows[Index].Time = Time;
		Rows[Index].Playing = Playing;
	}
}

void OrvelListElement::RefreshArrow(OrvelSymbolHolder& Holder, INT Part, bool AtEnd, DWORD& Time, BYTE& Playing)
{
	// Wrapping does not change the arrows: at the end they are disabled.
	INT State = ORVEL_STATE_ENABLED;
	if (Rows.empty() || AtEnd)
		State = ORVEL_STATE_DISABLED;
	else if (PressedPart == Part)
		State = ORVEL_STATE_PRESSED;
	else if (HoverPart == Part)
		State = ORVEL_STATE_OVER;
	OrvelPoseState(Holder.Symbol, State, Holder.TimeMode, Time, Playing);
}

void OrvelListElement::RefreshPreviousArrow() { RefreshArrow(PreviousHolder, PART_PREVIOUS, Selection == 0, PreviousTime, PreviousPlaying); }

void OrvelListElement::RefreshNextArrow() { RefreshArrow(NextHolder, PART_NEXT, Selection == LastRow(), NextTime, NextPlaying); }

void OrvelListElement::RefreshPart(INT Part)
{
	if (Part >= 0)
		RefreshRow(Part);
	else if (Part == PART_PREVIOUS)
		RefreshPreviousArrow();
	else if (Part == PART_NEXT)
		RefreshNextArrow();
}

void OrvelListElement::ChangePart(SWORD& Held, INT Part)
{
	if (Part == Held)
		return;
	const INT Old = Held;
	Held = OrvelClampS16(Part);
	RefreshPart(Old);
	RefreshPart(Part);
}

void OrvelListElement::SetPressedPart(INT Part) { ChangePart(PressedPart, Part); }

void OrvelListElement::SetHoverPart(INT Part) { ChangePart(HoverPart, Part); }

bool OrvelListElement::MovePrevious()
{
	if (Rows.empty())
		return false;
	// Without a selection (-1) only a wrap moves: the row before "none"
	// is none of the rows.
	if (Selection > 0)
	{
		SetSelection(Selection - 1, false, true);
		return true;
	}
	if (Wraps() && Selection != LastRow())
		SetSelection(LastRow(), false, true);
	return Wraps();
}

bool OrvelListElement::MoveNext()
{
	if (Rows.empty())
		return false;
	if (Selection != LastRow())
	{
		SetSelection(Selection + 1, false, true);
		return true;
	}
	if (Wraps() && Selection != 0)
		SetSelection(0, false, true);
	return Wraps();
}
