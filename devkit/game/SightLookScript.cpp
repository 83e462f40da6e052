/*
 * Assembles the script bytecode that turns a soldier's look by the answer to a sight question, and
 * the loop that numbers a pawn's CacheIndex. AddSightLookScript finds the members first, then
 * builds BeginPlay and Timer on the controller class and links it; the looping timer started by
 * BeginPlay is what runs Timer. The Emit functions append tokens to the assembler they are given,
 * so the order of the C++ calls is the order of the script. Forward jumps are left as holes and
 * patched once their target is reached.
 */
#include "devkit/game/SightLookScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"

namespace
{
	// What the controller's look script reads and calls, found once.
	struct FSightLookMembers
	{
		UStruct* Vector = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;
		UProperty* ControllerPawn = nullptr;
		UProperty* NextLookAroundTime = nullptr;
		UFunction* CanSeeOrSuppress = nullptr;
		UFunction* LookAtTarget = nullptr;
		UFunction* LookAtPoint = nullptr;

		bool Find()
		{
			// Vector is a member of no class, so it is looked up in the package that holds the
			// actor class.
			Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			ControllerPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			NextLookAroundTime = FindScriptMember(AjexPawn::GetClassObject(), "NextLookAroundTime");
			// AddSightScript adds this native before it calls AddSightLookScript; in the other
			// order the lookup would come back null and Find would fail.
			CanSeeOrSuppress = FindObject<UFunction>(AjexAIController::GetClassObject(), "CanSeeOrSuppress");
			LookAtTarget = FindObject<UFunction>(AjexPawn::GetClassObject(), "SetLookingAtTarget");
			LookAtPoint = FindObject<UFunction>(AAnimPawn::GetClassObject(), "SetLookAtPoint");
			for (UObject* Found : {(UObject*)Vector, (UObject*)Level, (UObject*)TimeSeconds, (UObject*)ControllerPawn,
					 (UObject*)NextLookAroundTime, (UObject*)CanSeeOrSuppress, (UObject*)LookAtTarget, (UObject*)LookAtPoint})
				if (!Found)
					return false;
			// Only its presence is checked: AddLookTimer hands EmitLetLocalPlayerController the
			// Level member, not this function.
			return FindObject<UFunction>(ALevelInfo::GetClassObject(), "GetLocalPlayerController") != nullptr;
		}
	};

	// event BeginPlay() { SetTimer(SightLookSeconds, true); }
	void AddLookBeginPlay(UClass* Controller)
	{
		UFunction* F = MakeFunction(Controller, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::SetTimer).FloatConst(SightLookSeconds).Token(Tok::True).EndParms();
		FinishGameScript(Code, F);
	}

	// P.Function(operands), P a local.
	template<class FOperands> void EmitPawnCall(FScriptAssembler& Code, UProperty* P, UFunction* Function, FOperands&& Operands)
	{
		// The mark from BeginMember goes back to EndMember once the whole call is written, so
		// Operands must emit the call's arguments, complete and in order, and nothing else.
		Code.Token(Tok::Context).Local(P);
		const INT Call = Code.BeginMember(0);
		Code.FinalCall(Function);
		Operands();
		Code.EndParms();
		Code.EndMember(Call);
	}

	// event Timer()
	// {
	//     local jexPawn P;
	//     local PlayerController PC;
	//     local vector SeePoint, SuppressPoint, BlockedPoint;
	//     local bool bCanSee;
	//     P = jexPawn(Pawn);
	//     if (P == None) return;
	//     P.NextLookAroundTime = Level.TimeSeconds + SightLookHoldSeconds;
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None && PC.Pawn != None && CanSeeOrSuppress(PC.Pawn, SeePoint, bCanSee, SuppressPoint, BlockedPoint))
	//     {
	//         if (bCanSee) { P.SetLookingAtTarget(PC.Pawn); return; }
	//         P.SetLookAtPoint(SuppressPoint);
	//         return;
	//     }
	//     P.SetLookingAtTarget(None);
	// }
	void AddLookTimer(UClass* Controller, const FSightLookMembers& M)
	{
		UFunction* F = MakeFunction(Controller, "Timer", FF_Event);
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
		UProperty* PC = AddGameLocal(F, ObjectKind(), "PC", APlayerController::GetClassObject());
		const FSightAnswerLocals Answer = AddSightAnswerLocals(F, M.Vector);
		LinkFunction(F);
		FScriptAssembler Code;
		// The cast gives None for a pawn of another class as well as for no pawn, so the one test
		// below covers both.
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.ControllerPawn);
		const INT NoPawn = IfLocalSet(Code, P);
		// The time is pushed on before a look is chosen, so the hold applies to each of the three
		// outcomes. A beat at 10.0 s sets 11.0, and the next at 10.5 s sets 11.5 before the first
		// hold has run out.
		Code.Token(Tok::Let);
		EmitLocalMember(Code, P, M.NextLookAroundTime);
		Code.Native(GameNative::AddFloatFloat);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
		Code.FloatConst(SightLookHoldSeconds).EndParms();

		EmitLetLocalPlayerController(Code, M.Level, PC);
		// Emits PC.Pawn afresh at each use: the test for None, the question's target and the
		// look's target. It reads through PC, so it belongs after the test of PC.
		auto PlayersPawn = [&] { EmitLocalMember(Code, PC, M.ControllerPawn); };
		const INT NoPlayer = IfLocalSet(Code, PC);
		const INT NoPlayersPawn = IfSet(Code, PlayersPawn);
		// The jump token comes before its condition: the question emitted next is what this jump
		// tests, as bCanSee is for the jump after it.
		const INT Neither = Code.JumpIfNotForward();
		EmitSightQuestion(Code, M.CanSeeOrSuppress, Answer, PlayersPawn);
		const INT SuppressOnly = Code.JumpIfNotForward();
		Code.BoolLocal(Answer.bCanSee);
		EmitPawnCall(Code, P, M.LookAtTarget, PlayersPawn);
		Code.ReturnNothing();
		Code.PatchHere(SuppressOnly);
		// The Nothing tokens fill the places of two further parameters that the call leaves out.
		EmitPawnCall(Code, P, M.LookAtPoint, [&] { Code.Local(Answer.SuppressPoint).Token(Tok::Nothing).Token(Tok::Nothing); });
		Code.ReturnNothing();
		// No controller, no player's pawn and a question answered false all land here, where the
		// look is cleared. Without this, a soldier would keep looking at the last answer.
		for (INT Hole : {NoPlayer, NoPlayersPawn, Neither})
			Code.PatchHere(Hole);
		EmitPawnCall(Code, P, M.LookAtTarget, [&] { Code.Token(Tok::NoObject); });
		// Without a pawn of its own the controller skips everything, the clearing call included,
		// since that call goes through P too.
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
	}
}

