#include "ui/control/EditLine.h"
#include "ui/base/Saturate.h"
#include "ui/font/Font.h"
#include "ui/text/TextLayout.h"
#include "core/base/BuildConfig.h"

#include <cmath>

_WORD OrvelEditLine::Length() const
{
	if (!Text)
		return 0;
	return (_WORD)(Text->size() < 0xFFFF ? Text->size() : 0xFFFF);
}

INT OrvelEditLine::RunWidth(INT Sum, INT Count) const
{
	if (Count == 0)
		return 0;
	// The online build rounds in double precision, the offline one in
	// single precision, as each console build does.
	if (IsOfflineBuild())
		return OrvelToS32(ceilf((float)Sum * Scale + (float)(Count - 1) * Tracking));
	return OrvelToS32(ceil((double)Sum * (double)Scale + (double)(Count - 1) * (double)Tracking));
}

INT OrvelEditLine::TakeFitting(INT Index, INT Step, bool* Narrower) const
{
	const INT Total = Length();
	INT Sum = 0, Count = 0;
	for (; Index >= 0 && Index < Total; Index += Step)
	{
		// The character whose advance makes the run too wide is not taken.
		const INT Next = Sum + Font->GetCharWidth((*Text)[(size_t)Index]);
		if (RunWidth(Next, Count + 1) > Width)
			break;
		Sum = Next;
		Count++;
	}
	if (Narrower)
		*Narrower = RunWidth(Sum, Count) < Width;
	return Count;
}

_WORD OrvelEditLine::FitBackward(_WORD InEnd, bool* Narrower) const
{
	const _WORD Limit = InEnd < Length() ? InEnd : Length();
	if (Limit == 0 || !Font)
	{
		if (Narrower)
			*Narrower = !Font || 0 < Width;
		return 0;
	}
	return (_WORD)(Limit - TakeFitting(Limit - 1, -1, Narrower));
}

_WORD OrvelEditLine::FitForward(_WORD InFirst, bool* Narrower) const
{
	if (!Font)
	{
		if (Narrower)
			*Narrower = true;
		return Length();
	}
	if (InFirst >= Length())
	{
		if (Narrower)
			*Narrower = 0 < Width;
		return Length();
	}
	return (_WORD)(InFirst + TakeFitting(InFirst, 1, Narrower));
}

void OrvelEditLine::AfterInsert()
{
	const _WORD Total = Length();
	Caret++;
	if (Total == 1)
	{
		First = 0;
		End = 1;
	}
	else if ((Caret != 0 && Caret - 1 >= End) || Caret == Total)
	{
		End = Caret;
		First = FitBackward(Caret);
	}
	else
		End = FitForward(First);
}

void OrvelEditLine::AfterDelete()
{
	const _WORD Total = Length();
	if (Total == 0)
	{
		First = End = Caret = 0;
		return;
	}
	End = FitForward(First);
	if (End == Total)
		First = FitBackward(Total);
}

void OrvelEditLine::AfterBackspace()
{
	if (Caret == 0)
		return;
	const _WORD Total = Length();
	if (Total == 0)
	{
		First = End = Caret = 0;
		return;
	}
	Caret--;
	bool Narrower = false;
	if (Caret < First)
	{
		First = Caret > 0 ? (_WORD)(Caret - 1) : 0;
		End = FitForward(First);
	}
	else if (Alignment == ORVEL_HALIGN_LEFT)
	{
		// A left-aligned line that no longer fills its width shows the
		// end of the string.
		End = FitForward(First, &Narrower);
		if (Narrower)
		{
			End = Total;
			First = FitBackward(Total);
		}
	}
	else
	{
		// Other alignments keep the window's end and show more of the
		// start.
		if (End > 0)
			End--;
		First = FitBackward(End, &Narrower);
		if (Narrower)
			End = FitForward(First);
	}
}

void OrvelEditLine::MoveRight()
{
	if (Caret >= Length())
		return;
	Caret++;
	if (End < Caret)
	{
		End = Caret;
		First = FitBackward(Caret);
	}
}

void OrvelEditLine::MoveLeft()
{
	if (Caret == 0)
		return;
	Caret--;
	if (Caret < First)
	{
		First = Caret;
		End = FitForward(Caret);
	}
}

void OrvelEditLine::MoveHome()
{
	if (Length() == 0)
		return;
	First = 0;
	Caret = 0;
	End = FitForward(0);
}

void OrvelEditLine::MoveEnd()
{
	const _WORD Total = Length();
	if (Total == 0)
		return;
	Caret = End = Total;
	First = FitBackward(Total);
}

void OrvelEditLine::PlaceAt(_WORD Offset)
{
	const INT Placed = First + Offset;
	Caret = (_WORD)(Placed < Length() ? Placed : Length());
}

void OrvelEditLine::Reset()
{
	ResetPending = 1;
	Caret = End = Length();
	First = 0;
}

void OrvelEditLine::ShowEnd()
{
	const _WORD Total = Length();
	Caret = End = Total;
	First = Total > 0 ? FitBackward(Total) : 0;
}

void OrvelEditLine::GetVisibleText(OrvelWideString& Out)
{
	if (ResetPending)
	{
		ShowEnd();
		ResetPending = 0;
	}
	const _WORD Total = Length();
	const _WORD Last = End < Total ? End : Total;
	Out.clear();
	if (First < Last)
		Out.assign(Text->begin() + First, Text->begin() + Last);
}
