/*
 * Runs the skirmish setup page for a solo player, a host and a joined client. Attach resets the
 * choices, looks up the page's instances and arranges them for the role. KeyDown lights an arrow;
 * KeyUp applies the step, moves between lines, confirms or leaves, and then has RefreshSettings
 * redraw the page. That redraw also stores the reduced mode and skill in URLMode and URLSkill,
 * which the solo start reads, so a changed choice has to be followed by a refresh. While a network
 * message is up, KeyUp accepts only cross.
 */
#include "frontend/pages/SkirmishMissionPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishFlow.h"
#include "core/base/BuildConfig.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/Geometry.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	constexpr DWORD BriefingId = 0xD07EB48F;
	// Where the back button sits beside the confirm button.
	constexpr OrvelPoint BackTextPlace{276, 250};
	constexpr OrvelPoint BackIconPlace{289, 225};

	// The tour of duty's progress of a side (the mission index last
	// recorded for it).
	INT TourProgress(INT Side)
	{
		// The German side's progress is in slot 0, the other side's in slot 1. Without a manager
		// the progress is 0.
		return GMenuManager ? GMenuManager->Options.TourProgress[Side == FSkirmishMissionPage::SIDE_German ? 0 : 1] : 0;
	}
}

INT FSkirmishMissionPage::SetupKind()
{
	return GMissionList ? GMissionList->Kind : MK_None;
}

bool FSkirmishMissionPage::IsHostSetup()
{
	return SetupKind() == MK_NetSkirmish && MissionSessionRole() == SR_Host;
}

bool FSkirmishMissionPage::IsClientSetup()
{
	return SetupKind() == MK_NetSkirmish && MissionSessionRole() == SR_Joined;
}

const char* FSkirmishMissionPage::OwnProfileName()
{
	return GMenuManager ? GMenuManager->Options.ProfileName : "";
}

INT FSkirmishMissionPage::MissionIndex() const
{
	// Mission may run past the side's last mission, since StepRight only counts up. The modulo
	// brings it back into the side's range, and the American missions are then offset to their
	// place in the list.
	return Mission % SideMissions + (Side == SIDE_American ? FirstAmericanMission : 0);
}

void FSkirmishMissionPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
	bArrowHeld = 0;
	SleepMessage = 0;
	FrontEndHost->ClearResumedFlag();
	NetStatus = NET_None;
	// This also shows the select and back buttons again, so it has to come before the part below
	// that hides the select button for a client.
	HideNetMessage();
	SetRoleTexts();
	bReady = 0;
	bPartnerPresent = 0;
	PartnerName = FString();
	// A host seen on an earlier opening leaves nothing behind.
	HostName = FString();
	MapFile = FString();
	HostMode = HostSkill = 0;

	const char* ArrowNames[] = {"L0", "R0", "L1", "R1", "L2", "R2", "L3", "R3"};
	for (INT i = 0; i < 8; i++)
		Arrows[i] = FindPageInstance(Page, ArrowNames[i]);
	// The side takes the first two entries, one for each side, so from the mission line on an
	// entry's index is the line's number plus one.
	const char* LineNames[] = {"Element", "Element1", "B_Mission1", "Element3", "Element4"};
	for (INT i = 0; i < 5; i++)
		Lines[i] = FindPageInstance(Page, LineNames[i]);
	MissionText = Lines[2];
	ModeText = Lines[3];
	SkillText = Lines[4];
	SetFocusLook(Lines[0], true);
	ShowInstance(Lines[1], false);
	const char* CaptionNames[] = {"B_Side", "B_Mission", "B_Type", "B_SkillLevel"};
	for (INT i = 0; i < 4; i++)
		Captions[i] = FindPageInstance(Page, CaptionNames[i]);
	SetFocusLook(Captions[0], true);

	Side = SIDE_American;
	FocusedLine = LINE_Side;
	Mission = Mode = Skill = URLMode = URLSkill = 0;

	OrvelInstance* Select = FindPageInstance(Page, "T_Select");
	OrvelInstance* Cross = FindPageInstance(Page, "I_Cross");
	OrvelInstance* Back = FindPageInstance(Page, "T_Back");
	OrvelInstance* Triangle = FindPageInstance(Page, "I_Triangle");
	// The role is read from the mission list, so kind and role must be set before the page is
	// attached.
	const bool bClient = IsClientSetup();
	ShowInstance(Select, !bClient);
	ShowInstance(Cross, !bClient);
	const bool bSolo = SetupKind() == MK_SoloSkirmish;
	for (const char* Name : {"Player1_Title", "Player2_Title", "T_Player1", "T_Player2", "Player1_State", "Player2_State"})
		ShowInstance(FindPageInstance(Page, Name), !bSolo);
	if (bClient)
	{
		// The back button takes the missing confirm button's place.
		MoveInstance(Back, InstancePosition(Select));
		MoveInstance(Triangle, InstancePosition(Cross));
	}
	else
	{
		// The places are set outright, so the layout does not depend on a move made when the page
		// was last opened as a client.
		MoveInstance(Back, BackTextPlace);
		MoveInstance(Triangle, BackIconPlace);
	}
	RefreshSettings(Side, FocusedLine);
}

