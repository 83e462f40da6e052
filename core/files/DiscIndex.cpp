/*
 * Keeps one table of the disc's files, sorted by path hash, so that a name can be opened through
 * its block number. BuildDiscIndex counts and lists the files, copies their paths into one block,
 * hashes and sorts the entries, and publishes the table last. Lookups and opens read that
 * published table and fall back to the plain path when it does not help. The allocator and sort
 * hooks take effect at the next build, and a new build happens only after FreeDiscIndex.
 */
#include "core/files/DiscIndex.h"
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
	// Listings of a changing or failing disc are tried this often.
	constexpr INT LISTING_TRIES = 8;
	// Longest block-number path: "disc0:/sce_lbn0x" and eight digits,
	// "_size0x" and eight digits.
	constexpr INT BLOCK_PATH_SIZE = 48;

	void* DefaultAllocate(size_t Size) { return malloc(Size); }
	void DefaultFree(void* Block) { free(Block); }

	FDiscIndexAllocate IndexAllocate = DefaultAllocate;
	FDiscIndexFree IndexFree = DefaultFree;
	FDiscIndexSort IndexSort = SortDiscIndex;

	// The published table and what of it the build allocated.
	FDiscIndex* Published = nullptr;
	// Kept from the build, so the table goes back to the matching free function even if the hooks
	// are changed afterwards.
	FDiscIndexFree PublishedFree = nullptr;
	// The record and entries may belong to the caller of BuildDiscIndex; these marks keep
	// FreeDiscIndex from releasing them. The path block is allocated by the build in either case.
	bool OwnsRecord = false;
	bool OwnsEntries = false;

	// Reads the lowest byte first, one byte at a time, so the key needs no alignment and the hash
	// does not depend on the machine's byte order.
	inline DWORD ReadWord(const BYTE* K)
	{
		return (DWORD)K[0] | ((DWORD)K[1] << 8) | ((DWORD)K[2] << 16) | ((DWORD)K[3] << 24);
	}

	// The steps rely on unsigned wrap-around and on their order. Each line uses results of the
	// lines before it, so moving one changes the hashes.
	inline void Mix(DWORD& A, DWORD& B, DWORD& C)
	{
		A -= B;
		A -= C;
		A ^= (C >> 13);
		B -= C;
		B -= A;
		B ^= (A << 8);
		C -= A;
		C -= B;
		C ^= (B >> 13);
		A -= B;
		A -= C;
		A ^= (C >> 12);
		B -= C;
		B -= A;
		B ^= (A << 16);
		C -= A;
		C -= B;
		C ^= (B >> 5);
		A -= B;
		A -= C;
		A ^= (C >> 3);
		B -= C;
		B -= A;
		B ^= (A << 10);
		C -= A;
		C -= B;
		C ^= (B >> 15);
	}

	INT OpenTable(const TCHAR* Path, INT Flags, INT Mode, bool Async)
	{
		if (!Path)
			return FILE_ERROR_INVALID_ARGUMENT;
		auto Open = [&](const TCHAR* P) { return Async ? PlatformIoOpenAsync(P, Flags, Mode) : PlatformIoOpen(P, Flags, Mode); };
		if (const FDiscIndexEntry* E = LookupDiscFile(Path))
		{
			TCHAR BlockPath[BLOCK_PATH_SIZE];
			// A path that cannot be formatted, or a block open that fails, falls through to
			// opening by name.
			if (PlatformDiscFormatBlockPath(E->FirstBlock, E->Size, BlockPath, sizeof(BlockPath)) > 0)
			{
				INT Fd = Open(BlockPath);
				if (Fd >= 0)
					return Fd;
			}
			// A table of an earlier disc: the name still finds the file.
		}
		return Open(Path);
	}
}

DWORD Lookup2Hash(const BYTE* K, DWORD Length, DWORD InitialValue)
{
	DWORD A = 0x9E3779B9u, B = 0x9E3779B9u, C = InitialValue;
	DWORD Len = Length;
	while (Len >= 12)
	{
		A += ReadWord(K);
		B += ReadWord(K + 4);
		C += ReadWord(K + 8);
		Mix(A, B, C);
		K += 12;
		Len -= 12;
	}
	// The total length goes into the low byte of C and up, which is why the cases for bytes 9 to
	// 11 start at a shift of 8. A 14-byte key takes one full round, then enters at case 2 and adds
	// its last two bytes to A.
	C += Length;
	switch (Len)
	{
	case 11: C += (DWORD)K[10] << 24; [[fallthrough]];
	case 10: C += (DWORD)K[9] << 16; [[fallthrough]];
	case 9: C += (DWORD)K[8] << 8; [[fallthrough]];
	case 8: B += (DWORD)K[7] << 24; [[fallthrough]];
	case 7: B += (DWORD)K[6] << 16; [[fallthrough]];
	case 6: B += (DWORD)K[5] << 8; [[fallthrough]];
	case 5: B += K[4]; [[fallthrough]];
	case 4: A += (DWORD)K[3] << 24; [[fallthrough]];
	case 3: A += (DWORD)K[2] << 16; [[fallthrough]];
	case 2: A += (DWORD)K[1] << 8; [[fallthrough]];
	case 1: A += K[0]; break;
	default: break;
	}
	Mix(A, B, C);
	return C;
}

