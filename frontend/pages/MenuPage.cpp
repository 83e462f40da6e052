/*
 * Binds a page object to its document page and carries it from opening to close. Attach hooks the
 * listener into the page and shuts input while an opening animation plays; the listener's ticks
 * then reach Update, which opens input again when the page stops playing. Close and Back store a
 * result and end in FinishClose, which pops the page and tells the parent linked by OpenChild,
 * SwitchChild or ShowMessage. The remaining helpers measure text for underlines, search nested
 * symbols and pass on keys while nothing has the focus.
 */
#include "frontend/pages/MenuPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MessageBoxPage.h"
#include "core/config/Localize.h"
#include "ui/base/NameHash.h"
#include "ui/base/Nesting.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ElementKind.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

INT FMenuPageListener::OnUpdate(OrvelPage* InPage, DWORD Delta)
{
	(void)InPage;
	return Owner ? Owner->Update(Delta) : 0;
}

FMenuPage::FMenuPage(const char* InPageSection) : PageListener(new FMenuPageListener(this)),
												  PageSection(InPageSection)
{
	PageListener->AddRef();
	if (GMenuManager)
	{
		LocalizationPackage = GMenuManager->LocalizationPackage;
		LanguageExt = GMenuManager->LanguageExt;
	}
}

FMenuPage::~FMenuPage()
{
	PageListener->Owner = nullptr;
	PageListener->Release();
}

INT FMenuPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	// Without an instance the parent is told result 0.
	Close(Instance ? Instance->Id : 0);
	return 1;
}

void FMenuPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	Page = InPage;
	bOverlay = bInOverlay ? 1 : 0;
	if (!Page)
		return;
	// Once per page: the shared plain page serves every page the registry
	// does not know, and each of them must tell it when its opening ends.
	if (!OrvelHolds(Page->Listeners, static_cast<OrvelPageListener*>(PageListener)))
		Page->AddListener(PageListener);
	// One instance with keyframes is enough to make the page wait, so the loop stops at the first.
	bAnimated = 0;
	for (INT i = 0; i < Page->GetInstanceCount() && !bAnimated; i++)
		if (OrvelInstance* Instance = Page->GetInstance(i))
			bAnimated = Instance->GetKeyframeCount() > 0 ? 1 : 0;
	bBusy = bIntro = bAnimated;
	if (bAnimated)
	{
		if (GMenuManager)
			GMenuManager->bInputEnabled = 0;
		return;
	}
	if (GMenuManager)
		GMenuManager->bInputEnabled = 1;
	// A page without keyframes is shown at once: OnShown runs inside Attach, before the rest of an
	// override that calls the base first.
	OnShown();
}

INT FMenuPage::Update(DWORD Milliseconds)
{
	(void)Milliseconds;
	if (!bAnimated || !bBusy || !Page)
		return 0;
	bBusy = Page->IsPlaying() ? 1 : 0;
	if (!bBusy)
	{
		// Close and Back clear bIntro, so an animation that ends after either of them does not
		// count as the opening and OnShown is not called for it.
		if (bIntro)
			OnShown();
		// Comes after OnShown, so an override of OnShown cannot keep input shut through this flag.
		if (GMenuManager)
			GMenuManager->bInputEnabled = 1;
	}
	return 0;
}

void FMenuPage::FinishClose(bool bReplayRevealed)
{
	if (OrvelRuntime* Runtime = GetRuntime())
	{
		OrvelPageStack& Stack = Runtime->PageStack;
		Stack.PopPage(false, 0);
		// The pop has already happened, so the last entry is the revealed page. An overlay skips
		// the replay.
		if (bReplayRevealed && !bOverlay && Stack.GetEntryCount() > 0)
			if (OrvelPage* Revealed = Stack.GetEntry(Stack.GetEntryCount() - 1).Page)
			{
				Revealed->SetTime(0, false);
				Revealed->SetPlaying(true);
			}
	}
	// The link is taken into a local and cleared before the call, so a parent that opens this same
	// object again from OnChildClosed does not have its new link wiped.
	FMenuPage* Told = bOverlay ? Parent : nullptr;
	Parent = nullptr;
	if (Told)
		Told->OnChildClosed(this, Result);
}

void FMenuPage::OnClosed()
{
	FinishClose(false);
}

void FMenuPage::OnBack()
{
	FinishClose(true);
}

const TCHAR* FMenuPage::GetText(const TCHAR* Section, const TCHAR* Key) const
{
	return Localize(Section, Key, LocalizationPackage, LanguageExt, 0);
}

