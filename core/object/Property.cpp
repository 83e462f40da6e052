/*
 * Knows how script variables of each type lie in memory and how their values are compared, copied,
 * destroyed and sent through an archive. Loading reads a property's own description and leaves it
 * without a place; Link then sets the element size and takes the next free place in the owner, so
 * the order of linking decides the layout. The value methods work on raw memory laid out that way
 * and need Link to have run. Containers and structs pass the work on to the properties they are
 * built of, and PF_NeedsCtor, set while linking, marks values that cannot be handled as plain
 * bytes.
 */
#include "core/object/Property.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"

#include <cstring>

IMPLEMENT_CLASS(UProperty, "Core", "Property", CF_SmallObject | CF_IsProperty | CF_Abstract)
IMPLEMENT_CLASS(UByteProperty, "Core", "ByteProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UIntProperty, "Core", "IntProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UBoolProperty, "Core", "BoolProperty", CF_SmallObject | CF_IsProperty | CF_IsBoolProperty)
IMPLEMENT_CLASS(UFloatProperty, "Core", "FloatProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UObjectProperty, "Core", "ObjectProperty", CF_SmallObject | CF_IsProperty | CF_IsObjectProperty)
IMPLEMENT_CLASS(UClassProperty, "Core", "ClassProperty", CF_SmallObject)
IMPLEMENT_CLASS(UNameProperty, "Core", "NameProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UStrProperty, "Core", "StrProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UFixedArrayProperty, "Core", "FixedArrayProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UArrayProperty, "Core", "ArrayProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UMapProperty, "Core", "MapProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UStructProperty, "Core", "StructProperty", CF_SmallObject | CF_IsProperty)
IMPLEMENT_CLASS(UDelegateProperty, "Core", "DelegateProperty", CF_SmallObject | CF_IsProperty)

namespace
{
	INT AlignUp(INT Value, INT Alignment)
	{
		// Alignment must be a power of two: 13 aligned to 8 is 20 with the low three bits cleared,
		// which is 16.
		return Alignment > 1 ? (Value + Alignment - 1) & ~(Alignment - 1) : Value;
	}

	// Element, key and value properties link inside their container. A
	// package could make a container its own element, directly or through
	// others: such nesting past any real depth is refused.
	constexpr INT MAX_ELEMENT_NESTING = 32;
	INT ElementNesting = 0;

	void LinkElement(FArchive& Ar, UProperty* Element, UProperty* Container)
	{
		if (!Element)
			return;
		if (Element == Container || ElementNesting >= MAX_ELEMENT_NESTING)
		{
			Ar.IsError = 1;
			return;
		}
		ElementNesting++;
		// The element has to be loaded before it is linked, because its size can depend on its own
		// data. No previous property is passed, so a bool element starts with the first bit and
		// not beside another bool.
		Ar.Preload(Element);
		Element->Link(Ar, nullptr);
		ElementNesting--;
	}

	// The object a property is built on (its enum, class, element or
	// struct), read from its data: a loaded reference must name an object
	// of the kind the property uses it as, or none. Any other is not kept,
	// and the property's data is taken as not read (the archive's error).
	template<class T> void SerializeBuiltOn(FArchive& Ar, T*& Ref, UClass* Kind)
	{
		UObject* Object = Ref;
		Ar.SerializeObjectRef(Object);
		if (!Ar.IsLoading)
			return;
		if (Object && !Object->IsA(Kind))
		{
			Object = nullptr;
			Ar.IsError = 1;
		}
		Ref = (T*)Object;
	}
}

FArchive& operator<<(FArchive& Ar, FScriptDelegate& D)
{
	Ar.SerializeObjectRef(D.Object);
	return Ar << D.FunctionName;
}

// UProperty.

UProperty::UProperty(ECppProperty, INT InOffset, const TCHAR*, DWORD InFlags)
	: UField(nullptr)
{
	PropFlags = InFlags;
	Offset = InOffset;
	// Outer has to be set before this constructor runs, since the owner that takes the property in
	// is reached through it.
	if (UField* Owner = (UField*)Outer)
		Owner->AddNativeProperty(this);
}

INT UProperty::FreePosition()
{
	// The end of the data laid out so far in an owning struct. Any other owner, an array property
	// for example, gives 0.
	UObject* Owner = Outer;
	if (Owner && Owner->IsA(UStruct::GetClassObject()))
		return ((UStruct*)Owner)->DataSize;
	return 0;
}

void UProperty::Serialize(FArchive& Ar)
{
	UField::Serialize(Ar);
	// From version 23 the count takes two bytes, before that four; reading the wrong width would
	// shift everything after it.
	if (Ar.Ver >= 23)
	{
		Ar << ArrayCount;
	}
	else
	{
		INT Count = ArrayCount;
		Ar << Count;
		ArrayCount = (_WORD)Count;
	}
	Ar << PropFlags;
	FName Category;
	Ar << Category;
	// These two bytes are there only for a PF_Net property, so the flags must be read first. An
	// offline build still reads them to stay in step, but keeps its own ReplicationOffset.
	if (PropFlags & PF_Net)
	{
		_WORD RepOffset = ReplicationOffset;
		Ar << RepOffset;
		if (!IsOfflineBuild())
			ReplicationOffset = RepOffset;
	}
	if (Ar.IsLoading)
	{
		// No place until its owner lays it out: a property its owner never
		// places (one past the end of a damaged chain) has none, and the
		// script finds no variable through it.
		Offset = INDEX_NONE;
		NextConstructed = nullptr;
	}
}

void UProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, ElementBytes);
}

