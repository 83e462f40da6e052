/*
 * Checks a router that splits one interleaved multi-track stream into a byte stream per track. A
 * layout of patterned tracks is written to bytes, a source serves them to the router, and plain
 * requester objects ask for their tracks through a rig that keeps what was delivered for
 * comparison. The tests alter the layout, the written bytes or the source's answers to reach
 * normal ends, waits, refusals and failures. Track 0 has to ask first, because a request from
 * another track does not start the stream.
 */
#include "devkit/sound/SndMultiTrackWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/voices/SndTrackRouter.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{
	// The stream's bytes as a data source delivers them: C_END_OF_STREAM
	// with the last bytes (unless told not to), C_DATA_NOT_READY for the
	// reads whose numbers are listed.
	class TByteSource : public TTool
	{
	public:
		std::vector<BYTE> Bytes;
		size_t Position = 0;
		// When false, a drained source goes on answering C_OK with a count of 0, so the router has
		// to find the end in the stream itself.
		bool AnswerEnd = true;
		std::set<INT> NotReadyReads;
		INT Reads = 0;

		explicit TByteSource(std::vector<BYTE> B) : Bytes(std::move(B)) { OutputFormat = {SND_KIND_CODED, 0, 0, 0}; }
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* = nullptr) override
		{
			*OutCount = 0;
			// A refused read still uses up its number while Position stays put, so the retry gets
			// the same bytes under the next number.
			if (NotReadyReads.count(Reads++))
				return C_DATA_NOT_READY;
			const size_t Left = Bytes.size() - Position;
			const size_t N = (size_t)Request.Count < Left ? (size_t)Request.Count : Left;
			memcpy(Request.Data, Bytes.data() + Position, N);
			Position += N;
			*OutCount = (INT)N;
			return Position == Bytes.size() && AnswerEnd ? C_END_OF_STREAM : C_OK;
		}
	};

	// Stands for a track's decoder: the router knows a track by it.
	class TRequester : public TTool
	{
	public:
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	};

	std::vector<BYTE> Pattern(INT Track, size_t Size)
	{
		std::vector<BYTE> B(Size);
		// The i / 251 term breaks the 256-byte period of i * 7, so data shifted by a whole period
		// do not compare equal: for track 1, byte 0 is 64 and byte 256 is 1857, stored as 65.
		for (size_t i = 0; i < Size; i++)
			B[i] = (BYTE)(Track * 64 + i * 7 + i / 251);
		return B;
	}

	FSndMultiTrackLayout Layout(INT Tracks, size_t Size = 900)
	{
		FSndMultiTrackLayout L;
		// Fixed parts first, then the loop adds each track's share: two tracks give 12 + 8 + 16 +
		// 60 + 80 = 176.
		L.ChunkSize = 12 + 4 * Tracks + 16;
		for (INT T = 0; T < Tracks; T++)
		{
			// Length, initial bytes and share per chunk differ between tracks, so a mix-up shows:
			// with the default size, track 2 has 974 bytes, 12 of them initial, and takes 100 from
			// a chunk.
			L.Tracks.push_back({Pattern(T, Size + 37 * T), (DWORD)(10 + T), (DWORD)(60 + 20 * T)});
			L.ChunkSize += 60 + 20 * T;
		}
		return L;
	}

	struct FRouterRig
	{
		TByteSource Source;
		TTrackRouter* Router = nullptr;
		TRequester Tracks[SND_MAX_TRACKS];
		std::vector<BYTE> Got[SND_MAX_TRACKS];

		FRouterRig(const std::vector<BYTE>& Stream, INT Count, INT LargestBlock = 100) : Source(Stream)
		{
			EXPECT_EQ(CreateTrackRouter(&Router, Count), 0);
			EXPECT_EQ(Router->AttachInput(&Source), 0);
			for (INT T = 0; T < Count; T++)
				EXPECT_EQ(Router->RegisterTrack(&Tracks[T], T), 1);
			Router->SetLargestInputBlock(LargestBlock);
		}
		// This body runs before the members are destroyed, so the router goes while the source and
		// requesters it was given still exist.
		~FRouterRig() { DestroyTrackRouter(Router); }

		INT Ask(INT Track, INT Bytes, INT* Delivered = nullptr)
		{
			std::vector<BYTE> Buffer(Bytes);
			SndRequest Request = {Bytes, Buffer.data()};
			// Starts at -1 so that a call which leaves the count unwritten shows in Delivered; a
			// negative count adds nothing to Got.
			INT Count = -1;
			const INT Result = Router->GetDataByte(Request, &Count, &Tracks[Track]);
			Got[Track].insert(Got[Track].end(), Buffer.begin(), Buffer.begin() + (Count > 0 ? Count : 0));
			if (Delivered)
				*Delivered = Count;
			return Result;
		}
	};
}

