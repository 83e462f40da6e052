#include "ui/base/DrawContext.h"
#include "ui/base/Nesting.h"
#include "ui/base/Saturate.h"
#include "ui/control/ControlState.h"
#include "ui/control/ListElement.h"
#include "ui/element/DrawScopes.h"
#include "ui/element/TimeMode.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"

// The list's drawing, clocks and anchor.

namespace
{
	// Advances one clock of the list through a holder's time mode.
	void AdvanceClock(const OrvelSymbolHolder& Holder, DWORD& Time, BYTE& Playing, DWORD Now, DWORD Step)
	{
		if (Holder.Symbol && Holder.TimeMode)
			Holder.TimeMode->AdvanceOwn(Time, Playing, Holder.Symbol, Now, Step);
	}
}

void OrvelListElement::Draw()
{
	OrvelDrawContext* Context = GetDrawContext();
	if (!Context || !Context->CanNest())
		return;
	if (HasState(STATE_ARROWS_STALE))
	{
		RefreshPreviousArrow();
		RefreshNextArrow();
		SetState(STATE_ARROWS_STALE, false);
	}
	Layout();
	OrvelTransformScope Transform(Visual);
	OrvelColourScope Colour(Visual ? Visual->Colour : 0xFFFFFFFF);
	DrawArrow(PreviousHolder, PreviousTime, PreviousBox);
	if (ItemHolder.Symbol)
	{
		const OrvelPoint Position = GetPosition();
		const INT Step = RowStep();
		OrvelPoint At;
		for (INT Slot = 0; Slot < VisibleCount; Slot++)
		{
			const INT Offset = Slot * Step;
			At.X = OrvelClampS16(RowsBox.X0 - Position.X + (IsHorizontal() ? Offset : 0));
			At.Y = OrvelClampS16(RowsBox.Y0 - Position.Y + (IsHorizontal() ? 0 : Offset));
			DrawRow(FirstRow + Slot, At);
		}
	}
	DrawArrow(NextHolder, NextTime, NextBox);
}

void OrvelListElement::DrawArrow(OrvelSymbolHolder& Holder, DWORD Time, const OrvelBox& Box)
{
	OrvelSymbol* Arrow = Holder.Symbol;
	if (!Arrow)
		return;
	Arrow->SetTime(Time, false);
	const OrvelPoint Position = GetPosition();
	OrvelTranslateScope Moved(Box.X0 - Position.X, Box.Y0 - Position.Y);
	Arrow->Draw();
}

void OrvelListElement::DrawRow(INT Index, const OrvelPoint& At)
{
	OrvelSymbol* Item = ItemHolder.Symbol;
	OrvelDrawContext* Context = GetDrawContext();
	if (Index < 0 || Index >= GetRowCount() || !Item || !Context)
		return;
	if (HasState(STATE_SINGLE_COLUMN))
		Item->SetTime(Rows[Index].Time, false);
	OrvelTranslateScope Moved(At.X, At.Y);
	// Texts of the item symbol without a string of their own show the
	// row's.
	if (!Context->PushOverrides())
		return;
	Context->SetTextOverride(&Rows[Index].Text);
	if (ColumnIds.empty())
		Item->Draw();
	else
		DrawColumns(*Item, Index);
	Context->PopOverrides();
}

void OrvelListElement::DrawColumns(OrvelSymbol& Item, INT Index)
{
	if (!Item.IsVisible())
		return;
	OrvelDrawContext* Context = GetDrawContext();
	OrvelButtonSymbol* States = HasState(STATE_SINGLE_COLUMN) ? nullptr : OrvelAsStateSymbol(&Item);
	for (INT Child = 0; Child < Item.GetInstanceCount(); Child++)
	{
		OrvelInstance* Instance = Item.GetInstance(Child);
		INT ColumnIndex = -1;
		for (size_t Id = 0; Id < ColumnIds.size() && ColumnIndex < 0; Id++)
			if (ColumnIds[Id] == Instance->Id)
				ColumnIndex = (INT)Id;
		if (ColumnIndex < 0)
		{
			Instance->Draw();
			continue;
		}
		if (!Context->PushOverrides())
			continue;
		const OrvelListItem& Row = Rows[Index];
		// Rows that AddItem made have no column texts: such a column shows
		// the row's own text.
		if ((size_t)ColumnIndex < Row.SubTexts.size())
		{
			Context->SetTextOverride(&Row.SubTexts[ColumnIndex].Text);
			Context->SetImageOverride(Row.SubTexts[ColumnIndex].Resource);
		}
		if (States)
		{
			const bool Selected = Index == Selection && ColumnIndex == Column && ShowsSelection();
			const INT State = Selected ? ORVEL_STATE_SELECTED : ORVEL_STATE_ENABLED;
			if ((size_t)State < States->StateFrames.size())
				Instance->PoseAt(States->StateFrames[State] * States->FrameLength, States->FrameLength, false);
		}
		Instance->Draw();
		Context->PopOverrides();
	}
}

void OrvelListElement::OnAdvance(DWORD Time, DWORD Step)
{
	OrvelNestingGuard Guard(ORVEL_WALK_UPDATE);
	if (!Guard.Entered())
		return;
	AdvanceClock(PreviousHolder, PreviousTime, PreviousPlaying, Time, Step);
	// A row's clock goes through copies: the step's keyframes may run
	// actions that reach the host, which may change the rows.
	for (INT Index = 0; Index < GetRowCount() && ItemHolder.Symbol; Index++)
	{
		DWORD RowTime = Rows[Index].Time;
		BYTE RowPlaying = Rows[Index].Playing;
		AdvanceClock(ItemHolder, RowTime, RowPlaying, Time, Step);
		if (Index < GetRowCount())
		{
			Rows[Index].Time = RowTime;
			Rows[Index].Playing = RowPlaying;
		}
	}
	AdvanceClock(NextHolder, NextTime, NextPlaying, Time, Step);
}

OrvelPoint OrvelListElement::GetAnchorPoint()
{
	Layout();
	if (!ItemHolder.Symbol || Selection < 0)
		return OrvelElement::GetAnchorPoint();
	return OrvelBoxAnchor(SlotBox(Selection - FirstRow));
}
