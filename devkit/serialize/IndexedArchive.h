#pragma once
#include "core/serialize/MemoryArchive.h"
#include "core/object/Object.h"

// Memory archives that stand in for the package linkers: names and objects
// travel as compact indices into tables that the writer fills and the
// reader shares. Object number 0 is no object, n is Objects[n - 1].
struct FIndexTables
{
	TArray<FName> Names;
	TArray<UObject*> Objects;

	INT NameIndex(FName Name);
	INT ObjectIndex(UObject* Object);
};

class FIndexedWriter : public FBufferWriter
{
public:
	FIndexedWriter(TArray<BYTE>& InBytes, FIndexTables& InTables) : FBufferWriter(InBytes),
																	Tables(InTables) { IsPersistent = 1; }
	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
	INT MapName(const FName* Name) override { return Tables.NameIndex(*Name); }
	INT MapObject(UObject* Object) override { return Tables.ObjectIndex(Object); }
	FIndexTables& Tables;
};

// An index outside the tables sets the error.
class FIndexedReader : public FBufferReader
{
public:
	FIndexedReader(const TArray<BYTE>& InBytes, FIndexTables& InTables)
		: FBufferReader(InBytes.Data, InBytes.Num),
		  Tables(InTables) { IsPersistent = 1; }
	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
	FIndexTables& Tables;
};
