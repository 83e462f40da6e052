/*
 * Assembles script classes in memory, bytecode and all, and places a gun, two soldiers and the
 * controllers that run them. AddSampleCrossingPak36Script prepares the gun's own classes in the
 * inventory package; PlaceSampleCrossingPak36 later checks for that work, builds the crew's
 * classes into the map's package and wires the actors together. In play the two controllers meet
 * through the gun: the gunner's looping Timer fires it and then holds while bReloading is set, and
 * the loader's one-shot Timer calls FinishReload, which lets the gunner fire again.
 */
#include "devkit/game/SampleCrossingPak36.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingAI.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/InfantrySides.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/Tank.h"

const char SampleCrossingPakGunnerName[] = "PakGunner0";
const char SampleCrossingPakLoaderName[] = "PakLoader0";
const char SampleCrossingPakGunName[] = "Pak36Gun0";

namespace
{
	// Seconds the channel takes to blend from its present pose into the new animation.
	constexpr FLOAT CrewAnimTween = 0.1f;

	// Rows are class, property and value as text, so the header's constants do not reach them: a
	// new SampleCrossingPakShotDamage has to be typed into the four damage rows too. Min equal to
	// Max leaves no spread, so each hit rolls 8. Angles are in Unreal's units, 65536 to the turn:
	// 8192 is 45 degrees and 2048 is 11.25.
	const FScriptDefault SampleCrossingPak36Defaults[] = {
		{"WeapDEPak36_", "ClipSize", "1"},
		{"WeapDEPak36_", "ClipAmt", "1"},
		{"WeapDEPak36_", "ClientState", "4"},
		{"WeapDEPak36_", "FireRateAtten", "1"},
		{"WeapDEPak36_", "YawLimit", "8192"},
		{"WeapDEPak36_", "PitchDownLimit", "2048"},
		{"WeapDEPak36_", "PitchUpLimit", "2048"},
		{"FireDEPak36_", "TraceDistance", "10000"},
		// SampleCrossingPakShotDamage.
		{"FireDEPak36_", "PlayerDamageRange", "(Min=8,Max=8)"},
		{"FireDEPak36_", "PlayerNetDamageRange", "(Min=8,Max=8)"},
		{"FireDEPak36_", "DamageRange", "(Min=8,Max=8)"},
		{"FireDEPak36_", "NetDamageRange", "(Min=8,Max=8)"},
		{"FireDEPak36_", "HitMomentum", "0"},
		{"FireDEPak36_", "DamageScale", "1"},
		{"FireDEPak36_", "ShotInterval", "1"},
		{"FireDEPak36_", "IrregularShotInterval", "1"},
		{"FireDEPak36_", "AmmoPerShot", "1"},
		{"FireDEPak36_", "bHidden", "True"},
	};

