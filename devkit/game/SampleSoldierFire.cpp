/*
 * Assembles, as bytecode on the mind's class, one script function that picks a soldier's target
 * and starts or ends his bursts. FSoldierFireMembers first looks up the properties and functions
 * the script refers to; then the function gets its locals, is linked, and the assembler writes its
 * statements in running order. A condition is written as a jump with an open hole, followed by the
 * test itself; PatchHere later points that hole at the current position. Every hole has to be
 * patched before FinishGameScript, or a failed test would jump to no valid statement.
 */
#include "devkit/game/SampleSoldierFire.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleSoldierWeapons.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"

#include <vector>

// The header's extern declaration, included above, gives this array external linkage; a const at
// namespace scope would otherwise be visible in this file alone.
const char SampleSoldierFireName[] = "SampleSoldierFire";

namespace
{
	// Code.Native writes these numbers in place of a function name, so each must match the number
	// the engine gives that native. The CAST values follow a PrimitiveCast token and choose the
	// conversion.
	constexpr INT NATIVE_GreaterIntInt = 151;
	constexpr INT NATIVE_EqualEqualIntInt = 154;
	constexpr INT NATIVE_NotEqualIntInt = 155;
	constexpr INT NATIVE_AndIntInt = 156;
	constexpr INT NATIVE_VSize = 225;
	constexpr INT NATIVE_EqualEqualNameName = 254;
	constexpr INT NATIVE_SetRotation = 299;
	constexpr BYTE CAST_ByteToInt = 58;
	constexpr BYTE CAST_FloatToInt = 68;
	constexpr BYTE CAST_VectorToRotator = 80;
	// Farther than any two points of a level.
	constexpr FLOAT NoEnemyDistance = 1.0e9f;

	// Handles to the script members the bytecode refers to. They are filled once by Find and then
	// only read, by the emit helpers and by AddSampleSoldierFire.
	struct FSoldierFireMembers
	{
		UProperty* Pawn = nullptr;
		UProperty* Enemy = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* WantsFire = nullptr;
		UProperty* Controller = nullptr;
		UProperty* Weapon = nullptr;
		UProperty* Health = nullptr;
		UProperty* Team = nullptr;
		UProperty* Tag = nullptr;
		UProperty* Location = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;
		UFunction* TryStartFire = nullptr;
		UFunction* ResetFireState = nullptr;

		// Looks up every handle before anything is built and answers false if one is missing. A
		// handle added to the struct must also join the list in the loop, or a null could be
		// written into the bytecode unnoticed.
		bool Find()
		{
			UClass* Ctrl = AController::GetClassObject();
			Pawn = FindScriptMember(Ctrl, "Pawn");
			Enemy = FindScriptMember(Ctrl, "Enemy");
			WantsFire = FindScriptMember(Ctrl, "bWantsFireMode0");
			Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
			Tag = FindScriptMember(AActor::GetClassObject(), "Tag");
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
			Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			Health = FindScriptMember(APawn::GetClassObject(), "Health");
			Team = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
			TryStartFire = FindObject<UFunction>(AjexWeapon::GetClassObject(), "TryStartFire");
			ResetFireState = FindObject<UFunction>(AjexWeapon::GetClassObject(), "ResetFireState");
			for (UObject* Found : {(UObject*)Pawn, (UObject*)Enemy, (UObject*)WantsFire, (UObject*)Rotation, (UObject*)Tag, (UObject*)Location,
					 (UObject*)Level, (UObject*)TimeSeconds, (UObject*)Controller, (UObject*)Weapon, (UObject*)Health, (UObject*)Team,
					 (UObject*)TryStartFire, (UObject*)ResetFireState})
				if (!Found)
					return false;
			return true;
		}
	};

