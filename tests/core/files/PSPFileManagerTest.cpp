#include "tests/core/files/DeviceFixture.h"
#include "tests/support/PollingCoreHost.h"
#include "core/files/FileErrors.h"
#include "core/files/LeftoverFiles.h"
#include "core/object/CoreStartup.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <memory>
#include <regex>

namespace
{
	ino_t HostInode(const std::string& Path)
	{
		struct stat St;
		return ::stat(Path.c_str(), &St) == 0 ? St.st_ino : 0;
	}

	struct FRecordingCancel : public FCopyProgress
	{
		FLOAT Limit;
		std::vector<FLOAT> Seen;
		explicit FRecordingCancel(FLOAT InLimit) : Limit(InLimit) {}
		UBOOL Update(FLOAT Fraction) override
		{
			Seen.push_back(Fraction);
			return Fraction < Limit;
		}
	};

	struct FArchiveDeleter
	{
		void operator()(FArchive* Ar) const { delete Ar; }
	};
	using FReader = std::unique_ptr<FArchive, FArchiveDeleter>;
}

TEST_F(FDeviceTest, FilesAreFoundWhateverTheirCase)
{
	PSPFileManager M;
	Put(HostDir + "/Data/MiXed.TXT", "mixed");
	Put(MsGame + "/Data/MiXed.TXT", "ms mixed");
	Put(DiscGame + "/Data/MiXed.TXT", "disc mixed");
	struct
	{
		INT Root;
		const char* Text;
	} Roots[] = {
		{DATA_ROOT_Host, "mixed"}, {DATA_ROOT_MemoryStick, "ms mixed"}, {DATA_ROOT_Disc, "disc mixed"}};
	for (auto& R : Roots)
	{
		UseRoot(R.Root);
		for (const char* Name : {"data/mixed.txt", "DATA\\MIXED.TXT", "Data/MiXed.TXT"})
		{
			FReader Ar(M.CreateFileReader(Name));
			ASSERT_TRUE(Ar) << R.Root << " " << Name;
			EXPECT_EQ(ReadAll(*Ar, 3), R.Text) << R.Root << " " << Name;
			EXPECT_TRUE(Ar->Close());
		}
		EXPECT_EQ(M.FileSize("data/mixed.txt"), (INT)strlen(R.Text));
		EXPECT_EQ(M.FileSize("data/missing.txt"), -1);
		EXPECT_FALSE(M.FileExists("data/missing.txt"));
	}
}

TEST_F(FDeviceTest, ReadersRefuseNamesOutsideTheirDevice)
{
	PSPFileManager M;
	Put(Root + "/x", "outside");
	Put(Root + "/secret.txt", "outside");
	for (const std::string& Dir : {HostDir, MsGame})
		std::filesystem::create_symlink(Root + "/secret.txt", Dir + "/link.txt");
	Put(HostDir + "/inside.txt", "in");
	std::filesystem::create_symlink(HostDir + "/inside.txt", HostDir + "/good.txt");

	for (INT Root : {DATA_ROOT_Host, DATA_ROOT_MemoryStick, DATA_ROOT_Disc})
	{
		UseRoot(Root);
		for (const char* Name : {"../x", "../../../../x", "../../../../../x", "/etc/passwd", "\\etc\\passwd",
				 "link.txt", "host0:../x", "ms0:../../../x", "disc0:/../x"})
		{
			EXPECT_EQ(M.CreateFileReader(Name), nullptr) << Root << " " << Name;
			EXPECT_EQ(M.FileSize(Name), -1) << Root << " " << Name;
		}
		// "../x" leaves the host's folder; on the stick it is PSP_GAME/X,
		// inside; the disc takes no file.
		FReader W(M.CreateFileWriter("../x"));
		EXPECT_EQ(W != nullptr, Root == DATA_ROOT_MemoryStick) << Root;
		EXPECT_EQ(M.CreateFileWriter("link.txt"), nullptr) << Root;
	}
	EXPECT_TRUE(HostExists(MsDir + "/PSP_GAME/X"));
	EXPECT_EQ(Get(Root + "/x"), "outside");
	EXPECT_EQ(Get(Root + "/secret.txt"), "outside");

	// A link that stays inside is followed.
	UseRoot(DATA_ROOT_Host);
	FReader Ar(M.CreateFileReader("good.txt"));
	ASSERT_TRUE(Ar);
	EXPECT_EQ(ReadAll(*Ar, 64), "in");
}

