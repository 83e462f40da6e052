#pragma once
#include "core/files/FileManager.h"
#include "core/files/DevicePaths.h"

// The console's platform file manager: buffered readers on the three data
// roots and a buffered writer on the host.
//
// Host and memory-stick readers read whole blocks (16 KiB on the host,
// 64 KiB on the stick) into a block cache that all of them share. The host
// reader keeps its file open from its first block to its close; the stick
// reader keeps none open (the stick may leave its slot), opening the file
// for each block. The disc reader keeps its file open and its own 64 KiB
// block. A block that cannot be read after a
// few tries is reported to the reader's error device (the error device
// ends the program as a fatal error does; the null device lets the caller
// see the archive's error); the bytes asked for read as zeros. Reads past
// the end of the file set the archive's error and read as zeros.

constexpr INT HOST_READ_BLOCK = 16 * 1024;
constexpr INT MEMORY_STICK_READ_BLOCK = 64 * 1024;
constexpr INT DISC_READ_BLOCK = 64 * 1024;
constexpr INT FILE_WRITE_BUFFER = 8192;
// Tries of one block read (or seek) before it counts as failed; the disc
// re-activates itself between tries.
constexpr INT FILE_READ_TRIES = 4;

// One block of the shared cache. An empty entry has start and length -1.
struct FFileBlock
{
	INT Start = INDEX_NONE;
	INT Length = INDEX_NONE;
	BYTE* Data = nullptr;
	INT FileSize = 0;
	void* Owner = nullptr;
};

// Closes the files the host readers keep open; each opens its file again
// when it next reads. A memory image is made with no file open, and a
// reader that finds no descriptor free lets the others' files go.
void CloseKeptReaderFiles();
// The core's exit, before the engine heap that holds the readers is
// cleared for the next boot pass: the files the host and disc readers
// hold open are closed and their chains forgotten, so that no descriptor
// outlives the pass and no later reader links to one of the old heap.
void ForgetOpenReaderFiles();

constexpr INT FILE_BLOCK_CACHE_SIZE = 32;
// Entry 0 is the most recently used.
extern FFileBlock FileBlockCache[FILE_BLOCK_CACHE_SIZE];
// Frees every block and empties every entry.
void EmptyFileBlockCache();

// While set, file writers drop what they are given and their position
// stays; serialisers set it around data that must not reach the file.
extern UBOOL SkipFileWrites;

// What both block readers share: the path, the size, the position, the
// current block and the one report of a failure.
class PSPBlockReader : public FArchive
{
public:
	PSPBlockReader(const TCHAR* InPath, INT InSize, FOutputDevice* InError);

	INT Tell() override { return Pos; }
	INT TotalSize() override { return Size; }
	void Seek(INT InPos) override;

	TCHAR Path[DATA_PATH_SIZE];
	INT Size;
	INT Pos = 0;
	INT BlockStart = INDEX_NONE;
	INT BlockLength = INDEX_NONE;
	FOutputDevice* Error;

protected:
	// False (with the bytes zeroed and the error set) for a read past the
	// end or after a failure.
	bool BeginRead(void* Data, INT Length);
	// Sets the error, zeroes the bytes asked for and reports once.
	void Fail(void* Dest, INT Length, const TCHAR* What);

	// Readers that hold their file open are chained from a head of their
	// kind's (the host readers' and the disc readers'), so that their
	// files can be let go of together.
	void JoinChain(PSPBlockReader*& Head);
	void LeaveChain(PSPBlockReader*& Head);
	PSPBlockReader* ChainNext = nullptr;

private:
	bool Reported = false;
	PSPBlockReader* ChainPrev = nullptr;
	// Whether the reader is on a chain (a forgotten chain leaves it off).
	bool Chained = false;
	friend void CloseKeptReaderFiles();
	friend void ForgetOpenReaderFiles();
};

