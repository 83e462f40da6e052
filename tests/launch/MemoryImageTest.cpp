#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/MemoryImage.h"
#include "launch/VolatileMemory.h"
#include "core/base/HeapAllocator.h"
#include "core/files/PSPFileManager.h"
#include "platform/HostProcess.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/RawDeflate.h"
#include "platform/VolatileMemory.h"
#include "platform/ExitCodes.h"
#include "tests/support/PollingCoreHost.h"

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <vector>

namespace
{
	// One value of each kind of imaged memory and of surviving state.
	ENGINE_IMAGE_DATA INT ImagedCounter = 0;

	DWORD GetWord(const std::string& S, size_t At)
	{
		return (DWORD)(BYTE)S[At] | ((DWORD)(BYTE)S[At + 1] << 8) | ((DWORD)(BYTE)S[At + 2] << 16) |
			((DWORD)(BYTE)S[At + 3] << 24);
	}

	void PutWord(std::string& S, size_t At, DWORD V)
	{
		for (INT i = 0; i < 4; i++)
			S[At + i] = (char)(BYTE)(V >> (8 * i));
	}

	// The header's own checksum, made right again after an edit.
	void FixHeaderCrc(std::string& S)
	{
		size_t Size = 8 + IMAGE_IDENTITY_SIZE + (BYTE)S[3] * 20;
		PutWord(S, Size, PlatformCrc32(0, S.data(), (DWORD)Size));
	}

	BYTE* OptionsRecord()
	{
		return (BYTE*)PlatformPtr(EDRAM_BASE + OPTIONS_RECORD_OFFSET);
	}

	// Where the first block's bytes lie in a raw image: behind the header,
	// at the heap address's place within a page.
	size_t FirstBlockAt(const std::string& S)
	{
		size_t HeaderEnd = 8 + IMAGE_IDENTITY_SIZE + (BYTE)S[3] * 20 + 4;
		return HeaderEnd + ((GetWord(S, 8 + IMAGE_IDENTITY_SIZE + 4) - HeaderEnd) & (IMAGE_PAGE_SIZE - 1));
	}

	class FMemoryImageTest : public FLaunchTest
	{
	protected:
		BYTE* HeapBlock = nullptr;
		BYTE* VolatileBlock = nullptr;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
			ASSERT_EQ(AcquireVolatileMemory(1), 0);
			HeapBlock = (BYTE*)GlobalAllocator->Malloc(4096, "ImageTest");
			ASSERT_NE(HeapBlock, nullptr);
			VolatileBlock = (BYTE*)AllocVolatileMemory(64, 16, false);
			ASSERT_NE(VolatileBlock, nullptr);
		}

		void TearDown() override
		{
			GlobalAllocator->Free(HeapBlock);
			ReleaseVolatileMemory(0);
			FLaunchTest::TearDown();
		}

		// Puts recognisable values into every imaged region.
		void Mark(BYTE Value)
		{
			memset(HeapBlock, Value, 4096);
			ImagedCounter = Value;
			memset(VolatileBlock, Value, 64);
			memset(PlatformPtr(EDRAM_BASE + IMAGE_GRAPHICS_OFFSET + 0x100), Value, 64);
			memset(PlatformPtr(SCRATCHPAD_BASE + SCRATCHPAD_SIZE - 64), Value, 64);
		}

		void ExpectMarked(BYTE Value)
		{
			EXPECT_EQ(HeapBlock[0], Value);
			EXPECT_EQ(HeapBlock[4095], Value);
			EXPECT_EQ(ImagedCounter, Value);
			EXPECT_EQ(VolatileBlock[63], Value);
			EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE + IMAGE_GRAPHICS_OFFSET + 0x13F), Value);
			EXPECT_EQ(*(BYTE*)PlatformPtr(SCRATCHPAD_BASE + SCRATCHPAD_SIZE - 1), Value);
		}

		std::string ImagePath() const { return HostDir + "/T_O.MDI"; }
	};
}

