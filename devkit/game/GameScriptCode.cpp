/*
 * Declares parameters and locals of script functions and emits bytecode for common statements
 * through an FScriptAssembler. AddTickCallingNative shows the order of work: make the function,
 * add its properties, link it, emit the code, then install it. Member accesses and forward jumps
 * leave a hole whose position is returned; it has to be handed back to EndMember or PatchHere once
 * the code it spans is out.
 */
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptNumbers.h"
#include "engine/pawn/Pawn.h"

UProperty* AddGameParm(UFunction* F, UClass* Kind, const TCHAR* Name, DWORD Flags, UClass* ObjectClass)
{
	UProperty* P = AddScriptProperty(F, Kind, Name, PF_Parm | Flags);
	// Kind must be an object property class whenever ObjectClass is given, since the cast is not
	// checked.
	if (ObjectClass)
		((UObjectProperty*)P)->ObjectClass = ObjectClass;
	return P;
}

UProperty* AddGameLocal(UFunction* F, UClass* Kind, const TCHAR* Name, UClass* ObjectClass)
{
	UProperty* P = AddScriptProperty(F, Kind, Name);
	if (ObjectClass)
		((UObjectProperty*)P)->ObjectClass = ObjectClass;
	return P;
}

UProperty* AddGameReturn(UFunction* F, UClass* Kind, UClass* ObjectClass)
{
	return AddGameParm(F, Kind, "ReturnValue", PF_OutParm | PF_ReturnParm, ObjectClass);
}

FSightAnswerLocals AddSightAnswerLocals(UFunction* F, UStruct* Vector)
{
	FSightAnswerLocals Answer;
	Answer.SeePoint = AddStructProperty(F, "SeePoint", Vector);
	Answer.SuppressPoint = AddStructProperty(F, "SuppressPoint", Vector);
	Answer.BlockedPoint = AddStructProperty(F, "BlockedPoint", Vector);
	Answer.bCanSee = AddGameLocal(F, BoolKind(), "bCanSee");
	return Answer;
}

void AddTakeDamageParms(UFunction* F, UStruct* Vector, UProperty* (&Parms)[TakeDamageParmCount])
{
	// The slots follow the order of declaration, so the array can go straight to EmitCallWithParms
	// as the argument list.
	Parms[0] = AddGameParm(F, IntKind(), "Damage");
	Parms[1] = AddGameParm(F, ObjectKind(), "EventInstigator", 0, APawn::GetClassObject());
	Parms[2] = AddStructProperty(F, "HitLocation", Vector, PF_Parm);
	Parms[3] = AddStructProperty(F, "Momentum", Vector, PF_Parm);
	Parms[4] = AddGameParm(F, ObjectKind(), "DamageType", 0, UClass::GetClassObject());
	Parms[5] = AddGameParm(F, IntKind(), "HitWord");
}

UFunction* FindParentFunction(UClass* Class, const TCHAR* Name)
{
	UFunction* Found = nullptr;
	// The search starts at the superclass, so a function of this name in Class itself is passed
	// over. The nearest ancestor wins, and null means that none has it.
	for (UStruct* Parent = Class->GetSuperClass(); Parent && !Found; Parent = Parent->GetSuperStruct())
		Found = FindObject<UFunction>(Parent, Name);
	return Found;
}

void EmitCallWithParms(FScriptAssembler& Code, UFunction* Function, UProperty* const* Parms, INT Count)
{
	// A final call is bound to this function object and not looked up by name, so with
	// FindParentFunction it calls the parent's version even from an override.
	Code.FinalCall(Function);
	for (INT i = 0; i < Count; i++)
		Code.Local(Parms[i]);
	Code.EndParms();
}

void FinishGameScript(FScriptAssembler& Code, UFunction* F)
{
	Code.ReturnNothing();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
}

void EndGameScript(FScriptAssembler& Code, UFunction* F)
{
	// Adds no return, unlike FinishGameScript, so the code must already have returned on its own.
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
}

