#pragma once
#include "core/base/Types.h"

class APlayerController;

// What the in-game pages (the pauses, the cheat, loading and spectator
// pages) share: the viewport's player controller, the menu page stack
// emptied, the engine commands they give, the game's pause event, the
// leave counter's travel and the mission index's story range.

// The player controller of the manager's viewport, or null.
APlayerController* MenuViewportController();
// Clears that controller's menu input focus (nothing without one).
void ClearMenuViewportFocus();
// The mission list's session role (SR_None without a list).
INT MissionSessionRole();
// Whether the menu manager's status byte Which is set, and setting it (the
// two-console pages' exchange flags).
bool MenuStatusSet(INT Which);
void RaiseMenuStatus(INT Which);
// Pops every page of the menu page stack.
void PopAllMenuPages();
// Runs Cmd as the current level's engine's command with the engine's log
// (nothing without a level or an engine).
void RunLevelEngineCommand(const TCHAR* Cmd);
// The player controller's script event "APause" with Paused.
void SendPauseEvent(APlayerController* Controller, bool bPaused);
// The same for another of the controller's pause events (one flag).
void SendPauseEvent(APlayerController* Controller, const char* Event, bool bPaused);
// Back to the mission: every page popped, the controller's menu input
// focus cleared, "APause" with false, the menu pause flag cleared.
void ResumeMission();
// The mission list's index when it names a story mission, else -1 (a map
// the list does not name, or none).
INT StoryMissionIndex();

// The leave counter's ticks: the travel starts once it reaches this (the
// fourth tick after the decision, the cover shown from the first).
constexpr INT IN_GAME_LEAVE_COUNT = 5;
// The travel to the title menu map of a page that quits.
void TravelToMenuMap();

class OrvelPage;

// One tick of a leave counter above 0: counts, shows the page's "BG_00",
// and once the count is reached travels (to the menu map when quitting,
// else the mission again when restarting) and rests the counter at 0.
void AdvanceLeaveCounter(OrvelPage* Page, INT& Counter, bool bQuit, bool bRestart);
