/*
 * Loads maps from a common and, in a localised project, a second maps file into two slots, one for
 * the fix map and one for the current map. A load finds the map's descriptor by name, reads and
 * checks its block, loads the resident resources, then loads the fix submap, whose buffers feed
 * samples left out until then. Changing the submap swaps another set of buffers in the same way.
 * All state sits in GMaps, and a block id leads to a slot, a half and an index there. The fix map
 * goes in before the current map and comes out after it.
 */
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndBankResources.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
	// The first pair indexes Half and Tables, the second indexes Slots. Both run from 0 to 1, so
	// swapped arguments still compile and stay in range.
	enum : INT
	{
		COMMON = 0,
		LOCALISED = 1,
		MAP_SLOT = 0,
		FIX_SLOT = 1,
	};

	struct FBuffer
	{
		INT Kind;
		BYTE* Address;
		DWORD Size;
	};

	// Count is the number of buffers allocated so far, which can be less than the room in List
	// while a submap loads. An entry with a null Address was given back early and is passed over.
	struct FBuffers
	{
		FBuffer* List = nullptr;
		INT Count = 0;
	};

	// A block as checked: every table inside it.
	struct FHalf
	{
		// SND_MAP_NONE marks the half as free. LoadBlock sets the id as its last step, so a block
		// that failed halfway is not taken for a loaded map.
		INT MapId = SND_MAP_NONE;
		// The one submap loaded besides the fix submap, which has its own flag and its own buffer
		// list.
		INT SubMap = SND_MAP_NONE;
		INT SubMapFixLoaded = 0;
		BYTE* Block = nullptr;
		DWORD BlockSize = 0;
		// Parallel to the block's disk records: index 5 here is the memory side of disk record 5.
		SndResource* Records = nullptr;
		INT RecordCount = 0;
		FBuffers FixBuffers;
		FBuffers Current;
	};

	struct FSlot
	{
		FHalf Half[2];
		INT Loaded = 0;
		char Name[SND_MAP_NAME_LENGTH + 1] = {};
	};

	// Loaded is needed besides Descriptors, since a table that was read and has no maps also has a
	// null pointer.
	struct FTable
	{
		DWORD Version = (DWORD)SND_MAP_NONE;
		BYTE* Descriptors = nullptr;
		DWORD Count = 0;
		bool Loaded = false;
	};

	// A Fix of exactly 1 sends the map to the fix slot, any other value to the map slot. Offset
	// and Size place the block in the maps file and are not checked until LoadBlock.
	struct FDescriptor
	{
		DWORD Fix;
		DWORD Id;
		DWORD Offset;
		DWORD Size;
		char Name[SND_MAP_DESCRIPTOR_NAME_SIZE + 1];
	};

	struct FMapLayer
	{
		FSlot Slots[2];
		FTable Tables[2];
		bool Initialised = false;
	};
	FMapLayer GMaps;

	void Trace(const char* Text)
	{
		SND_fn_vDebugTrace(Text);
	}

	// The copy allows an unaligned offset. The bytes are taken in the machine's own order, and the
	// caller has to make sure that four of them are there.
	DWORD Word(const BYTE* P, DWORD Offset)
	{
		DWORD V;
		memcpy(&V, P + Offset, 4);
		return V;
	}

	// Testing Offset first keeps Size - Offset from wrapping. With Size 100 and Offset 90, a
	// Length of 10 fits and 11 does not; Offset 101 fails before the subtraction.
	bool Fits(DWORD Offset, uint64_t Length, DWORD Size)
	{
		return Offset <= Size && Length <= Size - Offset;
	}

	bool Localised()
	{
		const SndProjectHeader* H = SND_fn_pGetProjectHeader();
		return H && H->Localised != 0;
	}

	INT Halves()
	{
		return Localised() ? 2 : 1;
	}

	// The name starts as MAPS.SMX for the common half or MAPS.LMX for the localised one, and the
	// platform letter is then put in by the call that edits Name in place.
	void MapsFileName(INT Half, char* Out, INT Size)
	{
		char Name[16];
		snprintf(Name, sizeof(Name), "MAPS.%cMX", Half == LOCALISED ? 'L' : 'S');
		SND_fn_bGetPlatformLetter(Name);
		SND_fn_vFindDataFile(Name, Out, Size);
	}

	INT OpenMapsFile(INT Half)
	{
		char Path[SND_DIRECTORY_SIZE];
		MapsFileName(Half, Path, sizeof(Path));
		return SndFileOpen(Path);
	}

	// Seeks to the end and back, so the file is left at its start whatever the position was
	// before. Callers treat a negative size as a failed seek.
	INT FileSize(INT File)
	{
		const INT Size = SndFileSeek(File, 0, 2);
		SndFileSeek(File, 0, 0);
		return Size;
	}

	void FreeTable(FTable& T)
	{
		SndFree(T.Descriptors);
		T = FTable();
	}

	void FreeTables()
	{
		FreeTable(GMaps.Tables[COMMON]);
		FreeTable(GMaps.Tables[LOCALISED]);
	}

	// The descriptor table of a maps file, read on first need.
	FTable* TableOf(INT Half)
	{
		// A good table stays in memory for later lookups. A failed read is not remembered: the
		// entry is reset, and the next call opens the file again.
		FTable& T = GMaps.Tables[Half];
		if (T.Loaded)
			return &T;
		char Path[SND_DIRECTORY_SIZE];
		MapsFileName(Half, Path, sizeof(Path));
		const INT File = SndFileOpen(Path);
		char Text[SND_DIRECTORY_SIZE + 64];
		bool Ok = false;
		BYTE Header[SND_MAPS_HEADER_SIZE];
		if (File == -1)
		{
			snprintf(Text, sizeof(Text), "ERROR: Cannot open maps file %s.", Path);
			Trace(Text);
		}
		else if (SndFileRead(File, sizeof(Header), Header) != (INT)sizeof(Header))
		{
			snprintf(Text, sizeof(Text), "ERROR: Error reading, project file is corrupted %s.", Path);
			Trace(Text);
		}
		else if ((T.Version = Word(Header, 0)) != SND_MAPS_VERSION)
			Trace("ERROR: Invalid Maps BigFile version number.");
		else
		{
			const DWORD Offset = Word(Header, 4), Count = Word(Header, 8);
			const INT Size = FileSize(File);
			// The product is made in 64 bits so that a huge Count cannot wrap and pass. Once it
			// fits in a non-negative INT size, the INT casts in the seek and the read below cannot
			// overflow either.
			if (Size < 0 || !Fits(Offset, (uint64_t)Count * SND_MAP_DESCRIPTOR_SIZE, (DWORD)Size))
				Trace("ERROR: Maps file is corrupted.");
			else if (Count && !(T.Descriptors = (BYTE*)SndMalloc((size_t)Count * SND_MAP_DESCRIPTOR_SIZE)))
				Trace("ERROR: Cannot get maps descriptors, memory allocation failed.");
			else if (SndFileSeek(File, (INT)Offset, 0) != (INT)Offset)
				Trace("ERROR: Maps file is corrupted.");
			else if (Count && SndFileRead(File, (INT)(Count * SND_MAP_DESCRIPTOR_SIZE), T.Descriptors) != (INT)(Count * SND_MAP_DESCRIPTOR_SIZE))
				Trace("ERROR: Error reading, project file is corrupted.");
			else
			{
				T.Count = Count;
				Ok = true;
			}
		}
		if (File != -1)
			SndFileClose(File);
		if (!Ok)
		{
			FreeTable(T);
			return nullptr;
		}
		T.Loaded = true;
		return &T;
	}

	bool FindDescriptor(INT Half, const char* Name, FDescriptor* Out)
	{
		FTable* T = TableOf(Half);
		if (!T)
		{
			Trace("ERROR: Cannot get Map description, Maps description list is invalid.");
			return false;
		}
		for (DWORD d = 0; d < T->Count; d++)
		{
			const BYTE* D = T->Descriptors + (size_t)d * SND_MAP_DESCRIPTOR_SIZE;
			// One byte longer than the field and zero-filled, so a name that takes up the whole
			// field still ends in a terminator for strcasecmp. With duplicate names the first
			// descriptor wins.
			char Stored[SND_MAP_DESCRIPTOR_NAME_SIZE + 1] = {};
			memcpy(Stored, D + SND_MAP_DESCRIPTOR_NAME, SND_MAP_DESCRIPTOR_NAME_SIZE);
			if (!strcasecmp(Stored, Name))
			{
				*Out = {Word(D, 0), Word(D, 4), Word(D, 8), Word(D, 12), {}};
				memcpy(Out->Name, Stored, sizeof(Stored));
				return true;
			}
		}
		return false;
	}

	// The block's header words.
	DWORD Header(const FHalf& H, INT Index)
	{
		// Index counts 32-bit words, so index 4 reads byte 16. Words 1, 3 and 5 hold the offsets
		// of the events, records and submaps, each followed by its count; words 7 and 8 hold the
		// data area's offset and whether there is one.
		return Word(H.Block, 4 * (DWORD)Index);
	}
	BYTE* DataArea(const FHalf& H, DWORD* Size)
	{
		// CheckBlock has refused an offset beyond the block, so the size below cannot wrap: offset
		// 96 in a block of 4096 bytes leaves 4000.
		if (!Header(H, 8))
		{
			*Size = 0;
			return nullptr;
		}
		*Size = H.BlockSize - Header(H, 7);
		return H.Block + Header(H, 7);
	}
	const BYTE* DiskRecord(const FHalf& H, INT Index)
	{
		return H.Block + Header(H, 3) + (size_t)Index * SND_MAP_RESOURCE_SIZE;
	}
	SndEvent* EventAt(const FHalf& H, INT Index)
	{
		// Events are used in place, not copied, so a pointer from here is good only as long as the
		// block stays loaded.
		return (SndEvent*)(H.Block + Header(H, 1) + (size_t)Index * SND_MAP_EVENT_SIZE);
	}
	INT EventCount(const FHalf& H)
	{
		return H.Block ? (INT)Header(H, 2) : 0;
	}

	// Every table of a block inside it, every submap's lists inside it.
	bool CheckBlock(const BYTE* B, DWORD Size)
	{
		if (Size < SND_MAP_BLOCK_HEADER_SIZE)
			return false;
		// Offset and Count are word indexes in the header: {3, 4} takes the record table's offset
		// from byte 12 and its count from byte 16.
		const struct
		{
			INT Offset, Count;
			DWORD Record;
		} Tables[] = {{1, 2, SND_MAP_EVENT_SIZE}, {3, 4, SND_MAP_RESOURCE_SIZE}, {5, 6, SND_SUBMAP_RECORD_SIZE}};
		for (const auto& T : Tables)
		{
			const INT Count = (INT)Word(B, 4 * (DWORD)T.Count);
			const DWORD Offset = Word(B, 4 * (DWORD)T.Offset);
			// A block id has 16 bits for the index, and a count of at most 0xFFFF stays within
			// them. The offset of an empty table is not looked at, so nothing may read through it
			// when the count is 0.
			if (Count < 0 || Count > 0xFFFF || (Count && (Offset % 4 || !Fits(Offset, (uint64_t)Count * T.Record, Size))))
				return false;
		}
		if (Word(B, 32) && Word(B, 28) > Size)
			return false;
		const DWORD Table = Word(B, 20);
		// The submap table itself passed the loop above, so its records can be read here.
		for (INT s = 0; s < (INT)Word(B, 24); s++)
		{
			const BYTE* S = B + Table + (size_t)s * SND_SUBMAP_RECORD_SIZE;
			const INT Entries = (INT)Word(S, 8), Buffers = (INT)Word(S, 16);
			if (Entries < 0 || Buffers < 0 || Buffers > 0xFFFF || Entries > 0xFFFF)
				return false;
			// List offsets count from the submap table, not from the block. The sum is made in 64
			// bits: offset 0xFFFFFFF0 plus 32 bytes of entries gives 0x100000010 and fails, where
			// 32 bits would wrap to 16 and pass.
			if (Entries && !Fits(Table, (uint64_t)Word(S, 4) + (uint64_t)Entries * SND_SUBMAP_ENTRY_SIZE, Size))
				return false;
			if (Buffers && !Fits(Table, (uint64_t)Word(S, 12) + (uint64_t)Buffers * SND_SUBMAP_BUFFER_SIZE, Size))
				return false;
			if ((Entries && (Table + Word(S, 4)) % 4) || (Buffers && (Table + Word(S, 12)) % 4))
				return false;
		}
		return true;
	}

	// Reports nothing when the submap is missing, so it also serves as a plain test;
	// SubMapRecordOf is the one that traces. H.Block must not be null.
	const BYTE* FindSubMapRecord(const FHalf& H, INT SubMap)
	{
		const DWORD Table = Header(H, 5);
		for (INT s = 0; s < (INT)Header(H, 6); s++)
		{
			const BYTE* S = H.Block + Table + (size_t)s * SND_SUBMAP_RECORD_SIZE;
			if ((INT)Word(S, 0) == SubMap)
				return S;
		}
		return nullptr;
	}

	// The submap's record in a loaded map's block, with the message of
	// what is missing when there is none.
	const BYTE* SubMapRecordOf(const FHalf& H, INT SubMap)
	{
		if (!H.Block)
		{
			Trace("ERROR: Invalid Map header.");
			return nullptr;
		}
		const BYTE* S = FindSubMapRecord(H, SubMap);
		if (!S)
			Trace("ERROR: Cannot find SubMap.");
		return S;
	}
	const BYTE* EntryOf(const FHalf& H, const BYTE* S, INT Index)
	{
		return H.Block + Header(H, 5) + Word(S, 4) + (size_t)Index * SND_SUBMAP_ENTRY_SIZE;
	}
	const BYTE* BufferOf(const FHalf& H, const BYTE* S, INT Index)
	{
		return H.Block + Header(H, 5) + Word(S, 12) + (size_t)Index * SND_SUBMAP_BUFFER_SIZE;
	}

	bool IsSampleLike(INT Type)
	{
		return Type == SND_RESOURCE_SAMPLE || Type == SND_RESOURCE_MULTITRACK;
	}

	void ResourceError(DWORD Id)
	{
		char Text[96];
		snprintf(Text, sizeof(Text), "ERROR: Resource %d from the group %d cannot be loaded.", (INT)(Id & 0xFFFF), (INT)(Id >> 16));
		Trace(Text);
	}

	bool LoadRecord(const BYTE* Disk, SndResource* Record, const SndBankBlocks& Blocks, const FHalf& H)
	{
		return SND_fn_bLoadResource(Disk, Record, Blocks, {H.Records, (DWORD)H.RecordCount}) != 0;
	}

	// The handles are stopped while the resource is still there. A record that is not loaded is
	// passed over, which lets the undo paths call this for a whole table.
	void UnloadRecord(SndResource* R)
	{
		if (R->Loaded)
		{
			SND_fn_vStopResourceHandles(R);
			SND_fn_vUnloadResource(R);
		}
	}

	void FreeBuffers(FBuffers& B)
	{
		// Count covers just the entries that were filled, so a list cut short by a failed load is
		// freed by the same loop. The reset afterwards keeps a second call from freeing anything
		// twice.
		for (INT b = 0; b < B.Count; b++)
			if (B.List[b].Address)
				SND_fn_vFreeKind(B.List[b].Address, B.List[b].Kind);
		SndFree(B.List);
		B = FBuffers();
	}

	SndResource* RecordOfEntry(const FHalf& H, DWORD Id, const BYTE** Disk)
	{
		// The id is resolved through GMaps and not through H, so H has to be a half of GMaps with
		// its Block and Records already set.
		SndResource* R = SND_fn_pGetBlockResource(Id);
		*Disk = R ? SND_fn_pGetBlockFileResource(Id) : nullptr;
		// An entry naming a record of another half or past its table finds
		// none of this block's.
		if (R && (R < H.Records || R >= H.Records + H.RecordCount))
			return nullptr;
		return R;
	}

	void StopSubMapSounds(FHalf& H, INT SubMap)
	{
		if (!H.Block)
		{
			Trace("ERROR: Cannot stop sounds of SubMap, invalid Map header.");
			return;
		}
		const BYTE* S = FindSubMapRecord(H, SubMap);
		if (!S)
		{
			Trace("ERROR: Cannot stop sounds of SubMap, SubMap not found.");
			return;
		}
		for (INT e = 0; e < (INT)Word(S, 8); e++)
		{
			const BYTE* Disk;
			if (SndResource* R = RecordOfEntry(H, Word(EntryOf(H, S, e), 0), &Disk); R && R->Loaded)
				SND_fn_vStopResourceHandles(R);
		}
	}

	void StopHalfSounds(FHalf& H)
	{
		if (!H.Block)
			return;
		if (H.SubMap != SND_MAP_NONE)
			StopSubMapSounds(H, H.SubMap);
		if (H.SubMapFixLoaded)
			StopSubMapSounds(H, SND_SUBMAP_FIX);
		// Goes over the whole table after the submaps, which also reaches resources that no loaded
		// submap lists.
		for (INT r = 0; r < H.RecordCount; r++)
			if (H.Records[r].Loaded)
				SND_fn_vStopResourceHandles(&H.Records[r]);
	}

	void StopSlotSounds(INT Slot)
	{
		for (INT h = 0; h < Halves(); h++)
			StopHalfSounds(GMaps.Slots[Slot].Half[h]);
		SND_fn_vSynchroSound();
	}

	// --- blocks ---

	bool LoadBlock(const FDescriptor& D, INT Half, void* Buffer, DWORD BufferSize)
	{
		const INT SlotIndex = D.Fix == 1 ? FIX_SLOT : MAP_SLOT;
		FHalf& H = GMaps.Slots[SlotIndex].Half[Half];
		if (H.MapId != SND_MAP_NONE)
		{
			Trace(D.Fix == 1 ? "ERROR: Map fix is already loaded." : "ERROR: A map is already loaded, cannot load more than one map at a time.");
			return false;
		}
		// The block is checked against the file before its memory is taken.
		const INT File = OpenMapsFile(Half);
		if (File == -1)
		{
			Trace("ERROR: Cannot open maps file.");
			return false;
		}
		const INT Size = FileSize(File);
		if (Size < 0 || !Fits(D.Offset, D.Size, (DWORD)Size) || D.Size < SND_MAP_BLOCK_HEADER_SIZE)
		{
			Trace("ERROR: Maps file is corrupted.");
			SndFileClose(File);
			return false;
		}
		BYTE* Block = nullptr;
		bool Owned = false;
		if (Buffer)
		{
			if (BufferSize != D.Size)
			{
				Trace("ERROR: Cannot allocate sufficient memory to load map descriptor.");
				SndFileClose(File);
				return false;
			}
			Block = (BYTE*)Buffer;
		}
		else
		{
			Block = (BYTE*)SndMalloc(D.Size);
			if (!Block)
			{
				Trace("ERROR: Cannot allocate sufficient memory to load map descriptor.");
				SndFileClose(File);
				return false;
			}
			Owned = true;
		}
		bool Ok = false;
		if (SndFileSeek(File, (INT)D.Offset, 0) != (INT)D.Offset || SndFileRead(File, (INT)D.Size, Block) != (INT)D.Size ||
			!CheckBlock(Block, D.Size))
			Trace("ERROR: Maps file is corrupted.");
		else
			Ok = true;
		if (Ok)
		{
			// The half is filled in before any resource loads, because DiskRecord, EventAt and
			// DataArea all read through H.Block.
			H.Block = Block;
			H.BlockSize = D.Size;
			H.RecordCount = (INT)Header(H, 4);
			H.Records = H.RecordCount ? (SndResource*)SndMalloc((size_t)H.RecordCount * sizeof(SndResource)) : nullptr;
			if (H.RecordCount && !H.Records)
			{
				Trace("ERROR: Cannot load map information, memory allocation failed.");
				Ok = false;
			}
		}
		if (Ok)
		{
			if (H.Records)
				memset((void*)H.Records, 0, (size_t)H.RecordCount * sizeof(SndResource));
			// Every record gets its id, also those that stay unloaded below, so a search by id
			// finds them.
			for (INT r = 0; r < H.RecordCount; r++)
				H.Records[r].Id = Word(DiskRecord(H, r), 0);
			DWORD DataSize;
			BYTE* Data = DataArea(H, &DataSize);
			for (INT e = 0; e < EventCount(H); e++)
				SND_fn_bInitBinaryEvent(EventAt(H, e), Data, DataSize);
			SndBankBlocks Blocks = {};
			Blocks.Shared = Data;
			Blocks.SharedSize = DataSize;
			for (INT r = 0; r < H.RecordCount && Ok; r++)
			{
				const BYTE* Disk = DiskRecord(H, r);
				// A sample or multitrack that is not resident takes its data from a submap's
				// buffers, which are not there yet. It stays unloaded until LoadSubMapHalf meets
				// an entry for it.
				if (IsSampleLike((INT)Word(Disk, 4)) && !SND_fn_bIsMapResident(Disk))
					continue;
				if (!LoadRecord(Disk, &H.Records[r], Blocks, H))
				{
					ResourceError(Word(Disk, 0));
					Ok = false;
				}
			}
			if (!Ok)
			{
				// What loaded goes again before its records do, so nothing
				// keeps a resource in freed memory.
				for (INT r = 0; r < H.RecordCount; r++)
					UnloadRecord(&H.Records[r]);
				// The events lie inside the block, and a block in the caller's buffer outlives
				// this failure, so their linked words are cleared.
				for (INT e = 0; e < EventCount(H); e++)
					EventAt(H, e)->Words[SND_BANK_ENTRY_LINKED_WORD] = 0;
			}
		}
		SndFileClose(File);
		if (!Ok)
		{
			SndFree(H.Records);
			if (Owned)
				SndFree(Block);
			// The reset is meant for the block's fields; the two buffer lists are carried across
			// it so that their pointers are not lost.
			const FBuffers Fix = H.FixBuffers, Current = H.Current;
			H = FHalf();
			H.FixBuffers = Fix;
			H.Current = Current;
			return false;
		}
		H.MapId = (INT)D.Id;
		return true;
	}

	bool UnloadBlock(const FDescriptor& D, INT Half, INT KeepBuffers)
	{
		FHalf& H = GMaps.Slots[D.Fix == 1 ? FIX_SLOT : MAP_SLOT].Half[Half];
		if (H.MapId == SND_MAP_NONE || !H.Block)
		{
			Trace("ERROR: Can't unload Map, map Id specified is invalid.");
			return false;
		}
		for (INT r = 0; r < H.RecordCount; r++)
			UnloadRecord(&H.Records[r]);
		for (INT e = 0; e < EventCount(H); e++)
			EventAt(H, e)->Words[SND_BANK_ENTRY_LINKED_WORD] = 0;
		// A kept block has its header cleared after the first word, so its table counts read as 0.
		// Whoever asks to keep it must already hold the pointer, as the half forgets it below.
		if (KeepBuffers)
			memset(H.Block + 4, 0, SND_MAP_BLOCK_HEADER_SIZE - 4);
		else
			SndFree(H.Block);
		SndFree(H.Records);
		H.Block = nullptr;
		H.BlockSize = 0;
		H.Records = nullptr;
		H.RecordCount = 0;
		H.MapId = SND_MAP_NONE;
		return true;
	}

	// --- submaps ---

	bool LoadSubMapHalf(INT SubMap, INT Slot, INT Half)
	{
		FHalf& H = GMaps.Slots[Slot].Half[Half];
		if (SubMap == SND_SUBMAP_FIX && H.SubMapFixLoaded)
		{
			Trace("ERROR: Submap fix of map already loaded.");
			return false;
		}
		// This refuses the fix submap too, so the fix submap has to go in before any other.
		if (H.SubMap != SND_MAP_NONE)
		{
			Trace("ERROR: A SubMap is already loaded.");
			return false;
		}
		const BYTE* S = SubMapRecordOf(H, SubMap);
		if (!S)
			return false;
		FBuffers& Buffers = SubMap == SND_SUBMAP_FIX ? H.FixBuffers : H.Current;
		const INT BufferCount = (INT)Word(S, 16);
		if (BufferCount && !(Buffers.List = (FBuffer*)SndMalloc((size_t)BufferCount * sizeof(FBuffer))))
		{
			SndReportError(SND_ERR_MEMORY, "ERROR: Allocation problem.", SND_SEVERITY_ERROR);
			return false;
		}
		Buffers.Count = 0;
		const INT File = OpenMapsFile(Half);
		bool Ok = File != -1;
		if (!Ok)
			Trace("ERROR: Cannot open maps file.");
		const INT FileBytes = Ok ? FileSize(File) : -1;
		for (INT b = 0; Ok && b < BufferCount; b++)
		{
			const BYTE* E = BufferOf(H, S, b);
			const INT Kind = (INT)Word(E, 0);
			const DWORD Alloc = Word(E, 4), Read = Word(E, 8), Offset = Word(E, 12);
			// Kind later indexes the arrays of SndBankBlocks, so it is held to 0 to 3 here. Read
			// may be smaller than Alloc but not larger, or the read would run past the buffer.
			if (Kind < 0 || Kind > 3 || Read > Alloc || FileBytes < 0 || !Fits(Offset, Read, (DWORD)FileBytes))
			{
				Trace("ERROR: Maps file is corrupted.");
				Ok = false;
				break;
			}
			// A zero-sized buffer still asks for one byte, so that a null result can only mean a
			// failed allocation. Its listed Size stays 0, and any entry that points into it is
			// refused further down.
			BYTE* Address = (BYTE*)SND_fn_pAllocKind(Alloc ? Alloc : 1, nullptr, Kind);
			if (!Address)
			{
				Trace("ERROR: Cannot load submap, memory allocation failed.");
				Ok = false;
				break;
			}
			// Listed before it is read, so that a failed read leaves it where FreeBuffers finds
			// it.
			Buffers.List[Buffers.Count++] = {Kind, Address, Alloc};
			if (SndFileSeek(File, (INT)Offset, 0) != (INT)Offset || (Read && SND_fn_lReadKind(File, (INT)Read, Address, Kind) != (INT)Read))
			{
				Trace("ERROR: Maps file is corrupted.");
				Ok = false;
			}
		}
		for (INT e = 0; Ok && e < (INT)Word(S, 8); e++)
		{
			const BYTE* Entry = EntryOf(H, S, e);
			const DWORD Id = Word(Entry, 0), Offset = Word(Entry, 4);
			// An entry without a resource is skipped before the lookup, which would otherwise end
			// the load as corrupted.
			if (Id == (DWORD)SND_MAP_NONE)
				continue;
			const BYTE* Disk;
			SndResource* R = RecordOfEntry(H, Id, &Disk);
			if (!R || !Disk)
			{
				Trace("ERROR: Maps file is corrupted.");
				Ok = false;
				break;
			}
			// Other types were loaded together with the block, and a sample that is already in is
			// not loaded a second time.
			if (!IsSampleLike((INT)Word(Disk, 4)) || R->Loaded)
				continue;
			const INT Kind = GetResourceSubBlock(Disk);
			const FBuffer* Found = nullptr;
			// The first buffer of the kind is used. A match also shows that Kind is within 0 to 3,
			// as the list holds no others, so it can index Blocks below.
			for (INT b = 0; b < Buffers.Count && !Found; b++)
				if (Buffers.List[b].Kind == Kind && Buffers.List[b].Address)
					Found = &Buffers.List[b];
			if (!Found)
			{
				Trace("ERROR: Cannot find SubBlock in SubMap list.");
				Ok = false;
				break;
			}
			if (Offset >= Found->Size)
			{
				Trace("ERROR: Maps file is corrupted.");
				Ok = false;
				break;
			}
			// The resource sees the buffer from its own offset on: with a Size of 4096 and an
			// Offset of 1024 it gets Address + 1024 and 3072 bytes.
			SndBankBlocks Blocks = {};
			Blocks.Has[Kind] = true;
			Blocks.Block[Kind] = Found->Address + Offset;
			Blocks.BlockSize[Kind] = Found->Size - Offset;
			Blocks.Shared = DataArea(H, &Blocks.SharedSize);
			if (!LoadRecord(Disk, R, Blocks, H))
			{
				ResourceError(Word(Disk, 0));
				Ok = false;
			}
		}
		if (File != -1)
			SndFileClose(File);
		if (!Ok)
		{
			// The resources loaded from these buffers go before the buffers.
			for (INT e = 0; e < (INT)Word(S, 8); e++)
			{
				const BYTE* Disk;
				if (SndResource* R = RecordOfEntry(H, Word(EntryOf(H, S, e), 0), &Disk); R && Disk && IsSampleLike((INT)Word(Disk, 4)))
					UnloadRecord(R);
			}
			FreeBuffers(Buffers);
			return false;
		}
		// Temporary buffers are needed only while the entries load. The list entry stays with a
		// null Address, which FreeBuffers and SndSubMapBufferCount pass over.
		for (INT b = 0; b < Buffers.Count; b++)
			if (Buffers.List[b].Kind == SND_MEMORY_KIND_TEMPORARY && Buffers.List[b].Address)
			{
				SND_fn_vFreeKind(Buffers.List[b].Address, SND_MEMORY_KIND_TEMPORARY);
				Buffers.List[b].Address = nullptr;
			}
		if (SubMap == SND_SUBMAP_FIX)
			H.SubMapFixLoaded = 1;
		else
			H.SubMap = SubMap;
		return true;
	}

	// Returns false in two different cases. An early refusal leaves everything loaded, while a
	// listed sample that was not loaded only spoils the result: the buffers are freed and the
	// submap is marked as gone all the same.
	bool UnloadSubMapHalf(INT SubMap, INT Slot, INT Half)
	{
		FHalf& H = GMaps.Slots[Slot].Half[Half];
		if (SubMap == SND_MAP_NONE)
		{
			Trace("ERROR: Can't unload SubMap, SubMap Id specified is invalid.");
			return false;
		}
		// The fix submap comes out last, so it is refused while another submap is in.
		if (SubMap == SND_SUBMAP_FIX)
		{
			if (H.SubMapFixLoaded && H.SubMap != SND_MAP_NONE)
			{
				Trace("ERROR: Can't unload SubMapFix because another SubMap is loaded.");
				return false;
			}
		}
		else if (H.SubMap != SubMap)
		{
			Trace(H.SubMap == SND_MAP_NONE ? "ERROR: Can't unload SubMap, there's no SubMap currently loaded."
										   : "ERROR: Can't unload SubMap, another SubMap is loaded.");
			return false;
		}
		const BYTE* S = SubMapRecordOf(H, SubMap);
		if (!S)
			return false;
		FBuffers& Buffers = SubMap == SND_SUBMAP_FIX ? H.FixBuffers : H.Current;
		bool Ok = true;
		// The resources go before their buffers, so that none is left
		// pointing into freed memory.
		for (INT e = 0; e < (INT)Word(S, 8); e++)
		{
			const BYTE* Disk;
			SndResource* R = RecordOfEntry(H, Word(EntryOf(H, S, e), 0), &Disk);
			if (!R || !Disk || !IsSampleLike((INT)Word(Disk, 4)))
				continue;
			if (R->Loaded)
				UnloadRecord(R);
			else
			{
				char Text[96];
				snprintf(Text, sizeof(Text), "ERROR: Can't unload resource %d from %d group which is not loaded.", (INT)(R->Id & 0xFFFF),
					(INT)(R->Id >> 16));
				Trace(Text);
				Ok = false;
			}
		}
		FreeBuffers(Buffers);
		if (SubMap == SND_SUBMAP_FIX)
			H.SubMapFixLoaded = 0;
		else
			H.SubMap = SND_MAP_NONE;
		return Ok;
	}

	bool UnloadSubMap(INT SubMap, INT Slot)
	{
		// Sounds of all halves are stopped and synchronised before the first resource goes. The
		// test with FindSubMapRecord keeps a submap that a half lacks from being traced here and
		// again by the unload.
		for (INT h = 0; h < Halves(); h++)
			if (GMaps.Slots[Slot].Half[h].Block && FindSubMapRecord(GMaps.Slots[Slot].Half[h], SubMap))
				StopSubMapSounds(GMaps.Slots[Slot].Half[h], SubMap);
		SND_fn_vSynchroSound();
		if (Localised() && !UnloadSubMapHalf(SubMap, Slot, LOCALISED))
			return false;
		return UnloadSubMapHalf(SubMap, Slot, COMMON);
	}

	// Both halves get the submap or neither does: when the localised half fails, the common one is
	// unloaded again.
	bool LoadSubMap(INT SubMap, INT Slot)
	{
		if (!LoadSubMapHalf(SubMap, Slot, COMMON))
			return false;
		if (Localised() && !LoadSubMapHalf(SubMap, Slot, LOCALISED))
		{
			UnloadSubMapHalf(SubMap, Slot, COMMON);
			return false;
		}
		return true;
	}

	bool ChangeSubMap(INT SubMap)
	{
		if (!GMaps.Initialised)
		{
			Trace("ERROR: Project has not been initialized yet.");
			return false;
		}
		INT Slot;
		// The current map comes first, so the fix map's submaps can be changed only while no
		// current map is loaded.
		if (GMaps.Slots[MAP_SLOT].Loaded)
			Slot = MAP_SLOT;
		else if (GMaps.Slots[FIX_SLOT].Loaded)
			Slot = FIX_SLOT;
		else
		{
			Trace("No map is currenlty loaded; cannot change SubMap.");
			return false;
		}
		const INT Current = GMaps.Slots[Slot].Half[COMMON].SubMap;
		if (SubMap == Current && SubMap != SND_MAP_NONE)
			return true;
		// The old submap goes before the new one is tried, so a failed load leaves the slot with
		// no submap other than the fix one.
		if (Current != SND_MAP_NONE && !UnloadSubMap(Current, Slot))
			return false;
		return LoadSubMap(SubMap, Slot);
	}

	// --- maps ---

	bool Descriptors(const char* Name, FDescriptor* Common, FDescriptor* Local, bool ForLoad, const char* MissingLocal)
	{
		if (!FindDescriptor(COMMON, Name, Common))
		{
			char Text[128];
			if (ForLoad)
				snprintf(Text, sizeof(Text), "ERROR: Cannot load map: '%s' - not found in Maps BigFile", Name);
			else
				snprintf(Text, sizeof(Text), "ERROR: Cannot load map, can't find map in Maps BigFile.");
			Trace(Text);
			return false;
		}
		if (Localised() && !FindDescriptor(LOCALISED, Name, Local))
		{
			Trace(MissingLocal);
			return false;
		}
		return true;
	}

	bool UnloadByName(const char* Name, INT KeepBuffers)
	{
		FDescriptor C = {}, L = {};
		if (!Descriptors(Name, &C, &L, false, "ERROR: Cannot load map, can't find map in Maps BigFile."))
		{
			FreeTables();
			return false;
		}
		const INT Slot = C.Fix == 1 ? FIX_SLOT : MAP_SLOT;
		FHalf& H = GMaps.Slots[Slot].Half[COMMON];
		// The order is that of the load reversed. The submaps go before the blocks because the
		// lists of what to release are inside the blocks.
		if (H.SubMap != SND_MAP_NONE && !UnloadSubMap(H.SubMap, Slot))
			return false;
		if (!UnloadSubMap(SND_SUBMAP_FIX, Slot))
			return false;
		if (!UnloadBlock(C, COMMON, KeepBuffers))
			return false;
		if (Localised() && !UnloadBlock(L, LOCALISED, KeepBuffers))
			return false;
		return true;
	}

	bool UnloadMapWithNames(INT KeepBuffers)
	{
		FSlot& S = GMaps.Slots[MAP_SLOT];
		if (!S.Loaded)
			return true;
		// A copy, because the slot's name is emptied before the event names are unloaded by it.
		char Name[SND_MAP_NAME_LENGTH + 1];
		memcpy(Name, S.Name, sizeof(Name));
		const bool Ok = UnloadByName(Name, KeepBuffers);
		// The slot counts as empty even after a failed unload, which lets the fix map be unloaded
		// next; SND_fn_bShutdownMapMode releases whatever stayed behind.
		S.Loaded = 0;
		S.Name[0] = 0;
		SND_fn_bUnloadMapEventNames(Name);
		if (!Ok)
			Trace("ERROR: Error while unloading current map.");
		SND_fn_vResolveResourceReferences();
		return Ok;
	}

	bool UnloadFix(INT KeepBuffers)
	{
		// Having no fix map loaded is a success, but a loaded current map blocks the unload even
		// then.
		if (GMaps.Slots[MAP_SLOT].Loaded)
		{
			Trace("ERROR: Cannot unload Map Fix, Current Map must be unloaded first.");
			return false;
		}
		FSlot& S = GMaps.Slots[FIX_SLOT];
		if (!S.Loaded)
			return true;
		char Name[SND_MAP_NAME_LENGTH + 1];
		memcpy(Name, S.Name, sizeof(Name));
		const bool Ok = UnloadByName(Name, KeepBuffers);
		SND_fn_bUnloadMapEventNames(Name);
		S.Loaded = 0;
		S.Name[0] = 0;
		if (!Ok)
			Trace("ERROR: Error while unloading map fix.");
		SND_fn_vResolveResourceReferences();
		return Ok;
	}

	// Steps 2 to 8 of a map load; false drops the descriptor tables.
	INT LoadMap(const char* Name, void* CB, DWORD CS, void* LB, DWORD LS)
	{
		if (strcasecmp(Name, "Fix") && GMaps.Slots[MAP_SLOT].Loaded)
			StopSlotSounds(MAP_SLOT);
		FDescriptor C = {}, L = {};
		if (!Descriptors(Name, &C, &L, true, "ERROR: Cannot load map, can't find map in localised Maps BigFile."))
			return -1;
		if (C.Fix == 1)
		{
			if (GMaps.Slots[FIX_SLOT].Loaded)
				return 1;
			if (GMaps.Slots[MAP_SLOT].Loaded)
			{
				Trace("ERROR: Cannot load Map Fix, another Map is already loaded.");
				return 0;
			}
		}
		else if (GMaps.Slots[MAP_SLOT].Loaded)
		{
			// The wanted name is cut to the length the slot stores, so a longer name still matches
			// the map it was loaded as.
			char Stored[SND_MAP_NAME_LENGTH + 1] = {};
			memcpy(Stored, C.Name, SND_MAP_NAME_LENGTH);
			if (!strcasecmp(GMaps.Slots[MAP_SLOT].Name, Stored))
				return 1;
			if (!UnloadMapWithNames(0))
			{
				Trace("ERROR: Cannot unload current Map.");
				return -1;
			}
		}
		const INT Slot = C.Fix == 1 ? FIX_SLOT : MAP_SLOT;
		if (!LoadBlock(C, COMMON, CB, CS))
			return -1;
		if (Localised() && !LoadBlock(L, LOCALISED, LB, LS))
		{
			// KeepBuffers follows from who supplied the memory: the caller's buffer is left to the
			// caller, the half's own block is freed.
			UnloadBlock(C, COMMON, CB != nullptr);
			return -1;
		}
		if (!LoadSubMap(SND_SUBMAP_FIX, Slot))
		{
			UnloadBlock(C, COMMON, CB != nullptr);
			if (Localised())
				UnloadBlock(L, LOCALISED, LB != nullptr);
			return -1;
		}
		FSlot& S = GMaps.Slots[Slot];
		// SND_fn_pFindMapResourceById passes over a slot until this is set, so it comes before the
		// references are resolved.
		S.Loaded = 1;
		memset(S.Name, 0, sizeof(S.Name));
		memcpy(S.Name, C.Name, SND_MAP_NAME_LENGTH);
		const INT Names = SND_fn_bLoadMapEventNames(S.Name);
		SND_fn_vResolveResourceReferences();
		SndCount(GSndPlayCounters.MapsLoaded);
		return Names ? 1 : 0;
	}

	// Two bits of the id choose the slot and the half. Null means that no block is there; the
	// index in the low 16 bits is left for the caller to check.
	const FHalf* HalfOf(DWORD BlockId)
	{
		const FSlot& S = GMaps.Slots[(BlockId & SND_BLOCK_ID_FIX) ? FIX_SLOT : MAP_SLOT];
		const FHalf& H = S.Half[(BlockId & SND_BLOCK_ID_LOCALISED) ? LOCALISED : COMMON];
		return H.Block ? &H : nullptr;
	}
}