bool AddTickCallingNative(UClass* Class, const TCHAR* NativeName)
{
	// Looked up before "Tick" is made, so a missing native leaves the class as it was.
	UFunction* Native = FindObject<UFunction>(Class, NativeName);
	if (!Native)
		return false;
	UFunction* F = MakeFunction(Class, "Tick", FF_Event);
	UProperty* Delta = AddGameParm(F, FloatKind(), "DeltaTime");
	LinkFunction(F);
	FScriptAssembler Code;
	Code.FinalCall(Native).Local(Delta).EndParms();
	FinishGameScript(Code, F);
	return true;
}

void SetScriptObjectMember(AActor* Actor, const TCHAR* Name, UObject* Value)
{
	// An unknown name changes nothing. The member has to be an object reference, because the
	// pointer is written at its offset without a type check.
	if (UProperty* P = FindScriptMember(Actor->GetClass(), Name))
		*(UObject**)((BYTE*)Actor + P->Offset) = Value;
}

void EmitLocalMember(FScriptAssembler& Code, UProperty* Local, UProperty* Member)
{
	EmitMemberOf(
		Code, [&] { Code.Local(Local); }, Member);
}

INT IfLocalSet(FScriptAssembler& Code, UProperty* Local)
{
	return IfSet(Code, [&] { Code.Local(Local); });
}

void EmitLocalArrayLength(FScriptAssembler& Code, UProperty* Local, UProperty* Array)
{
	// Reads Local.Array.Length. The context carries the size of its member code, so that the
	// interpreter can step over it when the object is none.
	Code.Token(Tok::Context).Local(Local);
	const INT Hole = Code.BeginMember((BYTE)sizeof(INT));
	Code.Token(Tok::DynArrayLength).Instance(Array);
	Code.EndMember(Hole);
}

void EmitLetLocalPlayerController(FScriptAssembler& Code, UProperty* Level, UProperty* PC)
{
	// Emits PC = Level.GetLocalPlayerController(), with the call resolved by name at run time.
	Code.Token(Tok::Let).Local(PC).Token(Tok::Context).Instance(Level);
	const INT Call = Code.BeginMember((BYTE)sizeof(UObject*));
	Code.VirtualCall("GetLocalPlayerController").EndParms();
	Code.EndMember(Call);
}

void AppendSelfTo(FScriptAssembler& Code, UProperty* Local, UProperty* Array)
{
	// An element written one past the end grows the array to hold it.
	Code.Token(Tok::Let).Token(Tok::DynArrayElement);
	// The index comes before the array: with three entries it is 3, the first free place.
	EmitLocalArrayLength(Code, Local, Array);
	EmitLocalMember(Code, Local, Array);
	Code.Token(Tok::Self);
}

// A removal moves the next element into Index, so the loop repeats the test without counting up.
// For [self, self, X] the index stays 0 through two removals, then passes X. The length is read
// again on each pass, so the loop also ends correctly as the array shrinks.
void RemoveSelfFrom(FScriptAssembler& Code, UProperty* Local, UProperty* Array, UProperty* Index)
{
	// Index = 0;
	Code.Token(Tok::Let).Local(Index).Token(Tok::IntZero);
	// while (Index < Local.Array.Length)
	const INT Top = Code.Here();
	// The jump is written ahead of its condition, and its target stays open until the end of the
	// loop is known.
	const INT Done = Code.JumpIfNotForward();
	Code.Native(GameNative::LessIntInt).Local(Index);
	EmitLocalArrayLength(Code, Local, Array);
	Code.EndParms();
	//     if (Local.Array[Index] == self) Local.Array.Remove(Index, 1);
	const INT Other = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualObjectObject).Token(Tok::DynArrayElement).Local(Index);
	EmitLocalMember(Code, Local, Array);
	Code.Token(Tok::Self).EndParms();
	Code.Token(Tok::DynArrayRemove);
	EmitLocalMember(Code, Local, Array);
	Code.Local(Index).Token(Tok::IntOne);
	Code.Jump(Top);
	//     else Index++;
	Code.PatchHere(Other);
	Code.Native(GameNative::PostIncrementInt).Local(Index).EndParms();
	Code.Jump(Top);
	// The exit lands on whatever the caller emits next, so the caller still has to finish the
	// script.
	Code.PatchHere(Done);
}
