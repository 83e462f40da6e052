/*
 * Ties the game engine to the menu runtime. Documents are opened into a small table of slots, and
 * a page is found in them by its hashed name, pushed on the runtime's page stack and paired with a
 * page object from the page registry. Each frame the engine passes time, keys and drawing through
 * the manager to that stack. Init makes the runtime when there is none; without one a load leaves
 * its slot null, and showing a page answers null.
 */
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "core/containers/TextParse.h"
#include "core/object/Object.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/MaterialModifiers.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "ui/base/DrawContext.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/element/Element.h"
#include "ui/element/ElementKind.h"
#include "ui/host/MenuCanvas.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/text/StringTable.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <string>

ENGINE_IMAGE_DATA FMenuManager* GMenuManager = nullptr;
ENGINE_IMAGE_DATA BYTE GMenuMusicPlaying = 0;

namespace
{
	// Made once per run and kept from collection.
	ENGINE_IMAGE_DATA UFinalBlend* MenuBlend = nullptr;

	const TCHAR InGameDocument[] = "QOR_INGAME.mgb";
	constexpr DWORD StringTableId = 0xCFC6AC10; // NameHash("sw_strings")
}

void EnsureMenuFinalBlend()
{
	// Only the first call constructs the blend; later calls hand the same one to the drawing
	// again.
	if (!MenuBlend)
	{
		MenuBlend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), UObject::GetTransientPackage(),
			FName("MenuFinalBlend", FNAME_Add), 0);
		if (MenuBlend)
			UObject::AddToRoot(MenuBlend);
	}
	SetMenuFinalBlend(MenuBlend);
}

void ForgetMenuFinalBlend()
{
	// The blend is neither destroyed nor taken off the root here. With the pointer null, the next
	// EnsureMenuFinalBlend makes a new one.
	MenuBlend = nullptr;
	SetMenuFinalBlend(nullptr);
}

#define MENU_KEY(Name, Code) const OrvelEvent Name{Code, 0, {}};
MENU_KEY(MenuKeyUp, 38)
MENU_KEY(MenuKeyDown, 40)
MENU_KEY(MenuKeyLeft, 37)
MENU_KEY(MenuKeyRight, 39)
MENU_KEY(MenuKeyCross, 47)
MENU_KEY(MenuKeyTriangle, 48)
MENU_KEY(MenuKeySquare, 49)
MENU_KEY(MenuKeyCircle, 50)
MENU_KEY(MenuKeySelect, 51)
MENU_KEY(MenuKeyStart, 52)
#undef MENU_KEY

const OrvelEvent* MenuKeyRecord(INT Code)
{
	// The answer has to be the address of the shared record, because pages compare keys by address
	// and an equal copy would match nothing. Code 47 gives MenuKeyCross; code 41 is in no record
	// and gives null.
	static const OrvelEvent* const Keys[] = {&MenuKeyUp, &MenuKeyDown, &MenuKeyLeft, &MenuKeyRight, &MenuKeyCross, &MenuKeyTriangle,
		&MenuKeySquare, &MenuKeyCircle, &MenuKeySelect, &MenuKeyStart};
	for (const OrvelEvent* Key : Keys)
		if ((INT)Key->Code == Code)
			return Key;
	return nullptr;
}

FMenuManager::FMenuManager()
{
	MakeNewOptionsRecord(Options);
}

FMenuManager::~FMenuManager()
{
	CloseMenus();
	ReleaseCues();
	// Another manager may already have taken the global, so it is cleared only while it still
	// names this one.
	if (GMenuManager == this)
		GMenuManager = nullptr;
}

void FMenuManager::CloseMenus()
{
	// The slots go before the runtime, because UnloadDocument needs the runtime to pop the pages
	// and close each document.
	for (INT Slot = 0; Slot < MENU_DOCUMENT_SLOTS; Slot++)
		UnloadDocument(Slot);
	if (GetRuntime())
		DestroyRuntime();
}

void FMenuManager::Init(INT Language)
{
	if (!GetRuntime())
		SetRuntime(CreateMenuRuntime());
	EnsureMenuFinalBlend();
	LocalizationPackage = "NewLocalize";
	LanguageExt = Language == 2 ? "fra" : Language == 3 ? "esp"
														: "int";
	memset(Status, 0, sizeof(Status));
	RegisterCues();
}

void FMenuManager::SetViewport(UViewport* InViewport)
{
	Viewport = InViewport;
	if (GetRuntime())
		GetRuntime()->SetHostContext(InViewport);
}