// A nonzero word at byte 36 of a sample, or byte 44 of a multitrack, makes it resident. Other
// types give 0 although they load with the block too, so LoadBlock tests the type first.
INT SND_fn_bIsMapResident(const BYTE* Record)
{
	if (!Record)
		return 0;
	const INT Type = (INT)Word(Record, 4);
	if (Type == SND_RESOURCE_SAMPLE)
		return Word(Record, 36) != 0 ? 1 : 0;
	if (Type == SND_RESOURCE_MULTITRACK)
		return Word(Record, 44) != 0 ? 1 : 0;
	return 0;
}

// Slots are overwritten without freeing what they hold, so maps from an earlier use have to be
// shut down before this is called.
INT SND_fn_bInitMapMode()
{
	for (FSlot& S : GMaps.Slots)
		S = FSlot();
	FreeTables();
	GMaps.Initialised = true;
	return 1;
}

INT SND_fn_bShutdownMapMode()
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	if (!GMaps.Initialised)
	{
		Trace("ERROR: Cannot unload project, project has not been initialized yet.");
		return 0;
	}
	// The current map has to go first, because UnloadFix refuses while it is loaded.
	const bool Map = UnloadMapWithNames(0);
	const bool Fix = UnloadFix(0);
	// Whatever a failed unload left goes with the layer.
	for (FSlot& S : GMaps.Slots)
		for (FHalf& H : S.Half)
		{
			FreeBuffers(H.FixBuffers);
			FreeBuffers(H.Current);
			for (INT r = 0; r < H.RecordCount; r++)
				UnloadRecord(&H.Records[r]);
			SndFree(H.Records);
			SndFree(H.Block);
			H = FHalf();
		}
	FreeTables();
	SndFreeEventNames();
	GMaps.Initialised = false;
	return Map && Fix ? 1 : 0;
}

