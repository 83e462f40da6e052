#pragma once
#include "core/object/CoreClasses.h"

// Builds structs and classes the way a package load leaves them: fields in
// a child chain, laid out by Link with relayout.

// An archive that neither loads nor saves.
struct FPlainTestArchive : public FArchive
{};

// Appends a property of kind T to the end of Owner's child chain.
template<class T> T* AddTestProperty(UStruct* Owner, const TCHAR* Name, DWORD Flags = 0, INT ArrayCount = 1)
{
	T* P = (T*)UObject::AllocateObject(T::GetClassObject(), Owner, FName(Name, FNAME_Add), 0, nullptr, GlobalError);
	new (P) T();
	P->PropFlags = Flags;
	P->ArrayCount = (_WORD)ArrayCount;
	UField** Tail = &Owner->FirstChild;
	while (*Tail)
		Tail = &(*Tail)->Next;
	*Tail = P;
	return P;
}

// An element property of kind T for an array property.
template<class T> T* MakeElementProperty(UProperty* Owner, const TCHAR* Name)
{
	T* P = (T*)UObject::AllocateObject(T::GetClassObject(), Owner, FName(Name, FNAME_Add), 0, nullptr, GlobalError);
	new (P) T();
	return P;
}

UStruct* NewTestStruct(const TCHAR* Name, UStruct* Parent = nullptr);
// A class object as a load creates it (not native), in the transient package.
UClass* NewTestClass(const TCHAR* Name, UClass* Parent);
// Links a built class with relayout and gives it default data made from its
// super class's.
void FinishTestClass(UClass* Class);
// Releases the values a struct's data owns.
void DestroyStructValues(UStruct* Struct, BYTE* Data);

// Writes bytecode in its in-memory form: names as 4-byte names, objects as
// their 32-bit addresses.
struct FScriptBuilder
{
	TArray<BYTE> Bytes;
	FScriptBuilder& Byte(BYTE B);
	FScriptBuilder& Word(_WORD W);
	FScriptBuilder& Int(INT I);
	FScriptBuilder& Name(const TCHAR* Text);
	FScriptBuilder& Object(UObject* O);
	FScriptBuilder& Text(const TCHAR* Text); // with its terminator
	// Gives the struct a copy as its script.
	void Install(UStruct* Struct) const;
};