void UProperty::CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject)
{
	for (INT i = 0; i < ArrayCount; i++)
		CopySingleValue((BYTE*)Dest + i * ElementBytes, (const BYTE*)Src + i * ElementBytes, SuperObject);
}

UBOOL UProperty::IsPersistent()
{
	return GetSize() != 0 && !(PropFlags & (PF_Native | PF_Transient)) && strcmp(GetName(), "Class") != 0;
}

BYTE UProperty::GetTypeId()
{
	return (BYTE)(Class->GetFName().GetIndex() & 0xFF);
}

// Byte.

void UByteProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, EnumType, UEnum::GetClassObject());
}

void UByteProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = 1;
	Offset = FreePosition();
}

UBOOL UByteProperty::IsIdentical(const void* A, const void* B)
{
	// A null B stands for the empty value of the type, here zero; the other IsIdentical methods
	// keep the same rule.
	return *(const BYTE*)A == (B ? *(const BYTE*)B : 0);
}

void UByteProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar.Serialize(Data, 1);
}

void UByteProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	*(BYTE*)Dest = *(const BYTE*)Src;
}

void UByteProperty::CopyCompleteValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, ArrayCount);
}

// Int.

void UIntProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = 4;
	Offset = AlignUp(FreePosition(), 4);
}

UBOOL UIntProperty::IsIdentical(const void* A, const void* B)
{
	return *(const INT*)A == (B ? *(const INT*)B : 0);
}

void UIntProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar.Serialize(Data, 4);
}

void UIntProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, 4);
}

void UIntProperty::CopyCompleteValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, (size_t)ArrayCount * 4);
}

// Bool.

void UBoolProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	// The bit is not part of a stored property, because Link works it out again. Archives that
	// neither load nor save do carry it.
	if (!Ar.IsLoading && !Ar.IsSaving)
		Ar << ValueBit;
}

void UBoolProperty::Link(FArchive&, UProperty* Previous)
{
	ElementBytes = 4;
	UBoolProperty* PreviousBool = Previous && Previous->IsA(UBoolProperty::GetClassObject()) ? (UBoolProperty*)Previous : nullptr;
	// Neighbouring bools share a DWORD: the first gets bit 1, the next bit 2 at the same offset.
	// After the 32nd, bit 0x80000000, the shift gives 0, so the 33rd opens a new DWORD. Previous
	// has to be the property laid out just before this one, or the bits of two bools could
	// overlap.
	if (PreviousBool && ((UField*)Outer)->MergesBoolBits() && (PreviousBool->ValueBit << 1) != 0)
	{
		Offset = PreviousBool->Offset;
		ValueBit = PreviousBool->ValueBit << 1;
	}
	else
	{
		Offset = AlignUp(FreePosition(), 4);
		ValueBit = 1;
	}
}

