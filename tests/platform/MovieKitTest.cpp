/*
 * Drives the movie player through its platform calls, on small clips that each test writes into
 * the host or disc folder first. Where pictures are checked, a test opens a clip, registers frame
 * buffers through the fixture, decodes a frame and compares one sampled pixel with the value the
 * clip writer gave that frame. The sound tests read what reaches the output instead, from the
 * manual pump or from a WAV file. The clock, disc and audio switches belong to the whole process,
 * so a test that changes one has to see it put back.
 */
#include "platform/Clock.h"
#include "platform/MemoryMap.h"
#include "platform/MovieKit.h"
#include "platform/MovieSound.h"
#include "platform/audio/AudioOutput.h"
#include "tests/platform/FileFixture.h"
#include "devkit/movie/MovieWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
	class MovieKitTest : public FFileServiceTest
	{
	protected:
		// The movie keeps the address given at registration and updates FrameNum here as it
		// decodes, so this object must stay in place while a movie uses it.
		FMovieFrameBuffers Buffers;

		void TearDown() override
		{
			// A failed ASSERT leaves the test body early but still gets here, so no later test
			// inherits a stopped clock or a missing disc.
			PlatformSetManualClock(false);
			PlatformDiscSimulateRemoval(false);
			FFileServiceTest::TearDown();
		}

		// Planes one after another in graphics memory behind the frame buffers.
		void Register(FMovie* M)
		{
			// Fills in the frame count and plane sizes that the layout below is computed from, so
			// it has to come first.
			PlatformMovieGetFrameBuffersInfo(M, &Buffers);
			uint32_t At = EDRAM_BASE + 0x154000;
			for (uint32_t i = 0; i < Buffers.TotalFrames; i++)
			{
				FMovieFrameBuffer& F = Buffers.Frames[i];
				F.Luma = {1, At, Buffers.LumaWidth};
				At += Buffers.LumaWidth * Buffers.LumaHeight;
				F.CbPlane = {1, At, Buffers.ChromaWidth};
				At += Buffers.ChromaWidth * Buffers.ChromaHeight;
				F.CrPlane = {1, At, Buffers.ChromaWidth};
				At += Buffers.ChromaWidth * Buffers.ChromaHeight;
			}
			ASSERT_EQ(PlatformMovieRegisterFrameBuffers(M, &Buffers), 0);
		}

		// The luma at the top-left of the picture in the frame buffer to show.
		int ShownLuma()
		{
			return *(uint8_t*)PlatformPtr(Buffers.Frames[Buffers.FrameNum].Luma.Buffer);
		}

		int ShownCr()
		{
			return *(uint8_t*)PlatformPtr(Buffers.Frames[Buffers.FrameNum].CrPlane.Buffer);
		}
	};

	// Decoding can be lossy, so a sample may be off by up to 2: for 200, anything from 198 to 202
	// passes.
	bool Near(int A, int B)
	{
		return abs(A - B) <= 2;
	}
}

TEST_F(MovieKitTest, DecodesEveryFrameInOrderWithEitherCodec)
{
	for (const char* Codec : {"mpeg4", "ffv1"})
	{
		FTestMovieSpec Spec;
		Spec.Codec = Codec;
		Spec.Width = 40;
		Spec.Height = 20;
		Spec.Frames = 12;
		Spec.Cr = 200;
		ASSERT_TRUE(WriteTestMovie(HostDir + "/clip.bik", Spec));
		// The upper-case name has to find the lower-case file written above.
		FMovie* M = PlatformMovieOpen("host0:CLIP.BIK", 0x104400);
		ASSERT_NE(M, nullptr) << Codec;
		EXPECT_EQ(M->Width, 40u);
		EXPECT_EQ(M->Height, 20u);
		EXPECT_EQ(M->Frames, 12u);
		// Movie frame numbers count from 1, while the loop index below and TestMovieLuma count
		// from 0.
		EXPECT_EQ(M->FrameNum, 1u);
		EXPECT_DOUBLE_EQ(PlatformMovieFrameRate(M), 4.0);
		Register(M);
		EXPECT_EQ(Buffers.ChromaWidth, 20u);
		EXPECT_EQ(Buffers.ChromaHeight, 10u);
		uint32_t Previous = 99;
		for (int i = 0; i < 12; i++)
		{
			ASSERT_EQ(PlatformMovieDoFrame(M), 0) << Codec << " frame " << i;
			EXPECT_NE(Buffers.FrameNum, Previous); // the buffers alternate
			Previous = Buffers.FrameNum;
			EXPECT_TRUE(Near(ShownLuma(), TestMovieLuma(i))) << Codec << " frame " << i << ": " << ShownLuma();
			EXPECT_TRUE(Near(ShownCr(), 200)) << ShownCr();
			PlatformMovieNextFrame(M);
		}
		EXPECT_EQ(M->FrameNum, 12u); // stays at the last frame
		PlatformMovieClose(M);
	}
}

