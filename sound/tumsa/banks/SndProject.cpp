/*
 * Loads one project file into a temporary data block, checks every offset in it, turns the offsets
 * into 32-bit addresses and hands the tables to the reverb, multitrack, bank set and table of
 * contents code before the block is freed. What outlives the load is kept in GProject, which every
 * other function reads. The load, the unload and the language reload take the main lock
 * themselves, while the lookups and getters take none here. The lookups pass each request to the
 * bank or map layer by the load mode, and SND_fn_bInitBinaryEvent uses them to turn an event's
 * references into addresses.
 */
#include "sound/tumsa/banks/SndProject.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndBankSets.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndText.h"
#include "sound/tumsa/data/SndToc.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/manager/SndToolBridge.h"

#include <cstdio>
#include <cstring>

namespace
{
	struct FProject
	{
		bool Loaded;
		// The lookups choose their layer by this value; SND_fn_pGetResourceById tests nothing
		// else, so it has to return to SND_LOAD_MODE_NONE when a project goes.
		INT LoadMode = SND_LOAD_MODE_NONE;
		SndProjectHeader Header;
		// The engine's copies: the kept 20-byte table and the resource
		// reference table.
		BYTE* Kept;
		DWORD KeptCount;
		// Writable, unlike a plain copy of file data: SND_fn_vResolveResourceReferences stores an
		// address in each record.
		BYTE* References;
		DWORD ReferenceCount;
		DWORD Setting20;
		FLOAT Setting28;
		DWORD Settings32[6];
	};
	// Static storage starts out zeroed, so before the first load Loaded is false, the table
	// pointers are null and the counts are 0.
	FProject GProject;

	const char* const Corrupted = "ERROR: Error reading, project file is corrupted.";

	// Assembles a little-endian word byte by byte, so P needs no alignment. The bytes 0C 00 12 00
	// give 0x0012000C, which is SND_PROJECT_VERSION.
	DWORD Word(const BYTE* P)
	{
		return (DWORD)P[0] | (DWORD)P[1] << 8 | (DWORD)P[2] << 16 | (DWORD)P[3] << 24;
	}

	// The inverse of Word, used to patch records in place inside byte blocks.
	void PutWord(BYTE* P, DWORD V)
	{
		for (INT i = 0; i < 4; i++)
			P[i] = (BYTE)(V >> (8 * i));
	}

	SndProjectTable Table(const BYTE* P)
	{
		return {Word(P), Word(P + 4)};
	}

	// Reads at fixed byte offsets, so the layout of SndProjectHeader in memory need not match the
	// file. B must hold all 204 bytes: the last word starts at 200.
	SndProjectHeader ReadHeader(const BYTE* B)
	{
		SndProjectHeader H = {};
		H.Version = Word(B + 0);
		H.NameLength = Word(B + 4);
		// The tag has no terminating zero and is compared with memcmp over four bytes.
		memcpy(H.Tag, B + 8, 4);
		H.Unread = Word(B + 12);
		H.Localised = Word(B + 16);
		H.Setting20 = Word(B + 20);
		H.MaxStreams = Word(B + 24);
		// The bits are copied, not converted, because the file stores this word as a float.
		const DWORD Bits = Word(B + 28);
		memcpy(&H.Setting28, &Bits, 4);
		for (INT i = 0; i < 6; i++)
			H.Settings32[i] = Word(B + 32 + 4 * i);
		H.DataOffset = Word(B + 56);
		H.DataSize = Word(B + 60);
		H.PrefetchLength = (INT)Word(B + 64);
		H.Reverbs = Table(B + 68);
		H.Kept = Table(B + 76);
		H.NamedLists = Table(B + 84);
		H.References = Table(B + 92);
		H.BankSets = Table(B + 100);
		H.TocSize = Word(B + 108);
		H.TocOffset = Word(B + 112);
		H.RendererCount = Word(B + 116);
		H.Renderer[0] = Table(B + 120);
		H.Renderer[1] = Table(B + 128);
		// Durations and curves are two separate runs of six words: kind 2 has its duration at 144
		// and its curve at 168.
		for (INT k = 0; k < 6; k++)
		{
			H.FadeDuration[k] = (INT)Word(B + 136 + 4 * k);
			H.FadeCurve[k] = Word(B + 160 + 4 * k);
		}
		for (INT i = 0; i < 4; i++)
			H.RollOff[i] = (INT)Word(B + 184 + 4 * i);
		H.EventNames = Word(B + 200);
		return H;
	}

