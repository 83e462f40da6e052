/*
 * Writes two script events as bytecode, token by token. AddPawnDeathScript first looks up the
 * members the code will reach, then gives the game info an empty Killed and the pawn a TakeDamage
 * that calls it. Each function is made, given its parameters and locals, linked, and only then
 * given code, since the code refers to those properties. Jumps are emitted with a hole that is
 * patched once the end of the skipped part is known.
 */
#include "devkit/script/PawnDeathScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/actor/GameplayActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	constexpr INT NATIVE_Greater_IntInt = 151;
	constexpr INT NATIVE_LessEqual_IntInt = 152;

	UProperty* AddParm(UFunction* F, UClass* Kind, const TCHAR* Name, UClass* ObjectClass = nullptr)
	{
		UProperty* P = AddScriptProperty(F, Kind, Name, PF_Parm);
		if (ObjectClass)
			((UObjectProperty*)P)->ObjectClass = ObjectClass;
		return P;
	}

	// Emit writes an object expression; Member of it follows.
	template<class FEmit> void EmitMember(FScriptAssembler& Code, FEmit&& Emit, UProperty* Member)
	{
		// The object comes first and the member after it; BeginMember's hole goes back to
		// EndMember when the member's expression is complete.
		Code.Token(Tok::Context);
		Emit();
		const INT Hole = Code.BeginMember((BYTE)Member->ElementBytes);
		Code.Instance(Member);
		Code.EndMember(Hole);
	}

	// "if (Object != None)" for the object expression Emit writes: the
	// hole of the jump past the body.
	template<class FEmit> INT IfObject(FScriptAssembler& Code, FEmit&& Emit)
	{
		// The jump stands before its own test, so the caller emits the body right after this
		// returns and closes it with PatchHere on the hole.
		const INT Hole = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool);
		Emit();
		return Hole;
	}

	// event Killed(Controller Killer, Controller Killed, Pawn KilledPawn) {}
	// (the game's rules call it as their parent's)
	void AddKilled(UClass* GameInfo)
	{
		// A second call finds the event and leaves it as it is, with whatever code it has.
		if (FindObject<UFunction>(GameInfo, "Killed"))
			return;
		UFunction* F = MakeFunction(GameInfo, "Killed", FF_Event);
		F->SetFlags(OF_Importable);
		UClass* Object = UObjectProperty::GetClassObject();
		AddParm(F, Object, "Killer", AController::GetClassObject());
		AddParm(F, Object, "Killed", AController::GetClassObject());
		AddParm(F, Object, "KilledPawn", APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}
}

bool AddPawnDeathScript(UClass* Pawn, UClass* GameInfo)
{
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
	UProperty* Health = FindScriptMember(Pawn, "Health");
	UProperty* ControllerMember = FindScriptMember(Pawn, "Controller");
	UProperty* LevelMember = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* Game = FindScriptMember(ALevelInfo::GetClassObject(), "Game");
	UProperty* Possessed = FindScriptMember(AController::GetClassObject(), "Pawn");
	// The lookups come before the first change, so a missing member leaves both classes as they
	// were.
	if (!Vector || !Health || !ControllerMember || !LevelMember || !Game || !Possessed)
		return false;
	AddKilled(GameInfo);
	// Killed has been seen to by now, so an existing TakeDamage leaves nothing to do and counts as
	// success.
	if (FindObject<UFunction>(Pawn, "TakeDamage"))
		return true;

	UClass* Object = UObjectProperty::GetClassObject();
	UFunction* F = MakeFunction(Pawn, "TakeDamage", FF_Event);
	UProperty* Damage = AddParm(F, UIntProperty::GetClassObject(), "Damage");
	UProperty* InstigatedBy = AddParm(F, Object, "InstigatedBy", APawn::GetClassObject());
	AddStructProperty(F, "HitLocation", Vector, PF_Parm);
	AddStructProperty(F, "Momentum", Vector, PF_Parm);
	auto* DamageType = (UClassProperty*)AddParm(F, UClassProperty::GetClassObject(), "DamageType", UClass::GetClassObject());
	DamageType->BaseClass = ADamageType::GetClassObject();
	AddParm(F, UIntProperty::GetClassObject(), "HitCode");
	// Without PF_Parm this is a local, not a parameter. It starts as None and stays so when there
	// is no instigator, so Killed then gets no killer.
	UProperty* Killer = AddScriptProperty(F, Object, "Killer");
	((UObjectProperty*)Killer)->ObjectClass = AController::GetClassObject();
	LinkFunction(F);

	FScriptAssembler Code;
	// if (Health > 0) {
	const INT Alive = Code.JumpIfNotForward();
	// Health 30 hit for 50 becomes -20 and the pawn dies; a further hit of 10 fails this test, so
	// Killed is not called twice.
	Code.Native(NATIVE_Greater_IntInt).Instance(Health).IntConst(0).EndParms();
	//     Health = Health - Damage;
	Code.Token(Tok::Let).Instance(Health).Native(NATIVE_Subtract_IntInt).Instance(Health).Local(Damage).EndParms();
	//     if (Health <= 0) {
	const INT Dies = Code.JumpIfNotForward();
	// Health 100 hit for 40 leaves 60, and the jump goes past the whole death part.
	Code.Native(NATIVE_LessEqual_IntInt).Instance(Health).IntConst(0).EndParms();
	//         if (InstigatedBy != None) Killer = InstigatedBy.Controller;
	const INT NoInstigator = IfObject(Code, [&] { Code.Local(InstigatedBy); });
	Code.Token(Tok::Let).Local(Killer);
	EmitMember(
		Code, [&] { Code.Local(InstigatedBy); }, ControllerMember);
	Code.PatchHere(NoInstigator);
	//         if (Level.Game != None) Level.Game.Killed(Killer, Controller, self);
	auto EmitGame = [&] { EmitMember(
							  Code, [&] { Code.Instance(LevelMember); }, Game); };
	// EmitGame is used twice, for the test and for the object of the call. Without a game info
	// only the call is skipped; the pawn is still laid down.
	const INT NoGame = IfObject(Code, EmitGame);
	Code.Token(Tok::Context);
	EmitGame();
	const INT Call = Code.BeginMember(0);
	// The call goes by name, so a game info's own Killed runs in place of the empty one. It comes
	// before the controller loses its pawn, so Killed still finds the two joined.
	Code.VirtualCall("Killed").Local(Killer).Instance(ControllerMember).Token(Tok::Self).EndParms();
	Code.EndMember(Call);
	Code.PatchHere(NoGame);
	//         SetPhysics(PHYS_None); SetCollision(false, false, false);
	Code.Native(NATIVE_SetPhysics).ByteConst(0).EndParms();
	Code.Native(NATIVE_SetCollision).Token(Tok::False).Token(Tok::False).Token(Tok::False).EndParms();
	//         if (Controller != None) Controller.Pawn = None;
	const INT NoController = IfObject(Code, [&] { Code.Instance(ControllerMember); });
	// Only the controller's side is cleared; the pawn's own Controller member is left as it was.
	Code.Token(Tok::Let);
	EmitMember(
		Code, [&] { Code.Instance(ControllerMember); }, Possessed);
	Code.Token(Tok::NoObject);
	Code.PatchHere(NoController);
	//     }
	Code.PatchHere(Dies);
	// }
	Code.PatchHere(Alive);
	Code.ReturnNothing();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
	// The game's soldiers' own damage events go on to it from their packages.
	F->SetFlags(OF_Importable);
	return true;
}
