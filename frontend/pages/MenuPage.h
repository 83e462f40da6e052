#pragma once
#include "ui/base/Listener.h"
#include "ui/document/PageListener.h"
#include "core/base/Types.h"

class FMenuPage;
class OrvelElement;
class OrvelInstance;
class OrvelPage;
class OrvelSymbol;

// The page listener a page object registers in its page's own listener
// list: it forwards the page's tick to FMenuPage::Update and does nothing
// else. Its page object makes it and holds one reference on it; a page
// that outlives the page object keeps a listener whose owner is gone
// (cleared by the page object's destructor), which forwards nothing.
class FMenuPageListener : public OrvelPageListener
{
public:
	explicit FMenuPageListener(FMenuPage* InOwner) : Owner(InOwner) {}
	INT OnActivate(OrvelPage*) override { return 0; }
	INT OnDeactivate(OrvelPage*) override { return 0; }
	INT OnCover(OrvelPage*, OrvelPage*) override { return 0; }
	INT OnUncover(OrvelPage*, OrvelPage*) override { return 0; }
	INT OnUpdate(OrvelPage* Page, DWORD Delta) override;
	INT OnPreDraw(OrvelPage*) override { return 0; }
	INT OnPostDraw(OrvelPage*) override { return 0; }
	INT OnKeyDown(OrvelPage*, const OrvelEvent*) override { return 0; }
	INT OnKeyUp(OrvelPage*, const OrvelEvent*) override { return 0; }

	FMenuPage* Owner;
};

// For a page with nothing to focus: hands the page's key presses and
// releases to its page object while no instance has the focus (then the
// focused instance's listeners do); forwards no tick.
class FMenuPageKeyListener : public FMenuPageListener
{
public:
	using FMenuPageListener::FMenuPageListener;
	INT OnUpdate(OrvelPage*, DWORD) override { return 0; }
	INT OnKeyDown(OrvelPage* KeyPage, const OrvelEvent* Key) override;
	INT OnKeyUp(OrvelPage* KeyPage, const OrvelEvent* Key) override;
};

// A page object's own key listener: made with the object, added to its
// page once, and cut loose from the object when the object goes (the page
// may keep it a while longer).
class FPageKeyListener
{
public:
	explicit FPageKeyListener(FMenuPage* Owner);
	~FPageKeyListener();
	FPageKeyListener(const FPageKeyListener&) = delete;
	FPageKeyListener& operator=(const FPageKeyListener&) = delete;
	// Adds it to Page (nothing without one, or when it listens there).
	void ListenTo(OrvelPage* Page);

private:
	FMenuPageKeyListener* Listener;
};

// The object that drives one screen: bound to its page by Attach, it waits
// for the page's opening animation before input reaches the page (the
// manager's input gate), closes the page with the id of the instance that
// closed it, opens child pages and message boxes, fetches the screen's
// texts and plays the interface cues. Screens derive from it and act on
// key releases (KeyUp). The base reacts to no key.
class FMenuPage : public OrvelListener
{
public:
	explicit FMenuPage(const char* InPageSection = nullptr);
	~FMenuPage() override;

	// The instance listener's operations, in its order, under the front
	// end's names.
	INT OnSetFocus(OrvelInteractiveInstance* Instance) override { return OnFocus(Instance); }
	INT OnKillFocus(OrvelInteractiveInstance*) override { return 0; }
	// Closes the page with the instance's id.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT OnEscape(OrvelInteractiveInstance*) override { return 0; }
	INT OnKeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override { return KeyDown(Instance, Key); }
	INT OnKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override { return KeyUp(Instance, Key); }

	virtual INT OnFocus(OrvelInteractiveInstance* Instance)
	{
		(void)Instance;
		return 0;
	}
	virtual INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
	{
		(void)Instance, (void)Key;
		return 0;
	}
	virtual INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
	{
		(void)Instance, (void)Key;
		return 0;
	}
	// Binds the page; every override calls the base first.
	virtual void Attach(OrvelPage* InPage, bool bInOverlay);
	virtual void OnChildClosed(FMenuPage* Child, DWORD ChildResult)
	{
		(void)Child, (void)ChildResult;
	}
	// A key pressed on the message page's instance, for the page that
	// opened it.
	virtual INT OnDialogInstanceKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
	{
		(void)Instance, (void)Key;
		return 0;
	}
	virtual INT PageHookB() { return 0; }
	virtual INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
	{
		(void)Instance, (void)Key;
		return 0;
	}
	virtual bool IsBusy() const { return bBusy != 0; }
	// The key of the pop-up text ("PopMsg") the screen shows as its own
	// message, for the state report; null while it shows none.
	virtual const TCHAR* ShownMessage() const { return nullptr; }
	virtual bool CapturesInput() const { return true; }
	virtual void PreTick() {}
	// Whether the focus slide may move onto Instance.
	virtual bool AcceptsFocusSlide(OrvelInstance* Instance)
	{
		(void)Instance;
		return true;
	}
	virtual bool PageHookD() { return true; }
	// Watches the opening animation; answers 0.
	virtual INT Update(DWORD Milliseconds);
	virtual void OnShown() { bIntro = 0; }
	// Pops the page and tells a parent.
	virtual void OnClosed();
	// The same, replaying the revealed page's opening first.
	virtual void OnBack();

	// For the screens.
	const TCHAR* GetText(const TCHAR* Section, const TCHAR* Key) const;
	void PlayEventCue(INT Type);
	void Close(DWORD ResultId);
	void Back(DWORD ResultId);
	FMenuPage* OpenChild(const TCHAR* PageId, bool bAsChild, bool bPopTop);
	FMenuPage* SwitchChild(const TCHAR* PageId, bool bAsChild);
	// Opens the message page as a child and sets it up with the title, the
	// message and the form (one button unless Flag is 0).
	FMenuPage* ShowMessage(const TCHAR* First, const TCHAR* Second, INT Flag);
	// Sets a text element's string ('|' a line break) and clears its
	// string-table entry.
	static void SetMultilineText(OrvelElement* Text, const char16_t* String);
	// Lays the bar instance's box, 2 units high, under the item instance
	// with the width of the item's text: centred on the item (alignment
	// 0) or from its left edge (1). The text is the first text element of
	// the item's own symbol, measured on the string it shows.
	static void PlaceUnderline(OrvelInstance* Item, OrvelInstance* Bar, INT Alignment);

	OrvelPage* Page = nullptr;
	BYTE bOverlay = 0;
	BYTE bAnimated = 0;
	BYTE bBusy = 0;
	BYTE bIntro = 0;
	FMenuPage* Parent = nullptr;
	DWORD Result = 0;
	FMenuPageListener* PageListener;
	const TCHAR* CommonSection = "Menu";
	const TCHAR* MessageSection = "PopMsg";
	const TCHAR* LocalizationPackage = "NewLocalize";
	const TCHAR* LanguageExt = "int";
	const char* PageSection = nullptr;

private:
	void FinishClose(bool bReplayRevealed);
};

// The message page's id.
constexpr DWORD MENU_DIALOG_PAGE_ID = 0x42CDDD54;

// OrvelSymbol::FindInstance on Symbol, then the same search depth first in
// the symbol of each instance whose element is an area, autonomous area,
// button, check box or radio button; null when absent everywhere.
OrvelInstance* FindInstanceDeep(DWORD Id, OrvelSymbol* Symbol);
// The instance's element, or null for none.
OrvelElement* GetInstanceElement(OrvelInstance* Instance);