void FSkirmishMissionPage::SetStateTexts(const char* Select, const char* Player1, const char* Player2)
{
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, Select));
	SetInstanceNarrowText(FindPageInstance(Page, "Player1_State"), GetText(SharedSection, Player1));
	SetInstanceNarrowText(FindPageInstance(Page, "Player2_State"), GetText(SharedSection, Player2));
}

void FSkirmishMissionPage::SetRoleTexts()
{
	OrvelInstance* Title = FindPageInstance(Page, "Title");
	if (IsHostSetup())
	{
		// A host starts out not ready, and the select button names what cross does next: "READY"
		// begins hosting, "UNREADY" withdraws.
		SetStateTexts("READY", "NOT_READY", "WAITING");
		SetInstanceNarrowText(Title, GetText(CreateSection, "TITLE_HOST"));
	}
	else if (IsClientSetup() || SetupKind() == MK_SoloSkirmish)
	{
		SetStateTexts("START", "READY", "READY");
		SetInstanceNarrowText(Title, GetText(CreateSection, IsClientSetup() ? "TITLE_JOIN" : "TITLE_SOLO"));
	}
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, "Player1_Title"), GetText(SharedSection, "PLAYER_ONE"));
	SetInstanceNarrowText(FindPageInstance(Page, "Player2_Title"), GetText(SharedSection, "PLAYER_TWO"));
	const struct
	{
		const char* Name;
		const char* Key;
	} CaptionTexts[] = {{"B_Side", "SIDECAPTION"}, {"B_Mission", "MISSIONCAPTION"}, {"B_Type", "TYPECAPTION"},
		{"B_SkillLevel", "SKILLCAPTION"}};
	for (const auto& Caption : CaptionTexts)
		SetInstanceNarrowText(FindPageInstance(Page, Caption.Name), GetText(SharedSection, Caption.Key));
}

void FSkirmishMissionPage::ShowSettingTexts()
{
	// StepRight lets Mode and Skill grow past 3, so they are reduced here: a Mode of 5 becomes 1
	// and gives "MODE_TIME". StepLeft turns a negative value into 3, so the remainder stays from 0
	// to 3 and the key is not null.
	SetInstanceNarrowText(ModeText, GetText(SharedSection, SkirmishModeKey(Mode % 4)));
	SetInstanceNarrowText(SkillText, GetText(SharedSection, SkirmishSkillKey(Skill % 4)));
}

void FSkirmishMissionPage::ShowBriefingAndPicture(INT Index)
{
	// These two hold the values shown, and KeyUp starts a solo mission with them rather than with
	// the raw counters.
	URLMode = Mode % 4;
	URLSkill = Skill % 4;
	ShowSkirmishBriefing(FindPageInstance(Page, BriefingId), FindPageInstance(Page, "MissionMap"), Index, URLMode);
}

