/*
 * Creates structs and classes in the transient package and writes bytecode for them. A class is
 * created, given its properties and only then finished, since finishing lays it out and sizes its
 * default data from the result. The script builder gathers bytes in its own array, and Install
 * copies them into a struct.
 */
#include "devkit/script/ClassBuilder.h"
#include "core/base/PoolAllocator.h"
#include "platform/MemoryMap.h"

#include <cstring>

UStruct* NewTestStruct(const TCHAR* Name, UStruct* Parent)
{
	UStruct* S = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add));
	S->Super = Parent;
	return S;
}

UClass* NewTestClass(const TCHAR* Name, UClass* Parent)
{
	UClass* C = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add));
	C->Super = Parent;
	C->ConfigName = FName("System", FNAME_Add);
	return C;
}

void FinishTestClass(UClass* Class)
{
	FPlainTestArchive Plain;
	Class->Link(Plain, 1);
	Class->DefaultsSize = Class->GetDataSize();
	Class->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)Class->DefaultsSize);
	UObject::InitDefaultObject(Class->Defaults, Class, 0);
}

void DestroyStructValues(UStruct* Struct, BYTE* Data)
{
	// Visits only the properties on ConstructList, at their linked offsets. The memory at Data
	// itself is not freed.
	for (UProperty* P = Struct->ConstructList; P; P = P->NextConstructed)
		P->DestroyValue(Data + P->Offset);
}

FScriptBuilder& FScriptBuilder::Byte(BYTE B)
{
	Bytes.AddItem(B);
	return *this;
}

FScriptBuilder& FScriptBuilder::Word(_WORD W)
{
	// Add returns the index of the first new byte. Operands can start at odd positions after a
	// single-byte token, hence the memcpy.
	INT At = Bytes.Add(2);
	memcpy(&Bytes[At], &W, 2);
	return *this;
}

FScriptBuilder& FScriptBuilder::Int(INT I)
{
	INT At = Bytes.Add(4);
	memcpy(&Bytes[At], &I, 4);
	return *this;
}

FScriptBuilder& FScriptBuilder::Name(const TCHAR* Text)
{
	FName N(Text, FNAME_Add);
	INT At = Bytes.Add(4);
	memcpy(&Bytes[At], &N, 4);
	return *this;
}

FScriptBuilder& FScriptBuilder::Object(UObject* O)
{
	uint32_t Address = PlatformAddr32(O);
	INT At = Bytes.Add(4);
	memcpy(&Bytes[At], &Address, 4);
	return *this;
}

FScriptBuilder& FScriptBuilder::Text(const TCHAR* Text)
{
	// The end is tested after the byte is added, so the terminator is written too and an empty
	// text still takes one byte.
	for (const TCHAR* C = Text;; C++)
	{
		Bytes.AddItem((BYTE)*C);
		if (!*C)
			break;
	}
	return *this;
}

void FScriptBuilder::Install(UStruct* Struct) const
{
	// The old script must be freed while ScriptSize still holds its length, because the pool is
	// given the block's size.
	if (Struct->Script)
		SmallBlockPool.Free(Struct->Script, (DWORD)Struct->ScriptSize);
	Struct->ScriptSize = Bytes.Num;
	Struct->Script = Bytes.Num ? (BYTE*)SmallBlockPool.Malloc((DWORD)Bytes.Num) : nullptr;
	if (Bytes.Num)
		memcpy(Struct->Script, Bytes.Data, (size_t)Bytes.Num);
}