	// class SampleCrossingPakCrew extends InfantryGermany;
	// var int QueuedAnims; var name LastAnim;
	// event AddAnimToQueueSimple(name Anim, int Priority, int Count, int A, int B)
	// {
	//     QueuedAnims++; LastAnim = Anim;
	//     AnimBlendParams(SampleCrossingPakCrewChannel, 1.0);
	//     PlayAnim(Anim, SampleCrossingPakCrewAnimRate, CrewAnimTween, SampleCrossingPakCrewChannel);
	// }
	UClass* AddPakCrewClass(UObject* Package)
	{
		// Looked up before MakeScriptClass, so that a missing function returns null with no
		// half-built class left in Package.
		UFunction* Blend = FindObject<UFunction>(AActor::GetClassObject(), "AnimBlendParams");
		if (!Blend || !AInfantryGermany::PrivateStaticClass)
			return nullptr;
		UClass* Crew = MakeScriptClass(Package, "SampleCrossingPakCrew", AInfantryGermany::GetClassObject());
		UProperty* Queued = AddScriptProperty(Crew, IntKind(), "QueuedAnims");
		UProperty* Last = AddScriptProperty(Crew, NameKind(), "LastAnim");
		UFunction* F = MakeFunction(Crew, "AddAnimToQueueSimple", FF_Event);
		UProperty* Anim = AddGameParm(F, NameKind(), "Anim");
		// The code below does not read these four; they hold the places of the arguments
		// ReloadTurret passes by position, where 96, 1, 0 and 0 land in Priority, Count, A and B.
		for (const TCHAR* Parm : {"Priority", "Count", "A", "B"})
			AddGameParm(F, IntKind(), Parm);
		// Parameters and locals are added before LinkFunction and the code that refers to them is
		// emitted after it; the other functions here keep the same order.
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::PostIncrementInt).Instance(Queued).EndParms();
		Code.Token(Tok::Let).Instance(Last).Local(Anim);
		// The channel needs its full blend weight, or the animation would run on it without
		// showing on the soldier.
		Code.FinalCall(Blend).IntConst(SampleCrossingPakCrewChannel).FloatConst(1.f).EndParms();
		// At a rate of 0.25 an animation lasts four times its own length: one second becomes four.
		Code.Native(NATIVE_PlayAnim).Local(Anim).FloatConst(SampleCrossingPakCrewAnimRate).FloatConst(CrewAnimTween).IntConst(SampleCrossingPakCrewChannel).EndParms();
		FinishGameScript(Code, F);
		FinishScriptClass(Crew);
		return Crew;
	}

	// class SampleCrossingPakLoader extends AIController;
	// var TurretWeapon Gun; var int ReloadsFinished;
	// event ReloadTurret()
	// {
	//     if (Pawn != None) Pawn.AddAnimToQueueSimple('pak_loader_reload', 96, 1, 0, 0);
	//     SetTimer(SampleCrossingPakReloadSeconds, false);
	// }
	// event Timer() { if (Gun != None) Gun.FinishReload(); }
	// event NotifyReloadFinished() { ReloadsFinished++; }
	UClass* AddPakLoaderClass(UObject* Package)
	{
		UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
		UFunction* Finish = FindObject<UFunction>(ATurretWeapon::GetClassObject(), "FinishReload");
		if (!Pawn || !Finish)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleCrossingPakLoader", AAIController::GetClassObject());
		auto* Gun = (UObjectProperty*)AddScriptProperty(Class, ObjectKind(), "Gun");
		// The same class FinishReload was looked up on, so the final call in Timer is bound to a
		// function the object has.
		Gun->ObjectClass = ATurretWeapon::GetClassObject();
		UProperty* Finished = AddScriptProperty(Class, IntKind(), "ReloadsFinished");
		AddSampleJoinControllers(Class);
		{
			UFunction* F = MakeFunction(Class, "ReloadTurret", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			const INT NoPawn = IfSet(Code, [&] { Code.Instance(Pawn); });
			EmitCallOn(
				Code, [&] { Code.Instance(Pawn); },
				[&] { Code.VirtualCall("AddAnimToQueueSimple").NameConst("pak_loader_reload").IntConst(96).IntConst(1).IntConst(0).IntConst(0); });
			// The jump lands before the timer, not after it: a loader without a soldier skips the
			// animation but still ends the reload. Otherwise the gunner would go on waiting on
			// bReloading.
			Code.PatchHere(NoPawn);
			// False makes the timer run out once, so one ReloadTurret leads to one FinishReload.
			Code.Native(GameNative::SetTimer).FloatConst(SampleCrossingPakReloadSeconds).Token(Tok::False).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// Gun is None until PlaceSampleCrossingPak36 fills it in; the timer then does nothing.
			const INT NoGun = IfSet(Code, [&] { Code.Instance(Gun); });
			EmitCallOn(
				Code, [&] { Code.Instance(Gun); }, [&] { Code.FinalCall(Finish); });
			Code.PatchHere(NoGun);
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "NotifyReloadFinished", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(GameNative::PostIncrementInt).Instance(Finished).EndParms();
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

}

// class <ClassName> extends AIController;
// event Timer()
// {
//     local <Gun> W;
//     if (Pawn == None) { bWantsFireMode0 = 0; return; }
//     W = <Gun>(Pawn.Weapon);
//     if (W == None) return;
//     if (bWantsFireMode0 != 0) { W.ResetFireState(); return; }
//     if (Enemy == None) return;
//     if (VSize(Enemy.Location - Pawn.Location) > Range) return;   // with a range
//     if (W.bReloading) return;              // a turret gun's
//     Rotation = rotator(Enemy.Location - W.GetFireOrigin());
//     Pawn.SetRotation(Rotation);
//     W.FaceRotation(Rotation);              // a turret gun's
//     W.TryStartFire();
// }
UClass* AddSampleCrossingShooterClass(UObject* Package, const char* ClassName, UClass* Gun, float Range)
{
	// Decided while the class is built, not in play: the reload test and the FaceRotation call are
	// emitted for a turret gun and are absent from the script of any other.
	const bool bTurret = Gun && Gun->IsChildOf(ATurretWeapon::GetClassObject());
	if (!Gun)
		return nullptr;
	UProperty* Pawn = FindScriptMember(AController::GetClassObject(), "Pawn");
	UProperty* Enemy = FindScriptMember(AController::GetClassObject(), "Enemy");
	UProperty* Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
	UProperty* WantsFire = FindScriptMember(AController::GetClassObject(), "bWantsFireMode0");
	UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UProperty* Reloading = bTurret ? FindScriptMember(Gun, "bReloading") : nullptr;
	UFunction* Start = FindObject<UFunction>(AjexWeapon::GetClassObject(), "TryStartFire");
	UFunction* Reset = FindObject<UFunction>(AjexWeapon::GetClassObject(), "ResetFireState");
	UFunction* Origin = FindObject<UFunction>(AjexWeapon::GetClassObject(), "GetFireOrigin");
	UFunction* Face = bTurret ? FindObject<UFunction>(Gun, "FaceRotation") : nullptr;
	// Reloading and Face are null by design for a gun that is no turret, so they are demanded for
	// a turret alone.
	if (!Pawn || !Enemy || !Weapon || !WantsFire || !Rotation || !Location || (bTurret && (!Reloading || !Face)) || !Start || !Reset || !Origin)
		return nullptr;
	UClass* Class = MakeScriptClass(Package, ClassName, AAIController::GetClassObject());
	AddSampleJoinControllers(Class);
	UFunction* F = MakeFunction(Class, "Timer", FF_Event);
	UProperty* W = AddGameLocal(F, ObjectKind(), "W", Gun);
	LinkFunction(F);
	FScriptAssembler Code;
	auto OwnPawn = [&] { Code.Instance(Pawn); };
	// ResultBytes is the size of what Function returns, which the script needs to clear the result
	// when the object is None. It has to match the function: 0 for ResetFireState, a vector for
	// GetFireOrigin, a UBOOL for TryStartFire.
	auto OnGun = [&](UFunction* Function, BYTE ResultBytes, auto&& Parms) {
		EmitCallOn(
			Code, [&] { Code.Local(W); },
			[&] {
				Code.FinalCall(Function);
				Parms();
			},
			ResultBytes);
	};
	// A soldier's death takes his pawn from his controller, not his
	// controller from his pawn: his weapon goes on answering this
	// controller's request, which ends here.
	const INT HasPawn = Code.JumpIfNotForward();
	// The test is negated, so the jump is taken when there is a pawn, and the code up to
	// PatchHere(HasPawn) runs without one. The request is cleared directly, as the weapon can no
	// longer be reached through the pawn.
	Code.Native(GameNative::NotBool).Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(Pawn).EndParms();
	Code.Token(Tok::Let).Instance(WantsFire).ByteConst(0);
	Code.ReturnNothing();
	Code.PatchHere(HasPawn);
	// The cast gives None when the soldier holds a weapon of another class; the beat then ends
	// with request and aim untouched.
	Code.Token(Tok::Let).Local(W).Token(Tok::DynamicCast).Object(Gun);
	EmitMemberOf(Code, OwnPawn, Weapon);
	const INT NoWeapon = IfLocalSet(Code, W);
	// A beat either ends a request or tries to start one, so shots come at most on every second
	// beat. With the Pak36's 1.5 seconds: a shot at 1.5, its request ended at 3.0, the loader's
	// two seconds over at about 3.5, the next shot at 4.5.
	const INT Idle = Code.JumpIfNotForward();
	Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(WantsFire).Token(Tok::IntZero).EndParms();
	OnGun(Reset, 0, [] {});
	Code.ReturnNothing();
	Code.PatchHere(Idle);
	const INT NoEnemy = IfSet(Code, [&] { Code.Instance(Enemy); });
	// Stays -1 when no range test is emitted; the same condition guards the patch at the end, so
	// -1 is never patched.
	INT InRange = -1;
	if (Range > 0.f)
	{
		InRange = Code.JumpIfNotForward();
		// Operators come before their operands, so this reads VSize(Enemy.Location -
		// Pawn.Location) <= Range. An enemy exactly at Range is still shot at.
		Code.Native(GameNative::LessEqualFloatFloat).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector);
		EmitMemberOf(
			Code, [&] { Code.Instance(Enemy); }, Location);
		EmitMemberOf(Code, OwnPawn, Location);
		// The first EndParms closes the subtraction, the second VSize, and the last the
		// comparison, once Range has been given.
		Code.EndParms().EndParms().FloatConst(Range).EndParms();
	}
	INT Loaded = -1;
	if (bTurret)
	{
		// A reload skips the aiming as well as the shot, so soldier and gun are not turned until
		// it is over.
		Loaded = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool);
		EmitLocalMember(Code, W, Reloading);
		Code.EndParms();
	}
	// The aim is measured from the gun's fire origin rather than the soldier's centre, so that it
	// points along the line from there to the enemy.
	Code.Token(Tok::Let).Instance(Rotation).Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator);
	Code.Native(GameNative::SubtractVectorVector);
	EmitMemberOf(
		Code, [&] { Code.Instance(Enemy); }, Location);
	OnGun(Origin, (BYTE)sizeof(FVector), [] {});
	Code.EndParms();
	// The controller takes its pawn's rotation each tick: the soldier
	// turns, and the shot leaves along his view.
	EmitCallOn(
		Code, OwnPawn, [&] { Code.Native(NATIVE_SetRotation).Instance(Rotation); }, (BYTE)sizeof(UBOOL));
	// Comes before TryStartFire, so that the shot starts with the gun already turned.
	if (bTurret)
		OnGun(Face, 0, [&] { Code.Instance(Rotation); });
	OnGun(Start, (BYTE)sizeof(UBOOL), [] {});
	if (bTurret)
		Code.PatchHere(Loaded);
	if (Range > 0.f)
		Code.PatchHere(InRange);
	// The skip jumps all land here at the function's end, so the order of these patches does not
	// matter, but each jump emitted needs its patch.
	Code.PatchHere(NoEnemy);
	Code.PatchHere(NoWeapon);
	FinishGameScript(Code, F);
	FinishScriptClass(Class);
	return Class;
}