void FMenuManager::LoadDocument(const TCHAR* Name, INT Slot)
{
	if (!Name)
		return;
	// The loop ends as soon as Slot is set. With slots 0 and 1 in use it gives 2; with all five in
	// use Slot stays -1 and the range check below returns.
	if (Slot == -1)
		for (INT i = 0; i < MENU_DOCUMENT_SLOTS && Slot == -1; i++)
			if (!Documents[i])
				Slot = i;
	// No room: nothing loads and no slot changes.
	if (Slot < 0 || Slot >= MENU_DOCUMENT_SLOTS)
		return;
	if (strcmp(Name, InGameDocument) == 0)
	{
		bInGame = 1;
		// The boot copy has to be in Options before ApplyOptions sends them to the engine.
		RestoreOptionsFromBoot();
		ApplyOptions();
	}
	else
		bInGame = 0;
	// Every data root holds the documents in its system folder's "ORVEL"
	// (the host folders mirror the disc), so the path is the same on each.
	const std::string Path = std::string("ORVEL/") + Name;
	INT Error = 0;
	// Without a runtime the slot becomes null and still counts as empty for the next search,
	// although the name is stored.
	Documents[Slot] = GetRuntime() ? GetRuntime()->OpenDocumentPath(FMenuPath(Path.c_str()), &Error) : nullptr;
	StrCopyBounded(DocumentNames[Slot], MENU_DOCUMENT_NAME_SIZE, Name);
}

void FMenuManager::UnloadDocument(INT Slot)
{
	if (OrvelRuntime* Runtime = GetRuntime())
	{
		OrvelPageStack& Stack = Runtime->PageStack;
		// Pages of every document are popped, not just this slot's, so that none is on the stack
		// when its document closes. If a pop does not shrink the stack the loop breaks, as it
		// would otherwise never end.
		for (INT Count = Stack.GetEntryCount(); Count > 0; Count = Stack.GetEntryCount())
		{
			Stack.PopPage(true, 0);
			if (Stack.GetEntryCount() >= Count)
				break;
		}
		if (Slot >= 0 && Slot < MENU_DOCUMENT_SLOTS && Documents[Slot])
			Runtime->CloseDocument(&Documents[Slot]);
	}
	if (Slot >= 0 && Slot < MENU_DOCUMENT_SLOTS)
	{
		Documents[Slot] = nullptr;
		DocumentNames[Slot][0] = 0;
	}
	MenuPageRegistry().Clear();
}

OrvelProject* FMenuManager::FindDocument(const TCHAR* Name) const
{
	// With documents in slots 0 and 2 and slot 1 empty, the one in slot 2 is not found. FindPage
	// passes over empty slots instead.
	for (INT Slot = 0; Slot < MENU_DOCUMENT_SLOTS && Documents[Slot]; Slot++)
		if (Name && strcmp(DocumentNames[Slot], Name) == 0)
			return Documents[Slot];
	return nullptr;
}

OrvelPage* FMenuManager::FindPage(DWORD Id) const
{
	for (OrvelProject* Document : Documents)
		if (Document)
			if (OrvelSymbol* Page = Document->FindPage(Id))
				return static_cast<OrvelPage*>(Page);
	return nullptr;
}

FMenuPage* FMenuManager::SwitchToPage(const TCHAR* PageId)
{
	return PageId ? ShowPageById(NameHash(PageId), false) : nullptr;
}

FMenuPage* FMenuManager::ShowPageById(DWORD Id, bool bOverlay)
{
	OrvelPage* Page = FindPage(Id);
	return Page ? ShowPage(Page, bOverlay) : nullptr;
}

FMenuPage* FMenuManager::OpenPage(const TCHAR* PageId, bool bOverlay, bool bPopTop)
{
	return PageId ? OpenPageById(NameHash(PageId), bOverlay, bPopTop) : nullptr;
}

FMenuPage* FMenuManager::OpenPageById(DWORD Id, bool bOverlay, bool bPopTop)
{
	// The page is looked up before the pop, so an unknown id leaves the stack as it was.
	OrvelPage* Page = FindPage(Id);
	if (!Page || !GetRuntime())
		return nullptr;
	if (bPopTop)
		GetRuntime()->PageStack.PopPage(false, 0);
	return AttachPage(Page, bOverlay, true);
}

FMenuPage* FMenuManager::ShowPage(OrvelPage* Page, bool bOverlay)
{
	if (!Page || !GetRuntime())
		return nullptr;
	// A page that is no overlay takes the place of the top one; an overlay is pushed above it.
	if (!bOverlay)
		GetRuntime()->PageStack.PopPage(false, 0);
	return AttachPage(Page, bOverlay, false);
}

