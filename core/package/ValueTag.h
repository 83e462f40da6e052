#pragma once
#include "core/object/Property.h"

// The tagged form of property values: every stored value is preceded by a
// tag that names its property, so that a reader finds the property by name
// and skips the values of properties it no longer has. A list of tags ends
// with the name None.
//
// A tag on file: the name; the info byte (bits 0-3 the type id, bits 4-6
// the size code, bit 7 the array flag or a boolean's value); the struct
// name for type 10; the size by its code; the array index when the array
// flag is set (never for booleans). Then the value, Size bytes.
struct FValueTag
{
	BYTE Type = 0;
	BYTE Info = 0;
	FName Name;
	FName StructName;
	INT Size = 0;
	INT ArrayIndex = 0;

	enum
	{
		TYPE_Bool = 3,
		TYPE_Struct = 10,
		INFO_Type = 0x0F,
		INFO_Size = 0x70,
		INFO_Array = 0x80,
	};

	FValueTag() {}
	// The tag of one element of a property, measured through the archive
	// that will store it.
	FValueTag(FArchive& Ar, UProperty* Property, INT Element, BYTE* Value);

	friend FArchive& operator<<(FArchive& Ar, FValueTag& Tag);
};

// Streams an element index in the tag form: one byte below 128, two bytes
// below 16384, four bytes otherwise. Loading gives 0 to 0x3FFFFFFF.
void SerializeTagIndex(FArchive& Ar, INT& Index);
// Bytes that SerializeTagIndex writes for an index.
INT TagIndexBytes(INT Index);

// Measures a value before its tag is written: counts the bytes that the
// real archive will write, asking it for the numbers of names and objects.
class FTagSizeCounter : public FArchive
{
public:
	explicit FTagSizeCounter(FArchive& InReal);
	void Serialize(void* Data, INT Length) override;
	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
	// Nested counters (a struct value inside a struct value) ask the real
	// archive through this one.
	INT MapName(const FName* Name) override { return Real.MapName(Name); }
	INT MapObject(UObject* Object) override { return Real.MapObject(Object); }

	INT Count = 0;
	FArchive& Real;
};

// Reads one tagged value: a window of Size bytes over the real archive.
// A read that would pass the end of the window, through raw bytes, a name
// or an object reference, is refused with the archive's error; counts read
// inside the value are checked against what remains of the window.
class FTagValueReader : public FArchive
{
public:
	FTagValueReader(FArchive& InReal, INT InLimit);
	void Serialize(void* Data, INT Length) override;
	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
	void Preload(UObject* Object) override { Real.Preload(Object); }
	void CountBytes(SQWORD InNum, SQWORD InMax) override { Real.CountBytes(InNum, InMax); }
	INT MapName(const FName* Name) override { return Real.MapName(Name); }
	INT MapObject(UObject* Object) override { return Real.MapObject(Object); }
	INT Tell() override { return Used; }
	INT TotalSize() override { return Limit; }

	// Sets the error here and on the real archive.
	void Refuse();

	FArchive& Real;
	INT Limit;
	INT Used = 0;
};
