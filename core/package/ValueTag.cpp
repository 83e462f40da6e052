/*
 * Builds and streams the tag that describes a property value: its name, an info byte with type,
 * size code and array flag, and whatever the info byte cannot hold. The size of a value is found
 * by serializing it into an archive that only adds up lengths. A second archive wraps a real one
 * and lets at most a given number of bytes be read through it, marking both archives as failed
 * when a read asks for more.
 */
#include "core/package/ValueTag.h"

#include <cstring>

// Tags.

void SerializeTagIndex(FArchive& Ar, INT& Index)
{
	// The top bits of the first byte give the length: 0 is one byte, 10 is two, 11 is four. Index
	// 300 is written as 0x81 0x2C and read back as 1 * 256 + 44.
	if (Ar.IsLoading)
	{
		BYTE B = 0;
		Ar << B;
		if (B < 0x80)
		{
			Index = B;
		}
		else if ((B & 0xC0) == 0x80)
		{
			BYTE B2 = 0;
			Ar << B2;
			Index = (INT)(B & 0x7F) * 256 + B2;
		}
		else
		{
			BYTE More[3] = {0, 0, 0};
			Ar.Serialize(More, 3);
			Index = (INT)(((DWORD)(B & 0x3F) << 24) | ((DWORD)More[0] << 16) | ((DWORD)More[1] << 8) | More[2]);
		}
		return;
	}
	// Two bits of the four-byte form mark its length, which leaves 30 for the index.
	DWORD V = (DWORD)Index & 0x3FFFFFFFu;
	if (V < 128)
	{
		BYTE B = (BYTE)V;
		Ar << B;
	}
	else if (V < 16384)
	{
		BYTE Bytes[2] = {(BYTE)(0x80 + (V >> 8)), (BYTE)(V & 0xFF)};
		Ar.Serialize(Bytes, 2);
	}
	else
	{
		BYTE Bytes[4] = {(BYTE)(0xC0 + (V >> 24)), (BYTE)(V >> 16), (BYTE)(V >> 8), (BYTE)V};
		Ar.Serialize(Bytes, 4);
	}
}

INT TagIndexBytes(INT Index)
{
	// These limits must match those in SerializeTagIndex, since the result is stored as the size
	// of a boolean element's value bytes.
	return Index < 128 ? 1 : Index < 16384 ? 2
										   : 4;
}

FValueTag::FValueTag(FArchive& Ar, UProperty* Property, INT Element, BYTE* Value)
{
	Type = Info = Property->GetTypeId();
	Name = Property->GetFName();
	if (Property->IsA(UStructProperty::GetClassObject()) && ((UStructProperty*)Property)->StructType)
		StructName = ((UStructProperty*)Property)->StructType->GetFName();
	ArrayIndex = Element;
	Size = 0;

	const bool IsBool = Property->IsA(UBoolProperty::GetClassObject());
	if (!IsBool)
	{
		// The value is serialized here just to be measured; the constructor writes nothing to Ar.
		FTagSizeCounter Counter(Ar);
		Property->SerializeItem(Counter, Value, 0);
		Size = Counter.Count;
	}
	else if (Element != 0)
	{
		// A boolean carries its value in the info byte and so has no room
		// for the array flag: elements after the first store their index
		// as the value bytes.
		Size = TagIndexBytes(Element);
	}

	switch (Size)
	{
	case 1: Info |= 0x00; break;
	case 2: Info |= 0x10; break;
	case 4: Info |= 0x20; break;
	case 12: Info |= 0x30; break;
	case 16: Info |= 0x40; break;
	// Sizes without a code of their own are stored after the info byte: 3 takes one byte (0x50),
	// 300 two (0x60) and 70000 four (0x70).
	default:
		Info |= Size <= 255 ? 0x50 : Size <= 65535 ? 0x60
												   : 0x70;
		break;
	}
	if (IsBool)
	{
		if (*(DWORD*)Value & ((UBoolProperty*)Property)->ValueBit)
			Info |= INFO_Array;
	}
	else if (Element != 0)
	{
		Info |= INFO_Array;
	}
}

