#pragma once
#include "core/containers/Name.h"
#include "core/script/Script.h"

// The scripted-event package ("jexScripted"): its native lookup, the
// registration of its natives and polls, and the script names its natives
// call.
//
// The named natives have no fixed numbers: each is registered under -1
// and bound by name only. The waits' polls are registered at their fixed
// numbers (game/scripts/TriggeredScript.h, ETriggeredScriptLatent).

// The row whose text equals Key exactly ("int" + "ATriggeredScript" +
// "exec" + function), or null.
FNativeRow* FindJexScriptedNative(const TCHAR* Key);
constexpr INT JexScriptedNativeCount = 34;

// Registers the named natives (number -1 each); answers what the last
// registration returned.
INT RegisterJexScriptedNatives();
// Stores the eleven polls at their numbers.
void RegisterJexScriptedPolls();
// Whether none of the polls' numbers held another routine before
// RegisterJexScriptedPolls ran.
bool JexScriptedPollNumbersWereFree();

// The script functions the natives call, made native on the first call of
// RegisterJexScriptedNames (later calls change nothing): 5 the first time,
// 0 after.
extern FName SCRIPTED_ACTION_ConsoleCommand;
extern FName SCRIPTED_ACTION_Load_KVO2;
extern FName SCRIPTED_ACTION_Save_KVO;
extern FName SCRIPTED_GetAbsoluteTime;
extern FName SCRIPTED_IsMyVoiceOverFinished;
INT RegisterJexScriptedNames();

// A triggered script's latent wait: StartScriptWait sets the running
// state's latent action (the poll the state code's runner calls each
// frame), EndScriptWait clears it; an object without state code has none.
void StartScriptWait(UObject* Context, INT Action);
void EndScriptWait(UObject* Context);
