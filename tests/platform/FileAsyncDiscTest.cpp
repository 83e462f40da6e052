/*
 * Exercises the asynchronous file calls, the disc drive's states and the disc's block numbering,
 * using real files that the fixture's helpers put into folders. An asynchronous call only starts
 * the work; its outcome is collected later by a poll or a wait, and collecting it uses it up.
 * Holding the worker lets the busy state be checked without a race. The steps of a test build on
 * each other: file positions, drive state and the current directory carry over from one check to
 * the next.
 */
#include "tests/platform/FileFixture.h"
#include "platform/Clock.h"

#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
	// The I / 251 term shifts the sequence slowly, because I * 7 alone repeats every 256 bytes.
	// Bytes 0 and 256 would both be 0; with the term, byte 256 is 1793, cut to 1. Data read from a
	// wrong offset therefore shows up in a compare.
	std::string Pattern(size_t Size)
	{
		std::string Bytes(Size, '\0');
		for (size_t I = 0; I < Size; ++I)
			Bytes[I] = (char)(I * 7 + I / 251);
		return Bytes;
	}

	// Polls until the operation is done; -1 if it never finishes.
	int64_t PollUntilDone(int Fd)
	{
		// Sleeps of 100 microseconds, 100000 times, give a stuck operation at least ten seconds
		// before the test gives up.
		for (int Try = 0; Try < 100000; ++Try)
		{
			int64_t Result = 0;
			int Status = PlatformIoPollAsync(Fd, &Result);
			if (Status == FILE_OK)
				return Result;
			// Status 1 means still busy. Another status is an error of the poll itself and is
			// returned in place of the operation's result, so callers compare with the exact value
			// they expect.
			if (Status != 1)
				return Status;
			PlatformDelayMicroseconds(100);
		}
		return -1;
	}
}