bool AddSightLookScript()
{
	FSightLookMembers M;
	// Checked before either function is made, so a missing member leaves the controller class as
	// it was.
	if (!M.Find())
	{
		GlobalWarn->Logf("The soldiers' look script lacks a member or function it needs");
		return false;
	}
	UClass* Controller = AjexAIController::GetClassObject();
	AddLookBeginPlay(Controller);
	AddLookTimer(Controller, M);
	// The class is linked again only after both functions are on it, and an error met while
	// linking becomes the result.
	FPlainTestArchive Plain;
	Controller->Link(Plain, 1);
	return !Plain.IsError;
}

FCacheIndexLocals AddCacheIndexLocals(UFunction* F)
{
	FCacheIndexLocals Locals;
	Locals.Index = AddGameLocal(F, IntKind(), "CacheIndexAt");
	Locals.Other = AddGameLocal(F, ObjectKind(), "CacheIndexPawn", AjexPawn::GetClassObject());
	return Locals;
}

// Raises the pawn's number past each listed one that is not below it. Starting at 0 with 0, 3 and
// 1 listed, it goes to 1, then 4, and stays 4 because 1 is below it. The pawn should not be in the
// list yet: its own entry would pass the test and raise the number once more.
bool EmitNumberCacheIndex(FScriptAssembler& Code, const FCacheIndexLocals& Locals, UProperty* List, UProperty* AllPawns)
{
	UProperty* CacheIndex = FindScriptMember(AjexPawn::GetClassObject(), "CacheIndex");
	// Tested before the first token is emitted, so a false result leaves Code unchanged.
	if (!CacheIndex || !Locals.Index || !Locals.Other)
		return false;
	// i = 0; while (i < L.AllPawns.Length)
	Code.Token(Tok::Let).Local(Locals.Index).Token(Tok::IntZero);
	// Top lies before the test, so the index is compared with the array's current length on every
	// pass.
	const INT Top = Code.Here();
	const INT Done = Code.JumpIfNotForward();
	Code.Native(GameNative::LessIntInt).Local(Locals.Index);
	EmitLocalArrayLength(Code, List, AllPawns);
	Code.EndParms();
	// Other = jexPawn(L.AllPawns[i]);
	Code.Token(Tok::Let).Local(Locals.Other).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject());
	// The element token takes its index first, then the array.
	Code.Token(Tok::DynArrayElement).Local(Locals.Index);
	EmitLocalMember(Code, List, AllPawns);
	// if (Other != None && Other.CacheIndex >= CacheIndex)
	//     CacheIndex = Other.CacheIndex + 1;
	const INT NoOther = IfLocalSet(Code, Locals.Other);
	// This test and the one for None both jump to the increment, so a skipped entry still moves
	// the index on and the loop ends.
	const INT Below = Code.JumpIfNotForward();
	Code.Native(GameNative::GreaterEqualIntInt);
	EmitLocalMember(Code, Locals.Other, CacheIndex);
	Code.Instance(CacheIndex).EndParms();
	Code.Token(Tok::Let).Instance(CacheIndex).Native(GameNative::AddIntInt);
	EmitLocalMember(Code, Locals.Other, CacheIndex);
	Code.Token(Tok::IntOne).EndParms();
	Code.PatchHere(Below);
	Code.PatchHere(NoOther);
	// i++;
	Code.Native(GameNative::PostIncrementInt).Local(Locals.Index).EndParms();
	Code.Jump(Top);
	Code.PatchHere(Done);
	return true;
}
