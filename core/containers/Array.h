#pragma once
#include "core/serialize/Archive.h"
#include "core/base/Memory.h"

#include <new>
#include <type_traits>

// Storage of every TArray: one block from GlobalAllocator with the tag
// "FAB", grown to count + 8 when it is outgrown and shrunk by the rule of
// Remove. Elements are moved as raw bytes.
class FArray
{
public:
	void* Data = nullptr;
	INT Num = 0;
	INT Max = 0;

	FArray() = default;

	// Raises Num by Count, growing the storage; returns the old Num.
	INT Add(INT Count, INT ElementSize);
	INT AddZeroed(INT Count, INT ElementSize);
	void Insert(INT Index, INT Count, INT ElementSize);
	// Moves the elements after the range down and applies the shrink rule;
	// the caller has destroyed the removed elements.
	void Remove(INT Index, INT Count, INT ElementSize);
	// Num = 0, Max = Slack, storage reallocated (Slack 0 releases it).
	void Empty(INT ElementSize, INT Slack = 0);
	// Grows the storage to hold at least Count elements in one step, so
	// that a caller who knows how many it will add pays for one copy
	// instead of one every 8 elements. Never shrinks; Num is kept.
	void Reserve(INT Count, INT ElementSize);
	// Reallocates the storage to exactly Max elements.
	void Realloc(INT ElementSize);
	bool IsValidIndex(INT Index) const { return Index >= 0 && Index < Num; }
	// Releases the storage (the elements are already gone).
	void FreeStorage();

protected:
	~FArray() = default;
};

// Out of memory while growing engine storage: the engine cannot go on.
[[noreturn]] void EngineOutOfMemory(QWORD Size, const TCHAR* Tag);
// After an allocation of Size bytes failed: a size the engine heap could
// hold means memory ran out, which ends the engine as EngineOutOfMemory
// does; a larger one comes from damaged data and returns, for the caller
// to refuse.
void EngineOutOfMemoryUnlessPastHeap(QWORD Size, const TCHAR* Tag);

// The fewest bytes one stored element of T takes. A loaded array count that
// the rest of the archive cannot hold at that size is refused before any
// storage is reserved for it; element types far larger in memory than their
// smallest stored form specialise it.
template<class T> struct TStoredElementBytes
{
	static constexpr INT Value = 1;
};

template<class T> class TArray : public FArray
{
public:
	typedef T ElementType;

	TArray() = default;
	explicit TArray(INT InNum)
	{
		FArray::Add(InNum, sizeof(T));
		if constexpr (!std::is_trivially_default_constructible_v<T>)
			for (INT i = 0; i < InNum; i++) new (&(*this)[i]) T();
	}
	TArray(const TArray& Other) { CopyFrom(Other); }
	~TArray()
	{
		if (Num)
			Remove(0, Num);
		FreeStorage();
	}
	TArray& operator=(const TArray& Other)
	{
		if (this != &Other)
		{
			DestroyAll();
			Num = 0;
			Max = Other.Num;
			FArray::Realloc(sizeof(T));
			AppendCopies(Other);
		}
		return *this;
	}

	T& operator[](INT i) { return ((T*)Data)[i]; }
	const T& operator[](INT i) const { return ((const T*)Data)[i]; }
	T* GetData() { return (T*)Data; }
	const T* GetData() const { return (const T*)Data; }
	T& Last(INT c = 0) { return ((T*)Data)[Num - c - 1]; }
	T* begin() { return (T*)Data; }
	T* end() { return (T*)Data + Num; }
	const T* begin() const { return (const T*)Data; }
	const T* end() const { return (const T*)Data + Num; }

	// One unconstructed slot at the end; the caller constructs it in place.
	T* AddNew()
	{
		INT i = FArray::Add(1, sizeof(T));
		return &((T*)Data)[i];
	}
	INT Add(INT Count = 1) { return FArray::Add(Count, sizeof(T)); }
	INT AddZeroed(INT Count = 1) { return FArray::AddZeroed(Count, sizeof(T)); }
	void Insert(INT Index, INT Count = 1) { FArray::Insert(Index, Count, sizeof(T)); }
	INT AddItem(const T& Item)
	{
		T* Slot = AddNew();
		new (Slot) T(Item);
		return Num - 1;
	}
	INT FindItem(const T& Item) const
	{
		for (INT i = 0; i < Num; i++)
			if ((*this)[i] == Item)
				return i;
		return INDEX_NONE;
	}
	bool ContainsItem(const T& Item) const { return FindItem(Item) != INDEX_NONE; }
	void Remove(INT Index, INT Count = 1)
	{
		if constexpr (!std::is_trivially_destructible_v<T>)
			for (INT i = Index; i < Index + Count; i++)
				((T*)Data)[i].~T();
		FArray::Remove(Index, Count, sizeof(T));
	}
	void Empty(INT Slack = 0)
	{
		DestroyAll();
		FArray::Empty(sizeof(T), Slack);
	}
	void Reserve(INT Count) { FArray::Reserve(Count, sizeof(T)); }

	friend FArchive& operator<<(FArchive& Ar, TArray& A)
	{
		SQWORD Extra = (!Ar.IsLoading && !Ar.IsSaving) ? (SQWORD)sizeof(FArray) : 0;
		Ar.CountBytes((SQWORD)A.Num * sizeof(T) + Extra, (SQWORD)A.Max * sizeof(T) + Extra);
		if (Ar.IsLoading)
		{
			INT Count = 0;
			Ar << AR_INDEX(Count);
			A.DestroyAll();
			A.Num = 0;
			if (Ar.IsError || Ar.RejectCount(Count, TStoredElementBytes<T>::Value))
			{
				A.FArray::Empty(sizeof(T), 0);
				return Ar;
			}
			A.Max = Count;
			A.FArray::Realloc(sizeof(T));
			if constexpr (std::is_same_v<T, BYTE> || std::is_same_v<T, SBYTE> || std::is_same_v<T, char>)
			{
				A.FArray::Add(Count, 1);
				Ar.Serialize(A.Data, Count);
			}
			else
			{
				for (INT i = 0; i < Count && !Ar.IsError; i++)
				{
					T* Slot = A.AddNew();
					new (Slot) T();
					Ar << *Slot;
				}
			}
		}
		else
		{
			INT Count = A.Num;
			Ar << AR_INDEX(Count);
			for (INT i = 0; i < A.Num; i++)
				Ar << A[i];
		}
		return Ar;
	}

protected:
	void DestroyAll()
	{
		if constexpr (!std::is_trivially_destructible_v<T>)
			for (INT i = 0; i < Num; i++)
				((T*)Data)[i].~T();
	}
	void AppendCopies(const TArray& Other)
	{
		for (INT i = 0; i < Other.Num; i++)
			new (AddNew()) T(Other[i]);
	}
	void CopyFrom(const TArray& Other)
	{
		Max = Other.Num;
		FArray::Realloc(sizeof(T));
		AppendCopies(Other);
	}
};

