/*
 * Connects the triggered script's native functions and wait polls to the script engine. Natives
 * are found by their text key and registered without a fixed number, while polls are stored in
 * NativeTable under fixed latent numbers. A wait is carried by that number alone: StartScriptWait
 * writes it into the object's state frame, the matching poll then runs, and EndScriptWait sets it
 * back to 0. The script function names used by the natives are filled in by
 * RegisterJexScriptedNames, which has to run before one of them is used.
 */
#include "game/scripts/ScriptedPackage.h"
#include "core/object/Object.h"
#include "core/script/NativeOperands.h"
#include "game/scripts/TriggeredScript.h"
#include "platform/ImageSection.h"

// These hold no usable name until RegisterJexScriptedNames has run, which is why the natives call
// it on entry.
ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_ConsoleCommand;
ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_Load_KVO2;
ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_Save_KVO;
ENGINE_IMAGE_DATA FName SCRIPTED_GetAbsoluteTime;
ENGINE_IMAGE_DATA FName SCRIPTED_IsMyVoiceOverFinished;

namespace
{
	// The natives whose behaviour the game does not carry out yet (the
	// action keys held): they read their operands, one letter each (i
	// int, f float, b bool, o object, n name, v vector, a an array
	// variable), and answer nothing.
	DWORD ReadOperands(FFrame& Stack, const char* Kinds)
	{
		RegisterJexScriptedNames();
		// The letters must follow the script's parameter list in number, order and type, since
		// each read moves the script's position on. "ififi" reads int, float, int, float, int. A
		// letter outside the list reads nothing.
		for (const char* K = Kinds; *K; K++)
			switch (*K)
			{
			case 'i':
				(void)Stack.ReadIntParm();
				break;
			case 'f':
				(void)Stack.ReadFloatParm();
				break;
			case 'b':
				(void)Stack.ReadBoolParm();
				break;
			case 'o':
				(void)Stack.ReadObjectParm();
				break;
			case 'n':
				(void)Stack.ReadNameParm();
				break;
			case 'v':
				(void)ReadVectorParm(Stack);
				break;
			case 'a':
				(void)Stack.ReadVariableParm();
				break;
			default:
				break;
			}
		// Steps past the end of the parameters, so the script resumes at its next statement.
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	// A table row holds a plain function pointer with no room for an operand string. Making the
	// string a template argument gives each operand list a routine of its own.
	template<const char* Kinds> DWORD NoEffect(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		(void)Result;
		return ReadOperands(Stack, Kinds);
	}
	// A named array, because a string literal cannot itself be a template argument.
	constexpr char OpsIFIFI[] = "ififi";

// The function name is turned into text and joined to the prefix: GetUnit gives the key
// "intATriggeredScriptexecGetUnit". A renamed script function therefore needs its row renamed too.
#define SCRIPTED_ROW(Name, Routine) {"intATriggeredScriptexec" #Name, Routine, nullptr},
	// One row more than the count, for the null row at the end. A new native needs
	// JexScriptedNativeCount raised with it: too many rows do not compile, but a count set too
	// high leaves empty rows that would be registered as null routines.
	FNativeRow JexScriptedNatives[JexScriptedNativeCount + 1] = {
		SCRIPTED_ROW(NativeTickTS, &ATriggeredScript::execNativeTickTS)
			SCRIPTED_ROW(GetAppSeconds, &ATriggeredScript::execGetAppSeconds)
				SCRIPTED_ROW(ACTION_SetAlwaysTick, &ATriggeredScript::execACTION_SetAlwaysTick)
					SCRIPTED_ROW(GetCacheActor, &ATriggeredScript::execGetCacheActor)
						SCRIPTED_ROW(AddActorToCache, &ATriggeredScript::execAddActorToCache)
							SCRIPTED_ROW(FindLRUCacheEntry, &ATriggeredScript::execFindLRUCacheEntry)
								SCRIPTED_ROW(GetUnit, &ATriggeredScript::execGetUnit)
									SCRIPTED_ROW(GetFirstActor, &ATriggeredScript::execGetFirstActor)
										SCRIPTED_ROW(CleanupDestroyedActors, &ATriggeredScript::execCleanupDestroyedActors)
											SCRIPTED_ROW(ACTION_WaitForInterceptedActionKeys, &ATriggeredScript::execACTION_WaitForInterceptedActionKeys)
												SCRIPTED_ROW(ACTION_WaitForInterceptedActionKeysHeld, &NoEffect<OpsIFIFI>)
													SCRIPTED_ROW(ACTION_CheckForInterceptedActionKeys, &ATriggeredScript::execACTION_CheckForInterceptedActionKeys)
														SCRIPTED_ROW(ACTION_ClearInterceptedActionKeys, &ATriggeredScript::execACTION_ClearInterceptedActionKeys)
															SCRIPTED_ROW(ACTION_BlockActionKeys, &ATriggeredScript::execACTION_BlockActionKeys)
																SCRIPTED_ROW(ACTION_UnblockActionKeys, &ATriggeredScript::execACTION_UnblockActionKeys)
																	SCRIPTED_ROW(ACTION_BlockPSPButtons, &ATriggeredScript::execACTION_BlockPSPButtons)
																		SCRIPTED_ROW(ACTION_UnblockPSPButtons, &ATriggeredScript::execACTION_UnblockPSPButtons)
																			SCRIPTED_ROW(ACTION_WaitForButtons, &ATriggeredScript::execACTION_WaitForButtons)
																				SCRIPTED_ROW(ACTION_WaitForEvent, &ATriggeredScript::execACTION_WaitForEvent)
																					SCRIPTED_ROW(ACTION_WaitForVoiceOver, &ATriggeredScript::execACTION_WaitForVoiceOver)
																						SCRIPTED_ROW(ACTION_WaitForAnimEnd, &ATriggeredScript::execACTION_WaitForAnimEnd)
																							SCRIPTED_ROW(WaitForAbsoluteTime, &ATriggeredScript::execWaitForAbsoluteTime)
																								SCRIPTED_ROW(ACTION_MoveToward, &ATriggeredScript::execACTION_MoveToward)
																									SCRIPTED_ROW(ACTION_WaitForPawnMoveTo, &ATriggeredScript::execACTION_WaitForPawnMoveTo)
																										SCRIPTED_ROW(ACTION_WaitForPawnRotateToward, &ATriggeredScript::execACTION_WaitForPawnRotateToward)
																											SCRIPTED_ROW(ACTION_WaitForUnitMoveTo, &ATriggeredScript::execACTION_WaitForUnitMoveTo)
																												SCRIPTED_ROW(PawnIsAtDestination, &ATriggeredScript::execPawnIsAtDestination)
																													SCRIPTED_ROW(ACTION_BlockNavPoints, &ATriggeredScript::execACTION_BlockNavPoints)
																														SCRIPTED_ROW(GetNavigationPoint, &ATriggeredScript::execGetNavigationPoint)
																															SCRIPTED_ROW(GetNavigationPointMatchesTag, &ATriggeredScript::execGetNavigationPointMatchesTag)
																																SCRIPTED_ROW(ACTION_WaitForTankMoveTo, &ATriggeredScript::execACTION_WaitForTankMoveTo)
																																	SCRIPTED_ROW(ACTION_WaitForTankRotateToward, &ATriggeredScript::execACTION_WaitForTankRotateToward)
																																		SCRIPTED_ROW(VehicleIsAtDestination, &ATriggeredScript::execVehicleIsAtDestination)
																																			SCRIPTED_ROW(ACTION_VehicleFollowPath, &ATriggeredScript::execACTION_VehicleFollowPath){nullptr, nullptr, nullptr},
	};
#undef SCRIPTED_ROW

	// Paired by position with ScriptedNameVariables below, so both lists must be changed together
	// and in the same order.
	const TCHAR* const ScriptedNameTexts[] = {"ACTION_ConsoleCommand", "ACTION_Load_KVO2", "ACTION_Save_KVO", "GetAbsoluteTime", "IsMyVoiceOverFinished"};
	FName* const ScriptedNameVariables[] = {&SCRIPTED_ACTION_ConsoleCommand, &SCRIPTED_ACTION_Load_KVO2, &SCRIPTED_ACTION_Save_KVO,
		&SCRIPTED_GetAbsoluteTime, &SCRIPTED_IsMyVoiceOverFinished};
	// Counted from the texts alone; nothing checks that the list of variables is as long.
	constexpr INT ScriptedNameCount = (INT)(sizeof(ScriptedNameTexts) / sizeof(ScriptedNameTexts[0]));
	// Kept between calls and handed to InternNativeNames each time, starting at 0.
	ENGINE_IMAGE_DATA DWORD ScriptedNamesTable = 0;

	struct FScriptedPoll
	{
		INT Number;
		FNative Routine;
	};
	// The polls cast Context to ATriggeredScript without a test, while NativeTable is indexed by
	// number alone. Each poll is therefore entered through ClassBoundNative, together with the
	// class it belongs to.
	template<FNative Routine> DWORD BoundPoll(UObject* Context, FFrame& Stack, void* Result)
	{
		return ClassBoundNative<Routine, &ATriggeredScript::GetClassObject>(Context, Stack, Result);
	}
	const FScriptedPoll ScriptedPolls[] = {
		{LATENT_ScriptWaitForEvent, &BoundPoll<&ATriggeredScript::PollWaitForEvent>},
		{LATENT_ScriptWaitForPawnMoveTo, &BoundPoll<&ATriggeredScript::PollWaitForPawnMoveTo>},
		{LATENT_ScriptWaitForPawnRotateToward, &BoundPoll<&ATriggeredScript::PollWaitForPawnRotateToward>},
		{LATENT_ScriptWaitForTankMoveTo, &BoundPoll<&ATriggeredScript::PollWaitForTankMoveTo>},
		{LATENT_ScriptWaitForTankRotateToward, &BoundPoll<&ATriggeredScript::PollWaitForTankRotateToward>},
		{LATENT_ScriptWaitForAnimEnd, &BoundPoll<&ATriggeredScript::PollWaitForAnimEnd>},
		{LATENT_ScriptWaitForButtons, &BoundPoll<&ATriggeredScript::PollWaitForButtons>},
		{LATENT_ScriptWaitForAbsoluteTime, &BoundPoll<&ATriggeredScript::PollWaitForAbsoluteTime>},
		{LATENT_ScriptWaitForUnitMoveTo, &BoundPoll<&ATriggeredScript::PollWaitForUnitMoveTo>},
		{LATENT_ScriptWaitForInterceptedKeys, &BoundPoll<&ATriggeredScript::PollWaitForInterceptedKeys>},
		{LATENT_ScriptWaitForVoiceOver, &BoundPoll<&ATriggeredScript::PollWaitForVoiceOver>},
	};
	// Starts true and is only ever turned false, so one conflict is remembered through later
	// registrations.
	ENGINE_IMAGE_DATA bool PollNumbersFree = true;
}

FNativeRow* FindJexScriptedNative(const TCHAR* Key)
{
	return FindNativeRow(JexScriptedNatives, Key);
}

INT RegisterJexScriptedNatives()
{
	INT Last = 0;
	// Stops before the closing null row. The result of the last registration is returned, or 0 if
	// the loop never ran.
	for (INT i = 0; i < JexScriptedNativeCount; i++)
		Last = RegisterNative(-1, JexScriptedNatives[i].Routine);
	return Last;
}

void RegisterJexScriptedPolls()
{
	// The first registration fills the table with the default entry.
	RegisterNative(-1, nullptr);
	for (const FScriptedPoll& Poll : ScriptedPolls)
	{
		// Read before RegisterNative overwrites the entry. The default routine counts as free, and
		// so does the poll itself, so registering twice reports no conflict. A number held by
		// another routine is recorded as taken, but the poll still replaces it.
		const FNative Held = NativeTable[Poll.Number];
		if (Held != &UObject::execUnknownCode && Held != Poll.Routine)
			PollNumbersFree = false;
		RegisterNative(Poll.Number, Poll.Routine);
	}
}

bool JexScriptedPollNumbersWereFree()
{
	// Means something only after RegisterJexScriptedPolls; before that it is true whatever the
	// table holds.
	return PollNumbersFree;
}

INT RegisterJexScriptedNames()
{
	return FName::InternNativeNames(ScriptedNameTexts, ScriptedNameVariables, ScriptedNameCount, ScriptedNamesTable);
}

void StartScriptWait(UObject* Context, INT Action)
{
	// An object without a state frame stores nothing, so its script does not wait.
	if (FStateFrame* Frame = Context->StateFrame)
		Frame->LatentAction = Action;
}

void EndScriptWait(UObject* Context)
{
	// 0 stands for no latent action, so ending a wait that is already over changes nothing.
	if (FStateFrame* Frame = Context->StateFrame)
		Frame->LatentAction = 0;
}