	// int(Object.PawnTeam).
	template<class FEmit> void EmitTeamOf(FScriptAssembler& Code, const FSoldierFireMembers& M, FEmit&& Object)
	{
		// The cast token comes before its operand: the conversion is written first, then the byte
		// expression it applies to. Object is a callable that writes the owner, so the same helper
		// serves a local pawn and the mind's own.
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(Code, Object, M.Team);
	}

	// W.Function(); with W a local weapon.
	void EmitWeaponCall(FScriptAssembler& Code, UProperty* W, UFunction* Function, BYTE ReturnSize)
	{
		// A member call is written as the context token, the object, then the call between
		// BeginMember and EndMember. ReturnSize is the size of the call's result: 0 for
		// ResetFireState, the size of a UBOOL for TryStartFire.
		Code.Token(Tok::Context).Local(W);
		const INT Call = Code.BeginMember(ReturnSize);
		Code.FinalCall(Function).EndParms();
		Code.EndMember(Call);
	}

	// bWantsFireMode0 != 0, of the mind itself.
	void EmitWantsFire(FScriptAssembler& Code, const FSoldierFireMembers& M)
	{
		// Writes just the test, so the caller has to open a conditional jump right before it.
		// EndParms closes the comparison after its two operands, the converted byte and zero.
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(M.WantsFire);
		Code.Token(Tok::IntZero).EndParms();
	}
}

