/*
 * Serves the contents of packed files through one archive that the entry readers share, and hands
 * other work to an inner manager. Init must run before a name can be found in the pack: it opens
 * the archive, and ReadPack accepts it only when trailer, directory and entry ranges fit together.
 * After that FindEntry turns a manager name into a directory entry, and CreateFileReader wraps
 * that entry's range in an FPackEntryReader. CurrentReader records which reader the archive's
 * position belongs to, so every path that moves, replaces or loses that position has to keep it
 * right.
 */
#include "core/files/PackFile.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/files/SystemPath.h"

#include <cstring>
#include <new>
#include "platform/ImageSection.h"

namespace
{
	// The least an entry can take in a directory: a one-byte name count and
	// the three values.
	constexpr INT MIN_PACK_ENTRY_BYTES = 1 + 3 * 4;
}

FArchive& SerializePackDirectory(FArchive& Ar, TArray<FPackEntry>& Directory)
{
	Ar.CountBytes((SQWORD)Directory.Num * (SQWORD)sizeof(FPackEntry), (SQWORD)Directory.Max * (SQWORD)sizeof(FPackEntry));
	if (Ar.IsLoading)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		Directory.Empty();
		// The count is checked before anything is reserved for it, so a damaged count cannot ask
		// for a huge array. At 13 bytes for the smallest entry, 130 remaining bytes can hold 10
		// entries at most.
		if (Ar.IsError || Ar.RejectCount(Count, MIN_PACK_ENTRY_BYTES))
			return Ar;
		Directory.Empty(Count);
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			FPackEntry* Entry = new (Directory.AddNew()) FPackEntry();
			Ar << Entry->Name << Entry->Offset << Entry->Size << Entry->Extra;
		}
		// A list cut short by an error is dropped whole, so the caller gets no half-read entry.
		if (Ar.IsError)
			Directory.Empty();
	}
	else
	{
		INT Count = Directory.Num;
		Ar << AR_INDEX(Count);
		for (FPackEntry& Entry : Directory)
			Ar << Entry.Name << Entry.Offset << Entry.Size << Entry.Extra;
	}
	return Ar;
}

// Entry readers.

FPackEntryReader::FPackEntryReader(FPackFileManager* InManager, DWORD InOffset, DWORD InSize)
	: Manager(InManager),
	  EntryOffset(InOffset),
	  EntrySize(InSize)
{
	IsLoading = 1;
	IsPersistent = 1;
}

// The manager must outlive its readers, since this reads it. Clearing the pointer matters because
// a later reader may be allocated at the same address: it would pass for the current one and skip
// its first seek.
FPackEntryReader::~FPackEntryReader()
{
	if (Manager && Manager->CurrentReader == this)
		Manager->CurrentReader = nullptr;
}

// A request that does not fit is refused whole. With an entry of 100 bytes and Pos at 90, a read
// of 20 zeroes all 20 bytes and leaves Pos at 90. The error stays set, so later reads give zeros
// too.
void FPackEntryReader::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	FArchive* Pack = Manager ? Manager->PackArchive : nullptr;
	// Never beyond the entry: the next entry's bytes are not this file's.
	if (IsError || !Pack || (QWORD)(DWORD)Pos + (QWORD)(DWORD)Length > EntrySize)
	{
		IsError = 1;
		memset(Data, 0, (size_t)Length);
		return;
	}
	// Consecutive reads by one reader need no seek, as the archive already stands at EntryOffset +
	// Pos. After another reader's turn it must be moved: offset 1000 and Pos 90 seek to 1090.
	if (Manager->CurrentReader != this)
	{
		Manager->CurrentReader = this;
		Pack->Seek((INT)(EntryOffset + (DWORD)Pos));
	}
	Pack->Serialize(Data, Length);
	if (Pack->IsError)
	{
		IsError = 1;
		memset(Data, 0, (size_t)Length);
		// Where the pack archive stands is unknown now.
		Manager->CurrentReader = nullptr;
		return;
	}
	Pos += Length;
}

