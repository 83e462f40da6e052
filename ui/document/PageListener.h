#pragma once
#include "ui/base/Listener.h"
#include "core/base/Types.h"

class OrvelPage;
struct OrvelEvent;

// The page listener: what a page tells the listeners of its own list (the
// host's screens, which embed one) as it comes and goes on the page stack,
// steps, draws and gets keys. It shares the listeners' header (reference
// count, enabled byte) and their notification rule. The runtime has no
// implementation; it calls the first nine callbacks, the eight after them
// are the host's.
class OrvelPageListener : public OrvelListenerBase
{
public:
	using OrvelListenerBase::OrvelListenerBase;

	// Pushed, or revealed by a pop.
	virtual INT OnActivate(OrvelPage* Page) = 0;
	// Covered by an exclusive page, or popped.
	virtual INT OnDeactivate(OrvelPage* Page) = 0;
	// A non-exclusive page was pushed above it.
	virtual INT OnCover(OrvelPage* Page, OrvelPage* Covering) = 0;
	// A non-exclusive page above it was popped.
	virtual INT OnUncover(OrvelPage* Page, OrvelPage* Removed) = 0;
	virtual INT OnUpdate(OrvelPage* Page, DWORD Delta) = 0;
	virtual INT OnPreDraw(OrvelPage* Page) = 0;
	virtual INT OnPostDraw(OrvelPage* Page) = 0;
	virtual INT OnKeyDown(OrvelPage* Page, const OrvelEvent* Event) = 0;
	virtual INT OnKeyUp(OrvelPage* Page, const OrvelEvent* Event) = 0;
	virtual INT Unused1() { return 0; }
	virtual INT Unused2() { return 0; }
	virtual INT Unused3() { return 0; }
	virtual INT Unused4() { return 0; }
	virtual INT Unused5() { return 0; }
	virtual INT Unused6() { return 0; }
	virtual INT Unused7() { return 0; }
	virtual INT Unused8() { return 0; }
};
