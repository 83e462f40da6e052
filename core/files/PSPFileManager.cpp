#include "core/files/PSPFileManager.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/MemCopy.h"
#include "core/containers/Array.h"
#include "core/files/FileErrors.h"
#include "core/files/SystemPath.h"
#include "platform/FileDevices.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FFileBlock FileBlockCache[FILE_BLOCK_CACHE_SIZE];
ENGINE_IMAGE_DATA UBOOL SkipFileWrites = 0;
// The host readers, which keep their files open, and the disc readers
// whose files are open.
ENGINE_IMAGE_DATA PSPBlockReader* KeptFileReaders = nullptr;
ENGINE_IMAGE_DATA PSPBlockReader* OpenDiscReaders = nullptr;

namespace
{
	void CopyBytes(BYTE* Dest, const BYTE* Src, INT Count)
	{
		if (Count >= 4)
		{
			MemCopy(Dest, Src, Count);
		}
		else
		{
			for (INT i = 0; i < Count; i++)
				Dest[i] = Src[i];
		}
	}

	void CopyPath(TCHAR (&Dest)[DATA_PATH_SIZE], const TCHAR* Src)
	{
		size_t Len = Src ? strnlen(Src, DATA_PATH_SIZE - 1) : 0;
		memcpy(Dest, Src, Len);
		Dest[Len] = 0;
	}

	// The size of an open file: its end, with the handle left at Back (or
	// where the end put it when Back is negative). -1 when the file cannot
	// be measured or is too large for the engine's 32-bit positions.
	INT MeasureFile(INT Fd, SQWORD Back)
	{
		SQWORD End = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
		if (End < 0 || End > INT_MAX)
			return INDEX_NONE;
		if (Back >= 0 && PlatformIoSeek(Fd, Back, FILE_SEEK_SET) != Back)
			return INDEX_NONE;
		return (INT)End;
	}

	bool InBlock(INT Pos, INT Start, INT Length)
	{
		return Start >= 0 && Length > 0 && Pos >= Start && Pos - Start < Length;
	}

	// The device a resolved data path opens on: the disc for a name that
	// goes through the disc file table.
	EFileDevice DeviceOfDataPath(const TCHAR* Path, TCHAR (&Device)[DEVICE_PATH_SIZE])
	{
		const INT Kind = MakeDevicePath(Path, Device, DEVICE_PATH_SIZE);
		if (Kind < 0)
			return FILE_DEVICE_NONE;
		return Kind == 1 ? FILE_DEVICE_DISC0 : PlatformPathDevice(Device);
	}

	// The file-service path of Name when it lies on a device that takes
	// files (the host and the memory stick, never the disc); otherwise
	// false, with the reason in FileWriteError.
	bool WritablePath(const TCHAR* Name, TCHAR (&Device)[DEVICE_PATH_SIZE])
	{
		TCHAR Path[DATA_PATH_SIZE];
		if (!ResolveDataPath(Name, Path, 1))
		{
			// The disc resolves only the names it holds.
			FileWriteError = Name && strlen(Name) >= DATA_PATH_SIZE ? FILE_ERROR_NAME_TOO_LONG
				: GetDataRoot() == DATA_ROOT_Disc                   ? FILE_ERROR_READ_ONLY
																	: FILE_ERROR_INVALID_PATH;
			return false;
		}
		const EFileDevice On = DeviceOfDataPath(Path, Device);
		if (On == FILE_DEVICE_HOST0 || On == FILE_DEVICE_MS0)
			return true;
		FileWriteError = On == FILE_DEVICE_NONE ? FILE_ERROR_NAME_TOO_LONG : FILE_ERROR_READ_ONLY;
		return false;
	}
}

void EmptyFileBlockCache()
{
	for (FFileBlock& E : FileBlockCache)
	{
		EngineDeleteBlock(E.Data);
		E = FFileBlock();
	}
}

// ---------------------------------------------------------------------
// Host and memory-stick reader.

PSPBlockReader::PSPBlockReader(const TCHAR* InPath, INT InSize, FOutputDevice* InError)
	: Size(InSize),
	  Error(InError ? InError : &GlobalNull)
{
	CopyPath(Path, InPath);
	IsLoading = 1;
	IsPersistent = 1;
}

void PSPBlockReader::JoinChain(PSPBlockReader*& Head)
{
	ChainNext = Head;
	if (ChainNext)
		ChainNext->ChainPrev = this;
	Head = this;
	Chained = true;
}

