#include "launch/MemoryImage.h"
#include "platform/GraphicsLib.h"
#include "launch/LaunchMain.h"
#include "launch/VolatileMemory.h"
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/files/DevicePaths.h"
#include "core/files/FileErrors.h"
#include "core/files/PSPFileManager.h"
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
	constexpr DWORD BlockEntrySize = 20;
	// Reads and writes of the image go in pieces of this size.
	constexpr DWORD ReadPiece = IMAGE_READ_PIECE;
	// The older layout's versions (whole blocks, 16-byte entries).
	constexpr BYTE OlderVersionOnline = 6;
	constexpr BYTE OlderVersionOffline = 5;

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

	// Error (when given) gets the file service's error of a failed write.
	bool WriteAll(INT Fd, const void* Data, DWORD Size, INT* Error = nullptr)
	{
		const BYTE* P = (const BYTE*)Data;
		while (Size > 0)
		{
			DWORD Piece = Size < ReadPiece ? Size : ReadPiece;
			int Written = PlatformIoWrite(Fd, P, Piece);
			if (Written != (int)Piece)
			{
				if (Error)
					*Error = Written < 0 ? Written : FILE_ERROR_IO;
				return false;
			}
			P += Piece;
			Size -= Piece;
		}
		return true;
	}

	// The stored bytes of a block as they stand in memory; the graphics
	// memory's options record is saved as zeros, since it is never
	// restored.
	DWORD BlockCrc(const FImageBlock& Block)
	{
		return PlatformCrc32(0, PlatformPtr(Block.Address), Block.Stored);
	}

	// Zero bytes from Position up to Address's place within a page.
	DWORD PaddingBefore(QWORD Position, DWORD Address)
	{
		return (DWORD)((Address - Position) & (IMAGE_PAGE_SIZE - 1));
	}

	// Bytes up to the last one that is not zero.
	DWORD UsedBytes(const BYTE* Data, DWORD Size)
	{
		while (Size > 0 && (Size & 7) != 0 && Data[Size - 1] == 0)
			Size--;
		while (Size >= 8)
		{
			QWORD Word;
			memcpy(&Word, Data + Size - 8, 8);
			if (Word != 0)
				break;
			Size -= 8;
		}
		while (Size > 0 && Data[Size - 1] == 0)
			Size--;
		return Size;
	}

	// Compressed block body: address, then chunks.
	bool WriteCompressedBlock(const FImageBlock& Block, INT Fd, DWORD* Crc, INT* Error)
	{
		BYTE Word[4];
		PutWord(Word, Block.Address);
		if (!WriteAll(Fd, Word, 4, Error))
			return false;
		std::vector<BYTE> Packed(PlatformZlibBound(IMAGE_CHUNK_SIZE));
		const BYTE* Source = (const BYTE*)PlatformPtr(Block.Address);
		*Crc = 0;
		for (DWORD Done = 0; Done < Block.Stored;)
		{
			DWORD Piece = Block.Stored - Done < IMAGE_CHUNK_SIZE ? Block.Stored - Done : IMAGE_CHUNK_SIZE;
			*Crc = PlatformCrc32(*Crc, Source + Done, Piece);
			int Size = PlatformZlibCompress(Packed.data(), (uint32_t)Packed.size(), Source + Done, Piece, 1);
			if (Size <= 2 || (DWORD)Size > IMAGE_PACKED_CHUNK_LIMIT)
				return false;
			PutWord(Word, (DWORD)Size);
			if (!WriteAll(Fd, Word, 4, Error) || !WriteAll(Fd, Packed.data(), (DWORD)Size, Error))
				return false;
			Done += Piece;
			PollSystemCallbacks();
		}
		return true;
	}

	// Runs of zero pages shorter than this are written: reading them costs
	// a check less than asking the file system where they end.
	constexpr DWORD HoleMinimum = 4 * IMAGE_PAGE_SIZE;

	bool IsZeroPage(const BYTE* Page)
	{
		for (DWORD i = 0; i < IMAGE_PAGE_SIZE; i += 8)
		{
			QWORD Word;
			memcpy(&Word, Page + i, 8);
			if (Word != 0)
				return false;
		}
		return true;
	}

	// Whether the HoleMinimum bytes at Data are zeros, within Left bytes.
	bool IsZeroRun(const BYTE* Data, DWORD Left)
	{
		if (Left < HoleMinimum)
			return false;
		for (DWORD i = 0; i < HoleMinimum; i += IMAGE_PAGE_SIZE)
			if (!IsZeroPage(Data + i))
				return false;
		return true;
	}

	// The padding, then the block's bytes; runs of whole pages of zeros are
	// passed over by seeking, which leaves a hole where the file system keeps them.
	// The last byte is always written, so that the file has its length.
	bool WriteRawBlock(DWORD Address, DWORD Size, INT Fd, INT* Error)
	{
		auto Failed = [Error](SQWORD Result) {
			if (Error)
				*Error = Result < 0 ? (INT)Result : FILE_ERROR_IO;
			return false;
		};
		SQWORD Position = PlatformIoSeek(Fd, 0, FILE_SEEK_CUR);
		if (Position < 0)
			return Failed(Position);
		static const BYTE Zeros[IMAGE_PAGE_SIZE] = {};
		const DWORD Padding = PaddingBefore((QWORD)Position, Address);
		if (Size == 0)
			return WriteAll(Fd, Zeros, Padding, Error);
		// The padding reaches a page boundary of the file, where the block's
		// first whole page (if any) begins.
		const BYTE* Source = (const BYTE*)PlatformPtr(Address);
		DWORD Head = (IMAGE_PAGE_SIZE - (Address & (IMAGE_PAGE_SIZE - 1))) & (IMAGE_PAGE_SIZE - 1);
		Head = Head < Size ? Head : Size;
		if (!WriteAll(Fd, Zeros, Padding, Error) || !WriteAll(Fd, Source, Head, Error))
			return false;
		DWORD Done = Head;
		bool EndsInHole = false;
		while (Done < Size)
		{
			DWORD Run = 0;
			while (Size - Done - Run >= IMAGE_PAGE_SIZE && IsZeroPage(Source + Done + Run))
				Run += IMAGE_PAGE_SIZE;
			if (Run >= HoleMinimum)
			{
				SQWORD At = PlatformIoSeek(Fd, Run, FILE_SEEK_CUR);
				if (At < 0)
					return Failed(At);
				Done += Run;
				EndsInHole = true;
				continue;
			}
			// Pages that hold data (or too few zeros to pass over), up to the
			// next run of zeros to pass over (or the part page at the end),
			// written together.
			DWORD Written = Run;
			while (Done + Written < Size && Written < ReadPiece)
			{
				if (Size - Done - Written < IMAGE_PAGE_SIZE)
				{
					Written = Size - Done;
					break;
				}
				if (Written > 0 && IsZeroRun(Source + Done + Written, Size - Done - Written))
					break;
				Written += IMAGE_PAGE_SIZE;
			}
			if (!WriteAll(Fd, Source + Done, Written, Error))
				return false;
			Done += Written;
			EndsInHole = false;
		}
		if (EndsInHole)
		{
			SQWORD At = PlatformIoSeek(Fd, -1, FILE_SEEK_CUR);
			if (At < 0)
				return Failed(At);
			return WriteAll(Fd, Zeros, 1, Error);
		}
		return true;
	}

	void WriteHeader(BYTE* Header, BYTE Format, const FImageLayout& Layout, const DWORD* Crcs)
	{
		memset(Header, 0, HeaderSize(Layout.Count));
		Header[0] = Format;
		Header[1] = Layout.Version;
		Header[2] = Layout.Build;
		Header[3] = (BYTE)Layout.Count;
		Header[4] = Layout.IdentitySize;
		memcpy(Header + 8, Layout.Identity, IMAGE_IDENTITY_SIZE);
		BYTE* P = Header + HeaderFixedSize;
		for (INT i = 0; i < Layout.Count; i++, P += BlockEntrySize)
		{
			PutWord(P, Layout.Blocks[i].Kind);
			PutWord(P + 4, Layout.Blocks[i].Address);
			PutWord(P + 8, Layout.Blocks[i].Size);
			PutWord(P + 12, Layout.Blocks[i].Stored);
			PutWord(P + 16, Crcs[i]);
		}
		PutWord(P, PlatformCrc32(0, Header, (DWORD)(P - Header)));
	}

	// A buffer that a read fills at once. A large one comes with its pages
	// present (faulting them in one by one would cost a restore more than
	// its reads); a small one comes from the C++ heap.
	class FWorkBuffer
	{
	public:
		explicit FWorkBuffer(size_t InSize) : Size(InSize)
		{
			if (Size >= WorkBufferMinimum)
				Mapped = (BYTE*)PlatformAllocateWorkBuffer(Size);
			if (!Mapped)
				Small.resize(Size);
		}
		~FWorkBuffer() { PlatformFreeWorkBuffer(Mapped, Size); }
		FWorkBuffer(const FWorkBuffer&) = delete;
		FWorkBuffer& operator=(const FWorkBuffer&) = delete;
		BYTE* Data() { return Mapped ? Mapped : Small.data(); }

	private:
		static constexpr size_t WorkBufferMinimum = 16 * 1024;
		size_t Size;
		BYTE* Mapped = nullptr;
		std::vector<BYTE> Small;
	};

	// A platform file, read through a descriptor.
	class FFileImageSource : public FImageSource
	{
	public:
		FFileImageSource(INT InFd, QWORD InSize) : Fd(InFd),
												   Size(InSize) {}
		bool Read(void* Out, DWORD Count) override
		{
			if (Left() < Count || PlatformIoReadAt(Fd, Pos, Out, Count) != FILE_OK)
				return false;
			Pos += Count;
			return true;
		}
		QWORD Left() override { return Size - Pos; }
		bool Seek(QWORD Position) override
		{
			if (Position > Size)
				return false;
			Pos = Position;
			return true;
		}
		QWORD Tell() override { return Pos; }
		// The file system's holes, asked once for each stretch.
		void FindData(QWORD& Hole, QWORD& Data) override
		{
			if (Pos < KnownFrom || Pos >= KnownTo)
			{
				QWORD FoundHole = 0, FoundData = Left();
				if (PlatformIoFindData(Fd, Pos, Size, &FoundHole, &FoundData) != FILE_OK)
					FoundHole = 0, FoundData = Left();
				KnownFrom = Pos;
				DataFrom = Pos + FoundHole;
				KnownTo = DataFrom + FoundData;
				if (KnownTo == KnownFrom)
					KnownTo = Size + 1; // the end: nothing more to ask
			}
			Hole = Pos < DataFrom ? DataFrom - Pos : 0;
			const QWORD DataEnd = KnownTo > Size ? Size : KnownTo;
			Data = DataEnd - (Pos < DataFrom ? DataFrom : Pos);
		}

	private:
		INT Fd;
		QWORD Size;
		QWORD Pos = 0;
		// What the file system said: a hole from KnownFrom to DataFrom, then
		// data up to KnownTo.
		QWORD KnownFrom = 0, DataFrom = 0, KnownTo = 0;
	};

	// Checks the header against the layout; answers false with Why set.
	// Stored gets the layout with the file's stored sizes.
	bool CheckHeader(const std::vector<BYTE>& File, const FImageLayout& Layout, FImageLayout& Stored, DWORD* Crcs,
		const TCHAR*& Why)
	{
		if (File.size() < 2 || (File[0] != IMAGE_FORMAT_RAW && File[0] != IMAGE_FORMAT_COMPRESSED))
			return Why = "it is not a memory image", false;
		if (File[1] == OlderVersionOnline || File[1] == OlderVersionOffline)
			return Why = "it was made in an older image format", false;
		if (File[1] != IMAGE_VERSION_ONLINE && File[1] != IMAGE_VERSION_OFFLINE)
			return Why = "its version is unknown", false;
		if (File.size() < HeaderFixedSize)
			return Why = "its header is cut short", false;
		if (File[1] != Layout.Version || File[2] != Layout.Build)
			return Why = "it was made by the other module", false;
		if (File[3] != Layout.Count)
			return Why = "its blocks are not this module's", false;
		DWORD Size = HeaderSize(Layout.Count);
		if (File.size() < Size)
			return Why = "its header is cut short", false;
		if (PlatformCrc32(0, File.data(), Size - 4) != GetWord(File.data() + Size - 4))
			return Why = "its header is damaged", false;
		if (Layout.IdentitySize == 0 || File[4] != Layout.IdentitySize ||
			memcmp(File.data() + 8, Layout.Identity, IMAGE_IDENTITY_SIZE) != 0)
			return Why = "it was made by another build of the executable", false;
		const BYTE* P = File.data() + HeaderFixedSize;
		Stored = Layout;
		for (INT i = 0; i < Layout.Count; i++, P += BlockEntrySize)
		{
			const FImageBlock& Block = Layout.Blocks[i];
			if (GetWord(P) != Block.Kind || GetWord(P + 4) != Block.Address || GetWord(P + 8) != Block.Size)
				return Why = "its memory layout is not this module's (another heap size or build)", false;
			Stored.Blocks[i].Stored = GetWord(P + 12);
			if (Stored.Blocks[i].Stored > Block.Size)
				return Why = "a block stores more than the block holds", false;
			Crcs[i] = GetWord(P + 16);
		}
		return true;
	}

	// Runs every block reader over the source; with Apply set, memory is
	// written. Answers whether the source held exactly the blocks it
	// names, with the checksums it names.
	// Offsets (when given) gets where each block's bytes begin in the
	// source (a raw block's, behind its padding).
	bool WalkBlocks(FImageSource& In, BYTE Format, const FImageLayout& Layout, const DWORD* Crcs, UBOOL Apply,
		BYTE* Buffer, BYTE* Scratch, const TCHAR*& Why, QWORD* Offsets = nullptr)
	{
		const FImageBlock* Blocks = Layout.Blocks;
		for (INT i = 0; i < Layout.Count; i++)
		{
			// The checking pass compares the checksums; the writing pass
			// reads what was checked.
			DWORD Crc = 0;
			DWORD* CrcOut = Apply ? nullptr : &Crc;
			if (Offsets)
				Offsets[i] = In.Tell() + (Format == IMAGE_FORMAT_RAW ? PaddingBefore(In.Tell(), Blocks[i].Address) : 0);
			INT Used = Format == IMAGE_FORMAT_COMPRESSED
				? ReadCompressedImageBlock(In, Buffer, Scratch, Blocks[i].Address, Blocks[i].Stored, Apply, CrcOut)
				: ReadRawImageBlock(In, Buffer, Blocks[i].Address, Blocks[i].Stored, Apply, CrcOut);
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

INT GetImageBlocks(FImageBlock* Out, INT MaxBlocks, UBOOL MeasureUse)
{
	FImageBlock Blocks[IMAGE_MAX_BLOCKS];
	INT Count = 0;
	auto InUse = [MeasureUse](DWORD Address, DWORD Size) {
		return MeasureUse ? UsedBytes((const BYTE*)PlatformPtr(Address), Size) : Size;
	};
	Blocks[Count++] = {IMAGE_BLOCK_Heap, PlatformAddr32(EngineHeap.GetBase()), EngineHeap.GetSize(),
		MeasureUse ? EngineHeap.UsedExtent() : EngineHeap.GetSize()};
	const DWORD Globals = PlatformAddr32(PlatformImageSectionStart()), GlobalsSize = (DWORD)PlatformImageSectionSize();
	Blocks[Count++] = {IMAGE_BLOCK_Globals, Globals, GlobalsSize, InUse(Globals, GlobalsSize)};
	if (!IsOfflineBuild())
	{
		// Allocations from the top reach the block's end.
		const FVolatileBump Bump = PlatformVolatileBump();
		DWORD Used = !MeasureUse           ? VOLATILE_SIZE
			: !PlatformVolatileBlockHeld() ? 0
			: Bump.Top < Bump.Limit        ? VOLATILE_SIZE
										   : Bump.Bottom - VOLATILE_BASE;
		Blocks[Count++] = {IMAGE_BLOCK_Volatile, VOLATILE_BASE, VOLATILE_SIZE, Used};
	}
	const DWORD Graphics = EDRAM_BASE + IMAGE_GRAPHICS_OFFSET, GraphicsSize = EDRAM_SIZE - IMAGE_GRAPHICS_OFFSET;
	Blocks[Count++] = {IMAGE_BLOCK_Graphics, Graphics, GraphicsSize, InUse(Graphics, GraphicsSize)};
	Blocks[Count++] = {IMAGE_BLOCK_Scratchpad, SCRATCHPAD_BASE, SCRATCHPAD_SIZE, InUse(SCRATCHPAD_BASE, SCRATCHPAD_SIZE)};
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
	for (const TCHAR* P = Name; *P; P++)
		if (*P == '/' || *P == '\\')
			Name = P + 1;
	const TCHAR* Dot = strrchr(Name, '.');
	INT Length = Dot ? (INT)(Dot - Name) : (INT)strlen(Name);
	if (Length > OutSize - 1)
		Length = OutSize - 1;
	for (INT i = 0; i < Length; i++)
	{
		TCHAR C = Name[i];
		if (C >= 'a' && C <= 'z')
			C = (TCHAR)(C - 'a' + 'A');
		else if (!((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-'))
			C = '_';
		Out[i] = C;
	}
	Out[Length] = 0;
	if (Length == 0)
		StrCatBounded(Out, "MAP", OutSize);
	if (!IsOfflineBuild())
		StrCatBounded(Out, "_O", OutSize);
	StrCatBounded(Out, ".MDI", OutSize);
}

UBOOL MakeBootFilePath(const TCHAR* Name, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return 0;
	Out[0] = 0;
	TCHAR Data[DATA_PATH_SIZE];
	if (!ResolveDataPath(Name, Data, 1) || !Data[0])
		return 0;
	// The disc's names go through its file table; the file is opened by
	// the name the data root gave.
	TCHAR Device[DEVICE_PATH_SIZE];
	INT Kind = MakeDevicePath(Data, Device, DEVICE_PATH_SIZE);
	const TCHAR* Path = Kind == 0 ? Device : Data;
	if (Kind < 0 || (INT)strlen(Path) >= OutSize)
		return 0;
	StrCatBounded(Out, Path, OutSize);
	return 1;
}

INT WriteBootFile(const TCHAR* Path, const void* Data, DWORD Size)
{
	INT Fd = PlatformIoOpenReplacement(Path);
	if (Fd < 0)
		return Fd;
	if (Size > 0)
	{
		INT Written = PlatformIoWrite(Fd, Data, Size);
		if (Written != (INT)Size)
		{
			PlatformIoAbandonReplacement(Fd);
			return Written < 0 ? Written : FILE_ERROR_IO;
		}
	}
	return PlatformIoCommitReplacement(Fd);
}

INT WriteImageBlock(DWORD Address, DWORD Size, INT Fd)
{
	if (!WriteRawBlock(Address, Size, Fd, nullptr))
		return -1;
	return (INT)Size;
}

INT ReadRawImageBlock(FImageSource& In, BYTE* Buffer, DWORD Address, DWORD Size, UBOOL Apply, DWORD* Crc)
{
	const DWORD Padding = PaddingBefore(In.Tell(), Address);
	BYTE Pad[IMAGE_PAGE_SIZE];
	if (In.Left() < (QWORD)Padding + Size || !In.Read(Pad, Padding))
		return -1;
	for (DWORD i = 0; i < Padding; i++)
		if (Pad[i] != 0)
			return -1;
	DWORD Sum = 0;
	BYTE* Target = (BYTE*)PlatformPtr(Address);
	for (DWORD Done = 0; Done < Size;)
	{
		DWORD Piece = Size - Done < ReadPiece ? Size - Done : ReadPiece;
		if (!Apply)
		{
			// A hole is zeros that need no reading; data is read up to the
			// next hole.
			QWORD Hole = 0, Data = 0;
			In.FindData(Hole, Data);
			if (Hole > 0)
			{
				const DWORD Zeros = Hole < Size - Done ? (DWORD)Hole : Size - Done;
				if (!In.Seek(In.Tell() + Zeros))
					return -1;
				if (Crc)
					Sum = PlatformCrc32Zeros(Sum, Zeros);
				Done += Zeros;
				continue;
			}
			if (Data > 0 && Data < Piece)
				Piece = (DWORD)Data;
		}
		BYTE* Into = Apply ? Target + Done : Buffer;
		if (!Into || !In.Read(Into, Piece))
			return -1;
		if (Crc)
			Sum = PlatformCrc32(Sum, Into, Piece);
		Done += Piece;
	}
	if (Crc)
		*Crc = Sum;
	return (INT)(Padding + Size);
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

FImageLayout GetImageLayout(UBOOL MeasureUse)
{
	FImageLayout Layout = {};
	Layout.Version = IsOfflineBuild() ? IMAGE_VERSION_OFFLINE : IMAGE_VERSION_ONLINE;
	Layout.Build = IsOfflineBuild() ? 1 : 0;
	Layout.IdentitySize = (BYTE)PlatformBuildIdentity(Layout.Identity, IMAGE_IDENTITY_SIZE);
	Layout.Count = GetImageBlocks(Layout.Blocks, IMAGE_MAX_BLOCKS, MeasureUse);
	return Layout;
}

UBOOL WriteMemoryImage(INT Fd, const FImageLayout& Layout, UBOOL Compressed, INT* Error)
{
	INT Ignored = FILE_OK;
	if (!Error)
		Error = &Ignored;
	*Error = FILE_OK;
	DWORD Crcs[IMAGE_MAX_BLOCKS] = {};
	BYTE Header[HeaderSize(IMAGE_MAX_BLOCKS)];
	if (Fd < 0 || Layout.Count < 0 || Layout.Count > IMAGE_MAX_BLOCKS)
		return 0;
	// The header goes first with empty checksums and is written again at
	// the end, when a compressed block's checksum is known.
	for (INT i = 0; i < Layout.Count && !Compressed; i++)
		Crcs[i] = BlockCrc(Layout.Blocks[i]);
	WriteHeader(Header, Compressed ? IMAGE_FORMAT_COMPRESSED : IMAGE_FORMAT_RAW, Layout, Crcs);
	bool Ok = WriteAll(Fd, Header, HeaderSize(Layout.Count), Error);
	for (INT i = 0; i < Layout.Count && Ok; i++)
	{
		const FImageBlock& Block = Layout.Blocks[i];
		Ok = Compressed ? WriteCompressedBlock(Block, Fd, &Crcs[i], Error)
						: WriteRawBlock(Block.Address, Block.Stored, Fd, Error);
		PollSystemCallbacks();
	}
	if (Ok && Compressed)
	{
		WriteHeader(Header, IMAGE_FORMAT_COMPRESSED, Layout, Crcs);
		Ok = PlatformIoSeek(Fd, 0, FILE_SEEK_SET) == 0 && WriteAll(Fd, Header, HeaderSize(Layout.Count), Error);
	}
	if (!Ok && *Error == FILE_OK)
		*Error = FILE_ERROR_IO; // a chunk that would not pack, or a failed seek
	return Ok;
}

namespace
{
	// The whole check; Stored gets the file's stored sizes, Offsets where
	// each block's bytes lie.
	BYTE CheckImage(FImageSource& In, const FImageLayout& Layout, const TCHAR*& Why, FImageLayout& Stored,
		QWORD* Offsets)
	{
		Why = nullptr;
		if (Layout.Count < 0 || Layout.Count > IMAGE_MAX_BLOCKS || !In.Seek(0))
			return Why = "it cannot be read", 0;
		// The header's fixed part says how long the rest is.
		std::vector<BYTE> Header(HeaderSize(Layout.Count));
		Header.resize(In.Left() < Header.size() ? (size_t)In.Left() : Header.size());
		if (!In.Read(Header.data(), (DWORD)Header.size()))
			return Why = "it cannot be read", 0;
		DWORD Crcs[IMAGE_MAX_BLOCKS] = {};
		if (!CheckHeader(Header, Layout, Stored, Crcs, Why))
			return 0;
		// A read never passes what the source holds, and an inflated chunk
		// never passes its block: small images need small buffers. Raw blocks
		// are read in pieces.
		DWORD Largest = 0;
		for (INT i = 0; i < Stored.Count; i++)
			Largest = Stored.Blocks[i].Stored > Largest ? Stored.Blocks[i].Stored : Largest;
		const QWORD Limit = Header[0] == IMAGE_FORMAT_RAW ? ReadPiece : IMAGE_PACKED_CHUNK_LIMIT;
		FWorkBuffer Buffer(In.Left() < Limit ? (size_t)In.Left() + 1 : (size_t)Limit);
		FWorkBuffer Scratch(Header[0] == IMAGE_FORMAT_RAW ? 1 : Largest < IMAGE_CHUNK_SIZE ? Largest + 1
																						   : IMAGE_CHUNK_SIZE);
		if (!Buffer.Data() || !Scratch.Data())
			return Why = "there is no memory to read it with", 0;
		if (!WalkBlocks(In, Header[0], Stored, Crcs, 0, Buffer.Data(), Scratch.Data(), Why, Offsets))
			return 0;
		return Header[0];
	}

	// What was not stored of a block is cleared, but for the volatile
	// block, which keeps the pattern it was taken with. Private memory's
	// pages that were never written are given back rather than written.
	void ClearUnstored(const FImageBlock& Block)
	{
		BYTE* Rest = (BYTE*)PlatformPtr(Block.Address) + Block.Stored;
		DWORD Size = Block.Size - Block.Stored;
		if (Block.Kind == IMAGE_BLOCK_Graphics)
			PlatformZeroGraphicsMemory(Block.Address + Block.Stored - EDRAM_BASE, Size);
		else if (Block.Kind != IMAGE_BLOCK_Volatile)
			PlatformZeroMemory(Rest, Size);
	}

	// Puts a checked raw block in place from the file: the heap and the
	// static state mapped, the rest read; then clears what was not stored.
	bool PlaceRawBlock(INT Fd, const FImageBlock& Block, QWORD Offset)
	{
		BYTE* Target = (BYTE*)PlatformPtr(Block.Address);
		const bool Mapped = Block.Kind == IMAGE_BLOCK_Heap || Block.Kind == IMAGE_BLOCK_Globals;
		const int Result = Mapped ? PlatformIoMapPrivate(Fd, Offset, Target, Block.Stored) : PlatformIoReadAt(Fd, Offset, Target, Block.Stored);
		if (Result != FILE_OK)
			return false;
		ClearUnstored(Block);
		return true;
	}
}

BYTE CheckMemoryImage(FImageSource& In, const FImageLayout& Layout, const TCHAR*& Why)
{
	FImageLayout Stored;
	QWORD Offsets[IMAGE_MAX_BLOCKS];
	return CheckImage(In, Layout, Why, Stored, Offsets);
}

UBOOL SaveMemoryImage(const TCHAR* Name, UBOOL Compressed)
{
	// The image holds what the graphics engine's lists draw into.
	PlatformGfxSync(0);
	TCHAR Path[DATA_PATH_SIZE];
	if (!MakeBootFilePath(Name, Path, DATA_PATH_SIZE))
	{
		printf("Memory image %s not saved: no path for it on the data device\n", Name ? Name : "");
		return 0;
	}
	// Whatever the engine holds open could not be carried into another
	// process: an image is only made while nothing is open. The files the
	// host readers keep open are let go (each opens its file again when it
	// next reads).
	CloseKeptReaderFiles();
	if (INT Open = PlatformIoOpenCount())
	{
		printf("Memory image %s not saved: %d files are open\n", Path, Open);
		return 0;
	}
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
	const FImageLayout Layout = GetImageLayout(1);

	// Written beside the older image and renamed over it once whole.
	INT Fd = PlatformIoOpenReplacement(Path);
	INT Error = Fd < 0 ? Fd : FILE_OK;
	if (Fd >= 0 && !WriteMemoryImage(Fd, Layout, Compressed, &Error))
		PlatformIoAbandonReplacement(Fd);
	else if (Fd >= 0)
		Error = PlatformIoCommitReplacement(Fd);
	memcpy(Record, Options, sizeof(Options));
	if (Error != FILE_OK)
	{
		printf("Memory image %s not saved: %s (error %08X)\n", Path, DescribeFileError(Error), (DWORD)Error);
		return 0;
	}
	return 1;
}

INT LoadMemoryImage(const TCHAR* Name, TCHAR* Why, INT WhySize)
{
	// The image overwrites what the graphics engine's lists read.
	PlatformGfxSync(0);
	SetWhy(Why, WhySize, "");
	TCHAR Path[DATA_PATH_SIZE];
	FPlatformFileStatus Status;
	if (!MakeBootFilePath(Name, Path, DATA_PATH_SIZE) || PlatformIoGetStatus(Path, &Status) == FILE_ERROR_NOT_FOUND)
	{
		SetWhy(Why, WhySize, "there is no such file");
		return IMAGE_LOAD_Missing;
	}
	const FImageLayout Layout = GetImageLayout(0);
	const TCHAR* Reason = nullptr;
	INT Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	if (Fd < 0)
	{
		SetWhy(Why, WhySize, "it cannot be opened");
		return IMAGE_LOAD_Refused;
	}
	// The file as checked: what is mapped must still be it.
	FPlatformFileIdentity Checked = {}, Now = {};
	SQWORD FileSize = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
	FFileImageSource In(Fd, FileSize > 0 ? (QWORD)FileSize : 0);
	FImageLayout Stored = {};
	QWORD Offsets[IMAGE_MAX_BLOCKS] = {};
	BYTE Format = 0;
	if (FileSize < 0 || PlatformIoGetIdentity(Fd, &Checked) != FILE_OK || Checked.Size != FileSize)
		Reason = "it cannot be read";
	else
		Format = CheckImage(In, Layout, Reason, Stored, Offsets);
	if (!Reason && (PlatformIoGetIdentity(Fd, &Now) != FILE_OK || !(Now == Checked)))
		Reason = "the file changed while it was checked";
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

	// Everything checked: from here on memory is overwritten from the file.
	// Should the file change under the load, the game cannot go on from
	// half-restored memory.
	BYTE Options[OPTIONS_RECORD_SIZE];
	BYTE* Record = (BYTE*)PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET);
	memcpy(Options, Record, sizeof(Options));
	bool Ok = true;
	if (Format == IMAGE_FORMAT_RAW)
	{
		for (INT i = 0; i < Stored.Count && Ok; i++)
			Ok = PlaceRawBlock(Fd, Stored.Blocks[i], Offsets[i]);
	}
	else
	{
		for (INT i = 0; i < Stored.Count; i++)
			ClearUnstored(Stored.Blocks[i]);
		FWorkBuffer Buffer(IMAGE_PACKED_CHUNK_LIMIT);
		Ok = Buffer.Data() && In.Seek(HeaderSize(Layout.Count)) &&
			WalkBlocks(In, Format, Stored, nullptr, 1, Buffer.Data(), nullptr, Reason);
	}
	PollSystemCallbacks();
	// The mapped pages come from the file as it is now: it must be the
	// file that was checked.
	if (!Ok || PlatformIoGetIdentity(Fd, &Now) != FILE_OK || !(Now == Checked))
	{
		printf("Memory image %s failed while memory was being restored (%s)\n", Path,
			Ok ? "the file changed while it was read" : "it cannot be read");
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
