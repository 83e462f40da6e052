#include "game/scripts/ScriptedPackage.h"
#include "core/object/Object.h"
#include "core/script/NativeOperands.h"
#include "game/scripts/TriggeredScript.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_ConsoleCommand;
ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_Load_KVO2;
ENGINE_IMAGE_DATA FName SCRIPTED_ACTION_Save_KVO;
ENGINE_IMAGE_DATA FName SCRIPTED_GetAbsoluteTime;
ENGINE_IMAGE_DATA FName SCRIPTED_IsMyVoiceOverFinished;

namespace
{
	// The natives whose behaviour the game does not carry out yet (the
	// action keys held, the moves, the vehicles): they read their
	// operands, one letter each (i int, f float, b bool, o object, n
	// name, v vector, a an array variable), and answer none, false or 0.
	DWORD ReadOperands(FFrame& Stack, const char* Kinds)
	{
		RegisterJexScriptedNames();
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
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	template<const char* Kinds> DWORD NoEffect(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		(void)Result;
		return ReadOperands(Stack, Kinds);
	}
	template<const char* Kinds> DWORD AnswersFalse(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		ReadOperands(Stack, Kinds);
		return PutBool(Result, false);
	}
	template<const char* Kinds> DWORD AnswersNone(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		ReadOperands(Stack, Kinds);
		return PutObject(Result, nullptr);
	}

	constexpr char OpsIFIFI[] = "ififi";
	constexpr char OpsO[] = "o";
	constexpr char OpsOO[] = "oo";
	constexpr char OpsOOIO[] = "ooio";
	constexpr char OpsOVO[] = "ovo";
	constexpr char OpsN[] = "n";
	constexpr char OpsOA[] = "oa";

	// The polls not started by anything yet end at once.
	DWORD EndsAtOnce(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Stack;
		(void)Result;
		RegisterJexScriptedNames();
		if (FStateFrame* Frame = Context->StateFrame)
			Frame->LatentAction = 0;
		return NR_NoValue;
	}

#define SCRIPTED_ROW(Name, Routine) {"intATriggeredScriptexec" #Name, Routine, nullptr},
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
																								SCRIPTED_ROW(ACTION_MoveToward, &NoEffect<OpsOOIO>)
																									SCRIPTED_ROW(ACTION_WaitForPawnMoveTo, &NoEffect<OpsOVO>)
																										SCRIPTED_ROW(ACTION_WaitForPawnRotateToward, &NoEffect<OpsO>)
																											SCRIPTED_ROW(ACTION_WaitForUnitMoveTo, &NoEffect<OpsO>)
																												SCRIPTED_ROW(PawnIsAtDestination, &AnswersFalse<OpsOO>)
																													SCRIPTED_ROW(ACTION_BlockNavPoints, &NoEffect<OpsN>)
																														SCRIPTED_ROW(GetNavigationPoint, &AnswersNone<OpsN>)
																															SCRIPTED_ROW(GetNavigationPointMatchesTag, &AnswersNone<OpsN>)
																																SCRIPTED_ROW(ACTION_WaitForTankMoveTo, &NoEffect<OpsOO>)
																																	SCRIPTED_ROW(ACTION_WaitForTankRotateToward, &NoEffect<OpsO>)
																																		SCRIPTED_ROW(VehicleIsAtDestination, &AnswersFalse<OpsO>)
																																			SCRIPTED_ROW(ACTION_VehicleFollowPath, &NoEffect<OpsOA>){nullptr, nullptr, nullptr},
	};
#undef SCRIPTED_ROW

	const TCHAR* const ScriptedNameTexts[] = {"ACTION_ConsoleCommand", "ACTION_Load_KVO2", "ACTION_Save_KVO", "GetAbsoluteTime", "IsMyVoiceOverFinished"};
	FName* const ScriptedNameVariables[] = {&SCRIPTED_ACTION_ConsoleCommand, &SCRIPTED_ACTION_Load_KVO2, &SCRIPTED_ACTION_Save_KVO,
		&SCRIPTED_GetAbsoluteTime, &SCRIPTED_IsMyVoiceOverFinished};
	constexpr INT ScriptedNameCount = (INT)(sizeof(ScriptedNameTexts) / sizeof(ScriptedNameTexts[0]));
	ENGINE_IMAGE_DATA DWORD ScriptedNamesTable = 0;

	struct FScriptedPoll
	{
		INT Number;
		FNative Routine;
	};
	template<FNative Routine> DWORD BoundPoll(UObject* Context, FFrame& Stack, void* Result)
	{
		return ClassBoundNative<Routine, &ATriggeredScript::GetClassObject>(Context, Stack, Result);
	}
	const FScriptedPoll ScriptedPolls[] = {
		{LATENT_ScriptWaitForEvent, &BoundPoll<&ATriggeredScript::PollWaitForEvent>},
		{LATENT_ScriptWaitForPawnMoveTo, &BoundPoll<&EndsAtOnce>},
		{LATENT_ScriptWaitForPawnRotateToward, &BoundPoll<&EndsAtOnce>},
		{LATENT_ScriptWaitForTankMoveTo, &BoundPoll<&EndsAtOnce>},
		{LATENT_ScriptWaitForTankRotateToward, &BoundPoll<&EndsAtOnce>},
		{LATENT_ScriptWaitForAnimEnd, &BoundPoll<&ATriggeredScript::PollWaitForAnimEnd>},
		{LATENT_ScriptWaitForButtons, &BoundPoll<&ATriggeredScript::PollWaitForButtons>},
		{LATENT_ScriptWaitForAbsoluteTime, &BoundPoll<&ATriggeredScript::PollWaitForAbsoluteTime>},
		{LATENT_ScriptWaitForUnitMoveTo, &BoundPoll<&EndsAtOnce>},
		{LATENT_ScriptWaitForInterceptedKeys, &BoundPoll<&ATriggeredScript::PollWaitForInterceptedKeys>},
		{LATENT_ScriptWaitForVoiceOver, &BoundPoll<&ATriggeredScript::PollWaitForVoiceOver>},
	};
	ENGINE_IMAGE_DATA bool PollNumbersFree = true;
}

FNativeRow* FindJexScriptedNative(const TCHAR* Key)
{
	return FindNativeRow(JexScriptedNatives, Key);
}

INT RegisterJexScriptedNatives()
{
	INT Last = 0;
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
		const FNative Held = NativeTable[Poll.Number];
		if (Held != &UObject::execUnknownCode && Held != Poll.Routine)
			PollNumbersFree = false;
		RegisterNative(Poll.Number, Poll.Routine);
	}
}

bool JexScriptedPollNumbersWereFree()
{
	return PollNumbersFree;
}

INT RegisterJexScriptedNames()
{
	return FName::InternNativeNames(ScriptedNameTexts, ScriptedNameVariables, ScriptedNameCount, ScriptedNamesTable);
}