TEST_F(FFileServiceTest, AsynchronousOpenReadSeekAndClose)
{
	const std::string Bytes = Pattern(10000);
	Put(HostDir + "/Stream.bin", Bytes);
	// A missing file fails in the open call itself: the error comes back in place of a descriptor,
	// leaving nothing to poll.
	EXPECT_EQ(PlatformIoOpenAsync("host0:missing.bin", FILE_OPEN_READ, 0), FILE_ERROR_NOT_FOUND);

	int Fd = PlatformIoOpenAsync("host0:STREAM.BIN", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	int64_t Result = -1;
	EXPECT_EQ(PlatformIoPollAsync(Fd, &Result), FILE_OK);
	EXPECT_EQ(Result, Fd) << "the open's result is the descriptor";
	// The poll above took the open's result, so nothing is pending now.
	EXPECT_EQ(PlatformIoPollAsync(Fd, &Result), FILE_ERROR_NO_ASYNC);
	EXPECT_EQ(PlatformIoChangeAsyncPriority(Fd, 16), FILE_OK);

	// A held read stays busy; the descriptor refuses other work meanwhile.
	std::vector<char> Buffer(4096);
	// Without the hold the read could finish before the next line, and the busy checks would pass
	// or fail by timing.
	PlatformIoHoldAsync(true);
	ASSERT_EQ(PlatformIoReadAsync(Fd, Buffer.data(), 4096), FILE_OK);
	EXPECT_EQ(PlatformIoPollAsync(Fd, &Result), 1);
	EXPECT_EQ(PlatformIoReadAsync(Fd, Buffer.data(), 4096), FILE_ERROR_ASYNC_BUSY);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer.data(), 1), FILE_ERROR_ASYNC_BUSY);
	EXPECT_EQ(PlatformIoSeek(Fd, 0, FILE_SEEK_SET), FILE_ERROR_ASYNC_BUSY);
	EXPECT_EQ(PlatformIoClose(Fd), FILE_ERROR_ASYNC_BUSY);
	PlatformIoHoldAsync(false);
	ASSERT_EQ(PlatformIoWaitAsync(Fd, &Result), FILE_OK);
	EXPECT_EQ(Result, 4096);
	// The buffer is compared only after the wait has returned, since until then the read may still
	// be filling it.
	EXPECT_EQ(memcmp(Buffer.data(), Bytes.data(), 4096), 0);

	// Seek, then a read that meets the end of the file, seen by polling.
	ASSERT_EQ(PlatformIoSeekAsync(Fd, 9000, FILE_SEEK_SET), FILE_OK);
	EXPECT_EQ(PollUntilDone(Fd), 9000);
	ASSERT_EQ(PlatformIoReadAsync(Fd, Buffer.data(), 4096), FILE_OK);
	// The file has 10000 bytes, so a read of 4096 from 9000 gets the 1000 that are left; a short
	// read is a result, not an error.
	EXPECT_EQ(PollUntilDone(Fd), 1000);
	EXPECT_EQ(memcmp(Buffer.data(), Bytes.data() + 9000, 1000), 0);

	// A wait finishes even while the worker is held.
	PlatformIoHoldAsync(true);
	ASSERT_EQ(PlatformIoSeekAsync(Fd, -10, FILE_SEEK_END), FILE_OK);
	ASSERT_EQ(PlatformIoWaitAsync(Fd, &Result), FILE_OK);
	// 10 back from the end at 10000. The synchronous read below starts here and so gets 10 bytes
	// of the 100 asked for.
	EXPECT_EQ(Result, 9990);
	PlatformIoHoldAsync(false);
	// A bad origin is refused when the seek is submitted. No operation starts, so the descriptor
	// is not busy for the next call.
	EXPECT_EQ(PlatformIoSeekAsync(Fd, 0, 9), FILE_ERROR_INVALID_ARGUMENT);

	// Synchronous calls still work on an asynchronous descriptor.
	EXPECT_EQ(PlatformIoRead(Fd, Buffer.data(), 100), 10);

	ASSERT_EQ(PlatformIoCloseAsync(Fd), FILE_OK);
	ASSERT_EQ(PlatformIoWaitAsync(Fd, &Result), FILE_OK);
	EXPECT_EQ(Result, 0);
	EXPECT_EQ(PlatformIoOpenCount(), 0) << "the descriptor is free once the close is taken";
	EXPECT_EQ(PlatformIoPollAsync(Fd, &Result), FILE_ERROR_BAD_DESCRIPTOR);

	int Writer = PlatformIoOpen("host0:w.bin", FILE_OPEN_WRITE | FILE_OPEN_CREATE, 0);
	// A descriptor opened only for writing refuses the read at once, which is why the wait below
	// finds no operation to take.
	EXPECT_EQ(PlatformIoReadAsync(Writer, Buffer.data(), 1), FILE_ERROR_BAD_DESCRIPTOR);
	EXPECT_EQ(PlatformIoWaitAsync(Writer, &Result), FILE_ERROR_NO_ASYNC);
	PlatformIoClose(Writer);
	EXPECT_EQ(PlatformIoReadAsync(Writer, Buffer.data(), 1), FILE_ERROR_BAD_DESCRIPTOR);
}

TEST_F(FFileServiceTest, ManyAsynchronousReadsInFlight)
{
	const std::string Bytes = Pattern(64 * 1024);
	Put(HostDir + "/data.bin", Bytes);
	const int Count = 8;
	int Fds[Count];
	// All buffers are allocated before the first read starts, so their addresses stay fixed while
	// reads are in flight.
	std::vector<std::vector<char>> Buffers(Count, std::vector<char>(8192));
	for (int I = 0; I < Count; ++I)
	{
		Fds[I] = PlatformIoOpen("host0:data.bin", FILE_OPEN_READ, 0);
		ASSERT_GE(Fds[I], 0);
		// Each descriptor has its own position in the shared file. The eight ranges of 8192 bytes
		// cover its 65536 exactly, so the last read ends at the end of the file.
		ASSERT_EQ(PlatformIoSeek(Fds[I], I * 8192, FILE_SEEK_SET), I * 8192);
		ASSERT_EQ(PlatformIoReadAsync(Fds[I], Buffers[I].data(), 8192), FILE_OK);
	}
	// Waiting in the reverse of the starting order shows that a result stays available until its
	// own descriptor is asked for it.
	for (int I = Count - 1; I >= 0; --I)
	{
		int64_t Result = 0;
		ASSERT_EQ(PlatformIoWaitAsync(Fds[I], &Result), FILE_OK);
		EXPECT_EQ(Result, 8192);
		EXPECT_EQ(memcmp(Buffers[I].data(), Bytes.data() + I * 8192, 8192), 0) << I;
		PlatformIoClose(Fds[I]);
	}
}

