/*
 * Gives the minds and the infantry firing controllers their script for aiming and shooting. On the
 * mind's side a function spawns the controller, fills its links and passes on a changed enemy; on
 * the controller's side SetTarget stores that enemy and Tick turns it into an aim point and a
 * start or reset of the weapon. AddSampleSoldierFiring looks up all handles, adds the controller's
 * functions, then the grenade functions, and the mind's function last, because that one calls into
 * the grenade script. Two separate functions add a gun's answer about its gunner's mind and a
 * player's count of shots.
 */
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleSoldierGrenades.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"

// Both names have extern declarations in the header, which let other files look up the function
// and the counter by the same text.
const char SampleSoldierFiringName[] = "SampleSoldierFiring";
const char SampleShotAtCountName[] = "ShotAtCount";

namespace
{

	// Each row holds a class, a member of it and the value as text. The rows are applied at the
	// end of AddSampleSoldierFiring, which takes the count from the array's size, so a new row
	// needs no other change.
	const FScriptDefault FiringDefaults[] = {
		{"FiringControllerBase", "FriendlyConeDot", "0.97"},
		{"FiringControllerBase", "FriendlyNearDistance", "200.0"},
		{"FiringControllerBase", "FriendlyBeyondDistance", "300.0"},
		{"FiringControllerInfantry", "TargetRampDelay", "1.0"},
		{"FiringControllerInfantry", "TargetRampRate", "0.25"},
		{"Mind", "DeadLockRange", "1500.0"},
		{"Mind", "MissWindowRange", "800.0"},
		{"Mind", "CloseAimRange", "500.0"},
	};

	// Handles for scripts of two classes. An Instance token reads a member of the object that runs
	// the script, so MindPawn belongs in the mind's function and Pawn in the controller's; both
	// are called "Pawn" in script, and swapping them would read a member the running object does
	// not have.
	struct FFiringMembers
	{
		// The mind's.
		UProperty* MindPawn = nullptr;
		UProperty* Enemy = nullptr;
		UProperty* FiringController = nullptr;
		UProperty* WantsFire = nullptr;
		UProperty* PawnWeapon = nullptr;
		UProperty* Location = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;
		// The controller's.
		UProperty* Pawn = nullptr;
		UProperty* InfantryPawn = nullptr;
		UProperty* Mind = nullptr;
		UProperty* Target = nullptr;
		UProperty* Weapon = nullptr;
		UProperty* TargetLocation = nullptr;
		UProperty* TargetRamp = nullptr;
		UProperty* TargetRampStartTime = nullptr;
		UFunction* NativeTick = nullptr;
		UFunction* CanFireWeapon = nullptr;
		UFunction* CanSeeOrSuppress = nullptr;
		UFunction* TryStartFire = nullptr;
		UFunction* ResetFireState = nullptr;
		UFunction* NeedsToReload = nullptr;
		UStruct* Vector = nullptr;

		bool Find()
		{
			UClass* Controller = AController::GetClassObject();
			UClass* Base = AFiringControllerBase::GetClassObject();
			UClass* Infantry = AFiringControllerInfantry::GetClassObject();
			MindPawn = FindScriptMember(Controller, "Pawn");
			Enemy = FindScriptMember(Controller, "Enemy");
			WantsFire = FindScriptMember(Controller, "bWantsFireMode0");
			FiringController = FindScriptMember(AMind::GetClassObject(), "FiringController");
			PawnWeapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			Pawn = FindScriptMember(Base, "Pawn");
			Mind = FindScriptMember(Base, "Mind");
			Target = FindScriptMember(Base, "Target");
			Weapon = FindScriptMember(Base, "Weapon");
			TargetLocation = FindScriptMember(Base, "TargetLocation");
			InfantryPawn = FindScriptMember(Infantry, "InfantryPawn");
			TargetRamp = FindScriptMember(Infantry, "TargetRamp");
			TargetRampStartTime = FindScriptMember(Infantry, "TargetRampStartTime");
			NativeTick = FindObject<UFunction>(Base, "NativeTick");
			CanFireWeapon = FindObject<UFunction>(Infantry, "CanFireWeapon");
			CanSeeOrSuppress = FindObject<UFunction>(AjexAIController::GetClassObject(), "CanSeeOrSuppress");
			TryStartFire = FindObject<UFunction>(AjexWeapon::GetClassObject(), "TryStartFire");
			ResetFireState = FindObject<UFunction>(AjexWeapon::GetClassObject(), "ResetFireState");
			NeedsToReload = FindObject<UFunction>(AWeapon::GetClassObject(), "NeedsToReload");
			// The struct is looked up in the outer of the actor class, since Vector is not nested
			// in the class itself.
			Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			// Any missing handle stops the whole build before the first function is made. A new
			// handle belongs in this list too.
			for (UObject* Found : {(UObject*)MindPawn, (UObject*)Enemy, (UObject*)WantsFire, (UObject*)FiringController, (UObject*)PawnWeapon,
					 (UObject*)Location, (UObject*)Rotation, (UObject*)Level, (UObject*)TimeSeconds, (UObject*)Pawn, (UObject*)Mind, (UObject*)Target,
					 (UObject*)Weapon, (UObject*)TargetLocation, (UObject*)InfantryPawn, (UObject*)TargetRamp, (UObject*)TargetRampStartTime,
					 (UObject*)NativeTick, (UObject*)CanFireWeapon, (UObject*)CanSeeOrSuppress, (UObject*)TryStartFire, (UObject*)ResetFireState,
					 (UObject*)NeedsToReload, (UObject*)Vector})
				if (!Found)
					return false;
			return true;
		}
	};

