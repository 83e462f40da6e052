#pragma once

class FScriptAssembler;
struct FMissionListener;
class UClass;
class UFunction;
class UProperty;

// The squad's walk at the mission's start, before its first objective:
// each soldier (by Tag) sent by the mission's script to the path node of
// Goal (the map tags the nodes named here with their own names).
// Rifleman0 walks to the doorway's node and Rifleman1, who stands on his
// way, at the same time to room A's far corner; the objective waits for
// their unit ("UnitUSA0"), which holds while both walk, and then for
// Rifleman0 at the doorway (until the level's SampleSquadWalkSeconds at
// most). Then he makes way for the player, to a node off the player's ways
// through room A (no formation place); his walk claims it, a place to
// stand, not cover, as the minds' formation places are claimed.
struct FSampleSquadWalk
{
	const char* Soldier;
	const char* Goal;
};
inline constexpr FSampleSquadWalk SampleSquadFirstWalk[] = {{"Rifleman0", "PathNodeDoor"}, {"Rifleman1", "PathNodeA4"}};
inline constexpr float SampleSquadWalkSeconds = 5.f;
inline constexpr FSampleSquadWalk SampleSquadMakeWay = {"Rifleman0", "PathNodeA5"};

// The sample mission's story, on its script class (devkit/game/
// SampleMissionScript.h):
//
//   state Mission
//   {
//   Begin:
//       ACTION_BlockNavPoints('BunkerInside');            // the cover behind the bunker
//       ACTION_BlockActionKeys(0x80);                      // no fire ...
//       ACTION_ClearInterceptedActionKeys();
//       ACTION_MoveToward(jexPawn(GetFirstActor('Rifleman0')), GetFirstActor('PathNodeDoor'), 0, None);
//       ACTION_MoveToward(jexPawn(GetFirstActor('Rifleman1')), GetFirstActor('PathNodeA4'), 0, None);
//       ACTION_WaitForUnitMoveTo(jexPawn(GetFirstActor('Rifleman0')).Unit);  // SampleSquadFirstWalk
//   Arrive:
//       if (!PawnIsAtDestination(jexPawn(GetFirstActor('Rifleman0')), GetFirstActor('PathNodeDoor')) && GetAbsoluteTime() < 5)
//       {
//           WaitForAbsoluteTime(GetAbsoluteTime() + 0.1);
//           goto Arrive;
//       }
//       ShowObjective("ReachBunker", "Reach the bunker", 1, 0);
//       ACTION_MoveToward(jexPawn(GetFirstActor('Rifleman0')), GetFirstActor('PathNodeA5'), 0, None);
//       jexPawn(GetFirstActor('Rifleman0')).CoverPoint = None;
//       SetHint("Press %actionCommandPressd to command your squad", 0);
//       ACTION_WaitForInterceptedActionKeys(0x40, 0);      // ... until Square
//       ACTION_UnblockActionKeys(0x80);
//       SetHint("", -1);
//       SaveRequestTime = FMax(Level.TimeSeconds, 0.01);  // the checkpoint
//       ACTION_WaitForEvent('BunkerReached');
//       UnblockNavPoints('BunkerInside');                 // devkit/game/MissionScript.h
//       ShowObjective("ReachBunker", "Reach the bunker", 2, 4);
//       WaitForAbsoluteTime(GetAbsoluteTime() + 4);
//       ShowObjective("TakeSquad", "Take out the German squad", 1, 0);
//       if (GermansKilled >= GetUnit('GermanSquad').StartingMemberCount)  // all down before
//           ShowObjective("TakeSquad", "Take out the German squad", 2, 4);
//   Count:                  // the "Killed" messages counted (SampleMissionMessages.h),
//       if (GermansKilled < GetUnit('GermanSquad').StartingMemberCount)
//       {                   // whose handler shows the objective done at the last
//           WaitForAbsoluteTime(GetAbsoluteTime() + 0.5);
//           goto Count;
//       }
//       WaitForAbsoluteTime(GetAbsoluteTime() + 3);
//       SetObjective("Mission", 2);
//       OpenMissionMenu(0);                                // won
//   }
//   state PlayerIsDead
//   {
//       event BeginState()
//       {
//           ShowObjective(StringSlotA, StringSlotB, 3, 0);  // the open one failed
//           Level.ScreenFadeState = 1;                       // to black in 2 s
//           Level.ScreenFadeStart = Level.TimeSeconds;
//           Level.ScreenFadeDuration = 2;
//           SetTimer(2, false);
//       }
//       event Timer() { SetObjective("Mission", 3); OpenMissionMenu(1); }
//   }
//
// The checkpoint is asked for once the squad is ordered, not at the
// level's start: the save takes the pad for its frames, and a save half a
// second in would take the player's first moves.
// ShowObjective puts the objective's panel on every HUD (the wargame HUD's
// MissionObjective, devkit/game/SampleMissionPanels.h; kind 1
// open, 2 completed, 3 failed; a duration of 0 keeps it), writes its record
// (the kind is the value) and keeps its record name and text in StringSlotA
// and StringSlotB; SetHint shows the hint (MissionHint: converted to the
// pad's glyphs; a duration of 0 keeps it, -1 hides it); OpenMissionMenu calls the local
// player's AOpenMenu (0 the mission complete page, 1 the failed one). Both
// ends write "Mission" before the page opens.
extern const char SampleSquadObjectiveName[];
extern const char SampleSquadObjectiveText[];
extern const char SampleCommandHintText[];
extern const char SampleGermanSquadTag[];
extern const char SampleMissionRecordName[];
constexpr int SampleMissionWon = 2;
constexpr int SampleMissionLost = 3;
constexpr float SampleDeathFadeSeconds = 2.f;
// The smallest stamp of a request (a stamp of 0 asks for nothing).
constexpr float SampleRequestStampFloor = 0.01f;

// What the mission's script code names, found on the triggered script's
// class (Find answers false when one is missing).
struct FMissionMembers
{
	UProperty* Tag = nullptr;
	UProperty* Level = nullptr;
	UProperty* TimeSeconds = nullptr;
	UProperty* SavedTag = nullptr;
	UProperty* SaveRequestTime = nullptr;
	UProperty* LoadRequestTime = nullptr;
	UProperty* UnpauseRequestTime = nullptr;
	UProperty* Records = nullptr;
	UProperty* RecordName = nullptr;
	UProperty* RecordValue = nullptr;
	UFunction* NativeTickTS = nullptr;
	UFunction* WaitForEvent = nullptr;
	UFunction* SetAlwaysTick = nullptr;
	UFunction* ConsoleCommand = nullptr;
	UFunction* OpenMenu = nullptr;
	// The class's own, once made.
	UFunction* SetObjective = nullptr;

	bool Find(UClass* Script);
};

// "Level.TimeSeconds" as a value.
void EmitLevelTime(FScriptAssembler& Code, const FMissionMembers& M);

// Adds the functions, the message handler and the two states above to
// Class (whose SetObjective and GetAbsoluteTime are made, and the
// listener's members); false when a member is missing.
bool AddSampleMissionStory(UClass* Class, const FMissionMembers& M, const FMissionListener& L);
