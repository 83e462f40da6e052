#pragma once
#include "core/object/Property.h"

#include <vector>

// Hand-assembled script for tests: bytecode in the machine's encoding
// (names as 4-byte name values, objects as 4-byte engine addresses, 16-bit
// offsets patched through holes), and classes, functions and states built
// at run time over a native base class.

// The token bytes.
namespace Tok
{
	enum : BYTE
	{
		LocalVariable = 0,
		InstanceVariable = 1,
		DefaultVariable = 2,
		Return = 4,
		Switch = 5,
		Jump = 6,
		JumpIfNot = 7,
		Stop = 8,
		Assert = 9,
		Case = 10,
		Nothing = 11,
		LabelTable = 12,
		GotoLabel = 13,
		EatString = 14,
		Let = 15,
		DynArrayElement = 16,
		New = 17,
		ClassContext = 18,
		MetaCast = 19,
		LetBool = 20,
		EndParms = 22,
		Self = 23,
		Context = 25,
		ArrayElement = 26,
		VirtualFunction = 27,
		FinalFunction = 28,
		IntConst = 29,
		FloatConst = 30,
		StringConst = 31,
		ObjectConst = 32,
		NameConst = 33,
		RotationConst = 34,
		VectorConst = 35,
		ByteConst = 36,
		IntZero = 37,
		IntOne = 38,
		True = 39,
		False = 40,
		NativeParm = 41,
		NoObject = 42,
		IntConstByte = 44,
		BoolVariable = 45,
		DynamicCast = 46,
		Iterator = 47,
		IteratorPop = 48,
		IteratorNext = 49,
		StructCmpEq = 50,
		StructCmpNe = 51,
		UnicodeStringConst = 52,
		StructMember = 54,
		DynArrayLength = 55,
		GlobalFunction = 56,
		PrimitiveCast = 57,
		DynArrayInsert = 64,
		DynArrayRemove = 65,
		LineInfo = 66,
		DelegateCall = 67,
		DelegateFromName = 68,
		LetDelegate = 69,
		NoReturnValue = 70,
		HighNative0 = 96,
	};
}

class FScriptAssembler
{
public:
	std::vector<BYTE> Code;

	// Raw operands.
	FScriptAssembler& Byte(BYTE Value);
	FScriptAssembler& Word(_WORD Value);
	FScriptAssembler& Int(INT Value);
	FScriptAssembler& Float(FLOAT Value);
	FScriptAssembler& Name(FName Value);
	FScriptAssembler& Name(const TCHAR* Text) { return Name(FName(Text, FNAME_Add)); }
	FScriptAssembler& Object(const void* Value);
	FScriptAssembler& Text(const TCHAR* Value);

	// Offsets: the current position, a 16-bit hole to fill later.
	INT Here() const { return (INT)Code.size(); }
	INT Hole();
	void Patch(INT At, INT Value);
	void PatchHere(INT At) { Patch(At, Here()); }

	// Tokens with their inline operands; the expressions they read follow
	// as the next calls.
	FScriptAssembler& Local(UProperty* P) { return Byte(Tok::LocalVariable).Object(P); }
	FScriptAssembler& Instance(UProperty* P) { return Byte(Tok::InstanceVariable).Object(P); }
	FScriptAssembler& Default(UProperty* P) { return Byte(Tok::DefaultVariable).Object(P); }
	FScriptAssembler& BoolLocal(UProperty* P) { return Byte(Tok::BoolVariable).Local(P); }
	FScriptAssembler& BoolInstance(UProperty* P) { return Byte(Tok::BoolVariable).Instance(P); }
	FScriptAssembler& IntConst(INT V) { return Byte(Tok::IntConst).Int(V); }
	FScriptAssembler& FloatConst(FLOAT V) { return Byte(Tok::FloatConst).Float(V); }
	FScriptAssembler& StringConst(const TCHAR* V) { return Byte(Tok::StringConst).Text(V); }
	FScriptAssembler& UnicodeConst(const char16_t* V);
	FScriptAssembler& ObjectConst(const void* V) { return Byte(Tok::ObjectConst).Object(V); }
	FScriptAssembler& NameConst(const TCHAR* V) { return Byte(Tok::NameConst).Name(V); }
	FScriptAssembler& ByteConst(BYTE V) { return Byte(Tok::ByteConst).Byte(V); }
	FScriptAssembler& VectorConst(FLOAT X, FLOAT Y, FLOAT Z) { return Byte(Tok::VectorConst).Float(X).Float(Y).Float(Z); }
	FScriptAssembler& RotationConst(INT P, INT Y, INT R) { return Byte(Tok::RotationConst).Int(P).Int(Y).Int(R); }
	FScriptAssembler& Token(BYTE T) { return Byte(T); }
	// A native by number: one byte below 256, else a high native token.
	FScriptAssembler& Native(INT Number);
	FScriptAssembler& VirtualCall(const TCHAR* Function) { return Byte(Tok::VirtualFunction).Name(Function); }
	FScriptAssembler& GlobalCall(const TCHAR* Function) { return Byte(Tok::GlobalFunction).Name(Function); }
	FScriptAssembler& FinalCall(UFunction* Function) { return Byte(Tok::FinalFunction).Object(Function); }
	FScriptAssembler& EndParms() { return Byte(Tok::EndParms); }
	// "return" with an expression to follow; "return" with no value.
	FScriptAssembler& Return() { return Byte(Tok::Return); }
	FScriptAssembler& ReturnNothing() { return Byte(Tok::Return).Byte(Tok::NoReturnValue); }
	// Jumps to a known offset; ones to patch return their hole.
	FScriptAssembler& Jump(INT Offset) { return Byte(Tok::Jump).Word((_WORD)Offset); }
	INT JumpForward()
	{
		Byte(Tok::Jump);
		return Hole();
	}
	INT JumpIfNotForward()
	{
		Byte(Tok::JumpIfNot);
		return Hole();
	}
	// foreach: the iterator token, Call (the iterator native with its
	// operands and end-of-parameters), the 16-bit offset of the loop's
	// final pop, Body, the next token and the final pop. BreakForEach in
	// Body leaves the innermost loop as a compiled break does: a pop, then
	// a jump behind the loop.
	template<class FCall, class FBody> FScriptAssembler& ForEach(FCall&& Call, FBody&& Body)
	{
		Token(Tok::Iterator);
		Call();
		const INT End = Hole();
		ForEachBreaks.emplace_back();
		Body();
		Token(Tok::IteratorNext);
		PatchHere(End);
		Token(Tok::IteratorPop);
		for (INT At : ForEachBreaks.back())
			PatchHere(At);
		ForEachBreaks.pop_back();
		return *this;
	}
	FScriptAssembler& BreakForEach()
	{
		Token(Tok::IteratorPop);
		ForEachBreaks.back().push_back(JumpForward());
		return *this;
	}