void FPackEntryReader::Seek(INT InPos)
{
	// Standing exactly at the end is allowed; only a read from there fails.
	if (InPos < 0 || (DWORD)InPos > EntrySize)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
	// Serialize does not seek for the current reader, so the archive has to move along here. For
	// any other reader setting Pos is enough, because its next read seeks.
	if (Manager && Manager->CurrentReader == this && Manager->PackArchive)
		Manager->PackArchive->Seek((INT)(EntryOffset + (DWORD)Pos));
}

// The manager.

FPackFileManager::~FPackFileManager()
{
	// Inner is not deleted here: both start-up managers are built over the same one.
	delete PackArchive;
	PackArchive = nullptr;
}

UBOOL FPackFileManager::ReadPack(FArchive& Ar)
{
	INT Total = Ar.TotalSize();
	if (Total < PACK_TRAILER_SIZE)
		return 0;
	// In a file of 1000 bytes the trailer starts at 980, and the directory must start and end at
	// or before that point.
	INT DirectoryEnd = Total - PACK_TRAILER_SIZE;
	Ar.Seek(DirectoryEnd);
	for (INT i = 0; i < PACK_TRAILER_WORDS; i++)
		Ar << Trailer[i];
	DWORD DirectoryOffset = Trailer[1];
	if (Ar.IsError || DirectoryOffset > (DWORD)DirectoryEnd)
		return 0;
	Ar.Seek((INT)DirectoryOffset);
	SerializePackDirectory(Ar, Directory);
	// The entries have variable length, so only the position after reading them shows whether the
	// directory ran into the trailer.
	INT End = Ar.Tell();
	if (Ar.IsError || End < 0 || End > DirectoryEnd)
		return 0;
	// The sum is taken in 64 bits because two 32-bit values can wrap: offset 0xFFFFFFF0 with size
	// 0x20 would come to 0x10 and seem to fit.
	for (const FPackEntry& Entry : Directory)
		if ((QWORD)Entry.Offset + (QWORD)Entry.Size > (QWORD)DirectoryOffset)
			return 0;
	return 1;
}

void FPackFileManager::Init(UBOOL Startup)
{
	// Init may run again. With no current reader, the next entry read has to seek in whichever
	// archive is open by then.
	CurrentReader = nullptr;
	delete PackArchive;
	PackArchive = nullptr;
	Directory.Empty();

	FArchive* Reader = GlobalFileManager && PackName ? GlobalFileManager->CreateFileReader(PackName, 0, nullptr) : nullptr;
	if (Reader)
	{
		// An accepted archive stays open and belongs to this manager; a refused one is deleted
		// here, together with the entries already read from it.
		if (ReadPack(*Reader))
		{
			PackArchive = Reader;
		}
		else
		{
			GlobalLog->Logf("Pack %s is damaged and not used", PackName);
			Directory.Empty();
			delete Reader;
		}
	}
	if (Inner)
		Inner->Init(Startup);
}

FPackEntry* FPackFileManager::FindEntry(const TCHAR* Name)
{
	if (!LinearLoadReplay && !LinearLoadRecord)
		return nullptr;
	FString Path;
	MakeSystemPath(Path, Name);
	if (!PackArchive)
		return nullptr;
	// The first match in directory order wins, which decides the result for a name with "*" or for
	// duplicate entries.
	for (FPackEntry& Entry : Directory)
		if (MatchWildcard(*Path, *Entry.Name))
			return &Entry;
	return nullptr;
}

FArchive* FPackFileManager::CreateFileReader(const TCHAR* Name, DWORD Flags, FOutputDevice* Error)
{
	FPackEntry* Entry = FindEntry(Name);
	// While recording, the loose file is read so that the recording sees it.
	if (!Entry || LinearLoadRecord)
		return Inner ? Inner->CreateFileReader(Name, Flags, Error) : nullptr;
	// The caller owns the reader, which keeps a pointer to this manager and must be deleted before
	// it. Flags and Error play no part for a packed file.
	return new FPackEntryReader(this, Entry->Offset, Entry->Size);
}

