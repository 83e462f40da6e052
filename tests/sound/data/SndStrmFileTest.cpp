#include "tests/sound/data/SndDataFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "platform/FileAsync.h"
#include "platform/audio/AudioOutput.h"

#include <cstring>

namespace
{
	// Polls and asks until the stream answers something other than "not
	// ready" (or the polls run out, answering 4).
	ESndStreamStatus AskStream(SndStrmFile* S, DWORD Count, BYTE* Out, DWORD* Delivered, INT MaxPolls = 2000)
	{
		ESndStreamStatus Status = SND_STREAM_NOT_READY;
		for (INT i = 0; i < MaxPolls; i++)
		{
			Status = SND_fn_eSynchStreamAsyncSnd(S, Count, Out, Delivered);
			if (Status != SND_STREAM_NOT_READY)
				break;
			SndFilePollAsync();
		}
		return Status;
	}

	// Streams bytes 3 to 100,003 of File in asks of 1,001, 2,001 and 3,001
	// bytes in turn, each through Ask and followed by After, until the
	// stream answers anything but "delivered"; they must come whole.
	template<class FAsk, class FAfter>
	void StreamLongRange(SndStrmFile* S, const std::vector<BYTE>& File, FAsk Ask, FAfter After)
	{
		SndStrmFile_Start(S, 3, 100000);
		std::vector<BYTE> Out;
		BYTE Chunk[3001];
		DWORD Got = 0;
		ESndStreamStatus Status = SND_STREAM_DELIVERED;
		for (INT Round = 0; Round < 200 && Status == SND_STREAM_DELIVERED; Round++)
		{
			Status = Ask(S, 1000 + (DWORD)(Round % 3) * 1000 + 1, Chunk, &Got);
			Out.insert(Out.end(), Chunk, Chunk + Got);
			After();
		}
		EXPECT_EQ(Status, SND_STREAM_SHORT_END);
		ASSERT_EQ(Out.size(), 100000u);
		EXPECT_EQ(0, memcmp(Out.data(), File.data() + 3, 100000));
	}
}

using FSndStrmFileTest = FSndDataTest;

TEST(SndStrmFile, RingSizesAndNameHash)
{
	struct FCase
	{
		INT BlockSize;
		DWORD Streams, Ring;
	};
	const FCase Cases[] = {
		{SND_BLOCK_SIZE_DEFAULT, 1, 153600}, {SND_BLOCK_SIZE_DEFAULT, 2, 307200}, {100, 1, 16000}, {10667, 1, 16000},
		{10668, 1, 16000}, {10700, 1, 16032}, {20000, 3, 90000 & ~31u}, {-7, 4, 16000}, {0x7FFFFFFF, 64, SND_RING_MAX}};
	for (const FCase& C : Cases)
		EXPECT_EQ(SndStrmRingSize(C.BlockSize, C.Streams), C.Ring) << C.BlockSize << " x " << C.Streams;
	EXPECT_EQ(SndStrmNameHash("ABC"), 0x4563u);
	EXPECT_EQ(SndStrmNameHash("abc"), 0x4563u);
	EXPECT_EQ(SndStrmNameHash("AQ.RAW"), SndStrmNameHash("BA.RAW")) << "two names of one hash";
	const DWORD Long = SndStrmNameHash("SOUND/STREAMS/MUSIC_LEVEL_01.SB4");
	EXPECT_EQ(Long & 0xF0000000u, 0u);
}

// A range smaller than the ring is read with one request; the statuses at
// its end; a request larger than the ring.
TEST_F(FSndStrmFileTest, DeliversARangeAndItsEnd)
{
	const std::vector<BYTE> File = Numbered(40000);
	Put("clip.raw", File);
	SndStrmFile* S = SndStrmFile_Open("clip.raw", 1000);
	ASSERT_NE(S, nullptr);
	EXPECT_EQ(S->RingSize, 16000u);
	EXPECT_EQ((uintptr_t)S->Ring % 128, 0u);
	const INT ReadsBefore = SndStrmReadsIssued();
	SndStrmFile_Start(S, 100, 5000);
	std::vector<BYTE> Out(20000);
	DWORD Got = 0;
	EXPECT_EQ(AskStream(S, 3000, Out.data(), &Got), SND_STREAM_DELIVERED);
	EXPECT_EQ(Got, 3000u);
	EXPECT_EQ(S->State, SND_STRM_FULLY_READ);
	EXPECT_EQ(SndStrmFile_IsFinished(S), 1);
	EXPECT_EQ(SndStrmReadsIssued() - ReadsBefore, 1);
	EXPECT_EQ(0, memcmp(Out.data(), File.data() + 100, 3000));
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 2000, Out.data(), &Got), SND_STREAM_LAST);
	EXPECT_EQ(0, memcmp(Out.data(), File.data() + 3100, 2000));

	SndStrmFile_Stop(S);
	SndStrmFile_Start(S, 0, 5000);
	EXPECT_EQ(AskStream(S, 4000, Out.data(), &Got), SND_STREAM_DELIVERED);
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 1500, Out.data(), &Got), SND_STREAM_SHORT_END);
	EXPECT_EQ(Got, 1000u);
	EXPECT_EQ(0, memcmp(Out.data(), File.data() + 4000, 1000));

	SndStrmFile_Stop(S);
	SndStrmFile_Start(S, 0, 40000);
	for (INT i = 0; i < 2000; i++)
		SndFilePollAsync();
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 17000, Out.data(), &Got), SND_STREAM_RING_TOO_SMALL);
	EXPECT_EQ(Got, 16000u);
	EXPECT_EQ(0, memcmp(Out.data(), File.data(), 16000));
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(nullptr, 10, Out.data(), &Got), SND_STREAM_NONE);
	SndStrmFile_Close(S);
	EXPECT_EQ(SndStrmRequestsInUse(), 0);
}

