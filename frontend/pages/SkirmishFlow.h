#pragma once
#include "core/base/Types.h"

// What the skirmish entry, lobby, join and setup pages share: the flag the
// entry page leaves for the lobby, the mission list's return page, kind
// and role, the two menu musics, and how a skirmish mission's mode, skill,
// briefing and picture are shown.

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

class OrvelInstance;

// The "MenuSkr" keys of a skirmish mode ("MODE_OBJECTIVE".."MODE_TOUR")
// and of a skill ("SKILL_EASY".."SKILL_AUTHENTIC"), 0 to 3; null for any
// other value.
const char* SkirmishModeKey(INT Mode);
const char* SkirmishSkillKey(INT Skill);
// Skirmish mission Index's briefing on Briefing (in modes 1 to 3 the
// mode's own briefing) and its picture, the resource of "QOR_Menu.mgb"
// its image names, on Picture's image element (cleared when the document
// has none of that name).
void ShowSkirmishBriefing(OrvelInstance* Briefing, OrvelInstance* Picture, INT Index, INT Mode);