TEST_F(FFileServiceTest, DiscDriveStates)
{
	// The disc the program starts with is ready at once.
	Put(DiscDir + "/boot.txt", "boot");
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT | DISC_STATE_INITED | DISC_STATE_READY);
	EXPECT_EQ(Read("disc0:/BOOT.TXT"), "boot");
	EXPECT_EQ(PlatformDiscDeactivate(), FILE_OK);
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT);
	EXPECT_EQ(Read("disc0:/BOOT.TXT"), Error(FILE_ERROR_NOT_READY));

	const std::string Folder = Root + "/drive";
	// The folder does not exist yet, which counts as an empty drive.
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Folder.c_str());
	EXPECT_FALSE(PlatformDiscPresent());
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_NOT_PRESENT);
	EXPECT_EQ(PlatformDiscActivate(), FILE_ERROR_NO_MEDIA);
	EXPECT_EQ(PlatformDiscWaitDriveState(DISC_STATE_PRESENT, 2000), FILE_ERROR_TIMEOUT);
	EXPECT_EQ(Read("disc0:/A.BIN"), Error(FILE_ERROR_NO_MEDIA));

	// The folder appears: a disc is in the drive, not yet readable.
	Put(Folder + "/a.bin", "0123456789");
	EXPECT_TRUE(PlatformDiscPresent());
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT);
	EXPECT_EQ(PlatformDiscWaitDriveState(DISC_STATE_PRESENT, 1000), FILE_OK);
	EXPECT_EQ(PlatformDiscWaitDriveState(DISC_STATE_READY, 1000), FILE_ERROR_TIMEOUT);
	EXPECT_EQ(Read("disc0:/A.BIN"), Error(FILE_ERROR_NOT_READY));
	ASSERT_EQ(PlatformDiscActivate(), FILE_OK);
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT | DISC_STATE_INITED | DISC_STATE_READY);
	EXPECT_EQ(PlatformDiscWaitDriveState(DISC_STATE_READY, 1000), FILE_OK);

	int Fd = PlatformIoOpen("disc0:/A.BIN", FILE_OPEN_READ, 0);
	ASSERT_GE(Fd, 0);
	char Buffer[16];
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), 4);

	// Taken out: open descriptors fail until it is back and activated.
	PlatformDiscSimulateRemoval(true);
	EXPECT_FALSE(PlatformDiscPresent());
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_NOT_PRESENT);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), FILE_ERROR_NO_MEDIA);
	EXPECT_EQ(PlatformIoSeek(Fd, 0, FILE_SEEK_CUR), FILE_ERROR_NO_MEDIA);
	// With the disc out the read is still accepted; the missing medium is reported as the
	// operation's result, not by the call that starts it.
	ASSERT_EQ(PlatformIoReadAsync(Fd, Buffer, 4), FILE_OK);
	int64_t Result = 0;
	ASSERT_EQ(PlatformIoWaitAsync(Fd, &Result), FILE_OK);
	EXPECT_EQ(Result, FILE_ERROR_NO_MEDIA);
	PlatformDiscSimulateRemoval(false);
	// Putting the disc back restores only its presence. The earlier activation is lost, so reads
	// fail until the drive is activated again.
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT);
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), FILE_ERROR_NOT_READY);

	// Another thread activates the drive while this one waits without limit.
	std::thread Activator([] {
		PlatformDelayMicroseconds(20000);
		PlatformDiscActivate();
	});
	// A timeout of 0 means no limit. The thread's delay makes it likely that the wait begins
	// first, but a state already reached also satisfies it.
	EXPECT_EQ(PlatformDiscWaitDriveState(DISC_STATE_READY, 0), FILE_OK);
	Activator.join();
	EXPECT_EQ(PlatformIoRead(Fd, Buffer, 4), 4);
	// The first read took 0123 and the failed ones did not move the position, so the old
	// descriptor goes on at 4.
	EXPECT_EQ(std::string(Buffer, 4), "4567");
	EXPECT_EQ(PlatformIoClose(Fd), FILE_OK);

	// Removing the folder itself takes the disc out too.
	std::filesystem::remove_all(Folder);
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_NOT_PRESENT);
	std::filesystem::create_directory(Folder);
	EXPECT_EQ(PlatformDiscGetDriveState(), DISC_STATE_PRESENT) << "a new disc is not activated";
	EXPECT_EQ(PlatformDiscWaitDriveState(0, 1000), FILE_ERROR_INVALID_ARGUMENT);
}