void PSPBlockReader::LeaveChain(PSPBlockReader*& Head)
{
	if (!Chained)
		return;
	(ChainPrev ? ChainPrev->ChainNext : Head) = ChainNext;
	if (ChainNext)
		ChainNext->ChainPrev = ChainPrev;
	ChainNext = ChainPrev = nullptr;
	Chained = false;
}

void PSPBlockReader::Seek(INT InPos)
{
	if (InPos < 0 || InPos > Size)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}

bool PSPBlockReader::BeginRead(void* Data, INT Length)
{
	if (Length <= 0 || !Data)
		return false;
	if (IsError || Pos > Size - Length)
	{
		// Past the end, or after a failure: nothing more is read.
		IsError = 1;
		memset(Data, 0, (size_t)Length);
		return false;
	}
	return true;
}

void PSPBlockReader::Fail(void* Dest, INT Length, const TCHAR* What)
{
	IsError = 1;
	memset(Dest, 0, (size_t)Length);
	if (!Reported)
	{
		Reported = true;
		Error->Logf("%s %s at %d", What, Path, Pos);
	}
}

PSPFileReader::PSPFileReader(const TCHAR* InPath, INT InSize, INT InBlockSize, FOutputDevice* InError, INT InHandle)
	: PSPBlockReader(InPath, InSize, InError),
	  BlockSize(InBlockSize),
	  KeepsFile(InHandle >= 0),
	  Handle(InHandle)
{
	if (KeepsFile)
		JoinChain(KeptFileReaders);
}

PSPFileReader::~PSPFileReader()
{
	ReleaseBlocks();
	CloseFile();
	LeaveChain(KeptFileReaders);
}

void CloseKeptReaderFiles()
{
	for (PSPBlockReader* Reader = KeptFileReaders; Reader; Reader = Reader->ChainNext)
		static_cast<PSPFileReader*>(Reader)->CloseFile();
}

void ForgetOpenReaderFiles()
{
	while (PSPBlockReader* Reader = KeptFileReaders)
	{
		static_cast<PSPFileReader*>(Reader)->CloseFile();
		Reader->LeaveChain(KeptFileReaders);
	}
	// A disc reader's close leaves its chain.
	while (OpenDiscReaders)
		static_cast<PSPDiscReader*>(OpenDiscReaders)->CloseHandle();
}

namespace
{
	// Opens a file a host reader keeps; when no descriptor is free, the
	// files the readers keep make room (they open them again).
	INT OpenFileToKeep(const TCHAR* Path)
	{
		const INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, FILE_MODE_ReadData);
		if (Fd != FILE_ERROR_TOO_MANY_OPEN)
			return Fd;
		CloseKeptReaderFiles();
		return OpenDeviceFile(Path, FILE_OPEN_READ, FILE_MODE_ReadData);
	}
}

void PSPFileReader::CloseFile()
{
	if (Handle >= 0)
		PlatformIoClose(Handle);
	Handle = INDEX_NONE;
	HandlePos = INDEX_NONE;
}

void PSPFileReader::ReleaseBlocks()
{
	EngineDeleteBlock(OwnBlock);
	OwnBlock = nullptr;
	BlockStart = BlockLength = INDEX_NONE;
	BlockData = nullptr;
	if (!LinearLoadReplay)
		EmptyFileBlockCache();
}

UBOOL PSPFileReader::Close()
{
	ReleaseBlocks();
	CloseFile();
	return !IsError;
}


bool PSPFileReader::ReadKeptFile(INT Start, INT Length, BYTE* Buffer)
{
	// A failed try closes the file: the next one opens it afresh.
	for (INT Try = 0; Try < FILE_READ_TRIES; Try++)
	{
		if (Handle < 0)
		{
			Handle = OpenFileToKeep(Path);
			HandlePos = Handle >= 0 ? 0 : INDEX_NONE;
			if (Handle < 0)
			{
				Handle = INDEX_NONE;
				continue;
			}
		}
		bool Placed = HandlePos == Start;
		if (!Placed)
			Placed = PlatformIoSeek(Handle, Start, FILE_SEEK_SET) == Start;
		if (Placed && PlatformIoRead(Handle, Buffer, (uint32_t)Length) == Length)
		{
			HandlePos = (SQWORD)Start + Length;
			return true;
		}
		CloseFile();
	}
	return false;
}

