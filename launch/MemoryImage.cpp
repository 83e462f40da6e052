#include "launch/MemoryImage.h"
#include "launch/LaunchMain.h"
#include "launch/VolatileMemory.h"
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/files/DevicePaths.h"
#include "core/base/HeapAllocator.h"
#include "core/containers/Name.h"
#include "core/object/Object.h"
#include "core/containers/CString.h"
#include "core/object/Property.h"
#include "platform/ExitCodes.h"
#include "platform/FileDevices.h"
#include "platform/HostProcess.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/RawDeflate.h"
#include "platform/VolatileMemory.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
	constexpr DWORD HeaderFixedSize = 8 + IMAGE_IDENTITY_SIZE;
	constexpr DWORD BlockEntrySize = 16;
	// Reads of the image go in pieces of this size, with the system's
	// callbacks polled between them.
	constexpr DWORD ReadPiece = 1024 * 1024;

	constexpr DWORD HeaderSize(INT Blocks)
	{
		return HeaderFixedSize + (DWORD)Blocks * BlockEntrySize + 4;
	}

	void PutWord(BYTE* P, DWORD V)
	{
		P[0] = (BYTE)V;
		P[1] = (BYTE)(V >> 8);
		P[2] = (BYTE)(V >> 16);
		P[3] = (BYTE)(V >> 24);
	}

	DWORD GetWord(const BYTE* P)
	{
		return (DWORD)P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24);
	}

	void SetWhy(TCHAR* Why, INT WhySize, const TCHAR* Text)
	{
		if (Why && WhySize > 0)
		{
			Why[0] = 0;
			StrCatBounded(Why, Text, WhySize);
		}
	}

	bool WriteAll(INT Fd, const void* Data, DWORD Size)
	{
		const BYTE* P = (const BYTE*)Data;
		while (Size > 0)
		{
			DWORD Piece = Size < ReadPiece ? Size : ReadPiece;
			if (PlatformIoWrite(Fd, P, Piece) != (int)Piece)
				return false;
			P += Piece;
			Size -= Piece;
		}
		return true;
	}

	// The bytes of a block as they stand in memory; the graphics memory's
	// options record is saved as zeros, since it is never restored.
	DWORD BlockCrc(const FImageBlock& Block)
	{
		return PlatformCrc32(0, PlatformPtr(Block.Address), Block.Size);
	}

	// Compressed block body: address, then chunks.
	bool WriteCompressedBlock(const FImageBlock& Block, INT Fd, DWORD* Crc)
	{
		BYTE Word[4];
		PutWord(Word, Block.Address);
		if (!WriteAll(Fd, Word, 4))
			return false;
		std::vector<BYTE> Packed(PlatformZlibBound(IMAGE_CHUNK_SIZE));
		const BYTE* Source = (const BYTE*)PlatformPtr(Block.Address);
		*Crc = 0;
		for (DWORD Done = 0; Done < Block.Size;)
		{
			DWORD Piece = Block.Size - Done < IMAGE_CHUNK_SIZE ? Block.Size - Done : IMAGE_CHUNK_SIZE;
			*Crc = PlatformCrc32(*Crc, Source + Done, Piece);
			int Size = PlatformZlibCompress(Packed.data(), (uint32_t)Packed.size(), Source + Done, Piece, 1);
			if (Size <= 2 || (DWORD)Size > IMAGE_PACKED_CHUNK_LIMIT)
				return false;
			PutWord(Word, (DWORD)Size);
			if (!WriteAll(Fd, Word, 4) || !WriteAll(Fd, Packed.data(), (DWORD)Size))
				return false;
			Done += Piece;
			PollSystemCallbacks();
		}
		return true;
	}

	void WriteHeader(BYTE* Header, BYTE Format, const FImageBlock* Blocks, const DWORD* Crcs, INT Count)
	{
		memset(Header, 0, HeaderSize(Count));
		Header[0] = Format;
		Header[1] = IsOfflineBuild() ? IMAGE_VERSION_OFFLINE : IMAGE_VERSION_ONLINE;
		Header[2] = IsOfflineBuild() ? 1 : 0;
		Header[3] = (BYTE)Count;
		Header[4] = (BYTE)PlatformBuildIdentity(Header + 8, IMAGE_IDENTITY_SIZE);
		BYTE* P = Header + HeaderFixedSize;
		for (INT i = 0; i < Count; i++, P += BlockEntrySize)
		{
			PutWord(P, Blocks[i].Kind);
			PutWord(P + 4, Blocks[i].Address);
			PutWord(P + 8, Blocks[i].Size);
			PutWord(P + 12, Crcs[i]);
		}
		PutWord(P, PlatformCrc32(0, Header, (DWORD)(P - Header)));
	}

	// A platform file, read through a descriptor.
	class FFileImageSource : public FImageSource
	{
	public:
		FFileImageSource(INT InFd, QWORD InSize) : Fd(InFd), Size(InSize) {}
		bool Read(void* Out, DWORD Count) override
		{
			BYTE* P = (BYTE*)Out;
			while (Count > 0)
			{
				DWORD Piece = Count < ReadPiece ? Count : ReadPiece;
				if (Left() < Piece || PlatformIoRead(Fd, P, Piece) != (int)Piece)
					return false;
				Pos += Piece;
				P += Piece;
				Count -= Piece;
			}
			return true;
		}
		QWORD Left() override { return Size - Pos; }
		bool Seek(QWORD Position) override
		{
			if (Position > Size || PlatformIoSeek(Fd, (SQWORD)Position, FILE_SEEK_SET) != (SQWORD)Position)
				return false;
			Pos = Position;
			return true;
		}
	private:
		INT Fd;
		QWORD Size;
		QWORD Pos = 0;
	};

	// Checks the header against the running module; answers false with
	// Why set.
	bool CheckHeader(const std::vector<BYTE>& File, const FImageBlock* Blocks, INT Count, DWORD* Crcs, const TCHAR*& Why)
	{
		if (File.size() < 2 || (File[0] != IMAGE_FORMAT_RAW && File[0] != IMAGE_FORMAT_COMPRESSED))
			return Why = "it is not a memory image", false;
		BYTE Version = IsOfflineBuild() ? IMAGE_VERSION_OFFLINE : IMAGE_VERSION_ONLINE;
		if (File[1] != IMAGE_VERSION_ONLINE && File[1] != IMAGE_VERSION_OFFLINE)
			return Why = "its version is unknown", false;
		if (File.size() < HeaderFixedSize)
			return Why = "its header is cut short", false;
		if (File[1] != Version || File[2] != (IsOfflineBuild() ? 1 : 0))
			return Why = "it was made by the other module", false;
		if (File[3] != Count)
			return Why = "its blocks are not this module's", false;
		DWORD Size = HeaderSize(Count);
		if (File.size() < Size)
			return Why = "its header is cut short", false;
		if (PlatformCrc32(0, File.data(), Size - 4) != GetWord(File.data() + Size - 4))
			return Why = "its header is damaged", false;
		BYTE Identity[IMAGE_IDENTITY_SIZE] = {};
		size_t IdSize = PlatformBuildIdentity(Identity, sizeof(Identity));
		if (IdSize == 0 || File[4] != IdSize || memcmp(File.data() + 8, Identity, IMAGE_IDENTITY_SIZE) != 0)
			return Why = "it was made by another build of the executable", false;
		const BYTE* P = File.data() + HeaderFixedSize;
		for (INT i = 0; i < Count; i++, P += BlockEntrySize)
		{
			if (GetWord(P) != Blocks[i].Kind || GetWord(P + 4) != Blocks[i].Address || GetWord(P + 8) != Blocks[i].Size)
				return Why = "its memory layout is not this module's (another heap size or build)", false;
			Crcs[i] = GetWord(P + 12);
		}
		return true;
	}

	// Runs every block reader over the source; with Apply set, memory is
	// written. Answers whether the source held exactly the blocks it
	// names, with the checksums it names.
	bool WalkBlocks(FImageSource& In, BYTE Format, const FImageBlock* Blocks, const DWORD* Crcs, INT Count, UBOOL Apply,
	                BYTE* Buffer, BYTE* Scratch, const TCHAR*& Why)
	{
		for (INT i = 0; i < Count; i++)
		{
			// The checking pass compares the checksums; the writing pass
			// reads what was checked.
			DWORD Crc = 0;
			DWORD* CrcOut = Apply ? nullptr : &Crc;
			INT Used = Format == IMAGE_FORMAT_COMPRESSED
				? ReadCompressedImageBlock(In, Buffer, Scratch, Blocks[i].Address, Blocks[i].Size, Apply, CrcOut)
				: ReadRawImageBlock(In, Buffer, Blocks[i].Address, Blocks[i].Size, Apply, CrcOut);
			if (Used < 0)
				return Why = "a block is damaged or cut short", false;
			if (!Apply && Crc != Crcs[i])
				return Why = "a block's checksum does not match", false;
			PollSystemCallbacks();
		}
		if (In.Left() != 0)
			return Why = "it has bytes after its last block", false;
		return true;
	}
}