// An actor's location is the middle of its collision cylinder, and CollisionHeight is half the
// cylinder's height. Ground at 0 and a height of 44 give a Z of 45: the feet are one unit clear of
// the ground, so the soldier does not start embedded in it.
FVector SampleCrossingStandAt(UClass* Class, float X, float Y, float (*GroundAt)(float X))
{
	const APawn* Defaults = (const APawn*)Class->GetDefaultObject();
	const FLOAT Height = Defaults ? Defaults->CollisionHeight : 44.f;
	return FVector(X, Y, GroundAt(X) + Height + 1.f);
}

APawn* PlaceSampleCrossingGerman(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, const FVector& At, int Yaw)
{
	auto* Soldier = (APawn*)PlaceMapActor(Class, Package, Level, Info, Name, At);
	Soldier->Rotation = FRotator(0, Yaw, 0);
	Soldier->PawnTeam = 2;
	Soldier->Health = 100;
	Soldier->SetZone(0, 1);
	return Soldier;
}

// Call this once the soldier is placed and turned, since his location and rotation are copied
// here.
AController* PlaceSampleCrossingController(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, APawn* Soldier)
{
	auto* Controller = (AController*)PlaceMapActor(Class, Package, Level, Info, Name, Soldier->Location);
	Controller->Rotation = Soldier->Rotation;
	// The two pointers are set as a pair: the controller's scripts reach the soldier through Pawn,
	// and the soldier refers back through Controller.
	Controller->Pawn = Soldier;
	Soldier->Controller = Controller;
	Controller->SetZone(0, 1);
	return Controller;
}

