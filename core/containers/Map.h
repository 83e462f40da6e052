#pragma once
#include "core/base/Crc.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/String.h"

#include <type_traits>

// Key hashes of the maps: string keys through StrHashNoCase, plain 32-bit
// keys as their value. Maps keyed by objects add their own overload.
inline DWORD GetTypeHash(const FString& Key) { return StrHashNoCase(*Key, Key.Len()); }
inline DWORD GetTypeHash(INT Key) { return (DWORD)Key; }
inline DWORD GetTypeHash(DWORD Key) { return Key; }
inline DWORD GetTypeHash(BYTE Key) { return Key; }
// Pointer keys (objects, loaders, classes) hash by their address, which
// needs no complete type.
template<class T>
requires(!std::is_same_v<std::remove_cv_t<T>, TCHAR>) inline DWORD GetTypeHash(T* Key)
{
	const QWORD Address = (QWORD)(size_t)Key;
	return (DWORD)(Address >> 4) ^ (DWORD)(Address >> 36);
}

// Key equality: string keys without case, other keys by value.
inline bool MapKeysEqual(const FString& A, const FString& B) { return StrCompareNoCase(*A, *B) == 0; }
inline bool MapKeysEqual(const FString& A, const TCHAR* B) { return StrCompareNoCase(*A, B) == 0; }
template<class K> inline bool MapKeysEqual(const K& A, const K& B) { return A == B; }

// Bucket heads of a map, kept in StringPool.
INT* AllocMapBuckets(INT HashCount);
void FreeMapBuckets(INT* Hash, INT HashCount);