void FSkirmishMissionPage::RefreshSettings(INT InSide, INT InFocusedLine)
{
	// The same sum as in MissionIndex, but from the side passed in instead of the member. A change
	// to one has to be made in the other.
	const INT Index = Mission % SideMissions + (InSide == SIDE_American ? FirstAmericanMission : 0);
	FString Title;
	if (GMissionList)
		GMissionList->GetLongName(Title, Index, MK_NetSkirmish);
	SetInstanceNarrowText(MissionText, *Title);
	ShowSettingTexts();
	if (SetupKind() == MK_NetSkirmish)
	{
		SetInstanceNarrowText(FindPageInstance(Page, "T_Player1"), OwnProfileName());
		SetInstanceNarrowText(FindPageInstance(Page, "T_Player2"), *PartnerName);
	}
	// The side is written as text on "TS", so both side instances stay hidden whichever side is
	// chosen.
	ShowInstance(Lines[0], false);
	ShowInstance(Lines[1], false);
	OrvelInstance* SideText = FindPageInstance(Page, "TS");
	SetInstanceNarrowText(SideText, GetText(SharedSection, InSide == SIDE_German ? "SIDE_German" : "SIDE_AMERICAN"));

	// The focused look is taken from every line first and then given to the chosen one, so the
	// line left behind loses it.
	for (OrvelInstance* Line : Lines)
		SetFocusLook(Line, false);
	SetFocusLook(SideText, false);
	if (InFocusedLine == LINE_Side)
	{
		SetFocusLook(Lines[InSide == SIDE_German ? 1 : 0], true);
		SetFocusLook(SideText, true);
	}
	else if (InFocusedLine >= LINE_Mission && InFocusedLine <= LINE_Skill)
		SetFocusLook(Lines[InFocusedLine + 1], true);
	for (INT i = 0; i < 4; i++)
		SetFocusLook(Captions[i], i == InFocusedLine);
	ShowBriefingAndPicture(Index);
}

void FSkirmishMissionPage::HideNetMessage()
{
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT", "T_Select1", "I_Cross1"})
		ShowInstance(FindPageInstance(Page, Name), false);
	for (const char* Name : {"I_Cross", "I_Triangle", "T_Back", "T_Select"})
		ShowInstance(FindPageInstance(Page, Name), true);
	// A null key means that no message is shown, which is what MessageInstance tests.
	ShownNetKey = nullptr;
}

OrvelInstance* FSkirmishMissionPage::MessageInstance() const
{
	return ShownNetKey ? FindPageInstance(Page, "POP_TEXT") : nullptr;
}

void FSkirmishMissionPage::ShowNetMessage()
{
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT", "T_Select1", "I_Cross1"})
		ShowInstance(FindPageInstance(Page, Name), true);
	for (const char* Name : {"I_Cross", "I_Triangle", "T_Back", "T_Select"})
		ShowInstance(FindPageInstance(Page, Name), false);
	// A status without a message of its own gives a null key: the panel still opens, but its text
	// is left unchanged and MessageInstance returns null.
	const char* Key = NetStatus == NET_PartnerLeft ? "NET_CLIENT_LOST_LOBBY"
		: NetStatus == NET_HostUnavailable         ? "NET_UNAVAILABLE"
		: NetStatus == NET_WirelessOff             ? "NET_OFF"
												   : nullptr;
	// Sleep takes precedence over the network status, as it does in KeyUp, where it leads to the
	// same way out as a wireless switch turned off.
	if (SleepMessage)
		Key = "NET_SLEEPMODE";
	if (Key)
		SetInstanceNarrowText(FindPageInstance(Page, "POP_TEXT"), GetText(MessageSection, Key));
	ShownNetKey = Key;
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select1"), GetText(CommonSection, "OK"));
}