TEST(SndTrackRouter, EveryTrackGetsItsOwnStreamInAnyRequestSizes)
{
	for (INT Count : {2, 3, 8})
	{
		// The tracks play in step: each asks for its share of the same
		// time, in sizes that change from round to round.
		const FSndMultiTrackLayout L = Layout(Count);
		// Shares grow with the track number, so the last track's share is the largest request this
		// test makes.
		FRouterRig Rig(SndWriteMultiTrack(L), Count, (INT)L.Tracks.back().BytesPerChunk);
		bool Done[SND_MAX_TRACKS] = {};
		INT Left = Count;
		for (INT Round = 0; Left && Round < 1000; Round++)
			for (INT T = 0; T < Count; T++)
			{
				if (Done[T])
					continue;
				// Rounds step through sevenths of the chunk share: track 0 asks for 8, 17, 25 and
				// so on up to 60 bytes, so requests rarely line up with chunk borders.
				const INT Result = Rig.Ask(T, (INT)L.Tracks[T].BytesPerChunk * (1 + Round % 7) / 7);
				ASSERT_TRUE(Result == C_OK || Result == C_END_OF_STREAM) << Result << " " << Count << " " << Round << " " << T;
				if (Result == C_END_OF_STREAM)
				{
					Done[T] = true;
					Left--;
				}
			}
		for (INT T = 0; T < Count; T++)
			EXPECT_EQ(Rig.Got[T], L.Tracks[T].Stream) << "track " << T << " of " << Count;
		EXPECT_EQ(Rig.Router->GetState(), SND_TOOL_FINISHED);
		EXPECT_EQ(Rig.Ask(0, 10), C_FINISHED);
	}
}

TEST(SndTrackRouter, InitialDataComeFirstAndTheirBlockGoesOnceTaken)
{
	const FSndMultiTrackLayout L = Layout(3);
	FRouterRig Rig(SndWriteMultiTrack(L), 3);
	INT Delivered = 0;
	EXPECT_EQ(Rig.Ask(0, 4, &Delivered), C_OK);
	EXPECT_EQ(Delivered, 4);
	// Crosses from initial data into chunk data in one request: 6 of track 0's 10 initial bytes
	// are left, and the other 34 come from a chunk.
	EXPECT_EQ(Rig.Ask(0, 40, &Delivered), C_OK);
	EXPECT_EQ(Delivered, 40);
	EXPECT_EQ(Rig.Ask(1, 11, &Delivered), C_OK);
	EXPECT_TRUE(Rig.Router->HasTrackHeaderBlock());
	// Track 2 has 12 initial bytes, so 7 are still untaken here and the block has to stay; the
	// next request takes them and lets it go.
	EXPECT_EQ(Rig.Ask(2, 5, &Delivered), C_OK);
	EXPECT_TRUE(Rig.Router->HasTrackHeaderBlock());
	EXPECT_EQ(Rig.Ask(2, 50, &Delivered), C_OK);
	EXPECT_FALSE(Rig.Router->HasTrackHeaderBlock());
	for (INT T = 0; T < 3; T++)
	{
		const std::vector<BYTE>& S = L.Tracks[T].Stream;
		EXPECT_TRUE(std::equal(Rig.Got[T].begin(), Rig.Got[T].end(), S.begin())) << T;
	}
	// The position matches track 0's 4 + 40 bytes, although track 1 took 11 and track 2 took 55.
	EXPECT_EQ(Rig.Router->GetPosByte(), 44);
}

