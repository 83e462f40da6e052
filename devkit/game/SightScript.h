#pragma once

class FScriptAssembler;
class UFunction;
class UObject;
class UProperty;

// The script of the game base package's sight classes beyond their member
// lists:
// - jexAIController: its natives (bound by name) "HasLineOfSightToNode"
//   (actor A, actor B; bool), "CanSeeOrSuppressFromPoint" (pawn Target,
//   vector FromPoint, out vector SeePoint, out bool bCanSee, out vector
//   SuppressPoint, out vector BlockedPoint, optional int Posture; bool),
//   "CanSeeOrSuppress" (the same without FromPoint) and "InitializeEvents";
//   its CoverProximity 200; its begin play and timer, the soldiers' look
//   (devkit/game/SightLookScript.h).
// - SeeAndSuppressCache: its natives "AddToCache" (pawn Viewer, pawn
//   Target, int Posture, SeeAndSuppressRecord Record, bool bReplace),
//   "NeedNewRecord" (pawn Viewer, pawn Target, int Posture, out
//   SeeAndSuppressRecord Record, out bool bFound; bool) and
//   "NativeInitialize".
// False when a member is missing.
bool AddSightScript(UObject* Package);

// The game rules' making of the level's cache, in the game info's
// InitGame: "C = new(self) class'SeeAndSuppressCache'; SeeAndSuppressCache
// = C; C.NativeInitialize();" with C a local of the function that
// AddSightCacheLocal adds (before the function is linked). False when the
// cache's script or the game info's member is missing.
UProperty* AddSightCacheLocal(UFunction* F);
bool EmitMakeSightCache(FScriptAssembler& Code, UProperty* Local);
// The same from an actor of a map whose game rules make none (the offline
// tank map's plain game info): "C = new(self) class'SeeAndSuppressCache';
// Level.Game.SeeAndSuppressCache = C; C.NativeInitialize();".
bool EmitMakeLevelSightCache(FScriptAssembler& Code, UProperty* Local);