INT FPackFileManager::FileSize(const TCHAR* Name)
{
	if (FPackEntry* Entry = FindEntry(Name))
		return (INT)Entry->Size;
	return Inner ? Inner->FileSize(Name) : INDEX_NONE;
}

TArray<FString> FPackFileManager::FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories)
{
	TArray<FString> List;
	if (Inner)
		List = Inner->FindFiles(Wildcard, Files, Directories);
	if (!PackArchive)
		return List;
	FString Path;
	MakeSystemPath(Path, Wildcard);
	// Entries are added whatever Files and Directories say. Their data-root paths are turned back
	// into manager names, so one under "System/" loses that prefix and the others gain "../".
	for (const FPackEntry& Entry : Directory)
	{
		if (!MatchWildcard(*Path, *Entry.Name))
			continue;
		FString Relative;
		SystemRelativeName(Relative, *Entry.Name);
		if (!List.ContainsItem(Relative))
			List.AddItem(Relative);
	}
	return List;
}

// Everything else is the inner manager's.

FArchive* FPackFileManager::CreateFileWriter(const TCHAR* Name, DWORD Flags, FOutputDevice* Error)
{
	return Inner ? Inner->CreateFileWriter(Name, Flags, Error) : nullptr;
}

UBOOL FPackFileManager::Delete(const TCHAR* Name, UBOOL RequireExists, UBOOL EvenReadOnly)
{
	return Inner ? Inner->Delete(Name, RequireExists, EvenReadOnly) : 0;
}

DWORD FPackFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL Attributes, DWORD Mode, FCopyProgress* Progress)
{
	// The result is a status code and not a yes or no, so a missing inner manager is reported as a
	// failed read.
	return Inner ? Inner->Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, Mode, Progress) : (DWORD)COPY_ReadFail;
}

UBOOL FPackFileManager::Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL Attributes)
{
	return Inner ? Inner->Move(Dest, Src, Replace, EvenIfReadOnly, Attributes) : 0;
}


UBOOL FPackFileManager::FileExists(const TCHAR* Name)
{
	return Inner ? Inner->FileExists(Name) : 0;
}

UBOOL FPackFileManager::Reserved18()
{
	return Inner ? Inner->Reserved18() : 0;
}

UBOOL FPackFileManager::Reserved19()
{
	return Inner ? Inner->Reserved19() : 0;
}

UBOOL FPackFileManager::Reserved20()
{
	return Inner ? Inner->Reserved20() : 0;
}

// The start-up's managers.

ENGINE_IMAGE_DATA constinit FPackFileManagers PackFileManagers;

const TCHAR* GamePackFileName()
{
	return IsOfflineBuild() ? "psx2game_of.umd" : "psx2game_on.umd";
}

void CreatePackFileManagers(FFileManager* Inner)
{
	// Earlier managers must be ended before new ones are built in the same storage.
	DestroyPackFileManagers();
	PackFileManagers.Game = new (PackFileManagers.GameStorage) FPackFileManager(Inner, GamePackFileName());
	PackFileManagers.Ship = new (PackFileManagers.ShipStorage) FPackFileManager(Inner, SHIP_PACK_FILE_NAME);
}

// The objects live in static storage, so their destructors are called directly and nothing is
// deleted. Null pointers afterwards make a second call harmless.
void DestroyPackFileManagers()
{
	if (PackFileManagers.Game)
		PackFileManagers.Game->~FPackFileManager();
	if (PackFileManagers.Ship)
		PackFileManagers.Ship->~FPackFileManager();
	PackFileManagers.Game = nullptr;
	PackFileManagers.Ship = nullptr;
}