FArchive& operator<<(FArchive& Ar, FValueTag& Tag)
{
	// A None name stands alone, with no info byte after it, so a reader must test the name before
	// using the other fields.
	Ar << Tag.Name;
	if (Tag.Name.IsNone() || Ar.IsError)
		return Ar;
	Ar << Tag.Info;
	if (Ar.IsLoading)
		Tag.Type = Tag.Info & FValueTag::INFO_Type;
	if (Tag.Type == FValueTag::TYPE_Struct)
		Ar << Tag.StructName;

	switch (Tag.Info & FValueTag::INFO_Size)
	{
	case 0x00: Tag.Size = 1; break;
	case 0x10: Tag.Size = 2; break;
	case 0x20: Tag.Size = 4; break;
	case 0x30: Tag.Size = 12; break;
	case 0x40: Tag.Size = 16; break;
	case 0x50:
	{
		BYTE B = (BYTE)Tag.Size;
		Ar << B;
		Tag.Size = B;
		break;
	}
	case 0x60:
	{
		_WORD W = (_WORD)Tag.Size;
		Ar << W;
		Tag.Size = W;
		break;
	}
	default:
		Ar << Tag.Size;
		break;
	}

	// For a boolean the flag is its value, so no index is streamed here and a loaded tag gets 0;
	// the index of a later element has to come from the value bytes.
	if ((Tag.Info & FValueTag::INFO_Array) && Tag.Type != FValueTag::TYPE_Bool)
		SerializeTagIndex(Ar, Tag.ArrayIndex);
	else if (Ar.IsLoading)
		Tag.ArrayIndex = 0;
	return Ar;
}

// The size counter.

FTagSizeCounter::FTagSizeCounter(FArchive& InReal)
	: Real(InReal)
{
	// Compact indices must take as many bytes here as in the real archive,
	// so the counter streams them with the real archive's versions.
	Ver = Real.Ver;
	LicenseeVer = Real.LicenseeVer;
	// The counter acts as a writer even if the real archive loads, so measuring does not overwrite
	// the value.
	IsLoading = 0;
	IsSaving = Real.IsSaving;
	IsPersistent = Real.IsPersistent;
}

void FTagSizeCounter::Serialize(void*, INT Length)
{
	if (Length > 0)
		Count += Length;
}

FArchive& FTagSizeCounter::SerializeName(FName& Name)
{
	INT Number = Real.MapName(&Name);
	return *this << AR_INDEX(Number);
}

FArchive& FTagSizeCounter::SerializeObjectRef(UObject*& Object)
{
	INT Number = Real.MapObject(Object);
	return *this << AR_INDEX(Number);
}

// The value window.

FTagValueReader::FTagValueReader(FArchive& InReal, INT InLimit)
	: Real(InReal),
	  Limit(InLimit < 0 ? 0 : InLimit)
{
	Ver = Real.Ver;
	SecondaryVer = Real.SecondaryVer;
	LicenseeVer = Real.LicenseeVer;
	IsLoading = Real.IsLoading;
	IsSaving = Real.IsSaving;
	IsTransacting = Real.IsTransacting;
	IsPersistent = Real.IsPersistent;
	IsForEdit = Real.IsForEdit;
	IsForClient = Real.IsForClient;
	IsForServer = Real.IsForServer;
	IsError = Real.IsError;
	MaxSerializeSize = Real.MaxSerializeSize;
}

void FTagValueReader::Refuse()
{
	IsError = 1;
	Real.IsError = 1;
}

void FTagValueReader::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	// Comparing with what is left avoids overflow in a sum. With a limit of 4 and 3 used, a read
	// of 2 is refused whole: Data is zeroed, and Used stays 3.
	if (IsError || Length > Limit - Used)
	{
		Refuse();
		memset(Data, 0, (size_t)Length);
		return;
	}
	Real.Serialize(Data, Length);
	Used += Length;
	if (Real.IsError)
		IsError = 1;
}

namespace
{
	// Runs a name or object read of the real archive and charges the bytes
	// it took to the window. Every reference takes at least one byte.
	template<class F> void ChargeReference(FTagValueReader& Reader, F&& Read)
	{
		if (Reader.IsError || Reader.Used >= Reader.Limit)
		{
			Reader.Refuse();
			return;
		}
		INT Before = Reader.Real.Tell();
		Read();
		INT After = Reader.Real.Tell();
		// If the real archive cannot tell its position, or has not moved on, the reference is
		// charged as one byte.
		INT Taken = (Before != INDEX_NONE && After != INDEX_NONE && After > Before) ? After - Before : 1;
		// The length is known only after the read, so the real archive may already stand past the
		// window when this refuses.
		if (Taken > Reader.Limit - Reader.Used)
			Reader.Refuse();
		else
			Reader.Used += Taken;
		if (Reader.Real.IsError)
			Reader.IsError = 1;
	}
}

FArchive& FTagValueReader::SerializeName(FName& Name)
{
	ChargeReference(*this, [&] { Real.SerializeName(Name); });
	// The read may have filled in a name before the window refused it, so it is cleared here.
	if (IsError)
		Name = FName();
	return *this;
}

FArchive& FTagValueReader::SerializeObjectRef(UObject*& Object)
{
	ChargeReference(*this, [&] { Real.SerializeObjectRef(Object); });
	if (IsError)
		Object = nullptr;
	return *this;
}