// Each buffer is optional, and a null one makes the load allocate. A given buffer must have
// exactly the block's size and come from SndMalloc, since a later unload may pass it to SndFree.
// After a -1 from LoadMap the tables are dropped, so the next load reads them from the file again.
INT SND_fn_bLoadMap(const char* Name, void* CommonBuffer, DWORD CommonSize, void* LocalisedBuffer, DWORD LocalisedSize)
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	if (!GMaps.Initialised || !Name)
	{
		Trace("ERROR: Project has not been initialized yet.");
		return 0;
	}
	const INT Result = LoadMap(Name, CommonBuffer, CommonSize, LocalisedBuffer, LocalisedSize);
	if (Result == -1)
	{
		FreeTables();
		return 0;
	}
	return Result;
}

INT SND_fn_bChangeSubMap(INT SubMap)
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	g_hMutexSnd.Acquire(__FILE__);
	const bool Ok = ChangeSubMap(SubMap);
	g_hMutexSnd.Release();
	return Ok ? 1 : 0;
}

INT SND_fn_bUnloadCurrentMap(INT KeepBuffers)
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	return UnloadMapWithNames(KeepBuffers) ? 1 : 0;
}

INT SND_fn_bUnloadMapFix(INT KeepBuffers)
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	return UnloadFix(KeepBuffers) ? 1 : 0;
}

