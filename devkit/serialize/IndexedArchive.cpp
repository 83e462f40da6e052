/*
 * Turns names and object pointers into table indices on saving and back on loading. The writer
 * adds an entry at its first use, so equal values share one index; the reader needs those same
 * tables, already filled.
 */
#include "devkit/serialize/IndexedArchive.h"

INT FIndexTables::NameIndex(FName Name)
{
	for (INT i = 0; i < Names.Num; i++)
		if (Names[i] == Name)
			return i;
	return Names.AddItem(Name);
}

INT FIndexTables::ObjectIndex(UObject* Object)
{
	if (!Object)
		return 0;
	for (INT i = 0; i < Objects.Num; i++)
		if (Objects[i] == Object)
			return i + 1;
	return Objects.AddItem(Object) + 1;
}

FArchive& FIndexedWriter::SerializeName(FName& Name)
{
	INT Index = MapName(&Name);
	return *this << AR_INDEX(Index);
}

FArchive& FIndexedWriter::SerializeObjectRef(UObject*& Object)
{
	INT Index = MapObject(Object);
	return *this << AR_INDEX(Index);
}

FArchive& FIndexedReader::SerializeName(FName& Name)
{
	INT Index = 0;
	*this << AR_INDEX(Index);
	if (IsError || Index < 0 || Index >= Tables.Names.Num)
	{
		IsError = 1;
		Name = FName();
		return *this;
	}
	Name = Tables.Names[Index];
	return *this;
}

FArchive& FIndexedReader::SerializeObjectRef(UObject*& Object)
{
	INT Index = 0;
	*this << AR_INDEX(Index);
	// An index equal to Num is still valid, as objects count from 1: with two objects, 2 gives
	// Objects[1] and 3 is an error.
	if (IsError || Index < 0 || Index > Tables.Objects.Num)
	{
		IsError = 1;
		Object = nullptr;
		return *this;
	}
	Object = Index ? Tables.Objects[Index - 1] : nullptr;
	return *this;
}
