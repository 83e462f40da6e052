/*
 * Drives the lobby screen from the page tick and from key releases. While no countdown or network
 * loss holds it back, each tick polls the session, rebuilds the host rows and redraws the details
 * of the selected one. Rows carry pointers to the session's own host entries, so the selection,
 * the details and a join all work on the same record. LeaveCountdown, bNetworkLost and MessageKind
 * are shared by the tick, the message panel and the key handlers, and decide whether a key acts on
 * the list, dismisses a message or is ignored. Attach has to run first, since it looks up the
 * instances and resets that state.
 */
#include "frontend/pages/SkirmishModePage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/LobbyDescription.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishFlow.h"
#include "core/containers/String.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/AdhocNet.h"
#include "ui/base/Listener.h"
#include "ui/control/ListElement.h"
#include "ui/document/Page.h"
#include "ui/element/ElementKind.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>

namespace
{
	// The first American mission of the skirmish list.
	constexpr INT FirstAmericanMap = 6;
}

void FSkirmishModePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	StopSkirmishMusic();
	PlayEventCue(SKIRMISH_CUE_OnlineMusic);
	HideNetMessage();
	MessageKind = 0;
	SetTexts();
	OrvelElement* ListElement = GetInstanceElement(FindPageInstance(Page, "S_PlayerList"));
	// The kind is checked before the cast. If the page has no such list, HostList is null and the
	// methods that use it skip their list work.
	HostList = ListElement && ListElement->GetKind() == ORVEL_KIND_LIST ? static_cast<OrvelListElement*>(ListElement) : nullptr;
	if (HostList)
		HostList->Clear();
	SideCaption = FindPageInstance(Page, "Element2");
	TypeCaption = FindPageInstance(Page, "Element3");
	SkillCaption = FindPageInstance(Page, "Element4");
	SpareLines[0] = FindPageInstance(Page, "Element5");
	SpareLines[1] = FindPageInstance(Page, "Element6");
	ModeValue = FindPageInstance(Page, "Element7");
	SkillValue = FindPageInstance(Page, "Element8");
	MissionTitle = FindPageInstance(Page, "B_Mission1");
	Picture = FindPageInstance(Page, "MissionMap");
	Briefing = FindPageInstance(Page, LOBBY_BRIEFING_ID);
	DetailFrame = FindPageInstance(Page, LOBBY_DETAIL_FRAME_ID);
	UpArrow = FindPageInstance(Page, "B_UP");
	DownArrow = FindPageInstance(Page, "B_DOWN");
	LeaveCountdown = 0;
	bNetworkLost = 0;
	ShowInstance(SpareLines[0], false);
	ShowInstance(SpareLines[1], false);
	bScrolling = 0;
	FrontEndHost->SetSuppressResumePicture(false);
}

void FSkirmishModePage::SetTexts()
{
	const struct
	{
		const char* Element;
		const TCHAR* Section;
		const char* Key;
	} Texts[] = {{"Element", LobbySection, "TITLE"}, {"Element1", LobbySection, "GAME_LIST"}, {"T_Select", CommonSection, "SELECT"},
		{"T_Back", CommonSection, "BACK"}, {"T_Host", CommonSection, "HOST"}, {"Element2", SharedSection, "SIDECAPTION"},
		{"Element3", SharedSection, "TYPECAPTION"}, {"Element4", SharedSection, "SKILLCAPTION"}};
	for (const auto& Text : Texts)
		SetInstanceNarrowText(FindPageInstance(Page, Text.Element), GetText(Text.Section, Text.Key));
}

// Swaps the message panel for the normal button prompts; ShowNetMessage does the reverse, so an
// instance added to one belongs in the other too.
void FSkirmishModePage::HideNetMessage()
{
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT", "T_Select1", "I_Cross1"})
		ShowInstance(FindPageInstance(Page, Name), false);
	for (const char* Name : {"I_Cross", "T_Select", "I_Triangle", "T_Back", "T_Host"})
		ShowInstance(FindPageInstance(Page, Name), true);
	ShowInstance(FindPageInstance(Page, LOBBY_HOST_ICON_ID), true);
}