// An array without a capacity word: the storage always holds exactly Num
// elements (tag ""). Elements are plain data.
class FCompactArray
{
public:
	void* Data = nullptr;
	INT Num = 0;

	void ResizeStorage(INT ElementSize);
	void Remove(INT Index, INT Count, INT ElementSize);
	void FreeStorage();
};

template<class T> class TCompactArray : public FCompactArray
{
	static_assert(std::is_trivially_copyable_v<T>, "compact arrays hold plain data");

public:
	TCompactArray() = default;
	TCompactArray(const TCompactArray& Other) { *this = Other; }
	~TCompactArray() { FreeStorage(); }
	TCompactArray& operator=(const TCompactArray& Other)
	{
		if (this != &Other)
		{
			FreeStorage();
			for (INT i = 0; i < Other.Num; i++)
				*AddNew() = Other[i];
		}
		return *this;
	}
	T* AddNew()
	{
		Num++;
		ResizeStorage(sizeof(T));
		return &((T*)Data)[Num - 1];
	}
	void Remove(INT Index, INT Count = 1) { FCompactArray::Remove(Index, Count, sizeof(T)); }
	T& operator[](INT i) { return ((T*)Data)[i]; }
	const T& operator[](INT i) const { return ((const T*)Data)[i]; }
};

// An array without a capacity word whose storage of exactly Num elements
// lives in StringPool. Elements are plain data.
class FPooledArray
{
public:
	void* Data = nullptr;
	INT Num = 0;

	void* AddNewRaw(INT ElementSize);
	void Empty(INT ElementSize);
};

template<class T> class TPooledArray : public FPooledArray
{
	static_assert(std::is_trivially_copyable_v<T>, "pooled arrays hold plain data");

public:
	TPooledArray() = default;
	TPooledArray(const TPooledArray&) = delete;
	TPooledArray& operator=(const TPooledArray&) = delete;
	~TPooledArray() { FPooledArray::Empty(sizeof(T)); }
	T* AddNew() { return (T*)AddNewRaw(sizeof(T)); }
	void Empty() { FPooledArray::Empty(sizeof(T)); }
	T& operator[](INT i) { return ((T*)Data)[i]; }
	const T& operator[](INT i) const { return ((const T*)Data)[i]; }
};

// Linear interpolation.
template<class T> inline T Lerp(const T& A, const T& B, FLOAT Alpha) { return (T)(A + Alpha * (B - A)); }
template<> inline INT Lerp<INT>(const INT& A, const INT& B, FLOAT Alpha)
{
	FLOAT Diff = (FLOAT)(INT)((DWORD)B - (DWORD)A);
	FLOAT V = (FLOAT)A + Alpha * Diff;
	return FloatToIntTruncate(V);
}
template<> inline BYTE Lerp<BYTE>(const BYTE& A, const BYTE& B, FLOAT Alpha)
{
	INT IA = A, IB = B;
	return (BYTE)(DWORD)Lerp<INT>(IA, IB, Alpha);
}
inline FLOAT FloatLerp(FLOAT A, FLOAT B, FLOAT Alpha) { return A + Alpha * (B - A); }