// A range longer than the ring streams whole through the ring's refills,
// which are multiples of 32 but for the last and never cross its end.
TEST_F(FSndStrmFileTest, StreamsALongRangeThroughTheRing)
{
	const std::vector<BYTE> File = Numbered(100003, 5);
	Put("long.raw", File);
	SndStrmFile* S = SndStrmFile_Open("long.raw", 1000);
	ASSERT_NE(S, nullptr);
	StreamLongRange(
		S, File, [](SndStrmFile* Stream, DWORD Count, BYTE* Out, DWORD* Got) { return AskStream(Stream, Count, Out, Got); },
		[S] {
			if (S->PendingSize)
			{
				EXPECT_TRUE(S->PendingSize % 32 == 0 || S->BytesRead + S->PendingSize == S->RangeLength);
				EXPECT_LE(S->WritePosition + S->PendingSize, S->RingSize);
			}
		});
	SndStrmFile_Close(S);
}

// While a replay's frames pace the sound, a reader short of bytes has its
// read run to its end before it is answered, however slow the disc (here
// its reads run only when waited for): every ask of a long range is
// answered with its bytes at once. Unpaced, the same ask waits on the disc.
TEST_F(FSndStrmFileTest, PacedByTheFramesAReaderNeverWaitsOnTheDisc)
{
	const std::vector<BYTE> File = Numbered(100003, 9);
	Put("paced.raw", File);
	SndStrmFile* S = SndStrmFile_Open("paced.raw", 1000);
	ASSERT_NE(S, nullptr);
	struct FHeldDisc
	{
		FHeldDisc()
		{
			PlatformIoHoldAsync(true);
			PlatformAudioPaceByFrames(true);
		}
		~FHeldDisc()
		{
			PlatformAudioPaceByFrames(false);
			PlatformIoHoldAsync(false);
		}
	} Held;
	StreamLongRange(S, File, &SND_fn_eSynchStreamAsyncSnd, [] {});

	PlatformAudioPaceByFrames(false);
	BYTE Chunk[1000];
	DWORD Got = 0;
	SndStrmFile_Stop(S);
	SndStrmFile_Start(S, 0, 5000);
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 1000, Chunk, &Got), SND_STREAM_NOT_READY);
	SndFilePollAsync();
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 1000, Chunk, &Got), SND_STREAM_NOT_READY) << "the held disc answers nothing";
	PlatformIoHoldAsync(false);
	EXPECT_EQ(AskStream(S, 1000, Chunk, &Got), SND_STREAM_DELIVERED);
	EXPECT_EQ(0, memcmp(Chunk, File.data(), 1000));
	SndStrmFile_Close(S);
}

// Two streams of one file share its cached descriptor; the second seeks
// only when its offset is not where the first left the file. Two names of
// one hash keep their own descriptors.
TEST_F(FSndStrmFileTest, SharesDescriptorsAndSeeksOnlyWhenNeeded)
{
	const std::vector<BYTE> File = Numbered(20000);
	Put("shared.raw", File);
	Put("AQ.RAW", Numbered(100, 1));
	Put("BA.RAW", Numbered(100, 2));
	SndStrmFile* A = SndStrmFile_Open("shared.raw", 1000);
	SndStrmFile* B = SndStrmFile_Open("SHARED.RAW", 1000);
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	EXPECT_EQ(A->Descriptor, B->Descriptor);
	EXPECT_EQ(SndStrmCachedFiles(), 1);
	BYTE Out[1000];
	DWORD Got;
	const INT Seeks0 = SndStrmSeeksIssued();
	SndStrmFile_Start(A, 0, 1000);
	EXPECT_EQ(AskStream(A, 1000, Out, &Got), SND_STREAM_LAST);
	EXPECT_EQ(SndStrmSeeksIssued(), Seeks0) << "the file is where the read starts";
	SndStrmFile_Start(B, 1000, 1000);
	EXPECT_EQ(AskStream(B, 1000, Out, &Got), SND_STREAM_LAST);
	EXPECT_EQ(0, memcmp(Out, File.data() + 1000, 1000));
	EXPECT_EQ(SndStrmSeeksIssued(), Seeks0) << "the second read continues where the first ended";
	SndStrmFile_Stop(A);
	SndStrmFile_Start(A, 500, 1000);
	EXPECT_EQ(AskStream(A, 1000, Out, &Got), SND_STREAM_LAST);
	EXPECT_EQ(0, memcmp(Out, File.data() + 500, 1000));
	EXPECT_EQ(SndStrmSeeksIssued(), Seeks0 + 1);

	SndStrmFile* P = SndStrmFile_Open("AQ.RAW", 1000);
	SndStrmFile* Q = SndStrmFile_Open("BA.RAW", 1000);
	ASSERT_NE(P, nullptr);
	ASSERT_NE(Q, nullptr);
	EXPECT_NE(P->Descriptor, Q->Descriptor);
	SndStrmFile_Start(Q, 0, 100);
	EXPECT_EQ(AskStream(Q, 100, Out, &Got), SND_STREAM_LAST);
	EXPECT_EQ(Out[99], Numbered(100, 2)[99]);
	for (SndStrmFile* S : {A, B, P, Q})
		SndStrmFile_Close(S);
	EXPECT_EQ(SndStrmCachedFiles(), 3) << "cached files stay open until streaming stops";
	SndStreamStop();
	EXPECT_EQ(SndStrmCachedFiles(), 0);
	EXPECT_EQ(PlatformIoOpenCount(), 0);
}

