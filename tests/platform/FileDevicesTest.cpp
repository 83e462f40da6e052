/*
 * Runs the device file calls against real host folders and checks both the returned codes and what
 * is left on disk. All tests but the first start from the fixture's fresh folders, lay down host
 * files directly, then reach them through device paths such as host0:name. The service keeps its
 * folders, current directory and open descriptors between calls, so the steps inside a test depend
 * on their order. Several tests expect an open count of zero near their end, which catches a
 * descriptor leaked by a refused call. The name tests need a host file system that tells upper
 * from lower case.
 */
#include "tests/platform/FileFixture.h"

#include <cstring>
#include <unistd.h>

namespace
{
	// Turns a negative result into the fixture's error text, so a failed lookup shows up as a
	// readable mismatch in EXPECT_EQ instead of as stale buffer contents.
	std::string FolderOf(EFileDevice Device)
	{
		char Text[1024];
		int N = PlatformGetDeviceFolder(Device, Text, sizeof(Text));
		return N < 0 ? FFileServiceTest::Error(N) : std::string(Text);
	}
}

// Uses no fixture, because the fixture would set in-process folders and hide the environment
// settings and defaults under test.
TEST(FileDeviceFolders, SettingsDefaultsAndOverrides)
{
	PlatformIoReset();
	unsetenv("QOR_DISC0");
	setenv("QOR_HOST0", "", 1);
	setenv("QOR_MS0", "/tmp/somewhere/ms", 1);
	EXPECT_EQ(FolderOf(FILE_DEVICE_DISC0), "./disc0");
	EXPECT_EQ(FolderOf(FILE_DEVICE_HOST0), "./host0") << "an empty setting means the default";
	EXPECT_EQ(FolderOf(FILE_DEVICE_MS0), "/tmp/somewhere/ms");
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, "/tmp/test/ms");
	EXPECT_EQ(FolderOf(FILE_DEVICE_MS0), "/tmp/test/ms");
	// A null folder takes the in-process override away, so the environment value shows through
	// again. The order is override first, then a non-empty environment setting, then the default.
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, nullptr);
	EXPECT_EQ(FolderOf(FILE_DEVICE_MS0), "/tmp/somewhere/ms");
	// The environment belongs to the whole process, so the settings are taken out again before
	// other tests run.
	unsetenv("QOR_MS0");
	unsetenv("QOR_HOST0");

	// The text before the colon picks the device, whatever its case and even with nothing after
	// it. An unknown prefix gives no device rather than falling back to one.
	EXPECT_EQ(PlatformPathDevice("ms0:SAVE/A.DAT"), FILE_DEVICE_MS0);
	EXPECT_EQ(PlatformPathDevice("DISC0:/A"), FILE_DEVICE_DISC0);
	EXPECT_EQ(PlatformPathDevice("host0:"), FILE_DEVICE_HOST0);
	EXPECT_EQ(PlatformPathDevice("flash0:/x"), FILE_DEVICE_NONE);
	EXPECT_EQ(PlatformPathDevice("relative/name"), FILE_DEVICE_NONE) << "no current directory yet";
}