bool PSPFileReader::ReadBlock(INT Start, INT Length, BYTE* Buffer)
{
	if (KeepsFile)
		return ReadKeptFile(Start, Length, Buffer);
	for (INT Try = 0; Try < FILE_READ_TRIES; Try++)
	{
		INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, FILE_MODE_ReadData);
		if (Fd < 0)
			continue;
		INT Read = -1;
		if (PlatformIoSeek(Fd, Start, FILE_SEEK_SET) == Start)
			Read = PlatformIoRead(Fd, Buffer, (uint32_t)Length);
		PlatformIoClose(Fd);
		if (Read == Length)
			return true;
	}
	return false;
}

bool PSPFileReader::CacheBlock()
{
	for (INT i = 0; i < FILE_BLOCK_CACHE_SIZE; i++)
	{
		const FFileBlock& E = FileBlockCache[i];
		if (E.Owner == this && E.FileSize == Size && InBlock(Pos, E.Start, E.Length))
		{
			if (i > 0)
			{
				FFileBlock Hit = E;
				std::copy_backward(FileBlockCache, FileBlockCache + i, FileBlockCache + i + 1);
				FileBlockCache[0] = Hit;
			}
			return true;
		}
	}
	// The least recently used block makes room at the front.
	EngineDeleteBlock(FileBlockCache[FILE_BLOCK_CACHE_SIZE - 1].Data);
	std::copy_backward(FileBlockCache, FileBlockCache + FILE_BLOCK_CACHE_SIZE - 1, FileBlockCache + FILE_BLOCK_CACHE_SIZE);
	FileBlockCache[0] = FFileBlock();

	INT Start = Pos / BlockSize * BlockSize;
	INT Length = std::min(BlockSize, Size - Start);
	BYTE* Data = (BYTE*)EngineNewBlock((size_t)Length);
	if (!Data)
		EngineOutOfMemory((QWORD)Length, "new");
	if (!ReadBlock(Start, Length, Data))
	{
		EngineDeleteBlock(Data);
		return false;
	}
	FFileBlock& E = FileBlockCache[0];
	E.Start = Start;
	E.Length = Length;
	E.Data = Data;
	E.FileSize = Size;
	E.Owner = this;
	return true;
}

bool PSPFileReader::OwnBlockAt()
{
	if (OwnBlock && InBlock(Pos, BlockStart, BlockLength))
		return true;
	if (!OwnBlock)
	{
		OwnBlock = (BYTE*)EngineNewBlock((size_t)BlockSize);
		if (!OwnBlock)
			EngineOutOfMemory((QWORD)BlockSize, "new");
	}
	BlockStart = BlockLength = INDEX_NONE;
	INT Start = Pos / BlockSize * BlockSize;
	INT Length = std::min(BlockSize, Size - Start);
	if (!ReadBlock(Start, Length, OwnBlock))
		return false;
	BlockStart = Start;
	BlockLength = Length;
	return true;
}

void PSPFileReader::Serialize(void* Data, INT Length)
{
	if (!BeginRead(Data, Length))
		return;
	BYTE* Dest = (BYTE*)Data;
	while (Length > 0)
	{
		if (LinearLoadReplay)
		{
			if (!OwnBlockAt())
			{
				Fail(Dest, Length, "Cannot read");
				return;
			}
			BlockData = OwnBlock;
		}
		else if (KeepsFile && Length >= BlockSize && Pos % BlockSize == 0)
		{
			// Whole blocks go straight from the file to the caller; the
			// bytes past the last whole block come through the cache.
			const INT Count = Length / BlockSize * BlockSize;
			if (!ReadKeptFile(Pos, Count, Dest))
			{
				Fail(Dest, Length, "Cannot read");
				return;
			}
			Pos += Count;
			Dest += Count;
			Length -= Count;
			continue;
		}
		else
		{
			if (!CacheBlock())
			{
				Fail(Dest, Length, "Cannot read");
				return;
			}
			BlockStart = FileBlockCache[0].Start;
			BlockLength = FileBlockCache[0].Length;
			BlockData = FileBlockCache[0].Data;
		}
		INT Count = std::min(Length, BlockStart + BlockLength - Pos);
		CopyBytes(Dest, BlockData + (Pos - BlockStart), Count);
		Pos += Count;
		Dest += Count;
		Length -= Count;
	}
}

// ---------------------------------------------------------------------
// Disc reader.

PSPDiscReader::PSPDiscReader(const TCHAR* InPath, INT InHandle, INT InSize, BYTE* InBuffer, FOutputDevice* InError)
	: PSPBlockReader(InPath, InSize, InError),
	  Handle(InHandle),
	  Buffer(InBuffer)
{
	if (Handle >= 0)
		JoinChain(OpenDiscReaders);
}