	// Context: the object expression comes first, then BeginMember, the
	// member expression and EndMember.
	INT BeginMember(BYTE Size)
	{
		INT At = Hole();
		Byte(Size);
		return At;
	}
	void EndMember(INT At) { Patch(At, Here() - (At + 3)); }

	// The code as the struct's script.
	void InstallInto(UStruct* Struct) const;

private:
	// The jump holes of the breaks of each open ForEach.
	std::vector<std::vector<INT>> ForEachBreaks;
};

// A native base class for script classes in tests: its answers to pending
// delete and remote calls are set by the test, it records the variables it
// hears are dirty and runs its state code when ticked.
class UScriptTestObject : public UObject
{
	DECLARE_CLASS(UScriptTestObject, UObject, UObject)
public:
	UBOOL PendingDelete = 0;
	UFunction* SendAway = nullptr;
	INT RemoteQuestions = 0;
	INT DirtyCount = 0;
	UProperty* LastDirty = nullptr;

	UScriptTestObject() {}
	UBOOL IsPendingDelete() override { return PendingDelete; }
	UBOOL CallRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack) override;
	void MarkNetDirty(UProperty* Property) override;
	void RunStateCode(FLOAT DeltaSeconds) override;
};

// The property Name of Owner or of a struct it derives from (case does not
// count), or null (also without an Owner).
UProperty* FindScriptMember(UStruct* Owner, const TCHAR* Name);

// A property of class PropertyClass appended to the owner's fields.
UProperty* AddScriptProperty(UStruct* Owner, UClass* PropertyClass, const TCHAR* Name, DWORD Flags = 0, INT ArrayCount = 1);
template<class T> T* AddProperty(UStruct* Owner, const TCHAR* Name, DWORD Flags = 0, INT ArrayCount = 1)
{
	return (T*)AddScriptProperty(Owner, T::GetClassObject(), Name, Flags, ArrayCount);
}
// A property of class Kind placed in Owner's chain right after its own
// field named After (null when Owner has none): script-only members go
// into the reserve that follows the named member before them.
UProperty* InsertScriptProperty(UStruct* Owner, const TCHAR* After, UClass* Kind, const TCHAR* Name, DWORD Flags);
// A dynamic array with its element property of class ElementClass.
UArrayProperty* AddArrayProperty(UStruct* Owner, const TCHAR* Name, UClass* ElementClass, DWORD Flags = 0);
// A struct property of the given type.
UStructProperty* AddStructProperty(UStruct* Owner, const TCHAR* Name, UStruct* Type, DWORD Flags = 0, INT ArrayCount = 1);

// A struct type (fields added with AddProperty, then LinkStruct).
UStruct* MakeStruct(UObject* Outer, const TCHAR* Name);
void LinkStruct(UStruct* Struct);

// A function of a class or state: parameters (PF_Parm added) and locals
// are added in order, then LinkFunction lays them out and sets the
// parameters size and return offset; the code goes in with InstallInto.
UFunction* MakeFunction(UStruct* Outer, const TCHAR* Name, DWORD FunctionFlags = 0, _WORD NativeIndex = 0);
template<class T> T* AddParm(UFunction* Function, const TCHAR* Name, DWORD Flags = 0)
{
	return AddProperty<T>(Function, Name, PF_Parm | Flags);
}
void LinkFunction(UFunction* Function);

// A state of a class (its functions made with MakeFunction on it).
UState* MakeState(UClass* Class, const TCHAR* Name, DWORD StateFlags = 0, UState* SuperState = nullptr);
// Label table for a state's code: ends the code with the table and
// records its offset.
void AddLabelTable(FScriptAssembler& Code, UState* State, const std::vector<std::pair<const TCHAR*, INT>>& Labels);
// A state of Class whose code, from its label "Begin", is Code (ended here
// with a stop), and which the actor goes to as it starts: the class's
// "event SetInitialState() { GotoState(Name); }".
UState* MakeStartingState(UClass* Class, const TCHAR* Name, FScriptAssembler& Code, DWORD StateFlags = 0);
// Ends F's code with a return of nothing and installs it into F.
void FinishFunction(FScriptAssembler& Code, UFunction* F);

// A script class over a native base; Finish lays it out (the class, its
// functions and states), fills its defaults and binds it.
UClass* MakeScriptClass(UObject* Package, const TCHAR* Name, UClass* Super);
void FinishScriptClass(UClass* Class);
