/*
 * Checks SSource over its two backings, a block of engine memory and a file streamed through a
 * ring, by comparing the answer, the byte count and the position after each read. A location
 * record built by one of the two helpers picks the backing, and Read passes every request on.
 * Memory answers at once, while a stream may answer "not ready", so the tests alternate reads with
 * SndFilePollAsync. Streams also share a global count of active streams, which must be back at 0
 * when a test ends.
 */
#include "tests/sound/data/SndDataFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/data/SndSource.h"

#include <cstring>

namespace
{
	SndDataLocation MemoryLocation(const void* Data, DWORD Length, DWORD BlockSize)
	{
		// Word 0 stays 0 here, which selects memory; StreamLocation sets it to 1.
		SndDataLocation L = {};
		L.Words[1] = PlatformAddr32(Data);
		L.Words[16] = BlockSize;
		L.Words[17] = Length;
		return L;
	}

	SndDataLocation StreamLocation(const char* Name, DWORD Offset, DWORD Length, INT BlockSize = 4096)
	{
		SndDataLocation L = {};
		L.Words[0] = 1;
		// The name lies in words 1 to 14, below the offset in word 15. strncpy fills the unused
		// rest with zeros but adds no terminator to a name that takes up the whole size.
		strncpy((char*)&L.Words[1], Name, SND_LOCATION_NAME_SIZE);
		L.Words[15] = Offset;
		L.Words[16] = (DWORD)BlockSize;
		L.Words[17] = Length;
		return L;
	}

	INT Read(SSource* Source, INT Count, BYTE* Out, INT* Got)
	{
		SndRequest Request = {Count, Out};
		return Source->GetDataByte(Request, Got);
	}
}

using FSndSourceTest = FSndDataTest;

// A memory source's end, its near end once per switch, and its three
// ranges of positions.
TEST_F(FSndSourceTest, MemorySourceEndsAndSeeks)
{
	BYTE* Data = (BYTE*)SndMalloc(1000);
	for (INT i = 0; i < 1000; i++)
		Data[i] = (BYTE)i;
	SSource* Source = nullptr;
	ASSERT_EQ(SSource::Create(&Source, MemoryLocation(Data, 1000, 400), nullptr), 0);
	BYTE Out[1200];
	INT Got = 0;
	// 700 of 1,000 bytes leave 300, still more than half of the 400-byte block, so the near end is
	// not announced yet.
	EXPECT_EQ(Read(Source, 700, Out, &Got), C_OK);
	EXPECT_EQ(Read(Source, 100, Out, &Got), C_STREAM_SWITCHED) << "200 bytes left: half a block";
	EXPECT_EQ(Read(Source, 100, Out, &Got), C_OK) << "told once";
	EXPECT_EQ(Read(Source, 100, Out, &Got), C_END_OF_STREAM) << "exactly the rest";
	EXPECT_EQ(Got, 100);
	EXPECT_EQ(Out[99], (BYTE)999);
	EXPECT_EQ(Read(Source, 100, Out, &Got), C_FINISHED);
	EXPECT_EQ(Source->GetPosByte(), SND_FINISHED_TIME);

	// Setting a position revives a finished source. The length itself is a valid position: the
	// next read ends at once with 0 bytes.
	Source->SetPosByte(1000);
	EXPECT_EQ(Source->GetState(), SND_TOOL_RUNNING);
	EXPECT_EQ(Read(Source, 10, Out, &Got), C_END_OF_STREAM);
	EXPECT_EQ(Got, 0);
	Source->SetPosByte(10);
	EXPECT_EQ(Source->GetPosByte(), 10);
	// 1,500 is pulled back to the length, 1,000, without a report being checked; 1,501 is the
	// first value tested that is reported.
	Source->SetPosByte(1500);
	EXPECT_EQ(Source->GetPosByte(), 1000);
	CSndReportRecorder Reports;
	Source->SetPosByte(1501);
	EXPECT_EQ(Reports.Count(SND_ERR_INVALID_STATE, "SMemory::SetPosByte() -> A position is requested that is out of memory resource range."), 1);
	EXPECT_EQ(Source->GetPosByte(), 1000);
	Source->SetPosByte(0);
	EXPECT_EQ(Read(Source, 1200, Out, &Got), C_END_OF_STREAM);
	EXPECT_EQ(Got, 1000);
	SSource::Destroy(Source);
	EXPECT_EQ(Source, nullptr);

	// Data no longer than half a block announces its near end at once;
	// data outside engine memory is refused.
	ASSERT_EQ(SSource::Create(&Source, MemoryLocation(Data, 100, 400), nullptr), 0);
	EXPECT_EQ(Read(Source, 50, Out, &Got), C_STREAM_SWITCHED);
	SSource::Destroy(Source);
	static BYTE Outside[16];
	EXPECT_EQ(SSource::Create(&Source, MemoryLocation(Outside, 16, 400), nullptr), -1);
	EXPECT_EQ(Source, nullptr);
	// Destroying a source leaves its data to the caller, so the block is freed here, after the
	// last source built on it.
	SndFree(Data);
}