PSPDiscReader::~PSPDiscReader()
{
	Close();
}

UBOOL PSPDiscReader::Close()
{
	EngineDeleteBlock(Buffer);
	Buffer = nullptr;
	BlockStart = BlockLength = INDEX_NONE;
	CloseHandle();
	return !IsError;
}

void PSPDiscReader::CloseHandle()
{
	if (Handle >= 0)
		PlatformIoClose(Handle);
	Handle = INDEX_NONE;
	LeaveChain(OpenDiscReaders);
}


bool PSPDiscReader::FillBlock(INT Start, INT Length)
{
	BlockStart = BlockLength = INDEX_NONE;
	ActivateDisc();
	for (INT Try = 0;;)
	{
		bool Placed = HandlePos == Start;
		if (!Placed)
		{
			Placed = PlatformIoSeek(Handle, Start, FILE_SEEK_SET) == Start;
			HandlePos = Placed ? Start : INDEX_NONE;
		}
		if (Placed)
		{
			INT Read = PlatformIoRead(Handle, Buffer, (uint32_t)Length);
			if (Read == Length)
			{
				HandlePos = (SQWORD)Start + Length;
				BlockStart = Start;
				BlockLength = Length;
				return true;
			}
			HandlePos = INDEX_NONE;
		}
		if (++Try >= FILE_READ_TRIES)
			return false;
		// The disc may have left the drive: wait for it and bring it up.
		EnsureDiscActive();
	}
}

void PSPDiscReader::Serialize(void* Data, INT Length)
{
	if (!BeginRead(Data, Length))
		return;
	BYTE* Dest = (BYTE*)Data;
	while (Length > 0)
	{
		if (!InBlock(Pos, BlockStart, BlockLength))
		{
			INT Start = Pos / DISC_READ_BLOCK * DISC_READ_BLOCK;
			if (!Buffer || Handle < 0 || !FillBlock(Start, std::min(DISC_READ_BLOCK, Size - Start)))
			{
				Fail(Dest, Length, "Cannot read");
				return;
			}
		}
		INT Count = std::min(Length, BlockStart + BlockLength - Pos);
		CopyBytes(Dest, Buffer + (Pos - BlockStart), Count);
		Pos += Count;
		Dest += Count;
		Length -= Count;
	}
}

// ---------------------------------------------------------------------
// Host writer.

PSPFileWriter::PSPFileWriter(INT InHandle, FOutputDevice* InError, UBOOL InReplacing)
	: Handle(InHandle),
	  Error(InError ? InError : &GlobalNull),
	  Replacing(InReplacing)
{
	IsSaving = 1;
	IsPersistent = 1;
}

PSPFileWriter::~PSPFileWriter()
{
	Close();
}

void PSPFileWriter::Flush()
{
	if (BufferCount <= 0)
		return;
	INT Written = Handle >= 0 ? PlatformIoWrite(Handle, Buffer, (uint32_t)BufferCount) : FILE_ERROR_BAD_DESCRIPTOR;
	if (Written != BufferCount)
	{
		IsError = 1;
		FileWriteError = Written < 0 ? Written : FILE_ERROR_IO;
	}
	BufferCount = 0;
}

void PSPFileWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0 || !Data || SkipFileWrites)
		return;
	if (Handle < 0 || Pos > INT_MAX - Length)
	{
		IsError = 1;
		return;
	}
	Pos += Length;
	const BYTE* Src = (const BYTE*)Data;
	while (Length > 0)
	{
		INT Count = std::min(Length, FILE_WRITE_BUFFER - BufferCount);
		CopyBytes(Buffer + BufferCount, Src, Count);
		BufferCount += Count;
		Src += Count;
		Length -= Count;
		if (BufferCount == FILE_WRITE_BUFFER)
			Flush();
	}
}

void PSPFileWriter::Seek(INT InPos)
{
	if (InPos == Pos)
		return;
	Flush();
	if (InPos < 0 || Handle < 0 || PlatformIoSeek(Handle, InPos, FILE_SEEK_SET) != InPos)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}

UBOOL PSPFileWriter::Close()
{
	if (Handle >= 0)
	{
		Flush();
		INT Result = FILE_OK;
		if (!Replacing)
			Result = PlatformIoClose(Handle);
		else if (IsError)
			PlatformIoAbandonReplacement(Handle);
		else
			Result = PlatformIoCommitReplacement(Handle);
		if (Result < 0)
		{
			IsError = 1;
			FileWriteError = Result;
		}
		Handle = INDEX_NONE;
	}
	return !IsError;
}