void FMenuPage::PlayEventCue(INT Type)
{
	static const TCHAR* const CueNames[] = {"ActionChoice", "highlight", "Forward", "Back", "succeed", "failed", "menu", "menu_online"};
	// Types 0 to 7 index the table; -1 or 8 falls back to "ActionChoice".
	if (GMenuManager)
		GMenuManager->PlayCue(Type >= 0 && Type < (INT)(sizeof(CueNames) / sizeof(CueNames[0])) ? CueNames[Type] : CueNames[0]);
}

void FMenuPage::Close(DWORD ResultId)
{
	// Stored before OnClosed, because FinishClose passes it on to the parent.
	Result = ResultId;
	bIntro = 0;
	OnClosed();
}

void FMenuPage::Back(DWORD ResultId)
{
	Result = ResultId;
	bIntro = 0;
	OnBack();
}

FMenuPage* FMenuPage::OpenChild(const TCHAR* PageId, bool bAsChild, bool bPopTop)
{
	if (!GMenuManager || !PageId)
		return nullptr;
	// bPopTop counts only for a child; otherwise true is passed whatever the caller gave, and no
	// parent link is made here.
	FMenuPage* Child = bAsChild ? GMenuManager->OpenPageById(NameHash(PageId), true, bPopTop)
								: GMenuManager->OpenPageById(NameHash(PageId), false, true);
	if (Child && bAsChild)
	{
		Child->bOverlay = 1;
		Child->Parent = this;
	}
	return Child;
}

FMenuPage* FMenuPage::SwitchChild(const TCHAR* PageId, bool bAsChild)
{
	if (!GMenuManager || !PageId)
		return nullptr;
	FMenuPage* Child = GMenuManager->ShowPageById(NameHash(PageId), bAsChild);
	if (Child && bAsChild)
	{
		Child->bOverlay = 1;
		Child->Parent = this;
	}
	return Child;
}

FMenuPage* FMenuPage::ShowMessage(const TCHAR* First, const TCHAR* Second, INT Flag)
{
	if (!GMenuManager)
		return nullptr;
	FMenuPage* Box = GMenuManager->OpenPageById(MENU_DIALOG_PAGE_ID, true, false);
	if (Box)
	{
		Box->bOverlay = 1;
		Box->Parent = this;
		if (FMessageBoxPage* Message = dynamic_cast<FMessageBoxPage*>(Box))
			Message->Setup(First, Second, Flag);
	}
	return Box;
}

void FMenuPage::SetMultilineText(OrvelElement* Text, const char16_t* String)
{
	// The kind test guards the cast; an element of another kind is left as it is.
	if (Text && (Text->GetKind() == ORVEL_KIND_TEXT || Text->GetKind() == ORVEL_KIND_RICHTEXT))
		static_cast<OrvelTextBase*>(Text)->SetText(String);
}

namespace
{
	// The first text element among the instances of the item element's own
	// symbol (an area's content), or null.
	OrvelText* FirstTextOfItem(OrvelElement* Item)
	{
		if (!Item || Item->GetKind() > ORVEL_KIND_RADIOBUTTONINST)
			return nullptr;
		OrvelSymbol* Symbol = static_cast<OrvelAreaElement*>(Item)->Holder.Symbol;
		for (INT i = 0; Symbol && i < Symbol->GetInstanceCount(); i++)
		{
			OrvelElement* Element = GetInstanceElement(Symbol->GetInstance(i));
			if (Element && Element->GetKind() == ORVEL_KIND_TEXT)
				return static_cast<OrvelText*>(Element);
		}
		return nullptr;
	}

	// The width the text takes laid out with the item's string (a button's
	// label, else the text's own): measured with the auto-size flag, then
	// its own string and flag put back.
	INT MeasuredTextWidth(OrvelElement* Item, OrvelText* Text)
	{
		if (!Text)
			return 0;
		// Own string and entry are kept here because SetMultilineText replaces the one and clears
		// the other; without the restore below, measuring would change what the screen shows.
		const OrvelWideString Own = Text->OwnString;
		OrvelStringEntry* const Entry = Text->StringEntry;
		const BYTE AutoSize = Text->AutoSize;
		const OrvelWideString& Label = static_cast<OrvelAreaElement*>(Item)->DefaultText;
		// A copy, so the pointer given to SetMultilineText does not lead into the string being
		// replaced.
		const OrvelWideString Shown = Label.empty() ? Text->GetShownString() : Label;
		FMenuPage::SetMultilineText(Text, Shown.c_str());
		Text->AutoSize = 1;
		OrvelBox Box;
		Text->GetBounds(Box);
		Text->AutoSize = AutoSize;
		Text->AssignString(Own.c_str());
		Text->StringEntry = Entry;
		return Box.X1 - Box.X0;
	}
}

