#pragma once
#include "core/base/Types.h"

// Memory images: the whole engine state right after a full start-up of one
// map, saved by a boot with "mdm" and restored by a later boot with "mdu"
// of the same executable instead of the full start-up.
//
// What an image holds, block by block (the running module's addresses and
// sizes; every one must match):
//   1. the engine heap block;
//   2. the engine's static state (platform/ImageSection.h);
//   3. the volatile memory block (online build only);
//   4. graphics memory behind the engine's two frame buffers, less the
//      options record, which survives; the frame buffers hold only what is
//      on the screen, and the loading image and bar that the boot shows
//      while an image is saved or restored stay as they are;
//   5. the scratchpad (the native finder registry).
// Of each block only the part in use is stored, from its start: the heap
// up to its highest allocated block (FHeapAllocator::UsedExtent), the
// volatile block up to the end of its allocations, the others up to their
// last byte that is not zero. A restore clears the rest of each block,
// except the volatile block, whose rest keeps the pattern it was taken
// with.
// Everything outside those survives a restore: the command line and its
// switches, the exit and power flags, clock bases, the heap's and the
// volatile block's bookkeeping, the data device.
//
// File layout (integers 32-bit little-endian):
//   format "R" (raw blocks) or "C" (compressed blocks), version 8 (offline
//   7; 6 and 5 were the older layout that stored whole blocks), the build
//   (0 online, 1 offline), the block count, the length of the build
//   identity and 3 zero bytes, the identity (32 bytes, zero padded), then
//   per block its kind, address, size, the bytes stored and the CRC-32 of
//   those bytes, then the CRC-32 of all the header before it. Then the
//   blocks in order:
//   - raw: zero bytes up to the file offset that lies at the same place
//     within a 4 KiB page as the block's address, then the stored bytes;
//     so the file's pages line up with memory pages and a restore maps
//     them in place of reading them;
//   - compressed: address, then chunks until the stored bytes are whole:
//     the packed length (0 ends the block early, leaving the rest of the
//     stored part as the running module has it), then a zlib stream whose
//     first two bytes are skipped and whose rest inflates as raw deflate
//     to exactly min(bytes still missing, IMAGE_CHUNK_SIZE) bytes. A
//     packed chunk is at most IMAGE_PACKED_CHUNK_LIMIT bytes.
//
// A raw image's whole pages of zeros are holes in the file where the file
// system has them; the check counts them into the checksums as zeros
// without reading them.
//
// A load reads and checks the whole file (header, build identity, every
// address, size, chunk and checksum) before it writes a byte of memory; an
// image that fails any check is refused with a message and memory is left
// alone. A raw image's heap and static state are then mapped from the file
// (copy-on-write), so a restore costs what the engine touches afterwards.

constexpr BYTE IMAGE_FORMAT_RAW = 'R';
constexpr BYTE IMAGE_FORMAT_COMPRESSED = 'C';
constexpr BYTE IMAGE_VERSION_ONLINE = 8;
constexpr BYTE IMAGE_VERSION_OFFLINE = 7;
// The file pages that blocks line up with.
constexpr DWORD IMAGE_PAGE_SIZE = 4096;
constexpr DWORD IMAGE_CHUNK_SIZE = 0x78000;
constexpr DWORD IMAGE_PACKED_CHUNK_LIMIT = 0x100000;
constexpr INT IMAGE_IDENTITY_SIZE = 32;
constexpr INT IMAGE_MAX_BLOCKS = 5;
// Where the graphics memory block starts: behind the engine's two 16-bit
// 512 x 272 frame buffers.
constexpr DWORD IMAGE_GRAPHICS_OFFSET = 0x88000;

enum EImageBlock : DWORD
{
	IMAGE_BLOCK_Heap = 1,
	IMAGE_BLOCK_Globals = 2,
	IMAGE_BLOCK_Volatile = 3,
	IMAGE_BLOCK_Graphics = 4,
	IMAGE_BLOCK_Scratchpad = 5,
};

struct FImageBlock
{
	DWORD Kind;
	DWORD Address;
	DWORD Size;
	DWORD Stored; // bytes in use from the start, at most Size
};

// The running module's blocks, in file order; answers their count. With
// MeasureUse each block's Stored is the part of it in use now (what a save
// stores), else its whole size.
INT GetImageBlocks(FImageBlock* Out, INT MaxBlocks, UBOOL MeasureUse = 1);

// What an image must match to be restored: the module's format version
// and build, the executable's identity (zero padded) and the blocks.
struct FImageLayout
{
	BYTE Version;
	BYTE Build;        // 0 online, 1 offline
	BYTE IdentitySize; // 0: no identity known, and no image matches
	BYTE Identity[IMAGE_IDENTITY_SIZE];
	FImageBlock Blocks[IMAGE_MAX_BLOCKS];
	INT Count;
};

// The running module's layout (MeasureUse as for GetImageBlocks).
FImageLayout GetImageLayout(UBOOL MeasureUse = 1);

// The address Size bytes before the end of graphics memory.
BYTE* GetEdramTail(DWORD Size);

// The image's name from the load stream's name: its last name (after any
// "/" or "\\"), up to its last ".", made a file name (upper-cased; any
// character but letters, digits, "_" and "-" becomes "_"; "MAP" when
// nothing is left), then "_O" (online only), then ".MDI" (ON_MEMU.LIN
// gives ON_MEMU_O.MDI, MENUMAP0.LIN offline MENUMAP0.MDI).
void MakeMemoryImageName(const TCHAR* LoadStreamName, TCHAR* Out, INT OutSize);

