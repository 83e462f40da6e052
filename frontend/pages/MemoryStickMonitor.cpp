/*
 * Starts the profile store's load, save and delete requests and looks once a frame for their end.
 * A start shuts the menus, raises GMemoryStickBusy and records the request in the manager's
 * memory-card state. MonitorMemoryStick later reads that state with the store's status, opens the
 * menus, lowers the flag and hands the outcome to the page's route.
 */
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/saves/ProfileStore.h"
#include "core/config/Localize.h"
#include "core/containers/TextParse.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA BYTE GMemoryStickBusy = 0;

namespace
{
	void SetMenusShown(bool bShown)
	{
		if (!GMenuManager)
			return;
		GMenuManager->bInputEnabled = bShown ? 1 : 0;
		GMenuManager->bDrawPages = bShown ? 1 : 0;
	}

	INT MemoryCardState()
	{
		return GMenuManager ? GMenuManager->MemoryCardState : 0;
	}

	void SetMemoryCardState(INT State)
	{
		if (GMenuManager)
			GMenuManager->MemoryCardState = State;
	}

	void StopMenuMusic()
	{
		if (!GMenuManager)
			return;
		GMenuManager->StopMusic("menu");
		GMenuManager->StopMusic("menu_online");
	}

	// Input and drawing off, the monitor armed, the request named.
	void BeginRequest(INT State)
	{
		SetMenusShown(false);
		GMemoryStickBusy = 1;
		SetMemoryCardState(State);
	}
}

void MonitorMemoryStick(FMenuPage& Page, FMemoryStickRoute& Route)
{
	const INT Status = SaveProfileManager()->GetStatus();
	const INT State = MemoryCardState();
	// Tested before the ordinary end: with the resumed flag set and no suspend pending, a finished
	// request meets both conditions and would otherwise be routed as a normal result.
	if (GMemoryStickBusy && FrontEndHost->ResumedFlag() && Status >= STICK_Done)
	{
		SetMenusShown(true);
		GMemoryStickBusy = 0;
		// Save is the default, so states 3 and 5 both give the save text and answer 3.
		const TCHAR* Key = "M_SLEEPSAVEFAIL";
		INT Answer = 3;
		if (State == MEMORY_CARD_LoadRunning)
			Key = "M_SLEEPLOADFAIL", Answer = 2;
		else if (State == MEMORY_CARD_DeleteRunning)
			Key = "M_SLEEPDELETEFAIL", Answer = 4;
		FMenuPage* Box = Page.ShowMessage(Page.GetText(Page.CommonSection, "WARNING"),
			Localize("BootUp", Key, "MemoryStick", Page.LanguageExt, 0), 0);
		Route.OnInterrupted(dynamic_cast<FMessageBoxPage*>(Box), Answer);
		FrontEndHost->ClearResumedFlag();
		return;
	}
	// An end that comes while a suspend is pending, with nothing resumed yet, is left with the
	// flag still up, so a later frame takes it.
	if (GMemoryStickBusy && Status >= STICK_Done && !FrontEndHost->SuspendPending())
	{
		SetMenusShown(true);
		if (GMenuManager && Route.BringsMusicBack())
			GMenuManager->PlayCue("menu");
		// Cleared first: the route may start the next request.
		GMemoryStickBusy = 0;
		Route.OnFinished(State, Status);
		return;
	}
	if (Status == STICK_Running)
	{
		GMemoryStickBusy = 1;
		SetMenusShown(false);
	}
}

void StartProfileLoad()
{
	BeginRequest(MEMORY_CARD_LoadRunning);
	StopMenuMusic();
	FrontEndHost->ClearResumedFlag();
	SaveProfileManager()->ListLoad();
}

namespace
{
	void SaveLiveRecord(const TCHAR* DefaultName)
	{
		FProfileStore* Store = SaveProfileManager();
		// The copy comes before the name check; after it, it would overwrite the default name just
		// filled in.
		if (GMenuManager)
			Store->GetRecord() = GMenuManager->Options;
		FOptionsRecord& Record = Store->GetRecord();
		if (!Record.ProfileName[0] && DefaultName)
			StrCopyBounded(Record.ProfileName, sizeof(Record.ProfileName), DefaultName);
		BeginRequest(MEMORY_CARD_SaveRunning);
		FrontEndHost->ClearResumedFlag();
		Store->ListSave();
	}
}

void StartProfileSave(const TCHAR* DefaultName)
{
	StopMenuMusic();
	SaveLiveRecord(DefaultName);
}

void StartRecordSave()
{
	SaveLiveRecord(nullptr);
}

void StartProfileDelete()
{
	BeginRequest(MEMORY_CARD_DeleteRunning);
	FrontEndHost->ClearResumedFlag();
	SaveProfileManager()->DeleteAll();
}

void StartNewProfileSave()
{
	BeginRequest(MEMORY_CARD_NewProfileSaveRunning);
	StopMenuMusic();
	SaveProfileManager()->ListSave();
}
