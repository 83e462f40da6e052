/*
 * Gives the native Bazooka and its fire mode the script they need, makes the rocket and pickup
 * classes beside them, and places one pickup on the map. AddSampleCrossingBazookaScript has to run
 * first, because PlaceSampleCrossingBazooka refers to the pickup class by its name. Where the
 * Bazooka's native class isn't registered, both functions leave everything as it is.
 */
#include "devkit/game/SampleCrossingBazooka.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/game/SampleK98Pickup.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InventoryActors.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WeaponPickups.h"

const char SampleCrossingBazookaPickupName[] = "BazookaPickup0";
const char SampleCrossingRocketClassName[] = "SampleBazookaRocket";

namespace
{
	constexpr const char* BazookaPickupClassName = "SampleBazookaPickup";

	// Each row names a class, a property and its value as text. ApplyScriptDefaults gets the table
	// last, once both classes have been linked with their new members.
	const FScriptDefault SampleCrossingBazookaDefaults[] = {
		{"WeapUSBazooka", "ClipSize", "1"},
		{"WeapUSBazooka", "ClipAmt", "1"},
		{"WeapUSBazooka", "ClientState", "4"},
		{"WeapUSBazooka", "FireRateAtten", "1"},
		{"FireUSBazooka", "ShotInterval", "1"},
		{"FireUSBazooka", "IrregularShotInterval", "1"},
		{"FireUSBazooka", "AmmoPerShot", "1"},
		{"FireUSBazooka", "bHidden", "True"},
	};

	// The mode's DoFireEffect (the header's).
	bool AddRocketShot(UClass* Fire, UClass* Rocket)
	{
		UProperty* FireWeapon = FindScriptMember(AWeaponFire::GetClassObject(), "Weapon");
		UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
		UProperty* Velocity = FindScriptMember(AActor::GetClassObject(), "Velocity");
		UFunction* Origin = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireOrigin");
		UFunction* Aiming = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireAim");
		UStruct* Rotator = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Rotator");
		// Everything the shot refers to is checked before the function is made, so a failure
		// leaves the mode without a partial DoFireEffect.
		if (!FireWeapon || !Instigator || !Velocity || !Origin || !Aiming || !Rotator)
			return false;
		// A mode that already has the event keeps it, so a repeated call adds no second one.
		if (FindObject<UFunction>(Fire, "DoFireEffect"))
			return true;
		UFunction* F = MakeFunction(Fire, "DoFireEffect", FF_Event);
		UProperty* S = AddGameLocal(F, ObjectKind(), "S", AActor::GetClassObject());
		UProperty* Aim = AddStructProperty(F, "Aim", Rotator, 0);
		LinkFunction(F);
		FScriptAssembler Code;
		// Emits a call on the mode's Weapon. Size is the byte size of the value the call returns,
		// so it has to match the function: a rotator for the aim, a vector for the origin.
		auto WeaponCall = [&](UFunction* Native, BYTE Size) {
			Code.Token(Tok::Context).Instance(FireWeapon);
			const INT Call = Code.BeginMember(Size);
			Code.FinalCall(Native).EndParms();
			Code.EndMember(Call);
		};
		// The aim is read once and kept, so the rocket's rotation and its velocity come from the
		// same value.
		Code.Token(Tok::Let).Local(Aim);
		WeaponCall(Aiming, (BYTE)sizeof(FRotator));
		// The two Nothing tokens hold the places of Spawn's skipped owner and tag; without them
		// the origin and the aim would land in the wrong parameters.
		Code.Token(Tok::Let).Local(S).Native(GameNative::Spawn).ObjectConst(Rocket).Token(Tok::Nothing).Token(Tok::Nothing);
		WeaponCall(Origin, (BYTE)sizeof(FVector));
		Code.Local(Aim).EndParms();
		// Spawn gives None when the rocket can't be placed, and the jump then passes over both
		// assignments.
		const INT NoRocket = IfLocalSet(Code, S);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, S, Instigator);
		Code.Instance(Instigator);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, S, Velocity);
		// A rotator cast to a vector has length 1, so the product has exactly the rocket's speed:
		// an aim along +X gives (2000, 0, 0).
		Code.Native(GameNative::MultiplyVectorFloat).Token(Tok::PrimitiveCast).Byte(CAST_RotatorToVector).Local(Aim);
		Code.FloatConst(SampleCrossingRocketSpeed).EndParms();
		Code.PatchHere(NoRocket);
		FinishGameScript(Code, F);
		return true;
	}
}

bool AddSampleCrossingBazookaScript(UObject* Inventory)
{
	// A build without the Bazooka counts as success, so a caller can't take true to mean that the
	// classes were made.
	if (!AWeapUSBazooka::PrivateStaticClass)
		return true;
	UClass* Bazooka = AWeapUSBazooka::GetClassObject();
	UClass* Fire = AFireUSBazooka::GetClassObject();
	UClass* Rocket = AddSampleShellClass(Inventory, SampleCrossingRocketClassName, SampleCrossingRocketDamage);
	if (!Rocket || !AddSampleWeaponScript(Bazooka, Fire) || !AddRocketShot(Fire, Rocket))
	{
		GlobalWarn->Logf("The sample's Bazooka lacks a member it needs");
		return false;
	}
	Rocket->Flags |= OF_Importable;
	AddAnswerTrue(Fire, "AllowFire");
	// Both classes are linked and bound again now that functions have been added to them. Errors
	// collect in Plain over the loop and are tested once, before the pickup class is made.
	FPlainTestArchive Plain;
	for (UClass* Class : {Bazooka, Fire})
	{
		Class->Link(Plain, 1);
		Class->Bind();
	}
	for (UClass* Class : {Bazooka, Fire})
		Class->Flags |= OF_Importable;
	if (Plain.IsError || !AddSampleWeaponPickupClass(Inventory, BazookaPickupClassName, "GiveSampleBazooka", {Bazooka, Fire, nullptr, SampleCrossingBazookaRounds}))
		return false;
	return ApplyScriptDefaults(Inventory, SampleCrossingBazookaDefaults, (INT)(sizeof(SampleCrossingBazookaDefaults) / sizeof(SampleCrossingBazookaDefaults[0])));
}

void PlaceSampleCrossingBazooka(UObject* Package, ULevel* Level, ALevelInfo* Info, float (*GroundAt)(float X))
{
	// The same test as in the script builder, so no pickup is placed where that one made no class
	// for it.
	if (!AWeapUSBazooka::PrivateStaticClass)
		return;
	// The height is taken from the ground under the pickup's own X, with 40 added to keep it above
	// the floor: ground at 5 gives Z 45.
	AjexWeaponPickup* Pickup = PlaceSampleWeaponPickup(Package, Level, Info, BazookaPickupClassName, AWeapUSBazooka::GetClassObject(),
		SampleCrossingBazookaPickupName, FVector(SampleCrossingBazookaAtX, SampleCrossingBazookaAtY, GroundAt(SampleCrossingBazookaAtX) + 40.f));
	// Lying there since before the level began: the player's first step
	// takes it.
	if (Pickup)
		Pickup->DropTime = -AjexWeaponPickup::PickupDelay;
}