// A hash map stored as an array of pairs in insertion order plus bucket
// heads. Adding never replaces: lookups find the most recently added pair
// of a key. Buckets double when the pairs outnumber twice the buckets plus 8.
template<class K, class V> class TMapBase
{
public:
	struct TPair
	{
		INT HashNext;
		K Key;
		V Value;
		TPair() : HashNext(INDEX_NONE),
				  Key(),
				  Value() {}
		template<class KA, class VA> TPair(const KA& InKey, const VA& InValue) : HashNext(INDEX_NONE),
																				 Key(InKey),
																				 Value(InValue) {}
		friend FArchive& operator<<(FArchive& Ar, TPair& P) { return Ar << P.Key << P.Value; }
	};

	TArray<TPair> Pairs;
	INT* Hash = nullptr;
	INT HashCount = 8;

	TMapBase() { Rehash(); }
	TMapBase(const TMapBase& Other) : Pairs(Other.Pairs),
									  Hash(nullptr),
									  HashCount(Other.HashCount) { Rehash(); }
	~TMapBase()
	{
		FreeMapBuckets(Hash, HashCount);
		Hash = nullptr;
		HashCount = 0;
	}
	TMapBase& operator=(const TMapBase& Other)
	{
		if (this != &Other)
		{
			Pairs = Other.Pairs;
			FreeMapBuckets(Hash, HashCount);
			Hash = nullptr;
			HashCount = Other.HashCount;
			Rehash();
		}
		return *this;
	}

	template<class KA, class VA> V* Add(const KA& InKey, const VA& InValue)
	{
		TPair* Pair = new (Pairs.AddNew()) TPair(InKey, InValue);
		INT Index = Pairs.Num - 1;
		DWORD Bucket = GetTypeHash(Pair->Key) & (HashCount - 1);
		Pair->HashNext = Hash[Bucket];
		Hash[Bucket] = Index;
		if (HashCount * 2 + 8 < Pairs.Num)
		{
			FreeMapBuckets(Hash, HashCount);
			Hash = nullptr;
			HashCount *= 2;
			Rehash();
		}
		return &Pairs[Index].Value;
	}

	// The key's value becomes InValue: the pair Find answers takes it, or a
	// new pair is added.
	template<class KA, class VA> V* Set(const KA& InKey, const VA& InValue)
	{
		if (V* Found = Find(InKey))
		{
			*Found = InValue;
			return Found;
		}
		return Add(InKey, InValue);
	}

	template<class KA> V* Find(const KA& InKey)
	{
		for (INT i = Hash[BucketOf(InKey)]; i != INDEX_NONE; i = Pairs[i].HashNext)
			if (MapKeysEqual(Pairs[i].Key, InKey))
				return &Pairs[i].Value;
		return nullptr;
	}
	template<class KA> const V* Find(const KA& InKey) const { return const_cast<TMapBase*>(this)->Find(InKey); }

	template<class KA> INT RemoveKey(const KA& InKey)
	{
		INT Removed = 0;
		for (INT i = Pairs.Num - 1; i >= 0; i--)
		{
			if (MapKeysEqual(Pairs[i].Key, InKey))
			{
				Pairs.Remove(i, 1);
				Removed++;
			}
		}
		if (Removed)
			ShrinkBuckets();
		return Removed;
	}

	void ShrinkBuckets()
	{
		FreeMapBuckets(Hash, HashCount);
		Hash = nullptr;
		while (Pairs.Num * 2 + 8 < HashCount)
			HashCount /= 2;
		Rehash();
	}

	void Empty()
	{
		Pairs.Empty(0);
		FreeMapBuckets(Hash, HashCount);
		Hash = nullptr;
		HashCount = 8;
		Rehash();
	}

	// Rebuilds the buckets from the pairs.
	void Rehash()
	{
		INT* NewHash = AllocMapBuckets(HashCount);
		for (INT i = 0; i < Pairs.Num; i++)
		{
			DWORD Bucket = GetTypeHash(Pairs[i].Key) & (HashCount - 1);
			Pairs[i].HashNext = NewHash[Bucket];
			NewHash[Bucket] = i;
		}
		FreeMapBuckets(Hash, HashCount);
		Hash = NewHash;
	}

	// Destroys the pairs of a range; the buckets are stale until Rehash.
	void RemovePairs(INT Index, INT Count) { Pairs.Remove(Index, Count); }

	INT Num() const { return Pairs.Num; }

	// Logs the number of pairs and buckets, then the length of each
	// bucket's chain.
	void Dump(FOutputDevice& Ar)
	{
		Ar.Logf("TMapBase: %i items, %i hash slots", Pairs.Num, HashCount);
		for (INT i = 0; i < HashCount; i++)
		{
			INT Count = 0;
			for (INT j = Hash[i]; j != INDEX_NONE && Count <= Pairs.Num; j = Pairs[j].HashNext)
				Count++;
			Ar.Logf("   Hash[%i] = %i", i, Count);
		}
	}

	// Walks the pairs in order; may remove the current pair. The buckets
	// shrink when the walk is over if any pair was removed.
	class TIterator
	{
	public:
		explicit TIterator(TMapBase& InMap) : Map(InMap) {}
		~TIterator()
		{
			if (Removed) Map.ShrinkBuckets();
		}
		explicit operator bool() const { return Index < Map.Pairs.Num; }
		void operator++() { Index++; }
		K& Key() { return Map.Pairs[Index].Key; }
		V& Value() { return Map.Pairs[Index].Value; }
		void RemoveCurrent()
		{
			Map.Pairs.Remove(Index--, 1);
			Removed = true;
		}

	private:
		TMapBase& Map;
		INT Index = 0;
		bool Removed = false;
	};

	// The pairs, each key then value; the buckets are rebuilt after a load
	// so that no bucket names a pair that is gone.
	friend FArchive& operator<<(FArchive& Ar, TMapBase& M)
	{
		Ar << M.Pairs;
		if (Ar.IsLoading)
			M.Rehash();
		return Ar;
	}

private:
	template<class KA> DWORD BucketOf(const KA& InKey) const { return HashOf(InKey) & (HashCount - 1); }
	static DWORD HashOf(const TCHAR* InKey) { return StrHashNoCase(InKey); }
	template<class KA> static DWORD HashOf(const KA& InKey) { return GetTypeHash(InKey); }
};

template<class K, class V> class TMap : public TMapBase<K, V>
{
};
