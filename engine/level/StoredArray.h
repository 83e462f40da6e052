#pragma once
#include "core/containers/Array.h"

// Streams an array whose stored elements take at least MinBytes each: the
// count as a compact index, then the elements. The archive is told the
// array's memory first (count and capacity times the element's size, and
// the array itself for an archive that only counts). On load the old
// elements go, the storage is sized to the stored count in one step and
// the elements are appended; a count the rest of the archive cannot hold
// sets the archive's error before any storage is reserved for it (the
// array is left empty).
template<class T> void SerializeStoredArray(FArchive& Ar, TArray<T>& A, INT MinBytes)
{
	if (!Ar.IsLoading)
	{
		Ar << A;
		return;
	}
	Ar.CountBytes((SQWORD)A.Num * sizeof(T), (SQWORD)A.Max * sizeof(T));
	INT Count = 0;
	Ar << AR_INDEX(Count);
	if (Ar.IsError || Ar.RejectCount(Count, MinBytes))
	{
		A.Empty();
		return;
	}
	A.Empty(Count);
	for (INT i = 0; i < Count && !Ar.IsError; i++)
		Ar << *new (A.AddNew()) T();
}