// The host and memory-stick reader.
class PSPFileReader : public PSPBlockReader
{
public:
	// InHandle: the file, open, for a reader that keeps it (the host's),
	// or -1 for one that opens it for each block.
	PSPFileReader(const TCHAR* InPath, INT InSize, INT InBlockSize, FOutputDevice* InError, INT InHandle = INDEX_NONE);
	~PSPFileReader() override;

	void Serialize(void* Data, INT Length) override;
	UBOOL Close() override;

	// The current block's bytes: while replaying a load stream the
	// reader's own, otherwise the cache entry last used.
	BYTE* BlockData = nullptr;
	INT BlockSize;

private:
	BYTE* OwnBlock = nullptr; // replay mode's buffer
	// The file kept open (-1 when none is) and where its handle stands (-1
	// when unknown). Readers that keep their file are chained.
	const bool KeepsFile;
	INT Handle;
	SQWORD HandlePos = 0;
	friend void CloseKeptReaderFiles();
	friend void ForgetOpenReaderFiles();

	// Makes the block that holds Pos current; false when it cannot be read.
	bool CacheBlock();
	bool OwnBlockAt();
	// Reads [Start, Start + Length) of the file into Buffer.
	bool ReadBlock(INT Start, INT Length, BYTE* Buffer);
	bool ReadKeptFile(INT Start, INT Length, BYTE* Buffer);
	void ReleaseBlocks();
	void CloseFile();
};

// The disc reader: its file stays open.
class PSPDiscReader : public PSPBlockReader
{
public:
	PSPDiscReader(const TCHAR* InPath, INT InHandle, INT InSize, BYTE* InBuffer, FOutputDevice* InError);
	~PSPDiscReader() override;

	void Serialize(void* Data, INT Length) override;
	UBOOL Close() override;
	// Closes the file; the reader reads nothing more.
	void CloseHandle();

	INT Handle;
	BYTE* Buffer;
	// Where the handle stands (-1 when unknown).
	SQWORD HandlePos = 0;

private:
	bool FillBlock(INT Start, INT Length);
};

// The writer (host and memory stick).
class PSPFileWriter : public FArchive
{
public:
	// Replacing: the handle is a replacement (PlatformIoOpenReplacement)
	// that Close puts in place, or drops after an error.
	PSPFileWriter(INT InHandle, FOutputDevice* InError, UBOOL InReplacing = 0);
	~PSPFileWriter() override;

	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	void Seek(INT InPos) override;
	void Flush() override;
	// Writes out the buffer and closes the file; answers whether every
	// byte reached the file.
	UBOOL Close() override;

	INT Handle;
	FOutputDevice* Error;
	UBOOL Replacing = 0;
	INT Pos = 0;
	INT BufferCount = 0;
	BYTE Buffer[FILE_WRITE_BUFFER];
};

// The platform file manager. Readers on every data root, each name read
// by the reader of the device it lies on; writers, Delete and MakeDirectory
// on the devices that take files, the host and the memory stick (a disc
// boot names the stick with "ms0:"). On the disc, writers and folders are
// refused and Delete does nothing and answers 1, as the console does. A
// refused or failed write leaves its reason in FileWriteError. The other
// directory operations keep the console's empty answers.
class PSPFileManager : public FFileManager
{
public:
	FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	UBOOL Delete(const TCHAR* Name, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0) override;
	// Within one device a rename: the file is flushed and takes the
	// destination's place in one step (a stop leaves the old file or the
	// whole new one). Across devices a copy that replaces the destination
	// only when whole, then the source's removal.
	UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0) override;
	// Makes the folder (as a tree: every missing folder above it too); an
	// existing folder counts as made.
	UBOOL MakeDirectory(const TCHAR* Name, UBOOL Tree = 0) override;
	// The names (no folder) of the plain files and folders of one folder
	// on the host or the memory stick that match the wildcard's last
	// part, sorted; the disc lists nothing, as the console's does.
	TArray<FString> FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories) override;
};