// A file on "host0:" streamed in requests of 1 to 5,000 bytes.
TEST_F(FSndSourceTest, StreamDeliversTheWholeFile)
{
	// The length is odd and well above the 16,000-byte ring that SndStrmRingSize gives small
	// blocks, so the ring must be refilled and the last read is uneven.
	const std::vector<BYTE> File = Numbered(70001, 3);
	Put("Sound/music.raw", File);
	SND_fn_vSetMasterDirectory("Sound/");
	SndLoadTocOfNoFiles();
	SSource* Source = nullptr;
	ASSERT_EQ(SSource::Create(&Source, StreamLocation("music.raw", 0, (DWORD)File.size()), nullptr), 0);
	EXPECT_EQ(SndActiveStreamCount(), 1);
	std::vector<BYTE> Out;
	std::vector<BYTE> Chunk(5000);
	const INT Sizes[] = {1, 5000, 17, 2048, 3333, 1, 999};
	INT Answer = C_OK, NotReady = 0, Switched = 0;
	// The bound turns a stream that never ends into a failed test instead of a hang. Round also
	// advances on "not ready", so the next ask has another size; that loses nothing because such
	// an answer delivers no bytes.
	for (INT Round = 0; Round < 100000 && Answer != C_END_OF_STREAM; Round++)
	{
		INT Got = 0;
		Answer = Read(Source, Sizes[Round % 7], Chunk.data(), &Got);
		// Appended before the answer is examined, because the answer that ends the stream can
		// carry the last bytes.
		Out.insert(Out.end(), Chunk.begin(), Chunk.begin() + Got);
		if (Answer == C_DATA_NOT_READY)
		{
			EXPECT_EQ(Got, 0);
			NotReady++;
			SndFilePollAsync();
		}
		Switched += Answer == C_STREAM_SWITCHED;
		ASSERT_TRUE(Answer == C_OK || Answer == C_DATA_NOT_READY || Answer == C_STREAM_SWITCHED || Answer == C_END_OF_STREAM) << Answer;
	}
	EXPECT_GT(NotReady, 0) << "the first read waits for the disc";
	EXPECT_EQ(Switched, 1);
	EXPECT_EQ(SndActiveStreamCount(), 0) << "left when its file was read whole";
	ASSERT_EQ(Out.size(), File.size());
	EXPECT_TRUE(Out == File);
	SSource::Destroy(Source);
	// The stream already left the count at its last read, so Destroy must not take it off a second
	// time.
	EXPECT_EQ(SndActiveStreamCount(), 0);
}