void FSkirmishModePage::ShowNetMessage()
{
	for (const char* Name : {"POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT"})
		ShowInstance(FindPageInstance(Page, Name), true);
	// While the countdown runs KeyUp ignores keys, so no prompt to confirm is shown.
	if (LeaveCountdown == 0)
		for (const char* Name : {"T_Select1", "I_Cross1"})
			ShowInstance(FindPageInstance(Page, Name), true);
	for (const char* Name : {"I_Cross", "T_Select", "I_Triangle", "T_Back", "T_Host"})
		ShowInstance(FindPageInstance(Page, Name), false);
	ShowInstance(FindPageInstance(Page, LOBBY_HOST_ICON_ID), false);
	// Leaving wins over sleep, and sleep over a lost network: with MessageKind 1 and bNetworkLost
	// set the text is "NET_SLEEPMODE".
	const char* Key = LeaveCountdown > 0 ? "NET_BACK" : MessageKind == 1 ? "NET_SLEEPMODE"
																		 : "NET_OFF";
	SetInstanceNarrowText(FindPageInstance(Page, "POP_TEXT"), GetText(MessageSection, Key));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select1"), GetText(CommonSection, "OK"));
}

// Puts all details out of sight, so that ShowHostDetails need only turn on what applies to the
// current selection.
void FSkirmishModePage::HideHostDetails()
{
	for (OrvelInstance* Instance : {SideCaption, TypeCaption, SkillCaption, SpareLines[0], SpareLines[1], ModeValue, SkillValue,
			 MissionTitle, Picture, Briefing, DetailFrame, UpArrow, DownArrow})
		ShowInstance(Instance, false);
	ShowInstance(FindPageInstance(Page, "TS"), false);
}

// The result points into the session's host table and is not a copy. The callers here check the
// row count first, as this method handles a missing list but not an empty one.
const AdhocHostEntry* FSkirmishModePage::SelectedHost() const
{
	return HostList ? static_cast<const AdhocHostEntry*>(HostList->GetUserValue(HostList->GetSelection())) : nullptr;
}

void FSkirmishModePage::ShowHostDetails()
{
	HideHostDetails();
	if (!HostList || HostList->GetRowCount() == 0)
		return;
	// The captions and the frame depend only on there being a row; the values are filled in by
	// ShowHostDescription.
	for (OrvelInstance* Instance : {SideCaption, TypeCaption, SkillCaption, DetailFrame})
		ShowInstance(Instance, true);
	if (const AdhocHostEntry* Host = SelectedHost())
		ShowHostDescription(Host->GetDescription());
}

void FSkirmishModePage::ShowHostDescription(const TCHAR* Description)
{
	if (!GMissionList)
		return;
	const FMissionList& Missions = *GMissionList;
	const INT Found = FindLobbyMap(Missions, Description);
	// An unknown map is displayed as mission 0, hence as German. The mission page refuses such a
	// host later, when its own lookup fails.
	const INT Index = Found < 0 ? 0 : Found;

	OrvelInstance* Side = FindPageInstance(Page, "TS");
	SetInstanceNarrowText(Side, GetText(SharedSection, Index < FirstAmericanMap ? "SIDE_German" : "SIDE_AMERICAN"));
	ShowInstance(Side, true);
	FString Title;
	Missions.GetLongName(Title, Index, MK_NetSkirmish);
	SetInstanceNarrowText(MissionTitle, *Title);
	ShowInstance(MissionTitle, true);

	// The options are read as single characters and turned into an index by subtracting '0', so
	// '2' becomes 2. The key lookups return null for a value they do not know.
	const TCHAR ModeDigit = ReadLobbyOption(Description, "?SMode=");
	const TCHAR SkillDigit = ReadLobbyOption(Description, "?Diff=");
	ShowInstance(ModeValue, true);
	ShowInstance(SkillValue, true);
	// Another character keeps the value's last text.
	if (const char* Key = SkirmishModeKey(ModeDigit - '0'))
		SetInstanceNarrowText(ModeValue, GetText(SharedSection, Key));
	if (const char* Key = SkirmishSkillKey(SkillDigit - '0'))
		SetInstanceNarrowText(SkillValue, GetText(SharedSection, Key));
	// Unlike the mode text, which then stays as it was, the briefing falls back to mode 0.
	const INT Mode = SkirmishModeKey(ModeDigit - '0') ? ModeDigit - '0' : 0;

	ShowSkirmishBriefing(Briefing, Picture, Index, Mode);
	ShowInstance(Briefing, true);
	ShowInstance(Picture, true);

	const bool bArrows = HostList && HostList->GetRowCount() > 1;
	ShowInstance(UpArrow, bArrows);
	ShowInstance(DownArrow, bArrows);
}

