/*
 * Assembles script bytecode and builds the classes, functions, states and properties that carry
 * it. The assembler appends bytes to a growing buffer, leaves holes for offsets not yet known, and
 * copies the result into a struct with InstallInto. The builders chain fields onto their owner in
 * call order; linking then turns that order into offsets, so properties must be added before the
 * link. A script class is complete only after FinishScriptClass, which also makes its default
 * values.
 */
#include "devkit/script/ScriptBuilder.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "core/base/PoolAllocator.h"
#include "core/object/ObjectFlags.h"
#include "platform/MemoryMap.h"

#include <cstring>

IMPLEMENT_CLASS(UScriptTestObject, "ScriptTest", "ScriptTestObject", 0)

namespace
{
	class FPlainArchive : public FArchive
	{};

	// Adds at the tail because order counts: parameters are laid out and read in the order they
	// were added.
	void AppendField(UStruct* Owner, UField* Field)
	{
		Field->Next = nullptr;
		// Walking the links rather than the fields lets an empty list take the same path as a
		// filled one.
		UField** Link = &Owner->FirstChild;
		while (*Link)
			Link = &(*Link)->Next;
		*Link = Field;
	}
}

// Assembler.

FScriptAssembler& FScriptAssembler::Byte(BYTE Value)
{
	Code.push_back(Value);
	return *this;
}

// Low byte first: 0x1234 is stored as 34 12.
FScriptAssembler& FScriptAssembler::Word(_WORD Value)
{
	Byte((BYTE)(Value & 0xFF));
	return Byte((BYTE)(Value >> 8));
}

FScriptAssembler& FScriptAssembler::Int(INT Value)
{
	BYTE Bytes[4];
	memcpy(Bytes, &Value, 4);
	Code.insert(Code.end(), Bytes, Bytes + 4);
	return *this;
}

// Stores the bit pattern, not a converted number: 1.0 goes in as 0x3F800000.
FScriptAssembler& FScriptAssembler::Float(FLOAT Value)
{
	INT Bits;
	memcpy(&Bits, &Value, 4);
	return Int(Bits);
}

FScriptAssembler& FScriptAssembler::Name(FName Value)
{
	BYTE Bytes[4];
	memcpy(Bytes, &Value, 4);
	Code.insert(Code.end(), Bytes, Bytes + 4);
	return *this;
}

FScriptAssembler& FScriptAssembler::Object(const void* Value)
{
	return Int((INT)PlatformAddr32(Value));
}

// The closing zero is copied too, as it marks the end of the text: "ab" takes three bytes.
FScriptAssembler& FScriptAssembler::Text(const TCHAR* Value)
{
	Code.insert(Code.end(), Value, Value + strlen(Value) + 1);
	return *this;
}

FScriptAssembler& FScriptAssembler::UnicodeConst(const char16_t* Value)
{
	Byte(Tok::UnicodeStringConst);
	for (; *Value; Value++)
		Word((_WORD)*Value);
	return Word(0);
}

// Number 255 still fits one byte. Number 300 becomes 97 and 44: the high token 96 plus 300 / 256,
// then the remainder.
FScriptAssembler& FScriptAssembler::Native(INT Number)
{
	if (Number < 256)
		return Byte((BYTE)Number);
	return Byte((BYTE)(Tok::HighNative0 + Number / 256)).Byte((BYTE)(Number % 256));
}

// Returns the position of the two placeholder bytes, which Patch later overwrites.
INT FScriptAssembler::Hole()
{
	INT At = Here();
	Word(0xFFFF);
	return At;
}

// Only 16 bits are kept, so a script's offsets must stay below 65536.
void FScriptAssembler::Patch(INT At, INT Value)
{
	Code[(size_t)At] = (BYTE)(Value & 0xFF);
	Code[(size_t)At + 1] = (BYTE)((Value >> 8) & 0xFF);
}

void FScriptAssembler::InstallInto(UStruct* Struct) const
{
	// The old block goes back to the pool with the size recorded for it, so this has to happen
	// before ScriptSize changes.
	if (Struct->Script)
		SmallBlockPool.Free(Struct->Script, (DWORD)Struct->ScriptSize);
	Struct->Script = nullptr;
	Struct->ScriptSize = (INT)Code.size();
	// Empty code leaves a null script of size 0.
	if (!Code.empty())
	{
		Struct->Script = (BYTE*)SmallBlockPool.Malloc((DWORD)Code.size());
		memcpy(Struct->Script, Code.data(), Code.size());
	}
}

