// The serialisers of the class model and the tagged form of property values.
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/Array.h"
#include "core/object/Property.h"
#include "core/package/ValueTag.h"

#include <cstring>

namespace
{
	// A block for data a package holds (bytecode, default values). Its size
	// has been checked against the file; a size the engine heap could hold
	// that the pool cannot give means memory ran out, which is reported as
	// that and not as a damaged package. Null only for a larger size.
	void* TakeLoadBlock(FPoolAllocator& Pool, INT Size, const TCHAR* Tag)
	{
		void* Block = Pool.Malloc((DWORD)Size);
		if (!Block)
			EngineOutOfMemoryUnlessPastHeap((QWORD)Size, Tag);
		return Block;
	}

	// True when following Link from Start comes back to a field already
	// passed (two pointers, one twice as fast).
	bool ChainLoops(UField* Start, UField* UField::*Link)
	{
		UField* Slow = Start;
		UField* Fast = Start;
		while (Fast && Fast->*Link)
		{
			Fast = (Fast->*Link)->*Link;
			Slow = Slow->*Link;
			if (Fast && Fast == Slow)
				return true;
		}
		return false;
	}

	bool IsNullOr(UObject* Object, UClass* Required)
	{
		return !Object || Object->IsA(Required);
	}

	void FreeScript(UStruct* Struct)
	{
		if (Struct->Script)
			SmallBlockPool.Free(Struct->Script, (DWORD)Struct->ScriptSize);
		Struct->Script = nullptr;
		Struct->ScriptSize = 0;
	}

	void FreeDefaults(UClass* Class)
	{
		if (Class->Defaults)
		{
			for (UProperty* P = Class->ConstructList; P; P = P->NextConstructed)
				if (P->Offset != 0 && P->Offset + P->GetSize() <= Class->DefaultsSize)
					P->DestroyValue(Class->Defaults + P->Offset);
			ObjectPool.Free(Class->Defaults, (DWORD)Class->DefaultsSize);
		}
		Class->Defaults = nullptr;
		Class->DefaultsSize = 0;
	}

	// Reads and forgets a list that older packages carry: a compact count,
	// then Count entries of at least MinBytes each.
	template<class F> void SkipList(FArchive& Ar, INT MinBytes, F&& Entry)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		if (Ar.IsLoading && (Ar.IsError || Ar.RejectCount(Count, MinBytes)))
		{
			Ar.IsError = 1;
			return;
		}
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Entry();
	}

	void SkipNames(FArchive& Ar)
	{
		SkipList(Ar, 1, [&] { FName Name; Ar << Name; });
	}

	// Skips the value of a property that the struct does not have.
	void SkipValue(FArchive& Ar, INT Size)
	{
		if (Size < 0 || Ar.RejectCount(Size, 1))
		{
			Ar.IsError = 1;
			return;
		}
		BYTE Scratch[256];
		while (Size > 0 && !Ar.IsError)
		{
			INT Chunk = Size < (INT)sizeof(Scratch) ? Size : (INT)sizeof(Scratch);
			Ar.Serialize(Scratch, Chunk);
			Size -= Chunk;
		}
	}

	// Whether element Index of Property lies inside data of DataSize bytes.
	bool ElementFits(UProperty* Property, INT Index, INT DataSize)
	{
		if (Index < 0 || Index >= Property->ArrayCount)
			return false;
		const int64_t At = (int64_t)Property->Offset + (int64_t)Index * Property->ElementBytes;
		return At >= 0 && At + Property->ElementBytes <= DataSize;
	}

	// Reads the value of a tag into its property. A tag of another type or
	// struct, an element past the property or past the data (DataSize
	// bytes), or a value that does not take exactly the tag's size is
	// refused.
	bool ReadTaggedValue(FArchive& Ar, const FValueTag& Tag, UProperty* Property, BYTE* Data, INT DataSize)
	{
		if (Tag.Type != Property->GetTypeId() || Tag.Size < 0)
			return false;
		if (Tag.Type == FValueTag::TYPE_Struct)
		{
			UStruct* Type = ((UStructProperty*)Property)->StructType;
			if (Tag.StructName != (Type ? Type->GetFName() : FName()))
				return false;
		}
		INT Index = Tag.ArrayIndex;
		if (Property->Class == UBoolProperty::GetClassObject())
		{
			if (Tag.Size > 0)
			{
				FTagValueReader Reader(Ar, Tag.Size);
				SerializeTagIndex(Reader, Index);
				if (Reader.IsError || Reader.Used != Tag.Size)
					return false;
			}
			if (!ElementFits(Property, Index, DataSize))
				return false;
			DWORD* Word = (DWORD*)(Data + Property->Offset + Index * Property->ElementBytes);
			DWORD Bit = ((UBoolProperty*)Property)->ValueBit;
			if (Tag.Info & FValueTag::INFO_Array)
				*Word |= Bit;
			else
				*Word &= ~Bit;
			return true;
		}
		if (!ElementFits(Property, Index, DataSize))
			return false;
		FTagValueReader Reader(Ar, Tag.Size);
		Property->SerializeItem(Reader, Data + Property->Offset + Index * Property->ElementBytes, Tag.Size);
		return !Reader.IsError && Reader.Used == Tag.Size;
	}
}

