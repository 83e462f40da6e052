#pragma once
#include "core/containers/Array.h"

// Streams an array whose stored elements take at least MinBytes each. On
// load, a count the rest of the archive cannot hold sets the archive's
// error before any storage is reserved for it (the array is left empty).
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
	A.Empty();
	if (Ar.IsError || Ar.RejectCount(Count, MinBytes))
		return;
	A.Reserve(Count);
	for (INT i = 0; i < Count && !Ar.IsError; i++)
		Ar << *new (A.AddNew()) T();
}
