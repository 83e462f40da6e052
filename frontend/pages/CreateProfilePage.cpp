/*
 * Turns presses on the page's buttons into key events for an edit box, and the confirmed text into
 * a new options record. KeyUp passes Cross to TypeKey, which sends a character or a backspace
 * through SendToEdit, or runs Validate. Validate either raises a message, held in MessagePage
 * until OnDialogKey closes it, or fills the live record, copies it to the profile store, opens the
 * profile page and starts the save, in that order. Without an edit box found by Attach, typing and
 * confirming do nothing.
 */
#include "frontend/pages/CreateProfilePage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "ui/base/Listener.h"
#include "ui/control/ControlKeys.h"
#include "ui/control/EditBoxElement.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ElementKind.h"
#include "ui/text/TextConversions.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueForward = 2, CueBack = 3;

	// The caption a key's button hands to its texts: the fallback text
	// source's text when it has one, else its default text.
	OrvelWideString KeyCaption(OrvelInstance* Instance)
	{
		OrvelElement* Element = GetInstanceElement(Instance);
		// The kind has to be checked before the cast: kinds up to this one are read as area
		// elements. Any other element, or none, gives an empty caption.
		if (!Element || Element->GetKind() > ORVEL_KIND_RADIOBUTTONINST)
			return OrvelWideString();
		const OrvelAreaElement* Area = static_cast<OrvelAreaElement*>(Element);
		return Area->FallbackText ? *Area->FallbackText : Area->DefaultText;
	}
}

void FCreateProfilePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	OrvelElement* Edit = GetInstanceElement(FindPageInstance(Page, CREATE_PROFILE_NAME_ID));
	// The cast depends on the kind check. An instance of another kind leaves NameEdit null, which
	// SendToEdit and Validate both test.
	NameEdit = Edit && Edit->GetKind() == ORVEL_KIND_EDITBOX ? static_cast<OrvelEditBoxElement*>(Edit) : nullptr;
	if (NameEdit)
		NameEdit->SetText(u"");
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "ACCEPT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	// A button's label is its default text, the fallback source cleared.
	SetInstanceNarrowText(FindPageInstance(Page, CREATE_PROFILE_BACKSPACE_ID), GetText("MenuKeyboard", "KB_BACKSPACE"));
	SetInstanceNarrowText(FindPageInstance(Page, CREATE_PROFILE_DONE_ID), GetText("MenuKeyboard", "KB_DONE"));
}

INT FCreateProfilePage::OnFocus(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FCreateProfilePage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FCreateProfilePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key)
		return 0;
	// The arrows just sound a cue here; this handler does not move the focus itself.
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code || Key->Code == MenuKeyLeft.Code ||
		Key->Code == MenuKeyRight.Code)
		PlayEventCue(CueActionChoice);
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		if (GMenuManager)
			GMenuManager->OpenPage(FrontEndHost->FirstStartFlag() && GCreateProfileFromBoot ? "P_MemoryCard" : "P_Profile", false,
				false);
	}
	else if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueForward);
		TypeKey(Instance);
	}
	return 0;
}

void FCreateProfilePage::TypeKey(OrvelInteractiveInstance* Instance)
{
	if (!Instance)
		return;
	// The order of the tests matters. "UL" and the two named keys come before the general rule,
	// which types a caption's first character: a key "A" types 'A', but "UL" would type 'U' and a
	// caption such as "DONE" would type 'D'.
	const OrvelString Label = WideToNarrowString(KeyCaption(Instance).c_str());
	if (Label == "UL")
		SendToEdit(Instance, ORVEL_KEY_CHARACTER, u'_');
	else if (Instance->Id == CREATE_PROFILE_BACKSPACE_ID)
		SendToEdit(Instance, ORVEL_KEY_BACKSPACE, 0);
	else if (Instance->Id == CREATE_PROFILE_DONE_ID)
		Validate();
	// A key without a caption types nothing.
	else if (!Label.empty())
		SendToEdit(Instance, ORVEL_KEY_CHARACTER, (char16_t)(SWORD)(signed char)Label[0]);
}

void FCreateProfilePage::SendToEdit(OrvelInteractiveInstance* Instance, DWORD Code, char16_t Character)
{
	if (!NameEdit)
		return;
	// The event is built here and given straight to the edit box, so the box receives text while
	// the pressed button is the instance in use.
	OrvelEvent Event;
	Event.Code = Code;
	Event.Character = Character;
	NameEdit->KeyDown(Instance, &Event);
}

void FCreateProfilePage::Validate()
{
	if (!NameEdit || !GMenuManager)
		return;
	// Kept in a local because the conversion below reads through its c_str pointer, which is valid
	// just as long as the string lives.
	const OrvelWideString Typed = NameEdit->GetText();
	const TCHAR* Name = UnicodeToAnsi(reinterpret_cast<const _WORD*>(Typed.c_str()));
	// A failed conversion is treated like an empty name. The return comes before any write, so the
	// live record and the typed text stay as they were.
	if (!Name || StrCompareNoCase(Name, "") == 0)
	{
		MessagePage = ShowMessage(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "MC_NONAME"), 1);
		return;
	}
	FOptionsRecord& Options = GMenuManager->Options;
	// Each field holds what fits of the name, whatever the edit box let
	// through.
	StrCopyBounded(Options.SaveTitle, sizeof(Options.SaveTitle), Name);
	StrCopyBounded(Options.ProfileName, sizeof(Options.ProfileName), Name);
	// Decided from the typed name now but applied after ResetOptions and ApplyOptions, so that the
	// reset cannot undo the unlocked values.
	const bool bUnlocks = StrCompareNoCase(Name, CREATE_PROFILE_UNLOCK_NAME) == 0;
	GMenuManager->ResetOptions();
	GMenuManager->ApplyOptions();
	if (bUnlocks)
	{
		Options.HighestStoryMission = CREATE_PROFILE_UNLOCKED_MISSION;
		Options.UnlockedChapter = CREATE_PROFILE_UNLOCKED_MISSION;
		Options.bGameCompleted = 1;
	}
	FProfileStore* Store = SaveProfileManager();
	// The whole record is copied once all its fields are set. The default save name written next
	// goes into the store's copy; the live record's SaveName is not touched here.
	Store->GetRecord() = Options;
	StrCopyBounded(Store->GetRecord().SaveName, sizeof(Store->GetRecord().SaveName), PROFILE_DEFAULT_SAVE);
	// Input and page drawing go off before the page changes and the save begins. This method does
	// not turn them on again.
	GMenuManager->bInputEnabled = 0;
	GMenuManager->bDrawPages = 0;
	GMenuManager->OpenPage("P_Profile", false, false);
	// Comes last: the store's record must be complete by now, and the profile page that watches
	// the save has just been opened.
	StartNewProfileSave();
}

INT FCreateProfilePage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyCross.Code && MessagePage)
	{
		if (FMessageBoxPage* Box = dynamic_cast<FMessageBoxPage*>(MessagePage))
			Box->Validate(0);
		// Forgotten even if the page was not a message box, so a second Cross finds nothing to
		// close.
		MessagePage = nullptr;
	}
	return 0;
}