TEST_F(FMemoryImageTest, ImageNamesFollowTheLoadStream)
{
	TCHAR Name[64];
	MakeMemoryImageName("ON_MEMU.LIN", Name, sizeof(Name));
	EXPECT_STREQ(Name, "ON_MEMU_O.MDI");
	MakeMemoryImageName("ON_MEMU_NOSND.LIN", Name, sizeof(Name));
	EXPECT_STREQ(Name, "ON_MEMU_NOSND_O.MDI");
	// Other maps give their own names, made file names.
	struct
	{
		const char* Stream;
		const char* Image;
	} Others[] = {
		{"M01_BEACH.LIN", "M01_BEACH_O.MDI"},
		{"m02_docks_NOSND.LIN", "M02_DOCKS_NOSND_O.MDI"},
		{"..\\Maps\\M03.LIN", "M03_O.MDI"},
		{"127.0.0.1/M04.LIN", "M04_O.MDI"},
		{"a b?c:d.e.LIN", "A_B_C_D_E_O.MDI"},
		{".LIN", "MAP_O.MDI"},
		{"", "MAP_O.MDI"},
	};
	for (auto& C : Others)
	{
		MakeMemoryImageName(C.Stream, Name, sizeof(Name));
		EXPECT_STREQ(Name, C.Image) << C.Stream;
	}
	BuildConfig = BUILD_Offline;
	MakeMemoryImageName("MENUMAP0.LIN", Name, sizeof(Name));
	EXPECT_STREQ(Name, "MENUMAP0.MDI");
	MakeMemoryImageName("MENUMAP0_NOSND.LIN", Name, sizeof(Name));
	EXPECT_STREQ(Name, "MENUMAP0_NOSND.MDI");

	BuildConfig = BUILD_Online;
	Setup("Menumap0.jexmap -ll -mdu -nosound");
	FBootFileNames Names;
	MakeBootFileNames(Names);
	EXPECT_STREQ(Names.LoadStream, "ON_MEMU_NOSND.LIN");
	EXPECT_STREQ(Names.Image, "ON_MEMU_NOSND_O.MDI");
	EXPECT_STREQ(Names.Cache, "ON_MEMU.DSL");
	EXPECT_EQ(GetEdramTail(0x100000), (BYTE*)PlatformPtr(EDRAM_BASE + 0x100000));
}

TEST_F(FMemoryImageTest, RestoresImagedMemoryAndKeepsWhatSurvives)
{
	for (UBOOL Compressed : {0, 1})
	{
		SCOPED_TRACE(Compressed ? "compressed" : "raw");
		Mark(0x31);
		memset(OptionsRecord(), 0x0A, OPTIONS_RECORD_SIZE);
		ASSERT_TRUE(SaveMemoryImage("T_O.MDI", Compressed));
		std::string File = Get(ImagePath());
		ASSERT_GT(File.size(), 64u);
		EXPECT_EQ(File[0], Compressed ? 'C' : 'R');
		EXPECT_EQ(File[1], IMAGE_VERSION_ONLINE);
		EXPECT_EQ(OptionsRecord()[0], 0x0A) << "the save leaves the options record as it was";

		// Change everything, surviving state included: the options record
		// and the screen in the engine's frame buffers.
		Mark(0x77);
		memset(OptionsRecord(), 0x0B, OPTIONS_RECORD_SIZE);
		memset(PlatformPtr(EDRAM_BASE), 0x0C, IMAGE_GRAPHICS_OFFSET);
		SetCommandLineText("after the save");
		TCHAR Why[128];
		ASSERT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Restored) << Why;
		ExpectMarked(0x31);
		EXPECT_EQ(OptionsRecord()[0], 0x0B);
		EXPECT_EQ(OptionsRecord()[OPTIONS_RECORD_SIZE - 1], 0x0B);
		EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE), 0x0C);
		EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE + IMAGE_GRAPHICS_OFFSET - 1), 0x0C);
		EXPECT_STREQ(GetCommandLineText(), "after the save");
		EXPECT_TRUE(PlatformVolatileBlockHeld());
	}
}