TEST_F(MovieKitTest, GoToAFrameDecodesThatFrameNext)
{
	FTestMovieSpec Spec;
	Spec.Frames = 30;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/clip.bik", Spec));
	FMovie* M = PlatformMovieOpen("host0:clip.bik", 0);
	ASSERT_NE(M, nullptr);
	Register(M);
	// The order covers a long jump ahead, a jump back, the frame right after the one just decoded,
	// the last frame and a return to the first.
	for (uint32_t Target : {20u, 5u, 6u, 30u, 1u})
	{
		PlatformMovieGoto(M, Target);
		EXPECT_EQ(M->FrameNum, Target);
		ASSERT_EQ(PlatformMovieDoFrame(M), 0);
		EXPECT_TRUE(Near(ShownLuma(), TestMovieLuma((int)Target - 1))) << Target << ": " << ShownLuma();
	}
	// A target past the end is clamped to the last frame.
	PlatformMovieGoto(M, 1000);
	EXPECT_EQ(M->FrameNum, 30u);
	PlatformMovieClose(M);
}

TEST_F(MovieKitTest, WaitPacesFramesAtTheMovieRate)
{
	FTestMovieSpec Spec;
	Spec.Frames = 4;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/clip.bik", Spec));
	// The clock counts microseconds, and at 4 frames a second a frame lasts 250000 of them. After
	// 249999 the second frame is still early and the wait answers nonzero; one more makes it due.
	PlatformSetManualClock(true, 1000000);
	FMovie* M = PlatformMovieOpen("host0:clip.bik", 0);
	ASSERT_NE(M, nullptr);
	EXPECT_EQ(PlatformMovieWait(M), 0); // the first frame is due at once
	PlatformMovieNextFrame(M);
	EXPECT_NE(PlatformMovieWait(M), 0);
	PlatformAdvanceManualClock(249999);
	EXPECT_NE(PlatformMovieWait(M), 0);
	PlatformAdvanceManualClock(1);
	EXPECT_EQ(PlatformMovieWait(M), 0);
	// After a jump the clock starts again from the frame gone to.
	PlatformMovieGoto(M, 3);
	EXPECT_EQ(PlatformMovieWait(M), 0);
	PlatformMovieNextFrame(M);
	EXPECT_NE(PlatformMovieWait(M), 0);
	PlatformMovieClose(M);
}