// The test base class.

UBOOL UScriptTestObject::CallRemoteFunction(UFunction* Function, void*, FFrame*)
{
	// Each question is counted, whatever the answer. With no SendAway set, the answer is no for
	// every function.
	RemoteQuestions++;
	return SendAway && Function == SendAway;
}

void UScriptTestObject::MarkNetDirty(UProperty* Property)
{
	DirtyCount++;
	LastDirty = Property;
}

void UScriptTestObject::RunStateCode(FLOAT)
{
	ExecuteStateCode(this);
}

// Classes, functions, states, structs.

UProperty* AddScriptProperty(UStruct* Owner, UClass* PropertyClass, const TCHAR* Name, DWORD Flags, INT ArrayCount)
{
	UProperty* Property = (UProperty*)UObject::ConstructObject(PropertyClass, Owner, FName(Name, FNAME_Add));
	Property->PropFlags = Flags;
	Property->ArrayCount = (_WORD)ArrayCount;
	AppendField(Owner, Property);
	return Property;
}

UArrayProperty* AddArrayProperty(UStruct* Owner, const TCHAR* Name, UClass* ElementClass, DWORD Flags)
{
	UArrayProperty* Array = AddProperty<UArrayProperty>(Owner, Name, Flags);
	// The element belongs to the array and is not chained into the owner's fields, so it takes up
	// no member of its own there.
	Array->ElementProperty = (UProperty*)UObject::ConstructObject(ElementClass, Array, FName("Element", FNAME_Add));
	return Array;
}

UStructProperty* AddStructProperty(UStruct* Owner, const TCHAR* Name, UStruct* Type, DWORD Flags, INT ArrayCount)
{
	UStructProperty* Property = AddProperty<UStructProperty>(Owner, Name, Flags, ArrayCount);
	Property->StructType = Type;
	return Property;
}

UStruct* MakeStruct(UObject* Outer, const TCHAR* Name)
{
	return (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Outer, FName(Name, FNAME_Add));
}

void LinkStruct(UStruct* Struct)
{
	FPlainArchive Plain;
	Struct->Link(Plain, 1);
}

UFunction* MakeFunction(UStruct* Outer, const TCHAR* Name, DWORD FunctionFlags, _WORD NativeIndex)
{
	UFunction* Function = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Outer, FName(Name, FNAME_Add));
	Function->FunctionFlags = FunctionFlags;
	Function->NativeIndex = NativeIndex;
	AppendField(Outer, Function);
	return Function;
}

// Can be run again after a local is added, since the counts are reset and worked out afresh from
// the new layout.
void LinkFunction(UFunction* Function)
{
	FPlainArchive Plain;
	Function->Link(Plain, 1);
	Function->ParamCount = 0;
	Function->ParamsSize = 0;
	// 0xFFFF stands for a function without a return value.
	Function->ReturnValueOffset = 0xFFFF;
	// The walk ends at the first field that is not a parameter; one added behind a local would not
	// be counted.
	for (UField* F = Function->FirstChild; F && (F->Class->ClassFlags & CF_IsProperty) && (((UProperty*)F)->PropFlags & PF_Parm); F = F->Next)
	{
		UProperty* P = (UProperty*)F;
		Function->ParamCount++;
		// Overwritten each round, so the end of the last parameter remains. An int parameter at 0
		// and an int return value at 4 give a size of 8 and a return offset of 4.
		Function->ParamsSize = (_WORD)(P->Offset + P->GetSize());
		if (P->PropFlags & PF_ReturnParm)
			Function->ReturnValueOffset = (_WORD)P->Offset;
	}
	// A native called as an event from native code runs over the parameter
	// block and reads its operands from its own code: one parameter token
	// for each parameter the caller passes, then the end of parameters.
	if ((Function->FunctionFlags & FF_Native) && !Function->NativeIndex && !Function->Script)
	{
		FScriptAssembler Code;
		for (UField* F = Function->FirstChild; F && (F->Class->ClassFlags & CF_IsProperty) && (((UProperty*)F)->PropFlags & PF_Parm); F = F->Next)
			if (!(((UProperty*)F)->PropFlags & PF_ReturnParm))
				Code.Token(Tok::NativeParm).Object(F);
		Code.EndParms();
		Code.InstallInto(Function);
	}
	Function->Bind();
}

