#pragma once
#include "core/base/Types.h"

#include <cstddef>

// The disc file table: every file below a folder of the disc with its
// first logical block and size, keyed by a hash of its path and sorted by
// that hash, so that a file opens directly by its first block
// ("disc0:/sce_lbn0x%x_size0x%x") without a directory search. Built once,
// on the disc's first activation.

// One file. PathOffset places the file's path in the table's path block;
// a lookup compares that path, so two paths with one hash stay apart.
struct FDiscIndexEntry
{
	DWORD Hash;
	DWORD FirstBlock;
	DWORD Size;
	DWORD PathOffset;
};

// Count entries sorted by hash, then one record of zeros. Paths holds
// PathsSize bytes: each file's path, zero-terminated.
struct FDiscIndex
{
	INT Count;
	FDiscIndexEntry* Entries;
	TCHAR* Paths;
	DWORD PathsSize;
};

typedef void* (*FDiscIndexAllocate)(size_t Size);
typedef void (*FDiscIndexFree)(void* Block);
typedef void (*FDiscIndexSort)(FDiscIndex* Table);

// Builds the table over Root (a folder; every plain file below it when
// Recursive), publishes it and answers it; answers the published table when
// there is one already. A given Table supplies its count and entries
// (count + 1 records); otherwise the record and entries come from the
// allocation function. A failed listing is started again after waiting for
// the drive, a bounded number of times; null when it never succeeds or
// memory runs out.
FDiscIndex* BuildDiscIndex(const TCHAR* Root, FDiscIndex* Table, UBOOL Recursive);
// The published table, or null.
FDiscIndex* GetDiscIndex();
// The entry of a path (compared byte for byte with the stored one), or
// null when there is no table or no such entry.
const FDiscIndexEntry* LookupDiscFile(const TCHAR* Path);
// The stored path of an entry of the published table.
const TCHAR* DiscIndexEntryPath(const FDiscIndexEntry* Entry);

// Opens Path by its first block when the table holds it, otherwise (or
// when that fails) by its name. Descriptor or negative file error.
INT OpenByTable(const TCHAR* Path, INT Flags, INT Mode);
INT OpenByTableAsync(const TCHAR* Path, INT Flags, INT Mode);

// Replace the table's allocation functions (null selects the C library's
// malloc and free) and its sort (null selects the default sort by hash).
void SetDiscIndexAllocator(FDiscIndexAllocate Allocate, FDiscIndexFree Free);
void SetDiscIndexSort(FDiscIndexSort Sort);
// The default sort: ascending unsigned hashes.
void SortDiscIndex(FDiscIndex* Table);

// Bob Jenkins' lookup2 hash of the text's bytes with the initial value
// 0x04C11DB7.
DWORD DiscPathHash(const TCHAR* Text);
DWORD Lookup2Hash(const BYTE* Key, DWORD Length, DWORD InitialValue);

// Drops the published table, giving back what the build allocated.
void FreeDiscIndex();