TEST_F(FDeviceTest, MemoryStickFileReadsThroughTheBlockCache)
{
	const std::string Bytes = Pattern(70000);
	Put(MsGame + "/big.bin", Bytes);
	UseRoot(DATA_ROOT_MemoryStick);
	PSPFileManager M;
	FReader Ar(M.CreateFileReader("big.bin"));
	ASSERT_TRUE(Ar);
	EXPECT_EQ(Ar->TotalSize(), 70000);
	std::string Out(70000, '\0');
	Ar->Serialize(&Out[0], 70000);
	EXPECT_FALSE(Ar->IsError);
	EXPECT_TRUE(Out == Bytes);
	// Two blocks, the newest first.
	EXPECT_EQ(FileBlockCache[0].Start, 65536);
	EXPECT_EQ(FileBlockCache[0].Length, 4464);
	EXPECT_EQ(FileBlockCache[1].Start, 0);
	EXPECT_EQ(FileBlockCache[1].Length, 65536);
	EXPECT_EQ(FileBlockCache[2].Start, -1);
	EXPECT_EQ(FileBlockCache[0].Owner, Ar.get());
	EXPECT_EQ(FileBlockCache[0].FileSize, 70000);

	// Back to the first block: it moves to the front, nothing is read again.
	Ar->Seek(65530);
	char Across[12];
	Ar->Serialize(Across, 12);
	EXPECT_EQ(std::string(Across, 12), Bytes.substr(65530, 12));
	Ar->Seek(10);
	char Small[3];
	Ar->Serialize(Small, 3);
	EXPECT_EQ(std::string(Small, 3), Bytes.substr(10, 3));
	EXPECT_EQ(FileBlockCache[0].Start, 0);
	EXPECT_EQ(FileBlockCache[1].Start, 65536);
	EXPECT_EQ(FileBlockCache[2].Start, -1);
	EXPECT_EQ(Ar->Tell(), 13);

	// Two readers share the cache; making a reader empties it.
	FReader Other(M.CreateFileReader("big.bin"));
	ASSERT_TRUE(Other);
	EXPECT_EQ(FileBlockCache[0].Start, -1);
	EXPECT_EQ(ReadAll(*Other, 1000), Bytes);
	EXPECT_EQ(ReadAll(*(Ar->Seek(0), Ar), 777), Bytes);
	EXPECT_TRUE(Other->Close());
	EXPECT_EQ(FileBlockCache[0].Start, -1) << "closing empties the cache";
}