// A file cut under a running stream: the short reads are tried a bounded
// number of times, then the stream reports and ends where its bytes end.
TEST_F(FSndStrmFileTest, AFileCutShortEndsTheStream)
{
	Put("cut.raw", Numbered(60000));
	SndStrmFile* S = SndStrmFile_Open("cut.raw", 1000);
	ASSERT_NE(S, nullptr);
	SndStrmFile_Start(S, 0, 60000);
	BYTE Out[4000];
	DWORD Got;
	ASSERT_EQ(AskStream(S, 4000, Out, &Got), SND_STREAM_DELIVERED);
	std::filesystem::resize_file(std::filesystem::path(HostDir) / "cut.raw", 17000);
	CSndReportRecorder Reports;
	const INT ReadsBefore = SndStrmReadsIssued();
	DWORD Total = 4000;
	ESndStreamStatus Status = SND_STREAM_DELIVERED;
	INT Rounds = 0;
	for (; Rounds < 100 && Status == SND_STREAM_DELIVERED; Rounds++)
	{
		Status = AskStream(S, 4000, Out, &Got);
		Total += Got;
	}
	EXPECT_EQ(Status, SND_STREAM_SHORT_END);
	EXPECT_EQ(Total, 16000u) << "the first ring full, read before the cut";
	EXPECT_EQ(SndStrmReadsIssued() - ReadsBefore, SND_ASYNC_TRIES);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_READ, "Error reading file cut.raw; cannot read expected number of bytes."), 1);
	EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(S, 10, Out, &Got), SND_STREAM_SHORT_END);
	EXPECT_EQ(Got, 0u);
	SndStrmFile_Close(S);
	EXPECT_EQ(SndStrmRequestsInUse(), 0);
}

TEST_F(FSndStrmFileTest, StartReportsAShortPrefetchAndOpenFailsCleanly)
{
	CSndReportRecorder Reports;
	SndStreamStart(2, 2.5f);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "The sound project's streaming prefetch buffer length is too small.\n Current : 3.0 > Max : 2.5"), 1);
	EXPECT_EQ(SndStreamCount(), 2u);
	EXPECT_EQ(SndStrmFile_Open("missing.raw", 1000), nullptr);
	EXPECT_EQ(SndStrmCachedFiles(), 0);
}

// With the cache full a stream keeps its own descriptor and closes it; a
// cached one is closed by the end of streaming alone, so a record closed
// after that never closes a file opened since.
TEST_F(FSndStrmFileTest, OnlyOwnDescriptorsCloseWithTheirStream)
{
	std::vector<SndStrmFile*> Streams;
	for (INT i = 0; i <= SND_OPEN_FILES; i++)
	{
		const std::string Name = "f" + std::to_string(i) + ".raw";
		Put(Name, Numbered(64, (unsigned)i));
		Streams.push_back(SndStrmFile_Open(Name.c_str(), 1000));
		ASSERT_NE(Streams.back(), nullptr);
	}
	EXPECT_EQ(SndStrmCachedFiles(), SND_OPEN_FILES);
	EXPECT_EQ(PlatformIoOpenCount(), SND_OPEN_FILES + 1);
	EXPECT_TRUE(Streams.back()->OwnsDescriptor);
	SndStrmFile_Close(Streams.back());
	Streams.pop_back();
	EXPECT_EQ(PlatformIoOpenCount(), SND_OPEN_FILES);

	SndStreamStop();
	EXPECT_EQ(PlatformIoOpenCount(), 0);
	const INT Fd = SndFileOpen("f0.raw");
	ASSERT_NE(Fd, -1);
	for (SndStrmFile* S : Streams)
		SndStrmFile_Close(S);
	BYTE Byte = 0;
	EXPECT_EQ(SndFileRead(Fd, 1, &Byte), 1) << "the file opened after the end of streaming stays open";
	SndFileClose(Fd);
}