	// Whether Count records of Size bytes at Offset lie inside the data
	// block (a table without records always does).
	bool Inside(DWORD Offset, uint64_t Count, uint64_t Size, DWORD DataSize)
	{
		if (!Count)
			return true;
		// The first test keeps the subtraction from going below zero, and the 64-bit product
		// cannot wrap for these record sizes. With a DataSize of 1000 and an Offset of 900, five
		// 20-byte records just fit (100 bytes left) and six do not.
		return (uint64_t)Offset <= DataSize && Count * Size <= (uint64_t)DataSize - Offset;
	}

	// Every table, the bank sets' bank lists and the table of contents
	// inside the data block; counts that cannot be counts refused.
	bool TablesFit(const SndProjectHeader& H, const BYTE* Data)
	{
		const DWORD Size = H.DataSize;
		const std::pair<SndProjectTable, DWORD> Tables[] = {
			{H.Reverbs, SND_REVERB_RECORD_SIZE},
			{H.Kept, SND_KEPT_RECORD_SIZE},
			{H.NamedLists, SND_NAMED_LIST_RECORD_SIZE},
			{H.References, SND_RESOURCE_REFERENCE_SIZE},
			{H.BankSets, SND_BANK_SET_RECORD_SIZE},
		};
		// A count with its top bit set is refused as negative. This loop has to pass before the
		// next one, which reads the bank set records themselves.
		for (const auto& [T, RecordSize] : Tables)
			if ((INT)T.Count < 0 || !Inside(T.Offset, T.Count, RecordSize, Size) || (T.Count && !Data))
				return false;
		for (DWORD s = 0; s < H.BankSets.Count; s++)
		{
			// Each set record holds the offset of its bank list at byte 56 and the number of banks
			// at byte 60.
			const BYTE* Set = Data + H.BankSets.Offset + (size_t)s * SND_BANK_SET_RECORD_SIZE;
			const INT Banks = (INT)Word(Set + 60);
			if (Banks < 0 || !Inside(Word(Set + 56), (DWORD)Banks, SND_BANK_SET_ENTRY_SIZE, Size))
				return false;
		}
		// An empty table of contents passes here; LoadOpened refuses it later with its own
		// message.
		if (H.TocSize && (!Data || !Inside(H.TocOffset, H.TocSize, 1, Size) || !SND_fn_bTocImageFits({H.TocSize, Data + H.TocOffset})))
			return false;
		// Only the start of a renderer block is checked, since its address is formed but its
		// contents are not read here.
		if (H.RendererCount == 2)
			for (const SndProjectTable& R : H.Renderer)
				if (R.Count && (!Data || R.Offset > Size))
					return false;
		return true;
	}

	// The engine address of a table (null without records or data).
	DWORD Relocate(const SndProjectTable& T, const BYTE* Data)
	{
		// Address 0 stands for "no table", and At turns it back into a null pointer.
		return T.Count && Data ? PlatformAddr32(Data + T.Offset) : 0;
	}

	const void* At(DWORD Address)
	{
		return Address ? PlatformPtr(Address) : nullptr;
	}

	// A copy of Count records of Size bytes into engine memory (null when
	// there are none or it cannot be had).
	BYTE* CopyTable(DWORD Address, DWORD Count, DWORD Size)
	{
		if (!Address || !Count)
			return nullptr;
		// A failed allocation does not fail the load: the caller then stores a count of 0, so the
		// count never promises records that are not there.
		auto* Copy = (BYTE*)SndMalloc((size_t)Count * Size);
		if (Copy)
			memcpy(Copy, At(Address), (size_t)Count * Size);
		return Copy;
	}