TEST_F(FFileServiceTest, NamesMatchWithoutCaseAndWithEitherSeparator)
{
	Put(HostDir + "/Data/Sub/File.Txt", "abc");
	Put(MsDir + "/PSP_GAME/SYSTEM/save.dat", "ms");
	// The spelling with x/../ must work although no folder named x exists, so dot-dot has to be
	// folded in the text before names are looked up on the host. Repeated and mixed separators
	// count as one, and single dots drop out.
	for (const char* Path : {"host0:Data/Sub/File.Txt", "host0:DATA\\SUB\\FILE.TXT", "host0:/data//sub///file.txt",
			 "host0:\\\\Data\\.\\Sub\\\\file.TXT", "HOST0:data/x/../sub/FILE.txt", "host0:.\\Data/Sub/File.Txt"})
		EXPECT_EQ(Read(Path), "abc") << Path;
	EXPECT_EQ(Read("ms0:psp_game\\system\\SAVE.DAT"), "ms");

	// An exact spelling wins; otherwise the first in byte order.
	Put(HostDir + "/dup.txt", "lower");
	// Both files can exist side by side only on a case-sensitive host; elsewhere this write would
	// replace the first file.
	Put(HostDir + "/DUP.TXT", "upper");
	EXPECT_EQ(Read("host0:dup.txt"), "lower");
	EXPECT_EQ(Read("host0:DUP.TXT"), "upper");
	// Neither file has this exact spelling, so byte order decides: 'D' (0x44) sorts before 'd'
	// (0x64) and DUP.TXT is taken.
	EXPECT_EQ(Read("host0:Dup.Txt"), "upper");

	// Files made or removed behind the service's back are seen at once.
	EXPECT_EQ(Read("host0:DATA/NEW.TXT"), Error(FILE_ERROR_NOT_FOUND));
	Put(HostDir + "/Data/new.txt", "new");
	EXPECT_EQ(Read("host0:DATA/NEW.TXT"), "new");
	std::filesystem::remove(HostDir + "/Data/new.txt");
	// The successful read just before must not leave a remembered match behind, just as the first
	// miss must not hide the file made after it.
	EXPECT_EQ(Read("host0:DATA/NEW.TXT"), Error(FILE_ERROR_NOT_FOUND));

	// A new file keeps the spelling it was given; an existing one is reused.
	int Fd = PlatformIoOpen("host0:data/Made.Bin", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0);
	ASSERT_GE(Fd, 0);
	PlatformIoClose(Fd);
	EXPECT_TRUE(HostExists(HostDir + "/Data/Made.Bin"));
	// Creating under another spelling must open Made.Bin again. A second file differing only in
	// case would make later lookups ambiguous.
	Fd = PlatformIoOpen("host0:DATA/MADE.BIN", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0);
	ASSERT_GE(Fd, 0);
	PlatformIoClose(Fd);
	EXPECT_FALSE(HostExists(HostDir + "/Data/MADE.BIN"));

	char HostPath[1024];
	ASSERT_GT(PlatformIoHostPath("host0:data\\SUB\\file.txt", HostPath, sizeof(HostPath)), 0);
	// The service hands back a path with links resolved, so the expected side goes through
	// canonical too; the two then agree even where the temporary folder is itself reached through
	// a link.
	EXPECT_EQ(std::string(HostPath), std::filesystem::canonical(HostDir + "/Data/Sub/File.Txt").string());
}

