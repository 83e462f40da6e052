/*
 * Runs the screen on which a profile is created, loaded or saved. Cross on an item opens a warning
 * or starts a request, and Update then polls the monitor, which reports the end to OnFinished or
 * an interruption to OnInterrupted. MessageBox and PendingAnswer belong together: the code that
 * opens or receives a box sets both, and OnDialogKey uses them once and clears them.
 */
#include "frontend/pages/ProfilePage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "core/config/Localize.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueBack = 3;
}

void FProfilePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	FrontEndHost->ClearResumedFlag();
	if (Page)
		Page->SetFocus(FindPageInstance(Page, PROFILE_LOAD_ID));
}

void FProfilePage::SetTexts()
{
	const struct
	{
		DWORD Id;
		const char* Key;
	} Items[] = {{PROFILE_PAGE_TITLE_ID, "TITLE"}, {PROFILE_NEW_ID, "NEW"}, {PROFILE_LOAD_ID, "LOAD"}, {PROFILE_SAVE_ID, "SAVE"}};
	// These texts are looked up in the fixed Section, not in the section given to the constructor.
	for (const auto& Item : Items)
		SetInstanceNarrowText(FindPageInstance(Page, Item.Id), GetText(Section, Item.Key));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
}

INT FProfilePage::OnFocus(OrvelInteractiveInstance* Instance)
{
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FProfilePage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FProfilePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager)
		return 0;
	// Cross without a focused instance fails this test and matches none of the later ones, so it
	// does nothing.
	if (Key->Code == MenuKeyCross.Code && Instance)
	{
		switch (Instance->Id)
		{
		case PROFILE_NEW_ID:
			PlayEventCue(CueActionChoice);
			// ShowMessage's result is narrowed to the box class. If the cast gives null,
			// OnDialogKey ignores the keys, as it needs a box to close.
			MessageBox = dynamic_cast<FMessageBoxPage*>(
				ShowMessage(GetText(CommonSection, "WARNING"), GetText(MessageSection, "MC_OVERWRITE"), 0));
			PendingAnswer = ANSWER_Overwrite;
			FrontEndHost->ClearResumedFlag();
			break;
		case PROFILE_LOAD_ID:
			PlayEventCue(CueActionChoice);
			StartProfileLoad();
			break;
		case PROFILE_SAVE_ID:
			PlayEventCue(CueActionChoice);
			StartProfileSave(GetText(CommonSection, "DEFAULT_PROFILE_NAME"));
			break;
		default: break;
		}
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		GMenuManager->OpenPage("P_MainMenu", false, false);
	}
	else if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

INT FProfilePage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !MessageBox)
		return 0;
	const bool bCross = Key->Code == MenuKeyCross.Code;
	if (!bCross && Key->Code != MenuKeyCircle.Code)
		return 0;
	MessageBox->Validate(0);
	MessageBox = nullptr;
	// Box and answer are both cleared before the answer is acted on, so a retry that leads to a
	// new box finds no leftovers from this one. Circle becomes ANSWER_None, which closes the box
	// and does nothing more.
	const INT Answer = bCross ? PendingAnswer : ANSWER_None;
	PendingAnswer = ANSWER_None;
	switch (Answer)
	{
	case ANSWER_Overwrite:
		// OnFinished moves on to the main menu only while this flag is set, so a profile created
		// from this page must not carry the flag of the boot path.
		GCreateProfileFromBoot = 0;
		if (GMenuManager)
			GMenuManager->OpenPage("P_CreateProfile", false, false);
		break;
	case ANSWER_RetryLoad: StartProfileLoad(); break;
	case ANSWER_RetrySave: StartProfileSave(GetText(CommonSection, "DEFAULT_PROFILE_NAME")); break;
	case ANSWER_RetryDelete: StartProfileDelete(); break;
	default: break;
	}
	return 0;
}

INT FProfilePage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// The page passes itself twice: as the page and as the route whose OnInterrupted and
	// OnFinished are called back.
	MonitorMemoryStick(*this, *this);
	return Result;
}

void FProfilePage::OnInterrupted(FMessageBoxPage* Box, INT Answer)
{
	MessageBox = Box;
	PendingAnswer = Answer;
}

void FProfilePage::OnFinished(INT State, INT Status)
{
	if (!GMenuManager)
		return;
	const bool bProfileRequest =
		State == MEMORY_CARD_LoadRunning || State == MEMORY_CARD_NewProfileSaveRunning || State == MEMORY_CARD_SaveRunning;
	if (bProfileRequest && Status == STICK_Done)
	{
		// A reference, so the assignments below replace the live record itself.
		FOptionsRecord& Options = GMenuManager->Options;
		if (State == MEMORY_CARD_LoadRunning)
		{
			// The stick's record is checked like any record from outside.
			Options = SaveProfileManager()->GetRecord();
			// The check has to come before the next two calls, or unchecked values would be
			// applied and stored.
			CheckOptionsRecord(Options);
			GMenuManager->ApplyOptions();
			GMenuManager->SaveStateToVram();
			GMenuManager->MemoryCardState = MEMORY_CARD_Loaded;
		}
		else if (State == MEMORY_CARD_NewProfileSaveRunning)
		{
			Options = SaveProfileManager()->GetRecord();
			GMenuManager->SaveStateToVram();
			GMenuManager->MemoryCardState = MEMORY_CARD_NewProfileSaved;
		}
		else
			GMenuManager->MemoryCardState = MEMORY_CARD_Saved;
	}
	// A profile created at boot goes on to the main menu, unless the stick
	// was full.
	if (FrontEndHost->FirstStartFlag() && GCreateProfileFromBoot &&
		((bProfileRequest && (Status == STICK_Done || Status == STICK_Cancelled)) || Status == STICK_Failed ||
			Status == STICK_NoStick))
		GMenuManager->OpenPage("P_MainMenu", false, false);
	// A full stick is not among the statuses that open the main menu above, so the page stays and
	// the deletion can make room.
	if (bProfileRequest && Status == STICK_NoSpace)
		StartProfileDelete();
	// The save the player chose to load is damaged: it is named, and stays
	// on the stick; the live record is unchanged.
	else if (State == MEMORY_CARD_LoadRunning && Status == STICK_Damaged)
	{
		SaveProfileManager()->ResetRequest();
		MessageBox = dynamic_cast<FMessageBoxPage*>(ShowMessage(GetText(CommonSection, "WARNING"),
			Localize("BootUp", "M_DATACORRUPTED", "MemoryStick", LanguageExt, 0), 1));
		// With no pending answer, Cross and Circle both just close this notice.
		PendingAnswer = ANSWER_None;
	}
}
