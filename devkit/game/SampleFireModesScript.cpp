/*
 * Tunes three infantry fire modes through a table of default values and gives the sub-machine
 * gun's mode a StopFiring event. The event is built and its class linked before the defaults are
 * applied, and a missing member or a link error ends the work with false before any default is
 * set.
 */
#include "devkit/game/SampleFireModesScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/weapons/FireModes.h"

namespace
{
	// Each row names a class, a member and the value as text. The carbine and the K98 differ just
	// in their shot intervals, 0.25 against 1.2; BurstJitter is set for the sub-machine gun alone.
	const FScriptDefault SampleFireModeDefaults[] = {
		{"FireUSM1Carbine", "TraceDistance", "10000"},
		{"FireUSM1Carbine", "PlayerDamageRange", "(Min=25,Max=35)"},
		{"FireUSM1Carbine", "PlayerNetDamageRange", "(Min=25,Max=35)"},
		{"FireUSM1Carbine", "DamageRange", "(Min=10,Max=20)"},
		{"FireUSM1Carbine", "NetDamageRange", "(Min=10,Max=20)"},
		{"FireUSM1Carbine", "HitMomentum", "5000"},
		{"FireUSM1Carbine", "DamageScale", "1"},
		{"FireUSM1Carbine", "ImpactChance", "3"},
		{"FireUSM1Carbine", "ShotInterval", "0.25"},
		{"FireUSM1Carbine", "IrregularShotInterval", "0.25"},
		{"FireUSM1Carbine", "AmmoPerShot", "1"},
		{"FireUSM1Carbine", "bHidden", "True"},
		{"FireDEK98_", "TraceDistance", "10000"},
		{"FireDEK98_", "PlayerDamageRange", "(Min=25,Max=35)"},
		{"FireDEK98_", "PlayerNetDamageRange", "(Min=25,Max=35)"},
		{"FireDEK98_", "DamageRange", "(Min=10,Max=20)"},
		{"FireDEK98_", "NetDamageRange", "(Min=10,Max=20)"},
		{"FireDEK98_", "HitMomentum", "5000"},
		{"FireDEK98_", "DamageScale", "1"},
		{"FireDEK98_", "ImpactChance", "3"},
		{"FireDEK98_", "ShotInterval", "1.2"},
		{"FireDEK98_", "IrregularShotInterval", "1.2"},
		{"FireDEK98_", "AmmoPerShot", "1"},
		{"FireDEK98_", "bHidden", "True"},
		{"FireSubMachineGun", "TraceDistance", "10000"},
		{"FireSubMachineGun", "PlayerDamageRange", "(Min=12,Max=18)"},
		{"FireSubMachineGun", "PlayerNetDamageRange", "(Min=12,Max=18)"},
		{"FireSubMachineGun", "DamageRange", "(Min=6,Max=10)"},
		{"FireSubMachineGun", "NetDamageRange", "(Min=6,Max=10)"},
		{"FireSubMachineGun", "HitMomentum", "5000"},
		{"FireSubMachineGun", "DamageScale", "1"},
		{"FireSubMachineGun", "ImpactChance", "3"},
		{"FireSubMachineGun", "ShotInterval", "0.1"},
		{"FireSubMachineGun", "IrregularShotInterval", "0.1"},
		{"FireSubMachineGun", "BurstJitter", "0.05"},
		{"FireSubMachineGun", "AmmoPerShot", "1"},
		{"FireSubMachineGun", "bHidden", "True"},
	};
}

bool AddSampleFireModesScript(UObject* Package)
{
	UClass* Burst = AFireSubMachineGun::GetClassObject();
	UProperty* Started = FindScriptMember(Burst, "FireLoopSoundStarted");
	// Tested before anything is changed, so this failure leaves the classes untouched.
	if (!Started)
	{
		GlobalWarn->Logf("The sample fire modes' script lacks the sub-machine gun's members");
		return false;
	}
	// event StopFiring() { FireLoopSoundStarted = 0; }
	if (!FindObject<UFunction>(Burst, "StopFiring"))
	{
		UFunction* F = MakeFunction(Burst, "StopFiring", FF_Event);
		// The function is linked before its code is assembled, as with the other script functions
		// built here.
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Started).Token(Tok::IntZero);
		FinishGameScript(Code, F);
	}
	FPlainTestArchive Plain;
	// Just the sub-machine gun's class is linked again, since it alone can have gained a function;
	// the other two change in their flags and defaults.
	Burst->Link(Plain, 1);
	Burst->Bind();
	for (UClass* Class : {AFireUSM1Carbine::GetClassObject(), AFireDEK98_::GetClassObject(), Burst})
		Class->Flags |= OF_Importable;
	// The row count is taken from the array's size, so rows can be added without touching this
	// call.
	return !Plain.IsError &&
		ApplyScriptDefaults(Package, SampleFireModeDefaults, (INT)(sizeof(SampleFireModeDefaults) / sizeof(SampleFireModeDefaults[0])));
}