TEST(SndTrackRouter, HeaderChecksFailTheRouterForGood)
{
	struct FCase
	{
		// Word is an index into the header's 32-bit words, so the patch lands at byte 4 * Word;
		// each case spoils one word of an otherwise valid stream.
		const char* Name;
		INT Word;
		DWORD Value;
	};
	const FCase Cases[] = {
		{"version 6", 0, 6},
		{"track count of another router", 2, 3},
		{"word 3 not above 64", 3, 64},
		{"last chunk 0", 4, 0},
		{"chunk header size", 5, 24},
		{"chunk size 0", 6, 0},
		{"chunk smaller than its header", 6, 16},
		{"track 0 carries nothing", 7, 0},
		{"track 1 carries nothing", 8, 0},
		{"no track-header block", 15, 0},
		{"track-header block too small for its sizes", 15, 8},
		{"huge chunk", 6, 0x7fffffff},
	};
	for (const FCase& Case : Cases)
	{
		std::vector<BYTE> Stream = SndWriteMultiTrack(Layout(2));
		memcpy(Stream.data() + 4 * Case.Word, &Case.Value, 4);
		CSndReportRecorder Reports;
		FRouterRig Rig(Stream, 2);
		EXPECT_EQ(Rig.Ask(0, 10), C_FAILED) << Case.Name;
		// Only the first request reports the failure; later ones, from either track, find the
		// router finished.
		EXPECT_EQ(Rig.Ask(0, 10), C_FINISHED) << Case.Name;
		EXPECT_EQ(Rig.Ask(1, 10), C_FINISHED) << Case.Name;
		// Three requests must still give a single version report, and the other cases must not
		// give it at all.
		EXPECT_EQ(Reports.Count(13, "You have an old MultiTrack version. Rebuild your MultiTrack files! ( 6 vs 7 )"),
			Case.Word == 0 ? 1 : 0)
			<< Case.Name;
	}
}

TEST(SndTrackRouter, OnlyTrackZeroStartsTheStream)
{
	FRouterRig Rig(SndWriteMultiTrack(Layout(2)), 2);
	INT Delivered = -1;
	EXPECT_EQ(Rig.Ask(1, 10, &Delivered), C_DATA_NOT_READY);
	EXPECT_EQ(Delivered, 0);
	// The early request must not read from the source, or track 0 would miss the start of the
	// stream.
	EXPECT_EQ(Rig.Source.Position, 0u);
	EXPECT_EQ(Rig.Ask(0, 10), C_OK);
	EXPECT_EQ(Rig.Ask(1, 10), C_OK);
}

TEST(SndTrackRouter, UnregisteredRequesterIsReported)
{
	FRouterRig Rig(SndWriteMultiTrack(Layout(2)), 2);
	// Track 0 starts the stream first, so that the stranger's request is judged by who asks and
	// not by a stream that has yet to start.
	EXPECT_EQ(Rig.Ask(0, 10), C_OK);
	CSndReportRecorder Reports;
	TRequester Stranger;
	BYTE Buffer[10];
	SndRequest Request = {10, Buffer};
	INT Count = -1;
	EXPECT_EQ(Rig.Router->GetDataByte(Request, &Count, &Stranger), C_FAILED);
	EXPECT_EQ(Reports.Count(8, "Problem associating tracks!"), 1);
}

TEST(SndTrackRouter, NonDataChunkEndsTheStreamAfterTheDataBeforeIt)
{
	FSndMultiTrackLayout L = Layout(3, 3000);
	L.NonDataChunkAfter = 4;
	const std::vector<BYTE> Stream = SndWriteMultiTrack(L);
	FRouterRig Rig(Stream, 3, 100);
	// With the source silent about the end, only the non-data chunk can end the tracks.
	Rig.Source.AnswerEnd = false;
	INT Finished = 0;
	for (INT Round = 0; Finished < 3 && Round < 400; Round++)
		for (INT T = 0; T < 3; T++)
		{
			const INT Result = Rig.Ask(T, (INT)L.Tracks[T].BytesPerChunk / 2);
			if (Result == C_END_OF_STREAM)
				Finished++;
			else
				ASSERT_TRUE(Result == C_OK || Result == C_FINISHED) << Result;
			// The router may finish only with its third track. A track that answered
			// C_END_OF_STREAM twice would raise Finished too early and fail here.
			EXPECT_EQ(Rig.Router->GetState() == SND_TOOL_FINISHED, Finished == 3);
		}
	for (INT T = 0; T < 3; T++)
	{
		// Initial bytes plus four chunk shares: 10 + 240 = 250 for track 0 and 12 + 400 = 412 for
		// track 2.
		const size_t Expected = L.Tracks[T].InitialBytes + 4 * L.Tracks[T].BytesPerChunk;
		ASSERT_EQ(Rig.Got[T].size(), Expected) << T;
		EXPECT_TRUE(std::equal(Rig.Got[T].begin(), Rig.Got[T].end(), L.Tracks[T].Stream.begin())) << T;
	}
}

