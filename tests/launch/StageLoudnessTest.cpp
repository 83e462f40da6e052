// The stages' loudness over their spans of a run's sound file, and which
// stage frames the contact sheet shows and how it lays them out.
#include "launch/ContactSheet.h"
#include "launch/StageLoudness.h"
#include "platform/Display.h"
#include "platform/audio/AudioSinks.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
	std::vector<int16_t> SamplesOf(const FRunSound& Sound)
	{
		return std::vector<int16_t>(Sound.Pcm, Sound.Pcm + Sound.Frames * 2);
	}
}

// A silent stage, then a loud one (a square wave at half of full scale,
// -6.0 dBFS), then two stages that begin together at a quiet part: the
// spans run from one stage's frame to the next later one's, the last to
// the file's end, and stages that begin together share theirs.
TEST(StageLoudnessTest, EachStageIsMeasuredOverItsSpanOfTheRunsSound)
{
	std::vector<int16_t> Pcm;
	for (int i = 0; i < 100; i++)
		Pcm.insert(Pcm.end(), {0, 0});
	for (int i = 0; i < 200; i++)
		Pcm.insert(Pcm.end(), {(int16_t)(i % 2 ? 16384 : -16384), (int16_t)(i % 2 ? -16384 : 16384)});
	for (int i = 0; i < 50; i++)
		Pcm.insert(Pcm.end(), {328, -328});
	const std::string Path = (std::filesystem::temp_directory_path() / ("qor_stage_loudness_" + std::to_string(getpid()) + ".wav")).string();
	// The file as the audio output writes it: while it is still being
	// written (its sizes not set yet) and once it is closed.
	FAudioWavFile Writer;
	ASSERT_TRUE(Writer.Open(Path.c_str()));
	Writer.Write(Pcm.data(), (int)Pcm.size() / 2);
	FRunSound Read;
	ASSERT_TRUE(ReadRunSound(Path.c_str(), Read));
	EXPECT_EQ(SamplesOf(Read), Pcm);
	Writer.Close();
	ASSERT_TRUE(ReadRunSound(Path.c_str(), Read));
	EXPECT_EQ(SamplesOf(Read), Pcm);
	// Only 16-bit stereo is such a sound: a mono or an 8-bit header is refused.
	std::string Bytes = ReadWholeFile(Path);
	for (const auto& [Offset, Value] : {std::pair{22, 1}, std::pair{34, 8}})
	{
		std::string Other = Bytes;
		Other[Offset] = (char)Value;
		WriteWholeFile(Path, Other);
		EXPECT_FALSE(ReadRunSound(Path.c_str(), Read)) << "byte " << Offset << " set to " << Value;
	}
	WriteWholeFile(Path, Bytes);
	ASSERT_TRUE(ReadRunSound(Path.c_str(), Read));
	std::filesystem::remove(Path);

	std::vector<uint64_t> Lengths;
	const std::vector<double> Levels = StageLoudness(Read.Pcm, Read.Frames, {0, 100, 300, 300}, Lengths);
	ASSERT_EQ(Levels.size(), 4u);
	EXPECT_EQ(LoudnessText(Levels[0]), "silent");
	EXPECT_EQ(LoudnessText(Levels[1]), "-6.0 dBFS");
	EXPECT_EQ(LoudnessText(Levels[2]), "-40.0 dBFS");
	EXPECT_EQ(Levels[2], Levels[3]);
	EXPECT_EQ(Lengths, (std::vector<uint64_t>{100, 200, 50, 50}));
	// A stage past the sound's end has an empty span, which is silent.
	EXPECT_EQ(LoudnessText(StageLoudness(Read.Pcm, Read.Frames, {0, 400}, Lengths)[1]), "silent");
	EXPECT_EQ(Lengths[1], 0u);

	// What is not such a file is refused.
	WriteWholeFile(Path, "RIFX and not a sound at all, no header here");
	EXPECT_FALSE(ReadRunSound(Path.c_str(), Read));
	std::filesystem::remove(Path);
	EXPECT_FALSE(ReadRunSound(Path.c_str(), Read));
}

