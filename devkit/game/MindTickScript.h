#pragma once
#include "core/base/Types.h"

class FScriptAssembler;
class UClass;

// The sample mind's running script (JEXAI.U), beside MindScript's:
// - "Tick" (float DeltaTime): NativeTick(DeltaTime);
// - "BeginPlay": the parent's begin play (the look's timer), then
//   NativeGlobalTimer() once, which loops the timer at
//   GlobalTimerInterval;
// - "SetEnemy" (Pawn NewEnemy, bool bFlag): Enemy = NewEnemy, facing
//   policy 4 with an enemy (without one the native tick turns 4 into 1);
// - "DecideState": "InCombat" with an enemy, "Relaxed" without;
// - "DecidePosture", "DecideWeaponAim", "DecideMaxSpeed",
//   "DecideFacingPolicy": empty until the decisions that fill them come;
// - the defaults: GlobalTimerInterval 0.5; the game pawn's fatigue
//   rates (JEXBASE.U's "jexPawn": moving 0.1, walking 0.03, recovery
//   0.05, 0.04, 0.03, 0.02 by the unit's state).
// False when a member or function the script needs is missing.
bool AddMindTickScript(UObject* Package, UClass* Mind);
// "NativeGlobalTimer();" (the mind's "Timer" ends with it).
bool EmitNativeGlobalTimerCall(FScriptAssembler& Code, UClass* Mind);
// The game pawn's fatigue defaults, in JEXBASE.U.
bool ApplyPawnFatigueDefaults(UObject* Package);