// Loads both maps again under the same names, reusing the memory of their blocks where the size
// still matches. The tables are dropped in between, so descriptors and blocks come fresh from the
// files. Each slot's submap is then restored.
void SND_fn_vReloadMaps()
{
	const FSndMemoryCategoryScope MapMemory(SND_MAP_MEMORY_CATEGORY);
	if (!GMaps.Initialised)
		return;
	StopSlotSounds(MAP_SLOT);
	StopSlotSounds(FIX_SLOT);
	// Everything the reload needs is copied out first, as the unload clears the slot's name, block
	// pointers and submap.
	struct FKept
	{
		bool Loaded;
		char Name[SND_MAP_NAME_LENGTH + 1];
		BYTE* Buffer[2];
		DWORD Size[2];
		INT SubMap;
	} Kept[2] = {};
	for (INT s = 0; s < 2; s++)
	{
		const FSlot& S = GMaps.Slots[s];
		Kept[s].Loaded = S.Loaded != 0;
		memcpy(Kept[s].Name, S.Name, sizeof(S.Name));
		for (INT h = 0; h < 2; h++)
		{
			Kept[s].Buffer[h] = S.Half[h].Block;
			Kept[s].Size[h] = S.Half[h].BlockSize;
		}
		Kept[s].SubMap = S.Half[COMMON].SubMap;
	}
	if (UnloadMapWithNames(1))
		UnloadFix(1);
	FreeTables();
	// The fix map goes first, since LoadMap refuses it once a current map is loaded.
	for (INT s : {FIX_SLOT, MAP_SLOT})
	{
		if (!Kept[s].Loaded)
			continue;
		// A kept block whose map has another size in the new language's
		// file is given back, and the load allocates one of the new size
		// (a buffer of the wrong size would fail the map).
		for (INT h = 0; h < Halves(); h++)
		{
			FDescriptor D = {};
			if (Kept[s].Buffer[h] && FindDescriptor(h, Kept[s].Name, &D) && D.Size != Kept[s].Size[h])
			{
				SndFree(Kept[s].Buffer[h]);
				Kept[s].Buffer[h] = nullptr;
				Kept[s].Size[h] = 0;
			}
		}
		const bool Loaded =
			SND_fn_bLoadMap(Kept[s].Name, Kept[s].Buffer[COMMON], Kept[s].Size[COMMON], Kept[s].Buffer[LOCALISED], Kept[s].Size[LOCALISED]);
		// Comparing the slot's Block with the kept pointer shows whether the load took the buffer
		// over. Freeing one that it did would take the memory from under a loaded half.
		if (!Loaded)
		{
			// A buffer the reload did not take back is given back here.
			for (INT h = 0; h < 2; h++)
				if (Kept[s].Buffer[h] && GMaps.Slots[s].Half[h].Block != Kept[s].Buffer[h])
					SndFree(Kept[s].Buffer[h]);
			continue;
		}
		// A half the map no longer has gives its kept buffer back.
		for (INT h = 0; h < 2; h++)
			if (Kept[s].Buffer[h] && GMaps.Slots[s].Half[h].Block != Kept[s].Buffer[h])
				SndFree(Kept[s].Buffer[h]);
		// ChangeSubMap turns to the map slot as soon as a current map is loaded, so the fix map's
		// submap has to be restored in this pass, before the next one loads the current map.
		if (Kept[s].SubMap != SND_MAP_NONE)
			ChangeSubMap(Kept[s].SubMap);
	}
}