// The text is hashed exactly as given, so case and the leading slash matter; MakeDevicePath
// produces the upper-cased form with the slash.
DWORD DiscPathHash(const TCHAR* Text)
{
	if (!Text)
		Text = "";
	return Lookup2Hash((const BYTE*)Text, (DWORD)strlen(Text), 0x04C11DB7u);
}

void SortDiscIndex(FDiscIndex* Table)
{
	if (!Table || !Table->Entries || Table->Count <= 1)
		return;
	// Entries with equal hashes may end up in any order; LookupDiscFile compares paths among them.
	// A replacement sort must also give ascending unsigned hashes, or the halving search misses
	// files.
	std::sort(Table->Entries, Table->Entries + Table->Count,
		[](const FDiscIndexEntry& A, const FDiscIndexEntry& B) { return A.Hash < B.Hash; });
}

void SetDiscIndexAllocator(FDiscIndexAllocate Allocate, FDiscIndexFree Free)
{
	IndexAllocate = Allocate ? Allocate : DefaultAllocate;
	IndexFree = Free ? Free : DefaultFree;
}

void SetDiscIndexSort(FDiscIndexSort Sort)
{
	IndexSort = Sort ? Sort : SortDiscIndex;
}

FDiscIndex* GetDiscIndex()
{
	return Published;
}

FDiscIndex* BuildDiscIndex(const TCHAR* Root, FDiscIndex* Table, UBOOL Recursive)
{
	// An existing table is returned whatever Root or Table says.
	if (Published)
		return Published;
	if (!Root)
		return nullptr;
	// Both hooks are read once, so all blocks of this build use one matching pair.
	FDiscIndexAllocate Allocate = IndexAllocate;
	FDiscIndexFree Free = IndexFree;

	FDiscIndex* T = Table;
	bool OwnRecord = false, OwnEntries = false;
	if (T)
	{
		// A caller's table states its capacity in Count, and Entries must have room for one more
		// record: a Count of 10 needs 11, since the closing record is cleared too.
		if (T->Count < 0 || !T->Entries)
			return nullptr;
	}
	else
	{
		T = (FDiscIndex*)Allocate(sizeof(FDiscIndex));
		if (!T)
			return nullptr;
		OwnRecord = true;
		INT Count = -1;
		for (INT Try = 0; Try < LISTING_TRIES && Count < 0; Try++)
		{
			DiscReady();
			Count = PlatformDiscCountFiles(Root, Recursive != 0);
		}
		// Each entry and each listed file must be addressable.
		if (Count < 0 || (size_t)Count + 1 > (size_t)INT_MAX / sizeof(FPlatformDiscFile))
		{
			Free(T);
			return nullptr;
		}
		T->Count = Count;
		T->Entries = (FDiscIndexEntry*)Allocate(((size_t)Count + 1) * sizeof(FDiscIndexEntry));
		if (!T->Entries)
		{
			Free(T);
			return nullptr;
		}
		OwnEntries = true;
	}
	T->Paths = nullptr;
	T->PathsSize = 0;
	memset(T->Entries, 0, ((size_t)T->Count + 1) * sizeof(FDiscIndexEntry));

	// Releases only the record and entries this build allocated. Callers free Files first, and the
	// path block needs no release because its allocation is the last step that can fail.
	auto Fail = [&]() -> FDiscIndex* {
		if (OwnEntries)
			Free(T->Entries);
		if (OwnRecord)
			Free(T);
		return nullptr;
	};

	// The files, listed again from the start while the listing fails or
	// the disc shows another number of files than was counted.
	const INT Count = T->Count;
	FPlatformDiscFile* Files = nullptr;
	if (Count > 0)
	{
		Files = (FPlatformDiscFile*)Allocate((size_t)Count * sizeof(FPlatformDiscFile));
		if (!Files)
			return Fail();
	}
	INT Listed = -1;
	for (INT Try = 0; Try < LISTING_TRIES; Try++)
	{
		DiscReady();
		Listed = PlatformDiscListFiles(Root, Recursive != 0, Files, Count);
		if (Listed == Count)
			break;
	}
	if (Listed < 0)
	{
		if (Files)
			Free(Files);
		return Fail();
	}
	// A listing that still differs after the last try is accepted. With a Count of 10, a result of
	// 12 keeps 10 entries, and a result of 8 keeps 8 and leaves the rest zero.
	const INT Used = std::min(Listed, Count);

	size_t PathsSize = 0;
	// The length is bounded by the field size, and the copy loop below measures in the same way,
	// so the sum matches what is written.
	for (INT i = 0; i < Used; i++)
		PathsSize += strnlen(Files[i].Path, sizeof(Files[i].Path) - 1) + 1;
	// Offsets and the block size are stored as DWORD, so a larger block could not be addressed.
	if (PathsSize > 0xFFFFFFFFu)
	{
		Free(Files);
		return Fail();
	}
	if (Used > 0)
	{
		T->Paths = (TCHAR*)Allocate(PathsSize);
		if (!T->Paths)
		{
			Free(Files);
			return Fail();
		}
	}
	size_t Offset = 0;
	for (INT i = 0; i < Used; i++)
	{
		size_t Len = strnlen(Files[i].Path, sizeof(Files[i].Path) - 1);
		memcpy(T->Paths + Offset, Files[i].Path, Len);
		T->Paths[Offset + Len] = 0;
		FDiscIndexEntry& E = T->Entries[i];
		E.Hash = DiscPathHash(T->Paths + Offset);
		E.FirstBlock = Files[i].FirstBlock;
		E.Size = Files[i].Size;
		// The first path starts at 0; if it has four characters, it takes five bytes with its
		// terminator and the second starts at 5.
		E.PathOffset = (DWORD)Offset;
		Offset += Len + 1;
	}
	T->PathsSize = (DWORD)PathsSize;
	// Count must shrink before the sort; otherwise unused zero records would be sorted in front of
	// the real entries.
	T->Count = Used;
	if (Files)
		Free(Files);

	// The table is not yet published here, so a sort hook must work on the table it is passed:
	// GetDiscIndex still answers null.
	IndexSort(T);
	Published = T;
	PublishedFree = Free;
	OwnsRecord = OwnRecord;
	OwnsEntries = OwnEntries;
	return T;
}