TEST_F(FFileServiceTest, PathsNeverLeaveTheirFolder)
{
	Put(Root + "/outside.txt", "secret");
	Put(Root + "/outdir/secret.txt", "secret");
	Put(HostDir + "/inside.txt", "inside");
	std::filesystem::create_directory(HostDir + "/Data");
	ASSERT_EQ(symlink((Root + "/outside.txt").c_str(), (HostDir + "/link_out.txt").c_str()), 0);
	// A relative link target counts from the folder holding the link, so this one climbs out of
	// the host folder to Root/outdir.
	ASSERT_EQ(symlink("../outdir", (HostDir + "/dir_out").c_str()), 0);
	ASSERT_EQ(symlink((Root + "/nowhere").c_str(), (HostDir + "/dangling").c_str()), 0);
	ASSERT_EQ(symlink("inside.txt", (HostDir + "/link_in.txt").c_str()), 0);
	// Gives the cases without a device prefix a starting point one level down: "../INSIDE.TXT"
	// reaches the device's top folder and is fine, while "../../outside.txt" climbs one level too
	// far.
	ASSERT_EQ(PlatformIoChangeDir("host0:Data"), FILE_OK);

	const std::string Absolute = Root + "/outside.txt";
	const std::string DeviceAbsolute = "host0:" + Absolute;
	// The six characters of the prefix push the text past FILE_PATH_MAX, so the length is refused
	// before the missing file could matter.
	const std::string Long = "host0:" + std::string(FILE_PATH_MAX, 'a');
	struct
	{
		const char* Path;
		std::string Expect;
	} Cases[] = {
		{"host0:../outside.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:Data/../../outside.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:..\\outside.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"../../outside.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:a:b", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:in\x01side.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"flash0:/x", Error(FILE_ERROR_NO_DEVICE)},
		{"C:\\Windows\\x", Error(FILE_ERROR_NO_DEVICE)},
		{Absolute.c_str(), Error(FILE_ERROR_NOT_FOUND)},       // relative to the current directory
		{DeviceAbsolute.c_str(), Error(FILE_ERROR_NOT_FOUND)}, // below the device folder
		{"host0:link_out.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:dir_out/secret.txt", Error(FILE_ERROR_INVALID_PATH)},
		{"host0:DANGLING", Error(FILE_ERROR_NOT_FOUND)},
		{Long.c_str(), Error(FILE_ERROR_NAME_TOO_LONG)},
		{"host0:Data/../inside.txt", "inside"},
		{"../INSIDE.TXT", "inside"},
		{"host0:link_in.txt", "inside"},
	};
	for (auto& C : Cases)
		EXPECT_EQ(Read(C.Path), C.Expect) << C.Path;

	// A NUL inside counted text is refused, not cut off.
	const std::string WithNul("host0:inside.txt\0/../../outside.txt", 35);
	char HostPath[1024];
	// The 35 bytes are 16 for "host0:inside.txt", one NUL and 18 after it. Cut at the NUL, the
	// text would name an existing file and succeed, so an error proves the full count was looked
	// at.
	EXPECT_EQ(PlatformIoHostPath(WithNul.data(), WithNul.size(), HostPath, sizeof(HostPath)), FILE_ERROR_INVALID_PATH);

	// Nothing is made, moved or removed outside.
	EXPECT_EQ(PlatformIoOpen("host0:dir_out/new.txt", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0), FILE_ERROR_INVALID_PATH);
	// Reading this link reports a missing file, but creating through it would make the link's
	// target outside the folder, so here the path itself is refused.
	EXPECT_EQ(PlatformIoOpen("host0:dangling", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0), FILE_ERROR_INVALID_PATH);
	// Truncating through the link would empty the outside file; its contents are compared below.
	EXPECT_EQ(PlatformIoOpen("host0:link_out.txt", FILE_OPEN_WRITE | FILE_OPEN_TRUNCATE, 0), FILE_ERROR_INVALID_PATH);
	EXPECT_EQ(PlatformIoMakeDir("host0:../evil", 0777), FILE_ERROR_INVALID_PATH);
	EXPECT_EQ(PlatformIoRename("host0:inside.txt", "host0:../moved.txt"), FILE_ERROR_INVALID_PATH);
	// Removing a link would normally take just the link and leave its target alone, yet a link
	// leading outside is refused here as well.
	EXPECT_EQ(PlatformIoRemove("host0:link_out.txt"), FILE_ERROR_INVALID_PATH);
	EXPECT_EQ(PlatformIoChangeDir("host0:dir_out"), FILE_ERROR_INVALID_PATH);
	EXPECT_FALSE(HostExists(Root + "/outdir/new.txt"));
	EXPECT_FALSE(HostExists(Root + "/nowhere"));
	EXPECT_FALSE(HostExists(Root + "/evil"));
	EXPECT_FALSE(HostExists(Root + "/moved.txt"));
	EXPECT_EQ(Get(Root + "/outside.txt"), "secret");
	EXPECT_EQ(PlatformIoOpenCount(), 0);

	// Listings leave out links that lead outside or nowhere.
	EXPECT_EQ(List("host0:"), (std::vector<std::string>{"Data", "inside.txt", "link_in.txt"}));
}

TEST_F(FFileServiceTest, DiscIsReadOnly)
{
	Put(DiscDir + "/PSP_GAME/A.TXT", "disc");
	EXPECT_EQ(Read("disc0:/psp_game/a.txt"), "disc");
	// Read access combined with create, truncate or append is refused too, since each of those
	// flags asks for a possible change.
	for (int Flags : {(int)FILE_OPEN_WRITE, (int)FILE_OPEN_READ_WRITE, FILE_OPEN_READ | FILE_OPEN_CREATE,
			 FILE_OPEN_READ | FILE_OPEN_TRUNCATE, FILE_OPEN_READ | FILE_OPEN_APPEND,
			 FILE_OPEN_WRITE | FILE_OPEN_CREATE | FILE_OPEN_TRUNCATE})
	{
		EXPECT_EQ(PlatformIoOpen("disc0:/PSP_GAME/A.TXT", Flags, 0), FILE_ERROR_READ_ONLY) << Flags;
		// The file does not exist, yet the answer is still read-only and not "not found", even for
		// flags without create.
		EXPECT_EQ(PlatformIoOpen("disc0:/PSP_GAME/NEW.TXT", Flags, 0), FILE_ERROR_READ_ONLY) << Flags;
	}
	EXPECT_EQ(PlatformIoRemove("disc0:/PSP_GAME/A.TXT"), FILE_ERROR_READ_ONLY);
	EXPECT_EQ(PlatformIoRename("disc0:/PSP_GAME/A.TXT", "disc0:/PSP_GAME/B.TXT"), FILE_ERROR_READ_ONLY);
	EXPECT_EQ(PlatformIoMakeDir("disc0:/NEWDIR", 0777), FILE_ERROR_READ_ONLY);
	// The folder is not empty, but the read-only error takes precedence over that.
	EXPECT_EQ(PlatformIoRemoveDir("disc0:/PSP_GAME"), FILE_ERROR_READ_ONLY);
	ASSERT_EQ(PlatformIoChangeDir("disc0:/PSP_GAME"), FILE_OK);
	EXPECT_EQ(PlatformIoOpen("A.TXT", FILE_OPEN_WRITE, 0), FILE_ERROR_READ_ONLY) << "relative names too";
	EXPECT_EQ(Get(DiscDir + "/PSP_GAME/A.TXT"), "disc");
	EXPECT_FALSE(HostExists(DiscDir + "/PSP_GAME/NEW.TXT"));
	EXPECT_FALSE(HostExists(DiscDir + "/NEWDIR"));
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

// Follows one file from creation through reading, appending and truncation; later steps count on
// the exact bytes left by earlier ones.
TEST_F(FFileServiceTest, ReadWriteSeekAndStatus)
{
	int Fd = PlatformIoOpen("host0:f.bin", FILE_OPEN_WRITE | FILE_OPEN_CREATE | FILE_OPEN_TRUNCATE, 0777);
	ASSERT_GE(Fd, FILE_DESCRIPTOR_BASE);
	EXPECT_EQ(PlatformIoWrite(Fd, "hello world", 11), 11);
	// Moving by zero from the current position is the way to ask where the descriptor stands.
	EXPECT_EQ(PlatformIoSeek(Fd, 0, FILE_SEEK_CUR), 11);
	char Buffer[16] = {};
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), FILE_ERROR_BAD_DESCRIPTOR) << "opened for writing only";
	EXPECT_EQ(PlatformIoClose(Fd), FILE_OK);
	EXPECT_EQ(PlatformIoClose(Fd), FILE_ERROR_BAD_DESCRIPTOR);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), FILE_ERROR_BAD_DESCRIPTOR);

	Fd = PlatformIoOpen("host0:F.BIN", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 5), 5);
	EXPECT_EQ(std::string(Buffer, 5), "hello");
	// The file has 11 bytes, so five back from the end is offset 6, the 'w' of "world". The next
	// read asks for 16 bytes and gets the five that remain, which is a short read and not an
	// error.
	EXPECT_EQ(PlatformIoSeek(Fd, -5, FILE_SEEK_END), 6);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, sizeof(Buffer)), 5);
	EXPECT_EQ(std::string(Buffer, 5), "world");
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, sizeof(Buffer)), 0) << "end of file";
	// A seek to before the start and an unknown origin are both refused as bad arguments.
	EXPECT_EQ(PlatformIoSeek(Fd, -1, FILE_SEEK_SET), FILE_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformIoSeek(Fd, 0, 7), FILE_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformIoSeek(Fd, 2, FILE_SEEK_SET), 2);
	// Counts from the position set just before: 2 + 3 = 5.
	EXPECT_EQ(PlatformIoSeek(Fd, 3, FILE_SEEK_CUR), 5);
	EXPECT_EQ(PlatformIoWrite(Fd, "x", 1), FILE_ERROR_BAD_DESCRIPTOR) << "opened for reading only";
	PlatformIoClose(Fd);

	Fd = PlatformIoOpen("host0:f.bin", FILE_OPEN_WRITE | FILE_OPEN_APPEND, 0);
	EXPECT_EQ(PlatformIoWrite(Fd, "!", 1), 1);
	PlatformIoClose(Fd);
	EXPECT_EQ(Get(HostDir + "/f.bin"), "hello world!");
	EXPECT_EQ(PlatformIoOpen("host0:f.bin", FILE_OPEN_WRITE | FILE_OPEN_CREATE | FILE_OPEN_EXCLUSIVE, 0),
		FILE_ERROR_EXISTS);

	FPlatformFileStatus St;
	ASSERT_EQ(PlatformIoGetStatus("host0:F.bin", &St), FILE_OK);
	// The 11 bytes first written plus the one appended.
	EXPECT_EQ(St.Size, 12);
	EXPECT_FALSE(St.IsDirectory());
	EXPECT_EQ(St.Attributes, (uint32_t)FILE_ATTR_FILE);
	EXPECT_EQ(St.FirstBlock, 0u);
	EXPECT_GT(St.ModifyTime, 0);
	ASSERT_EQ(PlatformIoGetStatus("host0:", &St), FILE_OK);
	EXPECT_TRUE(St.IsDirectory());
	EXPECT_EQ(PlatformIoGetStatus("host0:none", &St), FILE_ERROR_NOT_FOUND);

	// Truncation alone, without the create flag, empties an existing file on open.
	Fd = PlatformIoOpen("host0:f.bin", FILE_OPEN_WRITE | FILE_OPEN_TRUNCATE, 0);
	PlatformIoClose(Fd);
	ASSERT_EQ(PlatformIoGetStatus("host0:f.bin", &St), FILE_OK);
	EXPECT_EQ(St.Size, 0);

	// Positions past 4 GiB (a sparse file).
	Fd = PlatformIoOpen("host0:big.bin", FILE_OPEN_READ_WRITE | FILE_OPEN_CREATE, 0);
	// 5 << 30 is 5368709120, above the 4294967296 that 32 bits can count, so an offset or size
	// narrowed anywhere on the way would show. The LL suffix matters, as the shift would overflow
	// an int.
	const int64_t Far = 5LL << 30;
	EXPECT_EQ(PlatformIoSeek(Fd, Far, FILE_SEEK_SET), Far);
	EXPECT_EQ(PlatformIoWrite(Fd, "z", 1), 1);
	// Writing one byte at Far, beyond the end of the empty file, makes the size Far + 1.
	EXPECT_EQ(PlatformIoSeek(Fd, 0, FILE_SEEK_END), Far + 1);
	PlatformIoClose(Fd);
	ASSERT_EQ(PlatformIoGetStatus("host0:big.bin", &St), FILE_OK);
	EXPECT_EQ(St.Size, Far + 1);
	EXPECT_EQ(PlatformIoRemove("host0:BIG.BIN"), FILE_OK);
	EXPECT_EQ(PlatformIoRemove("host0:big.bin"), FILE_ERROR_NOT_FOUND);

	// Opening what is not there, or not a file.
	std::filesystem::create_directory(HostDir + "/Dir");
	EXPECT_EQ(PlatformIoOpen("host0:missing", FILE_OPEN_READ, 0), FILE_ERROR_NOT_FOUND);
	EXPECT_EQ(PlatformIoOpen("host0:dir", FILE_OPEN_READ, 0), FILE_ERROR_IS_DIRECTORY);
	// The create flag makes the last name only; a missing folder on the way stays an error.
	EXPECT_EQ(PlatformIoOpen("host0:nodir/x", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0), FILE_ERROR_NOT_FOUND);
	// An existing file used as a folder has an error of its own, apart from a missing name.
	EXPECT_EQ(PlatformIoOpen("host0:f.bin/x", FILE_OPEN_READ, 0), FILE_ERROR_NOT_DIRECTORY);
	EXPECT_EQ(PlatformIoOpen(nullptr, FILE_OPEN_READ, 0), FILE_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformIoRemove("host0:dir"), FILE_ERROR_IS_DIRECTORY);
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

