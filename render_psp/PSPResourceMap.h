#pragma once
#include "core/base/Types.h"

// The device's copy of a render resource (its uploaded form); the map owns
// it and deletes it when the resource is flushed.
class FPSPResourceCopy
{
public:
	virtual ~FPSPResourceCopy() = default;
};

// The render interface's map from a resource's 64-bit cache id to the
// device's copy of it: chained entries in one array, a power-of-two bucket
// table (8 buckets when empty) indexed by the id's mixed bits. Lives in the
// engine heap.
class FPSPResourceMap
{
public:
	FPSPResourceMap();
	~FPSPResourceMap();
	FPSPResourceMap(const FPSPResourceMap&) = delete;
	FPSPResourceMap& operator=(const FPSPResourceMap&) = delete;

	FPSPResourceCopy* Find(QWORD CacheId) const;
	// Takes Copy over, replacing (and deleting) the one kept for the id; a
	// copy that cannot be kept (no memory) is deleted.
	void Add(QWORD CacheId, FPSPResourceCopy* Copy);
	// Deletes the copy of one id, if there is one.
	void Remove(QWORD CacheId);
	// Deletes every copy and starts again with 8 empty buckets.
	void Flush();
	INT Num() const { return Count; }
	INT BucketCount() const { return Buckets; }

private:
	struct FEntry
	{
		INT Next;
		QWORD CacheId;
		FPSPResourceCopy* Copy;
	};
	FEntry* Entries = nullptr;
	INT Count = 0;
	INT Capacity = 0;
	INT* Table = nullptr;
	INT Buckets = 0;

	INT Bucket(QWORD CacheId) const;
	void Rehash(INT NewBuckets);
	void Release();
};