SndResource* SND_fn_pGetBlockResource(DWORD BlockId)
{
	if (BlockId == (DWORD)SND_MAP_NONE)
		return nullptr;
	const FSlot& S = GMaps.Slots[(BlockId & SND_BLOCK_ID_FIX) ? FIX_SLOT : MAP_SLOT];
	const FHalf& H = S.Half[(BlockId & SND_BLOCK_ID_LOCALISED) ? LOCALISED : COMMON];
	// The low 16 bits are the record's index: an id ending in 0x0003 gives the fourth record,
	// provided that the half has at least four.
	const INT Index = (INT)(BlockId & 0xFFFF);
	if (!H.Records || Index >= H.RecordCount)
	{
		Trace("ERROR: Cannot find block resource memory");
		return nullptr;
	}
	return &H.Records[Index];
}

// Works for a block whose load is still under way, as it asks for the block and not for the slot's
// Loaded flag.
SndEvent* SND_fn_pGetBlockEvent(DWORD BlockId)
{
	const FHalf* H = BlockId == (DWORD)SND_MAP_NONE ? nullptr : HalfOf(BlockId);
	if (!H || (INT)(BlockId & 0xFFFF) >= EventCount(*H))
	{
		Trace("ERROR: Cannot find block event.");
		return nullptr;
	}
	return EventAt(*H, (INT)(BlockId & 0xFFFF));
}

