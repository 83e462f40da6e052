#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/timeline/Symbol.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelListener;
class OrvelPageListener;
struct OrvelEvent;

// A symbol of type "Page": what the page stack shows. Besides its
// timeline it keeps the instance that has the focus (keys go to its
// element), the instance that holds a pointer press, its own listeners
// (page listeners, reference counted) and its cursor symbols (not owned;
// the last is the active cursor). Every notification to its listeners
// follows the listeners' rule (ui/base/Listener.h).
class OrvelPage : public OrvelSymbol
{
	ORVEL_POOLED_CLASS(OrvelPage)
public:
	OrvelPage() = default;
	// Drops the listeners' references; the cursor symbols stay their
	// document's.
	~OrvelPage() override;
	void Accept(OrvelVisitor& Visitor) override;
	// The timeline, the active cursor's, then OnUpdate.
	void Update(DWORD Delta) override;
	// OnPreDraw, the timeline, OnPostDraw; the listeners' answers never
	// keep the page from drawing.
	void Draw() override;
	INT GetType() const override { return ORVEL_SYMBOL_PAGE; }

	// The old focus loses its focus and the new one (when there is one)
	// takes it; Instance is stored whatever they answer.
	void SetFocus(OrvelInstance* Instance);
	OrvelInstance* GetFocus() const { return Focus; }
	// The focus becomes the first interactive instance whose focused bit
	// is set; without one it stays as it was. (Moving the focus between
	// instances changes only their bits.)
	void SyncFocus();
	// The first focus: the first enabled interactive instance marked as
	// the default focus, else the first enabled one. Every other instance
	// with its focused bit loses the focus, in page order, before the
	// chosen one takes it. Without an enabled one the page has no focus
	// and nothing is told.
	void ResetFocus();
	// Each neighbour id (not 0) of the interactive instances becomes the
	// page's interactive instance of that id; null when it has none.
	void LinkNeighbours();
	// The page's listeners hear the key first (whatever they answer), then
	// the focus's element gets it and the focus is resynchronised; its
	// answer is the result. A focused interactive instance that is not
	// enabled does not get a key down: the focus is resynchronised and the
	// result is 0. Without a focus: 0.
	INT KeyDown(const OrvelEvent* Event);
	INT KeyUp(const OrvelEvent* Event);
	// Pushed or revealed.
	void Activate();
	// Covered by an exclusive page or popped: a pointer press is given up
	// (the pressed element hears the pointer leave), then OnDeactivate.
	void Deactivate();
	// OnCover; then, when the covering page has a visible interactive
	// instance, the press is given up and the focus loses its focus (the
	// page keeps its focus pointer).
	void Cover(OrvelPage* Covering);
	// OnUncover; the focus takes its focus again.
	void Uncover(OrvelPage* Removed);
	// The active cursor drawn at X, Y, when the page has one.
	void DrawCursor(SWORD X, SWORD Y);

	// Takes a reference.
	void AddListener(OrvelPageListener* Listener);
	// The last added listener, with a reference for the caller, or null.
	// What *Out held is overwritten, not released (pass an empty one).
	void GetTopListener(OrvelPageListener** Out) const;
	INT GetListenerCount() const { return (INT)Listeners.size(); }
	// Adds Listener to every interactive instance of the page, in order,
	// each with its own reference; removes every listener from them.
	void AddListenerToControls(OrvelListener* Listener);
	void RemoveListenersFromControls();
	// Whether an interactive instance of the page has its visible bit set.
	bool HasVisibleInteractive() const;

	OrvelInstance* Focus = nullptr;
	OrvelInstance* Pressed = nullptr;
	OrvelVector<OrvelPageListener*> Listeners;
	OrvelVector<OrvelSymbol*> CursorSymbols;

private:
	void ReleasePress();
};