	// jexWeapon(Weapon).Function(); of the controller.
	void EmitWeaponCall(FScriptAssembler& Code, const FFiringMembers& M, UFunction* Function, BYTE ReturnSize)
	{
		// The cast is part of the object expression, so every weapon call made through this helper
		// applies to a jexWeapon; for another weapon, or none, the object is None and the engine
		// skips the call.
		Code.Token(Tok::Context).Token(Tok::DynamicCast).Object(AjexWeapon::GetClassObject()).Instance(M.Weapon);
		const INT Call = Code.BeginMember(ReturnSize);
		Code.FinalCall(Function).EndParms();
		Code.EndMember(Call);
	}

	// event SetTarget(Pawn NewTarget)
	// {
	//     if (jexPawn(NewTarget) == Target) return;
	//     Target = jexPawn(NewTarget);
	//     TargetRamp = 0.0;
	//     TargetRampStartTime = Level.TimeSeconds;
	// }
	void AddSetTarget(UClass* Infantry, const FFiringMembers& M)
	{
		// The mind calls this by name, so the name here and the one in AddMindFiring have to stay
		// the same.
		UFunction* F = MakeFunction(Infantry, "SetTarget", FF_Event);
		UProperty* NewTarget = AddGameParm(F, ObjectKind(), "NewTarget", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		auto AsGamePawn = [&] { Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Local(NewTarget); };
		// An unchanged target returns early, which keeps its ramp running instead of starting it
		// again. A pawn that is not a jexPawn is cast to None: the first such call clears Target,
		// and later ones compare None with None and return here, even though the mind still sees
		// Target differ from its Enemy and calls on every beat.
		const INT Changed = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject);
		AsGamePawn();
		Code.Instance(M.Target).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Changed);
		Code.Token(Tok::Let).Instance(M.Target);
		AsGamePawn();
		// Ramp value and start time change together with the target. A target set at 40 seconds
		// starts with TargetRamp 0 and TargetRampStartTime 40.
		Code.Token(Tok::Let).Instance(M.TargetRamp).FloatConst(0.f);
		Code.Token(Tok::Let).Instance(M.TargetRampStartTime);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
		FinishGameScript(Code, F);
	}

	// event Tick(float DeltaTime)
	// {
	//     local vector SeePoint, SuppressPoint, BlockedPoint;
	//     local bool bCanSee;
	//     NativeTick(DeltaTime);
	//     if (Mind == None) return;
	//     if (Target != None)
	//     {
	//         if (!CanFireWeapon() && !Weapon.NeedsToReload()) return;
	//         if (Mind.CanSeeOrSuppress(Target, SeePoint, bCanSee, SuppressPoint, BlockedPoint))
	//         {
	//             if (SeePoint != vect(0,0,0)) TargetLocation = SeePoint; else TargetLocation = SuppressPoint;
	//             jexWeapon(Weapon).TryStartFire();
	//             return;
	//         }
	//     }
	//     if (int(Mind.bWantsFireMode0) != 0) jexWeapon(Weapon).ResetFireState();
	// }
	// A weapon that cannot fire now (reloading, or out of rounds) keeps the
	// request it has; an empty clip with rounds in the pocket asks again,
	// which reloads it; no target, or one out of sight and reach, ends it.
	void AddTick(UClass* Infantry, const FFiringMembers& M)
	{
		UFunction* F = MakeFunction(Infantry, "Tick", FF_Event);
		UProperty* Delta = AddGameParm(F, FloatKind(), "DeltaTime");
		// These locals take the answers of the mind's sight question. They must be added before
		// LinkFunction, like the parameter above.
		const FSightAnswerLocals Answer = AddSightAnswerLocals(F, M.Vector);
		LinkFunction(F);
		FScriptAssembler Code;
		// The native tick runs ahead of every test, so it gets its turn even without a mind or a
		// target.
		Code.FinalCall(M.NativeTick).Local(Delta).EndParms();
		const INT NoMind = IfSet(Code, [&] { Code.Instance(M.Mind); });
		// The two missing cases part here. Without a target the script still goes to the reset
		// below; without a mind it skips that as well, because the reset test reads the mind's
		// bWantsFireMode0.
		const INT NoTarget = IfSet(Code, [&] { Code.Instance(M.Target); });
		// An empty clip with rounds left is asked for all the same: the
		// weapon's start turns the request into the reload.
		const INT CanFire = Code.JumpIfNotForward();
		// Two conditional jumps make the "and", and both lead on to the sight question. A weapon
		// that can fire leaves at the first, one that cannot but needs a reload leaves at the
		// second, and one that cannot fire and needs no reload reaches the return.
		Code.Native(GameNative::NotBool).FinalCall(M.CanFireWeapon).EndParms().EndParms();
		const INT Reloads = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool);
		EmitWeaponCall(Code, M, M.NeedsToReload, (BYTE)sizeof(UBOOL));
		Code.EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Reloads);
		Code.PatchHere(CanFire);
		const INT Unseen = Code.JumpIfNotForward();
		Code.Token(Tok::Context).Instance(M.Mind);
		const INT Ask = Code.BeginMember((BYTE)sizeof(UBOOL));
		// The question is written inside the mind's context, but the target is still read from the
		// controller that runs the script, as parameters are evaluated there.
		EmitSightQuestion(Code, M.CanSeeOrSuppress, Answer, [&] { Code.Instance(M.Target); });
		Code.EndMember(Ask);
		// A seen target's point is SeePoint even when bCanSee is 0 (the
		// mind's shortcut answers a line that ends on the target so).
		const INT SuppressOnly = Code.JumpIfNotForward();
		// A zero vector stands for "no seen point". With SeePoint (120, -40, 64) the aim goes
		// there; with (0, 0, 0) it goes to SuppressPoint.
		Code.Native(GameNative::NotEqualVectorVector).Local(Answer.SeePoint).VectorConst(0.f, 0.f, 0.f).EndParms();
		Code.Token(Tok::Let).Instance(M.TargetLocation).Local(Answer.SeePoint);
		const INT Aimed = Code.JumpForward();
		Code.PatchHere(SuppressOnly);
		Code.Token(Tok::Let).Instance(M.TargetLocation).Local(Answer.SuppressPoint);
		Code.PatchHere(Aimed);
		// TargetLocation is set on both branches before the start request, so the weapon is never
		// asked to fire with the aim point of an earlier tick.
		EmitWeaponCall(Code, M, M.TryStartFire, (BYTE)sizeof(UBOOL));
		Code.ReturnNothing();
		// No target, or out of sight and reach: a burst that runs ends.
		Code.PatchHere(Unseen);
		Code.PatchHere(NoTarget);
		// The reset is sent only while the mind still wants to fire, so an idle weapon is not
		// reset on every tick.
		const INT Idle = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Mind); }, M.WantsFire);
		Code.Token(Tok::IntZero).EndParms();
		EmitWeaponCall(Code, M, M.ResetFireState, 0);
		Code.PatchHere(Idle);
		Code.PatchHere(NoMind);
		FinishGameScript(Code, F);
	}

	// function SampleSoldierFiring()
	// {
	//     local FiringControllerInfantry F;
	//     if (Pawn == None) return;
	//     if (FiringController == None)
	//     {
	//         if (jexWeapon(Pawn.Weapon) == None) return;
	//         if (MindMG42Gunner(self) != None)
	//             F = Spawn(class'FiringControllerMG',,, Pawn.Location, Pawn.Rotation);
	//         else
	//             F = Spawn(class'FiringControllerInfantry',,, Pawn.Location, Pawn.Rotation);
	//         if (F == None) return;
	//         F.Pawn = jexPawn(Pawn); F.InfantryPawn = jexPawn(Pawn); F.Mind = self;
	//         FiringController = F;
	//     }
	//     if (FiringController.Target != Enemy) FiringController.SetTarget(Enemy);
	//     SampleSoldierGrenades();
	// }
	void AddMindFiring(UClass* MindClass, const FFiringMembers& M, UFunction* Grenades)
	{
		UFunction* F = MakeFunction(MindClass, SampleSoldierFiringName, 0);
		UProperty* Spawned = AddGameLocal(F, ObjectKind(), "F", AFiringControllerInfantry::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		auto OwnPawn = [&] { Code.Instance(M.MindPawn); };
		auto Controller = [&] { Code.Instance(M.FiringController); };
		const INT NoPawn = IfSet(Code, OwnPawn);
		// The whole spawning part is jumped over once a controller exists. The weapon is therefore
		// checked just before the first spawn; a later change of weapon does not take the
		// controller away.
		const INT HasController = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(M.FiringController).Token(Tok::NoObject).EndParms();
		const INT Unarmed = IfSet(Code, [&] {
			Code.Token(Tok::DynamicCast).Object(AjexWeapon::GetClassObject());
			EmitMemberOf(Code, OwnPawn, M.PawnWeapon);
		});
		auto SpawnOf = [&](UClass* Class) {
			// The two Nothing tokens leave out Spawn's owner and tag, which stand between the
			// class and the location. Dropping them would shift the location into the owner's
			// place.
			Code.Token(Tok::Let).Local(Spawned).Native(GameNative::Spawn).ObjectConst(Class).Token(Tok::Nothing).Token(Tok::Nothing);
			EmitMemberOf(Code, OwnPawn, M.Location);
			EmitMemberOf(Code, OwnPawn, M.Rotation);
			Code.EndParms();
		};
		// Casting the mind itself tells a gunner from the rest: the cast gives None for any other
		// mind, and the jump leads to the infantry controller.
		const INT NotGunner = IfSet(Code, [&] { Code.Token(Tok::DynamicCast).Object(AMindMG42Gunner::GetClassObject()).Token(Tok::Self); });
		SpawnOf(AFiringControllerMG::GetClassObject());
		const INT Spawned1 = Code.JumpForward();
		Code.PatchHere(NotGunner);
		SpawnOf(AFiringControllerInfantry::GetClassObject());
		Code.PatchHere(Spawned1);
		// A failed spawn leaves FiringController at None, so the next call tries again.
		const INT NoSpawn = IfLocalSet(Code, Spawned);
		for (UProperty* Member : {M.Pawn, M.InfantryPawn})
		{
			Code.Token(Tok::Let);
			EmitLocalMember(Code, Spawned, Member);
			Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject());
			OwnPawn();
		}
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Spawned, M.Mind);
		Code.Token(Tok::Self);
		// The controller is stored after its pawn and mind are filled in, so the SetTarget call
		// below reaches one that is fully linked.
		Code.Token(Tok::Let).Instance(M.FiringController).Local(Spawned);
		Code.PatchHere(HasController);
		// The enemy handed on when it changes.
		const INT Same = Code.JumpIfNotForward();
		Code.Native(GameNative::NotEqualObjectObject);
		EmitMemberOf(Code, Controller, M.Target);
		Code.Instance(M.Enemy).EndParms();
		Code.Token(Tok::Context).Instance(M.FiringController);
		const INT Call = Code.BeginMember(0);
		// The call goes by name, so the controller's own class decides which SetTarget runs.
		Code.VirtualCall("SetTarget").Instance(M.Enemy).EndParms();
		Code.EndMember(Call);
		// These holes end in front of the grenade call, not at the end of the function.
		// SampleSoldierGrenades thus runs on every path, also without a pawn or a controller, and
		// has to test for both itself.
		for (INT Hole : {NoPawn, Unarmed, NoSpawn, Same})
			Code.PatchHere(Hole);
		// The grenades follow the firing controller.
		Code.FinalCall(Grenades).EndParms();
		FinishGameScript(Code, F);
	}
}