// function SampleSoldierFire()
// {
//     local jexWeapon W;
//     local jexPawn P, Best;
//     local float D, BestD;
//     if (Pawn == None) return;
//     W = jexWeapon(Pawn.Weapon);
//     if (W == None) return;
//     if (Pawn.Tag != 'Rifleman0' && Pawn.Tag != 'Rifleman1' && Pawn.Tag != 'German1') return;
//     Best = None; BestD = 1e9;
//     if (Pawn.Health > 0)
//         foreach DynamicActors(class'jexPawn', P)
//             if (P.Health > 0 && int(P.PawnTeam) != 0 && int(P.PawnTeam) != int(Pawn.PawnTeam)
//                 && (P == Enemy || (P.Controller != None && int(P.Controller.bWantsFireMode0) != 0))
//                 && LineOfSightTo(P))
//             {
//                 D = VSize(P.Location - Pawn.Location);
//                 if (D < BestD) { BestD = D; Best = P; }
//             }
//     if (Best == None || int(bWantsFireMode0) != 0)
//     {
//         if (int(bWantsFireMode0) != 0) W.ResetFireState();
//         return;
//     }
//     Pawn.SetRotation(rotator(Best.Location - Pawn.Location));
//     Rotation = rotator(Best.Location - Pawn.Location);
//     if ((int(Level.TimeSeconds) & 1) == 0) W.TryStartFire();
// }
bool AddSampleSoldierFire(UClass* Mind)
{
	FSoldierFireMembers M;
	if (!M.Find())
	{
		GlobalWarn->Logf("The soldiers' fire script lacks a member or function it needs");
		return false;
	}
	// A second call for the same class finds the function and changes nothing, yet counts as
	// success.
	if (FindObject<UFunction>(Mind, SampleSoldierFireName))
		return true;
	UFunction* F = MakeFunction(Mind, SampleSoldierFireName, 0);
	// All locals are declared before LinkFunction, since linking lays out the function's
	// variables; the code that uses them is written after it.
	UProperty* W = AddGameLocal(F, ObjectKind(), "W", AjexWeapon::GetClassObject());
	UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
	UProperty* Best = AddGameLocal(F, ObjectKind(), "Best", AjexPawn::GetClassObject());
	UProperty* D = AddGameLocal(F, FloatKind(), "D");
	UProperty* BestD = AddGameLocal(F, FloatKind(), "BestD");
	LinkFunction(F);
	FScriptAssembler Code;
	auto OwnPawn = [&] { Code.Instance(M.Pawn); };
	// IfSet writes the None test and hands back the hole taken when the object is missing. This
	// one and NoWeapon stay open until the end of the function, so either case leaves without
	// touching weapon or aim.
	const INT NoPawn = IfSet(Code, OwnPawn);
	Code.Token(Tok::Let).Local(W).Token(Tok::DynamicCast).Object(AjexWeapon::GetClassObject());
	EmitMemberOf(Code, OwnPawn, M.Weapon);
	const INT NoWeapon = IfLocalSet(Code, W);

	// Only the soldiers of the firing list.
	std::vector<INT> Listed;
	// One name test is written for each entry until the list gives null. A match jumps over the
	// return below, a mismatch falls to the next test. For a pawn whose Tag is the second name,
	// the first test jumps to the second, which matches and leaves through its Listed hole. With
	// an empty list the return would stand alone and every soldier would stop here.
	for (INT i = 0; const TCHAR* Name = SampleFiringSoldier(i); i++)
	{
		const INT Next = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualNameName);
		EmitMemberOf(Code, OwnPawn, M.Tag);
		Code.NameConst(Name).EndParms();
		Listed.push_back(Code.JumpForward());
		Code.PatchHere(Next);
	}
	Code.ReturnNothing();
	for (INT Hole : Listed)
		Code.PatchHere(Hole);

	// Best and BestD are set before the health test, because a dead soldier skips the search and
	// still reaches the target test below. He must arrive there with Best at None so that his
	// burst is ended.
	Code.Token(Tok::Let).Local(Best).Token(Tok::NoObject);
	Code.Token(Tok::Let).Local(BestD).FloatConst(NoEnemyDistance);
	const INT Dead = Code.JumpIfNotForward();
	Code.Native(NATIVE_GreaterIntInt);
	EmitMemberOf(Code, OwnPawn, M.Health);
	Code.Token(Tok::IntZero).EndParms();
	// The holes gathered in Skip are patched at the end of this loop body, so a pawn that fails a
	// test moves the iterator on to the next one instead of leaving the loop.
	Code.ForEach([&] { Code.Native(GameNative::DynamicActors).ObjectConst(AjexPawn::GetClassObject()).Local(P).EndParms(); },
		[&] {
			std::vector<INT> Skip;
			// A living pawn of the other side.
			Skip.push_back(Code.JumpIfNotForward());
			Code.Native(NATIVE_GreaterIntInt);
			EmitLocalMember(Code, P, M.Health);
			Code.Token(Tok::IntZero).EndParms();
			// Team 0 is never a target, whatever the soldier's own team. For a soldier of team 1,
			// pawns of team 0 and team 1 are skipped and one of team 2 goes on.
			Skip.push_back(Code.JumpIfNotForward());
			Code.Native(NATIVE_NotEqualIntInt);
			EmitTeamOf(Code, M, [&] { Code.Local(P); });
			Code.Token(Tok::IntZero).EndParms();
			Skip.push_back(Code.JumpIfNotForward());
			Code.Native(NATIVE_NotEqualIntInt);
			EmitTeamOf(Code, M, [&] { Code.Local(P); });
			EmitTeamOf(Code, M, OwnPawn);
			Code.EndParms();
			// Engaged: the mind's enemy, or wanting to fire.
			const INT NotEnemy = Code.JumpIfNotForward();
			// This is the script's "or": a match with Enemy jumps past both controller tests. Any
			// other pawn needs a controller that wants to fire, and one without a controller is
			// skipped.
			Code.Native(GameNative::EqualEqualObjectObject).Local(P).Instance(M.Enemy).EndParms();
			const INT Engaged = Code.JumpForward();
			Code.PatchHere(NotEnemy);
			Skip.push_back(IfSet(Code, [&] { EmitLocalMember(Code, P, M.Controller); }));
			Skip.push_back(Code.JumpIfNotForward());
			Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
			EmitMemberOf(
				Code, [&] { EmitLocalMember(Code, P, M.Controller); }, M.WantsFire);
			Code.Token(Tok::IntZero).EndParms();
			Code.PatchHere(Engaged);
			// In sight, and the nearest so far.
			Skip.push_back(Code.JumpIfNotForward());
			Code.Native(GameNative::LineOfSightTo).Local(P).EndParms();
			// Operators are written before their operands, so the subtraction nests inside VSize;
			// of the two EndParms the first closes the subtraction, the second VSize.
			Code.Token(Tok::Let).Local(D).Native(NATIVE_VSize).Native(GameNative::SubtractVectorVector);
			EmitLocalMember(Code, P, M.Location);
			EmitMemberOf(Code, OwnPawn, M.Location);
			Code.EndParms().EndParms();
			Skip.push_back(Code.JumpIfNotForward());
			// The comparison is strict, so the first of two equally near pawns stays. With
			// distances 900, 400 and 400, BestD goes from 1e9 to 900 to 400, and Best ends as the
			// second pawn.
			Code.Native(GameNative::LessFloatFloat).Local(D).Local(BestD).EndParms();
			Code.Token(Tok::Let).Local(BestD).Local(D);
			Code.Token(Tok::Let).Local(Best).Local(P);
			for (INT Hole : Skip)
				Code.PatchHere(Hole);
		});
	Code.PatchHere(Dead);

	// No target, or a burst running: the burst ends.
	const INT HasTarget = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualObjectObject).Local(Best).Token(Tok::NoObject).EndParms();
	const INT Idle = Code.JumpIfNotForward();
	EmitWantsFire(Code, M);
	EmitWeaponCall(Code, W, M.ResetFireState, 0);
	Code.PatchHere(Idle);
	Code.ReturnNothing();
	Code.PatchHere(HasTarget);
	// With a target and a burst already running, this call resets the weapon and returns, so a
	// start and a reset never fall into one call and the aim is left as it was.
	const INT NotFiring = Code.JumpIfNotForward();
	EmitWantsFire(Code, M);
	EmitWeaponCall(Code, W, M.ResetFireState, 0);
	Code.ReturnNothing();
	Code.PatchHere(NotFiring);

	// The aim follows the target: the soldier turns to him (his controller
	// takes his pawn's rotation every tick); a burst starts on a beat of an
	// even second.
	auto TowardBest = [&] {
		// TowardBest writes the expression anew at each use; the script therefore computes the
		// direction twice, once for the pawn and once for the controller, without a local to hold
		// it.
		Code.Token(Tok::PrimitiveCast).Byte(CAST_VectorToRotator);
		Code.Native(GameNative::SubtractVectorVector);
		EmitLocalMember(Code, Best, M.Location);
		EmitMemberOf(Code, OwnPawn, M.Location);
		Code.EndParms();
	};
	Code.Token(Tok::Context).Instance(M.Pawn);
	const INT Turn = Code.BeginMember((BYTE)sizeof(UBOOL));
	Code.Native(NATIVE_SetRotation);
	TowardBest();
	Code.EndParms();
	Code.EndMember(Turn);
	Code.Token(Tok::Let).Instance(M.Rotation);
	TowardBest();
	const INT OddSecond = Code.JumpIfNotForward();
	// From the outside in: equality, bitwise and, float to int. At 12.7 seconds 12 & 1 is 0 and
	// the start is asked for; at 13.2 seconds 13 & 1 is 1 and the call is skipped.
	Code.Native(NATIVE_EqualEqualIntInt).Native(NATIVE_AndIntInt).Token(Tok::PrimitiveCast).Byte(CAST_FloatToInt);
	EmitMemberOf(
		Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
	Code.Token(Tok::IntOne).EndParms();
	Code.Token(Tok::IntZero).EndParms();
	EmitWeaponCall(Code, W, M.TryStartFire, (BYTE)sizeof(UBOOL));
	Code.PatchHere(OddSecond);
	for (INT Hole : {NoPawn, NoWeapon})
		Code.PatchHere(Hole);
	FinishGameScript(Code, F);
	return true;
}
