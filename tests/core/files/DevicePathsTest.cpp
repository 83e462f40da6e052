/*
 * Checks how file names turn into device paths, how the disc's files are found by path hash, and
 * how the disc is brought up. The tests on FDeviceTest put files in the fixture's folders, choose
 * a data root with UseRoot, then resolve or open names against it. Disc files must be written
 * before ActivateDisc, which builds the table that LookupDiscFile searches and OpenDeviceFile
 * opens from. Root, table and poll are global state, so a test that sets the disc up a second time
 * calls ResetDevicePaths first.
 */
#include "tests/core/files/DeviceFixture.h"
#include "tests/support/PollingCoreHost.h"

#include <cstring>

namespace
{
	// A negative result of MakeDevicePath becomes the text "<too long>", so a refused name can be
	// compared like any other result.
	std::string DevicePath(const char* Name, INT* Kind = nullptr)
	{
		TCHAR Out[DEVICE_PATH_SIZE];
		INT K = MakeDevicePath(Name, Out, DEVICE_PATH_SIZE);
		if (Kind)
			*Kind = K;
		return K < 0 ? "<too long>" : Out;
	}

	// Reads until a call gives 0 or a negative error, then closes the descriptor, so the caller
	// must not use Fd again.
	std::string ReadFd(INT Fd)
	{
		std::string Text;
		char Buffer[256];
		int N;
		while ((N = PlatformIoRead(Fd, Buffer, sizeof(Buffer))) > 0)
			Text.append(Buffer, (size_t)N);
		PlatformIoClose(Fd);
		return Text;
	}

	// A path whose hash is 0, as the closing record's is.
	const char* const ZeroHashPath = "/Z0007B586E1B";

	// Also holds ResolveDataPath to one rule for each name tried: success and a non-empty path go
	// together. A test can therefore check a refusal by comparing with "".
	std::string Resolve(const char* Name, UBOOL NoCheck)
	{
		TCHAR Out[DATA_PATH_SIZE];
		UBOOL Ok = ResolveDataPath(Name, Out, NoCheck);
		EXPECT_EQ(Ok != 0, Out[0] != 0);
		return Out;
	}
}

TEST(DevicePaths, NamesOntoDevicePaths)
{
	struct
	{
		const char* Name;
		const char* Path;
		// What MakeDevicePath returns: 0 for a name that carries its own device, 1 for one that
		// does not and gets a leading slash instead.
		INT Kind;
	} Cases[] = {
		{"ms0:SAVE/A.DAT", "ms0:PSP_GAME/SYSTEM/SAVE/A.DAT", 0},
		{"ms0:save/a.dat", "ms0:PSP_GAME/SYSTEM/SAVE/A.DAT", 0},
		{"disc0:/x", "disc0:/X", 0},
		{"host0:a/b.txt", "host0:A/B.TXT", 0},
		{"maps/m.x", "/MAPS/M.X", 1},
		{"a\\b", "/A\\B", 1},
		{"", "/", 1},
	};
	for (auto& C : Cases)
	{
		INT Kind;
		EXPECT_EQ(DevicePath(C.Name, &Kind), C.Path) << C.Name;
		EXPECT_EQ(Kind, C.Kind) << C.Name;
	}
	// DEVICE_PATH_SIZE characters leave no room for the terminating zero, so this is the shortest
	// name that must be refused.
	std::string Long(DEVICE_PATH_SIZE, 'a');
	EXPECT_EQ(DevicePath(Long.c_str()), "<too long>");
	EXPECT_LT(OpenDeviceFile(Long.c_str(), FILE_OPEN_READ, 0), 0);
}

TEST(DevicePaths, DiscPathHashIsLookupTwo)
{
	// lookup2 with the initial value 0x04C11DB7, checked against a separate
	// implementation; "Four score..." runs through two full 12-byte rounds.
	EXPECT_EQ(DiscPathHash(""), 0x10601BECu);
	EXPECT_EQ(DiscPathHash("/A"), 0x5514284Au);
	EXPECT_EQ(DiscPathHash("/MAPS/M.X"), 0xB8F4D881u);
	EXPECT_EQ(DiscPathHash("/SYSTEM/ENGINE.U"), 0x307C3683u);
	EXPECT_EQ(DiscPathHash("Four score and seven years ago"), 0x7A788FDBu);
	// The same empty input with the initial value 0 gives another hash, so the initial value is
	// part of what the table depends on.
	EXPECT_EQ(Lookup2Hash((const BYTE*)"", 0, 0), 0xBD49D10Du);
}

