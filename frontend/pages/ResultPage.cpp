// What the result pages share on one console: the mission they show, the
// questions, the result lines and the departures.
#include "frontend/pages/ResultPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	// The first two places of the skirmish layouts.
	constexpr OrvelPoint FirstResultPlace{153, 87}, SecondResultPlace{153, 136};
	// The sound engine's wind-down before a departure.
	constexpr INT WindDownRounds = 50;
	// Fifty rounds of 0.007 add up to 0.35 in all, the span PumpAudioFades is given to run the
	// fades through.
	constexpr FLOAT WindDownStep = 0.007f;

	// The local player's results record; none without a controller.
	FPlayerResultsRecord ReadSkirmishResults()
	{
		// Zeros stand in for a missing controller, so the result lines are still written, with 0
		// enemies defeated.
		const APlayerController* Controller = MenuViewportController();
		return Controller ? Controller->ResultsRecord : FPlayerResultsRecord{0, 0};
	}
}

void StopGameSounds()
{
	// Each link is tested before the next is followed. With no manager, level or audio subsystem
	// the function returns early, and Level is known to be set by the time its level info is read.
	ULevel* Level = GMenuManager ? GMenuManager->Level : nullptr;
	UAudioSubsystem* Audio = Level ? EngineAudio(Level->Engine) : nullptr;
	if (!Audio)
		return;
	Audio->StopAllSounds(0.f);
	Audio->FadeOutAndStop(OPTIONS_MUSIC_GROUP, 0.f);
	PumpAudioFades(Audio, Level->GetLevelInfo(), WindDownRounds, WindDownStep, WindDownStep);
}

FString FormatResultTime(const TCHAR* Label, INT Seconds)
{
	// 125 seconds give M = 2 and S = 5, so both get a zero: "02: 05". 725 seconds give "12: 05".
	// Hours are not split off: 3700 seconds read "61: 40".
	const INT M = Seconds / 60, S = Seconds % 60;
	const TCHAR* Format = "%s : %i: %i";
	if (M < 10 && S < 10)
		Format = "%s : 0%i: 0%i";
	else if (M < 10)
		Format = "%s : 0%i: %i";
	else if (S < 10)
		Format = "%s : %i: 0%i";
	return FString::Printf(Format, Label, M, S);
}

INT FResultPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FResultPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	// A counter above 0 means the way out is already decided, and a second answer could set
	// another departure flag beside the first. The result is 0 whether or not a handler ran.
	if (!Key || !GMenuManager || DelayFrames > 0)
		return 0;
	if (Kind == MK_Story)
		StoryKeyUp(Instance, Key);
	else if (Kind == MK_SoloSkirmish)
		SoloSkirmishKeyUp(Key);
	else if (Kind == MK_NetSkirmish)
		NetKeyUp(Key);
	return 0;
}

void FResultPage::Ask(const TCHAR* MessageKey)
{
	MessagePage = OpenConfirmBox(*this, MessageKey);
}

void FResultPage::Reask(const TCHAR* MessageKey)
{
	RebindConfirmBox(*this, MessagePage, MessageKey);
}

void FResultPage::Dismiss()
{
	// Once only: a box already closed must not close the page under it.
	if (MessagePage)
		MessagePage->Validate(0);
	MessagePage = nullptr;
}

void FResultPage::GoMenu()
{
	// Nothing travels here. Setting the counter to 1 starts the count that CountDeparture carries
	// on, and bGoMenu tells RunDepartures which way to go at its end.
	ClearMenuViewportFocus();
	DelayFrames = 1;
	bGoMenu = 1;
}

void FResultPage::ReadMission()
{
	// Without a mission list the kind is MK_None, for which KeyUp has no handler. Kind has to be
	// read before the test below, and this method has to run before KeepOnlyQuitButton, which
	// relies on bClientGone.
	Kind = GMissionList ? GMissionList->Kind : MK_None;
	SkirmishMode = GMissionList ? GMissionList->SkirmishMode : 0;
	bClientGone = 0;
	if (Kind == MK_NetSkirmish && MissionSessionRole() == SR_Host &&
		(MenuStatusSet(FMenuManager::STATUS_ConnectionFailed) || MenuStatusSet(FMenuManager::STATUS_ClientLeft)))
		bClientGone = 1;
}

void FResultPage::ClearExchange()
{
	// The status flags live in the menu manager and outlast a page, so answers left from an
	// earlier exchange would otherwise be taken as answers to this one.
	NetState = NET_None;
	PanelMessageKey = nullptr;
	if (GMenuManager)
		for (INT Which : {FMenuManager::STATUS_HostRestart, FMenuManager::STATUS_HostQuit,
				 FMenuManager::STATUS_ClientRestart, FMenuManager::STATUS_ClientQuit})
			GMenuManager->Status[Which] = 0;
}