TEST_F(FDeviceTest, HostAndDiscReadersReadWholeFilesInAnyPieces)
{
	const std::string Bytes = Pattern(200001, 7);
	Put(HostDir + "/f.bin", Bytes);
	Put(DiscGame + "/f.bin", Bytes);
	PSPFileManager M;
	for (INT Root : {DATA_ROOT_Host, DATA_ROOT_Disc})
	{
		UseRoot(Root);
		for (INT Piece : {1, 3, 64, 4096, 16384, 65537, 200001})
		{
			FReader Ar(M.CreateFileReader("F.BIN"));
			ASSERT_TRUE(Ar);
			EXPECT_TRUE(ReadAll(*Ar, Piece) == Bytes) << Root << " " << Piece;
			EXPECT_FALSE(Ar->IsError);
			EXPECT_TRUE(Ar->Close());
		}
	}
	// The host reads 16 KiB blocks, up to 32 of them kept, from the file it
	// keeps open until it is closed.
	UseRoot(DATA_ROOT_Host);
	FReader Ar(M.CreateFileReader("f.bin"));
	EXPECT_EQ(PlatformIoOpenCount(), 1);
	ReadAll(*Ar, 5000);
	EXPECT_EQ(FileBlockCache[0].Start, 12 * 16384);
	EXPECT_EQ(FileBlockCache[0].Length, 200001 - 12 * 16384);
	EXPECT_EQ(FileBlockCache[12].Start, 0);
	EXPECT_EQ(FileBlockCache[12].Length, 16384);
	EXPECT_EQ(PlatformIoOpenCount(), 1);
	// A read of whole blocks from a block's start passes the cache by; the
	// bytes past the last whole block come through it.
	FReader Big(M.CreateFileReader("f.bin"));
	std::string Out(40000, 'x');
	Big->Seek(16384);
	Big->Serialize(&Out[0], 40000);
	EXPECT_TRUE(Out == Bytes.substr(16384, 40000));
	EXPECT_EQ(FileBlockCache[0].Start, 3 * 16384);
	EXPECT_EQ(FileBlockCache[1].Start, -1);
	EXPECT_TRUE(Big->Close());
	EXPECT_TRUE(Ar->Close());
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

TEST_F(FDeviceTest, HostReadersMakeRoomWhenNoDescriptorIsFree)
{
	// More host readers than descriptors: a reader that finds none free
	// closes the files the others keep, and they open theirs again.
	const std::string Bytes = Pattern(40000, 9);
	Put(HostDir + "/f.bin", Bytes);
	UseRoot(DATA_ROOT_Host);
	PSPFileManager M;
	std::vector<FReader> Readers;
	for (INT i = 0; i < FILE_MAX_OPEN + 6; i++)
	{
		Readers.emplace_back(M.CreateFileReader("f.bin"));
		ASSERT_TRUE(Readers.back()) << i;
		EXPECT_LE(PlatformIoOpenCount(), FILE_MAX_OPEN);
	}
	for (FReader& Ar : Readers)
	{
		std::string Out(40000, 'x');
		Ar->Seek(0);
		Ar->Serialize(&Out[0], 40000);
		EXPECT_FALSE(Ar->IsError);
		EXPECT_TRUE(Out == Bytes);
	}
	CloseKeptReaderFiles();
	EXPECT_EQ(PlatformIoOpenCount(), 0);
	Readers.clear();
}

// The core's exit before the next boot pass clears the engine heap that
// holds the readers: the files the host and disc readers hold open are
// closed then, and the readers of the next pass keep chains of their own,
// which a reader of the old pass, should it still be destroyed, leaves
// alone.
TEST_F(FDeviceTest, ReadersLetTheirFilesGoWhenTheCoreExits)
{
	const std::string Bytes = Pattern(40000, 5);
	Put(HostDir + "/f.bin", Bytes);
	Put(DiscGame + "/f.bin", Bytes);
	PSPFileManager M;
	for (INT Root : {DATA_ROOT_Host, DATA_ROOT_Disc})
	{
		UseRoot(Root);
		std::vector<FReader> OldPass;
		for (INT i = 0; i < 3; i++)
		{
			OldPass.emplace_back(M.CreateFileReader("f.bin"));
			ASSERT_TRUE(OldPass.back()) << Root;
			EXPECT_EQ(ReadAll(*OldPass.back(), 4096), Bytes) << Root;
		}
		EXPECT_EQ(PlatformIoOpenCount(), 3) << Root;
		ExitCore();
		EXPECT_EQ(PlatformIoOpenCount(), 0) << Root;

		UseRoot(Root);
		FReader Next(M.CreateFileReader("f.bin"));
		ASSERT_TRUE(Next) << Root;
		EXPECT_EQ(PlatformIoOpenCount(), 1) << Root;
		OldPass.clear();
		EXPECT_EQ(PlatformIoOpenCount(), 1) << Root;
		if (Root == DATA_ROOT_Host)
		{
			// The next pass's host reader makes room and opens its file again.
			CloseKeptReaderFiles();
			EXPECT_EQ(PlatformIoOpenCount(), 0);
		}
		EXPECT_EQ(ReadAll(*Next, 40000), Bytes) << Root;
		EXPECT_FALSE(Next->IsError) << Root;
		EXPECT_EQ(PlatformIoOpenCount(), 1) << Root;
		ExitCore();
		EXPECT_EQ(PlatformIoOpenCount(), 0) << Root;
	}
}

TEST_F(FDeviceTest, ReplayingReaderKeepsItsOwnBlock)
{
	const std::string Bytes = Pattern(70000, 3);
	Put(MsGame + "/big.bin", Bytes);
	UseRoot(DATA_ROOT_MemoryStick);
	PSPFileManager M;
	LinearLoadReplay = 1;
	FReader Ar(M.CreateFileReader("big.bin"));
	ASSERT_TRUE(Ar);
	EXPECT_TRUE(ReadAll(*Ar, 1000) == Bytes);
	for (const FFileBlock& E : FileBlockCache)
		EXPECT_EQ(E.Start, -1);
	auto* Reader = static_cast<PSPFileReader*>(Ar.get());
	EXPECT_EQ(Reader->BlockStart, 65536);
	EXPECT_EQ(Reader->BlockLength, 4464);
	Ar->Seek(5);
	char C;
	Ar->Serialize(&C, 1);
	EXPECT_EQ(C, Bytes[5]);
	EXPECT_EQ(Reader->BlockStart, 0);
}

TEST_F(FDeviceTest, ReadsPastTheEndSetTheErrorAndGiveZeros)
{
	Put(HostDir + "/f.bin", "abcdef");
	Put(DiscGame + "/f.bin", "abcdef");
	PSPFileManager M;
	for (INT Root : {DATA_ROOT_Host, DATA_ROOT_Disc})
	{
		UseRoot(Root);
		FReader Ar(M.CreateFileReader("f.bin"));
		ASSERT_TRUE(Ar);
		char Out[8];
		memset(Out, 'x', sizeof(Out));
		Ar->Seek(4);
		Ar->Serialize(Out, 4);
		EXPECT_TRUE(Ar->IsError) << Root;
		EXPECT_EQ(std::string(Out, 8), std::string(4, '\0') + "xxxx");
		EXPECT_EQ(Ar->Tell(), 4);
		EXPECT_FALSE(Ar->Close());

		FReader Seeker(M.CreateFileReader("f.bin"));
		Seeker->Seek(7);
		EXPECT_TRUE(Seeker->IsError);
		EXPECT_EQ(Seeker->Tell(), 0);
	}
}

TEST_F(FDeviceTest, TruncatedOrVanishedFilesEndInAnError)
{
	const std::string Bytes = Pattern(100000, 5);
	PSPFileManager M;
	struct FCase
	{
		INT Root;
		std::string HostPath;
		bool Remove;
	};
	// The host reader keeps its file open, as the disc reader does: a file
	// removed under it stays readable to it.
	FCase Cases[] = {
		{DATA_ROOT_Host, HostDir + "/f.bin", false},
		{DATA_ROOT_MemoryStick, MsGame + "/f.bin", false},
		{DATA_ROOT_MemoryStick, MsGame + "/f.bin", true},
		{DATA_ROOT_Disc, DiscGame + "/f.bin", false},
	};
	for (const FCase& C : Cases)
	{
		Put(C.HostPath, Bytes);
		UseRoot(C.Root);
		FRecordingDevice Errors;
		FReader Ar(M.CreateFileReader("f.bin", 0, &Errors));
		ASSERT_TRUE(Ar);
		char First[100];
		Ar->Serialize(First, 100);
		ASSERT_FALSE(Ar->IsError);
		if (C.Remove)
			std::filesystem::remove(C.HostPath);
		else
			std::filesystem::resize_file(C.HostPath, 70000);
		std::string Out(30000, 'x');
		Ar->Seek(70000);
		Ar->Serialize(&Out[0], 30000);
		EXPECT_TRUE(Ar->IsError) << C.Root << " " << C.Remove;
		EXPECT_EQ(Out, std::string(30000, '\0'));
		ASSERT_EQ(Errors.Lines.size(), 1u) << "reported once to the reader's error device";
		EXPECT_NE(Errors.Lines[0].find("f.bin"), std::string::npos);
		// Later reads fail at once.
		Ar->Serialize(First, 10);
		EXPECT_EQ(Errors.Lines.size(), 1u);
		EXPECT_FALSE(Ar->Close());
		std::filesystem::remove(C.HostPath);
	}
}

TEST_F(FDeviceTest, DiscReaderWaitsForARemovedDisc)
{
	const std::string Bytes = Pattern(150000, 9);
	Put(DiscGame + "/f.bin", Bytes);
	UseRoot(DATA_ROOT_Disc);
	PSPFileManager M;
	FReader Ar(M.CreateFileReader("f.bin"));
	ASSERT_TRUE(Ar);
	std::string Out(150000, '\0');
	Ar->Serialize(&Out[0], 1000);
	// The disc leaves the drive; the poll puts it back.
	PlatformDiscSimulateRemoval(true);
	static INT Polls;
	Polls = 0;
	SetTestPoll([] { if (++Polls == 2) PlatformDiscSimulateRemoval(false); });
	Ar->Serialize(&Out[1000], 149000);
	EXPECT_FALSE(Ar->IsError);
	EXPECT_GE(Polls, 2);
	EXPECT_TRUE(Out == Bytes);
}

TEST_F(FDeviceTest, HostWriterBuffersSeeksAndSkips)
{
	PSPFileManager M;
	UseRoot(DATA_ROOT_Host);
	const std::string Bytes = Pattern(20000, 11);
	FReader W(M.CreateFileWriter("out/data.bin"));
	ASSERT_EQ(W, nullptr) << "the folder must exist";
	std::filesystem::create_directory(HostDir + "/out");
	W.reset(M.CreateFileWriter("out/data.bin"));
	ASSERT_TRUE(W);
	W->Serialize(const_cast<char*>(Bytes.data()), 100);
	EXPECT_EQ(W->Tell(), 100);
	EXPECT_EQ(Get(HostDir + "/out/DATA.BIN"), "") << "still in the buffer";
	SkipFileWrites = 1;
	W->Serialize(const_cast<char*>("dropped"), 7);
	EXPECT_EQ(W->Tell(), 100);
	SkipFileWrites = 0;
	W->Serialize(const_cast<char*>(Bytes.data()) + 100, 19900);
	EXPECT_EQ(W->Tell(), 20000);
	EXPECT_EQ(Get(HostDir + "/out/DATA.BIN").size(), 16384u) << "two full buffers written";
	W->Seek(2);
	W->Serialize(const_cast<char*>("XY"), 2);
	EXPECT_EQ(W->Tell(), 4);
	EXPECT_TRUE(W->Close());
	std::string Expected = Bytes;
	Expected[2] = 'X';
	Expected[3] = 'Y';
	EXPECT_TRUE(Get(HostDir + "/out/DATA.BIN") == Expected);

	// Appending, and refusing to replace.
	W.reset(M.CreateFileWriter("out/data.bin", FILEWRITE_Append));
	ASSERT_TRUE(W);
	W->Serialize(const_cast<char*>("++"), 2);
	W.reset();
	EXPECT_TRUE(Get(HostDir + "/out/DATA.BIN") == Expected + "++");
	EXPECT_EQ(M.CreateFileWriter("out/data.bin", FILEWRITE_NoReplaceExisting), nullptr);

	// A write that does not reach the file makes Close answer 0.
	W.reset(M.CreateFileWriter("out/lost.bin"));
	ASSERT_TRUE(W);
	PlatformIoClose(static_cast<PSPFileWriter*>(W.get())->Handle);
	W->Serialize(const_cast<char*>(Bytes.data()), FILE_WRITE_BUFFER);
	EXPECT_TRUE(W->IsError);
	EXPECT_FALSE(W->Close());

	// The memory stick takes files too; the disc does not, but a disc boot
	// writes on the stick by naming it.
	UseRoot(DATA_ROOT_MemoryStick);
	W.reset(M.CreateFileWriter("new.bin"));
	ASSERT_TRUE(W);
	W->Serialize(const_cast<char*>("ms"), 2);
	EXPECT_TRUE(W->Close());
	EXPECT_EQ(Get(MsGame + "/NEW.BIN"), "ms");
	UseRoot(DATA_ROOT_Disc);
	FileWriteError = FILE_OK;
	EXPECT_EQ(M.CreateFileWriter("new.bin"), nullptr);
	EXPECT_EQ(FileWriteError, FILE_ERROR_READ_ONLY);
	EXPECT_FALSE(HostExists(DiscGame + "/NEW.BIN"));
	W.reset(M.CreateFileWriter("ms0:new.bin"));
	ASSERT_TRUE(W);
	W->Serialize(const_cast<char*>("from the disc"), 13);
	EXPECT_TRUE(W->Close());
	EXPECT_EQ(Get(MsGame + "/NEW.BIN"), "from the disc");
}

TEST_F(FDeviceTest, WholeFileOperationsOnTheHost)
{
	PSPFileManager M;
	FFileManager* Saved = GlobalFileManager;
	GlobalFileManager = &M;
	UseRoot(DATA_ROOT_Host);

	Put(HostDir + "/le.txt", std::string("\xFF\xFE"
										 "A\0B\0",
								 6));
	Put(HostDir + "/plain.txt", "plain");
	FString Text;
	EXPECT_TRUE(LoadTextFile(Text, "le.txt", &M));
	EXPECT_STREQ(*Text, "AB");
	EXPECT_TRUE(LoadTextFile(Text, "plain.txt", &M));
	EXPECT_STREQ(*Text, "plain");
	EXPECT_TRUE(SaveTextFile(FString("saved"), "saved.txt", &M));
	EXPECT_TRUE(LoadTextFile(Text, "SAVED.TXT", &M));
	EXPECT_STREQ(*Text, "saved");
	EXPECT_TRUE(FileIsWritable("saved.txt"));

	FString Temp;
	MakeTempFileName("A", Temp);
	EXPECT_TRUE(std::regex_match(*Temp, std::regex("A[0-9A-F]{4}\\.tmp"))) << *Temp;
	// Names that hold something are passed over.
	unsigned Counter = (unsigned)std::stoul(std::string(*Temp).substr(1, 4), nullptr, 16);
	for (unsigned i = 1; i <= 2; i++)
		Put(HostDir + "/" + std::string(*FString::Printf("A%04X.tmp", (Counter + i) & 0xFFFF)), "taken");
	MakeTempFileName("A", Temp);
	EXPECT_STREQ(*Temp, *FString::Printf("A%04X.tmp", (Counter + 3) & 0xFFFF));

	// Copy: whole, cancelled half-way (no destination left), missing source.
	const std::string Big = Pattern(100000, 13);
	Put(HostDir + "/src.bin", Big);
	EXPECT_EQ(M.Copy("dst.bin", "src.bin"), (DWORD)COPY_OK);
	EXPECT_TRUE(Get(HostDir + "/DST.BIN") == Big);
	FRecordingCancel Half(0.5f);
	EXPECT_EQ(M.Copy("half.bin", "src.bin", 1, 0, 0, 0, &Half), (DWORD)COPY_Canceled);
	EXPECT_FALSE(HostExists(HostDir + "/HALF.BIN"));
	EXPECT_GE(Half.Seen.back(), 0.5f);
	EXPECT_EQ(M.Copy("none.bin", "missing.bin"), (DWORD)COPY_ReadFail);
	EXPECT_FALSE(HostExists(HostDir + "/NONE.BIN"));
	EXPECT_EQ(M.Copy("dst.bin", "src.bin", 0), (DWORD)COPY_WriteFail);
	EXPECT_TRUE(Get(HostDir + "/DST.BIN") == Big) << "an existing file is kept";

	// Move removes the source on the host.
	EXPECT_TRUE(M.Move("moved.bin", "src.bin"));
	EXPECT_FALSE(M.FileExists("src.bin"));
	EXPECT_TRUE(Get(HostDir + "/MOVED.BIN") == Big);
	// A cancelled copy over a file leaves that file whole; a move within
	// the device is a rename that takes the old file's place (the moved
	// file itself, never a copy of it), and refuses to when told not to.
	FRecordingCancel Again(0.5f);
	EXPECT_EQ(M.Copy("dst.bin", "moved.bin", 1, 0, 0, 0, &Again), (DWORD)COPY_Canceled);
	EXPECT_TRUE(Get(HostDir + "/DST.BIN") == Big) << "the old file is kept";
	Put(HostDir + "/NEW.BIN", "new");
	const ino_t Inode = HostInode(HostDir + "/NEW.BIN");
	EXPECT_FALSE(M.Move("dst.bin", "new.bin", 0));
	EXPECT_TRUE(M.Move("dst.bin", "new.bin"));
	EXPECT_EQ(Get(HostDir + "/DST.BIN"), "new");
	EXPECT_EQ(HostInode(HostDir + "/DST.BIN"), Inode);
	EXPECT_FALSE(HostExists(HostDir + "/NEW.BIN"));

	// Delete on the host and the stick; on the disc it answers 1 and
	// removes nothing.
	EXPECT_TRUE(M.Delete("moved.bin"));
	EXPECT_FALSE(M.FileExists("moved.bin"));
	EXPECT_TRUE(M.Delete("moved.bin"));
	EXPECT_FALSE(M.Delete("moved.bin", 1));
	Put(MsGame + "/keep.bin", "k");
	Put(MsGame + "/gone.bin", "g");
	Put(DiscGame + "/KEEP.BIN", "k");
	UseRoot(DATA_ROOT_MemoryStick);
	EXPECT_TRUE(FileIsWritable("keep.bin"));
	EXPECT_TRUE(M.Delete("gone.bin"));
	EXPECT_FALSE(M.FileExists("gone.bin"));
	// A folder lists its plain files and folders by the wildcard's last
	// part, each kind on request.
	std::filesystem::create_directories(MsGame + "/Keeps");
	const TArray<FString> Listed = M.FindFiles("*", 1, 1);
	ASSERT_EQ(Listed.Num, 2);
	EXPECT_STREQ(*Listed[0], "keep.bin");
	EXPECT_STREQ(*Listed[1], "Keeps");
	EXPECT_EQ(M.FindFiles("*", 0, 1).Num, 1);
	EXPECT_EQ(M.FindFiles("KEEP*", 1, 0).Num, 1);
	EXPECT_EQ(M.FindFiles("nothing/*", 1, 1).Num, 0);
	TArray<BYTE> Array;
	EXPECT_TRUE(LoadFileToArray(Array, "keep.bin", &M));
	EXPECT_EQ(Array.Num, 1);
	UseRoot(DATA_ROOT_Disc);
	EXPECT_EQ(M.FindFiles("*", 1, 1).Num, 0);
	EXPECT_TRUE(M.Delete("keep.bin"));
	EXPECT_TRUE(M.FileExists("keep.bin"));
	EXPECT_FALSE(FileIsWritable("keep.bin"));
	GlobalFileManager = Saved;
}

// Folders are made where files may be written, one or a whole tree; a
// write that cannot be made leaves its reason.
TEST_F(FDeviceTest, FoldersAreMadeAndFailedWritesSayWhy)
{
	PSPFileManager M;
	UseRoot(DATA_ROOT_Host);
	FileWriteError = FILE_OK;
	EXPECT_FALSE(M.MakeDirectory("a/b/c"));
	EXPECT_EQ(FileWriteError, FILE_ERROR_NOT_FOUND);
	EXPECT_TRUE(M.MakeDirectory("a/./b/../b/c", 1));
	EXPECT_TRUE(std::filesystem::is_directory(HostDir + "/A/B/C"));
	EXPECT_TRUE(M.MakeDirectory("a/b/c")) << "made already";
	Put(HostDir + "/FILE", "f");
	EXPECT_FALSE(M.MakeDirectory("file/d", 1));
	EXPECT_EQ(FileWriteError, FILE_ERROR_NOT_DIRECTORY);
	EXPECT_FALSE(M.MakeDirectory("../up", 1));
	EXPECT_EQ(FileWriteError, FILE_ERROR_INVALID_PATH);

	// A folder linked out of the device takes neither folders nor files.
	std::filesystem::create_directories(Root + "/elsewhere");
	std::filesystem::create_directory_symlink(Root + "/elsewhere", HostDir + "/SAVE");
	EXPECT_FALSE(M.MakeDirectory("save/x", 1));
	EXPECT_EQ(FileWriteError, FILE_ERROR_INVALID_PATH);
	FileWriteError = FILE_OK;
	EXPECT_EQ(M.CreateFileWriter("save/s.usa"), nullptr);
	EXPECT_EQ(FileWriteError, FILE_ERROR_INVALID_PATH);
	EXPECT_NE(std::string(DescribeFileError(FileWriteError)).find("link"), std::string::npos);
	EXPECT_TRUE(std::filesystem::is_empty(Root + "/elsewhere"));

	// A disc boot's folders go on the memory stick, which is made as a
	// tree from its top; the disc's own names are refused.
	UseRoot(DATA_ROOT_Disc);
	std::filesystem::remove_all(MsDir + "/PSP_GAME");
	EXPECT_FALSE(M.MakeDirectory("../Save", 1));
	EXPECT_EQ(FileWriteError, FILE_ERROR_READ_ONLY);
	EXPECT_TRUE(M.MakeDirectory("ms0:../Save", 1));
	EXPECT_TRUE(std::filesystem::is_directory(MsDir + "/PSP_GAME/SAVE"));
	FReader W(M.CreateFileWriter("ms0:../Save/s.usa"));
	ASSERT_TRUE(W);
	W->Serialize(const_cast<char*>("saved"), 5);
	EXPECT_TRUE(W->Close());
	W.reset();
	FReader R(M.CreateFileReader("ms0:../Save/s.usa"));
	ASSERT_TRUE(R);
	EXPECT_EQ(ReadAll(*R, 5), "saved");
	R.reset();
	EXPECT_TRUE(M.Delete("ms0:../Save/s.usa"));
	EXPECT_FALSE(M.FileExists("ms0:../Save/s.usa"));

	// Past the host's file-size limit a write fails with that reason; the
	// process goes on.
	UseRoot(DATA_ROOT_Host);
	struct rlimit Limit, Small;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
	Small = Limit;
	Small.rlim_cur = 10000;
	void (*Before)(int) = signal(SIGXFSZ, SIG_IGN);
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
	W.reset(M.CreateFileWriter("big.bin"));
	ASSERT_TRUE(W);
	const std::string Big = Pattern(30000, 5);
	W->Serialize(const_cast<char*>(Big.data()), (INT)Big.size());
	const UBOOL Closed = W->Close();
	W.reset();
	setrlimit(RLIMIT_FSIZE, &Limit);
	signal(SIGXFSZ, Before);
	EXPECT_FALSE(Closed);
	EXPECT_EQ(FileWriteError, FILE_ERROR_TOO_LARGE);
	EXPECT_NE(std::string(DescribeFileError(FileWriteError)).find("file-size limit"), std::string::npos);
}

// What stopped writers leave in a folder goes, by its suffix, and nothing
// else: neither other files nor a folder of such a name; on the disc
// nothing is touched.
TEST_F(FDeviceTest, LeftoverFilesOfAFolderAreRemoved)
{
	UseRoot(DATA_ROOT_Host);
	std::filesystem::create_directories(HostDir + "/CACHE/KEEP.TMP");
	Put(HostDir + "/CACHE/0000.TMP", "cut");
	Put(HostDir + "/CACHE/0001.tmp", "");
	Put(HostDir + "/CACHE/CACHE.INI.partial", "cut");
	Put(HostDir + "/CACHE/A1B2.UXX", "whole");
	static const TCHAR* const Suffixes[] = {".tmp", ".partial"};
	EXPECT_EQ(RemoveLeftoverFiles("cache", Suffixes, 2), 3);
	EXPECT_FALSE(HostExists(HostDir + "/CACHE/0000.TMP"));
	EXPECT_FALSE(HostExists(HostDir + "/CACHE/0001.tmp"));
	EXPECT_FALSE(HostExists(HostDir + "/CACHE/CACHE.INI.partial"));
	EXPECT_TRUE(HostExists(HostDir + "/CACHE/A1B2.UXX"));
	EXPECT_TRUE(std::filesystem::is_directory(HostDir + "/CACHE/KEEP.TMP"));
	EXPECT_EQ(RemoveLeftoverFiles("missing", Suffixes, 2), 0);
	Put(DiscGame + "/CACHE/0000.TMP", "disc");
	UseRoot(DATA_ROOT_Disc);
	EXPECT_EQ(RemoveLeftoverFiles("cache", Suffixes, 2), 0);
	EXPECT_TRUE(HostExists(DiscGame + "/CACHE/0000.TMP"));
}