UState* MakeState(UClass* Class, const TCHAR* Name, DWORD StateFlags, UState* SuperState)
{
	UState* State = (UState*)UObject::ConstructObject(UState::GetClassObject(), Class, FName(Name, FNAME_Add));
	State->StateFlags = StateFlags;
	State->Super = SuperState;
	State->IgnoredEventMask = ~(QWORD)0;
	// 0xFFFF means no label table, until AddLabelTable records one.
	State->LabelTableOffset = 0xFFFF;
	AppendField(Class, State);
	return State;
}

void FinishFunction(FScriptAssembler& Code, UFunction* F)
{
	Code.ReturnNothing();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
}

UState* MakeStartingState(UClass* Class, const TCHAR* Name, FScriptAssembler& Code, DWORD StateFlags)
{
	UState* State = MakeState(Class, Name, StateFlags);
	// Stops the state's code before the table, whose bytes are data and must not be run.
	Code.Token(Tok::Stop);
	// Begin is at offset 0, so Code must hold nothing but this state's code from its first byte.
	AddLabelTable(Code, State, {{"Begin", 0}});
	Code.InstallInto(State);
	// The function goes on the class, not on the state, because it is what takes the actor into
	// the state.
	UFunction* Enter = MakeFunction(Class, "SetInitialState", FF_Event);
	LinkFunction(Enter);
	FScriptAssembler EnterCode;
	EnterCode.Native(NATIVE_GotoState).NameConst(Name).EndParms();
	EnterCode.ReturnNothing();
	EnterCode.Byte(EndOfScript);
	EnterCode.InstallInto(Enter);
	return State;
}

void AddLabelTable(FScriptAssembler& Code, UState* State, const std::vector<std::pair<const TCHAR*, INT>>& Labels)
{
	Code.Byte(Tok::LabelTable);
	// Taken after the token, so it points at the first entry. With 10 bytes of code the token is
	// at 10 and the offset is 11; each entry takes 8 bytes, a name and a position.
	State->LabelTableOffset = (_WORD)Code.Here();
	for (const auto& Label : Labels)
		Code.Name(Label.first).Int(Label.second);
	// An empty name closes the table.
	Code.Name(FName()).Int(0);
}

UClass* MakeScriptClass(UObject* Package, const TCHAR* Name, UClass* Super)
{
	UClass* Class = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Package, FName(Name, FNAME_Add));
	Class->Super = Super;
	// Super must not be null: the flags, cut down to the inheritable ones, and Within are taken
	// from it.
	Class->ClassFlags = Super->ClassFlags & CF_Inherit;
	Class->Within = Super->Within;
	Class->IgnoredEventMask = ~(QWORD)0;
	Class->LabelTableOffset = 0xFFFF;
	return Class;
}

void FinishScriptClass(UClass* Class)
{
	FPlainArchive Plain;
	// States are linked before the class that holds them.
	for (UField* F = Class->FirstChild; F; F = F->Next)
		if (F->IsA(UState::GetClassObject()))
			((UState*)F)->Link(Plain, 1);
	Class->Link(Plain, 1);
	// Old defaults are freed with their old size, before the new one is stored. The new size can
	// be read only after the link above.
	if (Class->Defaults)
		ObjectPool.Free(Class->Defaults, (DWORD)Class->DefaultsSize);
	Class->DefaultsSize = Class->GetDataSize();
	Class->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)Class->DefaultsSize);
	UObject::InitDefaultObject(Class->Defaults, Class, 0);
	Class->Bind();
}

UProperty* InsertScriptProperty(UStruct* Owner, const TCHAR* After, UClass* Kind, const TCHAR* Name, DWORD Flags)
{
	UField* Previous = FindField<UField>(Owner, After);
	// A field found in a base struct is refused, since inserting behind it would change the base's
	// chain instead of Owner's.
	if (!Previous || Previous->Outer != Owner)
		return nullptr;
	UProperty* P = (UProperty*)UObject::ConstructObject(Kind, Owner, FName(Name, FNAME_Add), OF_Importable);
	P->PropFlags = Flags;
	P->ArrayCount = 1;
	// Only the chain changes here; the property has no offset until the owner is linked again.
	P->Next = Previous->Next;
	Previous->Next = P;
	return P;
}

UProperty* FindScriptMember(UStruct* Owner, const TCHAR* Name)
{
	if (!Owner)
		return nullptr;
	// Takes the first match on the iterator's way through the owner and its bases.
	for (FFieldIterator It(Owner); It; ++It)
		if (StrCompareNoCase(It->GetName(), Name) == 0)
			return *It;
	return nullptr;
}