const TCHAR* DiscIndexEntryPath(const FDiscIndexEntry* Entry)
{
	const FDiscIndex* T = Published;
	// Offsets are resolved against the published table, so an entry is meaningful only while its
	// own table is the published one.
	if (!T || !Entry || !T->Paths || Entry->PathOffset >= T->PathsSize)
		return nullptr;
	return T->Paths + Entry->PathOffset;
}

const FDiscIndexEntry* LookupDiscFile(const TCHAR* Path)
{
	const FDiscIndex* T = Published;
	if (!T || !Path || !T->Entries || T->Count <= 0)
		return nullptr;
	const DWORD Hash = DiscPathHash(Path);
	// Halving search over the sorted entries (the closing record of zeros
	// is not one of them).
	INT Low = 0, High = T->Count - 1, Found = -1;
	// The bounds are signed so that High can reach -1 when the hash is below the first entry,
	// which ends the loop.
	while (High >= Low)
	{
		INT Middle = Low + (High - Low) / 2;
		DWORD H = T->Entries[Middle].Hash;
		if (H == Hash)
		{
			Found = Middle;
			break;
		}
		if (Hash < H)
			High = Middle - 1;
		else
			Low = Middle + 1;
	}
	if (Found < 0)
		return nullptr;
	// Every entry with this hash lies next to the one found.
	while (Found > 0 && T->Entries[Found - 1].Hash == Hash)
		Found--;
	// For hashes 3, 7, 7, 7, 9 and a wanted 7, the search hits index 2, steps back to 1 and
	// compares the paths at 1 to 3. An equal hash alone is not a match.
	for (INT i = Found; i < T->Count && T->Entries[i].Hash == Hash; i++)
	{
		const TCHAR* Stored = DiscIndexEntryPath(&T->Entries[i]);
		if (Stored && strcmp(Stored, Path) == 0)
			return &T->Entries[i];
	}
	return nullptr;
}

INT OpenByTable(const TCHAR* Path, INT Flags, INT Mode)
{
	return OpenTable(Path, Flags, Mode, false);
}

INT OpenByTableAsync(const TCHAR* Path, INT Flags, INT Mode)
{
	return OpenTable(Path, Flags, Mode, true);
}

void FreeDiscIndex()
{
	FDiscIndex* T = Published;
	if (!T)
		return;
	// Unpublished first, so lookups find no table from here on. Entry and path pointers handed out
	// earlier must not be used after this call.
	Published = nullptr;
	FDiscIndexFree Free = PublishedFree ? PublishedFree : DefaultFree;
	if (T->Paths)
		Free(T->Paths);
	T->Paths = nullptr;
	T->PathsSize = 0;
	// A caller's table keeps its Entries and its Count, which the build may have lowered to the
	// number of files listed.
	if (OwnsEntries)
		Free(T->Entries);
	if (OwnsRecord)
		Free(T);
	OwnsRecord = OwnsEntries = false;
	PublishedFree = nullptr;
}
