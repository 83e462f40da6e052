#pragma once
#include "core/base/Types.h"

// What the skirmish entry, lobby and join pages share: the flag the entry
// page leaves for the lobby, the mission list's return page, kind and
// role, and the two menu musics.

// Set when the console slept while the network dialog ran: the entry page
// has shut the session down already, so the lobby does not again. Cleared
// each time the entry page opens.
extern BYTE GSleepDuringConnect;

// The cue types of FMenuPage::PlayEventCue the skirmish pages play.
enum ESkirmishCue : INT
{
	SKIRMISH_CUE_ActionChoice = 0,
	SKIRMISH_CUE_Highlight = 1,
	SKIRMISH_CUE_Forward = 2,
	SKIRMISH_CUE_Back = 3,
	SKIRMISH_CUE_MenuMusic = 6,
	SKIRMISH_CUE_OnlineMusic = 7,
};

// The mission list's "?QTP=" page, 0 without a list.
INT SkirmishReturnPage();
void SetSkirmishReturnPage(INT Page);
// The mission list's kind and session role (nothing without a list).
void SetSkirmishKind(INT Kind);
void SetSkirmishRole(INT Role);
// Stops "menu_online" and "menu".
void StopSkirmishMusic();