UBOOL UBoolProperty::IsIdentical(const void* A, const void* B)
{
	// XOR leaves the bits that differ and the mask picks this bool's own: for 6 and 2 the
	// difference is 4, so bit 4 differs and bit 2 is the same.
	return ((*(const DWORD*)A ^ (B ? *(const DWORD*)B : 0)) & ValueBit) == 0;
}

void UBoolProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	BYTE Value = (*(DWORD*)Data & ValueBit) ? 1 : 0;
	Ar << Value;
	if (Ar.IsLoading)
	{
		if (Value)
			*(DWORD*)Data |= ValueBit;
		else
			*(DWORD*)Data &= ~ValueBit;
	}
}

// Takes one bit from Src and keeps the rest of Dest: with bit 2, Dest 5 and Src 2 give 7. A plain
// four-byte copy would overwrite the other bools.
void UBoolProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	*(DWORD*)Dest = (*(DWORD*)Dest & ~ValueBit) | (*(const DWORD*)Src & ValueBit);
}

// Float.

void UFloatProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = 4;
	Offset = AlignUp(FreePosition(), 4);
}

UBOOL UFloatProperty::IsIdentical(const void* A, const void* B)
{
	// Compared as numbers and not as bytes, so 0 and -0 are identical while a NaN differs even
	// from itself.
	return *(const FLOAT*)A == (B ? *(const FLOAT*)B : 0.f);
}

void UFloatProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar.Serialize(Data, 4);
}

void UFloatProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, 4);
}

void UFloatProperty::CopyCompleteValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, (size_t)ArrayCount * 4);
}

// Object.

void UObjectProperty::Serialize(FArchive& Ar)
{
	// Set before UProperty::Serialize, which writes the flags; any later, and the saved property
	// would lack them.
	if (Ar.IsSaving && ObjectClass && (ObjectClass->ClassFlags & CF_InlineObject))
		PropFlags |= PF_InlineObject | PF_InlineExport;
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, ObjectClass, UClass::GetClassObject());
}

void UObjectProperty::ClearDeadReferences(BYTE* Data)
{
	for (INT i = 0; i < ArrayCount; i++)
	{
		UObject*& Ref = ((UObject**)Data)[i];
		if (Ref && Ref->IsPendingDelete())
		{
			Ref->Modify();
			Ref = nullptr;
		}
	}
}

void UObjectProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = sizeof(UObject*);
	Offset = AlignUp(FreePosition(), sizeof(UObject*));
	// Marks references whose object belongs to its holder, so that CopyCompleteValue can build a
	// new object and not share the old one.
	if (((PropFlags & PF_InlineObject) && (PropFlags & PF_InlineExport)) || (PropFlags & PF_InstancedRef))
		PropFlags |= PF_NeedsCtor;
}

UBOOL UObjectProperty::IsIdentical(const void* A, const void* B)
{
	return *(UObject* const*)A == (B ? *(UObject* const*)B : nullptr);
}

void UObjectProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	UObject*& Ref = *(UObject**)Data;
	Ar.SerializeObjectRef(Ref);
	// A loaded reference names an object of the property's class or none:
	// native code reads it as that class.
	if (Ar.IsLoading && Ref && ObjectClass && !Ref->IsA(ObjectClass))
		Ref = nullptr;
}

void UObjectProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	*(UObject**)Dest = *(UObject* const*)Src;
}

void UObjectProperty::CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject)
{
	// With a SuperObject, each reference gets a new object of the source's class, made from the
	// source, in the Outer of SuperObject; null stays null. Without one the pointers are copied
	// and both sides share the objects.
	if ((PropFlags & PF_NeedsCtor) && SuperObject)
	{
		for (INT i = 0; i < ArrayCount; i++)
		{
			UObject* Source = ((UObject* const*)Src)[i];
			((UObject**)Dest)[i] = Source
				? UObject::ConstructObject(Source->Class, SuperObject->Outer, FName(), 0, Source, GlobalError, SuperObject)
				: nullptr;
		}
		return;
	}
	memcpy(Dest, Src, (size_t)ArrayCount * sizeof(UObject*));
}

