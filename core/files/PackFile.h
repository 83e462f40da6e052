#pragma once
#include "core/files/FileManagerWrapper.h"

// Pack files (".umd"): many data files in one file, with a directory at its
// end. Layout, numbers little-endian 32-bit:
//   entry data        the packed files' contents
//   directory         compact-index count, then per entry the name (an
//                     archive string, a data-root path), offset, size and
//                     a third value that nothing uses
//   last 20 bytes     tag, directory offset, three unused words
// Everything read from a pack is untrusted: the directory must lie inside
// the file before the trailer, and every entry inside the data before the
// directory; a pack that breaks this is not used.

struct FPackEntry
{
	FString Name;
	DWORD Offset = 0;
	DWORD Size = 0;
	INT Extra = 0;
};

constexpr INT PACK_TRAILER_SIZE = 20;
constexpr INT PACK_TRAILER_WORDS = 5;

// Streams a pack directory: a compact-index count, then per entry the name
// and the three values. Loading empties the array and refills it, refusing
// a count that the archive's remaining bytes cannot hold.
FArchive& SerializePackDirectory(FArchive& Ar, TArray<FPackEntry>& Directory);

class FPackEntryReader;

// A file manager layered over an inner one: while a linear load replays or
// records it answers reads and sizes of the names its pack holds from the
// pack; file listings include the pack's entries whenever the pack is open.
// Every other request goes to the inner manager.
class FPackFileManager : public FFileManagerWrapper
{
public:
	FPackFileManager(FFileManager* InInner, const TCHAR* InPackName) : Inner(InInner),
																	   PackName(InPackName) {}
	~FPackFileManager() override;
	FFileManager* WrappedManager() const override { return Inner; }

	// Opens and reads the pack through GlobalFileManager (a pack that cannot
	// be opened or is malformed leaves this manager transparent), then
	// initialises the inner manager.
	void Init(UBOOL Startup) override;
	FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	INT FileSize(const TCHAR* Name) override;
	UBOOL Delete(const TCHAR* Name, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) override;
	UBOOL IsReadOnly(const TCHAR* Name) override
	{
		(void)Name;
		return 0;
	}
	DWORD Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0, DWORD Mode = 0, FCopyProgress* Progress = nullptr) override;
	UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0) override;
	TArray<FString> FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories) override;
	UBOOL FileExists(const TCHAR* Name) override;
	UBOOL Reserved18() override;
	UBOOL Reserved19() override;
	UBOOL Reserved20() override;

	// The directory entry for a manager name ("*" allowed), or null; only
	// while a linear load replays or records, and only with the pack open.
	FPackEntry* FindEntry(const TCHAR* Name);

	FFileManager* Inner;
	const TCHAR* PackName;
	DWORD Trailer[PACK_TRAILER_WORDS] = {};
	TArray<FPackEntry> Directory;
	// The reader of the whole pack, open for the manager's life.
	FArchive* PackArchive = nullptr;
	// The entry reader the pack archive stands for.
	FPackEntryReader* CurrentReader = nullptr;

private:
	UBOOL ReadPack(FArchive& Ar);
};

// A reader of one pack entry. Entry readers share their manager's pack
// archive; each read repositions it only when another reader used it last.
// A read past the entry's end reads nothing of the next entry: it sets the
// error flag and yields zero bytes for the part beyond the end.
class FPackEntryReader : public FArchive
{
public:
	FPackEntryReader(FPackFileManager* InManager, DWORD InOffset, DWORD InSize);
	~FPackEntryReader() override;

	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return (INT)EntrySize; }
	void Seek(INT InPos) override;

	FPackFileManager* Manager;
	DWORD EntryOffset;
	DWORD EntrySize;
	INT Pos = 0;
};

// The game pack's name: "psx2game_on.umd", in the offline build
// "psx2game_of.umd"; and the ship pack's.
const TCHAR* GamePackFileName();
constexpr const TCHAR* SHIP_PACK_FILE_NAME = "psx2ship.umd";

// The start-up's two pack managers over the platform manager. They live in
// static storage; Create builds both (not yet initialised), Destroy ends
// them.
struct FPackFileManagers
{
	FPackFileManager* Game = nullptr;
	FPackFileManager* Ship = nullptr;
	alignas(FPackFileManager) BYTE GameStorage[sizeof(FPackFileManager)] = {};
	alignas(FPackFileManager) BYTE ShipStorage[sizeof(FPackFileManager)] = {};
};
extern FPackFileManagers PackFileManagers;
void CreatePackFileManagers(FFileManager* Inner);
void DestroyPackFileManagers();
