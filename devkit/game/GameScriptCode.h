#pragma once
#include "core/object/Property.h"
#include "devkit/script/ScriptBuilder.h"

class AActor;

// Small pieces of hand-assembled script that the game's script parts share
// (devkit/script/ScriptBuilder.h gives the tokens).

// The native numbers the game's script calls.
namespace GameNative
{
	constexpr INT GotoState = 113;
	constexpr INT EqualEqualObjectObject = 114;
	constexpr INT NotEqualObjectObject = 119;
	constexpr INT InStr = 126;
	constexpr INT Mid = 127;
	constexpr INT NotBool = 129;
	constexpr INT AddIntInt = 146;
	constexpr INT LessIntInt = 150;
	constexpr INT GreaterEqualIntInt = 153;
	constexpr INT PostIncrementInt = 165;
	constexpr INT MultiplyFloatFloat = 171;
	constexpr INT DivideFloatFloat = 172;
	constexpr INT AddFloatFloat = 174;
	constexpr INT SubtractFloatFloat = 175;
	constexpr INT LessFloatFloat = 176;
	constexpr INT LessEqualFloatFloat = 178;
	constexpr INT GreaterEqualFloatFloat = 179;
	constexpr INT MultiplyVectorFloat = 212;
	constexpr INT AddVectorVector = 215;
	constexpr INT SubtractVectorVector = 216;
	constexpr INT NotEqualVectorVector = 218;
	constexpr INT DotVectorVector = 219;
	constexpr INT FMin = 244;
	constexpr INT FMax = 245;
	constexpr INT FClamp = 246;
	constexpr INT EqualEqualNameName = 254;
	constexpr INT PlaySound = 264;
	constexpr INT SetLocation = 267;
	constexpr INT Spawn = 278;
	constexpr INT SetTimer = 280;
	constexpr INT IsA = 303;
	constexpr INT AllActors = 304;
	constexpr INT DynamicActors = 313;
	constexpr INT LineOfSightTo = 514;
	constexpr INT AddController = 529;
}

// The property classes the game's script parts declare their members of.
inline UClass* IntKind() { return UIntProperty::GetClassObject(); }
inline UClass* FloatKind() { return UFloatProperty::GetClassObject(); }
inline UClass* BoolKind() { return UBoolProperty::GetClassObject(); }
inline UClass* NameKind() { return UNameProperty::GetClassObject(); }
inline UClass* ObjectKind() { return UObjectProperty::GetClassObject(); }

// A parameter of F (PF_Parm added) and a local of F; object kinds take
// ObjectClass as their class.
UProperty* AddGameParm(UFunction* F, UClass* Kind, const TCHAR* Name, DWORD Flags = 0, UClass* ObjectClass = nullptr);
UProperty* AddGameLocal(UFunction* F, UClass* Kind, const TCHAR* Name, UClass* ObjectClass = nullptr);
// The return value of F.
UProperty* AddGameReturn(UFunction* F, UClass* Kind, UClass* ObjectClass = nullptr);

// The parameters of the pawn's event TakeDamage (int Damage, Pawn
// EventInstigator, vector HitLocation, vector Momentum, class DamageType,
// int HitWord), added to F in that order into Parms.
constexpr INT TakeDamageParmCount = 6;
void AddTakeDamageParms(UFunction* F, UStruct* Vector, UProperty* (&Parms)[TakeDamageParmCount]);
// The function Name of Class's nearest parent that declares one, or null.
UFunction* FindParentFunction(UClass* Class, const TCHAR* Name);
// "Function(Parms...);" as a final call with the parameters' values.
void EmitCallWithParms(FScriptAssembler& Code, UFunction* Function, UProperty* const* Parms, INT Count);

// Ends Code with a return and the end of the script, and installs it in F;
// EndGameScript ends it without the return (the code returns itself).
void FinishGameScript(FScriptAssembler& Code, UFunction* F);
void EndGameScript(FScriptAssembler& Code, UFunction* F);

// event Tick(float DeltaTime) { Native(DeltaTime); } on Class, with Native
// the class's own (or inherited) function of that name; false without it.
bool AddTickCallingNative(UClass* Class, const TCHAR* Native);