	// Pointers and counts are reset together, so loops over the tables do nothing until a new copy
	// is made.
	void FreeEngineTables()
	{
		SndFree(GProject.Kept);
		SndFree(GProject.References);
		GProject.Kept = GProject.References = nullptr;
		GProject.KeptCount = GProject.ReferenceCount = 0;
	}

	// Run before or together with the release of the data block, because the header's offsets may
	// by then be addresses inside it.
	void ClearTables(SndProjectHeader& H)
	{
		H.Reverbs = H.Kept = H.NamedLists = H.References = H.BankSets = {};
		H.Renderer[0] = H.Renderer[1] = {};
		H.TocSize = H.TocOffset = 0;
	}

	// Converts 16.16 fixed point: 98304 gives 1.5. With KeepsNone, -1 is a marker and stays -1.0
	// instead of becoming about -0.000015.
	float Distance(INT Value, bool KeepsNone)
	{
		if (KeepsNone && Value == -1)
			return -1.0f;
		return (float)Value / 65536.0f;
	}

	void Trace(const char* Text)
	{
		SND_fn_vDebugTrace(Text);
	}

	bool CheckLoaded(const char* Message)
	{
		if (GProject.Loaded)
			return true;
		Trace(Message);
		return false;
	}

	// The load's steps after the file is open: false at the first failure
	// (traced).
	bool LoadOpened(INT& File, BYTE*& HeaderBlock, BYTE*& Data)
	{
		// Seeking to the end yields the file's size, which bounds DataOffset and DataSize below.
		const INT FileSize = SndFileSeek(File, 0, 2);
		if (FileSize < 0 || SndFileSeek(File, 0, 0) != 0)
		{
			Trace("ERROR: Error seeking, project file is corrupted.");
			return false;
		}
		// File, HeaderBlock and Data are the caller's variables, so an early return can leave
		// their release to SND_fn_bLoadProject.
		HeaderBlock = (BYTE*)SndMalloc(SND_PROJECT_HEADER_SIZE);
		if (!HeaderBlock)
		{
			Trace("ERROR: Cannot allocate sufficient memory to load project file.");
			return false;
		}
		if (SndFileRead(File, SND_PROJECT_HEADER_SIZE, HeaderBlock) != SND_PROJECT_HEADER_SIZE)
		{
			Trace(Corrupted);
			return false;
		}
		// This is the kept header itself, so a load that fails further down has already replaced
		// the previous project's values.
		SndProjectHeader& H = GProject.Header;
		H = ReadHeader(HeaderBlock);
		if (H.Version != SND_PROJECT_VERSION)
		{
			Trace("ERROR: Obsolete project file; TUMSA's version and project's version doesn't match.");
			return false;
		}
		if (H.NameLength != (DWORD)SND_PROJECT_NAME_LENGTH)
		{
			Trace("ERROR: Obsolete project file; TUMSA's name length and project's name length doesn't match.");
			return false;
		}
		// Keeping DataOffset within the file also keeps the subtraction in the DataSize check from
		// wrapping: a 10000-byte file with its data at 204 can hold at most 9796 bytes.
		if (H.DataOffset > (DWORD)FileSize || (INT)H.DataOffset < 0 || SndFileSeek(File, (INT)H.DataOffset, 0) != (INT)H.DataOffset)
		{
			Trace("ERROR: Error seeking, project file is corrupted.");
			return false;
		}
		// The language has to be set before a localised project is loaded.
		if (H.Localised && !SND_fn_pGetLanguage()[0])
		{
			Trace("ERROR: This project is localised and you have not set any language.");
			return false;
		}
		// Without a data block Data stays null. Such a file still fails: TablesFit refuses any
		// table with records, and an empty table of contents is refused after it.
		if (H.DataSize)
		{
			if (H.DataSize > (DWORD)FileSize - H.DataOffset)
			{
				Trace(Corrupted);
				return false;
			}
			Data = (BYTE*)SndMalloc(H.DataSize);
			if (!Data)
			{
				Trace("ERROR: Cannot allocate sufficient memory to load project file.");
				return false;
			}
			if (SndFileRead(File, (INT)H.DataSize, Data) != (INT)H.DataSize)
			{
				Trace(Corrupted);
				return false;
			}
		}
		// Has to come before the relocation, which adds the offsets to Data without further
		// checks.
		if (!TablesFit(H, Data))
		{
			Trace(Corrupted);
			return false;
		}
		// Relocation: the tables' offsets become engine addresses, and so
		// do the bank sets' bank lists (in the data block).
		H.Reverbs.Offset = Relocate(H.Reverbs, Data);
		H.Kept.Offset = Relocate(H.Kept, Data);
		H.NamedLists.Offset = Relocate(H.NamedLists, Data);
		H.References.Offset = Relocate(H.References, Data);
		// Kept because the next line replaces the offset with an address, while the loop still
		// needs the offset to index Data.
		const DWORD SetsOffset = H.BankSets.Offset;
		H.BankSets.Offset = Relocate(H.BankSets, Data);
		for (DWORD s = 0; s < H.BankSets.Count; s++)
		{
			BYTE* Set = Data + SetsOffset + (size_t)s * SND_BANK_SET_RECORD_SIZE;
			const DWORD Banks = Word(Set + 60);
			// The old offset is read before the word is overwritten. With the block at 0x10000000,
			// a list at offset 640 becomes 0x10000280; a set without banks gets 0.
			PutWord(Set + 56, Banks ? PlatformAddr32(Data + Word(Set + 56)) : 0);
		}
		if (!H.TocSize)
		{
			Trace("ERROR: Error reading, Size of SndToc is 0.");
			return false;
		}
		// Held in a local, since the header's TocOffset stays an offset, unlike those of the other
		// tables.
		const DWORD TocAddress = PlatformAddr32(Data + H.TocOffset);
		if (H.RendererCount == 2)
			for (SndProjectTable& R : H.Renderer)
				R.Offset = Relocate(R, Data);

		// The engine takes its settings and copies.
		SND_fn_vSetStreamPrefetchLength(H.PrefetchLength);
		SND_fn_vSetReverbPresets({At(H.Reverbs.Offset), H.Reverbs.Count});
		// Releases the copies of an earlier load before the pointers are overwritten.
		FreeEngineTables();
		GProject.Kept = CopyTable(H.Kept.Offset, H.Kept.Count, SND_KEPT_RECORD_SIZE);
		GProject.KeptCount = GProject.Kept ? H.Kept.Count : 0;
		SND_fn_vSetMultiTrackChannels({At(H.NamedLists.Offset), H.NamedLists.Count});
		GProject.References = CopyTable(H.References.Offset, H.References.Count, SND_RESOURCE_REFERENCE_SIZE);
		GProject.ReferenceCount = GProject.References ? H.References.Count : 0;
		SND_fn_vLoadBankSets({Data, H.DataSize, (const BYTE*)At(H.BankSets.Offset), H.BankSets.Count});
		SND_fn_vLoadToc({H.TocSize, (const BYTE*)At(TocAddress)});
		// The table of contents is read after the bank sets' lists took
		// their addresses: a file whose set records lie over it no longer
		// holds one, and a project without it finds none of its files.
		if (!SND_fn_bIsTocLoaded())
			return false;
		memcpy(GProject.Settings32, H.Settings32, sizeof(GProject.Settings32));
		GProject.Setting28 = H.Setting28;
		SND_fn_vSetMaxStreams(H.MaxStreams);
		GProject.Setting20 = H.Setting20;
		// This platform's renderer accepts its block and ignores it.

		ClearTables(H);
		// The header's arrays have six entries, so SND_FADE_KIND_COUNT must not exceed six.
		// ClearTables left these scalar fields untouched.
		for (INT k = 0; k < SND_FADE_KIND_COUNT; k++)
			SND_fn_vSetDefaultFade(k, H.FadeDuration[k], (INT)H.FadeCurve[k]);
		// Only the last three distances can be "none"; the first is always converted.
		const SndRollOff RollOff = {
			Distance(H.RollOff[0], false),
			Distance(H.RollOff[1], true),
			Distance(H.RollOff[2], true),
			Distance(H.RollOff[3], true),
		};
		SND_fn_vSetDefaultSoundRollOff(&RollOff);
		SND_fn_vSetEventNamesSupported(H.EventNames != 0);
		// The null keeps the caller's failure path from freeing the block a second time if a later
		// step fails.
		SndFree(Data);
		Data = nullptr;

		// The mode is stored before its layer starts, but SND_fn_bLoadProject sets Loaded only
		// after this function has returned true.
		if (!memcmp(H.Tag, "BANK", 4))
		{
			GProject.LoadMode = SND_LOAD_MODE_BANK;
			if (!SND_fn_bInitBankMode())
				return false;
		}
		else if (!memcmp(H.Tag, "MAP ", 4))
		{
			GProject.LoadMode = SND_LOAD_MODE_MAP;
			SND_fn_bInitMapMode();
		}
		else
			return false;
		SndFileClose(File);
		// Tells the caller's failure path that the file is already closed, as the voice pools can
		// still fail the load.
		File = -1;
		if (!SND_fn_bToolsReloadVoicePools())
			return false;
		return true;
	}
}

