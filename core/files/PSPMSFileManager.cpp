#include "core/files/PSPMSFileManager.h"
#include "core/base/CoreGlobals.h"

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

bool PSPMSFileManager::Reserve(INT Size)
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
	PSPMSFileWriter* Writer = new PSPMSFileWriter(Manager);
	if (Writer)
	{
		// A new saved game: nothing of the last one may read back.
		if (Manager->Image && Manager->Used > 0)
			memset(Manager->Image, 0, (size_t)Manager->Used);
		Manager->Used = 0;
	}
	return Writer;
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

void PSPMSFileWriter::Flush()
{
	if (BufferCount <= 0)
		return;
	INT End = BufferOffset + BufferCount;
	if (Manager->Reserve(End))
	{
		memcpy(Manager->Image + BufferOffset, Buffer, (size_t)BufferCount);
		Manager->Used = std::max(Manager->Used, End);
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
	return !IsError;
}