TEST_F(MovieKitTest, FilesThatAreNotMoviesAndBadBuffersAreRefused)
{
	Put(HostDir + "/junk.bik", std::string(5000, 'x'));
	EXPECT_EQ(PlatformMovieOpen("host0:junk.bik", 0), nullptr);
	EXPECT_EQ(PlatformMovieOpen("host0:missing.bik", 0), nullptr);
	EXPECT_EQ(PlatformMovieOpen("host0:../escape.bik", 0), nullptr);
	EXPECT_EQ(PlatformMovieOpen(nullptr, 0), nullptr);

	FTestMovieSpec Spec;
	Spec.Frames = 2;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/clip.bik", Spec));
	// A truncated movie opens or not, but never reads out of bounds.
	std::string Whole = Get(HostDir + "/clip.bik");
	Put(HostDir + "/cut.bik", Whole.substr(0, Whole.size() / 2));
	// Both outcomes are accepted, but a movie that does open still has to be closed.
	if (FMovie* Cut = PlatformMovieOpen("host0:cut.bik", 0))
		PlatformMovieClose(Cut);

	FMovie* M = PlatformMovieOpen("host0:clip.bik", 0);
	ASSERT_NE(M, nullptr);
	FMovieFrameBuffers B;
	PlatformMovieGetFrameBuffersInfo(M, &B);
	EXPECT_EQ(PlatformMovieRegisterFrameBuffers(M, &B), -1); // no buffers
	B.Frames[0].Luma = {1, USER_MEMORY_BASE - 64, 32};
	EXPECT_EQ(PlatformMovieRegisterFrameBuffers(M, &B), -1); // outside the console's memory
	// Both registrations above were refused, and a refusal leaves the movie without buffers to
	// decode into.
	EXPECT_EQ(PlatformMovieDoFrame(M), -1);                  // nothing registered
	PlatformMovieClose(M);
}

TEST_F(MovieKitTest, ATakenOutDiscRaisesTheReadErrorAndTheMovieOpensAgain)
{
	FTestMovieSpec Spec;
	Spec.Noise = true;
	Spec.Frames = 24;
	Spec.Width = 64;
	Spec.Height = 64;
	ASSERT_TRUE(WriteTestMovie(DiscDir + "/clip.bik", Spec));
	FMovie* M = PlatformMovieOpen("disc0:/CLIP.BIK", 0);
	ASSERT_NE(M, nullptr);
	Register(M);
	ASSERT_EQ(PlatformMovieDoFrame(M), 0);
	PlatformDiscSimulateRemoval(true);
	int Decoded = 0;
	// Frames already read may still decode after the disc is gone, so the error can come some
	// frames later. The limit of 24 ends the loop if it never comes, and the ASSERT below then
	// fails.
	while (!M->ReadError && Decoded < 24)
	{
		PlatformMovieNextFrame(M);
		PlatformMovieDoFrame(M);
		Decoded++;
	}
	ASSERT_TRUE(M->ReadError);
	// Taken before the close, since M must not be used after it.
	uint32_t Reached = M->FrameNum;
	PlatformMovieClose(M);
	EXPECT_EQ(PlatformMovieOpen("disc0:/CLIP.BIK", 0), nullptr);

	PlatformDiscSimulateRemoval(false);
	PlatformDiscActivate();
	M = PlatformMovieOpen("disc0:/CLIP.BIK", 0);
	ASSERT_NE(M, nullptr);
	// The reopened movie starts at frame 1 with nothing registered, so it needs its own
	// registration and a jump to where the first one stopped.
	Register(M);
	PlatformMovieGoto(M, Reached);
	ASSERT_EQ(PlatformMovieDoFrame(M), 0);
	EXPECT_TRUE(Near(ShownLuma(), TestMovieLuma((int)Reached - 1)));
	PlatformMovieClose(M);
}