bool FMemoryImageSource::Read(void* Out, DWORD Count)
{
	if (Count > Size - Pos)
		return false;
	memcpy(Out, Data + Pos, Count);
	Pos += Count;
	return true;
}

bool FMemoryImageSource::Seek(QWORD Position)
{
	if (Position > Size)
		return false;
	Pos = Position;
	return true;
}

INT GetImageBlocks(FImageBlock* Out, INT MaxBlocks)
{
	FImageBlock Blocks[IMAGE_MAX_BLOCKS];
	INT Count = 0;
	Blocks[Count++] = {IMAGE_BLOCK_Heap, PlatformAddr32(EngineHeap.GetBase()), EngineHeap.GetSize()};
	Blocks[Count++] = {IMAGE_BLOCK_Globals, PlatformAddr32(PlatformImageSectionStart()), (DWORD)PlatformImageSectionSize()};
	if (!IsOfflineBuild())
		Blocks[Count++] = {IMAGE_BLOCK_Volatile, VOLATILE_BASE, VOLATILE_SIZE};
	Blocks[Count++] = {IMAGE_BLOCK_Graphics, EDRAM_BASE + IMAGE_GRAPHICS_OFFSET, EDRAM_SIZE - IMAGE_GRAPHICS_OFFSET};
	Blocks[Count++] = {IMAGE_BLOCK_Scratchpad, SCRATCHPAD_BASE, SCRATCHPAD_SIZE};
	INT N = Count < MaxBlocks ? Count : MaxBlocks;
	for (INT i = 0; i < N && Out; i++)
		Out[i] = Blocks[i];
	return N;
}

