#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelPage;

// The pages on show, bottom to top. A page pushed exclusive hides the
// pages below it; one pushed non-exclusive shows over them. Each entry has
// a layer: a page goes above every entry of its layer or a lower one and
// below every entry of a higher layer. The first entry shown is the base
// index; entries below it are neither updated nor drawn. The stack does
// not own its pages (their documents do), and a page is on it at most once
// by its callers' convention.
//
// With input handling, pages are activated, deactivated, covered and
// uncovered as they come and go; with restart on reveal a pushed page
// starts from time 0 and plays, and pages that a pop reveals go back to
// time 0 (without being started).
class OrvelPageStack
{
public:
	struct FEntry
	{
		OrvelPage* Page = nullptr;
		BYTE Exclusive = 0;
		SBYTE Layer = 0;
	};

	OrvelPageStack(bool RestartOnReveal, bool InputHandling) { Init(RestartOnReveal, InputHandling); }
	OrvelPageStack(const OrvelPageStack&) = delete;
	OrvelPageStack& operator=(const OrvelPageStack&) = delete;

	// Empty, base 0, cursor at -1, -1.
	void Init(bool RestartOnReveal, bool InputHandling);
	// The first page pushed is exclusive whatever Exclusive says.
	void PushPage(OrvelPage* Page, bool Exclusive, SBYTE Layer);
	// Pops the topmost page of Layer or a lower one; with PopSeveral goes
	// on until it has popped an exclusive page (or none is left to pop).
	void PopPage(bool PopSeveral, SBYTE Layer);
	// The topmost page of Layer or a lower one; with ExclusiveOnly the
	// topmost exclusive one from the base index down. Null when none.
	OrvelPage* GetTopPage(bool ExclusiveOnly, SBYTE Layer) const;
	// Steps every shown page by Delta ms, from the base index up.
	void Update(DWORD Delta);
	// Starts the draw context's frame, draws every shown page from the
	// base index up, then the top page's cursor.
	void Draw();

	// Update and Draw walk the pages shown when they start, and skip one
	// that has left the stack meanwhile (a page listener's update may pop
	// and push pages): each is stepped and drawn once, one pushed meanwhile
	// from the next walk on.

	INT GetEntryCount() const { return (INT)Entries.size(); }
	const FEntry& GetEntry(INT Index) const { return Entries[Index]; }
	INT GetBaseIndex() const { return BaseIndex; }
	bool Holds(const OrvelPage* Page) const;

	SWORD CursorX = -1;
	SWORD CursorY = -1;

private:
	void Walk(void (*Step)(OrvelPage* Page, DWORD Delta), DWORD Delta);

	OrvelVector<FEntry> Entries;
	INT BaseIndex = 0;
	BYTE InputHandling = 0;
	BYTE RestartOnReveal = 0;
};