AController* PlaceSampleCrossingShooter(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, APawn* Soldier, APawn* Target, float Beat)
{
	AController* Controller = PlaceSampleCrossingController(Package, Level, Info, Class, Name, Soldier);
	Controller->Enemy = Target;
	Controller->Focus = Target;
	// The beat is stored in the actor itself, because the Timer built above calls no SetTimer.
	// Without bLoopTimer it would come once, and no later beat would end the request.
	Controller->TimerInterval = Beat;
	Controller->ActorFlags2 |= AActor::bLoopTimer;
	return Controller;
}

bool AddSampleCrossingPak36Script(UObject* Inventory)
{
	UClass* Gun = AWeapDEPak36_::GetClassObject();
	UClass* Fire = AFireDEPak36_::GetClassObject();
	if (!AddSampleWeaponEventsScript(Gun) || !AddSampleMuzzleAtGun(Gun))
	{
		GlobalWarn->Logf("The sample's Pak36 lacks a member it needs");
		return false;
	}
	AddAnswerTrue(Fire, "AllowFire");
	// The crossing's gunner turns the gun and waits out its reload.
	UFunction* Face = FindObject<UFunction>(Gun, "FaceRotation");
	UProperty* Reloading = FindScriptMember(Gun, "bReloading");
	if (!Face || !Reloading)
	{
		GlobalWarn->Logf("The sample's Pak36 lacks a member it needs");
		return false;
	}
	// The gunner's class is built in the map's package, but its code refers to these two objects
	// directly; the flag lets another package import them.
	Face->SetFlags(OF_Importable);
	Reloading->SetFlags(OF_Importable);
	FPlainTestArchive Plain;
	for (UClass* Class : {Gun, Fire})
	{
		// Runs after the events, the muzzle function and AllowFire have been added, so that
		// linking and binding take them in.
		Class->Link(Plain, 1);
		Class->Bind();
		// The crossing map places them.
		Class->Flags |= OF_Importable;
	}
	// A link error in either class returns false before any default is applied.
	return !Plain.IsError &&
		ApplyScriptDefaults(Inventory, SampleCrossingPak36Defaults, (INT)(sizeof(SampleCrossingPak36Defaults) / sizeof(SampleCrossingPak36Defaults[0])));
}

