/*
 * Runs the screen where the player picks a solo or an online skirmish, and shows the notices a
 * network game can leave behind. Attach chooses the notice from the return page; Update then times
 * out "NET_BACK", while KeyUp lets Cross dismiss the sleep notice. Cross on the online choice goes
 * through PlayOnline, which stops the music, brings up the session, runs the network dialog and
 * then lets the session's state decide. The return page and the skirmish kind are shared with the
 * pages opened from here, so they are written before OpenPage.
 */
#include "frontend/pages/SkirmishPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishFlow.h"
#include "core/base/BuildConfig.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "net/adhoc/NetconfDialog.h"
#include "platform/Clock.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	// The dialog's settling time before the session's state is read.
	constexpr uint32_t NetconfSettleMicros = 100000;
	// The "?QTP=" pages this screen writes and answers.
	constexpr INT PageSolo = 4, PageOnline = 5, PageNetBack = 6, PageSleep = 7;
}

void FSkirmishPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	FrontEndHost->ClearResumedFlag();
	SetTexts();
	GSleepDuringConnect = 0;
	if (GMenuManager)
		SetInstanceNarrowText(FindPageInstance(Page, "T_PROFILENAME"), GMenuManager->Options.ProfileName);
	if (Page)
		Page->SetFocus(FindPageInstance(Page, SKIRMISH_SOLO_ID));
	// This brings back the normal prompts but leaves "POP_TEXT_BG2" alone. Each branch of the
	// switch below hides that one, through ShowNetMessage or HideMessageParts.
	HideNetMessage();
	MessageTimer = 0;
	FrontEndHost->SetSuppressResumePicture(true);
	bSleepMessage = 0;
	switch (SkirmishReturnPage())
	{
	case PageNetBack:
		// Zero means no timer, so counting starts at 1. Update raises it before comparing: the
		// first call makes it 2, the 80th makes it 81, which exceeds NetBackFrames and hides the
		// message.
		MessageTimer = 1;
		ShowNetMessage("NET_BACK", false);
		break;
	case PageSleep:
		ShowNetMessage("NET_SLEEPMODE", true);
		// From here KeyUp gives the next Cross to the message instead of to the focused choice.
		bSleepMessage = 1;
		break;
	default: HideMessageParts(true); break;
	}
}

void FSkirmishPage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, "Element"), GetText(PageSection, "TITLE"));
	SetInstanceNarrowText(FindPageInstance(Page, SKIRMISH_SOLO_ID), GetText(PageSection, "SOLOPLAY"));
	SetInstanceNarrowText(FindPageInstance(Page, SKIRMISH_ONLINE_ID), GetText(PageSection, "PLAYONLINE"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Profile"), GetText(CommonSection, "PROFILE"));
}

void FSkirmishPage::HideMessageParts(bool bWithConfirm)
{
	for (const char* Name : {"POP_TEXT_BG2", "POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT"})
		ShowInstance(FindPageInstance(Page, Name), false);
	if (bWithConfirm)
		for (const char* Name : {"I_Cross1", "T_Select1"})
			ShowInstance(FindPageInstance(Page, Name), false);
}

void FSkirmishPage::HideNetMessage()
{
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT", "T_Select1", "I_Cross1"})
		ShowInstance(FindPageInstance(Page, Name), false);
	// The page's own prompts return together with the message going away; HideMessageParts does
	// not touch them.
	for (const char* Name : {"I_Cross", "I_Triangle", "T_Select", "T_Back"})
		ShowInstance(FindPageInstance(Page, Name), true);
}

void FSkirmishPage::ShowNetMessage(const char* Key, bool bWithConfirm)
{
	ShowInstance(FindPageInstance(Page, "POP_TEXT_BG2"), false);
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT"})
		ShowInstance(FindPageInstance(Page, Name), true);
	SetInstanceNarrowText(FindPageInstance(Page, "POP_TEXT"), GetText(MessageSection, Key));
	// Without a confirm the OK prompt stays as it was, which in Attach means hidden, because
	// HideNetMessage ran first.
	if (!bWithConfirm)
		return;
	OrvelInstance* Confirm = FindPageInstance(Page, "T_Select1");
	SetInstanceNarrowText(Confirm, GetText(CommonSection, "OK"));
	ShowInstance(Confirm, true);
	ShowInstance(FindPageInstance(Page, "I_Cross1"), true);
}

INT FSkirmishPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (MessageTimer > 0 && ++MessageTimer > NetBackFrames)
	{
		// The confirm parts can be left out, as "NET_BACK" is shown without them.
		HideMessageParts(false);
		MessageTimer = 0;
		// Clearing the return page keeps the next Attach from showing the same notice again.
		SetSkirmishReturnPage(0);
	}
	return Result;
}

