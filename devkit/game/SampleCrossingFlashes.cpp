/*
 * Builds the flash classes for the burst-firing guns and writes the script that spawns and
 * triggers them. The emitting functions depend on order: EmitSampleTankFlashShot gives a gun's
 * class its Flash member, and EmitSampleTankFlashSpawn later looks that member up while the tank's
 * PostBeginPlay is assembled. A gun class must therefore be built before the tank code that spawns
 * its flash. In play, the tank fills Flash once and each shot then moves and triggers that same
 * actor.
 */
#include "devkit/game/SampleCrossingFlashes.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/game/SampleGameProps.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"

namespace
{
	// Particles that move with the flash (and so with the muzzle it rides on).
	constexpr BYTE PTCS_Relative = 1;
	// The shot's part of a tank gun's flash: emitters 1 and up.
	constexpr INT FlashShotEmitter = 1;
}

UClass* AddSampleTankFlashClass(UObject* Package, bool bBowGun)
{
	// The name is also the lookup key, so both tanks' bow guns share one class.
	const TCHAR* Name = bBowGun ? "SampleShermanBowFlash" : "SampleShermanCoaxFlash";
	if (UClass* Found = FindObject<UClass>(Package, Name))
		return Found;
	if (!AMuzzleFlashShermanTankBowGun::PrivateStaticClass || !FindScriptMember(AEmitter::GetClassObject(), "Emitters"))
		return nullptr;
	UClass* Base = bBowGun ? AMuzzleFlashShermanTankBowGun::GetClassObject() : AMuzzleFlashShermanTankCoaxGun::GetClassObject();
	UClass* Class = MakeScriptClass(Package, Name, Base);
	FinishScriptClass(Class);
	// One glow texture serves the emitters of both classes; whichever class is built first makes
	// it.
	UTexture* Glow = FindObject<UTexture>(Package, "SampleTankFlashGlow");
	if (!Glow)
		Glow = BuildSampleFlashGlow(Package, "SampleTankFlashGlow");
	auto* Defaults = (AEmitter*)Class->Defaults;
	// Nothing the guns' traces, shells or sight lines meet.
	Defaults->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld);
	// The order matters: in the list these two make, "Shot" comes second, which gives it the index
	// FlashShotEmitter that the shot's code triggers.
	for (const TCHAR* Part : {"Steady", "Shot"})
	{
		USpriteEmitter* E = MakeSampleFlashEmitter(
			Package, *(FString(Name) + Part), SampleTankFlashBurst, SampleTankFlashLife, SampleTankFlashSize, Glow);
		E->CoordinateSystem = PTCS_Relative;
		Defaults->Emitters.AddItem(E);
	}
	return Class;
}

bool EmitSampleTankFlashShot(FScriptAssembler& Code, UClass* Gun, UProperty* Muzzle)
{
	auto* Emitters = Cast<UArrayProperty>(FindScriptMember(AEmitter::GetClassObject(), "Emitters"));
	UFunction* Trigger = UParticleEmitter::PrivateStaticClass ? FindObject<UFunction>(UParticleEmitter::GetClassObject(), "Trigger") : nullptr;
	UStruct* Coords = SampleFrameStruct();
	UProperty* Origin = Coords ? FindScriptMember(Coords, "Origin") : nullptr;
	UProperty* XAxis = Coords ? FindScriptMember(Coords, "XAxis") : nullptr;
	// Every lookup is tested before anything is added or emitted, so a false return leaves Gun and
	// Code untouched.
	if (!Emitters || !Emitters->ElementProperty || !Trigger || !AjexMuzzleFlash::PrivateStaticClass || !Origin || !XAxis)
		return false;
	// A Flash that the gun already has is used again, which avoids declaring a second one.
	UProperty* Flash = FindScriptMember(Gun, "Flash");
	if (!Flash)
	{
		Flash = AddScriptProperty(Gun, ObjectKind(), "Flash");
		((UObjectProperty*)Flash)->ObjectClass = AjexMuzzleFlash::GetClassObject();
	}
	// With no flash spawned, the jump passes over all three calls and lands at PatchHere below, so
	// the rest of the burst event still runs.
	const INT NoFlash = IfSet(Code, [&] { Code.Instance(Flash); });
	auto OnFlash = [&](auto&& Call, BYTE ResultBytes) { EmitCallOn(
															Code, [&] { Code.Instance(Flash); }, Call, ResultBytes); };
	// Flash.SetLocation(Muzzle.Origin); Flash.SetRotation(rotator(Muzzle.XAxis));
	OnFlash([&] { Code.Native(GameNative::SetLocation).Token(Tok::StructMember).Object(Origin).Local(Muzzle); }, BoolResultBytes);
	OnFlash(
		[&] { Code.Native(NATIVE_SetRotation).Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator).Token(Tok::StructMember).Object(XAxis).Local(Muzzle); },
		BoolResultBytes);
	// Flash.Emitters[1].Trigger();
	EmitCallOn(
		Code,
		[&] {
			Code.Token(Tok::Context).Instance(Flash);
			const INT Element = Code.BeginMember((BYTE)Emitters->ElementProperty->ElementBytes);
			Code.Token(Tok::DynArrayElement).IntConst(FlashShotEmitter).Instance(Emitters);
			Code.EndMember(Element);
		},
		[&] { Code.FinalCall(Trigger); });
	Code.PatchHere(NoFlash);
	return true;
}

void EmitSampleTankFlashSpawn(UObject* Package, FScriptAssembler& Code, UProperty* Gun, UClass* GunClass, bool bBowGun)
{
	// A gun without bursts, such as the Panzer's main gun, has no Flash here; FlashClass stays
	// null and nothing is emitted.
	UProperty* Flash = FindScriptMember(GunClass, "Flash");
	UClass* FlashClass = Flash ? AddSampleTankFlashClass(Package, bBowGun) : nullptr;
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
	if (!FlashClass || !Location || !Rotation)
		return;
	// Used twice: as the target of the assignment, then as the object SetBase is called on.
	auto GunFlash = [&] { EmitMemberOf(
							  Code, [&] { Code.Instance(Gun); }, Flash); };
	Code.Token(Tok::Let);
	GunFlash();
	// The two Nothing tokens leave out Spawn's owner and tag. Location and Rotation are the tank's
	// own, as this code runs in the tank.
	Code.Native(GameNative::Spawn).ObjectConst(FlashClass).Token(Tok::Nothing).Token(Tok::Nothing).Instance(Location).Instance(Rotation).EndParms();
	// Gun.Flash.SetBase(self);
	EmitCallOn(Code, GunFlash, [&] { Code.Native(NATIVE_SetBase).Token(Tok::Self); });
}