void FResultPage::KeepOnlyQuitButton()
{
	if (MissionSessionRole() != SR_Joined && !bClientGone)
		return;
	OrvelInstance* SelectButton = FindPageInstance(Page, RESULT_SELECT_BUTTON_ID);
	OrvelInstance* SelectText = FindPageInstance(Page, RESULT_SELECT_TEXT_ID);
	ShowInstance(SelectButton, false);
	ShowInstance(SelectText, false);
	// The select pair is only hidden, not removed, so its positions can still be read and handed
	// to the quit pair.
	MoveInstance(FindPageInstance(Page, RESULT_QUIT_BUTTON_ID), InstancePosition(SelectButton));
	MoveInstance(FindPageInstance(Page, RESULT_QUIT_TEXT_ID), InstancePosition(SelectText));
}

void FResultPage::MarkNetResultsUp()
{
	if (Kind == MK_NetSkirmish)
		RaiseMenuStatus(FMenuManager::STATUS_ContinueFailed);
}

void FResultPage::ClearDepartures()
{
	// Counter and flags are cleared together: a flag left set would run along with the next
	// departure, and a counter left above 0 would block the keys.
	DelayFrames = 0;
	bGoMenu = bStartCurrent = bHostTravel = bClientTravel = 0;
	bSkirmishQuitDialog = 0;
}

const TCHAR* FResultPage::SkirmishTitleKey() const
{
	static const TCHAR* const Titles[] = {"TITLE_OBJ", "TITLE_TIME", "TITLE_DEFENSE", "TITLE_TOUR"};
	return SkirmishMode >= 0 && SkirmishMode <= 3 ? Titles[SkirmishMode] : Titles[0];
}

void FResultPage::WriteResultLines()
{
	OrvelInstance* ValueLine = FindPageInstance(Page, Lines.Value);
	OrvelInstance* EnemiesLine = FindPageInstance(Page, Lines.Enemies);
	const FPlayerResultsRecord Results = ReadSkirmishResults();
	// TimeOrWaves has two meanings: a value of 95 is seconds in mode 1 and shows as "01: 35", but
	// in mode 2 it is a plain count and shows as 95.
	if (SkirmishMode == 1)
	{
		ShowInstance(ValueLine, true);
		SetInstanceNarrowText(ValueLine, *FormatResultTime(GetText(PageSection, "TIME_REMAINING"), Results.TimeOrWaves));
	}
	else if (SkirmishMode == 2)
	{
		ShowInstance(ValueLine, true);
		SetInstanceNarrowText(
			ValueLine, *FString::Printf("%s : %i", GetText(PageSection, "WAVE_COMPLETED"), Results.TimeOrWaves));
	}
	SetInstanceNarrowText(
		EnemiesLine, *FString::Printf("%s : %i", GetText(PageSection, "ENEMIES_DEFEATED"), Results.EnemiesDefeated));
}

void FResultPage::FocusResultLines()
{
	for (DWORD Id : {Lines.Outcome, Lines.Value, Lines.Enemies})
		SetFocusLook(FindPageInstance(Page, Id), true);
}

void FResultPage::PlaceResultLines()
{
	OrvelInstance* Enemies = FindPageInstance(Page, Lines.Enemies);
	if (SkirmishMode == 2)
		MoveInstance(FindPageInstance(Page, Lines.Value), FirstResultPlace), MoveInstance(Enemies, SecondResultPlace);
	else if (SkirmishMode == 0 || SkirmishMode == 3)
		MoveInstance(FindPageInstance(Page, Lines.Outcome), FirstResultPlace), MoveInstance(Enemies, SecondResultPlace);
}

bool FResultPage::CountDeparture()
{
	if (DelayFrames < 1)
		return false;
	// Starting from 1, the calls bring the counter to 2, 3, 4 and then 5, where the departure
	// runs. The cover goes up on the first of them, so it is shown before the travel starts. The
	// counter is not reset, so KeyUp goes on dropping keys until ClearDepartures.
	DelayFrames++;
	ShowInstance(FindPageInstance(Page, RESULT_COVER_ID), true);
	if (DelayFrames >= RESULT_DEPARTURE_COUNT)
		RunDepartures();
	return true;
}

void FResultPage::RunDepartures()
{
	// The flags are tested one by one, not as alternatives: if several were set, their departures
	// would run in this order.
	if (bGoMenu)
		TravelToMenuMap();
	if (bStartCurrent && GMissionList)
		GMissionList->StartCurrentMission();
	if (bHostTravel)
		TravelAsHost();
	if (bClientTravel)
		TravelAsClient();
}

bool FResultPage::EndedUndone(INT Status)
{
	// The open-ended comparison takes in every status from STICK_Damaged upwards, so a higher
	// value than the named ones also counts as undone.
	return Status == STICK_Cancelled || Status == STICK_Failed || Status == STICK_NoStick || Status >= STICK_Damaged;
}

void FResultPage::OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer)
{
	// The box is kept so that Reask and Dismiss act on it like on one opened by Ask.
	MessagePage = Box;
	WarningKind = PendingAnswer;
}
