#pragma once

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
// - "Timer": the look of the game AI controller (its parent's Timer) for
//   a soldier of another side than the local player's (the others keep
//   their own look-around), then, once PrioritizeInterval has passed since the last
//   prioritisation, PrioritizeTargets and Enemy = the chosen record's
//   pawn (None when none is chosen).
// False when a member or function the script needs is missing.
bool AddMindScript(UObject* Package);

// The unit controller's "MemberSurprisedByAttacker" (Pawn Attacker, Pawn
// Member), which a mind raises at a member's first contact with a
// target: declared with an empty body in JEXBASE.U.
bool AddUnitSurpriseEvent(UObject* Package);

// "ControllerClass = DynamicLoadObject("jexAI.Mind", class'Class');":
// the map's soldiers' begin play gives them minds without the game base
// package importing the AI package's class.
void EmitLetMindClass(FScriptAssembler& Code, UProperty* ControllerClass);