// A Goto takes the sound to that frame's time: the tone of 250.5 Hz is
// half a cycle on there, so the block after the Goto is the first one
// negated.
TEST_F(MovieKitTest, AGotoTakesTheSoundToThatFramesTime)
{
	FTestMovieSpec Spec;
	Spec.Frames = 8;
	Spec.AudioTones = {250.5};
	ASSERT_TRUE(WriteTestMovie(HostDir + "/tone.bik", Spec));
	PlatformAudioSetManualPump(true);
	const int Track = 0;
	// The choice of tracks is made before the open and names no movie, so it is undone at the end
	// of the test.
	PlatformMovieSetSoundTracks(1, &Track);
	FMovie* M = PlatformMovieOpen("host0:tone.bik", 0);
	ASSERT_NE(M, nullptr);
	EXPECT_TRUE(PlatformAudioReserved());
	PlatformMovieSetVolume(M, 0, 32768);
	Register(M);
	ASSERT_EQ(PlatformMovieDoFrame(M), 0);
	// The block for time 0 has to be waiting before the jump. Otherwise First could already hold
	// sound from frame 5, and the two blocks would not be opposites.
	ASSERT_TRUE(PlatformAudioWaitForOutput());
	PlatformMovieGoto(M, 5); // 1.0 s at 4 frames a second
	std::vector<int16_t> First(4096), Second(4096);
	ASSERT_TRUE(PlatformAudioPump(First.data(), false));
	ASSERT_TRUE(PlatformAudioPump(Second.data(), false));
	// Silence also equals its own negation, so more than 1000 of the 4096 values must be louder
	// than 8000 to show that the tone is there.
	int Loud = 0;
	for (size_t i = 0; i < First.size(); i++)
	{
		EXPECT_NEAR(Second[i], -First[i], 40) << i;
		Loud += abs(First[i]) > 8000;
	}
	EXPECT_GT(Loud, 1000);
	PlatformMovieClose(M);
	EXPECT_FALSE(PlatformAudioReserved());
	PlatformAudioSetManualPump(false);
	PlatformMovieSetSoundTracks(0, nullptr);
}

// Paced by its pictures (a replay), a movie's sound lets out only the time
// it is given, and where the pictures outlast the track silence follows at
// once instead of the output waiting for a block that never comes.
TEST_F(MovieKitTest, APacedSoundLetsOutItsTimeAndSilencePastTheTrack)
{
	FTestMovieSpec Spec;
	Spec.Frames = 4; // one second
	Spec.AudioTones = {500};
	ASSERT_TRUE(WriteTestMovie(HostDir + "/tone.bik", Spec));
	const std::string Wav = HostDir + "/paced.wav";
	// Set before the open, because the output takes the file name when it is reserved.
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	FMovieSound* Sound = PlatformMovieSoundOpen("host0:tone.bik", 0, true);
	ASSERT_NE(Sound, nullptr);
	EXPECT_TRUE(PlatformAudioPacedByFrames());
	PlatformMovieSoundSetVolume(Sound, 32768);
	PlatformMovieSoundStart(Sound);
	const auto Start = std::chrono::steady_clock::now();
	// Twelve steps of 0.25 s ask for three seconds from a one-second track, so the last eight lie
	// past its end.
	for (int Quarter = 0; Quarter < 12; Quarter++)
		PlatformMovieSoundAdvance(Sound, 0.25);
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(4));
	PlatformMovieSoundClose(Sound);
	PlatformAudioPaceByFrames(false);
	unsetenv("QOR_AUDIO_WAV");

	const std::string Bytes = Get(Wav);
	// A 44-byte header, then three seconds of two 16-bit channels, which is 4 bytes per sample
	// pair.
	ASSERT_EQ(Bytes.size(), 44u + 3u * AUDIO_OUTPUT_RATE * 4u);
	std::vector<int16_t> S((Bytes.size() - 44) / 2);
	memcpy(S.data(), Bytes.data() + 44, S.size() * 2);
	// From and To count sample pairs; doubling them gives indexes into the interleaved channels.
	const auto Loudest = [&](size_t From, size_t To) {
		int Most = 0;
		for (size_t i = From * 2; i < To * 2; i++)
			Most = std::max(Most, abs((int)S[i]));
		return Most;
	};
	EXPECT_GT(Loudest(0, AUDIO_OUTPUT_RATE), Spec.AudioAmplitude * 9 / 10); // the track
	// The first 2048 pairs after the one-second mark are left out, so the track's tail may run a
	// little over it.
	EXPECT_EQ(Loudest(AUDIO_OUTPUT_RATE + 2048, 3 * AUDIO_OUTPUT_RATE), 0); // silence after it
}