BYTE* GetEdramTail(DWORD Size)
{
	if (Size > EDRAM_SIZE)
		return nullptr;
	return (BYTE*)PlatformPtr(EDRAM_BASE + EDRAM_SIZE - Size);
}

void MakeMemoryImageName(const TCHAR* LoadStreamName, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	Out[0] = 0;
	const TCHAR* Name = LoadStreamName ? LoadStreamName : "";
	const TCHAR* Dot = strchr(Name, '.');
	INT Length = Dot ? (INT)(Dot - Name) : (INT)strlen(Name);
	if (Length > OutSize - 1)
		Length = OutSize - 1;
	memcpy(Out, Name, (size_t)Length);
	Out[Length] = 0;
	if (!IsOfflineBuild())
		StrCatBounded(Out, "_O", OutSize);
	StrCatBounded(Out, ".MDI", OutSize);
}

INT WriteImageBlock(DWORD Address, DWORD Size, INT Fd)
{
	BYTE Head[8];
	PutWord(Head, Address);
	PutWord(Head + 4, Size);
	if (!WriteAll(Fd, Head, 8) || !WriteAll(Fd, PlatformPtr(Address), Size))
		return -1;
	return (INT)Size;
}

INT ReadRawImageBlock(FImageSource& In, BYTE* Buffer, DWORD Address, DWORD Size, UBOOL Apply, DWORD* Crc)
{
	BYTE Head[8];
	if (!In.Read(Head, 8) || GetWord(Head) != Address || GetWord(Head + 4) != Size || In.Left() < Size)
		return -1;
	DWORD Sum = 0;
	BYTE* Target = (BYTE*)PlatformPtr(Address);
	for (DWORD Done = 0; Done < Size;)
	{
		DWORD Piece = Size - Done < ReadPiece ? Size - Done : ReadPiece;
		BYTE* Into = Apply ? Target + Done : Buffer;
		if (!Into || !In.Read(Into, Piece))
			return -1;
		if (Crc)
			Sum = PlatformCrc32(Sum, Into, Piece);
		Done += Piece;
	}
	if (Crc)
		*Crc = Sum;
	return (INT)(8 + Size);
}