bool AddSampleSoldierFiring(UObject* Package)
{
	FFiringMembers M;
	if (!M.Find())
	{
		GlobalWarn->Logf("The soldiers' firing script lacks a member or function it needs");
		return false;
	}
	UClass* Infantry = AFiringControllerInfantry::GetClassObject();
	UClass* MindClass = AMind::GetClassObject();
	// The mind's function is the last one added below, so finding it means the controller's
	// functions were added before it.
	if (FindObject<UFunction>(MindClass, SampleSoldierFiringName))
		return true;
	// The base package's functions the script calls are imported.
	for (UFunction* Imported : {M.CanSeeOrSuppress, M.TryStartFire, M.ResetFireState})
		Imported->SetFlags(OF_Importable);
	AddSetTarget(Infantry, M);
	AddTick(Infantry, M);
	// This has to come before AddMindFiring, which looks up the finished grenade function and
	// writes a direct call to it.
	if (!AddSampleSoldierGrenades(Package))
		return false;
	AddMindFiring(MindClass, M, FindObject<UFunction>(MindClass, SampleSoldierGrenadesName));
	FPlainTestArchive Plain;
	// The class is linked again after SetTarget and Tick were added; a link error keeps the
	// defaults from being applied.
	Infantry->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, FiringDefaults, (INT)(sizeof(FiringDefaults) / sizeof(FiringDefaults[0])));
}