INT FSkirmishMissionPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	// A host's settings are fixed from the moment it is ready, and a client has none to change.
	// KeyUp applies the same lock before it steps.
	if (!Key || (IsHostSetup() && bReady) || IsClientSetup())
		return 0;
	if (Key->Code != MenuKeyLeft.Code && Key->Code != MenuKeyRight.Code)
		return 0;
	SetFocusLook(Arrows[FocusedLine * 2 + (Key->Code == MenuKeyRight.Code ? 1 : 0)], true);
	// Until a step method clears this, KeyUp ignores cross, up and down. The focused line
	// therefore cannot move away while its arrow is lit, and the step puts out the same arrow that
	// was lit here.
	bArrowHeld = 1;
	return 0;
}

void FSkirmishMissionPage::StepLeft()
{
	bArrowHeld = 0;
	PlayEventCue(SKIRMISH_CUE_ActionChoice);
	SetFocusLook(Arrows[FocusedLine * 2], false);
	switch (FocusedLine)
	{
	case LINE_Side:
		// The flip relies on the two sides being 0 and 1. The mission goes back to the first
		// because the old position belonged to the other side.
		Side = 1 - Side;
		Mission = 0;
		break;
	case LINE_Mission:
		// Going left from 0 wraps to the last mission of the whole list: with a count of 12, to
		// 11. The side's range is applied later by the modulo.
		if (--Mission < 0)
			Mission = (GMissionList ? GMissionList->SkirmishCount : 12) - 1;
		break;
	case LINE_Type:
		if (--Mode < 0)
			Mode = 3;
		break;
	default:
		if (--Skill < 0)
			Skill = 3;
		break;
	}
	if (Mode % 4 != 3)
		return;
	// A tour of duty goes only as far as the side's recorded progress.
	const INT Base = Mission % SideMissions;
	// German progress is compared with the position inside the side: at position 4 with progress 2
	// the mission becomes 2. American progress is an index into the whole list, so the side's
	// offset is added to the position before the two are compared.
	const INT Progress = TourProgress(Side);
	if (Side == SIDE_German)
		Mission = Progress < Base ? Progress : Base;
	else
	{
		Mission = Base + FirstAmericanMission;
		if (Progress < Mission)
			Mission = Progress % SideMissions + FirstAmericanMission;
	}
}

void FSkirmishMissionPage::StepRight()
{
	bArrowHeld = 0;
	PlayEventCue(SKIRMISH_CUE_ActionChoice);
	SetFocusLook(Arrows[FocusedLine * 2 + 1], false);
	switch (FocusedLine)
	{
	case LINE_Side:
		Side = 1 - Side;
		Mission = 0;
		break;
	// There is no upper limit here, since the readers take the remainder: Mode goes from 3 to 4,
	// which shows as mode 0.
	case LINE_Mission: Mission++; break;
	case LINE_Type: Mode++; break;
	default: Skill++; break;
	}
	if (Mode % 4 != 3)
		return;
	const INT First = Side == SIDE_American ? FirstAmericanMission : 0;
	// Unlike StepLeft, which stops at the recorded progress, a step beyond it goes back to the
	// side's first mission, so going right cycles through the missions reached. A change to the
	// tour mode passes through here too and may move the mission.
	Mission = Mission % SideMissions + First;
	if (TourProgress(Side) < Mission)
		Mission = First;
}