INT ReadCompressedImageBlock(FImageSource& In, BYTE* Buffer, BYTE* Scratch, DWORD Address, DWORD Size, UBOOL Apply,
                             DWORD* Crc)
{
	BYTE Word[4];
	if (!Buffer || (!Apply && !Scratch) || !In.Read(Word, 4) || GetWord(Word) != Address)
		return -1;
	QWORD Used = 4;
	DWORD Done = 0;
	DWORD Sum = 0;
	while (Done < Size)
	{
		if (!In.Read(Word, 4))
			return -1;
		Used += 4;
		DWORD Packed = GetWord(Word);
		if (Packed == 0)
			break;
		if (Packed < 2 || Packed > IMAGE_PACKED_CHUNK_LIMIT || !In.Read(Buffer, Packed))
			return -1;
		Used += Packed;
		DWORD Expected = Size - Done < IMAGE_CHUNK_SIZE ? Size - Done : IMAGE_CHUNK_SIZE;
		BYTE* Target = Apply ? (BYTE*)PlatformPtr(Address + Done) : Scratch;
		int Got = PlatformRawInflate(Target, Expected, Buffer + 2, Packed - 2);
		if (Got < 0 || (DWORD)Got != Expected)
			return -1;
		if (Crc)
			Sum = PlatformCrc32(Sum, Target, Expected);
		Done += Expected;
	}
	if (Crc)
		*Crc = Sum;
	return Used > 0x7FFFFFFF ? 0x7FFFFFFF : (INT)Used;
}

UBOOL SaveMemoryImage(const TCHAR* Name, UBOOL Compressed)
{
	TCHAR Path[DATA_PATH_SIZE];
	if (!ResolveDataPath(Name, Path, 1) || !Path[0])
	{
		printf("Memory image %s not saved: no path for it on the data device\n", Name ? Name : "");
		return 0;
	}
	// Whatever the engine holds open could not be carried into another
	// process: an image is only made while nothing is open.
	if (INT Open = PlatformIoOpenCount())
	{
		printf("Memory image %s not saved: %d files are open\n", Path, Open);
		return 0;
	}
	FImageBlock Blocks[IMAGE_MAX_BLOCKS];
	INT Count = GetImageBlocks(Blocks, IMAGE_MAX_BLOCKS);
	if (!IsOfflineBuild() && !PlatformVolatileBlockHeld() && AcquireVolatileMemory(1) != 0)
	{
		printf("Memory image %s not saved: the volatile memory is not held\n", Path);
		return 0;
	}
	// The options record is not part of the image: it is saved as zeros.
	BYTE Options[OPTIONS_RECORD_SIZE];
	BYTE* Record = (BYTE*)PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET);
	memcpy(Options, Record, sizeof(Options));
	memset(Record, 0, sizeof(Options));

	INT Fd = PlatformIoOpen(Path, FILE_OPEN_WRITE | FILE_OPEN_CREATE | FILE_OPEN_TRUNCATE, FILE_MODE_WriteData);
	bool Ok = Fd >= 0;
	DWORD Crcs[IMAGE_MAX_BLOCKS] = {};
	BYTE Header[HeaderSize(IMAGE_MAX_BLOCKS)];
	if (Ok)
	{
		// The header goes first with empty checksums and is written again
		// at the end, when a compressed block's checksum is known.
		for (INT i = 0; i < Count && !Compressed; i++)
			Crcs[i] = BlockCrc(Blocks[i]);
		WriteHeader(Header, Compressed ? IMAGE_FORMAT_COMPRESSED : IMAGE_FORMAT_RAW, Blocks, Crcs, Count);
		Ok = WriteAll(Fd, Header, HeaderSize(Count));
	}
	for (INT i = 0; i < Count && Ok; i++)
	{
		Ok = Compressed ? WriteCompressedBlock(Blocks[i], Fd, &Crcs[i])
		                : WriteImageBlock(Blocks[i].Address, Blocks[i].Size, Fd) == (INT)Blocks[i].Size;
		PollSystemCallbacks();
	}
	if (Ok && Compressed)
	{
		WriteHeader(Header, IMAGE_FORMAT_COMPRESSED, Blocks, Crcs, Count);
		Ok = PlatformIoSeek(Fd, 0, FILE_SEEK_SET) == 0 && WriteAll(Fd, Header, HeaderSize(Count));
	}
	if (Fd >= 0 && PlatformIoClose(Fd) != FILE_OK)
		Ok = false;
	memcpy(Record, Options, sizeof(Options));
	if (!Ok)
	{
		if (Fd >= 0)
			PlatformIoRemove(Path);
		printf("Memory image %s not saved: it could not be written\n", Path);
		return 0;
	}
	return 1;
}

