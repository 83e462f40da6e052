#include "ui/document/PageStack.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Snapshot.h"
#include "ui/document/Page.h"

// Page callbacks (a page listener's) may push and pop pages while an
// operation below goes over the entries: every read of an entry checks
// the index against the entries there are at that moment.

void OrvelPageStack::Init(bool InRestartOnReveal, bool InInputHandling)
{
	Entries.clear();
	BaseIndex = 0;
	RestartOnReveal = InRestartOnReveal ? 1 : 0;
	InputHandling = InInputHandling ? 1 : 0;
	CursorX = -1;
	CursorY = -1;
}

void OrvelPageStack::PushPage(OrvelPage* Page, bool Exclusive, SBYTE Layer)
{
	if (!Page)
		return;
	INT Place = GetEntryCount();
	while (Place > 0 && Layer < Entries[Place - 1].Layer)
		Place--;
	if (Entries.empty())
		Exclusive = true;
	if (InputHandling)
		for (INT Index = Place - 1; Index >= BaseIndex; Index--)
		{
			if (Index >= GetEntryCount())
				continue;
			OrvelPage* Below = Entries[Index].Page;
			if (Exclusive)
				Below->Deactivate();
			else
				Below->Cover(Page);
		}
	if (Place > GetEntryCount())
		Place = GetEntryCount();
	FEntry Entry;
	Entry.Page = Page;
	Entry.Exclusive = Exclusive ? 1 : 0;
	Entry.Layer = Layer;
	Entries.insert(Entries.begin() + Place, Entry);
	// A page that goes in below the base leaves the base index as it was,
	// though the entries from there on moved up by one.
	if (Exclusive && BaseIndex < Place)
		BaseIndex = Place;
	if (InputHandling)
		Page->Activate();
	if (RestartOnReveal)
	{
		Page->SetTime(0, true);
		Page->SetPlaying(true);
	}
}

void OrvelPageStack::PopPage(bool PopSeveral, SBYTE Layer)
{
	bool Popped = false;
	// Where the exclusive page that was popped stood: the pages from the
	// new base up to there are revealed.
	INT RevealEnd = -1;
	for (;;)
	{
		INT Index = GetEntryCount() - 1;
		while (Index >= 0 && Entries[Index].Layer > Layer)
			Index--;
		if (Index < 0)
		{
			if (!Popped)
				return;
			break;
		}
		const FEntry Removed = Entries[Index];
		Entries.erase(Entries.begin() + Index);
		Popped = true;
		if (InputHandling)
			Removed.Page->Deactivate();
		if (Removed.Exclusive)
		{
			RevealEnd = Index;
			break;
		}
		if (InputHandling)
			for (INT Below = Index - 1; Below >= 0; Below--)
			{
				if (Below >= GetEntryCount())
					continue;
				const FEntry Entry = Entries[Below];
				Entry.Page->Uncover(Removed.Page);
				if (Entry.Exclusive)
					break;
			}
		if (!PopSeveral)
			break;
	}
	BaseIndex = 0;
	for (INT Index = GetEntryCount() - 1; Index >= 0; Index--)
		if (Entries[Index].Exclusive)
		{
			BaseIndex = Index;
			break;
		}
	for (INT Index = BaseIndex; Index < RevealEnd && Index < GetEntryCount(); Index++)
	{
		OrvelPage* Revealed = Entries[Index].Page;
		if (RestartOnReveal)
			Revealed->SetTime(0, true);
		if (InputHandling)
			Revealed->Activate();
	}
}

OrvelPage* OrvelPageStack::GetTopPage(bool ExclusiveOnly, SBYTE Layer) const
{
	if (Entries.empty())
		return nullptr;
	INT Index = GetEntryCount() - 1;
	if (ExclusiveOnly && BaseIndex < Index)
		Index = BaseIndex;
	for (; Index >= 0; Index--)
	{
		const FEntry& Entry = Entries[Index];
		if (Entry.Layer <= Layer && (!ExclusiveOnly || Entry.Exclusive))
			return Entry.Page;
	}
	return nullptr;
}

bool OrvelPageStack::Holds(const OrvelPage* Page) const
{
	for (const FEntry& Entry : Entries)
		if (Entry.Page == Page)
			return true;
	return false;
}

void OrvelPageStack::Walk(void (*Step)(OrvelPage* Page, DWORD Delta), DWORD Delta)
{
	const INT First = BaseIndex > 0 ? BaseIndex : 0;
	const INT Count = GetEntryCount() - First;
	if (Count <= 0)
		return;
	OrvelSnapshot<OrvelPage*> Shown((size_t)Count);
	for (INT Index = First; Index < GetEntryCount(); Index++)
		Shown.Add(Entries[Index].Page);
	for (size_t Index = 0; Index < Shown.Size(); Index++)
		if (Holds(Shown[Index]))
			Step(Shown[Index], Delta);
}

void OrvelPageStack::Update(DWORD Delta)
{
	Walk([](OrvelPage* Page, DWORD Step) { Page->Update(Step); }, Delta);
}

void OrvelPageStack::Draw()
{
	if (OrvelDrawContext* Context = GetDrawContext())
		Context->StartFrame();
	Walk([](OrvelPage* Page, DWORD) { Page->Draw(); }, 0);
	if (!Entries.empty())
		Entries.back().Page->DrawCursor(CursorX, CursorY);
}