// Tagged property values.

void UStruct::SerializeTaggedProperties(FArchive& Ar, BYTE* Data, UClass* DefaultsClass)
{
	UClass* BoolClass = UBoolProperty::GetClassObject();
	if (Ar.IsLoading)
	{
		while (!Ar.IsError)
		{
			FValueTag Tag;
			Ar << Tag;
			if (Ar.IsError || Tag.Name.IsNone())
				break;
			UProperty* Property = nullptr;
			for (FFieldIterator It(this); It; ++It)
			{
				if (It->GetFName() == Tag.Name)
				{
					Property = *It;
					break;
				}
			}
			if (!Property)
				SkipValue(Ar, Tag.Size);
			else if (!ReadTaggedValue(Ar, Tag, Property, Data, GetDataSize()))
				Ar.IsError = 1;
		}
		return;
	}

	const FName Touching = FName::FindOrAddWithFlags("Touching", NOF_Native);
	BYTE* Defaults = DefaultsClass ? DefaultsClass->Defaults : nullptr;
	const INT DefaultsSize = Defaults ? DefaultsClass->DefaultsSize : 0;
	for (FFieldIterator It(this); It; ++It)
	{
		UProperty* P = *It;
		if (P->GetFName() == Touching || (P->PropFlags & PF_Native) || ((P->PropFlags & PF_Transient) && Ar.IsPersistent) ||
			((P->PropFlags & PF_Deprecated) && (Ar.IsSaving || Ar.IsTransacting)))
			continue;
		for (INT i = 0; i < P->ArrayCount; i++)
		{
			const INT At = P->Offset + i * P->ElementBytes;
			BYTE* Default = DefaultsSize >= At + P->ElementBytes ? Defaults + At : nullptr;
			if (P->IsIdentical(Data + At, Default))
				continue;
			FValueTag Tag(Ar, P, i, Data + At);
			Ar << Tag;
			if (P->Class != BoolClass)
			{
				P->SerializeItem(Ar, Data + At, 0);
			}
			else if (i != 0)
			{
				INT Index = i;
				SerializeTagIndex(Ar, Index);
			}
		}
	}
	FName None;
	Ar << None;
}

// UField.

void UField::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)Super);
	Ar.SerializeObjectRef((UObject*&)Next);
	if (Ar.IsLoading)
	{
		// The chains are walked without bounds afterwards: they must hold
		// fields and must end.
		UClass* FieldClass = UField::GetClassObject();
		if (!IsNullOr(Super, FieldClass) || !IsNullOr(Next, FieldClass) || ChainLoops(this, &UField::Super) ||
			ChainLoops(this, &UField::Next))
		{
			Super = nullptr;
			Next = nullptr;
			Ar.IsError = 1;
		}
	}
}

// UStruct.

void UStruct::Serialize(FArchive& Ar)
{
	UField::Serialize(Ar);
	if (Ar.IsLoading)
		FunctionHashNext = nullptr;

	// Links that older packages carry: stored as null and None, dropped when
	// read (an object they name is left to the garbage collector).
	UObject* Dropped = nullptr;
	Ar.SerializeObjectRef(Dropped);
	Ar.SerializeObjectRef((UObject*&)FirstChild);
	FName DroppedName;
	Ar << DroppedName;
	Dropped = nullptr;
	Ar.SerializeObjectRef(Dropped);
	DWORD Unused = 0;
	Ar << Unused;
	Unused = 0;
	Ar << Unused;

	if (Ar.IsLoading)
	{
		// Layout treats Super as a struct of the same family.
		UClass* Required = Class->IsChildOf(UClass::GetClassObject()) ? UClass::GetClassObject()
			: Class->IsChildOf(UState::GetClassObject())              ? UState::GetClassObject()
																	  : UStruct::GetClassObject();
		if (!IsNullOr(Super, Required) || !IsNullOr(FirstChild, UField::GetClassObject()))
		{
			Super = nullptr;
			FirstChild = nullptr;
			Ar.IsError = 1;
		}
	}

	// The bytecode: its size counts the in-memory form.
	INT Size = ScriptSize;
	Ar << Size;
	if (Ar.IsLoading)
	{
		FreeScript(this);
		if (Ar.IsError)
			return;
		// Every 4 bytes of code take at least one byte on file.
		if (Size < 0 || Ar.RejectCount(Size / 4, 1))
		{
			Ar.IsError = 1;
			return;
		}
		if (Size > 0)
		{
			Script = (BYTE*)TakeLoadBlock(SmallBlockPool, Size, "Script");
			if (!Script)
			{
				Ar.IsError = 1;
				return;
			}
			memset(Script, 0, (size_t)Size);
			ScriptSize = Size;
		}
	}
	for (INT Position = 0; Position < ScriptSize && !Ar.IsError;)
		SerializeScriptToken(Position, Ar);

	if (Ar.LicenseeVer >= 14)
	{
		FString Dropped;
		Ar << Dropped;
	}
	if (Ar.IsLoading && !Ar.IsError)
		Link(Ar, 1);
}