INT FSkirmishMissionPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	const bool bCross = Key->Code == MenuKeyCross.Code;
	// The message states come before the ordinary keys, and each returns, so nothing behind the
	// panel reacts. Here the session is left and then shut down, and the player goes back to the
	// skirmish entry page.
	if (NetStatus == NET_WirelessOff || SleepMessage)
	{
		if (!bCross)
			return 0;
		PlayEventCue(SKIRMISH_CUE_Back);
		LeaveSession();
		AdhocSession::Get().ShutdownIfActive();
		GMenuManager->OpenPage("P_Skirmish", false, false);
		return 0;
	}
	if (NetStatus == NET_PartnerLeft)
	{
		if (!bCross)
			return 0;
		PlayEventCue(SKIRMISH_CUE_ActionChoice);
		// The host stays ready after its partner has left: bReady is untouched and the texts show
		// it waiting again. Clearing NetStatus is what gives the keys back to the page.
		HideNetMessage();
		RefreshSettings(Side, FocusedLine);
		SetStateTexts("UNREADY", "READY", "WAITING");
		NetStatus = NET_None;
		return 0;
	}
	if (NetStatus == NET_HostUnavailable)
	{
		if (!bCross)
			return 0;
		PlayEventCue(SKIRMISH_CUE_Back);
		// Only the session with this host is left; the ad hoc layer is not shut down here, unlike
		// in the branch for wireless off.
		LeaveSession();
		GMenuManager->OpenPage("P_SkirmishMode", false, false);
		return 0;
	}

	// In an offline build bHost is false even for a host setup, so cross does not begin hosting.
	const bool bHost = IsHostSetup() && !IsOfflineBuild();
	const bool bClient = IsClientSetup();
	if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(SKIRMISH_CUE_Back);
		if (SetupKind() == MK_NetSkirmish)
		{
			LeaveSession();
			GMenuManager->OpenPage("P_SkirmishMode", false, false);
		}
		else
		{
			// Leaving a solo setup takes back the kind and role in the mission list, so that later
			// pages do not read this as a skirmish still being set up.
			SetSkirmishKind(MK_MenuMap);
			SetSkirmishRole(SR_None);
			GMenuManager->OpenPage("P_Skirmish", false, false);
		}
		return 0;
	}
	if (bCross && !bArrowHeld)
	{
		if (!bClient)
			PlayEventCue(SKIRMISH_CUE_ActionChoice);
		if (bHost)
		{
			// Cross has three outcomes for a host: ready with a partner starts the game, ready
			// alone withdraws the offer, and not ready tries to host. If BeginHosting fails,
			// bReady stays 0 and the settings can still be changed.
			if (bReady && bPartnerPresent)
			{
				StartHostedGame();
				return 0;
			}
			if (bReady)
			{
				LeaveSession();
				bReady = 0;
				SetStateTexts("READY", "NOT_READY", "WAITING");
			}
			else if (BeginHosting())
			{
				bReady = 1;
				SetStateTexts("UNREADY", "READY", "WAITING");
			}
		}
		else if (SetupKind() == MK_SoloSkirmish && GMissionList)
		{
			// Mission, difficulty and mode have to be in the list before StartCurrentMission,
			// which takes no arguments. The method then returns at once, without redrawing the
			// page it has just closed.
			GMissionList->SelectMission(MissionIndex());
			GMissionList->Difficulty = URLSkill;
			GMissionList->SkirmishMode = URLMode;
			PopAllMenuPages();
			GMissionList->StartCurrentMission();
			return 0;
		}
	}
	// This test comes after the cross branch, so a host that has just become ready is locked at
	// once, while one that has just withdrawn goes on to the refresh.
	if (bClient || (bHost && bReady))
		return 0;
	if (Key->Code == MenuKeyLeft.Code)
		StepLeft();
	else if (Key->Code == MenuKeyRight.Code)
		StepRight();
	else if (Key->Code == MenuKeyUp.Code && !bArrowHeld)
	{
		PlayEventCue(SKIRMISH_CUE_Highlight);
		// The focus wraps: up from the side goes to the skill, and down from the skill goes back
		// to the side.
		FocusedLine = FocusedLine == LINE_Side ? LINE_Skill : FocusedLine - 1;
	}
	else if (Key->Code == MenuKeyDown.Code && !bArrowHeld)
	{
		PlayEventCue(SKIRMISH_CUE_Highlight);
		FocusedLine = FocusedLine == LINE_Skill ? LINE_Side : FocusedLine + 1;
	}
	RefreshSettings(Side, FocusedLine);
	return 0;
}
