#pragma once
#include "core/base/Types.h"

class UObject;

// The script of the game base package ("jexBase") beyond its classes'
// member lists:
// - jexPawn: its native functions (bound by name) with their parameters;
//   "CalculateWalkingWalkBob" (float DeltaTime, vector Axis) a native event
//   whose body hands its parameters to the native; the events its native
//   code raises: "FindPointOfInterest" (bool: the local player's pawn
//   becomes PointOfInterest while the pawn's controller has a line of sight
//   to it) and "PlayWaiting" (float TweenTime; nothing to play here);
//   "BeginPlay", which lists the pawn in the level's pawn list (every pawn,
//   and the list of its side when its class is of one) and, for a pawn the
//   map places, spawns an engine AIController at the pawn that possesses
//   it (a listed soldier a mind, the class his script-only MindClass names
//   when the map sets it: SoldierMindClassName); "Destroyed", which takes the pawn off the three lists; and its
//   defaults (the crouch eye drop 22, the eye lowering 6, the fire window
//   0.6 / 0.4 / 0.5 / 2.0, the cover radius 150, the look-at control on,
//   a tick divider of 2).
// - jexPawnList: its native functions; it draws nothing (hidden).
// The engine's script package must be in memory with the boot script
// (LevelInfo's "GetLocalPlayerController"). False when a member is
// missing.
inline constexpr const TCHAR* SoldierMindClassName = "MindClass";
bool AddJexBaseScript(UObject* Package);
