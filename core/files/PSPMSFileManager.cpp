#include "core/files/PSPMSFileManager.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"

#include <algorithm>
#include <cstring>
#include <new>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA PSPMSFileManager* PSPMSFileManager::Singleton = nullptr;

PSPMSFileManager* PSPMSFileManager::Get()
{
	if (!Singleton)
	{
		void* Block = EngineNewBlock(sizeof(PSPMSFileManager));
		if (!Block)
			return nullptr;
		Singleton = ::new (Block) PSPMSFileManager();
	}
	return Singleton;
}

PSPMSFileManager::PSPMSFileManager()
{
	Reserve(IsOfflineBuild() ? MS_IMAGE_OFFLINE_SIZE : MS_IMAGE_ONLINE_SIZE);
}

PSPMSFileManager::~PSPMSFileManager()
{
	GlobalAllocator->Free(Image);
	Image = nullptr;
	Capacity = Used = 0;
}

namespace
{
	// Grows an image block of GlobalAllocator to hold Size bytes, keeping
	// its content and zeroing the rest; false when the bound or the heap
	// refuses (the block is then as it was).
	bool GrowImage(BYTE*& Image, INT& Capacity, INT Size)
	{
		if (Size <= Capacity)
			return true;
		if (Size < 0 || Size > MS_IMAGE_LIMIT)
			return false;
		// Doubling keeps a long save from copying the image over and over.
		INT NewCapacity = Capacity > MS_IMAGE_LIMIT / 2 ? MS_IMAGE_LIMIT : std::max(Capacity * 2, Size);
		BYTE* NewImage = (BYTE*)GlobalAllocator->Malloc((DWORD)NewCapacity, "PSPMSFileManager");
		if (!NewImage)
			return false;
		if (Image)
			memcpy(NewImage, Image, (size_t)Capacity);
		memset(NewImage + Capacity, 0, (size_t)(NewCapacity - Capacity));
		GlobalAllocator->Free(Image);
		Image = NewImage;
		Capacity = NewCapacity;
		return true;
	}
}

bool PSPMSFileManager::Reserve(INT Size)
{
	return GrowImage(Image, Capacity, Size);
}

void PSPMSFileManager::Replace(BYTE* NewImage, INT Size, INT Length)
{
	if (!NewImage)
	{
		if (Image && Used > 0)
			memset(Image, 0, (size_t)Used);
		Used = 0;
		return;
	}
	GlobalAllocator->Free(Image);
	Image = NewImage;
	Capacity = Size;
	Used = Length;
}

FArchive* PSPMSFileManager::CreateFileReader(PSPMSFileManager* Manager, DWORD Flags)
{
	if (Flags || !Manager)
		return nullptr;
	return new PSPMSFileReader(Manager);
}

FArchive* PSPMSFileManager::CreateFileWriter(PSPMSFileManager* Manager, DWORD Flags)
{
	if (Flags || !Manager)
		return nullptr;
	return new PSPMSFileWriter(Manager);
}

FArchive* PSPMSFileManager::CreateFileReader(const TCHAR*, DWORD, FOutputDevice*)
{
	return nullptr;
}

FArchive* PSPMSFileManager::CreateFileWriter(const TCHAR*, DWORD, FOutputDevice*)
{
	return nullptr;
}

void PSPMSFileReader::Serialize(void* Data, INT Length)
{
	if (Length <= 0 || !Data)
		return;
	if (IsError || Pos > Manager->Used - Length)
	{
		IsError = 1;
		memset(Data, 0, (size_t)Length);
		return;
	}
	memcpy(Data, Manager->Image + Pos, (size_t)Length);
	Pos += Length;
}

void PSPMSFileReader::Seek(INT InPos)
{
	if (InPos < 0 || InPos > Manager->Used)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}

PSPMSFileWriter::~PSPMSFileWriter()
{
	GlobalAllocator->Free(Staged);
	Staged = nullptr;
}

void PSPMSFileWriter::Flush()
{
	if (BufferCount <= 0)
		return;
	INT End = BufferOffset + BufferCount;
	// The new image starts as large as the last one, so that saves of a
	// level of about the same size grow it rarely.
	if (!Staged && End <= MS_IMAGE_LIMIT)
		GrowImage(Staged, StagedCapacity, std::max(End, std::min(Manager->Capacity, MS_IMAGE_LIMIT)));
	if (GrowImage(Staged, StagedCapacity, End))
	{
		memcpy(Staged + BufferOffset, Buffer, (size_t)BufferCount);
		StagedUsed = std::max(StagedUsed, End);
	}
	else
	{
		IsError = 1;
	}
	BufferOffset = End;
	BufferCount = 0;
}

void PSPMSFileWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0 || !Data)
		return;
	if (Pos > MS_IMAGE_LIMIT - Length)
	{
		// The image cannot hold it: nothing of it is kept.
		if (!IsError)
			GlobalWarn->Logf("A saved game of more than %d bytes does not fit the memory image", MS_IMAGE_LIMIT);
		IsError = 1;
		return;
	}
	Pos += Length;
	const BYTE* Src = (const BYTE*)Data;
	while (Length > 0)
	{
		INT Count = std::min(Length, MS_WRITE_BUFFER - BufferCount);
		memcpy(Buffer + BufferCount, Src, (size_t)Count);
		BufferCount += Count;
		Src += Count;
		Length -= Count;
		if (BufferCount == MS_WRITE_BUFFER)
			Flush();
	}
}

void PSPMSFileWriter::Seek(INT InPos)
{
	Flush();
	if (InPos < 0 || InPos > MS_IMAGE_LIMIT)
	{
		IsError = 1;
		return;
	}
	BufferOffset = Pos = InPos;
}

UBOOL PSPMSFileWriter::Close()
{
	Flush();
	if (IsError)
		return 0;
	// Complete: the new image takes the old one's place, once.
	if (!Closed)
		Manager->Replace(Staged, StagedCapacity, StagedUsed);
	Closed = true;
	Staged = nullptr;
	StagedCapacity = StagedUsed = 0;
	return 1;
}