INT LoadMemoryImage(const TCHAR* Name, TCHAR* Why, INT WhySize)
{
	SetWhy(Why, WhySize, "");
	TCHAR Path[DATA_PATH_SIZE];
	if (!ResolveDataPath(Name, Path, 0) || !Path[0])
	{
		SetWhy(Why, WhySize, "there is no such file");
		return IMAGE_LOAD_Missing;
	}
	FImageBlock Blocks[IMAGE_MAX_BLOCKS];
	INT Count = GetImageBlocks(Blocks, IMAGE_MAX_BLOCKS);
	DWORD Crcs[IMAGE_MAX_BLOCKS] = {};
	const TCHAR* Reason = nullptr;
	INT Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	if (Fd < 0)
	{
		SetWhy(Why, WhySize, "it cannot be opened");
		return IMAGE_LOAD_Refused;
	}
	SQWORD FileSize = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
	FFileImageSource In(Fd, FileSize > 0 ? (QWORD)FileSize : 0);
	std::vector<BYTE> Header(HeaderSize(Count));
	std::vector<BYTE> Buffer(IMAGE_PACKED_CHUNK_LIMIT);
	std::vector<BYTE> Scratch(IMAGE_CHUNK_SIZE);
	if (FileSize < 0 || !In.Seek(0))
		Reason = "it cannot be read";
	else
	{
		// The header's fixed part says how long the rest is.
		Header.resize(In.Left() < Header.size() ? (size_t)In.Left() : Header.size());
		if (!In.Read(Header.data(), (DWORD)Header.size()))
			Reason = "it cannot be read";
		else if (CheckHeader(Header, Blocks, Count, Crcs, Reason))
			WalkBlocks(In, Header[0], Blocks, Crcs, Count, 0, Buffer.data(), Scratch.data(), Reason);
	}
	if (!Reason && !IsOfflineBuild() && !PlatformVolatileBlockHeld())
	{
		// The volatile block must be held before it can be written.
		AcquireVolatileMemory(0);
		if (!PlatformVolatileBlockHeld())
			Reason = "the volatile memory cannot be taken";
	}
	if (Reason)
	{
		PlatformIoClose(Fd);
		SetWhy(Why, WhySize, Reason);
		return IMAGE_LOAD_Refused;
	}

	// Everything checked: from here on memory is overwritten, straight from
	// the file. Should the file change under the load, the game cannot go
	// on from half-restored memory.
	BYTE Options[OPTIONS_RECORD_SIZE];
	BYTE* Record = (BYTE*)PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET);
	memcpy(Options, Record, sizeof(Options));
	FPlatformFileStatus Before, After;
	bool StatusKnown = PlatformIoGetStatus(Path, &Before) == FILE_OK;
	if (!In.Seek(HeaderSize(Count)) ||
	    !WalkBlocks(In, Header[0], Blocks, Crcs, Count, 1, Buffer.data(), Scratch.data(), Reason) || !StatusKnown ||
	    PlatformIoGetStatus(Path, &After) != FILE_OK || After.Size != Before.Size || After.ModifyTime != Before.ModifyTime ||
	    After.Size != FileSize)
	{
		if (!Reason)
			Reason = "the file changed while it was read";
		printf("Memory image %s failed while memory was being restored (%s)\n", Path, Reason ? Reason : "it cannot be read");
		fflush(stdout);
		PlatformExitGame(EXIT_CODE_BAD_IMAGE);
	}
	PlatformIoClose(Fd);
	memcpy(Record, Options, sizeof(Options));
	return IMAGE_LOAD_Restored;
}

void DescribeEngineState(TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	INT Objects = 0;
	for (INT i = 0; i < ObjectTable.Num; i++)
		if (ObjectTable[i])
			Objects++;
	INT Names = 0;
	if (NamesInitialized)
		for (INT i = 0; i < FName::GetMaxNames(); i++)
			if (FName::IsValidIndex(i))
				Names++;
	DWORD Digest = 0;
	if (GlobalSystem && GlobalSystem->GetClass())
	{
		for (FFieldIterator It(GlobalSystem->GetClass()); It; ++It)
		{
			UProperty* Property = *It;
			for (INT i = 0; i < Property->ArrayCount; i++)
			{
				FString Text;
				Property->ExportText(i, Text, (const BYTE*)GlobalSystem, nullptr, 0);
				Digest = PlatformCrc32(Digest, Property->GetName(), (DWORD)strlen(Property->GetName()));
				Digest = PlatformCrc32(Digest, *Text, (DWORD)strlen(*Text));
			}
		}
	}
	FormatToBufferSized(Out, OutSize, "Engine state: %d objects, %d names, system digest %08X", Objects, Names, Digest);
}
