// The triggered script's waits for an event, an animation's end, its
// voice-over and a point of its own time line, with their polls.
#include "core/object/Class.h"
#include "core/script/NativeOperands.h"
#include "engine/pawn/AnimPawn.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"

#include <cstring>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{

	// Runs the script's function Name without parameters and reads its
	// result (4 bytes); false when the class lacks the function, or it
	// returns nothing, and no call is made then.
	bool AskScript(ATriggeredScript* Script, FName Name, DWORD& Answer)
	{
		UFunction* F = Script->FindScriptFunction(Name);
		if (!F || F->ReturnValueOffset == 0xFFFF || F->ParamsSize > 16 || F->ReturnValueOffset + 4 > F->ParamsSize)
			return false;
		alignas(8) BYTE Parms[16] = {};
		Script->CallEvent(F, Parms);
		std::memcpy(&Answer, Parms + F->ReturnValueOffset, 4);
		return true;
	}

	// The voice-over is finished: true when the script says so; a class
	// that cannot say starts no wait.
	bool VoiceOverFinished(ATriggeredScript* Script)
	{
		DWORD Answer = 1;
		return !AskScript(Script, SCRIPTED_IsMyVoiceOverFinished, Answer) || Answer != 0;
	}

	// The script's time is at Time or later; a class without the clock
	// counts as there.
	bool AbsoluteTimeReached(ATriggeredScript* Script, FLOAT Time)
	{
		DWORD Answer = 0;
		if (!AskScript(Script, SCRIPTED_GetAbsoluteTime, Answer))
			return true;
		FLOAT Now;
		std::memcpy(&Now, &Answer, 4);
		return !(Now < Time);
	}
}

DWORD ATriggeredScript::execACTION_WaitForEvent(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const FName EventName = Stack.ReadNameParm();
	P_FINISH;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->SavedTag = Self->Tag;
	Self->Tag = EventName;
	StartScriptWait(Self, LATENT_ScriptWaitForEvent);
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForEvent(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (Self->Tag == Self->SavedTag)
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForAnimEnd(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	UObject* P = Stack.ReadObjectParm();
	const INT Channel = Stack.ReadIntParm();
	P_FINISH;
	if (!P || !P->IsA(AAnimPawn::GetClassObject()) || P->IsPendingDelete())
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	AAnimPawn* Pawn = (AAnimPawn*)P;
	Self->WaitPawn = Pawn;
	StartScriptWait(Self, LATENT_ScriptWaitForAnimEnd);
	Pawn->AnimEndWait = LATENT_ScriptWaitForAnimEnd;
	Pawn->AnimEndChannel = Channel;
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForAnimEnd(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	// A pawn gone (or going) while the script waits ends the wait: its
	// animation will never end.
	APawn* Pawn = Self->WaitPawn;
	if (!Pawn || Pawn->IsPendingDelete() || !Pawn->IsA(AAnimPawn::GetClassObject()) || ((AAnimPawn*)Pawn)->AnimEndWait == 0)
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForVoiceOver(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	P_FINISH;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (!VoiceOverFinished(Self))
		StartScriptWait(Self, LATENT_ScriptWaitForVoiceOver);
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForVoiceOver(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (VoiceOverFinished(Self))
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execWaitForAbsoluteTime(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const FLOAT Time = Stack.ReadFloatParm();
	P_FINISH;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (Self->ScriptFlags & bSkipAbsoluteTimeWaits)
		return NR_NoValue;
	if (!AbsoluteTimeReached(Self, Time))
	{
		Self->AbsoluteWaitTime = Time;
		StartScriptWait(Self, LATENT_ScriptWaitForAbsoluteTime);
	}
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForAbsoluteTime(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if ((Self->ScriptFlags & bSkipAbsoluteTimeWaits) || AbsoluteTimeReached(Self, Self->AbsoluteWaitTime))
		EndScriptWait(Self);
	return NR_NoValue;
}