// ---------------------------------------------------------------------
// The manager.

FArchive* PSPFileManager::CreateFileReader(const TCHAR* Name, DWORD, FOutputDevice* Error)
{
	// Finding the file takes a descriptor too: when none is free, the
	// files the host readers keep make room.
	if (GetDataRoot() == DATA_ROOT_Host && PlatformIoOpenCount() >= FILE_MAX_OPEN)
		CloseKeptReaderFiles();
	TCHAR Path[DATA_PATH_SIZE];
	if (!ResolveDataPath(Name, Path, 0))
		return nullptr;

	// The reader of the device the name lies on: a disc boot also reads
	// the saves it keeps on the memory stick.
	TCHAR Device[DEVICE_PATH_SIZE];
	const EFileDevice On = DeviceOfDataPath(Path, Device);
	if (On == FILE_DEVICE_DISC0)
	{
		INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, 0);
		if (Fd < 0)
			return nullptr;
		INT Size = MeasureFile(Fd, 0);
		if (Size < 0)
		{
			PlatformIoClose(Fd);
			return nullptr;
		}
		// A file that is there but finds no memory to be read into is no
		// missing file: the engine cannot go on. A file shorter than a
		// read block is read in one block of its own size (a loaded
		// package keeps its reader).
		const INT BufferBytes = std::max(1, std::min(DISC_READ_BLOCK, Size));
		BYTE* Buffer = (BYTE*)EngineNewBlock(BufferBytes);
		if (!Buffer)
			EngineOutOfMemory(BufferBytes, "new");
		PSPDiscReader* Reader = new PSPDiscReader(Path, Fd, Size, Buffer, Error);
		if (!Reader)
		{
			EngineDeleteBlock(Buffer);
			PlatformIoClose(Fd);
		}
		return Reader;
	}

	// Host and memory stick: the file is measured. The host reader keeps it
	// open; on the stick it is closed again and every block opens it anew.
	const bool Host = On == FILE_DEVICE_HOST0;
	INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, FILE_MODE_ReadData);
	INT Size = INDEX_NONE;
	if (Fd >= 0)
	{
		Size = MeasureFile(Fd, Host ? 0 : INDEX_NONE);
		if (!Host || Size < 0)
		{
			PlatformIoClose(Fd);
			Fd = INDEX_NONE;
		}
	}
	EmptyFileBlockCache();
	if (Size < 0)
		return nullptr;
	PSPFileReader* Reader = new PSPFileReader(Path, Size, Host ? HOST_READ_BLOCK : MEMORY_STICK_READ_BLOCK, Error, Fd);
	if (!Reader && Fd >= 0)
		PlatformIoClose(Fd);
	return Reader;
}

FArchive* PSPFileManager::CreateFileWriter(const TCHAR* Name, DWORD Flags, FOutputDevice* Error)
{
	if ((Flags & FILEWRITE_NoReplaceExisting) && FileSize(Name) >= 0)
	{
		FileWriteError = FILE_ERROR_EXISTS;
		return nullptr;
	}
	TCHAR Device[DEVICE_PATH_SIZE];
	if (!WritablePath(Name, Device))
		return nullptr;
	const UBOOL Replacing = (Flags & FILEWRITE_Replace) && !(Flags & FILEWRITE_Append);
	INT Fd;
	if (Replacing)
	{
		Fd = PlatformIoOpenReplacement(Device);
	}
	else
	{
		INT OpenFlags = FILE_OPEN_WRITE | FILE_OPEN_CREATE | ((Flags & FILEWRITE_Append) ? FILE_OPEN_APPEND : FILE_OPEN_TRUNCATE);
		Fd = PlatformIoOpen(Device, OpenFlags, FILE_MODE_WriteData);
	}
	if (Fd < 0)
	{
		FileWriteError = Fd;
		return nullptr;
	}
	PSPFileWriter* Writer = new PSPFileWriter(Fd, Error, Replacing);
	if (!Writer)
		PlatformIoClose(Fd);
	return Writer;
}

UBOOL PSPFileManager::Delete(const TCHAR* Name, UBOOL RequireExists, UBOOL)
{
	// The disc holds nothing to remove.
	TCHAR DevicePath[DEVICE_PATH_SIZE];
	if (!WritablePath(Name, DevicePath))
		return FileWriteError == FILE_ERROR_READ_ONLY;
	INT Result = PlatformIoRemove(DevicePath);
	if (Result == FILE_OK)
		return 1;
	return Result == FILE_ERROR_NOT_FOUND && !RequireExists;
}