TEST_F(FFileServiceTest, DiscBlockLayoutAndBlockNames)
{
	// Sectors hold 2048 bytes, so 5000 bytes take three: the boot file has blocks 32 to 34 and the
	// next file starts at 35.
	const std::string Boot = Pattern(5000), A = Pattern(2048);
	Put(DiscDir + "/PSP_GAME/SYSDIR/boot.bin", Boot);
	Put(DiscDir + "/PSP_GAME/USRDIR/a.u", A);
	Put(DiscDir + "/PSP_GAME/USRDIR/Empty.txt", "");
	Put(DiscDir + "/READ.ME", "one");
	Put(DiscDir + "/Read.me", "other"); // a disc has one spelling per name: the first in byte order
	Put(DiscDir + "/UMD_DATA.BIN", "0123456789");
	// The link leads from USRDIR back to PSP_GAME, its own parent.
	ASSERT_EQ(symlink("..", (DiscDir + "/PSP_GAME/USRDIR/loop").c_str()), 0); // must not make walks endless

	struct
	{
		const char* Path;
		uint32_t Block;
		uint32_t Size;
		std::string Bytes;
	} Expect[] = {
		{"disc0:/PSP_GAME/SYSDIR/BOOT.BIN", 32, 5000, Boot}, // three sectors
		{"disc0:/PSP_GAME/USRDIR/A.U", 35, 2048, A},
		{"disc0:/PSP_GAME/USRDIR/EMPTY.TXT", 36, 0, ""}, // an empty file takes a sector
		{"disc0:/READ.ME", 37, 3, "one"},
		{"disc0:/UMD_DATA.BIN", 38, 10, "0123456789"},
	};
	const int N = (int)(sizeof(Expect) / sizeof(Expect[0]));
	EXPECT_EQ(PlatformDiscCountFiles("disc0:/", true), N);
	// Without recursion only READ.ME and UMD_DATA.BIN count; the folder PSP_GAME is no file.
	EXPECT_EQ(PlatformDiscCountFiles("disc0:/", false), 2);
	FPlatformDiscFile Files[8];
	ASSERT_EQ(PlatformDiscListFiles("disc0:/", true, Files, 8), N);
	for (int I = 0; I < N; ++I)
	{
		EXPECT_STREQ(Files[I].Path, Expect[I].Path);
		EXPECT_EQ(Files[I].FirstBlock, Expect[I].Block) << Expect[I].Path;
		EXPECT_EQ(Files[I].Size, Expect[I].Size) << Expect[I].Path;

		// Round trip through the block name.
		char Name[64];
		ASSERT_GT(PlatformDiscFormatBlockPath(Files[I].FirstBlock, Files[I].Size, Name, sizeof(Name)), 0);
		EXPECT_EQ(Read(Name), Expect[I].Bytes) << Name;
		FPlatformFileStatus St;
		ASSERT_EQ(PlatformIoGetStatus(Expect[I].Path, &St), FILE_OK);
		EXPECT_EQ(St.FirstBlock, Expect[I].Block) << Expect[I].Path;
	}
	char Name[64];
	ASSERT_GT(PlatformDiscFormatBlockPath(35, 0x800, Name, sizeof(Name)), 0);
	EXPECT_STREQ(Name, "disc0:/sce_lbn0x23_size0x800");
	EXPECT_EQ(PlatformDiscFormatBlockPath(35, 0x800, Name, 8), FILE_ERROR_NAME_TOO_LONG);
	// In turn: one byte more than the file at block 35 has; block 33, inside the boot file instead
	// of at its start; a block past the last file; no hex digits; and a number wider than 32 bits.
	for (const char* Bad : {"disc0:/sce_lbn0x23_size0x801", "disc0:/sce_lbn0x21_size0x1388", "disc0:/sce_lbn0x99_size0x0",
			 "disc0:/sce_lbn0x_size0x800", "disc0:/sce_lbn0x123456789_size0x800"})
		EXPECT_EQ(Read(Bad), Error(FILE_ERROR_NOT_FOUND)) << Bad;
	EXPECT_EQ(Read("disc0:sce_lbn0x23_size0x800"), A);
	EXPECT_EQ(Read("disc0:/SCE_LBN0X23_SIZE0X800"), A) << "an upper-cased block name";
	EXPECT_EQ(PlatformIoOpen("disc0:/sce_lbn0x23_size0x800", FILE_OPEN_WRITE, 0), FILE_ERROR_READ_ONLY);
	EXPECT_EQ(Read("disc0:/read.me"), "one");

	// Walked from the current directory, paths take the walked text as their start.
	ASSERT_EQ(PlatformIoChangeDir("disc0:/psp_game/usrdir"), FILE_OK);
	// Room for one entry is given, yet the return value is 2, so a caller must not take it as the
	// number of entries filled.
	ASSERT_EQ(PlatformDiscListFiles("/", true, Files, 1), 2) << "counts all, fills what fits";
	EXPECT_STREQ(Files[0].Path, "/A.U");
	EXPECT_EQ(Files[0].FirstBlock, 35u);
	EXPECT_EQ(PlatformDiscListFiles("/", true, nullptr, 1), FILE_ERROR_INVALID_ARGUMENT);

	// Disc listings give upper-case names and first blocks.
	int Dir = PlatformIoOpenDir("");
	ASSERT_GE(Dir, 0);
	FPlatformDirEntry E;
	ASSERT_EQ(PlatformIoReadDir(Dir, &E), 1);
	EXPECT_STREQ(E.Name, "A.U");
	EXPECT_EQ(E.Status.FirstBlock, 35u);
	EXPECT_EQ(E.Status.Size, 2048);
	ASSERT_EQ(PlatformIoReadDir(Dir, &E), 1);
	EXPECT_STREQ(E.Name, "EMPTY.TXT");
	EXPECT_EQ(PlatformIoReadDir(Dir, &E), 0) << "the link to a folder above is not listed";
	PlatformIoCloseDir(Dir);
	EXPECT_EQ(List("disc0:/"), (std::vector<std::string>{"PSP_GAME", "READ.ME", "UMD_DATA.BIN"}));

	// Host folders walk too, without blocks and with names as they are.
	Put(HostDir + "/x/y.txt", "y");
	ASSERT_EQ(PlatformDiscListFiles("host0:", true, Files, 8), 1);
	EXPECT_STREQ(Files[0].Path, "host0:x/y.txt");
	EXPECT_EQ(Files[0].FirstBlock, 0u);
}