void UClassProperty::Serialize(FArchive& Ar)
{
	UObjectProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, BaseClass, UClass::GetClassObject());
}

// Name.

void UNameProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = sizeof(FName);
	Offset = AlignUp(FreePosition(), 4);
}

UBOOL UNameProperty::IsIdentical(const void* A, const void* B)
{
	return *(const FName*)A == (B ? *(const FName*)B : FName());
}

void UNameProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar << *(FName*)Data;
}

void UNameProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, sizeof(FName));
}

void UNameProperty::CopyCompleteValue(void* Dest, const void* Src, UObject*)
{
	memcpy(Dest, Src, (size_t)ArrayCount * sizeof(FName));
}

// String.

void UStrProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = sizeof(FString);
	Offset = AlignUp(FreePosition(), 8);
	// The flag tells containers that these values own memory, so they are not copied as bytes,
	// which would leave two strings with one buffer. A native property is not marked here.
	if (!(PropFlags & PF_Native))
		PropFlags |= PF_NeedsCtor;
}

UBOOL UStrProperty::IsIdentical(const void* A, const void* B)
{
	// Case does not count: "Foo" and "foo" are identical.
	return StrCompareNoCase(**(const FString*)A, B ? **(const FString*)B : "") == 0;
}

void UStrProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar << *(FString*)Data;
}

void UStrProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	// Assignment works on the old content of Dest, so Dest must already hold a valid string;
	// UArrayProperty hands it zeroed memory for that.
	if (Dest != Src)
		*(FString*)Dest = *(const FString*)Src;
}

void UStrProperty::DestroyValue(void* Data)
{
	for (INT i = 0; i < ArrayCount; i++)
	{
		FString* S = (FString*)Data + i;
		S->~FString();
	}
}

// Fixed array.

void UFixedArrayProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, ElementProperty, UProperty::GetClassObject());
	Ar << ElementCount;
}

void UFixedArrayProperty::ClearDeadReferences(BYTE* Data)
{
	if (!ElementProperty)
		return;
	for (INT i = 0; i < ElementCount; i++)
		ElementProperty->ClearDeadReferences(Data + i * ElementProperty->ElementBytes);
}

void UFixedArrayProperty::Link(FArchive& Ar, UProperty*)
{
	LinkElement(Ar, ElementProperty, this);
	// Loaded data may hold a negative count, which is laid out as an empty array; the loops below
	// run no times for it either. Ten four-byte elements take 40 bytes.
	INT Count = ElementCount < 0 ? 0 : ElementCount;
	ElementBytes = (_WORD)(ElementProperty ? ElementProperty->ElementBytes * Count : 0);
	Offset = AlignUp(FreePosition(), GetHostAlignment() > 4 ? GetHostAlignment() : 4);
	if (!(PropFlags & PF_Native) && ElementProperty)
		PropFlags |= ElementProperty->PropFlags & PF_NeedsCtor;
}

UBOOL UFixedArrayProperty::IsIdentical(const void* A, const void* B)
{
	if (!ElementProperty)
		return 1;
	for (INT i = 0; i < ElementCount; i++)
		if (!ElementProperty->IsIdentical((const BYTE*)A + i * ElementProperty->ElementBytes,
				B ? (const BYTE*)B + i * ElementProperty->ElementBytes : nullptr))
			return 0;
	return 1;
}

void UFixedArrayProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes)
{
	if (!ElementProperty || ElementCount <= 0)
		return;
	// The limit is split evenly, rounding down: 100 bytes over 8 elements gives each 12. No limit
	// is passed on as 0.
	INT Budget = MaxReadBytes > 0 ? MaxReadBytes / ElementCount : 0;
	for (INT i = 0; i < ElementCount; i++)
		ElementProperty->SerializeItem(Ar, (BYTE*)Data + i * ElementProperty->ElementBytes, Budget);
}

void UFixedArrayProperty::CopySingleValue(void* Dest, const void* Src, UObject*)
{
	if (!ElementProperty)
		return;
	// No SuperObject is passed on, so object references in a fixed array are shared with the
	// source and not built anew.
	for (INT i = 0; i < ElementCount; i++)
		ElementProperty->CopyCompleteValue((BYTE*)Dest + i * ElementProperty->ElementBytes,
			(const BYTE*)Src + i * ElementProperty->ElementBytes, nullptr);
}