// A native function of Class (bound by name once its natives are
// findable): Declare adds its parameters, then it is linked. An existing
// one is left as it is.
template<class FDeclare> UFunction* AddGameNative(UClass* Class, const TCHAR* Name, FDeclare&& Declare, DWORD ExtraFlags = 0)
{
	if (UFunction* Found = FindObject<UFunction>(Class, Name))
		return Found;
	UFunction* F = MakeFunction(Class, Name, FF_Native | ExtraFlags);
	Declare(F);
	LinkFunction(F);
	return F;
}

// Object.Member, Object written by EmitObject: a value, or a variable to
// assign.
template<class FEmit> void EmitMemberOf(FScriptAssembler& Code, FEmit&& EmitObject, UProperty* Member)
{
	Code.Token(Tok::Context);
	EmitObject();
	const INT Hole = Code.BeginMember((BYTE)Member->ElementBytes);
	if (Member->IsA(UBoolProperty::GetClassObject()))
		Code.BoolInstance(Member);
	else
		Code.Instance(Member);
	Code.EndMember(Hole);
}
// Object.Function(Args...): EmitObject writes the object, EmitCall the
// call and its arguments; ResultBytes is the size of what the call
// answers (0 for a statement).
template<class FObject, class FCall> void EmitCallOn(FScriptAssembler& Code, FObject&& EmitObject, FCall&& EmitCall, BYTE ResultBytes = 0)
{
	Code.Token(Tok::Context);
	EmitObject();
	const INT Call = Code.BeginMember(ResultBytes);
	EmitCall();
	Code.EndParms();
	Code.EndMember(Call);
}
// Writes the object member Name of Actor's script part (nothing without
// one).
void SetScriptObjectMember(AActor* Actor, const TCHAR* Name, UObject* Value);
// Local.Member.
void EmitLocalMember(FScriptAssembler& Code, UProperty* Local, UProperty* Member);
// Local.Array.Length as a value.
void EmitLocalArrayLength(FScriptAssembler& Code, UProperty* Local, UProperty* Array);
// "PC = Level.GetLocalPlayerController();", Level the actor's member and
// PC a local.
void EmitLetLocalPlayerController(FScriptAssembler& Code, UProperty* Level, UProperty* PC);

// The answers of the sight question "CanSeeOrSuppress(Target, out
// SeePoint, out bCanSee, out SuppressPoint, out BlockedPoint)" as locals
// of F, added (in the order of the fields) before F is linked.
struct FSightAnswerLocals
{
	UProperty* SeePoint = nullptr;
	UProperty* SuppressPoint = nullptr;
	UProperty* BlockedPoint = nullptr;
	UProperty* bCanSee = nullptr;
};
FSightAnswerLocals AddSightAnswerLocals(UFunction* F, UStruct* Vector);
// "Question(Target, SeePoint, bCanSee, SuppressPoint, BlockedPoint)" as a
// final call, Target written by EmitTarget.
template<class FEmit> void EmitSightQuestion(FScriptAssembler& Code, UFunction* Question, const FSightAnswerLocals& Answer, FEmit&& EmitTarget)
{
	Code.FinalCall(Question);
	EmitTarget();
	Code.Local(Answer.SeePoint).Local(Answer.bCanSee).Local(Answer.SuppressPoint).Local(Answer.BlockedPoint).Token(Tok::Nothing).EndParms();
}

// "if (Local != None)": the hole of the jump past the body; IfSet the same
// for the object expression EmitObject writes.
INT IfLocalSet(FScriptAssembler& Code, UProperty* Local);
template<class FEmit> INT IfSet(FScriptAssembler& Code, FEmit&& EmitObject)
{
	constexpr BYTE CAST_ObjectToBool = 71;
	const INT Hole = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool);
	EmitObject();
	return Hole;
}

// "Local.Array[Local.Array.Length] = self;": appends the object running
// the code to an array member of the object in Local.
void AppendSelfTo(FScriptAssembler& Code, UProperty* Local, UProperty* Array);

// Removes every entry that is the object running the code from an array
// member of the object in Local, walking it with the int local Index.
void RemoveSelfFrom(FScriptAssembler& Code, UProperty* Local, UProperty* Array, UProperty* Index);
