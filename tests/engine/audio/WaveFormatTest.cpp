// The RIFF WAVE walk under "TUMSA" sounds: what it reads of a header, and
// that damaged sizes end the walk without reading outside the bytes.
#include "devkit/audio/WaveWriter.h"
#include "engine/audio/WaveFormat.h"
#include "tests/fuzz/WaveFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	std::vector<BYTE> WaveOf(INT Channels, INT Bits, INT Rate, INT DataBytes)
	{
		TArray<BYTE> Bytes = WriteWaveBytes(Channels, Bits, Rate, DataBytes);
		return std::vector<BYTE>(Bytes.begin(), Bytes.end());
	}

	void PutDword(std::vector<BYTE>& Bytes, size_t At, DWORD Value)
	{
		for (int i = 0; i < 4; i++)
			Bytes[At + i] = (BYTE)(Value >> (8 * i));
	}

	// Offsets in the writer's layout.
	constexpr size_t FormatChunk = 12, FormatSize = 16, DataChunk = 36, DataSize = 40, DataStart = 44;

	// Each damaged form of a good header, as the fuzz corpus holds them too.
	struct FWaveCase
	{
		const char* Name;
		std::vector<BYTE> Bytes;
		bool Parses;
		DWORD Present;
	};

	std::vector<FWaveCase> WaveCases()
	{
		const std::vector<BYTE> Good = WaveOf(1, 16, 22050, 100);
		std::vector<FWaveCase> Cases;
		Cases.push_back({"valid", Good, true, 100});
		std::vector<BYTE> B = Good;
		memcpy(&B[8], "WAVF", 4);
		Cases.push_back({"not-wave", B, false, 0});
		B = Good;
		memcpy(&B[FormatChunk], "fmx ", 4);
		Cases.push_back({"no-fmt", B, false, 0});
		B = Good;
		memcpy(&B[DataChunk], "dat ", 4);
		Cases.push_back({"no-data", B, false, 0});
		// The data chunk declares far more than is there: its bytes are
		// those present, and the walk ends at the end.
		B = Good;
		PutDword(B, DataSize, 0xFFFFFFF0u);
		Cases.push_back({"data-past-end", B, true, 100});
		// A chunk before "data" whose size reaches past 4 GiB: the walk ends
		// instead of wrapping round, so "data" is never seen.
		B = Good;
		PutDword(B, FormatSize, 0xFFFFFFFFu);
		Cases.push_back({"fmt-size-wraps", B, false, 0});
		// A "fmt " chunk whose fields are cut off by the end.
		B = std::vector<BYTE>(Good.begin(), Good.begin() + FormatChunk + 8 + 10);
		Cases.push_back({"fmt-cut", B, false, 0});
		B = std::vector<BYTE>(Good.begin(), Good.begin() + DataStart + 3);
		Cases.push_back({"data-cut", B, true, 3});
		Cases.push_back({"short", std::vector<BYTE>(Good.begin(), Good.begin() + 11), false, 0});
		Cases.push_back({"odd-chunk", WaveOf(1, 8, 8000, 7), true, 7});
		return Cases;
	}
}

TEST(WaveFormat, TheHeaderGivesTheFormatAndTheDataInsideTheBytes)
{
	for (const FWaveCase& Case : WaveCases())
	{
		SCOPED_TRACE(Case.Name);
		FWaveFormat Format;
		// A copy of exactly the case's size: the sanitizer build catches a
		// read past it.
		std::vector<BYTE> Exact(Case.Bytes);
		const bool Parsed = ParseWave(Exact.data(), (INT)Exact.size(), Format);
		EXPECT_EQ(Parsed, Case.Parses);
		if (!Parsed)
		{
			EXPECT_EQ(WaveDuration(Format), 0.f) << "a failed parse has no duration";
			continue;
		}
		EXPECT_EQ(Format.FormatTag, 1);
		EXPECT_EQ(Format.SampleBytes, Case.Present);
		EXPECT_GE(Format.SampleData, Exact.data());
		EXPECT_LE(Format.SampleData + Format.SampleBytes, Exact.data() + Exact.size());
		EXPECT_EQ(RunWaveFuzzInput(Exact.data(), Exact.size()), nullptr);
	}
	FWaveFormat Format;
	const std::vector<BYTE> Second = WaveOf(1, 16, 22050, 44100);
	ASSERT_TRUE(ParseWave(Second.data(), (INT)Second.size(), Format));
	EXPECT_EQ(Format.Channels, 1);
	EXPECT_EQ(Format.SamplesPerSec, 22050u);
	EXPECT_EQ(Format.AvgBytesPerSec, 44100u);
	EXPECT_EQ(Format.BlockAlign, 2);
	EXPECT_EQ(Format.BitsPerSample, 16);
	EXPECT_FLOAT_EQ(WaveDuration(Format), 1.f);
	// The duration keeps the declared size, however much is there.
	std::vector<BYTE> Short(Second.begin(), Second.begin() + DataStart + 10);
	ASSERT_TRUE(ParseWave(Short.data(), (INT)Short.size(), Format));
	EXPECT_EQ(Format.SampleBytes, 10u);
	EXPECT_FLOAT_EQ(WaveDuration(Format), 1.f);
}

// Replays the seed corpus of the wave fuzz target.
TEST(FuzzCorpus, Wave)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Wave");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Wave");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunWaveFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Writes the seeds: QOR_WRITE_WAVE_CORPUS=1 refreshes tests/fuzz/corpus/Wave.
TEST(FuzzCorpus, WriteWaveCorpus)
{
	if (!getenv("QOR_WRITE_WAVE_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_WAVE_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("Wave");
	std::filesystem::create_directories(Folder);
	for (const FWaveCase& Case : WaveCases())
	{
		std::ofstream Out(Folder / Case.Name, std::ios::binary);
		Out.write((const char*)Case.Bytes.data(), (std::streamsize)Case.Bytes.size());
	}
}