TEST_F(FFileServiceTest, RenameMakeDirAndRemoveDir)
{
	Put(HostDir + "/a.txt", "a");
	Put(HostDir + "/b.txt", "b");
	// Unlike the POSIX rename, which replaces an existing target file, this one refuses and leaves
	// both files as they were.
	EXPECT_EQ(PlatformIoRename("host0:A.TXT", "host0:b.txt"), FILE_ERROR_EXISTS);
	EXPECT_EQ(PlatformIoRename("host0:A.TXT", "ms0:a.txt"), FILE_ERROR_CROSS_DEVICE);
	EXPECT_EQ(PlatformIoRename("host0:missing", "host0:c.txt"), FILE_ERROR_NOT_FOUND);
	EXPECT_EQ(Get(HostDir + "/b.txt"), "b");

	ASSERT_EQ(PlatformIoMakeDir("host0:Sub", 0777), FILE_OK);
	EXPECT_EQ(PlatformIoMakeDir("host0:SUB", 0777), FILE_ERROR_EXISTS);
	EXPECT_EQ(PlatformIoRename("host0:a.txt", "host0:sub\\moved.txt"), FILE_OK);
	EXPECT_EQ(Get(HostDir + "/Sub/moved.txt"), "a");
	// Looked up without case, the new name finds the source file itself. That match must not count
	// as an existing target, or a name could never change its case.
	EXPECT_EQ(PlatformIoRename("host0:sub/moved.txt", "host0:SUB/MOVED.TXT"), FILE_OK) << "a change of case";
	EXPECT_EQ(Get(HostDir + "/Sub/MOVED.TXT"), "a");
	EXPECT_FALSE(HostExists(HostDir + "/Sub/moved.txt"));

	EXPECT_EQ(PlatformIoRemoveDir("host0:sub"), FILE_ERROR_NOT_EMPTY);
	EXPECT_EQ(PlatformIoRemoveDir("host0:b.txt"), FILE_ERROR_NOT_DIRECTORY);
	// The top folder of a device cannot be removed.
	EXPECT_EQ(PlatformIoRemoveDir("host0:"), FILE_ERROR_ACCESS_DENIED);
	// Takes out the folder's last file, under yet another spelling, so that the removal refused
	// above can now succeed.
	EXPECT_EQ(PlatformIoRemove("host0:sub/moved.txt"), FILE_OK);
	EXPECT_EQ(PlatformIoRemoveDir("host0:sub"), FILE_OK);
	EXPECT_FALSE(HostExists(HostDir + "/Sub"));
}

