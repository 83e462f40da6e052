/*
 * Writes two events into a tank gun's script class: one that fires a single traced bullet at the
 * current target, and one that swings the turret back to rest. Both builders collect the members
 * they refer to in an FBurstMembers first and give up when one is missing. Bullets go through the
 * SampleTankBulletFire class, shared by the guns of a package, while each gun spawns and keeps its
 * own actor of it. An event the gun class already has is left alone, so the builders can be called
 * again for the same class.
 */
#include "devkit/game/SampleCrossingBursts.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingFlashes.h"
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "game/vehicles/TankGunController.h"
#include "game/vehicles/TankGuns.h"
#include "game/weapons/InstantFire.h"

namespace
{
	// How far ahead along the hull the turret's rest point lies.
	constexpr FLOAT RestPointDistance = 100000.f;

	// The lookups run as the struct is constructed, so each builder gets a fresh set and tests it
	// once through Complete.
	struct FBurstMembers
	{
		UProperty* Target = FindScriptMember(ATankGunController::GetClassObject(), "CurrentTarget");
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
		UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
		UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
		UProperty* TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
		UProperty* NextCoax = FindScriptMember(ATank::GetClassObject(), "NextCoaxFireTime");
		UProperty* NextBow = FindScriptMember(ATank::GetClassObject(), "NextBowGunFireTime");
		UProperty* TurretYaw = FindScriptMember(ATank::GetClassObject(), "TurretYaw");
		UProperty* GunPitch = FindScriptMember(ATank::GetClassObject(), "GunPitch");
		UProperty* OnTarget = FindScriptMember(ATankGunController::GetClassObject(), "bOnTarget");
		UProperty* CoaxMuzzle = FindScriptMember(ATankSherman::GetClassObject(), "CoaxMuzzleBoneName");
		UProperty* BowMuzzle = FindScriptMember(ATank::GetClassObject(), "BowGunMuzzleTag");
		UStruct* Coords = SampleFrameStruct();
		// Initialisers run in declaration order, so Coords has to stay declared above Origin.
		UProperty* Origin = Coords ? FindScriptMember(Coords, "Origin") : nullptr;
		UFunction* Trace = FindObject<UFunction>(AInstantFire::GetClassObject(), "DoTrace");
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		bool Complete() const
		{
			// Coords isn't listed because Origin is null without it. The test covers the needs of
			// both builders together, so a missing DoTrace also stops the turret reset, which
			// doesn't use it.
			return Target && Location && Rotation && Instigator && Level && TimeSeconds && NextCoax && NextBow && TurretYaw && GunPitch && OnTarget &&
				CoaxMuzzle && BowMuzzle && Origin && Trace && Vector;
		}
	};
}

// class SampleTankBulletFire extends InstantFire: traces 5000 ahead, a hit
// deals SampleBulletDamageMin..SampleBulletDamageMax, no impact shown.
UClass* AddSampleTankBulletFireClass(UObject* Package)
{
	// The first call makes the class and later ones for the same package get it back, so coaxial
	// and bow guns share one.
	if (UClass* Found = FindObject<UClass>(Package, "SampleTankBulletFire"))
		return Found;
	if (!AInstantFire::PrivateStaticClass)
		return nullptr;
	UClass* Class = MakeScriptClass(Package, "SampleTankBulletFire", AInstantFire::GetClassObject());
	FinishScriptClass(Class);
	// The defaults are written after FinishScriptClass, and actors spawned from the class later
	// start with them.
	auto* Defaults = (AInstantFire*)Class->Defaults;
	Defaults->TraceDistance = 5000.f;
	Defaults->HitMomentum = 0.f;
	Defaults->ImpactChance = -1;
	Defaults->DamageScale = 1.f;
	// The four ranges are set alike, so the damage is the same whichever of them a hit uses.
	for (FRange* Range : {&Defaults->DamageRange, &Defaults->NetDamageRange, &Defaults->PlayerDamageRange, &Defaults->PlayerNetDamageRange})
		*Range = FRange{SampleBulletDamageMin, SampleBulletDamageMax};
	// The actor is spawned at the gun's own location, so its collision is switched off to keep it
	// from touching or blocking anything there. The other bits of the word are kept.
	Defaults->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld);
	return Class;
}