// event bool RequiresSpecialMind(out class MindClass)
// { MindClass = class(DynamicLoadObject("jexAI.MindMG42Gunner", class'Class', true)); return true; }
bool AddSampleGunnerMindRequest(UClass* Gun)
{
	UFunction* Load = FindObject<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
	if (!Gun || !Load)
		return false;
	if (FindObject<UFunction>(Gun, "RequiresSpecialMind"))
		return true;
	UFunction* F = MakeFunction(Gun, "RequiresSpecialMind", FF_Event);
	UProperty* MindClass = AddGameParm(F, ObjectKind(), "MindClass", PF_OutParm, UClass::GetClassObject());
	AddGameReturn(F, BoolKind());
	LinkFunction(F);
	FScriptAssembler Code;
	// The loaded object is assigned straight to the out parameter. The True at the end of the call
	// is DynamicLoadObject's "may fail" argument, by which a class that cannot be found gives
	// None.
	Code.Token(Tok::Let).Local(MindClass);
	Code.FinalCall(Load).StringConst("jexAI.MindMG42Gunner").ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
	Code.Token(Tok::Return).Token(Tok::True);
	// A function that writes its own return value ends with EndGameScript; those without a result
	// use FinishGameScript.
	EndGameScript(Code, F);
	FPlainTestArchive Plain;
	Gun->Link(Plain, 1);
	Gun->Bind();
	return !Plain.IsError;
}