void UFixedArrayProperty::DestroyValue(void* Data)
{
	if (!ElementProperty)
		return;
	for (INT i = 0; i < ElementCount; i++)
		ElementProperty->DestroyValue((BYTE*)Data + i * ElementProperty->ElementBytes);
}

// Dynamic array.

void UArrayProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, ElementProperty, UProperty::GetClassObject());
}

void UArrayProperty::ClearDeadReferences(BYTE* Data)
{
	if (!ElementProperty)
		return;
	INT Step = ElementProperty->GetSize();
	for (INT a = 0; a < ArrayCount; a++)
	{
		FArray* Array = (FArray*)(Data + a * ElementBytes);
		for (INT i = 0; i < Array->Num; i++)
			ElementProperty->ClearDeadReferences((BYTE*)Array->Data + i * Step);
	}
}

void UArrayProperty::Link(FArchive& Ar, UProperty*)
{
	LinkElement(Ar, ElementProperty, this);
	// Only the FArray header lies in the owner; the elements are in storage of their own, so their
	// size does not matter here.
	ElementBytes = sizeof(FArray);
	Offset = AlignUp(FreePosition(), 8);
	if (!(PropFlags & PF_Native))
		PropFlags |= PF_NeedsCtor;
}

UBOOL UArrayProperty::IsIdentical(const void* A, const void* B)
{
	const FArray* AA = (const FArray*)A;
	const FArray* BB = (const FArray*)B;
	// A null B counts as an empty array. Since unequal counts return first, the loop is never
	// entered with BB null.
	INT Count = BB ? BB->Num : 0;
	if (AA->Num != Count)
		return 0;
	if (!ElementProperty)
		return 1;
	INT Step = ElementProperty->GetSize();
	for (INT i = 0; i < Count; i++)
		if (!ElementProperty->IsIdentical((BYTE*)AA->Data + i * Step, (BYTE*)BB->Data + i * Step))
			return 0;
	return 1;
}

void UArrayProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes)
{
	FArray* Array = (FArray*)Data;
	if (!ElementProperty)
		return;
	INT Step = ElementProperty->GetSize();
	INT Count = Array->Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		DestroyValue(Data);
		if (Ar.IsError || Step <= 0 || Ar.RejectCount(Count, 1))
			return;
		Array->Max = Count + 8;
		Array->Realloc(Step);
		// Zeroed, because reading a string or an inner array treats the bytes already there as a
		// live value.
		Array->AddZeroed(Count, Step);
	}
	INT Budget = MaxReadBytes > 0 && Count > 0 ? MaxReadBytes / Count : 0;
	for (INT i = 0; i < Count && !Ar.IsError; i++)
		ElementProperty->SerializeItem(Ar, (BYTE*)Array->Data + i * Step, Budget);
}

void UArrayProperty::CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject)
{
	if (!ElementProperty)
		return;
	INT Step = ElementProperty->GetSize();
	for (INT a = 0; a < ArrayCount; a++)
	{
		FArray* D = (FArray*)((BYTE*)Dest + a * ElementBytes);
		const FArray* S = (const FArray*)((const BYTE*)Src + a * ElementBytes);
		// Dest is taken as raw memory: its old header is overwritten without freeing anything, so
		// it must not hold a live array. This differs from the string copy, which assigns over an
		// existing value.
		D->Data = nullptr;
		D->Num = 0;
		D->Max = S->Num;
		D->Realloc(Step);
		// Elements that own memory are copied one at a time into zeroed slots, because their copy
		// may read what is there. Plain ones go over as one block, and the Num test keeps memcpy
		// away from an empty array's pointers.
		if (ElementProperty->PropFlags & PF_NeedsCtor)
		{
			D->AddZeroed(S->Num, Step);
			for (INT i = 0; i < S->Num; i++)
				ElementProperty->CopyCompleteValue((BYTE*)D->Data + i * Step, (const BYTE*)S->Data + i * Step, SuperObject);
		}
		else
		{
			D->Add(S->Num, Step);
			if (S->Num)
				memcpy(D->Data, S->Data, (size_t)S->Num * Step);
		}
	}
}