void PlaceSampleCrossingPak36(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, float (*GroundAt)(float X))
{
	// The muzzle function serves as the sign that AddSampleCrossingPak36Script has done its work
	// on the class.
	if (!AWeapDEPak36_::PrivateStaticClass || !FindObject<UFunction>(AWeapDEPak36_::GetClassObject(), "GetMuzzleLocationWorld"))
		return;
	UClass* Crew = AddPakCrewClass(Package);
	UClass* GunnerClass = AddSampleCrossingShooterClass(Package, "SampleCrossingPakGunner", AWeapDEPak36_::GetClassObject(), 0.f);
	UClass* LoaderClass = AddPakLoaderClass(Package);
	if (!Crew || !GunnerClass || !LoaderClass)
		return;
	// The Z of SampleCrossingPakAt is not used: the height comes from the ground at X 1500 and the
	// crew's collision height, which puts the gun's origin at the level of a standing soldier's
	// middle.
	const FVector At = SampleCrossingStandAt(Crew, SampleCrossingPakAt.X, SampleCrossingPakAt.Y, GroundAt);
	const FSampleGun Placed = PlaceSampleGun(Package, Level, Info, AWeapDEPak36_::GetClassObject(), AFireDEPak36_::GetClassObject(),
		{SampleCrossingPakGunName, "Pak36Fire0", "Pak36Rounds0"}, At, SampleCrossingPakRounds);
	// The gunner behind the breech, the loader at its left, both facing
	// along the carriage.
	const FRotator Facing(0, SampleCrossingPakYaw, 0);
	// The carriage's axes in world space. Yaw 16384 is a quarter turn, so XAxis is (0, 1, 0) and
	// YAxis is (-1, 0, 0): the gunner goes to (1500, 210) and the loader to (1560, 250), both at
	// the gun's height.
	const FCoords Frame = GlobalMath.UnitCoords / Facing;
	APawn* Gunner = PlaceSampleCrossingGerman(Package, Level, Info, Crew, SampleCrossingPakGunnerName, At + Frame.XAxis * -40.f, SampleCrossingPakYaw);
	APawn* LoaderSoldier = PlaceSampleCrossingGerman(Package, Level, Info, Crew, SampleCrossingPakLoaderName, At + Frame.YAxis * -60.f, SampleCrossingPakYaw);
	CarrySampleGun(Placed, Gunner);
	auto* Gun = (AWeapDEPak36_*)Placed.Gun;
	Gun->Rotation = Facing;
	Gun->Gunner = Gunner;
	Gun->Loader = LoaderSoldier;

	PlaceSampleCrossingShooter(Package, Level, Info, GunnerClass, "PakGunnerController0", Gunner, Sherman, SampleCrossingPakBeat);
	// The loader gets no looping beat: his Timer ends a reload, so it may run only after
	// ReloadTurret has set it.
	AController* Loader = PlaceSampleCrossingController(Package, Level, Info, LoaderClass, "PakLoaderController0", LoaderSoldier);
	// Gun is a variable of the built class without a C++ field, so it is set by name, which has to
	// match the one in AddPakLoaderClass.
	SetScriptObjectMember(Loader, "Gun", Gun);
}
