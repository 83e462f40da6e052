/*
 * Builds the soldiers' script on top of classes that already exist. The German class gets its
 * start state and the sample's suppression first and is linked once both are on it. The defaults
 * follow as rows of class, property and value text, and then the voices, step sound, squad HUD and
 * mortar crew. The first step that fails ends the run with false, and nothing here undoes the
 * steps before it.
 */
#include "devkit/game/JexCharactersScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/SampleMortar.h"
#include "devkit/game/SampleStepSound.h"
#include "devkit/game/SampleUnitIcons.h"
#include "devkit/game/SampleVoices.h"
#include "devkit/game/SquadHudScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/pawns/InfantrySides.h"

#include <string>
#include <vector>

namespace
{

	// The guard's low aim: the pose and its weight on each channel.
	struct FGuardPose
	{
		INT Channel;
		const TCHAR* Sequence;
		FLOAT Weight;
	};
	// Each row becomes one blend call and one loop call in the state's code, so a further pose on
	// another channel needs only a row here.
	const FGuardPose GuardPoses[] = {{AInfantry::EdgePoseChannel, "AimD", 0.5f}, {AInfantry::CornerPoseChannel, "AimDR", 0.25f}};

	// state Guarding { Begin: AnimBlendParams(17, 0.5, 0, 0, 'Bip01 Spine1');
	//     LoopAnim('AimD', 1.0, 0.1, 17); (the same for 18); }
	// event SetInitialState() { GotoState('Guarding'); }
	bool AddGermanGuard(UClass* German)
	{
		// The blend call is assembled from the function object, so it has to be found first;
		// LoopAnim is emitted by its native number and needs no lookup.
		UFunction* Blend = FindObject<UFunction>(AActor::GetClassObject(), "AnimBlendParams");
		if (!Blend)
			return false;
		FScriptAssembler Code;
		for (const FGuardPose& Pose : GuardPoses)
		{
			// The channel's weight is set before its loop starts. EndParms closes each argument
			// list, so the arguments must stand in the order the function takes them.
			Code.FinalCall(Blend).IntConst(Pose.Channel).FloatConst(Pose.Weight).FloatConst(0.f).FloatConst(0.f);
			Code.NameConst(SampleSoldierBones[1]).EndParms();
			Code.Native(NATIVE_LoopAnim).NameConst(Pose.Sequence).FloatConst(1.f).FloatConst(0.1f).IntConst(Pose.Channel).EndParms();
		}
		MakeStartingState(German, "Guarding", Code);
		return true;
	}

	const FScriptDefault JexCharactersDefaults[] = {
		{"WargamePawn", "RadarPulseScale", "1.5"},
		{"WargamePawn", "Health", "100"},
		{"WargamePawn", "HeadBone", "\"Bip01 Head\""},
		{"WargamePawn", "CaptionBone", "\"Bip01 Head\""},
		// A soldier in another's way is stepped round, not pushed at.
		{"Infantry", "bNavigationObstacle", "True"},
		{"Infantry", "TurnFatigueYaw", "9000"},
		{"Infantry", "TurnFatigueYawAlt", "12000"},
		{"Infantry", "TurnFatigue", "0.05"},
		{"Infantry", "TurnFatigueInterval", "1.0"},
		{"InfantryUSA", "HealRate[0]", "2.0"},
		{"InfantryUSA", "HealRate[1]", "1.0"},
		{"InfantryUSA", "HealRate[2]", "0.5"},
		{"InfantryUSA", "PawnTeam", "1"},
		{"InfantryGermany", "PawnTeam", "2"},
	};

	// AimPoseAnims[e] names the sample's sequence of the grid's pose that
	// plays element e, so that each pose plays its own.
	bool AddAimPoseDefaults(UObject* Package)
	{
		// All names are finished before a row takes a c_str() from them: growing this vector later
		// could move the strings and leave such a pointer dangling. It also has to live until
		// ApplyScriptDefaults returns.
		std::vector<std::string> Names;
		for (INT Pose = 0; Pose < SampleAimPoseCount; Pose++)
			Names.push_back("AimPoseAnims[" + std::to_string(AInfantry::AimPoseElement(Pose)) + "]");
		std::vector<FScriptDefault> Rows;
		for (INT Pose = 0; Pose < SampleAimPoseCount; Pose++)
			Rows.push_back({"Infantry", Names[(size_t)Pose].c_str(), SampleAimPoses[Pose]});
		return ApplyScriptDefaults(Package, Rows.data(), (INT)Rows.size());
	}
}

bool AddJexCharactersScript(UObject* Package)
{
	UClass* German = AInfantryGermany::GetClassObject();
	if (!AddGermanGuard(German))
	{
		GlobalWarn->Logf("The soldiers' package's script lacks the actor's AnimBlendParams");
		return false;
	}
	if (!AddSampleSuppression(German))
	{
		GlobalWarn->Logf("The soldiers' package's script lacks a member the sample's suppression needs");
		return false;
	}
	FPlainTestArchive Plain;
	// Linked after the guard and the suppression, so that the link covers what both added; an
	// error shows in the archive, which is tested before the defaults are applied.
	German->Link(Plain, 1);
	return !Plain.IsError && AddAimPoseDefaults(Package) &&
		ApplyScriptDefaults(Package, JexCharactersDefaults, (INT)(sizeof(JexCharactersDefaults) / sizeof(JexCharactersDefaults[0]))) &&
		AddSampleVoices(Package) && AddSampleStepSound() && AddSquadHudScript(Package) &&
		AddSampleMortarCrewClass(Package);
}