TEST_F(FFileServiceTest, OpenDescriptorsAreBounded)
{
	Put(HostDir + "/f", "x");
	std::vector<int> Fds;
	for (int I = 0; I < FILE_MAX_OPEN; ++I)
	{
		// Every fourth slot is a directory, which shows that files and directories draw on the
		// same limit.
		int Fd = (I % 4 == 0) ? PlatformIoOpenDir("host0:") : PlatformIoOpen("host0:f", FILE_OPEN_READ, 0);
		ASSERT_GE(Fd, 0) << I;
		Fds.push_back(Fd);
	}
	EXPECT_EQ(PlatformIoOpenCount(), FILE_MAX_OPEN);
	EXPECT_EQ(PlatformIoOpen("host0:f", FILE_OPEN_READ, 0), FILE_ERROR_TOO_MANY_OPEN);
	EXPECT_EQ(PlatformIoOpenDir("host0:"), FILE_ERROR_TOO_MANY_OPEN);
	// The asynchronous open reports the full table at once, as its return value.
	EXPECT_EQ(PlatformIoOpenAsync("host0:f", FILE_OPEN_READ, 0), FILE_ERROR_TOO_MANY_OPEN);
	EXPECT_EQ(PlatformIoClose(Fds[1]), FILE_OK);
	int Again = PlatformIoOpen("host0:f", FILE_OPEN_READ, 0);
	// The closed descriptor was the single free one, so its number comes back. Fds therefore still
	// lists exactly the open descriptors for the loop below.
	EXPECT_EQ(Again, Fds[1]);
	// The remainder repeats the choice made when opening, because a directory has to be closed
	// with the directory call and a file with the file call.
	for (size_t I = 0; I < Fds.size(); ++I)
		EXPECT_EQ(I % 4 == 0 ? PlatformIoCloseDir(Fds[I]) : PlatformIoClose(Fds[I]), FILE_OK);
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

TEST_F(FFileServiceTest, CurrentDirectory)
{
	char Text[256];
	// Before the first directory change, a name without a prefix belongs to no device, and there
	// is no directory to report either.
	EXPECT_EQ(Read("CORE.U"), Error(FILE_ERROR_NO_DEVICE));
	EXPECT_EQ(PlatformIoGetCurrentDir(Text, sizeof(Text)), FILE_ERROR_NO_DEVICE);

	Put(DiscDir + "/psp_game/UsrDir/system/core.u", "core");
	Put(DiscDir + "/psp_game/UsrDir/Maps/M01.x", "map");
	ASSERT_EQ(PlatformIoChangeDir("disc0:/PSP_GAME/USRDIR/SYSTEM"), FILE_OK);
	ASSERT_GT(PlatformIoGetCurrentDir(Text, sizeof(Text)), 0);
	// The directory is reported in the spelling the caller gave, not in the host's
	// psp_game/UsrDir/system.
	EXPECT_STREQ(Text, "disc0:/PSP_GAME/USRDIR/SYSTEM");
	EXPECT_EQ(PlatformPathDevice("CORE.U"), FILE_DEVICE_DISC0);
	// A leading slash without a device still starts at the current directory, not at the top of
	// the device.
	for (const char* Path : {"/CORE.U", "CORE.U", "core.u", "//core.u", "./CORE.U"})
		EXPECT_EQ(Read(Path), "core") << Path;
	for (const char* Path : {"/../MAPS/M01.X", "..\\maps\\m01.x"})
		EXPECT_EQ(Read(Path), "map") << Path;
	// The current directory lies three folders deep, so the fourth dot-dot would step above the
	// device folder.
	EXPECT_EQ(Read("/../../../../CORE.U"), Error(FILE_ERROR_INVALID_PATH));

	EXPECT_EQ(PlatformIoChangeDir("disc0:/PSP_GAME/USRDIR/SYSTEM/CORE.U"), FILE_ERROR_NOT_DIRECTORY);
	EXPECT_EQ(PlatformIoChangeDir("disc0:/NOWHERE"), FILE_ERROR_NOT_FOUND);
	ASSERT_GT(PlatformIoGetCurrentDir(Text, sizeof(Text)), 0);
	EXPECT_STREQ(Text, "disc0:/PSP_GAME/USRDIR/SYSTEM") << "a failed change keeps the directory";
	// The directory text takes 29 characters and a terminator. A buffer too small gives an error,
	// not a shortened path that might name another folder.
	EXPECT_EQ(PlatformIoGetCurrentDir(Text, 8), FILE_ERROR_NAME_TOO_LONG);

	// Relative changes and writes on another device.
	ASSERT_EQ(PlatformIoChangeDir("ms0:"), FILE_OK);
	ASSERT_GT(PlatformIoGetCurrentDir(Text, sizeof(Text)), 0);
	EXPECT_STREQ(Text, "ms0:/");
	// At the top of a device there is no parent to go to.
	EXPECT_EQ(PlatformIoChangeDir(".."), FILE_ERROR_INVALID_PATH);
	ASSERT_EQ(PlatformIoMakeDir("Saves", 0777), FILE_OK);
	ASSERT_EQ(PlatformIoChangeDir("SAVES"), FILE_OK);
	// The slash keeps the name below Saves, as the host path checked at the end shows.
	int Fd = PlatformIoOpen("/slot1.dat", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0);
	ASSERT_GE(Fd, 0);
	PlatformIoClose(Fd);
	EXPECT_TRUE(HostExists(MsDir + "/Saves/slot1.dat"));
}

TEST_F(FFileServiceTest, DirectoryListing)
{
	Put(HostDir + "/b.txt", "bbb");
	Put(HostDir + "/A.txt", "a");
	Put(HostDir + "/Sub/inner.txt", "inner");
	int Fd = PlatformIoOpenDir("host0:/");
	ASSERT_GE(Fd, 0);
	// Entries come sorted without regard to case; plain byte order would put "Sub" before "b.txt".
	// A folder reports size 0.
	struct
	{
		const char* Name;
		int64_t Size;
		bool Dir;
	} Expect[] = {{"A.txt", 1, false}, {"b.txt", 3, false}, {"Sub", 0, true}};
	for (auto& X : Expect)
	{
		FPlatformDirEntry E;
		ASSERT_EQ(PlatformIoReadDir(Fd, &E), 1);
		EXPECT_STREQ(E.Name, X.Name);
		EXPECT_EQ(E.Status.Size, X.Size) << X.Name;
		EXPECT_EQ(E.Status.IsDirectory(), X.Dir) << X.Name;
	}
	FPlatformDirEntry E;
	EXPECT_EQ(PlatformIoReadDir(Fd, &E), 0);
	// The end stays the end: reading on keeps giving 0 instead of starting over or failing.
	EXPECT_EQ(PlatformIoReadDir(Fd, &E), 0);
	EXPECT_EQ(PlatformIoClose(Fd), FILE_ERROR_BAD_DESCRIPTOR) << "directories close with CloseDir";
	// Succeeds because the refused file close above left the descriptor open.
	EXPECT_EQ(PlatformIoCloseDir(Fd), FILE_OK);
	EXPECT_EQ(PlatformIoReadDir(Fd, &E), FILE_ERROR_BAD_DESCRIPTOR);

	EXPECT_EQ(List("HOST0:SUB"), (std::vector<std::string>{"inner.txt"}));
	EXPECT_EQ(PlatformIoOpenDir("host0:b.txt"), FILE_ERROR_NOT_DIRECTORY);
	EXPECT_EQ(PlatformIoOpenDir("host0:none"), FILE_ERROR_NOT_FOUND);
	int File = PlatformIoOpen("host0:b.txt", FILE_OPEN_READ, 0);
	EXPECT_EQ(PlatformIoReadDir(File, &E), FILE_ERROR_BAD_DESCRIPTOR);
	PlatformIoClose(File);
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

// Whole-file replacement: the old file stays whole until the new one is.
TEST_F(FFileServiceTest, ReplacementsLeaveTheOldFileOrTheNewOne)
{
	Put(HostDir + "/Save.Bin", "old contents");
	// The temporary name is built on the host's spelling, Save.Bin, although the calls below ask
	// for SAVE.BIN.
	const std::string Temp = HostDir + "/Save.Bin" + FILE_REPLACEMENT_SUFFIX;
	// The ways an unfinished replacement ends: the old file stays and the
	// temporary file goes.
	struct
	{
		const char* What;
		int (*End)(int Fd);
	} Unfinished[] = {
		{"abandoned", [](int Fd) { return PlatformIoAbandonReplacement(Fd); }},
		{"closed", [](int Fd) { return PlatformIoClose(Fd); }},
		{"the process's exit", [](int) { PlatformIoAbandonAllReplacements(); return (int)FILE_OK; }},
	};
	// The exit case has to come last, since after it no replacement can be opened until a reset.
	for (auto& C : Unfinished)
	{
		SCOPED_TRACE(C.What);
		int Fd = PlatformIoOpenReplacement("host0:SAVE.BIN");
		ASSERT_GE(Fd, FILE_DESCRIPTOR_BASE);
		EXPECT_EQ(PlatformIoWrite(Fd, "new", 3), 3);
		EXPECT_TRUE(HostExists(Temp));
		EXPECT_EQ(Get(HostDir + "/Save.Bin"), "old contents") << "untouched while written";
		EXPECT_EQ(C.End(Fd), FILE_OK);
		EXPECT_FALSE(HostExists(Temp));
		EXPECT_EQ(Get(HostDir + "/Save.Bin"), "old contents");
	}
	// After the exit path nothing commits any more, until a reset.
	int Late = PlatformIoOpenReplacement("host0:SAVE.BIN");
	EXPECT_LT(Late, 0);
	// A reset also drops the device folders, so they are pointed at the fixture's folders again
	// before going on.
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, HostDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, DiscDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());

	// A leftover of a stopped process is written over; a commit takes the
	// old file's place under its host name, the seek back included.
	Put(Temp, "leftover of a killed save, longer than the new one");
	int Fd = PlatformIoOpenReplacement("host0:save.bin");
	ASSERT_GE(Fd, FILE_DESCRIPTOR_BASE);
	EXPECT_EQ(PlatformIoOpenReplacement("host0:SAVE.BIN"), FILE_ERROR_EXISTS) << "one replacement at a time";
	// Twelve bytes go in with a wrong first letter, then the seek back and a one-byte write turn
	// "xew" into "new".
	EXPECT_EQ(PlatformIoWrite(Fd, "xew contents", 12), 12);
	EXPECT_EQ(PlatformIoSeek(Fd, 0, FILE_SEEK_SET), 0);
	EXPECT_EQ(PlatformIoWrite(Fd, "n", 1), 1);
	EXPECT_EQ(PlatformIoCommitReplacement(Fd), FILE_OK);
	// A commit ends the descriptor, so it must not be closed or committed again.
	EXPECT_EQ(PlatformIoCommitReplacement(Fd), FILE_ERROR_BAD_DESCRIPTOR);
	// The leftover was longer than these 12 bytes, so an exact match shows that none of its tail
	// survived.
	EXPECT_EQ(Get(HostDir + "/Save.Bin"), "new contents");
	EXPECT_FALSE(HostExists(Temp));
	EXPECT_EQ(List("host0:"), (std::vector<std::string>{"Save.Bin"}));

	// A new file; a plain descriptor is no replacement.
	Fd = PlatformIoOpenReplacement("ms0:/PSP_GAME/NEW.TXT");
	EXPECT_EQ(Fd, FILE_ERROR_NOT_FOUND) << "the folder must exist";
	std::filesystem::create_directories(MsDir + "/PSP_GAME");
	Fd = PlatformIoOpenReplacement("ms0:/PSP_GAME/NEW.TXT");
	ASSERT_GE(Fd, FILE_DESCRIPTOR_BASE);
	// Committing with nothing written is valid and gives an empty file.
	EXPECT_EQ(PlatformIoCommitReplacement(Fd), FILE_OK);
	EXPECT_EQ(Get(MsDir + "/PSP_GAME/NEW.TXT"), "");
	Fd = PlatformIoOpen("host0:SAVE.BIN", FILE_OPEN_READ, 0);
	EXPECT_EQ(PlatformIoCommitReplacement(Fd), FILE_ERROR_BAD_DESCRIPTOR);
	EXPECT_EQ(PlatformIoAbandonReplacement(Fd), FILE_ERROR_BAD_DESCRIPTOR);
	// Both refusals leave the plain descriptor open, so it still needs its own close.
	PlatformIoClose(Fd);

	// Targets that cannot be replaced.
	std::filesystem::create_directory(HostDir + "/Folder");
	// This link stays inside the device folder, where reading through it would be allowed, but
	// replacing it is refused.
	std::filesystem::create_symlink("Save.Bin", HostDir + "/Link.Bin");
	std::filesystem::create_symlink("nowhere", HostDir + "/Dangling.Bin");
	struct
	{
		const char* Path;
		int Error;
	} Refused[] = {
		{"host0:Folder", FILE_ERROR_IS_DIRECTORY},
		{"host0:", FILE_ERROR_IS_DIRECTORY},
		{"host0:Link.Bin", FILE_ERROR_LINK},
		{"host0:Dangling.Bin", FILE_ERROR_LINK},
		{"disc0:/A.TXT", FILE_ERROR_READ_ONLY},
		{"host0:../out.txt", FILE_ERROR_INVALID_PATH},
	};
	for (auto& C : Refused)
		EXPECT_EQ(PlatformIoOpenReplacement(C.Path), C.Error) << C.Path;
	// The refused link points at this file, so its contents must not have changed.
	EXPECT_EQ(Get(HostDir + "/Save.Bin"), "new contents");
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}
