/*
 * Gives the file manager's default operations and the whole-file helpers, all built on the reader
 * and writer archives that a concrete manager creates. Copy, Move and the helpers go through
 * virtual slots, so a derived manager's own versions take part. The load and save helpers take
 * their result from Close, which therefore comes before the archive is deleted.
 */
#include "core/files/FileManager.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FFileManager* GlobalFileManager = nullptr;
ENGINE_IMAGE_DATA FFileManager* PlatformFileManager = nullptr;

// Opens a reader just to ask its size; a name that does not open gives INDEX_NONE, which callers
// test as a negative size.
INT FFileManager::FileSize(const TCHAR* Name)
{
	FArchive* Reader = CreateFileReader(Name, 0, &GlobalNull);
	if (!Reader)
		return INDEX_NONE;
	INT Size = Reader->TotalSize();
	delete Reader;
	return Size;
}

// Removes nothing and still answers 1; a manager with real files has to override it for Copy's
// clean-up and Move to have an effect.
UBOOL FFileManager::Delete(const TCHAR*, UBOOL, UBOOL)
{
	return 1;
}

const TCHAR* FFileManager::BaseDir()
{
	return GetBaseDirectory();
}

DWORD FFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL, DWORD Mode, FCopyProgress* Progress)
{
	if (Progress && !Progress->Update(0.f))
		return COPY_Canceled;
	FString DestName(Dest), SrcName(Src);
	if (Mode == 1)
		DestName += ".uz2";
	else if (Mode == 2)
		SrcName += ".uz2";

	FArchive* Reader = CreateFileReader(*SrcName, 0, &GlobalNull);
	if (!Reader)
		return COPY_ReadFail;
	// The copy takes the destination's name only once it is whole.
	DWORD Flags = (DWORD)FILEWRITE_Replace | (Replace ? 0u : (DWORD)FILEWRITE_NoReplaceExisting) |
		(EvenIfReadOnly ? (DWORD)FILEWRITE_EvenIfReadOnly : 0u);
	// Asked before the writer is made, because opening it may already create the name.
	const bool Existed = FileSize(*DestName) >= 0;
	FArchive* Writer = CreateFileWriter(*DestName, Flags, &GlobalNull);
	if (!Writer)
	{
		delete Reader;
		return COPY_WriteFail;
	}

	DWORD Result = COPY_OK;
	INT Size = Reader->TotalSize();
	if (Mode != 0 || Size < 0)
	{
		// Nothing is copied for these: the destination would be left
		// unfilled, which is no success.
		Result = COPY_WriteFail;
	}
	else
	{
		static BYTE Piece[32768];
		INT LastPercent = 0;
		for (INT Done = 0; Done < Size && Result == COPY_OK;)
		{
			// A file of 70000 bytes goes in pieces of 32768, 32768 and 4464, reported as 0.46,
			// 0.93 and 1. An empty file skips the loop and is still closed as a good copy.
			INT Count = Size - Done < (INT)sizeof(Piece) ? Size - Done : (INT)sizeof(Piece);
			Reader->Serialize(Piece, Count);
			if (Reader->IsError)
			{
				Result = COPY_ReadFail;
				break;
			}
			Writer->Serialize(Piece, Count);
			if (Writer->IsError)
			{
				Result = COPY_WriteFail;
				break;
			}
			Done += Count;
			// Widened to 64 bits because Done * 100 would overflow an INT from about 21 MB on.
			INT Percent = (INT)((SQWORD)Done * 100 / Size);
			if (Percent != LastPercent)
			{
				LastPercent = Percent;
				if (Progress && !Progress->Update(Percent / 100.f))
					Result = COPY_Canceled;
			}
		}
	}
	// Close is reached only by a good copy, since closing without an error is what lets a
	// replacing writer take the name.
	if (Result == COPY_OK && !Writer->Close())
		Result = COPY_WriteFail;
	// A failed copy is dropped: a replacing writer then leaves the file
	// that was there; one that wrote in place leaves a part, removed here
	// unless the name held a file before.
	if (Result != COPY_OK)
		Writer->IsError = 1;
	delete Writer;
	if (Result != COPY_OK && !Existed)
		Delete(*DestName, 0, 0);
	if (!Reader->Close() && Result == COPY_OK)
		Result = COPY_ReadFail;
	delete Reader;
	if (Result == COPY_OK && Progress && !Progress->Update(1.f))
		Result = COPY_Canceled;
	return Result;
}

// The source is deleted only after a complete copy, so a failed or cancelled one leaves it in
// place.
UBOOL FFileManager::Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace, UBOOL EvenIfReadOnly, UBOOL Attributes)
{
	if (Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, 0, nullptr) != COPY_OK)
		return 0;
	Delete(Src, 1, 1);
	return 1;
}