UBOOL PSPFileManager::Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL Attributes)
{
	TCHAR From[DEVICE_PATH_SIZE], To[DEVICE_PATH_SIZE];
	if (!WritablePath(Dest, To))
		return 0;
	if (!WritablePath(Src, From))
		return FFileManager::Move(Dest, Src, Replace, EvenIfReadOnly, Attributes);
	const INT Result = Replace ? PlatformIoRenameReplacing(From, To) : PlatformIoRename(From, To);
	if (Result == FILE_OK)
		return 1;
	if (Result != FILE_ERROR_CROSS_DEVICE)
	{
		FileWriteError = Result;
		return 0;
	}
	return FFileManager::Move(Dest, Src, Replace, EvenIfReadOnly, Attributes);
}

UBOOL PSPFileManager::MakeDirectory(const TCHAR* Name, UBOOL Tree)
{
	TCHAR Device[DEVICE_PATH_SIZE];
	if (!WritablePath(Name, Device))
		return 0;
	const TCHAR* Colon = strchr(Device, ':');
	if (!Colon)
	{
		FileWriteError = FILE_ERROR_INVALID_PATH;
		return 0;
	}
	// The folders from the device down, with "." and ".." applied as the
	// file service applies them: Ends holds where each folder's name ends.
	TCHAR Folder[DEVICE_PATH_SIZE];
	INT Length = (INT)(Colon + 1 - Device);
	memcpy(Folder, Device, (size_t)Length);
	INT Ends[DEVICE_PATH_SIZE / 2];
	INT Depth = 0;
	for (const TCHAR* P = Colon + 1; *P;)
	{
		const TCHAR* End = P;
		while (*End && *End != '/' && *End != '\\')
			End++;
		const INT Part = (INT)(End - P);
		if (Part == 2 && P[0] == '.' && P[1] == '.')
		{
			if (Depth == 0)
			{
				FileWriteError = FILE_ERROR_INVALID_PATH;
				return 0;
			}
			Length = --Depth ? Ends[Depth - 1] : (INT)(Colon + 1 - Device);
		}
		else if (Part > 0 && !(Part == 1 && P[0] == '.'))
		{
			if (Depth)
				Folder[Length++] = '/';
			memcpy(Folder + Length, P, (size_t)Part);
			Length += Part;
			Ends[Depth++] = Length;
		}
		P = *End ? End + 1 : End;
	}
	for (INT i = Tree ? 0 : Depth - 1; i < Depth; i++)
	{
		const TCHAR Kept = Folder[Ends[i]];
		Folder[Ends[i]] = 0;
		INT Result = PlatformIoMakeDir(Folder, 0777);
		FPlatformFileStatus Status;
		if (Result == FILE_ERROR_EXISTS)
			Result = PlatformIoGetStatus(Folder, &Status) == FILE_OK && Status.IsDirectory() ? FILE_OK : FILE_ERROR_NOT_DIRECTORY;
		Folder[Ends[i]] = Kept;
		if (Result != FILE_OK)
		{
			FileWriteError = Result;
			return 0;
		}
	}
	return 1;
}

TArray<FString> PSPFileManager::FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories)
{
	TArray<FString> Found;
	if (!Wildcard)
		return Found;
	const TCHAR* Pattern = Wildcard;
	for (const TCHAR* P = Wildcard; *P; P++)
		if (*P == '/' || *P == '\\')
			Pattern = P + 1;
	const FString Folder = FString(Wildcard).Mid(0, (INT)(Pattern - Wildcard));
	TCHAR Device[DEVICE_PATH_SIZE];
	const INT SavedError = FileWriteError;
	const bool Listable = WritablePath(Folder.Len() ? *(Folder.Mid(0, Folder.Len() - 1)) : ".", Device);
	FileWriteError = SavedError;
	if (!Listable)
		return Found;
	const int Fd = PlatformIoOpenDir(Device);
	if (Fd < 0)
		return Found;
	FPlatformDirEntry Entry;
	while (PlatformIoReadDir(Fd, &Entry) > 0)
		if ((Entry.Status.IsDirectory() ? Directories : Files) && MatchWildcard(Pattern, Entry.Name))
			Found.AddItem(FString(Entry.Name));
	PlatformIoCloseDir(Fd);
	return Found;
}
