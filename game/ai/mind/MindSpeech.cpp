/*
 * Turns a speech number into an interned script name and sends it, with the soldier and his unit,
 * as a script event to the level's speech manager. The parameters travel as one raw struct, whose
 * layout must match the script function's.
 */
#include "game/ai/mind/MindSpeech.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineNames.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA FName MindSpeechNames[MS_Count];
	ENGINE_IMAGE_DATA DWORD MindSpeechNamesTable = 0;
	// The texts and the variables below follow the order of EMindSpeech, because the enum value is
	// the index; a new speech needs its entry at the same place in both.
	const TCHAR* const MindSpeechTexts[MS_Count] = {"LosingAllies", "EnemyUnsuppressed", "EnemySuppressed", "ShouldFlank"};
	FName* const MindSpeechVariables[MS_Count] = {&MindSpeechNames[0], &MindSpeechNames[1], &MindSpeechNames[2], &MindSpeechNames[3]};

	// PlaySpeech (Pawn Speaker, name Speech, Object Third, float A, Unit
	// Unit, float B, float C).
	struct FPlaySpeechParms
	{
		APawn* Speaker;
		FName Speech;
		UObject* Third;
		FLOAT A;
		AActor* Unit;
		FLOAT B;
		FLOAT C;
	};
}

FName MindSpeechName(EMindSpeech Speech)
{
	FName::InternNativeNames(MindSpeechTexts, MindSpeechVariables, MS_Count, MindSpeechNamesTable);
	return MindSpeechNames[Speech];
}

bool SpeakForMind(AMind* Mind, EMindSpeech Speech, FLOAT A, FLOAT B, FLOAT C)
{
	AActor* Manager = Mind->Level ? (AActor*)Mind->Level->SpeechManager : nullptr;
	AjexPawn* Soldier = Mind->SoldierPawn;
	if (!Manager || !Soldier)
		return false;
	FPlaySpeechParms Parms = {Soldier, MindSpeechName(Speech), nullptr, A, Soldier->Unit, B, C};
	UFunction* Function = Manager->FindScriptFunction(ENGINE_PlaySpeech);
	// A function that declares more parameter bytes than Parms holds is refused, since the call
	// would run past the struct's end.
	if (!Function || Function->ParamsSize > (INT)sizeof(Parms))
		return false;
	Manager->CallEvent(Function, &Parms);
	return true;
}