TEST_F(FDeviceTest, MemoryStickAndHostPathsResolveAndConfine)
{
	Put(HostDir + "/a/b", "host b");
	Put(Root + "/x", "outside");
	Put(Root + "/secret.txt", "outside");
	std::filesystem::create_symlink(Root + "/secret.txt", HostDir + "/link.txt");

	UseRoot(DATA_ROOT_Host);
	EXPECT_EQ(Resolve("a\\b", 0), "host0:a/b");
	// The file is stored as a/b. The search ignores case, but the answer keeps the spelling that
	// was asked for.
	EXPECT_EQ(Resolve("A/B", 0), "host0:A/B");
	EXPECT_EQ(Resolve("missing", 0), "");
	EXPECT_EQ(Resolve("missing", 1), "host0:missing");
	// Ways out of the folder: a parent step with either slash, an absolute path, a link to a file
	// outside, and a path that enters a folder and then climbs one level too far.
	for (const char* Name : {"../x", "..\\x", "/etc/passwd", "link.txt", "a/../../x"})
		EXPECT_EQ(Resolve(Name, 0), "") << Name;
	std::string Long(DATA_PATH_SIZE, 'a');
	EXPECT_EQ(Resolve(Long.c_str(), 1), "") << "a path that does not fit is no path";

	Put(MsGame + "/Save/A.dat", "ms a");
	UseRoot(DATA_ROOT_MemoryStick);
	EXPECT_EQ(Resolve("save\\a.dat", 0), "ms0:save/a.dat");
	INT Fd = OpenDeviceFile("ms0:save/a.dat", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	EXPECT_EQ(ReadFd(Fd), "ms a");
	// The stick's game folder PSP_GAME/SYSTEM is two folders deep, so the third ".." leaves the
	// stick.
	EXPECT_EQ(Resolve("../../../x", 0), "");
}

TEST_F(FDeviceTest, DiscTableOfThreeFiles)
{
	Put(DiscGame + "/Maps/m.x", "map m");
	Put(DiscGame + "/Maps/n.x", "map n!");
	Put(DiscGame + "/System/Engine.u", "engine");
	Put(DiscDir + "/PSP_GAME/USRDIR/other.bin", "not below the game folder");
	UseRoot(DATA_ROOT_Disc);
	ActivateDisc();
	ASSERT_TRUE(IsDiscActive());

	FDiscIndex* T = GetDiscIndex();
	ASSERT_NE(T, nullptr);
	ASSERT_EQ(T->Count, 3);
	// The table holds Count + 1 records; index 3 is the one behind the last file.
	const FDiscIndexEntry& End = T->Entries[3];
	EXPECT_EQ(End.Hash | End.FirstBlock | End.Size | End.PathOffset, 0u) << "closing record of zeros";
	// The entries must ascend by hash. The loop stops before the closing record, whose hash of 0
	// would break that order.
	for (INT i = 0; i + 1 < T->Count; i++)
		EXPECT_LT(T->Entries[i].Hash, T->Entries[i + 1].Hash);

	const FDiscIndexEntry* M = LookupDiscFile("/MAPS/M.X");
	ASSERT_NE(M, nullptr);
	EXPECT_STREQ(DiscIndexEntryPath(M), "/MAPS/M.X");
	EXPECT_EQ(M->Hash, DiscPathHash("/MAPS/M.X"));
	EXPECT_EQ(M->Size, 5u);
	FPlatformFileStatus St;
	ASSERT_EQ(PlatformIoGetStatus("disc0:/PSP_GAME/USRDIR/SYSTEM/MAPS/M.X", &St), FILE_OK);
	EXPECT_EQ(M->FirstBlock, St.FirstBlock);
	EXPECT_EQ(LookupDiscFile("/maps/m.x"), nullptr) << "the table holds the disc's upper-case names";
	EXPECT_EQ(LookupDiscFile("/OTHER.BIN"), nullptr);

	// A name opens by the block number the table holds: pointing the entry
	// at another file's blocks shows which path was opened.
	const FDiscIndexEntry* N = LookupDiscFile("/MAPS/N.X");
	ASSERT_NE(N, nullptr);
	INT Fd = OpenDeviceFile("maps/m.x", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	EXPECT_EQ(ReadFd(Fd), "map m");
	// FirstBlock and Size are redirected together, as the other file has 6 bytes and this one 5.
	// The saved copy restores the entry after the open.
	FDiscIndexEntry Saved = *M;
	const_cast<FDiscIndexEntry*>(M)->FirstBlock = N->FirstBlock;
	const_cast<FDiscIndexEntry*>(M)->Size = N->Size;
	Fd = OpenDeviceFile("maps/m.x", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	EXPECT_EQ(ReadFd(Fd), "map n!");
	*const_cast<FDiscIndexEntry*>(M) = Saved;

	// Unknown to the table: opened by its name below the game folder.
	Fd = OpenDeviceFile("../other.bin", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	EXPECT_EQ(ReadFd(Fd), "not below the game folder");

	// Built once: a second build answers the same table.
	EXPECT_EQ(BuildDiscIndex("/", nullptr, 1), T);
}

TEST_F(FDeviceTest, DiscTableComparesPathsAndEmptyTableMatchesNothing)
{
	Put(DiscGame + "/A", "a");
	Put(DiscGame + "/B", "b");
	UseRoot(DATA_ROOT_Disc);
	ActivateDisc();
	FDiscIndex* T = GetDiscIndex();
	ASSERT_NE(T, nullptr);
	ASSERT_EQ(T->Count, 2);

	// Finds an entry by its stored path, not through LookupDiscFile, because the hashes are about
	// to be changed. An unknown path fails the test and yields the closing record, so that there
	// is still something to refer to.
	auto EntryOf = [&](const char* Path) -> FDiscIndexEntry& {
		for (INT i = 0; i < T->Count; i++)
			if (strcmp(DiscIndexEntryPath(&T->Entries[i]), Path) == 0)
				return T->Entries[i];
		ADD_FAILURE() << Path;
		return T->Entries[T->Count];
	};

	// Another path under the same hash is not the stored one.
	EntryOf("/A").Hash = DiscPathHash("/C");
	// The changed hash may belong elsewhere in the ascending order, so the table is sorted again
	// before any lookup.
	SortDiscIndex(T);
	EXPECT_EQ(LookupDiscFile("/C"), nullptr);
	EXPECT_EQ(LookupDiscFile("/A"), nullptr) << "stored under another hash";
	EXPECT_NE(LookupDiscFile("/B"), nullptr);
	// Two entries under one hash, in either order: the stored path decides.
	EntryOf("/A").Hash = DiscPathHash("/B");
	// With equal hashes either order counts as sorted. The first pass swaps the entries and the
	// second swaps them back.
	for (INT Order = 0; Order < 2; Order++)
	{
		std::swap(T->Entries[0], T->Entries[1]);
		const FDiscIndexEntry* Found = LookupDiscFile("/B");
		ASSERT_NE(Found, nullptr);
		EXPECT_STREQ(DiscIndexEntryPath(Found), "/B");
		EXPECT_EQ(LookupDiscFile("/A"), nullptr);
	}

	// An empty table: its one record is all zeros, and "/Z0007B586E1B"
	// hashes to 0, which a search that reached that record would match.
	ResetDevicePaths();
	std::filesystem::remove(DiscGame + "/A");
	std::filesystem::remove(DiscGame + "/B");
	// The device folders are given again after this reset and before ActivateDisc, so that the new
	// listing finds the game folder, now without files.
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, HostDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, DiscDir.c_str());
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
	ActivateDisc();
	// The old table went with ResetDevicePaths, so T has to be fetched again.
	T = GetDiscIndex();
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(T->Count, 0);
	EXPECT_EQ(DiscPathHash(ZeroHashPath), 0u);
	EXPECT_EQ(LookupDiscFile(ZeroHashPath), nullptr);
	EXPECT_EQ(LookupDiscFile(""), nullptr);
}

TEST_F(FDeviceTest, DiscTableWithGivenRecordAllocatorAndSort)
{
	Put(DiscGame + "/One", "1");
	Put(DiscGame + "/Two", "22");
	static INT Allocations, Frees, Sorts;
	// The lambdas capture nothing and reach the counters because these are static; they are zeroed
	// here since statics outlive a run of the test.
	Allocations = Frees = Sorts = 0;
	SetDiscIndexAllocator([](size_t Size) { Allocations++; return malloc(Size); },
		[](void* Block) { Frees++; free(Block); });
	SetDiscIndexSort([](FDiscIndex* T) { Sorts++; SortDiscIndex(T); });
	// ActivateDisc is not called here, so the test enters the game folder itself; "/ONE" is a path
	// below it.
	ASSERT_EQ(PlatformIoChangeDir("disc0:/PSP_GAME/USRDIR/SYSTEM"), FILE_OK);

	// Two files need three records, the last for the closing one.
	FDiscIndexEntry Entries[3];
	FDiscIndex Given{2, Entries, nullptr, 0};
	ASSERT_EQ(BuildDiscIndex("/", &Given, 1), &Given);
	EXPECT_EQ(Sorts, 1);
	EXPECT_EQ(Given.Count, 2);
	EXPECT_NE(LookupDiscFile("/ONE"), nullptr);
	EXPECT_EQ(LookupDiscFile("/TWO")->Size, 2u);
	ResetDevicePaths();
	EXPECT_EQ(Allocations, Frees) << "the table gives back what it took";

	// A folder that cannot be listed gives no table, after a bounded number
	// of tries, and nothing stays allocated.
	SetDiscIndexAllocator([](size_t Size) { Allocations++; return malloc(Size); },
		[](void* Block) { Frees++; free(Block); });
	EXPECT_EQ(BuildDiscIndex("/NOWHERE", nullptr, 1), nullptr);
	EXPECT_EQ(GetDiscIndex(), nullptr);
	EXPECT_EQ(Allocations, Frees);

	// No memory: no table.
	SetDiscIndexAllocator([](size_t) -> void* { return nullptr; }, nullptr);
	EXPECT_EQ(BuildDiscIndex("/", nullptr, 1), nullptr);
}

TEST_F(FDeviceTest, DiscActivationWaitsForTheDiscWithThePoll)
{
	Put(DiscGame + "/A", "a");
	UseRoot(DATA_ROOT_Disc);
	PlatformDiscSimulateRemoval(true);
	static INT Polls;
	Polls = 0;
	// Only the poll puts the disc back, on its third call, so ActivateDisc has to keep calling it
	// while it waits.
	SetTestPoll([] { if (++Polls == 3) PlatformDiscSimulateRemoval(false); });
	ActivateDisc();
	EXPECT_GE(Polls, 3);
	EXPECT_TRUE(IsDiscActive());
	EXPECT_TRUE(PlatformDiscGetDriveState() & DISC_STATE_READY);
	EXPECT_NE(LookupDiscFile("/A"), nullptr);

	// Taken out and put back: the next activation brings the drive up again.
	PlatformDiscSimulateRemoval(true);
	PlatformDiscSimulateRemoval(false);
	EXPECT_FALSE(PlatformDiscGetDriveState() & DISC_STATE_READY);
	EnsureDiscActive();
	EXPECT_TRUE(PlatformDiscGetDriveState() & DISC_STATE_READY);

	// An exit request ends a wait for a disc that never comes.
	ResetDevicePaths();
	UseRoot(DATA_ROOT_Disc);
	PlatformDiscSimulateRemoval(true);
	Polls = 0;
	SetTestPoll([] { if (++Polls == 2) ExitRequested = 1; });
	ActivateDisc();
	// Exactly 2: the wait ends with the poll that sets ExitRequested.
	EXPECT_EQ(Polls, 2);
	EXPECT_FALSE(IsDiscActive());
	TCHAR Out[DATA_PATH_SIZE];
	EXPECT_FALSE(ResolveDataPath("A", Out, 0));
}

TEST_F(FDeviceTest, DiscRootResolvesNamesBelowTheGameFolder)
{
	Put(DiscGame + "/Maps/M.x", "m");
	Put(DiscDir + "/top.bin", "top");
	UseRoot(DATA_ROOT_Disc);
	EXPECT_EQ(Resolve("maps/m.x", 1), "maps/m.x");
	EXPECT_EQ(Resolve("MAPS\\M.X", 1), "MAPS\\M.X");
	EXPECT_EQ(Resolve("maps/none.x", 1), "") << "the disc is tested whatever the flag says";
	// The game folder PSP_GAME/USRDIR/SYSTEM is three folders deep, so three ".." reach the top of
	// the disc and a fourth leaves it.
	EXPECT_EQ(Resolve("../../../top.bin", 0), "../../../top.bin");
	EXPECT_EQ(Resolve("../../../../top.bin", 0), "") << "above the disc";
	EXPECT_EQ(Resolve("/etc/passwd", 0), "");
}