// The project's stream limit; a stream whose file is read whole leaves it,
// and the next file opened continues the stream from position 0.
TEST_F(FSndSourceTest, StreamsCountAgainstTheProjectLimit)
{
	Put("a.raw", Numbered(3000, 1));
	Put("b.raw", Numbered(2000, 2));
	CSndReportRecorder Reports;
	SSource* First = nullptr;
	SSource* Second = nullptr;
	ASSERT_EQ(SSource::Create(&First, StreamLocation("a.raw", 0, 3000), nullptr), 0);
	EXPECT_EQ(SSource::Create(&Second, StreamLocation("b.raw", 0, 2000), nullptr), -1);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Too Many Streaming ::SStream"), 1);
	EXPECT_EQ(Second, nullptr);
	EXPECT_EQ(SndActiveStreamCount(), 1);

	BYTE Out[4000];
	INT Got = 0, Answer;
	// The 3,000 bytes fit in the ring, so one disc read fetches the whole file and the first 1,000
	// bytes come with the switch answer.
	while ((Answer = Read(First, 1000, Out, &Got)) == C_DATA_NOT_READY)
		SndFilePollAsync();
	EXPECT_EQ(Answer, C_STREAM_SWITCHED) << "the whole range is in the ring after one read";
	EXPECT_EQ(SndActiveStreamCount(), 0);
	EXPECT_EQ(First->OpenNext(StreamLocation("b.raw", 0, 2000)), 1);
	EXPECT_EQ(First->SwitchTo(StreamLocation("b.raw", 0, 2000), this), 1);
	EXPECT_EQ(SndActiveStreamCount(), 1);
	// 2,000 bytes of a.raw are still in the ring after the switch and must come out before b.raw:
	// this read reaches position 2,000, the next one 3,000 and the end.
	EXPECT_EQ(Read(First, 1000, Out, &Got), C_OK);
	EXPECT_EQ(First->GetPosByte(), 2000);
	EXPECT_EQ(Read(First, 1000, Out, &Got), C_END_OF_STREAM) << "the drained file ends";
	EXPECT_EQ(Got, 1000);
	while ((Answer = Read(First, 500, Out, &Got)) == C_DATA_NOT_READY)
		SndFilePollAsync();
	EXPECT_EQ(First->GetPosByte(), 500) << "the position restarts after an end";
	EXPECT_EQ(Out[0], Numbered(2000, 2)[0]);
	SSource::Destroy(First);
	EXPECT_EQ(SndActiveStreamCount(), 0);
}

// A file cut under a running stream ends it with error 13 within the
// bounded tries.
TEST_F(FSndSourceTest, StreamOfACutFileEnds)
{
	Put("cut.raw", Numbered(200000));
	SSource* Source = nullptr;
	// A block of 20,000 gives a ring of 29,984 bytes (one and a half blocks, rounded down to 32),
	// so the first fill stays below the later cut at 40,000 and a refill is what runs short.
	ASSERT_EQ(SSource::Create(&Source, StreamLocation("cut.raw", 0, 200000, 20000), nullptr), 0);
	BYTE Out[5000];
	INT Got = 0, Answer = C_OK;
	while ((Answer = Read(Source, 5000, Out, &Got)) == C_DATA_NOT_READY)
		SndFilePollAsync();
	ASSERT_EQ(Answer, C_OK);
	std::filesystem::resize_file(std::filesystem::path(HostDir) / "cut.raw", 40000);
	CSndReportRecorder Reports;
	// Starts at the 5,000 bytes already delivered by the loop above.
	INT Total = 5000;
	for (INT Round = 0; Round < 100000 && Answer != C_END_OF_STREAM; Round++)
	{
		Answer = Read(Source, 5000, Out, &Got);
		Total += Got;
		if (Answer == C_DATA_NOT_READY)
			SndFilePollAsync();
	}
	EXPECT_EQ(Answer, C_END_OF_STREAM);
	EXPECT_LE(Total, 40000);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_READ, "End of file cut.raw occured too soon (file is probably corrupted)."), 1);
	EXPECT_EQ(SndActiveStreamCount(), 0);
	SSource::Destroy(Source);
}

// A stream not yet buffered is not ready; one asked for more than its ring
// holds ends with the other error text.
TEST_F(FSndSourceTest, StreamNotReadyAndAskedBeyondItsRing)
{
	Put("big.raw", Numbered(50000));
	SSource* Source = nullptr;
	ASSERT_EQ(SSource::Create(&Source, StreamLocation("big.raw", 0, 50000), nullptr), 0);
	std::vector<BYTE> Out(20000);
	// Starts at -1 so that the 0 below proves the count is written even when nothing is ready.
	INT Got = -1;
	EXPECT_EQ(Read(Source, 100, Out.data(), &Got), C_DATA_NOT_READY);
	EXPECT_EQ(Got, 0);
	CSndReportRecorder Reports;
	// 20,000 bytes can never be in a 16,000-byte ring together, so waiting would not help and the
	// stream ends without a poll.
	EXPECT_EQ(Read(Source, 20000, Out.data(), &Got), C_END_OF_STREAM);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_READ, "Unexpected error 2 while streaming big.raw."), 1);
	EXPECT_EQ(SndActiveStreamCount(), 0);
	EXPECT_EQ(Read(Source, 100, Out.data(), &Got), C_END_OF_STREAM) << "no file left";
	SSource::Destroy(Source);
}