TEST_F(FMemoryImageTest, RefusedImagesLeaveMemoryAlone)
{
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	const std::string Good = Get(ImagePath());
	const size_t FirstBlock = FirstBlockAt(Good);
	const size_t FirstEntry = 8 + IMAGE_IDENTITY_SIZE;
	ASSERT_GT(FirstBlock, FirstEntry + 20 * (BYTE)Good[3] + 4) << "the heap lies on a page of its own";

	struct FCase
	{
		const char* What;
		std::function<void(std::string&)> Spoil;
	} Cases[] = {
		{"not an image", [](std::string& S) { S[0] = 'X'; }},
		{"unknown version", [](std::string& S) { S[1] = 9; }},
		{"offline image", [](std::string& S) { S[1] = IMAGE_VERSION_OFFLINE; S[2] = 1; FixHeaderCrc(S); }},
		{"older format", [](std::string& S) { S[1] = 6; FixHeaderCrc(S); }},
		{"stores more than its block", [FirstEntry](std::string& S) { PutWord(S, FirstEntry + 12, GetWord(S, FirstEntry + 8) + 1); FixHeaderCrc(S); }},
		{"padding not zero", [FirstBlock](std::string& S) { S[FirstBlock - 1] = 1; }},
		{"another build", [](std::string& S) { S[8] ^= 0x40; FixHeaderCrc(S); }},
		{"heap saved elsewhere", [](std::string& S) { PutWord(S, 8 + IMAGE_IDENTITY_SIZE + 4, GetWord(S, 8 + IMAGE_IDENTITY_SIZE + 4) + 0x1000); FixHeaderCrc(S); }},
		{"damaged header", [](std::string& S) { S[8 + IMAGE_IDENTITY_SIZE + 8] ^= 1; }},
		{"damaged heap byte", [FirstBlock](std::string& S) { S[FirstBlock + 100] ^= 1; }},
		{"damaged last byte", [](std::string& S) { S[S.size() - 1] ^= 0x80; }},
		{"cut short", [](std::string& S) { S.resize(S.size() - 1); }},
		{"cut in the header", [](std::string& S) { S.resize(20); }},
		{"bytes after the end", [](std::string& S) { S += "xyz"; }},
		{"empty", [](std::string& S) { S.clear(); }},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		std::string Bad = Good;
		C.Spoil(Bad);
		Put(ImagePath(), Bad);
		Mark(0x55);
		TCHAR Why[128];
		EXPECT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Refused);
		EXPECT_NE(Why[0], 0);
		ExpectMarked(0x55);
	}
	EXPECT_EQ(LoadMemoryImage("NONE_O.MDI"), IMAGE_LOAD_Missing);

	// The other module refuses an image of this one.
	Put(ImagePath(), Good);
	BuildConfig = BUILD_Offline;
	TCHAR Why[128];
	EXPECT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Refused);
	EXPECT_STREQ(Why, "it was made by the other module");
	BuildConfig = BUILD_Online;
	ExpectMarked(0x55);
}

// Only the part of each block in use is stored; the rest reads zero after
// a restore, whatever the running module had there.
TEST_F(FMemoryImageTest, WhatWasNotStoredReadsZeroAfterARestore)
{
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	const std::string File = Get(ImagePath());
	const DWORD Extent = EngineHeap.UsedExtent();
	const size_t Entries = 8 + IMAGE_IDENTITY_SIZE;
	EXPECT_EQ(GetWord(File, Entries + 12), Extent);
	EXPECT_LT(File.size(), (size_t)EngineHeap.GetSize()) << "the heap's free top is not stored";
	// The graphics block's entry: the stored part ends at the last byte in use.
	const size_t Graphics = Entries + 20 * 3;
	ASSERT_EQ(GetWord(File, Graphics), (DWORD)IMAGE_BLOCK_Graphics);
	const DWORD GraphicsStored = GetWord(File, Graphics + 12);
	ASSERT_LT(GraphicsStored + 256, GetWord(File, Graphics + 8));

	// Dirt in the heap's free top, at the heap's end and at the end of
	// graphics memory.
	BYTE* Free = EngineHeap.GetBase() + Extent;
	BYTE* HeapEnd = EngineHeap.GetBase() + EngineHeap.GetSize();
	BYTE* GraphicsEnd = GetEdramTail(0);
	memset(Free, 0x5A, 3 * 4096);
	memset(HeapEnd - 100, 0x5A, 100);
	memset(GraphicsEnd - 100, 0x5A, 100);
	Mark(0x77);
	TCHAR Why[128];
	ASSERT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Restored) << Why;
	ExpectMarked(0x31);
	EXPECT_EQ(std::count(Free, Free + 3 * 4096, 0), 3 * 4096);
	EXPECT_EQ(std::count(HeapEnd - 100, HeapEnd, 0), 100);
	EXPECT_EQ(std::count(GraphicsEnd - 100, GraphicsEnd, 0), 100);
	// The restored heap hands out its free top again.
	BYTE* Big = (BYTE*)GlobalAllocator->Malloc(1 << 20, "ImageTop");
	ASSERT_NE(Big, nullptr);
	memset(Big, 1, 1 << 20);
	GlobalAllocator->Free(Big);
}

