/*
 * Gives soldiers of one team a grenade controller and the script that throws for it. The mind's
 * function spawns the controller and ties it to the firing controller in both directions;
 * CalculateEffect rates a spot by its distance from the thrower, and Tick goes through the
 * Candidates array and throws at the first entry that passes all tests. The array entries carry
 * the shared state, as a throw is marked in the entry itself. The mind's function needs a firing
 * controller, so it does nothing until SampleSoldierFiring has made one.
 */
#include "devkit/game/SampleSoldierGrenades.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/Grenades.h"

// AddSampleSoldierFiring finds the function by this name after it was built, so both sides use the
// one constant.
const char SampleSoldierGrenadesName[] = "SampleSoldierGrenades";

namespace
{

	const FScriptDefault GrenadeDefaults[] = {
		{"GrenadeFiringController", "LobDistance", "1500.0"},
		{"GrenadeFiringController", "LobHeight", "400.0"},
		{"GrenadeFiringController", "CeilingClearance", "32.0"},
		{"GrenadeFiringController", "GravityScale", "1.0"},
		{"GrenadeFiringController", "RerateInterval", "1.0"},
		{"GrenadeFiringController", "CandidateLifetime", "5.0"},
		{"GrenadeFiringController", "CurrentTargetBonus", "1.5"},
	};

	// Handles for scripts of two classes, as in FFiringMembers. FiringController is the mind's
	// member and Firing the grenade controller's, though both are called "FiringController" in
	// script; each fits only the script of its own class.
	struct FSoldierGrenadeMembers
	{
		// The mind's.
		UProperty* MindPawn = nullptr;
		UProperty* FiringController = nullptr;
		UProperty* Team = nullptr;
		UProperty* Location = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* Instigator = nullptr;
		// The controllers'.
		UProperty* GrenadeController = nullptr;
		UProperty* Pawn = nullptr;
		UProperty* Firing = nullptr;
		UProperty* Candidates = nullptr;
		UStruct* Candidate = nullptr;
		UProperty* CandidateTarget = nullptr;
		UProperty* CandidateScore = nullptr;
		UProperty* CandidateThrows = nullptr;
		UProperty* Holder = nullptr;
		UFunction* CalculateLobVector = nullptr;
		UFunction* Load = nullptr;
		UStruct* Vector = nullptr;

		bool Find(UObject* Package)
		{
			UClass* Grenades = AGrenadeFiringController::GetClassObject();
			MindPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			FiringController = FindScriptMember(AMind::GetClassObject(), "FiringController");
			Team = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
			Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
			GrenadeController = FindScriptMember(AFiringControllerInfantry::GetClassObject(), "GrenadeController");
			Pawn = FindScriptMember(Grenades, "Pawn");
			Firing = FindScriptMember(Grenades, "FiringController");
			Candidates = FindScriptMember(Grenades, "Candidates");
			// The candidate struct comes from the given package and may be missing. Its three
			// members are then left null without a lookup, and the loop below reports the failure.
			Candidate = FindObject<UStruct>(Package, "GrenadeCandidate");
			CandidateTarget = Candidate ? FindScriptMember(Candidate, "Target") : nullptr;
			CandidateScore = Candidate ? FindScriptMember(Candidate, "Score") : nullptr;
			CandidateThrows = Candidate ? FindScriptMember(Candidate, "ThrowCount") : nullptr;
			Holder = FindScriptMember(AjexGrenade::GetClassObject(), "Holder");
			CalculateLobVector = FindObject<UFunction>(Grenades, "CalculateLobVector");
			Load = FindObject<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
			Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			for (UObject* Found : {(UObject*)MindPawn, (UObject*)FiringController, (UObject*)Team, (UObject*)Location, (UObject*)Rotation,
					 (UObject*)Instigator, (UObject*)GrenadeController, (UObject*)Pawn, (UObject*)Firing, (UObject*)Candidates, (UObject*)Candidate,
					 (UObject*)CandidateTarget, (UObject*)CandidateScore, (UObject*)CandidateThrows, (UObject*)Holder, (UObject*)CalculateLobVector,
					 (UObject*)Load, (UObject*)Vector})
				if (!Found)
					return false;
			return true;
		}
	};

