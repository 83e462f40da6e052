#pragma once
#include "core/base/Memory.h"
#include "core/base/Types.h"

class FLazyArrayBase;

// The one serialisation interface: every reader and writer derives from it.
// A serialiser streams a value through the archive; the archive decides
// whether bytes are read, written or only counted.
class FArchive
{
public:
	FArchive() = default;
	virtual ~FArchive() = default;

	// Archives made with new live in the engine heap; new gives null when
	// the heap cannot give the block.
	static void* operator new(size_t Size) noexcept { return EngineNewBlock(Size); }
	static void operator delete(void* Ptr) { EngineDeleteBlock(Ptr); }

	virtual void Serialize(void* Data, INT Length)
	{
		(void)Data;
		(void)Length;
	}
	virtual void SerializeBits(void* Data, INT LengthBits);
	virtual void SerializeInt(DWORD& Value, DWORD Max);
	// A compact index (see FCompactIndex).
	virtual void SerializeIndex(INT& Value);
	virtual void Preload(UObject* Object) { (void)Object; }
	virtual void CountBytes(SQWORD InNum, SQWORD InMax)
	{
		(void)InNum;
		(void)InMax;
	}
	virtual FArchive& SerializeName(FName& Name)
	{
		(void)Name;
		return *this;
	}
	virtual FArchive& SerializeObjectRef(UObject*& Object)
	{
		(void)Object;
		return *this;
	}
	virtual INT MapName(const FName* Name)
	{
		(void)Name;
		return 0;
	}
	virtual INT MapObject(UObject* Object)
	{
		(void)Object;
		return 0;
	}
	virtual INT Tell() { return INDEX_NONE; }
	virtual INT TotalSize() { return INDEX_NONE; }
	virtual UBOOL AtEnd();
	virtual UBOOL IsPastStopper();
	virtual void SetStopper(INT InStopperPos) { StopperPos = InStopperPos; }
	virtual void Seek(INT Pos) { (void)Pos; }
	virtual void AttachLazyArray(FLazyArrayBase* Lazy) { (void)Lazy; }
	virtual void DetachLazyArray(FLazyArrayBase* Lazy) { (void)Lazy; }
	virtual INT Precache(INT Bytes)
	{
		(void)Bytes;
		return 0;
	}
	virtual void Flush() {}
	virtual UBOOL Close() { return !IsError; }
	virtual UBOOL GetError() { return IsError; }

	// Bytes that remain to be read, or -1 when the archive cannot tell.
	// Loaders check counts read from outside against it.
	INT BytesLeft();
	// True when Count items of at least MinBytes each cannot be in the rest
	// of the archive; sets the error flag then.
	bool RejectCount(INT Count, INT MinBytes);

	INT Ver = 138;
	INT SecondaryVer = 2000;
	INT LicenseeVer = 24;
	UBOOL IsLoading = 0;
	UBOOL IsSaving = 0;
	UBOOL IsTransacting = 0;
	UBOOL IsPersistent = 0;
	UBOOL IsForEdit = 1;
	UBOOL IsForClient = 1;
	UBOOL IsForServer = 1;
	UBOOL IsError = 0;
	UBOOL IsCriticalError = 0;
	INT Reserved = 0;
	INT MaxSerializeSize = 0;
	INT StopperPos = INDEX_NONE;
};

// Plain values are streamed as the bytes they are in memory (little-endian).
inline FArchive& operator<<(FArchive& Ar, BYTE& V)
{
	Ar.Serialize(&V, 1);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, SBYTE& V)
{
	Ar.Serialize(&V, 1);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, char& V)
{
	Ar.Serialize(&V, 1);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, _WORD& V)
{
	Ar.Serialize(&V, 2);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, SWORD& V)
{
	Ar.Serialize(&V, 2);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, DWORD& V)
{
	Ar.Serialize(&V, 4);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, INT& V)
{
	Ar.Serialize(&V, 4);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, QWORD& V)
{
	Ar.Serialize(&V, 8);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, SQWORD& V)
{
	Ar.Serialize(&V, 8);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, FLOAT& V)
{
	Ar.Serialize(&V, 4);
	return Ar;
}
inline FArchive& operator<<(FArchive& Ar, DOUBLE& V)
{
	Ar.Serialize(&V, 8);
	return Ar;
}

// Names stream through the archive's name operation.
inline FArchive& operator<<(FArchive& Ar, FName& Name) { return Ar.SerializeName(Name); }

// A signed integer streamed in 1 to 5 bytes (4 plain bytes from licensee
// version 33 on, and for archives that neither load nor save).
struct FCompactIndex
{
	INT& Value;
};
FArchive& operator<<(FArchive& Ar, FCompactIndex Index);
inline FCompactIndex AR_INDEX(INT& Value) { return FCompactIndex{Value}; }
// Reads a compact index (the 1 to 5 byte form) from Bytes: answers the
// bytes it takes, or 0 when the first Available bytes do not hold all of it.
// Most indices take one or two bytes (table indices below 8,192): those
// forms are read here.
INT DecodeLongCompactIndex(const BYTE* Bytes, INT Available, INT& Value);
inline INT DecodeCompactIndex(const BYTE* Bytes, INT Available, INT& Value)
{
	if (Available >= 1 && !(Bytes[0] & 0x40))
	{
		const INT Low = Bytes[0] & 0x3F;
		Value = (Bytes[0] & 0x80) ? -Low : Low;
		return 1;
	}
	if (Available >= 2 && !(Bytes[1] & 0x80))
	{
		const INT Low = (Bytes[0] & 0x3F) | ((Bytes[1] & 0x7F) << 6);
		Value = (Bytes[0] & 0x80) ? -Low : Low;
		return 2;
	}
	return DecodeLongCompactIndex(Bytes, Available, Value);
}

// One byte read through the archive, 0 to 255.
INT ArchiveReadByte(FArchive& Ar);