void FMenuPage::PlaceUnderline(OrvelInstance* Item, OrvelInstance* Bar, INT Alignment)
{
	OrvelElement* ItemElement = GetInstanceElement(Item);
	OrvelElement* BarElement = GetInstanceElement(Bar);
	// The kind is checked before the cast to a box visual further down; a bar that fails stays
	// where it was.
	if (!ItemElement || !BarElement || !BarElement->Visual || BarElement->Visual->GetKind() < 3)
		return;
	OrvelBox Bounds;
	ItemElement->GetBounds(Bounds);
	const INT Width = MeasuredTextWidth(ItemElement, FirstTextOfItem(ItemElement));
	OrvelBox& Box = static_cast<OrvelBoxVisual*>(BarElement->Visual)->Box;
	Box.Y0 = Bounds.Y1;
	Box.Y1 = (SWORD)(Bounds.Y1 + 2);
	// With bounds 100 to 200 and a width of 40, alignment 1 gives a bar from 100 to 140, and any
	// other value centres it: 150 - 20 = 130, so 130 to 170. An item without a text has width 0,
	// which leaves the bar no length.
	const INT Left = Alignment == 1 ? Bounds.X0 : (Bounds.X0 + Bounds.X1) / 2 - Width / 2;
	Box.X0 = (SWORD)Left;
	Box.X1 = (SWORD)(Left + Width);
}

namespace
{
	// Deeper than menu documents place symbols in symbols; a document
	// that places a symbol inside itself ends here.
	constexpr INT DeepSearchLimit = ORVEL_MAX_NESTING;

	OrvelInstance* FindInstanceWithin(DWORD Id, OrvelSymbol* Symbol, INT Depth)
	{
		if (!Symbol || Depth > DeepSearchLimit)
			return nullptr;
		// The symbol's own instances come first, so a match at this level wins over one with the
		// same id deeper down.
		if (OrvelInstance* Found = Symbol->FindInstance(Id))
			return Found;
		for (INT i = 0; i < Symbol->GetInstanceCount(); i++)
		{
			OrvelElement* Element = GetInstanceElement(Symbol->GetInstance(i));
			// Only these kinds are cast to an area element and entered; the lower bound keeps
			// plain elements such as texts out of the cast.
			if (!Element || Element->GetKind() < ORVEL_KIND_AREAINST || Element->GetKind() > ORVEL_KIND_RADIOBUTTONINST)
				continue;
			if (OrvelInstance* Found = FindInstanceWithin(Id, static_cast<OrvelAreaElement*>(Element)->Holder.Symbol, Depth + 1))
				return Found;
		}
		return nullptr;
	}
}

OrvelInstance* FindInstanceDeep(DWORD Id, OrvelSymbol* Symbol)
{
	return FindInstanceWithin(Id, Symbol, 0);
}

OrvelElement* GetInstanceElement(OrvelInstance* Instance)
{
	return Instance ? Instance->Element : nullptr;
}

FPageKeyListener::FPageKeyListener(FMenuPage* Owner) : Listener(new FMenuPageKeyListener(Owner))
{
	Listener->AddRef();
}

FPageKeyListener::~FPageKeyListener()
{
	Listener->Owner = nullptr;
	Listener->Release();
}

void FPageKeyListener::ListenTo(OrvelPage* Page)
{
	// The check makes repeated calls for the same page harmless; a second entry in the list could
	// deliver a key twice.
	if (Page && !OrvelHolds(Page->Listeners, static_cast<OrvelPageListener*>(Listener)))
		Page->AddListener(Listener);
}

INT FMenuPageKeyListener::OnKeyDown(OrvelPage* KeyPage, const OrvelEvent* Key)
{
	// The instance handed on is null, so a KeyDown override reached this way must not use it
	// unchecked. With a focused instance this answers 0, which keeps the key from being handled
	// twice.
	return Owner && KeyPage && !KeyPage->GetFocus() ? Owner->KeyDown(nullptr, Key) : 0;
}

INT FMenuPageKeyListener::OnKeyUp(OrvelPage* KeyPage, const OrvelEvent* Key)
{
	// The focus is looked up again at the release, so a press handled here may have its release go
	// to an instance focused in between.
	return Owner && KeyPage && !KeyPage->GetFocus() ? Owner->KeyUp(nullptr, Key) : 0;
}