static FFileManager* Manager(FFileManager* M)
{
	return M ? M : GlobalFileManager;
}

UBOOL FileIsWritable(const TCHAR* Name)
{
	if (!GlobalFileManager)
		return 0;
	// Opened for appending, not replacing, since only the opening is being tested and nothing is
	// written.
	FArchive* Writer = GlobalFileManager->CreateFileWriter(Name, FILEWRITE_Append, &GlobalNull);
	if (!Writer)
		return 0;
	delete Writer;
	return 1;
}

UBOOL LoadFileToArray(TArray<BYTE>& Result, const TCHAR* Name, FFileManager* FileManager)
{
	FFileManager* M = Manager(FileManager);
	FArchive* Reader = M ? M->CreateFileReader(Name, 0, &GlobalNull) : nullptr;
	if (!Reader)
		return 0;
	// Emptied only once the reader is open, so a missing file leaves the caller's array as it was.
	Result.Empty();
	INT Size = Reader->TotalSize();
	if (Size > 0)
	{
		Result.Add(Size);
		Reader->Serialize(Result.GetData(), Size);
	}
	UBOOL Ok = Reader->Close();
	delete Reader;
	return Ok;
}

UBOOL LoadTextFile(FString& Result, const TCHAR* Name, FFileManager* FileManager)
{
	FFileManager* M = Manager(FileManager);
	FArchive* Reader = M ? M->CreateFileReader(Name, 0, &GlobalNull) : nullptr;
	if (!Reader)
		return 0;
	INT Size = Reader->TotalSize();
	if (Size < 0)
		Size = 0;
	// Two spare bytes hold the zeros set after the read, which end the 8-bit text even when the
	// file has no zero of its own.
	BYTE* Buffer = (BYTE*)GlobalAllocator->Malloc((DWORD)Size + 2, "FAB");
	if (!Buffer)
	{
		delete Reader;
		return 0;
	}
	Reader->Serialize(Buffer, Size);
	UBOOL Ok = Reader->Close();
	delete Reader;
	Buffer[Size] = 0;
	Buffer[Size + 1] = 0;

	// The size must be even as well. The bytes FF FE 41 00 are little-endian with one unit,
	// 0x0041, and give "A"; with an odd size the same start is taken as 8-bit text.
	bool Little = Size >= 2 && Size % 2 == 0 && Buffer[0] == 0xFF && Buffer[1] == 0xFE;
	bool Big = Size >= 2 && Size % 2 == 0 && Buffer[0] == 0xFE && Buffer[1] == 0xFF;
	if (Little || Big)
	{
		INT Units = (Size - 2) / 2;
		TCHAR* Text = (TCHAR*)GlobalAllocator->Malloc((DWORD)Units + 1, "FAB");
		INT Len = 0;
		for (INT i = 0; Text && i < Units; i++)
		{
			const BYTE* U = Buffer + 2 + 2 * i;
			DWORD Unit = Little ? (DWORD)U[0] | ((DWORD)U[1] << 8) : ((DWORD)U[0] << 8) | (DWORD)U[1];
			if (Unit == 0)
				break;
			Text[Len++] = Unit >= 256 ? (TCHAR)127 : (TCHAR)Unit;
		}
		if (Text)
		{
			Text[Len] = 0;
			Result = Text;
			GlobalAllocator->Free(Text);
		}
	}
	else
	{
		Result = (const TCHAR*)Buffer;
	}
	GlobalAllocator->Free(Buffer);
	return Ok;
}

UBOOL SaveTextFile(const FString& Text, const TCHAR* Name, FFileManager* FileManager)
{
	// Num counts the terminator, so 0 and 1 both mean an empty text.
	if (Text.Num <= 1)
		return 0;
	FFileManager* M = Manager(FileManager);
	FArchive* Writer = M ? M->CreateFileWriter(Name, FILEWRITE_Replace, &GlobalNull) : nullptr;
	if (!Writer)
		return 0;
	Writer->Serialize(Text.Data, Text.Len());
	UBOOL Ok = Writer->Close();
	delete Writer;
	return Ok;
}

void MakeTempFileName(const TCHAR* Prefix, FString& Out)
{
	static DWORD Counter = 0;
	do
	{
		// The counter runs on between calls, so consecutive calls differ even if no file was made:
		// "Save" gives Save0000.tmp, then Save0001.tmp. A file of zero length counts as free.
		Out = FString::Printf("%s%04X.tmp", Prefix, Counter++ & 0xFFFF);
	} while (GlobalFileManager && GlobalFileManager->FileSize(*Out) > 0);
}