// Appends to the caller's buffer, so a second call on the same name would add a second extension.
// A 48-character name plus the dot, three letters and the terminator needs 53 bytes.
INT SND_fn_bMakeProjectFileName(char* Name)
{
	if (!Name || strlen(Name) > (size_t)SND_PROJECT_NAME_LENGTH)
		return 0;
	char Letter[] = "SPX";
	SND_fn_bGetPlatformLetter(Letter);
	strcat(Name, ".");
	strcat(Name, Letter);
	return 1;
}

INT SND_fn_bLoadProject(const char* Name)
{
	g_hMutexSnd.Acquire(__FILE__);
	// These starting values mean "not acquired"; the cleanup below relies on them whichever step
	// failed.
	INT File = -1;
	BYTE* HeaderBlock = nullptr;
	BYTE* Data = nullptr;
	bool Done = false;
	char FileName[SND_PROJECT_NAME_CHARACTERS + 8] = {};
	// Two limits apply: a name of 50 characters passes this one and is stored as the project name,
	// then fails in SND_fn_bMakeProjectFileName, which stops at 48.
	if (!Name || strlen(Name) > (size_t)SND_PROJECT_NAME_CHARACTERS)
		Trace("ERROR: Project name length is too long.");
	else
	{
		SndSetProjectName(Name);
		SND_fn_vCopyString(FileName, Name, sizeof(FileName));
		if (!SND_fn_bMakeProjectFileName(FileName))
			Trace("ERROR: Filename is too long.");
		else
		{
			char Path[SND_DIRECTORY_SIZE];
			SND_fn_vGetProjectFilePath(FileName, Path, sizeof(Path));
			File = SndFileOpen(Path);
			if (File == -1)
				Trace("ERROR: Cannot open project file.");
			else
			{
				Done = LoadOpened(File, HeaderBlock, Data);
			}
		}
	}
	// Freed on success and failure alike, because ReadHeader copied its fields out. Data is freed
	// below only on failure, as LoadOpened releases it on success.
	SndFree(HeaderBlock);
	if (Done)
	{
		GProject.Loaded = true;
	}
	else
	{
		GProject.Loaded = false;
		Trace("ERROR: Cannot initialize project.");
		// A bank layer this load started does not outlive it.
		SND_fn_vReleaseBankMode();
		SndFree(Data);
		// The header may still hold addresses into the block just freed.
		ClearTables(GProject.Header);
		SND_fn_vFreeToc();
		SND_fn_vFreeBankSets();
		if (File != -1)
			SndFileClose(File);
	}
	g_hMutexSnd.Release();
	return Done ? 1 : 0;
}

