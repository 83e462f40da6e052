#pragma once
#include "core/containers/Name.h"
#include "core/script/Script.h"

// The gameplay package ("jexGameplay"): its native lookup, the
// registration of its natives and the script names its natives send.
//
// The package's natives are the wargame player controller's four (of them
// AssignTickRate is carried out; the other three read nothing and return).
// They have no fixed numbers: each is registered under -1 and bound by name
// only.

// The row whose text equals Key exactly ("int" + class + "exec" +
// function), or null.
FNativeRow* FindJexGameplayNative(const TCHAR* Key);
constexpr INT JexGameplayNativeCount = 4;

// Registers the package's natives with the native table (number -1 each);
// the package's class registration runs it. Answers what the last
// registration returned.
INT RegisterJexGameplayNatives();

// The names the package's natives send, made native on the first call of
// RegisterJexGameplayNames (later calls change nothing).
extern FName GAMEPLAY_CalcAimSpot;
extern FName GAMEPLAY_ServerChangeView;
extern FName GAMEPLAY_ShowMortarTargetIcon;
extern FName GAMEPLAY_UpdateGrenadeTargetLocation;
// How many names this call made: 4 the first time, 0 after.
INT RegisterJexGameplayNames();
