#include "platform/audio/AudioOutput.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
	constexpr int OutFrames = 2048;

	std::string AudioTempPath(const char* Name)
	{
		return std::string(testing::TempDir()) + Name;
	}

	std::vector<uint8_t> AudioReadFile(const std::string& Path)
	{
		const std::string Bytes = ReadWholeFile(Path);
		return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
	}

	uint32_t AudioWord(const std::vector<uint8_t>& B, size_t At)
	{
		return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | ((uint32_t)B[At + 3] << 24);
	}

	// The pump and the WAV sink for one test.
	struct FPumpAndWav
	{
		std::string Path;
		explicit FPumpAndWav(const std::string& InPath) : Path(InPath)
		{
			unlink(Path.c_str());
			setenv("QOR_AUDIO_WAV", Path.c_str(), 1);
			PlatformAudioSetManualPump(true);
		}
		~FPumpAndWav()
		{
			PlatformAudioSetManualPump(false);
			unsetenv("QOR_AUDIO_WAV");
			unlink(Path.c_str());
		}
	};
}

TEST(AudioOutput, OneHolderAtATimeAndBlockSizesInRange)
{
	EXPECT_EQ(PlatformAudioRelease(), AUDIO_ERROR_NOT_RESERVED);
	EXPECT_EQ(PlatformAudioOutputBlocking(0x8000, nullptr), AUDIO_ERROR_NOT_RESERVED);
	EXPECT_EQ(PlatformAudioReserve(100), AUDIO_ERROR_BAD_SIZE);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	EXPECT_EQ(PlatformAudioReserve(OutFrames), AUDIO_ERROR_BUSY);
	EXPECT_EQ(PlatformAudioOutputBlocking(0x8001, nullptr), AUDIO_ERROR_BAD_VOLUME);
	EXPECT_EQ(PlatformAudioRelease(), AUDIO_OK);
	EXPECT_FALSE(PlatformAudioReserved());
}

// Each pumped block comes out at its volume, in the WAV file as at the
// pump, and the file's sizes are right once the channel is released.
TEST(AudioOutput, PumpedBlocksReachTheWavFileAtTheirVolume)
{
	FPumpAndWav Sinks(AudioTempPath("pumped.wav"));
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	std::vector<int16_t> Block(OutFrames * 2);
	for (int i = 0; i < OutFrames * 2; i++)
		Block[(size_t)i] = (int16_t)(i * 7 - 9000);
	const int Volumes[] = {0x8000, 0x4000, 0};
	// A fourth block keeps the caller outputting; it is never pumped.
	std::thread Out([&] {
		for (int V : Volumes)
			PlatformAudioOutputBlocking(V, Block.data());
		PlatformAudioOutputBlocking(0x8000, Block.data());
	});
	std::vector<int16_t> Pumped(OutFrames * 2);
	std::vector<int16_t> Expected;
	for (int V : Volumes)
	{
		ASSERT_TRUE(PlatformAudioPump(Pumped.data()));
		for (int i = 0; i < OutFrames * 2; i++)
			EXPECT_EQ(Pumped[(size_t)i], (int16_t)((Block[(size_t)i] * V) >> 15)) << i;
		Expected.insert(Expected.end(), Pumped.begin(), Pumped.end());
	}
	EXPECT_EQ(PlatformAudioBlocksOut(), 3u);
	ASSERT_EQ(PlatformAudioRelease(), AUDIO_OK);
	Out.join();

	const std::vector<uint8_t> File = AudioReadFile(Sinks.Path);
	const size_t Data = Expected.size() * 2;
	ASSERT_EQ(File.size(), 44 + Data);
	EXPECT_EQ(AudioWord(File, 4), 36 + Data);
	EXPECT_EQ(AudioWord(File, 24), 44100u);
	EXPECT_EQ(File[22], 2);
	EXPECT_EQ(File[34], 16);
	EXPECT_EQ(AudioWord(File, 40), Data);
	EXPECT_EQ(memcmp(File.data() + 44, Expected.data(), Data), 0);
}

// A release lets a waiting output go at once, and no pump comes after it.
TEST(AudioOutput, ReleaseNeverWaitsOnAWaitingBlock)
{
	PlatformAudioSetManualPump(true);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	std::vector<int16_t> Block(OutFrames * 2, 100);
	std::thread Out([&] {
		PlatformAudioOutputBlocking(0x8000, Block.data());
		PlatformAudioOutputBlocking(0x8000, Block.data());
	});
	ASSERT_TRUE(PlatformAudioPump(nullptr));
	// The second block waits for a pump that never comes.
	EXPECT_EQ(PlatformAudioRelease(), AUDIO_OK);
	Out.join();
	EXPECT_EQ(PlatformAudioBlocksOut(), 2u);
	EXPECT_FALSE(PlatformAudioPump(nullptr));
	PlatformAudioSetManualPump(false);
}