void FSkirmishModePage::LeaveLobby()
{
	AdhocSession::Get().ShutdownIfActive();
}

// Rebuilds the rows from nothing on each call, so the selection has to be carried over by hand: by
// the address of the host's slot entry, not by row number, which shifts when an earlier slot fills
// or empties.
void FSkirmishModePage::RebuildList()
{
	if (!HostList)
		return;
	// Must be read before Clear drops the rows. The pointer is only compared afterwards; if its
	// slot is now empty nothing matches and Position stays 0.
	const AdhocHostEntry* Kept = HostList->GetRowCount() > 0 ? SelectedHost() : nullptr;
	HostList->Clear();
	AdhocSession& Session = AdhocSession::Get();
	Session.PollLobby();
	INT Position = 0;
	const AdhocHostSlot* Slots = Session.GetHostTable();
	for (INT i = 0; i < AdhocSession::HostSlots; i++)
	{
		if (!Slots[i].Occupied)
			continue;
		// A peer's name is shown only: cut to the list's field.
		TCHAR Name[LOBBY_HOST_NAME_MAX + 1];
		ReadLobbyHostName(Slots[i].Entry.GetDescription(), Name);
		const INT Row = HostList->AddItem(WidenLatin1(Name).c_str(), (void*)&Slots[i].Entry);
		if (&Slots[i].Entry == Kept)
			Position = Row;
	}
	if (HostList->GetRowCount() > 0)
	{
		// Position 5 is still selected directly; position 7 selects row 0 and then sends seven
		// DOWN presses. bScrolling makes KeyDown ignore them, so they neither play the highlight
		// cue nor light the arrow, and it has to be cleared again afterwards.
		if (Position > DirectSelectMax && GMenuManager)
		{
			// As if the player had pressed DOWN: the list scrolls with it.
			bScrolling = 1;
			HostList->SetSelection(0, true, true);
			for (INT i = 0; i < Position; i++)
				GMenuManager->HandleInput(&MenuKeyDown, true, 0.f);
		}
		else
			HostList->SetSelection(Position, true, true);
		bScrolling = 0;
	}
	ShowHostDetails();
}

INT FSkirmishModePage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (LeaveCountdown > 0)
	{
		// Circle sets the counter to 1 and it is raised before the comparison, so the page changes
		// on the 30th tick, when it reaches 31.
		if (++LeaveCountdown > LeaveFrames)
		{
			StopSkirmishMusic();
			PlayEventCue(SKIRMISH_CUE_MenuMusic);
			SetSkirmishKind(MK_MenuMap);
			if (GMenuManager)
				GMenuManager->OpenPage("P_Skirmish", false, false);
		}
		return Result;
	}
	// A resume alone does not set bNetworkLost, so the list goes on being rebuilt under the
	// message while KeyUp accepts nothing but Cross.
	if (FrontEndHost->ResumedFlag())
	{
		MessageKind = 1;
		ShowNetMessage();
		FrontEndHost->ClearResumedFlag();
	}
	if (!bNetworkLost && !PlatformWlanSwitchOn())
	{
		bNetworkLost = 1;
		ShowNetMessage();
		return Result;
	}
	if (AdhocSession::Get().GetLastEventValue() != 0)
	{
		bNetworkLost = 1;
		ShowNetMessage();
		return Result;
	}
	// Once lost, the network stays lost for this page: the flag is reset in Attach only, even if
	// the switch is turned on again.
	if (bNetworkLost)
		return Result;
	RebuildList();
	return Result;
}

