#pragma once
#include "core/base/Types.h"

class FScriptAssembler;
class UObject;
class UProperty;

// The sample's minds ("Mind" of JEXAI.U) until their decisions come:
// - the tuning defaults of the target priority and the queue;
// - the states "Relaxed", "InCombat" and "Melee" (a child of "InCombat"),
//   empty, which native code names;
// - "SeePlayer": a hostile pawn (alive, of no team or of another team
//   than the mind's pawn) not yet queued gets a record (InitTargetInfo,
//   uncontacted) at the queue's end; the pawn's record is contacted
//   (SetContactedTarget);
// - "Timer": the look for enemy soldiers (MindLookScript.h), then the look
//   of the game AI controller (its parent's Timer) for
//   a soldier of another side than the local player's (the others keep
//   their own look-around), then the mind's NativeGlobalTimer (which
//   prioritises the targets and sets the enemy, MindTickScript.h), then
//   its DecideCombatDestination (SampleSoldierDestinations.h);
// - "NotifyTargetRemovedFromQueue": counts the records the queue lost in
//   the script-only int MindTargetsRemovedName, until the decisions that
//   answer it come.
// False when a member or function the script needs is missing.
inline constexpr const TCHAR* MindTargetsRemovedName = "TargetsRemoved";
bool AddMindScript(UObject* Package);

// The unit controller's "MemberSurprisedByAttacker" (Pawn Attacker, Pawn
// Member), which a mind raises at a member's first contact with a
// target, in JEXBASE.U: until the unit AI answers it, its body counts
// the members surprised in the controller's script-only int
// UnitSurprisedMembersName ("SurprisedMembers++;").
inline constexpr const TCHAR* UnitSurprisedMembersName = "SurprisedMembers";
bool AddUnitSurpriseEvent(UObject* Package);

// "ControllerClass = DynamicLoadObject("jexAI.Mind", class'Class');":
// the map's soldiers' begin play gives them minds without the game base
// package importing the AI package's class.
void EmitLetMindClass(FScriptAssembler& Code, UProperty* ControllerClass);