INT SND_fn_bUnloadProject()
{
	g_hMutexSnd.Acquire(__FILE__);
	INT Result = 0;
	if (GProject.Loaded)
	{
		if (GProject.LoadMode == SND_LOAD_MODE_BANK)
			Result = SND_fn_bShutdownBankMode();
		else if (GProject.LoadMode == SND_LOAD_MODE_MAP)
			Result = SND_fn_bShutdownMapMode();
		else
			Trace("ERROR: Cannot get binary event, load mode is not valid.");
		// When the layer's shutdown reports failure, the presets, channels, table copies and bank
		// sets stay in place. The project counts as unloaded either way, and the next load that
		// gets that far replaces the table copies.
		if (Result)
		{
			SND_fn_vSetReverbPresets({nullptr, 0});
			SND_fn_vSetMultiTrackChannels({nullptr, 0});
			FreeEngineTables();
			SND_fn_vFreeBankSets();
		}
		GProject.Loaded = false;
		// The resource lookup tests only the mode: without a project it
		// must not reach the banks' records.
		GProject.LoadMode = SND_LOAD_MODE_NONE;
		SND_fn_vFreeToc();
		SndFreeEventNames();
		SND_fn_vToolsReleaseProjectData();
	}
	g_hMutexSnd.Release();
	return Result;
}