TEST(AudioOutput, AWavNameThatIsALinkIsNotWrittenThrough)
{
	const std::string Target = AudioTempPath("link-target.bin");
	const std::string Link = AudioTempPath("link.wav");
	{
		std::ofstream(Target) << "keep";
	}
	unlink(Link.c_str());
	ASSERT_EQ(symlink(Target.c_str(), Link.c_str()), 0);
	FPumpAndWav Sinks(Link);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	EXPECT_EQ(PlatformAudioRelease(), AUDIO_OK);
	const std::vector<uint8_t> Kept = AudioReadFile(Target);
	EXPECT_EQ(std::string(Kept.begin(), Kept.end()), "keep");
	unlink(Target.c_str());
}

// A WAV name that is a FIFO (nobody reading it) or a device is refused at
// once, with its warning, and nothing is written into it: the reservation
// goes on without the file.
TEST(AudioOutput, AWavNameThatIsNoPlainFileIsRefusedAtOnce)
{
	const std::string Fifo = AudioTempPath("fifo.wav");
	unlink(Fifo.c_str());
	ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
	for (const std::string& Path : {Fifo, std::string("/dev/null")})
	{
		SCOPED_TRACE(Path);
		testing::internal::CaptureStderr();
		// Set by hand: the names are not the test's to remove.
		setenv("QOR_AUDIO_WAV", Path.c_str(), 1);
		PlatformAudioSetManualPump(true);
		EXPECT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
		EXPECT_EQ(PlatformAudioRelease(), AUDIO_OK);
		PlatformAudioSetManualPump(false);
		unsetenv("QOR_AUDIO_WAV");
		const std::string Err = testing::internal::GetCapturedStderr();
		EXPECT_NE(Err.find("Warning: the sound file " + Path + " cannot be written (it is not a plain file)"), std::string::npos) << Err;
	}
	unlink(Fifo.c_str());
}

// Paced by the frames, every frame lets out exactly the samples of its step
// (the total time so far, rounded down): the WAV file gets them as they go,
// and the frame ends only once the next block of a used-up one has come. A
// reservation with its own clock, and any once the pacing is off, keeps
// the sink's time.
TEST(AudioOutput, TheFramesPaceTheOutputSampleBySample)
{
	const std::string Path = AudioTempPath("paced.wav");
	unlink(Path.c_str());
	setenv("QOR_AUDIO_WAV", Path.c_str(), 1);
	PlatformAudioPaceByFrames(true);
	ASSERT_TRUE(PlatformAudioPacedByFrames());
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	std::atomic<int> Handed{0};
	std::thread Out([&] {
		std::vector<int16_t> Block(OutFrames * 2);
		for (int k = 1;; k++)
		{
			std::fill(Block.begin(), Block.end(), (int16_t)k);
			Handed.store(k);
			if (PlatformAudioOutputBlocking(0x8000, Block.data()) != AUDIO_OK || !PlatformAudioReserved())
				break;
		}
	});
	// Nothing goes while no frame has run.
	std::this_thread::sleep_for(std::chrono::milliseconds(60));
	EXPECT_EQ(Handed.load(), 1);
	double Seconds = 0;
	for (int Frame = 0; Frame < 30; Frame++)
	{
		const float Step = Frame == 7 ? 0.2f : 1.0f / 60.0f;
		PlatformAudioAdvanceFrame(Step);
		Seconds += Step;
		const uint64_t Samples = (uint64_t)(Seconds * AUDIO_OUTPUT_RATE);
		ASSERT_EQ(Handed.load(), (int)(Samples / OutFrames) + 1) << "frame " << Frame;
	}
	PlatformAudioInterrupt();
	PlatformAudioRelease();
	Out.join();
	const std::vector<uint8_t> Wav = AudioReadFile(Path);
	const uint64_t Samples = (uint64_t)(Seconds * AUDIO_OUTPUT_RATE);
	ASSERT_EQ(Wav.size(), 44 + Samples * 4);
	EXPECT_EQ(AudioWord(Wav, 40), Samples * 4);
	for (uint64_t i = 0; i < Samples; i += 997)
		ASSERT_EQ(Wav[44 + i * 4], (uint8_t)(i / OutFrames + 1)) << "sample " << i;

	// Its own clock: a block returns without a frame.
	ASSERT_EQ(PlatformAudioReserve(OutFrames, true), AUDIO_OK);
	EXPECT_EQ(PlatformAudioOutputBlocking(0x8000, nullptr), AUDIO_OK);
	EXPECT_EQ(PlatformAudioBlocksOut(), 1u);
	PlatformAudioRelease();
	// Paced, until the pacing goes off.
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	std::thread Waiting([] { PlatformAudioOutputBlocking(0x8000, nullptr); });
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(PlatformAudioBlocksOut(), 0u);
	PlatformAudioPaceByFrames(false);
	Waiting.join();
	EXPECT_EQ(PlatformAudioBlocksOut(), 1u);
	PlatformAudioRelease();
	unsetenv("QOR_AUDIO_WAV");
	unlink(Path.c_str());
}