// UFunction.

void UFunction::Serialize(FArchive& Ar)
{
	UStruct::Serialize(Ar);
	Ar << NativeIndex << OperatorPrecedence << FunctionFlags;
	if (FunctionFlags & FF_Net)
		Ar << ReplicationOffset;
	if (!Ar.IsLoading)
		return;
	if (NativeIndex >= NATIVE_TABLE_SIZE)
	{
		NativeIndex = 0;
		Ar.IsError = 1;
	}
	// The parameters come first in the child chain.
	ParamCount = 0;
	ParamsSize = 0;
	ReturnValueOffset = 0xFFFF;
	for (UField* F = FirstChild; F && (F->Class->ClassFlags & CF_IsProperty) && (((UProperty*)F)->PropFlags & PF_Parm); F = F->Next)
	{
		UProperty* P = (UProperty*)F;
		ParamCount++;
		ParamsSize = (_WORD)(P->Offset + P->GetSize());
		if (P->PropFlags & PF_ReturnParm)
			ReturnValueOffset = (_WORD)P->Offset;
	}
}

// UState.

void UState::Serialize(FArchive& Ar)
{
	UStruct::Serialize(Ar);
	Ar << ProbeEventMask << IgnoredEventMask << LabelTableOffset << StateFlags;
}

// UClass.

void UClass::Serialize(FArchive& Ar)
{
	UState::Serialize(Ar);
	if (Ar.IsLoading && Ar.IsError)
		return;
	Ar << ClassFlags;
	if (Ar.LicenseeVer < 24)
	{
		BYTE Identifier[16] = {};
		Ar.Serialize(Identifier, 16);
	}
	// Records and names that older packages carry, stored empty.
	SkipList(Ar, 9, [&] {
		UObject* Object = nullptr;
		DWORD A = 0, B = 0;
		Ar.SerializeObjectRef(Object);
		Ar << A << B;
	});
	SkipNames(Ar);
	Ar.SerializeObjectRef((UObject*&)Within);
	Ar << ConfigName;
	SkipNames(Ar);
	if (Ar.IsLoading && !IsNullOr(Within, UClass::GetClassObject()))
	{
		Within = nullptr;
		Ar.IsError = 1;
	}
	if (Ar.IsLoading && Ar.IsError)
		return;

	// The default data, stored as its difference from the super class's.
	if (Ar.IsLoading)
	{
		FreeDefaults(this);
		// A layout that cannot hold its own header, its super class's data
		// or its properties refuses the class.
		const INT Size = GetDataSize();
		LayoutChecked = 0;
		if (!LayoutHoldsChecked())
		{
			Ar.IsError = 1;
			return;
		}
		Defaults = (BYTE*)TakeLoadBlock(ObjectPool, Size, "ClassDefaults");
		if (!Defaults)
		{
			Ar.IsError = 1;
			return;
		}
		DefaultsSize = Size;
		InitDefaultObject(Defaults, this, 0);
		SerializeTaggedProperties(Ar, Defaults, GetSuperClass());
		((UObject*)Defaults)->LoadConfig();
		((UObject*)Defaults)->LoadLocalized();
		UniqueNameCounter = 0;
	}
	else if (Ar.IsSaving)
	{
		if (Defaults)
		{
			SerializeTaggedProperties(Ar, Defaults, GetSuperClass());
		}
		else
		{
			FName None;
			Ar << None;
		}
	}
	else
	{
		Ar.CountBytes(DefaultsSize, DefaultsSize);
		if (Defaults)
			SerializeUntagged(Ar, Defaults);
	}

	if (Ar.LicenseeVer >= 25)
		Ar << ExtraWordA << ExtraWordB;
}

// UConst.

void UConst::Serialize(FArchive& Ar)
{
	UField::Serialize(Ar);
	Ar << Value;
}
