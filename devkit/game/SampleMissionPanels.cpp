/*
 * Builds two script functions into the HUD class it is given, so that the mission's script can put
 * up an objective or a hint by calling them by name. Each stores its text, the level time of the
 * call and a duration in the HUD's own members; nothing here draws. The members are looked up
 * before anything is added, so a missing one leaves the class as it was.
 */
#include "devkit/game/SampleMissionPanels.h"
#include "core/object/Class.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"

const char SampleMissionObjectiveFunction[] = "MissionObjective";
const char SampleMissionHintFunction[] = "MissionHint";

namespace
{
	// The target is emitted before the value, and the time is read when the script runs, not when
	// it is built.
	void EmitLetLevelTime(FScriptAssembler& Code, UProperty* Member, UProperty* Level, UProperty* TimeSeconds)
	{
		Code.Token(Tok::Let).Instance(Member);
		EmitMemberOf(
			Code, [&] { Code.Instance(Level); }, TimeSeconds);
	}
}

bool AddSampleMissionPanels(UClass* HUD)
{
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
	UProperty* Message = FindScriptMember(HUD, "ObjectiveMessage");
	UProperty* Kind = FindScriptMember(HUD, "ObjectiveKind");
	UProperty* Start = FindScriptMember(HUD, "ObjectiveStart");
	UProperty* Duration = FindScriptMember(HUD, "ObjectiveDuration");
	UProperty* HintText = FindScriptMember(HUD, "HintText");
	UProperty* HintStart = FindScriptMember(HUD, "HintStart");
	UProperty* HintDuration = FindScriptMember(HUD, "HintDuration");
	UFunction* Buttonize = FindObject<UFunction>(HUD, "ConvertToButtonizedMessage");
	if (!Level || !TimeSeconds || !Message || !Kind || !Start || !Duration || !HintText || !HintStart || !HintDuration || !Buttonize)
		return false;
	// A second call on the same class builds nothing: this function is the first one made, so
	// finding it stands for both.
	if (FindObject<UFunction>(HUD, SampleMissionObjectiveFunction))
		return true;
	UClass* Str = UStrProperty::GetClassObject();
	{
		UFunction* F = MakeFunction(HUD, SampleMissionObjectiveFunction, 0);
		// The story emits its arguments as Text, Kind, Duration; a change of order here has to be
		// made there too.
		UProperty* Text = AddGameParm(F, Str, "Text");
		UProperty* NewKind = AddGameParm(F, UByteProperty::GetClassObject(), "Kind");
		UProperty* Seconds = AddGameParm(F, FloatKind(), "Duration");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Message).Local(Text);
		Code.Token(Tok::Let).Instance(Kind).Local(NewKind);
		EmitLetLevelTime(Code, Start, Level, TimeSeconds);
		Code.Token(Tok::Let).Instance(Duration).Local(Seconds);
		FinishGameScript(Code, F);
	}
	{
		UFunction* F = MakeFunction(HUD, SampleMissionHintFunction, 0);
		UProperty* Text = AddGameParm(F, Str, "Text");
		UProperty* Seconds = AddGameParm(F, FloatKind(), "Duration");
		LinkFunction(F);
		FScriptAssembler Code;
		// Stored already converted, while the objective's text is stored as it came.
		Code.Token(Tok::Let).Instance(HintText).FinalCall(Buttonize).Local(Text).EndParms();
		EmitLetLevelTime(Code, HintStart, Level, TimeSeconds);
		Code.Token(Tok::Let).Instance(HintDuration).Local(Seconds);
		FinishGameScript(Code, F);
	}
	return true;
}
