#pragma once
#include "core/files/FileManager.h"

// The memory-image file manager: a saved game is written into and read
// back from one image in the engine heap, with no file in between. The
// package saver and loader use its own reader and writer while a game is
// saved or loaded; its file-manager interface gives no archives.
//
// The image starts at 307200 bytes in the offline build and 4 bytes in the
// online build. A writer fills a new image beside it, growing as it needs
// up to MS_IMAGE_LIMIT (a write beyond that sets the writer's error and is
// dropped), and the new image takes the old one's place only when the
// writer closes without an error: a save that fails leaves the last one
// whole and readable. The image records how many bytes its writer filled;
// readers end there.

constexpr INT MS_IMAGE_OFFLINE_SIZE = 307200;
constexpr INT MS_IMAGE_ONLINE_SIZE = 4;
constexpr INT MS_IMAGE_LIMIT = 2 * 1024 * 1024;
constexpr INT MS_WRITE_BUFFER = 4096;

class PSPMSFileManager : public FFileManager
{
public:
	// The singleton, made on first use (null when the engine heap cannot
	// hold it).
	static PSPMSFileManager* Get();
	static PSPMSFileManager* Singleton;

	// A reader or writer over the image at position 0; non-zero flags, or
	// no manager, give null. A writer's image replaces the manager's when
	// the writer closes whole.
	static FArchive* CreateFileReader(PSPMSFileManager* Manager, DWORD Flags);
	static FArchive* CreateFileWriter(PSPMSFileManager* Manager, DWORD Flags);

	FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;
	FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) override;

	PSPMSFileManager();
	~PSPMSFileManager() override;

	// Makes room for Size bytes; false when the bound or the heap refuses.
	bool Reserve(INT Size);
	// Takes a complete image (a block of GlobalAllocator holding Length
	// bytes of Size) in the place of the one it holds, which goes. A null
	// image empties the one it holds.
	void Replace(BYTE* NewImage, INT Size, INT Length);

	INT Cleared = 0;
	BYTE* Image = nullptr;
	INT Capacity = 0;
	INT Used = 0;
};

// Reads the image up to its used length; reading past it sets the error
// and reads zeros.
class PSPMSFileReader : public FArchive
{
public:
	explicit PSPMSFileReader(PSPMSFileManager* InManager) : Manager(InManager)
	{
		IsLoading = 1;
		IsPersistent = 1;
	}
	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return Manager->Used; }
	void Seek(INT InPos) override;

	PSPMSFileManager* Manager;
	INT Pos = 0;
};

// Fills a 4096-byte buffer and copies it into an image of its own whenever
// it is full and on a seek; closing without an error puts that image in
// the manager's place. A writer deleted before that leaves the manager's
// image as it was.
class PSPMSFileWriter : public FArchive
{
public:
	explicit PSPMSFileWriter(PSPMSFileManager* InManager) : Manager(InManager)
	{
		IsSaving = 1;
		IsPersistent = 1;
	}
	~PSPMSFileWriter() override;
	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	void Seek(INT InPos) override;
	void Flush() override;
	UBOOL Close() override;

	PSPMSFileManager* Manager;
	// The new image: its block, size and the bytes written into it.
	BYTE* Staged = nullptr;
	INT StagedCapacity = 0;
	INT StagedUsed = 0;
	bool Closed = false;
	INT BufferCount = 0;
	INT BufferOffset = 0;
	INT Pos = 0;
	BYTE Buffer[MS_WRITE_BUFFER];
};
