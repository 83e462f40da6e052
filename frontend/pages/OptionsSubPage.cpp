/*
 * Gives the option pages their common behaviour and a few helpers for texts, row focus and volume.
 * Attach routes the page's keys to the object, and a derived page passes them to HandleLeaveKey,
 * which calls its Accept or Cancel and then returns to the options menu. MarkOptionsChanged leaves
 * the mark that the menu reads to decide whether to offer a save.
 */
#include "frontend/pages/OptionsSubPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/PageInstances.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/Level.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/base/Nesting.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>

FOptionsSubPage::FOptionsSubPage(const char* InPageSection) : FMenuPage(InPageSection) {}

INT FOptionsSubPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FOptionsSubPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

void FOptionsSubPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
}

// Key must not be null; it is read without a test. A false answer means the key is still the
// caller's to handle.
bool FOptionsSubPage::HandleLeaveKey(const OrvelEvent* Key)
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueForward = 2, CueBack = 3;
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueForward);
		Accept();
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		Cancel();
		PlayEventCue(CueBack);
	}
	else
		return false;
	// Last on both paths, so Accept or Cancel has finished before another page is asked for.
	BackToOptions();
	return true;
}

void FOptionsSubPage::MarkOptionsChanged(bool bChanged)
{
	// False does not clear the mark: a change kept on the audio page stays recorded after a visit
	// to the game page that changes nothing.
	if (bChanged && GMenuManager)
		GMenuManager->OptionsChanged = GMenuManager->bInGame ? 1 : 2;
}

void FOptionsSubPage::BackToOptions()
{
	if (GMenuManager)
		GMenuManager->OpenPage("P_Options", false, false);
}

OrvelInstance* FOptionsSubPage::Find(DWORD Id) const
{
	return FindPageInstance(Page, Id);
}

OrvelInstance* FOptionsSubPage::Find(const char* Name) const
{
	return FindPageInstance(Page, Name);
}

void FOptionsSubPage::SetOwnText(OrvelInstance* Instance, const char* Key)
{
	SetInstanceNarrowText(Instance, GetText(PageSection, Key));
}

void FOptionsSubPage::SetCommonText(OrvelInstance* Instance, const char* Key)
{
	SetInstanceNarrowText(Instance, GetText(CommonSection, Key));
}

void FOptionsSubPage::SetLegendTexts(bool bProfile)
{
	SetCommonText(Find("T_Select"), "ACCEPT");
	SetCommonText(Find("T_Back"), "BACK");
	SetCommonText(Find("T_Host"), "DEFAULTS");
	if (bProfile)
		SetCommonText(Find("T_Profile"), "PROFILE");
}

void FOptionsSubPage::ShowProfileName()
{
	OrvelInstance* Name = Find("T_PROFILENAME");
	if (!Name || !GMenuManager)
		return;
	const FOptionsRecord& Options = GMenuManager->Options;
	// The buffer is one byte longer than the field and starts zeroed, so a name that fills the
	// field without a closing zero still ends properly.
	char Text[sizeof(Options.ProfileName) + 1] = {};
	memcpy(Text, Options.ProfileName, sizeof(Options.ProfileName));
	SetInstanceNarrowText(Name, Text);
}

void FocusRowCells(OrvelInstance* const (*Cells)[2], INT Count, INT Row)
{
	// All rows are cleared first, then one is lit. A Row outside 0 to Count - 1, such as -1,
	// leaves none focused.
	for (INT Index = 0; Index < Count; Index++)
		SetFocusLook(Cells[Index][0], false), SetFocusLook(Cells[Index][1], false);
	if (Row >= 0 && Row < Count)
		SetFocusLook(Cells[Row][0], true), SetFocusLook(Cells[Row][1], true);
}

INT ArrowSide(const OrvelEvent* Key)
{
	// Left is 0, so compare the result with -1 rather than testing it as true or false.
	return !Key ? -1 : Key->Code == MenuKeyLeft.Code ? 0
		: Key->Code == MenuKeyRight.Code             ? 1
													 : -1;
}

UAudioSubsystem* OptionsAudio()
{
	return GMenuManager && GMenuManager->Level ? EngineAudio(GMenuManager->Level->Engine) : nullptr;
}

// Levels must point to three values, in the order music, dialog, effects; the 3 in the parameter
// is not enforced. A level of 3 is sent as 60. Without audio nothing is sent.
void SendVolumeLevels(const INT Levels[3])
{
	UAudioSubsystem* Audio = OptionsAudio();
	if (!Audio)
		return;
	const INT Groups[3] = {OPTIONS_MUSIC_GROUP, OPTIONS_DIALOG_GROUP, OPTIONS_EFFECTS_GROUP};
	for (INT Row = 0; Row < 3; Row++)
		Audio->SetCategoryVolume(Groups[Row], Levels[Row] * 20);
}

INT OptionsMissionKind()
{
	// The 0 given without a mission list is not a skirmish kind for IsSkirmishKind.
	return GMissionList ? GMissionList->Kind : 0;
}

INT OptionsMissionDifficulty()
{
	return GMissionList ? GMissionList->Difficulty : 0;
}