	// function SampleSoldierGrenades()
	// {
	//     local GrenadeFiringController G;
	//     if (FiringController == None || FiringController.GrenadeController != None) return;
	//     if (MindMG42Gunner(self) != None || Pawn == None) return;
	//     if (int(Pawn.PawnTeam) != SampleGrenadeTeam) return;
	//     G = Spawn(class'GrenadeFiringController',,, Pawn.Location, Pawn.Rotation);
	//     if (G == None) return;
	//     G.Pawn = jexPawn(Pawn); G.FiringController = FiringController;
	//     FiringController.GrenadeController = G;
	// }
	void AddMindGrenades(UClass* MindClass, const FSoldierGrenadeMembers& M)
	{
		UFunction* F = MakeFunction(MindClass, SampleSoldierGrenadesName, 0);
		UProperty* G = AddGameLocal(F, ObjectKind(), "G", AGrenadeFiringController::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		auto OwnPawn = [&] { Code.Instance(M.MindPawn); };
		auto Controller = [&] { Code.Instance(M.FiringController); };
		const INT NoController = IfSet(Code, Controller);
		// A firing controller that already has a grenade controller ends the function here, so
		// calling it on every beat makes no second one.
		const INT Wired = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject);
		EmitMemberOf(Code, Controller, M.GrenadeController);
		Code.Token(Tok::NoObject).EndParms();
		const INT Gunner = Code.JumpIfNotForward();
		// The test is turned round: the cast has to give None for the script to go on, which
		// leaves out the MG42 gunner's mind.
		Code.Native(GameNative::EqualEqualObjectObject).Token(Tok::DynamicCast).Object(AMindMG42Gunner::GetClassObject()).Token(Tok::Self);
		Code.Token(Tok::NoObject).EndParms();
		const INT NoPawn = IfSet(Code, OwnPawn);
		const INT OtherSide = Code.JumpIfNotForward();
		// The team byte is converted to int before it is compared, and any other team jumps to the
		// end.
		Code.Native(NATIVE_EqualEqualIntInt);
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(Code, OwnPawn, M.Team);
		Code.IntConst(SampleGrenadeTeam).EndParms();
		Code.Token(Tok::Let).Local(G).Native(GameNative::Spawn).ObjectConst(AGrenadeFiringController::GetClassObject());
		Code.Token(Tok::Nothing).Token(Tok::Nothing);
		EmitMemberOf(Code, OwnPawn, M.Location);
		EmitMemberOf(Code, OwnPawn, M.Rotation);
		Code.EndParms();
		// If the spawn fails, GrenadeController stays None and the next call tries again.
		const INT NoSpawn = IfLocalSet(Code, G);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, G, M.Pawn);
		Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject());
		OwnPawn();
		Code.Token(Tok::Let);
		EmitLocalMember(Code, G, M.Firing);
		Controller();
		// This second link is also the mark the test at the top looks for. Without it every beat
		// would spawn another controller.
		Code.Token(Tok::Let);
		EmitMemberOf(Code, Controller, M.GrenadeController);
		Code.Local(G);
		// Nothing follows the last assignment, so all six failed tests simply end the function.
		for (INT Hole : {NoController, Wired, Gunner, NoPawn, OtherSide, NoSpawn})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}

	// event float CalculateEffect(vector Spot, float Radius)
	// {
	//     if (Pawn == None) return 0.0;
	//     if (VSize(Spot - Pawn.Location) > SampleGrenadeBlastRadius) return 1.0;
	//     return 0.0;
	// }
	// The sample grenade's own blast decides, not the radius asked about.
	void AddCalculateEffect(UClass* Grenades, const FSoldierGrenadeMembers& M)
	{
		UFunction* F = MakeFunction(Grenades, "CalculateEffect", FF_Event);
		// The vector parameter is added through AddStructProperty and needs PF_Parm given by hand.
		// Spot, Radius and the return value are declared in the order of the event's signature.
		UProperty* Spot = AddStructProperty(F, "Spot", M.Vector, PF_Parm);
		AddGameParm(F, FloatKind(), "Radius");
		AddGameReturn(F, FloatKind());
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.Pawn); });
		const INT Near = Code.JumpIfNotForward();
		// Three operators are nested here: greater, VSize, subtraction. The two EndParms after the
		// location close the subtraction and VSize, and the one after the blast radius closes the
		// comparison.
		Code.Native(NATIVE_GreaterFloatFloat).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector).Local(Spot);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Pawn); }, M.Location);
		Code.EndParms().EndParms();
		Code.FloatConst(SampleGrenadeBlastRadius).EndParms();
		// The rating is all or nothing. A spot farther from the thrower than the blast radius
		// gives 1; one nearer, or exactly at the radius, gives 0, as does a controller without a
		// pawn.
		Code.Return().FloatConst(1.f);
		Code.PatchHere(Near);
		Code.PatchHere(NoPawn);
		Code.Return().FloatConst(0.f);
		EndGameScript(Code, F);
	}

	// event Tick(float DeltaTime)
	// {
	//     local int i;
	//     local GrenadeCandidate C;
	//     local vector LobVelocity;
	//     local float FlightTime;
	//     local class<jexGrenade> Kind;
	//     local jexGrenade Thrown;
	//     if (Pawn == None) return;
	//     for (i = 0; i < Candidates.Length; i++)
	//     {
	//         C = Candidates[i];
	//         if (C.Score > SampleGrenadeThrowScore && C.ThrowCount == 0 && C.Target != None
	//             && CalculateLobVector(C.Target.Location, LobVelocity, FlightTime))
	//         {
	//             C.ThrowCount = 1; Candidates[i] = C;
	//             Kind = class(DynamicLoadObject("jexInventory.SampleGrenade", class'Class', true));
	//             Thrown = Spawn(Kind, Pawn,, Pawn.Location);
	//             if (Thrown == None) return;
	//             Thrown.Instigator = Pawn; Thrown.Holder = Pawn;
	//             Thrown.ThrowGrenade(LobVelocity);
	//             return;
	//         }
	//     }
	// }
	void AddThrowTick(UClass* Grenades, const FSoldierGrenadeMembers& M)
	{
		UFunction* F = MakeFunction(Grenades, "Tick", FF_Event);
		AddGameParm(F, FloatKind(), "DeltaTime");
		UProperty* i = AddGameLocal(F, IntKind(), "i");
		// C is a copy of an array entry, not a reference to it; changes to it reach the array only
		// through the assignment back further down.
		UProperty* C = AddStructProperty(F, "C", M.Candidate);
		UProperty* LobVelocity = AddStructProperty(F, "LobVelocity", M.Vector);
		UProperty* FlightTime = AddGameLocal(F, FloatKind(), "FlightTime");
		UProperty* Kind = AddGameLocal(F, ObjectKind(), "Kind", UClass::GetClassObject());
		UProperty* Thrown = AddGameLocal(F, ObjectKind(), "Thrown", AjexGrenade::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		auto Field = [&](UProperty* Member) { Code.Token(Tok::StructMember).Object(Member).Local(C); };
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.Pawn); });
		Code.Token(Tok::Let).Local(i).Token(Tok::IntZero);
		// The loop's start is taken before its condition, so the jump back tests i against the
		// array's current length again. An empty array leaves at the first test.
		const INT Top = Code.Here();
		const INT Done = Code.JumpIfNotForward();
		Code.Native(GameNative::LessIntInt).Local(i).Token(Tok::DynArrayLength).Instance(M.Candidates).EndParms();
		Code.Token(Tok::Let).Local(C).Token(Tok::DynArrayElement).Local(i).Instance(M.Candidates);
		const INT Low = Code.JumpIfNotForward();
		Code.Native(NATIVE_GreaterFloatFloat);
		Field(M.CandidateScore);
		Code.FloatConst(SampleGrenadeThrowScore).EndParms();
		const INT Thrown1 = Code.JumpIfNotForward();
		// An entry that already had its grenade is passed over, which limits each entry to one
		// throw for as long as its count stays above zero.
		Code.Native(NATIVE_EqualEqualIntInt);
		Field(M.CandidateThrows);
		Code.Token(Tok::IntZero).EndParms();
		// The target is tested before the lob is computed, because the call below reads the
		// target's Location.
		const INT Gone = IfSet(Code, [&] { Field(M.CandidateTarget); });
		const INT NoArc = Code.JumpIfNotForward();
		// The call fills LobVelocity and FlightTime through its last two parameters and answers
		// whether there is an arc; without one the loop moves on. FlightTime is not read
		// afterwards, but the call needs a variable there.
		Code.FinalCall(M.CalculateLobVector);
		Code.Token(Tok::Context);
		Field(M.CandidateTarget);
		// The context has to know the size of the value it reads, and for Location that is the
		// size of a whole vector, taken from the property itself.
		const INT At = Code.BeginMember((BYTE)M.Location->ElementBytes);
		Code.Instance(M.Location);
		Code.EndMember(At);
		Code.Local(LobVelocity).Local(FlightTime).EndParms();
		// The candidate counts its grenade before it flies.
		Code.Token(Tok::Let);
		Field(M.CandidateThrows);
		Code.Token(Tok::IntOne);
		// Writes the marked copy back before the spawn. If entry 2 passes with a count of 0,
		// Candidates[2] now holds 1, and the next tick skips it even when the spawn failed.
		// Without this line the array would keep its 0 and the same entry would throw on every
		// tick.
		Code.Token(Tok::Let).Token(Tok::DynArrayElement).Local(i).Instance(M.Candidates).Local(C);
		Code.Token(Tok::Let).Local(Kind);
		// The grenade class is loaded by name when the throw happens, so the assembled script
		// holds no direct reference to it.
		Code.FinalCall(M.Load).StringConst("jexInventory.SampleGrenade").ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
		Code.Token(Tok::Let).Local(Thrown).Token(Tok::DynamicCast).Object(AjexGrenade::GetClassObject());
		// The pawn becomes the owner, the Nothing token leaves out the tag, and the rotation is
		// omitted by closing the parameters after the location.
		Code.Native(GameNative::Spawn).Local(Kind).Instance(M.Pawn).Token(Tok::Nothing);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Pawn); }, M.Location);
		Code.EndParms();
		const INT NoGrenade = IfLocalSet(Code, Thrown);
		// Both members are set before ThrowGrenade is called, so the grenade knows its thrower
		// when it starts to fly.
		for (UProperty* Member : {M.Instigator, M.Holder})
		{
			Code.Token(Tok::Let);
			EmitLocalMember(Code, Thrown, Member);
			Code.Instance(M.Pawn);
		}
		Code.Token(Tok::Context).Local(Thrown);
		const INT Call = Code.BeginMember(0);
		// The call goes by name, so a version in the spawned grenade's own class is the one that
		// runs.
		Code.VirtualCall("ThrowGrenade").Local(LobVelocity).EndParms();
		Code.EndMember(Call);
		// A failed spawn lands on the same return as a throw. One tick therefore handles at most
		// one entry that passed, and the rest wait for later ticks.
		Code.PatchHere(NoGrenade);
		Code.ReturnNothing();
		// The four failed tests come together in front of the increment. Patched any later they
		// would skip it or leave the loop, and one poor candidate would block those behind it.
		for (INT Hole : {Low, Thrown1, Gone, NoArc})
			Code.PatchHere(Hole);
		Code.Native(GameNative::PostIncrementInt).Local(i).EndParms();
		Code.Jump(Top);
		Code.PatchHere(Done);
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
	}
}

bool AddSampleSoldierGrenades(UObject* Package)
{
	FSoldierGrenadeMembers M;
	// The lookup comes before the check for an existing function, so a package without the
	// candidate struct fails even when the script was added earlier.
	if (!M.Find(Package))
	{
		GlobalWarn->Logf("The soldiers' grenade script lacks a member or function it needs");
		return false;
	}
	UClass* Grenades = AGrenadeFiringController::GetClassObject();
	if (FindObject<UFunction>(AMind::GetClassObject(), SampleSoldierGrenadesName))
		return true;
	// The flag is set before AddThrowTick writes its direct call to this function, as
	// AddSampleSoldierFiring does for the functions its own script calls.
	M.CalculateLobVector->SetFlags(OF_Importable);
	AddMindGrenades(AMind::GetClassObject(), M);
	AddCalculateEffect(Grenades, M);
	AddThrowTick(Grenades, M);
	FPlainTestArchive Plain;
	// The grenade controller's class is linked once both of its events exist; the defaults are
	// applied only when that gave no error.
	Grenades->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, GrenadeDefaults, (INT)(sizeof(GrenadeDefaults) / sizeof(GrenadeDefaults[0])));
}