const BYTE* SND_fn_pGetBlockFileResource(DWORD BlockId)
{
	const FHalf* H = BlockId == (DWORD)SND_MAP_NONE ? nullptr : HalfOf(BlockId);
	if (!H || (INT)(BlockId & 0xFFFF) >= (INT)Header(*H, 4))
	{
		Trace("ERROR: Cannot find block resource disk");
		return nullptr;
	}
	return DiskRecord(*H, (INT)(BlockId & 0xFFFF));
}

SndEvent* SND_fn_pFindMapEventById(DWORD Id)
{
	// With the same id in several blocks the first in this order wins: common halves before
	// localised ones, and in each pair the current map before the fix map.
	const INT Order[4][2] = {{MAP_SLOT, COMMON}, {FIX_SLOT, COMMON}, {MAP_SLOT, LOCALISED}, {FIX_SLOT, LOCALISED}};
	for (INT o = 0; o < (Localised() ? 4 : 2); o++)
	{
		const FHalf& H = GMaps.Slots[Order[o][0]].Half[Order[o][1]];
		for (INT e = 0; e < EventCount(H); e++)
			if (EventAt(H, e)->Words[0] == Id)
				return EventAt(H, e);
	}
	return nullptr;
}

SndResource* SND_fn_pFindMapResourceById(DWORD Id)
{
	// Unlike the event search, this takes the fix map first and skips slots not marked as loaded.
	// A record is returned whether or not its resource is loaded, so the caller has to look at
	// that itself.
	for (INT s : {FIX_SLOT, MAP_SLOT})
	{
		if (!GMaps.Slots[s].Loaded)
			continue;
		for (const FHalf& H : GMaps.Slots[s].Half)
			for (INT r = 0; r < H.RecordCount; r++)
				if (H.Records[r].Id == Id)
					return &H.Records[r];
	}
	return nullptr;
}

// Gives the slot's own text, not a copy: it is empty with no map loaded and changes with the next
// load or unload.
const char* SndLoadedMapName(bool Fix)
{
	return GMaps.Slots[Fix ? FIX_SLOT : MAP_SLOT].Name;
}

INT SndCurrentSubMap(bool Fix)
{
	return GMaps.Slots[Fix ? FIX_SLOT : MAP_SLOT].Half[COMMON].SubMap;
}

INT SndSubMapBufferCount(bool Fix, INT SubMap, INT Kind)
{
	const FHalf& H = GMaps.Slots[Fix ? FIX_SLOT : MAP_SLOT].Half[COMMON];
	const FBuffers& B = SubMap == SND_SUBMAP_FIX ? H.FixBuffers : H.Current;
	INT Count = 0;
	// Counts only buffers that still hold memory, so temporary ones drop out once their submap has
	// loaded.
	for (INT b = 0; b < B.Count; b++)
		Count += B.List[b].Kind == Kind && B.List[b].Address ? 1 : 0;
	return Count;
}

bool SndMapDescriptorsLoaded()
{
	return GMaps.Tables[COMMON].Loaded && (!Localised() || GMaps.Tables[LOCALISED].Loaded);
}