// Gives feedback for a press only: it lights the arrow and plays the cue, but does not move the
// selection. The actions happen on release, in KeyUp.
INT FSkirmishModePage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || LeaveCountdown > 0 || bScrolling)
		return 0;
	if (Key->Code != MenuKeyUp.Code && Key->Code != MenuKeyDown.Code)
		return 0;
	SetFocusLook(Key->Code == MenuKeyUp.Code ? UpArrow : DownArrow, true);
	if (HostList && HostList->GetRowCount() > 1)
		PlayEventCue(SKIRMISH_CUE_Highlight);
	return 0;
}

INT FSkirmishModePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager || LeaveCountdown > 0)
		return 0;
	// Under a message Cross is the only key that works, and it leads back to the entry page.
	// Joining and hosting are out of reach until then.
	if (bNetworkLost || MessageKind != 0)
	{
		if (Key->Code != MenuKeyCross.Code)
			return 0;
		PlayEventCue(SKIRMISH_CUE_Back);
		// While GSleepDuringConnect is set the session is not shut down from here, though the page
		// is left all the same.
		if (!GSleepDuringConnect)
			LeaveLobby();
		StopSkirmishMusic();
		PlayEventCue(SKIRMISH_CUE_MenuMusic);
		SetSkirmishKind(MK_MenuMap);
		GMenuManager->OpenPage("P_Skirmish", false, false);
		return 0;
	}
	if (Key->Code == MenuKeyCross.Code)
	{
		if (!HostList || HostList->GetRowCount() == 0)
			return 0;
		PlayEventCue(SKIRMISH_CUE_ActionChoice);
		const AdhocHostEntry* Host = SelectedHost();
		// The cue has already played, so a game that is taken answers with a sound but is not
		// joined.
		if (!Host || !IsLobbyGameFree(Host->GetDescription()))
			return 0;
		// The record's name, cut to what a join request carries.
		TCHAR Name[16] = {};
		// Copies at most 15 characters, so a name of 20 loses its last five. The zeroed array
		// supplies the terminator.
		memcpy(Name, GMenuManager->Options.ProfileName, strnlen(GMenuManager->Options.ProfileName, sizeof(Name) - 1));
		AdhocSession::Get().JoinHost(Host, Name);
		// The role is set before the page opens, because the mission page tells host from client
		// by it.
		SetSkirmishRole(SR_Joined);
		GMenuManager->OpenPage("P_SkirmishMission", false, false);
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		PlayEventCue(SKIRMISH_CUE_Forward);
		SetSkirmishRole(SR_Host);
		GMenuManager->OpenPage("P_SkirmishMission", false, false);
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(SKIRMISH_CUE_Back);
		LeaveLobby();
		SetSkirmishKind(MK_MenuMap);
		SetSkirmishRole(SR_None);
		// The countdown must be running before ShowNetMessage is called, as that picks "NET_BACK"
		// and leaves out the confirm prompt. The entry page is opened later, by Update.
		LeaveCountdown = 1;
		ShowNetMessage();
	}
	else if (Key->Code == MenuKeyUp.Code)
		SetFocusLook(UpArrow, false);
	else if (Key->Code == MenuKeyDown.Code)
		SetFocusLook(DownArrow, false);
	return 0;
}
