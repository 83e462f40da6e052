#include "platform/audio/AudioOutput.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The WAV file of the output across reservations: the output handed from
// one holder to the next (the sound engine to a movie and back) goes on in
// the file it wrote, unless that file was taken away or changed meanwhile.
namespace
{
	constexpr int Frames = 2048;

	std::vector<uint8_t> ReadBytes(const std::string& Path)
	{
		const std::string Bytes = ReadWholeFile(Path);
		return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
	}

	uint32_t Word(const std::vector<uint8_t>& B, size_t At)
	{
		return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | ((uint32_t)B[At + 3] << 24);
	}

	// One holder: reserves the channel with QOR_AUDIO_WAV at Path, outputs
	// one block of Value (pumped) and releases.
	void HoldOnce(const std::string& Path, int16_t Value)
	{
		setenv("QOR_AUDIO_WAV", Path.c_str(), 1);
		ASSERT_EQ(PlatformAudioReserve(Frames), AUDIO_OK);
		std::vector<int16_t> Block(Frames * 2, Value);
		// A second block keeps the caller outputting; the release ends it.
		std::thread Out([&] {
			PlatformAudioOutputBlocking(0x8000, Block.data());
			PlatformAudioOutputBlocking(0x8000, Block.data());
		});
		EXPECT_TRUE(PlatformAudioPump(nullptr));
		EXPECT_EQ(PlatformAudioRelease(), AUDIO_OK);
		Out.join();
		unsetenv("QOR_AUDIO_WAV");
	}

	// The blocks' values in the file, one per block, after checking its
	// sizes.
	std::vector<int16_t> BlockValues(const std::string& Path)
	{
		const std::vector<uint8_t> File = ReadBytes(Path);
		std::vector<int16_t> Values;
		if (File.size() < 44)
			return Values;
		EXPECT_EQ(Word(File, 4), File.size() - 8);
		EXPECT_EQ(Word(File, 40), File.size() - 44);
		for (size_t At = 44; At + Frames * 4 <= File.size(); At += Frames * 4)
			Values.push_back((int16_t)(File[At] | (File[At + 1] << 8)));
		return Values;
	}
}

TEST(AudioWavContinuation, TheFileGoesOnUnlessItWasTakenOrChanged)
{
	const std::string Path = std::string(testing::TempDir()) + "handed-" + std::to_string(getpid()) + ".wav";
	const std::string Other = Path + ".other.wav";
	struct FCase
	{
		const char* Name;
		// Done between the two holders.
		std::function<void()> Between;
		std::vector<int16_t> Kept;
	} Cases[] = {
		{"handed over", [] {}, {100, 200}},
		{"removed", [&] { unlink(Path.c_str()); }, {200}},
		{"written by someone else", [&] { std::ofstream(Path, std::ios::app) << "x"; }, {200}},
		{"another file in between", [&] { HoldOnce(Other, 300); }, {200}},
	};
	PlatformAudioSetManualPump(true);
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		unlink(Path.c_str());
		HoldOnce(Path, 100);
		C.Between();
		HoldOnce(Path, 200);
		EXPECT_EQ(BlockValues(Path), C.Kept);
	}
	PlatformAudioSetManualPump(false);
	unlink(Path.c_str());
	unlink(Other.c_str());
}

// Across a switch to another module (an exec of the process, which forgets
// the file it wrote): the handed-over place lets the new module's first
// holder go on in the file, unless the file was changed meanwhile. Another
// holder's file in between stands in for the forgotten one.
TEST(AudioWavContinuation, TheFileGoesOnInTheNextModule)
{
	const std::string Path = std::string(testing::TempDir()) + "module-" + std::to_string(getpid()) + ".wav";
	const std::string Other = Path + ".other.wav";
	struct FCase
	{
		const char* Name;
		std::function<void()> Between;
		std::vector<int16_t> Kept;
	} Cases[] = {
		{"handed over", [] {}, {100, 200}},
		{"written by someone else", [&] { std::ofstream(Path, std::ios::app) << "x"; }, {200}},
	};
	PlatformAudioSetManualPump(true);
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		unlink(Path.c_str());
		HoldOnce(Path, 100);
		PlatformAudioHandOver();
		EXPECT_EQ(PlatformAudioWavFrames(), (uint64_t)Frames) << "the file as handed over";
		const char* Left = getenv("QOR_AUDIO_WAV_RESUME");
		ASSERT_NE(Left, nullptr);
		const std::string Resume = Left;
		unsetenv("QOR_AUDIO_WAV_RESUME");
		HoldOnce(Other, 300);
		C.Between();
		setenv("QOR_AUDIO_WAV_RESUME", Resume.c_str(), 1);
		HoldOnce(Path, 200);
		EXPECT_EQ(getenv("QOR_AUDIO_WAV_RESUME"), nullptr) << "taken once";
		EXPECT_EQ(BlockValues(Path), C.Kept);
		EXPECT_EQ(PlatformAudioWavFrames(), C.Kept.size() * Frames) << "the earlier module's sound counted in";
	}
	PlatformAudioSetManualPump(false);
	unlink(Path.c_str());
	unlink(Other.c_str());
}
