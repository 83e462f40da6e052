#include "tests/sound/data/SndDataFixture.h"
#include "devkit/sound/SndReportRecorder.h"

#include <cstring>

using FSndFileTest = FSndDataTest;

// Device paths by the game's data root and the sound engine's override; a
// path on the memory stick makes the override 3 for good.
TEST_F(FSndFileTest, BuildsPathsByDevice)
{
	struct FCase
	{
		INT Root, Override;
		const char* Name;
		const char* Path;
	};
	const FCase Cases[] = {
		{DATA_ROOT_Disc, 0, "Sound/Music.sb4", "disc0:/PSP_GAME/USRDIR/SYSTEM/SOUND/MUSIC.SB4"},
		{DATA_ROOT_Host, 0, "Sound/Music.sb4", "host0:Sound/Music.sb4"},
		{DATA_ROOT_Host, SND_DEVICE_DISC, "a.b", "disc0:/PSP_GAME/USRDIR/SYSTEM/A.B"},
		{DATA_ROOT_Disc, SND_DEVICE_HOST, "a.b", "host0:a.b"},
		{DATA_ROOT_Host, SND_DEVICE_MEMORY_STICK, "dir/a.b", "ms0:DIR/A.B"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Path);
		SetDataRoot(C.Root);
		SndSetDeviceOverride(C.Override);
		char Out[SND_PATH_SIZE];
		ASSERT_TRUE(SndBuildDevicePath(C.Name, Out));
		EXPECT_STREQ(Out, C.Path);
	}
	SndSetDeviceOverride(0);
	SetDataRoot(DATA_ROOT_MemoryStick);
	char Out[SND_PATH_SIZE];
	ASSERT_TRUE(SndBuildDevicePath("x", Out));
	EXPECT_STREQ(Out, "ms0:X");
	EXPECT_EQ(SndGetDeviceOverride(), SND_DEVICE_MEMORY_STICK);
	SetDataRoot(DATA_ROOT_Host);
	ASSERT_TRUE(SndBuildDevicePath("x", Out));
	EXPECT_STREQ(Out, "ms0:X") << "the override stays on the memory stick";

	const std::string Long(300, 'a');
	EXPECT_FALSE(SndBuildDevicePath(Long.c_str(), Out));
	EXPECT_STREQ(Out, "");
}

// The synchronous calls on a host file, on a name that leaves its folder
// and on the descriptor -1.
TEST_F(FSndFileTest, SynchronousCallsReadSeekAndTakeNoFile)
{
	Put("data/clip.raw", Numbered(1000));
	EXPECT_EQ(SndFileExists("data/clip.raw"), 1);
	EXPECT_EQ(SndFileExists("data/none.raw"), 0);
	EXPECT_EQ(SndFileExists("../host/data/clip.raw"), 0) << "names resolve only inside the device folder";
	EXPECT_EQ(SndFileOpen("../../etc/passwd"), -1);
	EXPECT_EQ(SndFileMaxNameLength(), 47);

	const INT Fd = SndFileOpen("data/clip.raw");
	ASSERT_NE(Fd, -1);
	EXPECT_EQ(SndFileSeek(Fd, 0, 2), 1000);
	EXPECT_EQ(SndFileSeek(Fd, 100, 0), 100);
	EXPECT_EQ(SndFileSeek(Fd, -50, 1), 50);
	EXPECT_EQ(SndFileSeek(Fd, -5000, 0), -1);
	BYTE Buffer[20];
	EXPECT_EQ(SndFileSeek(Fd, 990, 0), 990);
	EXPECT_EQ(SndFileRead(Fd, 20, Buffer), 10);
	EXPECT_EQ(Buffer[0], Numbered(1000)[990]);
	SndFileClose(Fd);
	EXPECT_EQ(SndFileRead(Fd, 20, Buffer), 0) << "a closed descriptor reads nothing after its tries";

	EXPECT_EQ(SndFileRead(-1, 20, Buffer), 0);
	EXPECT_EQ(SndFileSeek(-1, 20, 0), 0);
	SndFileClose(-1);

	EXPECT_EQ(SND_fn_bReadFileBlock(Buffer, 4, "data/clip.raw", 500), 1);
	EXPECT_EQ(0, memcmp(Buffer, Numbered(1000).data() + 500, 4));
	EXPECT_EQ(SND_fn_bReadFileBlock(Buffer, 20, "data/clip.raw", 990), 0) << "fewer bytes than asked";
	char Bank[] = "MUSIC.SBX";
	EXPECT_EQ(SND_fn_bGetPlatformLetter(Bank), 1);
	EXPECT_STREQ(Bank, "MUSIC.SB4");
}

// The disc's activation waits for a readable drive only when a disc is
// in, and is skipped while the override names the host.
TEST_F(FSndFileTest, ActivatesTheDiscOnce)
{
	SetDataRoot(DATA_ROOT_Disc);
	SndSetDeviceOverride(SND_DEVICE_HOST);
	SndActivateDisc();
	EXPECT_FALSE(SndIsDiscReady());
	SndSetDeviceOverride(0);
	PlatformDiscSimulateRemoval(true);
	SndActivateDisc();
	EXPECT_FALSE(SndIsDiscReady()) << "without a disc nothing is marked";
	PlatformDiscSimulateRemoval(false);
	std::filesystem::create_directories(Root + "/disc/PSP_GAME/USRDIR/SYSTEM");
	std::ofstream(Root + "/disc/PSP_GAME/USRDIR/SYSTEM/CLIP.RAW") << "abc";
	EXPECT_EQ(SndFileExists("clip.raw"), 1);
	EXPECT_TRUE(SndIsDiscReady());
}

// Data files are searched in the partial directories in order, then in the
// master directory; a file none holds is reported and named bare.
TEST_F(FSndFileTest, FindsDataFilesInTheDirectories)
{
	Put("Sound/Common/a.sb4", {1});
	Put("Sound/Level1/a.sb4", {2});
	Put("Sound/b.sb4", {3});
	CSndReportRecorder Reports;
	SND_fn_vAddPartialDirectory("Sound/Level1/");
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory."), 1);
	SND_fn_vSetMasterDirectory("Sound\\");
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "Sound/");
	SND_fn_vSetMasterDirectory("Other");
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "Sound/") << "a directory without its final separator is refused";
	SND_fn_vAddPartialDirectory("Sound/Level1/");
	SND_fn_vAddPartialDirectory("Sound/Common/");
	SND_fn_vAddPartialDirectory("sound/level1/");
	EXPECT_EQ(SND_fn_lGetPartialDirectoryCount(), 2);

	char Out[64];
	SND_fn_vFindDataFile("a.sb4", Out, sizeof(Out));
	EXPECT_STREQ(Out, "Sound/Level1/a.sb4");
	SND_fn_vFindDataFile("b.sb4", Out, sizeof(Out));
	EXPECT_STREQ(Out, "Sound/b.sb4");
	Reports.Clear();
	SND_fn_vFindDataFile("c.sb4", Out, sizeof(Out));
	EXPECT_STREQ(Out, "c.sb4");
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "File c.sb4 cannot be found in any DataDirectory"), 1);
}