// Up to the sheet's limit every picture has its cell, in run order, once
// (stages of one frame share it); beyond it only the first stage of each
// kind keeps one.
TEST(StageLoudnessTest, TheSheetShowsEachPictureOnceAndTheFirstStageOfEachKindWhenThereAreMany)
{
	EXPECT_EQ(ChooseSheetCells({0, 2, 0, 5}, {true, false, true, true}, {10, 11, 12, 13}), (std::vector<size_t>{0, 2, 3}));
	// A level and its first page on one frame: one cell, the level's.
	EXPECT_EQ(ChooseSheetCells({2, 0, 0, 5}, {true, true, true, true}, {10, 10, 12, 12}), (std::vector<size_t>{0, 2}));
	std::vector<INT> Kinds;
	std::vector<uint64_t> Pictures;
	for (int i = 0; i < SHEET_MAX_CELLS + 1; i++)
	{
		Kinds.push_back(i < 3 ? 4 - i : i % 3 + 2);
		Pictures.push_back((uint64_t)i);
	}
	const std::vector<bool> All(Kinds.size(), true);
	EXPECT_EQ(ChooseSheetCells(std::vector<INT>(Kinds.begin(), Kinds.end() - 1), std::vector<bool>(All.begin(), All.end() - 1),
				  std::vector<uint64_t>(Pictures.begin(), Pictures.end() - 1))
				  .size(),
		(size_t)SHEET_MAX_CELLS);
	// Kinds 4, 3, 2 first, then 2, 3, 4 again and again.
	EXPECT_EQ(ChooseSheetCells(Kinds, All, Pictures), (std::vector<size_t>{0, 1, 2}));
	// Stages sharing pictures fit where as many stages of their own would not.
	Pictures.back() = Pictures.front();
	EXPECT_EQ(ChooseSheetCells(Kinds, All, Pictures).size(), (size_t)SHEET_MAX_CELLS);
}

// A frame halves into the mean of each square of four pixels, and five
// cells lie four to a row with the gap's grey between and around them.
TEST(StageLoudnessTest, TheSheetLaysHalfSizeFramesOutFourToARow)
{
	std::vector<uint8_t> Frame((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3, 0);
	// The top-left square: 0, 100, 200 and 101 in red.
	Frame[0] = 0, Frame[3] = 100, Frame[DISPLAY_WIDTH * 3] = 200, Frame[DISPLAY_WIDTH * 3 + 3] = 101;
	const std::vector<uint8_t> Small = HalveFrame(Frame.data());
	ASSERT_EQ(Small.size(), (size_t)SHEET_CELL_WIDTH * SHEET_CELL_HEIGHT * 3);
	EXPECT_EQ(Small[0], 100);
	EXPECT_EQ(Small[3], 0);

	std::vector<uint8_t> White(Small.size(), 255);
	std::vector<const std::vector<uint8_t>*> Cells(5, &White);
	std::vector<uint8_t> Sheet;
	INT Width = 0, Height = 0;
	DrawContactSheet(Cells, Sheet, Width, Height);
	EXPECT_EQ(Width, SHEET_GAP + 4 * (SHEET_CELL_WIDTH + SHEET_GAP));
	EXPECT_EQ(Height, SHEET_GAP + 2 * (SHEET_CELL_HEIGHT + SHEET_GAP));
	const auto At = [&](INT X, INT Y) { return Sheet[((size_t)Y * Width + X) * 3]; };
	EXPECT_EQ(At(0, 0), SHEET_GAP_GREY);
	EXPECT_EQ(At(SHEET_GAP, SHEET_GAP), 255);
	EXPECT_EQ(At(SHEET_GAP + SHEET_CELL_WIDTH, SHEET_GAP), SHEET_GAP_GREY);
	const INT SecondRow = SHEET_GAP * 2 + SHEET_CELL_HEIGHT;
	EXPECT_EQ(At(SHEET_GAP, SecondRow), 255) << "the fifth cell starts the second row";
	EXPECT_EQ(At(SHEET_GAP * 2 + SHEET_CELL_WIDTH, SecondRow), SHEET_GAP_GREY) << "and is its only one";
}