// Runs of zero pages are saved as holes where the file system keeps them;
// the check counts them as zeros without reading them, and a page of data
// that went missing into a hole is refused like any other damage.
TEST_F(FMemoryImageTest, ZeroPagesAreHolesThatTheCheckPassesOver)
{
	constexpr size_t Size = 40 * 4096;
	BYTE* Block = (BYTE*)GlobalAllocator->Malloc(Size, "ImageHoles");
	ASSERT_NE(Block, nullptr);
	memset(Block, 0, Size);
	Block[0] = 0x11;
	Block[Size - 1] = 0x22;
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	const std::string Good = Get(ImagePath());
	const size_t At = FirstBlockAt(Good) + (size_t)(Block - EngineHeap.GetBase());
	ASSERT_LE(At + Size, Good.size());
	EXPECT_EQ(Good[At], 0x11);
	EXPECT_EQ(Good[At + Size - 1], 0x22);
	EXPECT_EQ(std::count(Good.begin() + (long)At + 1, Good.begin() + (long)(At + Size - 1), 0), (long)Size - 2);

	// Where the file system keeps holes, the zeros are one.
	TCHAR Path[DATA_PATH_SIZE];
	ASSERT_TRUE(MakeBootFilePath("T_O.MDI", Path, DATA_PATH_SIZE));
	INT Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	const size_t Middle = (At + Size / 2) & ~(size_t)4095;
	QWORD Hole = 0, Data = 0;
	EXPECT_EQ(PlatformIoFindData(Fd, Middle, Good.size(), &Hole, &Data), FILE_OK);
	PlatformIoClose(Fd);
	const bool KeepsHoles = Hole > 0;
	if (KeepsHoles)
	{
		EXPECT_GE(Middle + Hole, (At + 4096) & ~(size_t)4095) << "the hole reaches at least a page";
		EXPECT_LE(Middle + Hole, At + Size) << "and ends before the block's last data";
	}

	memset(Block, 0x77, Size);
	Mark(0x55);
	TCHAR Why[128];
	ASSERT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Restored) << Why;
	ExpectMarked(0x31);
	EXPECT_EQ(Block[0], 0x11);
	EXPECT_EQ(Block[Size - 1], 0x22);
	EXPECT_EQ(std::count(Block + 1, Block + Size - 1, 0), (long)Size - 2);

	// The page holding the block's last byte left as a hole.
	const size_t Lost = (At + Size - 1) & ~(size_t)4095;
	{
		std::ofstream Out(ImagePath(), std::ios::binary | std::ios::trunc);
		Out.write(Good.data(), (std::streamsize)Lost);
		Out.seekp((std::streamoff)(Lost + 4096));
		Out.write(Good.data() + Lost + 4096, (std::streamsize)(Good.size() - Lost - 4096));
	}
	ASSERT_EQ(Get(ImagePath()).size(), Good.size());
	Mark(0x66);
	EXPECT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Refused);
	EXPECT_STREQ(Why, "a block's checksum does not match");
	ExpectMarked(0x66);
	GlobalAllocator->Free(Block);
}

namespace
{
	// The image file that the poll below grows once the heap block it
	// watches holds the restored mark.
	std::string GrownImage;
	BYTE* WatchedBlock = nullptr;

	void GrowImageOnceRestored()
	{
		if (!WatchedBlock || WatchedBlock[0] != 0x31 || GrownImage.empty())
			return;
		FILE* F = fopen(GrownImage.c_str(), "ab");
		if (F)
		{
			fputc(0, F);
			fclose(F);
		}
		GrownImage.clear();
	}
}

// The restore maps the file: a new image saved over it (by renaming)
// leaves the restored memory alone; a file changed while it is restored,
// or cut short under the mapped pages afterwards, ends the game in order.
TEST_F(FMemoryImageTest, AFileChangedUnderTheRestoredMemory)
{
	// A stretch long enough to be mapped rather than read.
	constexpr size_t Pages = 20;
	BYTE* Big = (BYTE*)GlobalAllocator->Malloc((Pages + 1) * 4096, "ImageMapped");
	ASSERT_NE(Big, nullptr);
	memset(Big, 0x42, (Pages + 1) * 4096);
	BYTE* Page = (BYTE*)(((uintptr_t)Big + 4095) & ~(uintptr_t)4095);
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	TCHAR Why[128];
	// Pages given back before the load are mapped from the file.
	PlatformGiveBackMemory(Page, Pages * 4096);
	ASSERT_EQ(LoadMemoryImage("T_O.MDI", Why, sizeof(Why)), IMAGE_LOAD_Restored) << Why;
	Mark(0x55);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	EXPECT_EQ(Page[0], 0x42);
	EXPECT_EQ(Page[Pages * 4096 - 1], 0x42);
	Page[0] = 0x43;
	EXPECT_EQ(Page[1], 0x42);

	// Cut short after the restore: a touch of a lost page ends the game.
	EXPECT_EXIT(
		{
			PlatformGiveBackMemory(Page, Pages * 4096);
			if (LoadMemoryImage("T_O.MDI") == IMAGE_LOAD_Restored)
			{
				std::filesystem::resize_file(ImagePath(), 0);
				printf("%d\n", Page[4096]);
			}
			exit(0);
		},
		testing::ExitedWithCode(EXIT_CODE_BAD_IMAGE), "");

	// Changed between the check and the end of the restore.
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	Mark(0x77);
	EXPECT_EXIT(
		{
			GrownImage = ImagePath();
			WatchedBlock = HeapBlock;
			SetTestPoll(&GrowImageOnceRestored);
			LoadMemoryImage("T_O.MDI");
			exit(0);
		},
		testing::ExitedWithCode(EXIT_CODE_BAD_IMAGE), "");
	GlobalAllocator->Free(Big);
}