void UArrayProperty::DestroyValue(void* Data)
{
	if (Offset == 0 && Outer && Outer->IsA(UClass::GetClassObject()))
		return;
	for (INT a = 0; a < ArrayCount; a++)
	{
		FArray* Array = (FArray*)((BYTE*)Data + a * ElementBytes);
		// Elements are destroyed before the storage that holds them is released; the other way
		// round they would be read after being freed.
		if (ElementProperty && (ElementProperty->PropFlags & PF_NeedsCtor))
		{
			INT Step = ElementProperty->GetSize();
			for (INT i = 0; i < Array->Num; i++)
				ElementProperty->DestroyValue((BYTE*)Array->Data + i * Step);
		}
		Array->FreeStorage();
	}
}

// Map.

void UMapProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, KeyProperty, UProperty::GetClassObject());
	SerializeBuiltOn(Ar, ValueProperty, UProperty::GetClassObject());
}

void UMapProperty::Link(FArchive& Ar, UProperty*)
{
	LinkElement(Ar, KeyProperty, this);
	LinkElement(Ar, ValueProperty, this);
	ElementBytes = sizeof(TMap<INT, INT>);
	Offset = AlignUp(FreePosition(), 8);
	if (!(PropFlags & PF_Native))
		PropFlags |= PF_NeedsCtor;
}

// Struct.

void UStructProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, StructType, UStruct::GetClassObject());
	// A plain struct: a function's, a state's or a class's layout is no
	// struct value.
	if (Ar.IsLoading && StructType && (StructType->IsA(UFunction::GetClassObject()) || StructType->IsA(UState::GetClassObject())))
	{
		StructType = nullptr;
		Ar.IsError = 1;
	}
}

INT UStructProperty::GetHostAlignment()
{
	if (!StructType)
		return 1;
	if (UStruct::IsAligned16(StructType))
		return 16;
	// A size of 2 needs alignment 2, and any other size below 4 needs none. From 4 bytes up it is
	// at least 4: a struct with HostAlignment 8 gets 8, one with 1 gets 4.
	INT Size = StructType->GetDataSize();
	if (Size == 2)
		return 2;
	if (Size < 4)
		return 1;
	return StructType->HostAlignment > 4 ? StructType->HostAlignment : 4;
}

void UStructProperty::ClearDeadReferences(BYTE* Data)
{
	if (!StructType)
		return;
	for (INT i = 0; i < ArrayCount; i++)
		StructType->ClearDeadReferences(Data + i * ElementBytes);
}

void UStructProperty::Link(FArchive& Ar, UProperty*)
{
	// The size and ConstructList read below are those of the loaded struct, so it must be loaded
	// first.
	if (StructType)
		Ar.Preload(StructType);
	INT Size = StructType ? StructType->GetDataSize() : 0;
	INT Alignment = GetHostAlignment();
	// Rounded up so that each element of an array stays aligned: 20 bytes take 32.
	INT Bytes = Alignment == 16 ? AlignUp(Size, 16) : Size;
	// An element must hold the whole struct: a struct whose size does not
	// fit an element's size refuses the property's owner.
	if (Bytes < 0 || Bytes > 0xFFFF)
	{
		Ar.IsError = 1;
		Bytes = 0;
	}
	ElementBytes = (_WORD)Bytes;
	Offset = AlignUp(FreePosition(), Alignment);
	if (!(PropFlags & PF_Native) && StructType && StructType->ConstructList)
		PropFlags |= PF_NeedsCtor;
}

UBOOL UStructProperty::IsIdentical(const void* A, const void* B)
{
	if (!StructType)
		return 1;
	for (FFieldIterator It(StructType); It; ++It)
	{
		UProperty* P = *It;
		for (INT i = 0; i < P->ArrayCount; i++)
		{
			INT At = P->Offset + i * P->ElementBytes;
			if (!P->IsIdentical((const BYTE*)A + At, B ? (const BYTE*)B + At : nullptr))
				return 0;
		}
	}
	return 1;
}

void UStructProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	if (!StructType)
		return;
	// A value is read into one element: a struct that has grown past the
	// element's size since the property was laid out does not fit.
	if (Ar.IsLoading && StructType->GetDataSize() > ElementBytes)
	{
		Ar.IsError = 1;
		return;
	}
	if (Ar.IsLoading || Ar.IsSaving)
	{
		const TCHAR* TypeName = StructType->GetName();
		// These three are stored without tags, other structs as tagged properties. Reading has to
		// make the same choice as writing, so changing this list of names changes the stored form.
		if (!strcmp(TypeName, "Vector") || !strcmp(TypeName, "Rotator") || !strcmp(TypeName, "Color"))
		{
			Ar.Preload(StructType);
			StructType->SerializeUntagged(Ar, (BYTE*)Data);
		}
		else
		{
			StructType->SerializeTaggedProperties(Ar, (BYTE*)Data, nullptr);
		}
	}
	else
	{
		StructType->SerializeUntagged(Ar, (BYTE*)Data);
	}
}

void UStructProperty::CopySingleValue(void* Dest, const void* Src, UObject* SuperObject)
{
	if (!StructType)
		return;
	// Goes member by member, so that strings and arrays inside get storage of their own; a byte
	// copy would share it.
	for (FFieldIterator It(StructType); It; ++It)
		It->CopyCompleteValue((BYTE*)Dest + It->Offset, (const BYTE*)Src + It->Offset, SuperObject);
}

void UStructProperty::DestroyValue(void* Data)
{
	if (!StructType)
		return;
	// An ArrayCount of 0 is treated as one element. Only the members on ConstructList are
	// destroyed.
	INT Count = ArrayCount ? ArrayCount : 1;
	for (INT i = 0; i < Count; i++)
		for (UProperty* P = StructType->ConstructList; P; P = P->NextConstructed)
			P->DestroyValue((BYTE*)Data + i * ElementBytes + P->Offset);
}

// Delegate.

void UDelegateProperty::Serialize(FArchive& Ar)
{
	UProperty::Serialize(Ar);
	SerializeBuiltOn(Ar, SignatureFunction, UFunction::GetClassObject());
}

void UDelegateProperty::ClearDeadReferences(BYTE* Data)
{
	for (INT i = 0; i < ArrayCount; i++)
	{
		FScriptDelegate* D = (FScriptDelegate*)(Data + i * ElementBytes);
		if (D->Object && D->Object->IsPendingDelete())
		{
			D->Object->Modify();
			D->Object = nullptr;
			D->FunctionName = FName();
		}
	}
}

void UDelegateProperty::Link(FArchive&, UProperty*)
{
	ElementBytes = sizeof(FScriptDelegate);
	Offset = AlignUp(FreePosition(), 8);
	// Set even for a native property, unlike the string and array types, so a dynamic array of
	// delegates copies its elements through CopyCompleteValue and its rebinding.
	PropFlags |= PF_NeedsCtor;
}

UBOOL UDelegateProperty::IsIdentical(const void* A, const void* B)
{
	const FScriptDelegate* DA = (const FScriptDelegate*)A;
	const FScriptDelegate* DB = (const FScriptDelegate*)B;
	if (!DB)
		return DA->Object == nullptr;
	return DA->Object == DB->Object && DA->FunctionName == DB->FunctionName;
}

void UDelegateProperty::SerializeItem(FArchive& Ar, void* Data, INT)
{
	Ar << *(FScriptDelegate*)Data;
}

void UDelegateProperty::CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject)
{
	for (INT i = 0; i < ArrayCount; i++)
	{
		FScriptDelegate* D = (FScriptDelegate*)((BYTE*)Dest + i * ElementBytes);
		const FScriptDelegate* S = (const FScriptDelegate*)((const BYTE*)Src + i * ElementBytes);
		D->FunctionName = S->FunctionName;
		D->Object = S->Object;
		// A delegate bound to a class object, where SuperObject is of that class or one below it,
		// is bound to SuperObject in the copy. The function name stays the same.
		if (SuperObject && S->Object && S->Object->IsA(UClass::GetClassObject()) &&
			SuperObject->Class->IsChildOf((UClass*)S->Object))
			D->Object = SuperObject;
	}
}