INT FSkirmishPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FSkirmishPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

void FSkirmishPage::PlayOnline()
{
	// An offline build sets the same return page and kind as a successful connection, but leaves
	// the music and the session untouched.
	if (IsOfflineBuild())
	{
		SetSkirmishReturnPage(PageOnline);
		SetSkirmishKind(MK_NetSkirmish);
		GMenuManager->OpenPage("P_SkirmishMode", false, false);
		return;
	}
	// The music stops before the session starts, so both ways of staying on this page, a failed
	// Init and a nonzero dialog result without a connection, must play the menu cue again.
	StopSkirmishMusic();
	AdhocSession& Session = AdhocSession::Get();
	if (!Session.Init())
	{
		PlayEventCue(SKIRMISH_CUE_MenuMusic);
		return;
	}
	const INT DialogResult = RunNetconfDialog(0, "QORLOBBY");
	PlatformDelayMicroseconds(NetconfSettleMicros);
	// The session's state decides success. The dialog's result counts only further down, when
	// there is no connection.
	if (Session.GetState() == ADHOC_STATE_Connected)
	{
		Session.OpenLobbySocket();
		SetSkirmishReturnPage(PageOnline);
		SetSkirmishKind(MK_NetSkirmish);
		GMenuManager->OpenPage("P_SkirmishMode", false, false);
		return;
	}
	Session.ShutdownIfActive();
	// Attach cleared this flag, so finding it set means it was raised while the page was open.
	if (FrontEndHost->ResumedFlag())
	{
		GSleepDuringConnect = 1;
		SetSkirmishReturnPage(PageOnline);
		SetSkirmishKind(MK_NetSkirmish);
	}
	if (DialogResult == 0)
	{
		// The lobby reports the sleep or the failure.
		GMenuManager->OpenPage("P_SkirmishMode", false, false);
		return;
	}
	// The player stays here: the menu music again.
	PlayEventCue(SKIRMISH_CUE_MenuMusic);
}

INT FSkirmishPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	// PlayOnline uses GMenuManager without testing it and relies on this check.
	if (!Key || !GMenuManager)
		return 0;
	// Tested before the ordinary Cross and left with a return, so the press that dismisses the
	// notice does not also open the focused choice.
	if (Key->Code == MenuKeyCross.Code && bSleepMessage)
	{
		HideMessageParts(true);
		bSleepMessage = 0;
		SetSkirmishReturnPage(0);
		return 0;
	}
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(SKIRMISH_CUE_Forward);
		if (Instance && Instance->Id == SKIRMISH_ONLINE_ID)
			PlayOnline();
		else if (Instance && Instance->Id == SKIRMISH_SOLO_ID)
		{
			// Undoes the suppression Attach switched on, as the Circle branch does before it
			// leaves.
			FrontEndHost->SetSuppressResumePicture(false);
			SetSkirmishReturnPage(PageSolo);
			SetSkirmishKind(MK_SoloSkirmish);
			SetSkirmishRole(SR_None);
			GMenuManager->OpenPage("P_SkirmishMission", false, false);
		}
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(SKIRMISH_CUE_Back);
		FrontEndHost->SetSuppressResumePicture(false);
		GMenuManager->OpenPage("P_MainMenu", false, false);
	}
	else if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(SKIRMISH_CUE_Highlight);
	return 0;
}