TEST_F(FMemoryImageTest, SaveRefusesWhileFilesAreOpen)
{
	Put(HostDir + "/OPEN.TXT", "x");
	INT Fd = PlatformIoOpen("host0:/OPEN.TXT", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(SaveMemoryImage("T_O.MDI"));
	std::string Out = testing::internal::GetCapturedStdout();
	EXPECT_NE(Out.find("files are open"), std::string::npos) << Out;
	EXPECT_FALSE(HostExists(ImagePath()));
	PlatformIoClose(Fd);
}

TEST_F(FMemoryImageTest, SaveLetsTheFilesOfHostReadersGo)
{
	// A package's loader keeps its host reader: its file is closed for
	// the save and opened again at the next read.
	Put(HostDir + "/READ.BIN", std::string(20000, 'a') + std::string(20000, 'b'));
	PSPFileManager Files;
	FArchive* Reader = Files.CreateFileReader("READ.BIN");
	ASSERT_NE(Reader, nullptr);
	char Got[2] = {};
	Reader->Serialize(Got, 2);
	EXPECT_EQ(PlatformIoOpenCount(), 1);
	EXPECT_TRUE(SaveMemoryImage("T_O.MDI"));
	EXPECT_EQ(PlatformIoOpenCount(), 0);
	Reader->Seek(30000);
	Reader->Serialize(Got, 2);
	EXPECT_FALSE(Reader->IsError);
	EXPECT_EQ(std::string(Got, 2), "bb");
	delete Reader;
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

TEST_F(FMemoryImageTest, AFailedSaveSaysWhyAndKeepsTheOlderImage)
{
	Mark(0x31);
	ASSERT_TRUE(SaveMemoryImage("T_O.MDI"));
	const std::string Older = Get(ImagePath());
	std::filesystem::create_directory(HostDir + "/DIR_O.MDI");
	std::filesystem::create_symlink("T_O.MDI", HostDir + "/LINK_O.MDI");
	struct
	{
		const char* Name;
		const char* Why;
	} Cases[] = {
		{"DIR_O.MDI", "not saved: a folder has its name"},
		{"LINK_O.MDI", "not saved: the file is a link"},
		{"NOFOLDER/T_O.MDI", "not saved: its folder does not exist"},
	};
	for (auto& C : Cases)
	{
		testing::internal::CaptureStdout();
		EXPECT_FALSE(SaveMemoryImage(C.Name)) << C.Name;
		std::string Out = testing::internal::GetCapturedStdout();
		EXPECT_NE(Out.find(C.Why), std::string::npos) << Out;
	}
	EXPECT_EQ(Get(ImagePath()), Older) << "the link's target is left alone";
	EXPECT_EQ(PlatformIoOpenCount(), 0);

	// A stopped save leaves the older image and no temporary file.
	Mark(0x44);
	INT Fd = PlatformIoOpenReplacement("host0:T_O.MDI");
	ASSERT_GE(Fd, 0);
	EXPECT_TRUE(WriteMemoryImage(Fd, GetImageLayout(), 0));
	PlatformIoAbandonAllReplacements();
	PlatformIoClose(Fd);
	EXPECT_EQ(Get(ImagePath()), Older);
	EXPECT_FALSE(HostExists(ImagePath() + FILE_REPLACEMENT_SUFFIX));
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, HostDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, DiscDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
}

// Compressed blocks, straight through the block reader.
namespace
{
	std::string ZlibChunk(const BYTE* Data, DWORD Size)
	{
		std::vector<BYTE> Out(PlatformZlibBound(Size));
		int N = PlatformZlibCompress(Out.data(), (uint32_t)Out.size(), Data, Size, 6);
		std::string S(4, '\0');
		PutWord(S, 0, (DWORD)N);
		return S + std::string((const char*)Out.data(), (size_t)N);
	}
}

TEST_F(FMemoryImageTest, CompressedBlocksComeInChunks)
{
	constexpr DWORD Size = 0x100000;
	BYTE* Target = (BYTE*)GlobalAllocator->Malloc(Size, "ImageChunks");
	ASSERT_NE(Target, nullptr);
	std::vector<BYTE> Source(Size);
	for (DWORD i = 0; i < Size; i++)
		Source[i] = (BYTE)((i * 2654435761u) >> 13);
	DWORD Address = PlatformAddr32(Target);
	std::vector<BYTE> Scratch(IMAGE_CHUNK_SIZE), Buffer(IMAGE_PACKED_CHUNK_LIMIT);
	std::vector<FMemoryImageSource> Sources;
	Sources.reserve(16);
	auto From = [&Sources](const std::string& Bytes) -> FImageSource& {
		Sources.emplace_back((const BYTE*)Bytes.data(), (QWORD)Bytes.size());
		return Sources.back();
	};

	// 0x78000, 0x78000 and 0x10000 bytes.
	std::string Block(4, '\0');
	PutWord(Block, 0, Address);
	Block += ZlibChunk(Source.data(), 0x78000);
	Block += ZlibChunk(Source.data() + 0x78000, 0x78000);
	Block += ZlibChunk(Source.data() + 0xF0000, 0x10000);
	memset(Target, 0, Size);
	DWORD Crc = 0;
	EXPECT_EQ(ReadCompressedImageBlock(From(Block), Buffer.data(), Scratch.data(), Address, Size, 0, &Crc),
		(INT)Block.size());
	EXPECT_EQ(Crc, PlatformCrc32(0, Source.data(), Size));
	EXPECT_EQ(Target[5], 0) << "checking writes nothing";
	EXPECT_EQ(ReadCompressedImageBlock(From(Block), Buffer.data(), Scratch.data(), Address, Size, 1, &Crc),
		(INT)Block.size());
	EXPECT_EQ(memcmp(Target, Source.data(), Size), 0);

	// A packed length of 0 ends the block early: the rest stays.
	std::string Early(4, '\0');
	PutWord(Early, 0, Address);
	Early += ZlibChunk(Source.data(), 0x78000);
	Early += std::string(4, '\0');
	memset(Target, 0xCD, Size);
	EXPECT_EQ(ReadCompressedImageBlock(From(Early), Buffer.data(), Scratch.data(), Address, Size, 1, &Crc),
		(INT)Early.size());
	EXPECT_EQ(Target[0x77FFF], Source[0x77FFF]);
	EXPECT_EQ(Target[0x78000], 0xCD);
	EXPECT_EQ(Crc, PlatformCrc32(0, Source.data(), 0x78000));

	// A chunk of the wrong length, a chunk over the limit, another address.
	std::string Short(4, '\0');
	PutWord(Short, 0, Address);
	Short += ZlibChunk(Source.data(), 0x70000);
	EXPECT_EQ(ReadCompressedImageBlock(From(Short), Buffer.data(), Scratch.data(), Address, Size, 0, &Crc), -1);
	std::string Huge(8, '\0');
	PutWord(Huge, 0, Address);
	PutWord(Huge, 4, IMAGE_PACKED_CHUNK_LIMIT + 1);
	Huge += std::string(IMAGE_PACKED_CHUNK_LIMIT + 1, 'x');
	EXPECT_EQ(ReadCompressedImageBlock(From(Huge), Buffer.data(), Scratch.data(), Address, Size, 0, &Crc), -1);
	EXPECT_EQ(ReadCompressedImageBlock(From(Block), Buffer.data(), Scratch.data(), Address + 16, Size, 0, &Crc), -1);
	// A length that runs past the file.
	std::string Past = Block.substr(0, 8);
	EXPECT_EQ(ReadCompressedImageBlock(From(Past), Buffer.data(), Scratch.data(), Address, Size, 0, &Crc), -1);
	GlobalAllocator->Free(Target);
}

// The two executables: one boot saves, the next restores.
namespace
{
	std::string BuildFolder()
	{
		char Path[4096];
		if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
			return "";
		std::string P = Path;
		P = P.substr(0, P.rfind('/'));    // .../tests
		return P.substr(0, P.rfind('/')); // the build folder
	}

	struct FShellRun
	{
		int Code;
		std::string Out;
	};

	// Runs a shell command; answers its exit code (-1 when it did not exit)
	// and everything it printed.
	FShellRun RunShell(const std::string& Command)
	{
		FShellRun R{-1, ""};
		FILE* P = popen(Command.c_str(), "r");
		if (!P)
			return R;
		char Buffer[4096];
		size_t N;
		while ((N = fread(Buffer, 1, sizeof(Buffer), P)) > 0)
			R.Out.append(Buffer, N);
		int Status = pclose(P);
		R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
		return R;
	}

	// Runs a module with the host folder as its data device. The child
	// gets graphics memory of its own.
	FShellRun RunModule(const std::string& Module, const std::string& Host, const std::string& Switches)
	{
		std::string Command = "cd '" + Host + "' && env -u QOR_EDRAM_FD QOR_HOST0='" + Host +
			"' QOR_STATE_REPORT=1 timeout 60 '" + BuildFolder() + "/" + Module +
			"' Menumap0.jexmap -HOST -autoexit " + Switches + " 2>&1";
		return RunShell(Command);
	}

	// Runs a module on a data folder with the given settings and arguments
	// (the map and "-autoexit" come first). Stop (when given) is a
	// "timeout" option that stops the module early, e.g. "-s KILL 0.3".
	FShellRun RunBoot(const std::string& Module, const std::string& Folder, const std::string& Settings,
		const std::string& Switches, const std::string& Stop = "")
	{
		std::string Command = "cd '" + Folder + "' && env -u QOR_EDRAM_FD " + Settings +
			" QOR_STATE_REPORT=1 QOR_USER_MEMORY_MB=8 timeout " + (Stop.empty() ? "60" : Stop) + " '" + BuildFolder() +
			"/" + Module + "' Menumap0.jexmap -autoexit " + Switches + " 2>&1";
		return RunShell(Command);
	}

	std::string StateLine(const std::string& Out)
	{
		size_t At = Out.find("Engine state:");
		if (At == std::string::npos)
			return "";
		return Out.substr(At, Out.find('\n', At) - At);
	}
}

TEST_F(FMemoryImageTest, ASecondProcessBootsFromTheFirstOnesImage)
{
	Put(HostDir + "/PSPGAMENW.INI", "[Core.System]\nPaths=../Maps/*.jexmap\nPaths=../Fixture/*.u\nSavePath=../FixtureSave\n");
	FShellRun Made = RunModule("qoron", HostDir, "-mdm");
	ASSERT_EQ(Made.Code, 0) << Made.Out;
	ASSERT_TRUE(HostExists(HostDir + "/ON_MEMU_O.MDI")) << Made.Out;
	EXPECT_EQ(Get(HostDir + "/MENU_LIN.LOG"), "F");
	std::string Full = StateLine(Made.Out);
	ASSERT_NE(Full, "") << Made.Out;

	FShellRun Used = RunModule("qoron", HostDir, "-mdu");
	EXPECT_EQ(Used.Code, 0) << Used.Out;
	EXPECT_EQ(Used.Out.find("refused"), std::string::npos) << Used.Out;
	EXPECT_EQ(Used.Out.find("No memory image"), std::string::npos) << Used.Out;
	EXPECT_EQ(StateLine(Used.Out), Full);

	// The digest follows the fixture's configuration.
	Put(HostDir + "/PSPGAMENW.INI", "[Core.System]\nPaths=../Other/*.u\n");
	FShellRun Other = RunModule("qoron", HostDir, "");
	EXPECT_NE(StateLine(Other.Out), Full) << Other.Out;

	// A damaged image is refused with a message and the boot starts from
	// scratch.
	std::string Image = Get(HostDir + "/ON_MEMU_O.MDI");
	std::string Damaged = Image;
	Damaged[Damaged.size() / 2] ^= 0x10;
	Put(HostDir + "/ON_MEMU_O.MDI", Damaged);
	FShellRun Tampered = RunModule("qoron", HostDir, "-mdu");
	EXPECT_EQ(Tampered.Code, 0);
	EXPECT_NE(Tampered.Out.find("Memory image ON_MEMU_O.MDI refused: a block's checksum does not match"), std::string::npos)
		<< Tampered.Out;
	EXPECT_NE(StateLine(Tampered.Out), "");

	// The other executable refuses it too.
	Put(HostDir + "/MENUMAP0.MDI", Image);
	FShellRun Offline = RunModule("qoroff", HostDir, "-mdu");
	EXPECT_EQ(Offline.Code, 0);
	EXPECT_NE(Offline.Out.find("Memory image MENUMAP0.MDI refused: it was made by the other module"), std::string::npos)
		<< Offline.Out;
}

TEST_F(FMemoryImageTest, OfflineModuleSavesAndRestoresItsOwnImage)
{
	FShellRun Made = RunModule("qoroff", HostDir, "-mdm");
	ASSERT_EQ(Made.Code, 0) << Made.Out;
	ASSERT_TRUE(HostExists(HostDir + "/MENUMAP0.MDI")) << Made.Out;
	EXPECT_FALSE(HostExists(HostDir + "/MENU_LIN.LOG")) << "the offline module leaves no marker";
	FShellRun Used = RunModule("qoroff", HostDir, "-mdu");
	EXPECT_EQ(Used.Out.find("refused"), std::string::npos) << Used.Out;
	EXPECT_EQ(StateLine(Used.Out), StateLine(Made.Out));
	EXPECT_NE(StateLine(Used.Out), "");
}

TEST_F(FMemoryImageTest, ImagesOnTheMemoryStickAreFoundWhereTheyAreSaved)
{
	const std::string Settings = "QOR_MS0='" + MsDir + "'";
	std::filesystem::create_directories(MsGame);
	for (const char* Module : {"qoron", "qoroff"})
	{
		SCOPED_TRACE(Module);
		const std::string Image = std::string(Module) == "qoron" ? "ON_MEMU_O.MDI" : "MENUMAP0.MDI";
		std::filesystem::remove(MsGame + "/MENU_LIN.LOG");
		FShellRun Made = RunBoot(Module, MsGame, Settings, "-MSHOST -mdm");
		ASSERT_EQ(Made.Code, 0) << Made.Out;
		EXPECT_TRUE(HostExists(MsGame + "/" + Image)) << Made.Out;
		EXPECT_FALSE(HostExists(MsDir + "/" + Image)) << "not at the stick's root";
		EXPECT_FALSE(HostExists(MsDir + "/MENU_LIN.LOG"));
		EXPECT_EQ(HostExists(MsGame + "/MENU_LIN.LOG"), std::string(Module) == "qoron");
		FShellRun Used = RunBoot(Module, MsGame, Settings, "-MSHOST -mdu");
		EXPECT_EQ(Used.Code, 0) << Used.Out;
		EXPECT_EQ(Used.Out.find("refused"), std::string::npos) << Used.Out;
		EXPECT_EQ(Used.Out.find("No memory image"), std::string::npos) << Used.Out;
		EXPECT_NE(StateLine(Used.Out), "") << Used.Out;
		EXPECT_EQ(StateLine(Used.Out), StateLine(Made.Out));
	}
}

// A boot that saves an image is stopped at moments spread over its run:
// the next boot restores the older image or the new one, never refuses a
// half-written file, and a stop by SIGTERM leaves no temporary file.
TEST_F(FMemoryImageTest, AStoppedSaveLeavesTheOlderImageOrTheNewOne)
{
	const std::string Settings = "QOR_HOST0='" + HostDir + "'";
	const std::string IniA = "[Core.System]\nPaths=../Maps/*.jexmap\nPaths=../Fixture/*.u\n";
	const std::string IniB = "[Core.System]\nPaths=../Other/*.u\n";
	Put(HostDir + "/PSPGAMENW.INI", IniA);
	FShellRun Older = RunBoot("qoron", HostDir, Settings, "-HOST -mdm");
	ASSERT_EQ(Older.Code, 0) << Older.Out;
	Put(HostDir + "/PSPGAMENW.INI", IniB);
	FShellRun Newer = RunBoot("qoron", HostDir, Settings, "-HOST");
	ASSERT_NE(StateLine(Older.Out), "") << Older.Out;
	ASSERT_NE(StateLine(Newer.Out), StateLine(Older.Out));
	const std::string Image = HostDir + "/ON_MEMU_O.MDI";
	ASSERT_TRUE(HostExists(Image));

	// Stops from early in the start-up to past the save; the ini of each
	// stopped boot differs from the image's.
	unsigned Seed = 12345;
	for (INT Trial = 0; Trial < 20; Trial++)
	{
		Seed = Seed * 1103515245u + 12345u;
		const INT Millis = 30 + (INT)((Seed >> 8) % 1000);
		const bool Kill = Trial % 2 == 1;
		char Stop[64];
		// A boot stopped by SIGTERM that has not ended 30 s later is killed: under
		// the leak checker such a boot has been seen to hang in its exit.
		snprintf(Stop, sizeof(Stop), "-k 30s -s %s %d.%03ds", Kill ? "KILL" : "TERM", Millis / 1000, Millis % 1000);
		SCOPED_TRACE(Stop);
		Put(HostDir + "/PSPGAMENW.INI", Trial % 4 < 2 ? IniB : IniA);
		// A SIGKILL before leaves its temporary file, which only the next
		// save clears: a stop by SIGTERM that comes before the save starts
		// must not be blamed for it.
		if (!Kill)
			std::filesystem::remove(Image + FILE_REPLACEMENT_SUFFIX);
		RunBoot("qoron", HostDir, Settings, "-HOST -mdm", Stop);
		if (!Kill)
		{
			EXPECT_FALSE(HostExists(Image + FILE_REPLACEMENT_SUFFIX)) << "a stop by SIGTERM removes its temporary file";
		}
		FShellRun Used = RunBoot("qoron", HostDir, Settings, "-HOST -mdu");
		EXPECT_EQ(Used.Code, 0) << Used.Out;
		EXPECT_EQ(Used.Out.find("refused"), std::string::npos) << Used.Out;
		EXPECT_EQ(Used.Out.find("No memory image"), std::string::npos) << Used.Out;
		const std::string State = StateLine(Used.Out);
		EXPECT_TRUE(State == StateLine(Older.Out) || State == StateLine(Newer.Out)) << Used.Out;
	}
}
