#pragma once

class UObject;

// The script of the gameplay package ("jexGameplay") beyond its classes'
// member lists: the sample's story rules on "WargameGameInfo":
// - "InitGame" (string Options, out string Error) spawns one mission
//   manager ("Engine.jexMissionMan") and writes the level's DifficultyLevel
//   from the digit after "?Diff=" in Options (left alone without one);
// - "PostLogin" (PlayerController NewPlayer) spawns the player's own
//   soldier ("jexPlayerPawn") at the level's first player start, which the
//   new player possesses;
// - "Killed" (Controller Killer, Controller Killed, Pawn KilledPawn) keeps
//   the engine game's and sets the level's bPlayerDead when the killed
//   controller is a player's.
// Beside them the script-only skirmish game "WargameSkirmish", over
// "WargameMultiplayer" (whose story rules it inherits).
// The player controller comes from the engine's game info's "Login". The
// engine's script package must be in memory. False when a member is
// missing.
bool AddJexGameplayScript(UObject* Package);

class UClass;
class UFunction;

// The player's death marked for the triggered scripts (their death state,
// game/scripts/TriggeredScript.h): "Killed" (Controller Killer, Controller
// Killed, Pawn KilledPawn) on Game, a game info class, keeps the parent's
// and sets the level's bPlayerDead when the killed controller is a
// player's, then calls PostKilled (KilledPawn) when given. True when Game
// has its own Killed already; false when a member is missing.
bool AddPlayerDeathKilled(UClass* Game, UFunction* PostKilled = nullptr);

class ALevelInfo;

// The sample mission's rules: its level info names "WargameGameInfo" of
// "jexGameplay" as its game class, when that class carries its script
// part in memory; else the level keeps the engine's default game.
void SetSampleGameRules(ALevelInfo* Info);

// The skirmish game info's class name, and the skirmish map's rules: its
// level info names "WargameSkirmish" of "jexGameplay" as its game class,
// when that class is in memory.
extern const TCHAR SampleSkirmishGameName[];
void SetSampleSkirmishRules(ALevelInfo* Info);