// Both callers have checked Page and the runtime, so neither is tested here. The registry's answer
// is used unchecked too: Find has to give an object for every page id that is shown.
FMenuPage* FMenuManager::AttachPage(OrvelPage* Page, bool bOverlay, bool bReplaceListeners)
{
	GetRuntime()->PageStack.PushPage(Page, !bOverlay, 0);
	ResolveStringTexts(Page);
	Page->ResetFocus();
	FMenuPage* Object = MenuPageRegistry().Find(Page->Id);
	if (bReplaceListeners)
		Page->RemoveListenersFromControls();
	Page->AddListenerToControls(Object);
	Object->Attach(Page, bOverlay);
	// Find's reference, held for the call; the registry and the controls
	// keep theirs.
	Object->Release();
	return Object;
}

// A text that begins with '@' names a string table entry: "@Foo" is looked up by the hash of
// "Foo". Each character is cut to one byte, so entry names have to be plain ASCII. A hash of 0
// leaves the text as it stands.
void FMenuManager::ResolveStringTexts(OrvelPage* Page)
{
	for (INT i = 0; i < Page->GetInstanceCount(); i++)
	{
		OrvelInstance* Instance = Page->GetInstance(i);
		OrvelElement* Element = Instance ? Instance->Element : nullptr;
		if (!Element || (Element->GetKind() != ORVEL_KIND_TEXT && Element->GetKind() != ORVEL_KIND_RICHTEXT))
			continue;
		OrvelTextBase* Text = static_cast<OrvelTextBase*>(Element);
		const OrvelWideString& Shown = Text->GetShownString();
		if (Shown.empty() || Shown[0] != u'@')
			continue;
		std::string Entry;
		for (size_t c = 1; c < Shown.size(); c++)
			Entry.push_back((char)Shown[c]);
		const DWORD Hash = NameHash(Entry.c_str());
		if (Hash != 0)
			Text->SetStringEntry(OrvelStringKey{StringTableId, Hash});
	}
}

FMenuPage* FMenuManager::GetTopPageObject() const
{
	OrvelRuntime* Runtime = GetRuntime();
	if (!Runtime || Runtime->PageStack.GetEntryCount() < 1)
		return nullptr;
	OrvelPage* Top = Runtime->PageStack.GetEntry(Runtime->PageStack.GetEntryCount() - 1).Page;
	if (!Top || Top->Listeners.empty())
		return nullptr;
	// The page object is reached through the listener added last. A listener of another kind fails
	// the cast and gives null.
	FMenuPageListener* Listener = dynamic_cast<FMenuPageListener*>(Top->Listeners.back());
	return Listener ? Listener->Owner : nullptr;
}

void FMenuManager::PreTick()
{
	if (FMenuPage* Top = GetTopPageObject())
		Top->PreTick();
}

void FMenuManager::Tick(FLOAT DeltaSeconds)
{
	// The fraction of a millisecond is dropped and not carried over: a frame of 1/60 second counts
	// as 16.
	const DWORD Milliseconds = (DWORD)(QWORD)(DeltaSeconds * 1000.f);
	if (GetRuntime() && GetRuntime()->PageStack.GetEntryCount() > 0)
		GetRuntime()->PageStack.Update(Milliseconds);
}

void FMenuManager::Draw()
{
	OrvelRuntime* Runtime = GetRuntime();
	if (!Runtime || Runtime->PageStack.GetEntryCount() < 1)
		return;
	PlatformGfxClearDepth(0);
	PlatformGfxClear(GFX_CLEAR_DEPTH);
	UCanvas* Canvas = Viewport ? Viewport->Canvas : nullptr;
	if (Canvas)
		Canvas->Update();
	GetDrawContext()->StartFrame();
	if (bDrawPages)
		Runtime->PageStack.Draw();
	if (Canvas)
		Canvas->FlushBatcher();
}

INT FMenuManager::HandleInput(const OrvelEvent* Key, bool bPressed, FLOAT Value)
{
	(void)Value;
	// With input off the key is reported as consumed, even one without a record.
	if (!bInputEnabled)
		return 1;
	OrvelRuntime* Runtime = GetRuntime();
	if (!Key || !Runtime || Runtime->PageStack.GetEntryCount() < 1)
		return 0;
	OrvelPage* Top = Runtime->PageStack.GetEntry(Runtime->PageStack.GetEntryCount() - 1).Page;
	FMenuPage* Object = GetTopPageObject();
	if (!Top || (Object && Object->IsBusy()))
		return 0;
	const INT Result = bPressed ? Top->KeyDown(Key) : Top->KeyUp(Key);
	// The page has already acted on the key, but its result counts only if its object captures
	// input. Otherwise 0 lets the key go on to others.
	return Object && Object->CapturesInput() ? Result : 0;
}