void SND_fn_vReloadLocalisedData()
{
	g_hMutexSnd.Acquire(__FILE__);
	// A project that is not localised has nothing that depends on the language, so the call does
	// nothing.
	if (GProject.Loaded && GProject.Header.Localised)
	{
		if (GProject.LoadMode == SND_LOAD_MODE_BANK)
			SND_fn_vReloadBanks();
		else if (GProject.LoadMode == SND_LOAD_MODE_MAP)
			SND_fn_vReloadMaps();
		else
			Trace("ERROR: Cannot resolve event pointer with editor Id, load mode is not valid.");
	}
	g_hMutexSnd.Release();
}

bool SND_fn_bIsProjectLoaded()
{
	return GProject.Loaded;
}

INT SND_fn_lGetLoadMode()
{
	return GProject.LoadMode;
}

const SndProjectHeader* SND_fn_pGetProjectHeader()
{
	// Points at static storage, so the pointer stays valid, but its contents change with the next
	// load.
	return &GProject.Header;
}

DWORD SND_fn_lGetProjectSetting20()
{
	return GProject.Setting20;
}

FLOAT SND_fn_fGetProjectSetting28()
{
	return GProject.Setting28;
}

DWORD SND_fn_lGetProjectSetting32(INT Index)
{
	// An index outside 0 to 5 gives 0, which a caller cannot tell from a stored 0.
	return Index >= 0 && Index < 6 ? GProject.Settings32[Index] : 0;
}

SndResource* SND_fn_pGetBinaryResource(DWORD Reference)
{
	if (!CheckLoaded("ERROR: Cannot get binary resource, project has not been initialized yet."))
		return nullptr;
	if (GProject.LoadMode == SND_LOAD_MODE_BANK)
		return SND_fn_pGetBankBinaryResource(Reference);
	// In map mode the reference is a block identifier: 0xC0000005 names entry 5 in the localised
	// half of the map fix slot.
	if (GProject.LoadMode == SND_LOAD_MODE_MAP)
		return SND_fn_pGetBlockResource(Reference);
	Trace("ERROR: Cannot get binary resource, load mode is not valid.");
	return nullptr;
}

SndEvent* SND_fn_pGetBinaryEvent(DWORD Reference)
{
	if (!CheckLoaded("ERROR: Cannot get binary event, project has not been initialized yet."))
		return nullptr;
	if (GProject.LoadMode == SND_LOAD_MODE_BANK)
		return SND_fn_pGetBankBinaryEvent(Reference);
	if (GProject.LoadMode == SND_LOAD_MODE_MAP)
		return SND_fn_pGetBlockEvent(Reference);
	Trace("ERROR: Cannot get binary event, load mode is not valid.");
	return nullptr;
}

SndEvent* SND_fn_pGetEventById(DWORD Id)
{
	if (!CheckLoaded("ERROR: Cannot resolve event pointer with editor Id, project has not been initialized yet."))
		return nullptr;
	if (GProject.LoadMode == SND_LOAD_MODE_BANK)
		return SND_fn_pGetBankEventById(Id);
	if (GProject.LoadMode == SND_LOAD_MODE_MAP)
		return SND_fn_pFindMapEventById(Id);
	Trace("ERROR: Cannot resolve event pointer with editor Id, load mode is not valid.");
	return nullptr;
}