TEST(SndTrackRouter, LastChunkWithoutTheEndAnswerIsReported)
{
	FSndMultiTrackLayout L = Layout(2, 3000);
	L.LastChunkId = 40;
	const std::vector<BYTE> Stream = SndWriteMultiTrack(L);
	// The stream has to reach chunk 40, or the marked last chunk would never be met.
	ASSERT_GE(SndMultiTrackChunkCount(L), 40u);
	FRouterRig Rig(Stream, 2);
	Rig.Source.AnswerEnd = false;
	CSndReportRecorder Reports;
	for (INT Round = 0; Round < 200 && Rig.Router->GetState() != SND_TOOL_FINISHED; Round++)
		for (INT T = 0; T < 2; T++)
			Rig.Ask(T, (INT)L.Tracks[T].BytesPerChunk);
	EXPECT_EQ(Reports.Count(8, "Problem found with stream source, C_END_OF_STREAM never returned!!"), 1);
	EXPECT_EQ(Rig.Router->GetState(), SND_TOOL_FINISHED);
}

TEST(SndTrackRouter, TrackThatMetDataNotReadyMakesTheOthersWait)
{
	FRouterRig Rig(SndWriteMultiTrack(Layout(3, 4000)), 3);
	for (INT T = 0; T < 3; T++)
		EXPECT_EQ(Rig.Ask(T, 100), C_OK);
	// The next read of chunks comes from track 2 and is not ready.
	Rig.Source.NotReadyReads = {Rig.Source.Reads};
	INT Result = C_OK;
	// Fifty requests of 100 bytes exceed track 2's 4074 bytes, so the refused read has to come up
	// within the loop.
	for (INT Round = 0; Round < 50 && Result == C_OK; Round++)
		Result = Rig.Ask(2, 100);
	ASSERT_EQ(Result, C_DATA_NOT_READY);
	const size_t Before0 = Rig.Got[0].size();
	EXPECT_EQ(Rig.Ask(0, 10), C_DATA_NOT_READY);
	EXPECT_EQ(Rig.Ask(1, 10), C_DATA_NOT_READY);
	EXPECT_EQ(Rig.Got[0].size(), Before0);
	// Track 2 has to get its data before the others are served again; the order of these three
	// requests matters.
	EXPECT_EQ(Rig.Ask(2, 100), C_OK);
	EXPECT_EQ(Rig.Ask(0, 10), C_OK);
	EXPECT_EQ(Rig.Ask(1, 10), C_OK);
}

TEST(SndTrackRouter, ChunkWhoseCountsDoNotFitFailsTheRouter)
{
	std::vector<BYTE> Stream = SndWriteMultiTrack(Layout(2));
	const DWORD Block = Stream[60] | Stream[61] << 8;
	const DWORD Huge = 0x7ffffff0;
	// Skips the 64-byte header, the track-header block and 16 bytes of the first chunk to plant a
	// count far larger than the chunk.
	memcpy(Stream.data() + 64 + Block + 16, &Huge, 4);
	FRouterRig Rig(Stream, 2);
	// Ten bytes are exactly track 0's initial data, so the damaged chunk does not matter until the
	// next request.
	EXPECT_EQ(Rig.Ask(0, 10), C_OK);
	EXPECT_EQ(Rig.Ask(0, 100), C_FINISHED);
	EXPECT_EQ(Rig.Router->GetState(), SND_TOOL_FINISHED);
}

TEST(SndTrackRouter, RegistrationAndTrackCount)
{
	TTrackRouter* Router = nullptr;
	EXPECT_EQ(CreateTrackRouter(&Router, 0), -1);
	ASSERT_EQ(CreateTrackRouter(&Router, 2), 0);
	TRequester A, B, C;
	EXPECT_EQ(Router->RegisterTrack(nullptr, 0), 0);
	EXPECT_EQ(Router->RegisterTrack(&A, 2), 0);
	EXPECT_EQ(Router->RegisterTrack(&A, 0), 1);
	// Slot 0 already belongs to A, and a taken slot is not handed over.
	EXPECT_EQ(Router->RegisterTrack(&B, 0), 0);
	EXPECT_EQ(Router->RegisterTrack(&B, 1), 1);
	EXPECT_EQ(Router->UnregisterTrack(&C), 0);
	EXPECT_EQ(Router->UnregisterTrack(&B), 1);
	EXPECT_FALSE(Router->IsTrackRegistered(1));
	EXPECT_EQ(Router->SetTrackCount(1), 0);
	// A is still registered at this point, so the check below shows that changing the count clears
	// the registrations.
	EXPECT_EQ(Router->SetTrackCount(3), 1);
	EXPECT_FALSE(Router->IsTrackRegistered(0));
	EXPECT_EQ(Router->RegisterTrack(&C, 2), 1);
	DestroyTrackRouter(Router);
	EXPECT_EQ(Router, nullptr);
}