// var int ShotAtCount;
// event IShotAtYou(Pawn Shooter, bool bForcedMiss) { ShotAtCount++; }
bool AddSampleShotAtCount(UClass* PlayerPawn)
{
	if (!PlayerPawn)
		return false;
	if (FindObject<UFunction>(PlayerPawn, "IShotAtYou"))
		return true;
	// The counter is looked up first, so a class that already has the variable keeps it and no
	// second one is added.
	UProperty* Count = FindScriptMember(PlayerPawn, SampleShotAtCountName);
	if (!Count)
		Count = AddScriptProperty(PlayerPawn, IntKind(), SampleShotAtCountName);
	UFunction* F = MakeFunction(PlayerPawn, "IShotAtYou", FF_Event);
	// Neither parameter is read by the script. They are declared because the caller passes both,
	// and the event's layout has to match what it sends.
	AddGameParm(F, ObjectKind(), "Shooter", 0, APawn::GetClassObject());
	AddGameParm(F, BoolKind(), "bForcedMiss");
	LinkFunction(F);
	FScriptAssembler Code;
	// A purposeful miss counts like any other shot: two events, one of them with bForcedMiss set,
	// raise the counter by 2.
	Code.Native(GameNative::PostIncrementInt).Instance(Count).EndParms();
	FinishGameScript(Code, F);
	FPlainTestArchive Plain;
	// The link follows the new variable and event, since it is what gives an added property its
	// place in the class.
	PlayerPawn->Link(Plain, 1);
	return !Plain.IsError;
}