// Does not test Loaded, unlike the other lookups, so it can already answer while a load is in
// progress and the mode is set.
SndResource* SND_fn_pGetResourceById(DWORD Id)
{
	if (GProject.LoadMode == SND_LOAD_MODE_BANK)
		return SND_fn_pGetBankResourceById(Id);
	if (GProject.LoadMode == SND_LOAD_MODE_MAP)
		return SND_fn_pFindMapResourceById(Id);
	Trace("ERROR: Cannot get binary resource, load mode is not valid.");
	return nullptr;
}

INT SND_fn_bInitBinaryEvent(SndEvent* Event, BYTE* DataArea, DWORD DataSize)
{
	if (!Event)
		return 0;
	// The words are rewritten in place, so this must run once per loaded event: a second run would
	// take the addresses for references.
	DWORD* W = Event->Words;
	// A failed reference does not stop the work; the remaining words are still converted and the
	// failure shows only in the result.
	bool Resolved = true;
	auto Resource = [&](INT Word) {
		// All bits set means "no reference", which becomes 0 and does not count as a failure.
		if (W[Word] == 0xFFFFFFFFu)
		{
			W[Word] = 0;
			return;
		}
		SndResource* R = SND_fn_pGetBinaryResource(W[Word]);
		Resolved = Resolved && R;
		W[Word] = PlatformAddr32(R);
	};
	auto EventReference = [&](INT Word) {
		if (W[Word] == 0xFFFFFFFFu)
		{
			W[Word] = 0;
			return;
		}
		SndEvent* E = SND_fn_pGetBinaryEvent(W[Word]);
		Resolved = Resolved && E;
		W[Word] = PlatformAddr32(E);
	};
	switch (Event->Type())
	{
	case 1:
	case 5:
	case 6:
	case 7:
	case 9:
		Resource(2);
		break;
	case 2:
		EventReference(2);
		break;
	case 4:
		EventReference(2);
		EventReference(3);
		break;
	case 3:
	// These types have no words to convert and are only marked as initialised.
	case 8:
	case 10:
		break;
	case 11:
		EventReference(4);
		// Word 5 is an offset into the data area and is used only when word 6 is nonzero;
		// otherwise it becomes 0 without a failure.
		if (W[6] && DataArea)
		{
			// With a DataSize of 256, offset 255 is accepted, while 256 becomes 0 and makes the
			// result 0.
			if (W[5] >= DataSize)
				Resolved = false;
			W[5] = W[5] < DataSize ? PlatformAddr32(DataArea + W[5]) : 0;
		}
		else
			W[5] = 0;
		break;
	default:
		Trace("ERROR: Cannot init binary event, unknown event type.");
		W[23] = 0;
		return 0;
	}
	// Set even when a reference did not resolve, so this word alone does not show success; only an
	// unknown type leaves it at 0.
	W[23] = 1;
	return Resolved ? 1 : 0;
}

void SND_fn_vResolveResourceReferences()
{
	for (DWORD i = 0; i < GProject.ReferenceCount; i++)
	{
		BYTE* Record = GProject.References + (size_t)i * SND_RESOURCE_REFERENCE_SIZE;
		// Bytes 4 to 7 of a record hold the resource's id and bytes 8 to 11 its slot. The id is
		// never changed, so the slot can be worked out afresh on every call.
		PutWord(Record + 8, PlatformAddr32(SND_fn_pGetResourceById(Word(Record + 4))));
	}
}

INT SND_fn_lGetResourceReferenceCount()
{
	return (INT)GProject.ReferenceCount;
}

DWORD SND_fn_lGetResourceReferenceSlot(INT Index)
{
	// The negative test comes first, so the cast compares only valid values. With no table the
	// count is 0 and every index is refused.
	if (Index < 0 || (DWORD)Index >= GProject.ReferenceCount)
		return 0;
	// The slot is as current as the last call of SND_fn_vResolveResourceReferences.
	return Word(GProject.References + (size_t)Index * SND_RESOURCE_REFERENCE_SIZE + 8);
}