// var SampleTankBulletFire BulletFire;
// event FireCoaxGun(int Unused)   (FireBowGun on a bow gun)
// {
//     local vector S;
//     local Coords Muzzle;
//     if (CurrentTarget != None)
//     {
//         if (!bool(BulletFire)) BulletFire = Spawn(class'SampleTankBulletFire',,, Location, Rotation);
//         if (BulletFire != None)
//         {
//             BulletFire.Instigator = GunTank;
//             Muzzle = GunTank.GetBoneCoords(GunTank.CoaxMuzzleBoneName);
//                 (the bow gun: GunTank.GetTagCoords(GunTank.BowGunMuzzleTag))
//             S = Muzzle.Origin;
//             BulletFire.DoTrace(S, rotator(CurrentTarget.Location - S));
//             (the flash set at Muzzle and triggered: devkit/game/SampleCrossingFlashes.h)
//         }
//     }
//     GunTank.NextCoaxFireTime = Level.TimeSeconds + SampleBulletSpacing;   (NextBowGunFireTime)
// }
bool AddSampleGunBurstShot(UObject* Package, UClass* Gun, bool bBowGun)
{
	const FBurstMembers M;
	UClass* Fire = AddSampleTankBulletFireClass(Package);
	UProperty* Tank = FindScriptMember(Gun, "GunTank");
	if (!M.Complete() || !Fire || !Tank)
		return false;
	const TCHAR* Event = bBowGun ? "FireBowGun" : "FireCoaxGun";
	if (FindObject<UFunction>(Gun, Event))
		return true;
	// The variable belongs to the gun class, so each gun holds its own fire actor. Its ObjectClass
	// limits it to the bullet class.
	UProperty* BulletFire = AddScriptProperty(Gun, ObjectKind(), "BulletFire");
	((UObjectProperty*)BulletFire)->ObjectClass = Fire;
	UFunction* F = MakeFunction(Gun, Event, FF_Event);
	AddGameParm(F, IntKind(), "Unused");
	UProperty* S = AddStructProperty(F, "S", M.Vector, 0);
	UProperty* Muzzle = AddStructProperty(F, "Muzzle", M.Coords, 0);
	LinkFunction(F);
	FScriptAssembler Code;
	// Emits CurrentTarget.Location, and is only used inside the branch where the target is known
	// to be set.
	auto TargetAt = [&] { EmitMemberOf(
							  Code, [&] { Code.Instance(M.Target); }, M.Location); };
	const INT NoTarget = IfSet(Code, [&] { Code.Instance(M.Target); });
	// The condition is that BulletFire is unset, so the spawn runs on the first shot and later
	// shots jump past it to reuse the actor.
	const INT HasFire = Code.JumpIfNotForward();
	Code.Native(GameNative::NotBool).Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(BulletFire).EndParms();
	Code.Token(Tok::Let).Instance(BulletFire).Native(GameNative::Spawn).ObjectConst(Fire).Token(Tok::Nothing).Token(Tok::Nothing);
	Code.Instance(M.Location).Instance(M.Rotation).EndParms();
	Code.PatchHere(HasFire);
	// Tested again because the spawn above can fail; the trace and the flash are then skipped.
	const INT NoFire = IfSet(Code, [&] { Code.Instance(BulletFire); });
	Code.Token(Tok::Let);
	EmitMemberOf(
		Code, [&] { Code.Instance(BulletFire); }, M.Instigator);
	Code.Instance(Tank);
	// The coaxial gun's muzzle is a bone and the bow gun's is a tag, so the flag and the name
	// property have to be switched together.
	EmitLetTankFrame(Code, Muzzle, Tank, !bBowGun, nullptr, bBowGun ? M.BowMuzzle : M.CoaxMuzzle);
	// The start is copied out of the muzzle frame once, so the trace begins at the same point its
	// direction is measured from.
	Code.Token(Tok::Let).Local(S).Token(Tok::StructMember).Object(M.Origin).Local(Muzzle);
	EmitCallOn(
		Code, [&] { Code.Instance(BulletFire); },
		[&] {
			// The order is target minus start. With the start at X 0 and the target at X 100 this
			// faces +X; the other way round the bullet would go backwards.
			Code.VirtualCall("DoTrace").Local(S).Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator).Native(GameNative::SubtractVectorVector);
			TargetAt();
			Code.Local(S).EndParms();
		});
	if (!EmitSampleTankFlashShot(Code, Gun, Muzzle))
		return false;
	// Both skips land here, ahead of the time update, so a call without a target or a fire actor
	// still puts off the next shot by the full spacing.
	Code.PatchHere(NoFire);
	Code.PatchHere(NoTarget);
	Code.Token(Tok::Let);
	EmitMemberOf(
		Code, [&] { Code.Instance(Tank); }, bBowGun ? M.NextBow : M.NextCoax);
	// The next time counts from the level's present time, not from the previous due time, so a
	// late shot doesn't bring the following one forward.
	Code.Native(GameNative::AddFloatFloat);
	EmitMemberOf(
		Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
	Code.FloatConst(SampleBulletSpacing).EndParms();
	FinishGameScript(Code, F);
	return true;
}