// The file service's path of the boot file Name (an image or its marker)
// on the data root, into Out (DATA_PATH_SIZE characters): on the memory
// stick below its game folder, as every other data file. The existence
// check, the save and the load of an image all open this path. Answers
// whether there is one (none on a disc that lacks the file).
UBOOL MakeBootFilePath(const TCHAR* Name, TCHAR* Out, INT OutSize);

// Writes Size bytes as the whole of the boot file Path (from
// MakeBootFilePath) by replacement: a stop at any moment leaves the old
// file or the new one. Answers FILE_OK or the file service's error.
INT WriteBootFile(const TCHAR* Path, const void* Data, DWORD Size);


// Writes the image of the running module to Name on the data root, raw
// blocks unless Compressed. Refuses (nothing written) while the platform's
// file layer has descriptors open, since they could not be carried. The
// image replaces an older one only once it is whole (PlatformIoOpenReplacement):
// a failed or stopped save leaves the older image. Answers 1 when the
// whole image was written; prints why not otherwise.
UBOOL SaveMemoryImage(const TCHAR* Name, UBOOL Compressed = 0);

enum EImageLoad : INT
{
	IMAGE_LOAD_Restored = 0,
	IMAGE_LOAD_Missing = 1, // no such file on the data root
	IMAGE_LOAD_Refused = 2, // damaged, or made by another build; memory untouched
};
// Restores the image Name from the data root. Why (WhySize characters)
// gets the reason of a refusal. The system's callbacks are polled between
// the steps. Should the restore fail after it began to write memory (it
// cannot once the checks passed), the game ends with EXIT_CODE_BAD_IMAGE.
INT LoadMemoryImage(const TCHAR* Name, TCHAR* Why = nullptr, INT WhySize = 0);

// Where a load reads an image from: a platform file or bytes in memory.
class FImageSource
{
public:
	virtual ~FImageSource() = default;
	// Exactly Count bytes, or false when fewer remain (then nothing is
	// written to Out) or a read fails.
	virtual bool Read(void* Out, DWORD Count) = 0;
	virtual QWORD Left() = 0;
	virtual bool Seek(QWORD Position) = 0;
	virtual QWORD Tell() = 0;
	// What lies from here: Hole gets the bytes the source keeps as a hole
	// (they read as zero and can be passed over unread), Data the bytes
	// after those up to the next hole. A source that knows of no holes
	// answers 0 and all that is left.
	virtual void FindData(QWORD& Hole, QWORD& Data)
	{
		Hole = 0;
		Data = Left();
	}
};

class FMemoryImageSource : public FImageSource
{
public:
	FMemoryImageSource(const BYTE* InData, QWORD InSize) : Data(InData),
														   Size(InSize) {}
	bool Read(void* Out, DWORD Count) override;
	QWORD Left() override { return Size - Pos; }
	bool Seek(QWORD Position) override;
	QWORD Tell() override { return Pos; }

private:
	const BYTE* Data;
	QWORD Size;
	QWORD Pos = 0;
};

// Writes an image of the layout's blocks, as memory holds them, to the
// open descriptor Fd: raw blocks unless Compressed. Answers 1 when all of
// it was written; otherwise Error (when given) gets the file service's
// error (FILE_ERROR_IO when none came from a write).
UBOOL WriteMemoryImage(INT Fd, const FImageLayout& Layout, UBOOL Compressed, INT* Error = nullptr);

// Reads and checks a whole image from the start of the source against the
// layout without writing a byte of memory: header, identity, every block's
// address, size, chunks and checksum, and nothing after the last block.
// Answers the image's format (IMAGE_FORMAT_RAW or IMAGE_FORMAT_COMPRESSED),
// or 0 with Why set to the reason of the refusal. A load runs this check
// before it restores anything.
BYTE CheckMemoryImage(FImageSource& In, const FImageLayout& Layout, const TCHAR*& Why);

// Raw block writer: the zero bytes that bring the file to Address's place
// within a page, then Size bytes from Address; answers Size or -1. Whole
// pages of zeros are passed over where the file system keeps holes (they
// read as zero all the same), so a check can pass over them unread.
INT WriteImageBlock(DWORD Address, DWORD Size, INT Fd);
// Block readers: check the Size stored bytes of one block at Address (a
// raw block's padding must be zero, a compressed block's address must be
// Address) and, when Apply is set, write them to their place. The raw
// reader's check takes the source's holes as zeros without reading them. They answer
// the bytes of the source consumed, or -1 for a mismatch, a short block or
// a chunk that does not inflate to its length. Crc (when given) gets the
// CRC-32 of the bytes the block gives. Buffer holds
// IMAGE_PACKED_CHUNK_LIMIT bytes (a raw block's reader uses
// IMAGE_READ_PIECE of them), Scratch IMAGE_CHUNK_SIZE.
constexpr DWORD IMAGE_READ_PIECE = 256 * 1024;
INT ReadRawImageBlock(FImageSource& In, BYTE* Buffer, DWORD Address, DWORD Size, UBOOL Apply, DWORD* Crc);
INT ReadCompressedImageBlock(FImageSource& In, BYTE* Buffer, BYTE* Scratch, DWORD Address, DWORD Size, UBOOL Apply,
	DWORD* Crc);

// One line describing the engine's state: object and name counts and a
// digest of the system object's property values (tests compare a restored
// boot against the saving one).
void DescribeEngineState(TCHAR* Out, INT OutSize);