// Steps whose sum is a whole number of samples let out exactly that many,
// though the sum of the steps as doubles falls a hair short (24 of 1/12 s,
// the sample logo's two seconds, sum to 1.9999999999999991).
TEST(AudioOutput, StepsThatSumToWholeSamplesLetOutExactlyThose)
{
	const std::string Path = AudioTempPath("whole.wav");
	unlink(Path.c_str());
	setenv("QOR_AUDIO_WAV", Path.c_str(), 1);
	PlatformAudioPaceByFrames(true);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	std::thread Out([] {
		while (PlatformAudioReserved() && PlatformAudioOutputBlocking(0x8000, nullptr) == AUDIO_OK)
		{
		}
	});
	for (int Picture = 0; Picture < 24; Picture++)
		PlatformAudioAdvanceFrame(1.0 / 12.0);
	PlatformAudioInterrupt();
	PlatformAudioRelease();
	Out.join();
	PlatformAudioPaceByFrames(false);
	EXPECT_EQ(AudioReadFile(Path).size(), 44u + 2u * AUDIO_OUTPUT_RATE * 4u);
	unsetenv("QOR_AUDIO_WAV");
	unlink(Path.c_str());
}

// Paced by the frames, an owner that asks for its turn mixes its first
// block only once a frame asks for samples, and each later one while the
// frame that used up the block before it waits: every block is mixed
// inside a frame, so what it holds depends on the frames alone. Unpaced,
// the turn comes at once.
TEST(AudioOutput, APacedOwnerMixesEachBlockInsideAFrame)
{
	PlatformAudioPaceByFrames(true);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	constexpr int Frames = 40;
	std::atomic<int> Frame{0};
	std::atomic<bool> Stop{false};
	std::atomic<int> Mixed{0};
	std::vector<std::atomic<int>> MixedIn(Frames);
	std::thread Out([&] {
		std::vector<int16_t> Block(OutFrames * 2);
		for (;;)
		{
			PlatformAudioAwaitMixTurn();
			if (Stop.load())
				break;
			const int k = Mixed.load();
			if (k < Frames)
				MixedIn[k].store(Frame.load());
			Mixed.store(k + 1);
			if (PlatformAudioOutputBlocking(0x8000, Block.data()) != AUDIO_OK)
				break;
		}
	});
	// A second thread that is no frame gets no turn.
	std::this_thread::sleep_for(std::chrono::milliseconds(60));
	EXPECT_EQ(Mixed.load(), 0);
	double Seconds = 0;
	std::vector<int> UsedUpIn;
	for (int f = 1; f <= Frames; f++)
	{
		Frame.store(f);
		PlatformAudioAdvanceFrame(1.0 / 60.0);
		Seconds += 1.0 / 60.0;
		const uint64_t Samples = (uint64_t)(Seconds * AUDIO_OUTPUT_RATE);
		while ((int)UsedUpIn.size() < (int)(Samples / OutFrames))
			UsedUpIn.push_back(f);
		// The block being let out, and the next one of a used-up block.
		ASSERT_EQ(Mixed.load(), (int)(Samples / OutFrames) + 1) << "frame " << f;
	}
	// The first in the first frame, each later one in the frame that used
	// up the one before.
	EXPECT_EQ(MixedIn[0].load(), 1);
	for (size_t k = 1; k < UsedUpIn.size(); k++)
		EXPECT_EQ(MixedIn[k].load(), UsedUpIn[k - 1]) << "block " << k;
	Stop.store(true);
	PlatformAudioInterrupt();
	PlatformAudioRelease();
	Out.join();

	PlatformAudioPaceByFrames(false);
	ASSERT_EQ(PlatformAudioReserve(OutFrames), AUDIO_OK);
	PlatformAudioAwaitMixTurn();
	PlatformAudioRelease();
}