// event bool ResetTurret(float DeltaTime)
// {
//     TrackMainGunTarget(DeltaTime, GunTank.Location + vector(GunTank.Rotation) * 100000[, false]);
//     if (bOnTarget) { GunTank.TurretYaw = 0; GunTank.GunPitch = 0; return false; }
//     return true;
// }
bool AddSampleTurretReset(UClass* Gun)
{
	const FBurstMembers M;
	UProperty* Tank = FindScriptMember(Gun, "GunTank");
	UFunction* Track = nullptr;
	// FindObject looks in one class at a time, so the search climbs the parents and stops at the
	// nearest class that declares the function. Its parameter count decides what is emitted below.
	for (UClass* C = Gun; C && !Track; C = C->GetSuperClass())
		Track = FindObject<UFunction>(C, "TrackMainGunTarget");
	if (!M.Complete() || !Tank || !Track)
		return false;
	if (FindObject<UFunction>(Gun, "ResetTurret"))
		return true;
	// The Sherman's and the Stuart's step also takes bCoaxial.
	const bool bCoaxialParm = Track->ParamCount > 2;
	// Called by name: the package keeps its functions to itself.
	UFunction* F = MakeFunction(Gun, "ResetTurret", FF_Event);
	UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
	AddGameReturn(F, BoolKind());
	LinkFunction(F);
	FScriptAssembler Code;
	// The point lies 100000 ahead of the hull: a tank at (400, 1500, 140) with yaw 0 aims at
	// (100400, 1500, 140). At that distance a turret 70 above the tank's location is off by less
	// than 0.05 degrees, so the gun ends up all but parallel to the hull.
	Code.VirtualCall("TrackMainGunTarget").Local(DeltaTime).Native(GameNative::AddVectorVector);
	EmitMemberOf(
		Code, [&] { Code.Instance(Tank); }, M.Location);
	Code.Native(GameNative::MultiplyVectorFloat).Token(Tok::PrimitiveCast).Byte(CAST_RotatorToVector);
	EmitMemberOf(
		Code, [&] { Code.Instance(Tank); }, M.Rotation);
	Code.FloatConst(RestPointDistance).EndParms().EndParms();
	// The arguments have to match the function's parameters: a third one gets False, and with two
	// nothing more is emitted.
	if (bCoaxialParm)
		Code.Token(Tok::False);
	Code.EndParms();
	// The jump is taken while the gun is not yet on the rest point, and leads to the return of
	// true.
	const INT Turning = Code.JumpIfNotForward();
	Code.BoolInstance(M.OnTarget);
	// Being on target may still leave a small remainder, so both angles are set to exactly 0 once
	// the turret has arrived.
	for (UProperty* Angle : {M.TurretYaw, M.GunPitch})
	{
		Code.Token(Tok::Let);
		EmitMemberOf(
			Code, [&] { Code.Instance(Tank); }, Angle);
		Code.IntConst(0);
	}
	// False tells the caller that the turret is at rest; true, below, that it is still turning and
	// needs another step.
	Code.Token(Tok::Return).Token(Tok::False);
	Code.PatchHere(Turning);
	Code.Token(Tok::Return).Token(Tok::True);
	FinishGameScript(Code, F);
	return true;
}
