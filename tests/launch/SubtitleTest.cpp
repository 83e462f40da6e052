/*
 * Checks the pre-rendered movies' subtitles from text to pixels: a text is parsed into entries
 * with times and positions, Update picks the current entry from the clock, and Draw darkens a box
 * in the frame and adds the glyphs. The tests share one manager, S, which the fixture starts and
 * frees around each of them. Most fill S straight from memory through Load; the last goes through
 * the file readers. The first Update after a load sets the clock's zero, so later times count from
 * it.
 */
#include "launch/client/Subtitles.h"
#include "core/base/Memory.h"
#include "tests/launch/ScreenFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	// The caret closes the text to show, and the backslash stays in the parsed text. The timing
	// line is minutes and seconds: 01:02 becomes 62000 ms.
	const char TwoEntries[] =
		"00:05 --> 00:09\r\n"
		"040,050,\r\n"
		"A^\r\n"
		"\r\n"
		"01:02 --> 01:04\r\n"
		"100,060,\r\n"
		"First\\Second^\r\n"
		"\r\n";

	class SubtitleTest : public FScreenTest
	{
	protected:
		SubtitleManagerPreRendered S;

		void SetUp() override
		{
			FScreenTest::SetUp();
			S.Init();
		}
		void TearDown() override
		{
			S.Free();
			FScreenTest::TearDown();
		}

		// A text in engine memory, as the reader leaves it.
		void Load(const std::string& Text)
		{
			// Freeing and starting S again lets one test load several texts, each from a fresh
			// state.
			S.Free();
			S.Init();
			// The two extra bytes hold the two zeros written below, so even an empty text is a
			// terminated string.
			S.SubtitleText = (TCHAR*)GlobalAllocator->Malloc((DWORD)Text.size() + 2, "");
			memcpy(S.SubtitleText, Text.data(), Text.size());
			S.SubtitleText[Text.size()] = S.SubtitleText[Text.size() + 1] = 0;
			S.ParseSubtitles();
		}

		// Without a caret, find gives npos and the whole text comes back. The entry's Text must
		// not be null.
		std::string EntryText(INT i)
		{
			std::string T = S.Entries[i].Text;
			return T.substr(0, T.find('^'));
		}
	};
}

TEST_F(SubtitleTest, EntriesTheirTimesPositionsAndTexts)
{
	Load(TwoEntries);
	ASSERT_EQ(S.EntryCount, 2);
	EXPECT_EQ(S.Entries[0].StartMs, 5000u);
	EXPECT_EQ(S.Entries[0].EndMs, 9000u);
	EXPECT_EQ(S.Entries[1].StartMs, 62000u);
	EXPECT_EQ(S.Entries[1].EndMs, 64000u);
	EXPECT_EQ(S.Positions[0].X, 40);
	EXPECT_EQ(S.Positions[0].Y, 50);
	EXPECT_EQ(S.Positions[1].X, 100);
	EXPECT_EQ(EntryText(0), "A");
	EXPECT_EQ(EntryText(1), "First\\Second");
	// Each text ends where its entry ends.
	EXPECT_EQ(std::string(S.Entries[0].Text), "A^\r\n");
	EXPECT_EQ(S.CurrentEntry, 0);
	EXPECT_EQ(S.ShownEntry, -1);
}

TEST_F(SubtitleTest, DamagedTextsNeverReadOutside)
{
	const char* const Texts[] = {
		"",
		"00:05 --> 00:0",                               // cut in the timing line
		"00:05 --> 00:09\r\n040,050,",                  // no text after the position
		"040,050,\r\nA^\r\n\r\n040,050,\r\nB^\r\n\r\n", // positions without timing lines
		"00:05 --> 00:09\r\n00:05 --> 00:09\r\n040,050,\r\nno end and no caret",
		"0a:05 --> 00:09\r\n",                                                // not digits
		"00:05 --> 00:09\n040,050,\nA^\n\n00:10 --> 00:12\n040,050,\nB^\n\n", // LF alone
	};
	for (const char* T : Texts)
	{
		Load(T);
		// An entry may have no text; where there is one, strlen must meet a zero inside the block.
		for (INT i = 0; i < S.EntryCount; i++)
		{
			if (S.Entries[i].Text)
				(void)strlen(S.Entries[i].Text);
		}
		S.Update(1000);
		S.Update(100000);
	}
	Load(Texts[6]);
	ASSERT_EQ(S.EntryCount, 2);
	EXPECT_EQ(S.Entries[1].StartMs, 10000u);
	EXPECT_EQ(EntryText(1), "B");
}

TEST_F(SubtitleTest, ASubtitleFromFiveToNineSecondsIsVisibleOnlyBetweenThem)
{
	Load(TwoEntries);
	const DWORD T0 = 700000;
	S.Update(T0);
	// Both ends are tested just past the second: at 5000 the entry is still hidden, at 5001 it
	// shows. After the last entry CurrentEntry is 2, equal to EntryCount.
	struct FStep
	{
		DWORD At;
		BYTE Visible;
		INT Current;
	} Steps[] = {
		{1000, 0, 0},
		{5000, 0, 0},
		{5001, 1, 0},
		{8999, 1, 0},
		{9001, 0, 1},
		{20000, 0, 1},
		{62001, 1, 1},
		{64001, 0, 2},
		{70000, 0, 2},
	};
	for (const FStep& Step : Steps)
	{
		S.Update(T0 + Step.At);
		EXPECT_EQ(S.Visible, Step.Visible) << Step.At;
		EXPECT_EQ(S.CurrentEntry, Step.Current) << Step.At;
	}
}

TEST_F(SubtitleTest, PausesDelayTheRemainingSubtitlesByTheirLength)
{
	Load(TwoEntries);
	const DWORD T0 = 1000;
	S.Update(T0);
	// Two pauses of 3 s and 1 s before the first entry.
	S.Paused = 1;
	// A pause counts from the first Update that sees Paused set to the first that sees it cleared:
	// 2000 to 5000, then 6000 to 7000, 4000 ms in all.
	S.Update(T0 + 2000);
	S.Update(T0 + 4000);
	S.Update(T0 + 5000); // the clock stands still while paused
	EXPECT_EQ(S.ElapsedMs, 2000u);
	S.Paused = 0;
	S.Update(T0 + 5000);
	S.Paused = 1;
	S.Update(T0 + 6000);
	S.Paused = 0;
	S.Update(T0 + 7000);
	EXPECT_EQ(S.TotalPausedMs, 4000u);
	// 9000 less 4000 paused is 5000, the start itself, so the entry shows one millisecond later.
	S.Update(T0 + 9000);
	EXPECT_EQ(S.Visible, 0);
	S.Update(T0 + 9001);
	EXPECT_EQ(S.Visible, 1);
	S.Update(T0 + 13001);
	EXPECT_EQ(S.Visible, 0);
	EXPECT_EQ(S.CurrentEntry, 1);
}

TEST_F(SubtitleTest, TheBoxIsDarkenedAndTheGlyphsAdded)
{
	Load(TwoEntries);
	S.Texture = (BYTE*)GlobalAllocator->Malloc(SUBTITLE_TEXTURE_BYTES, "");
	memset(S.Texture, 0, SUBTITLE_TEXTURE_BYTES);
	// A white 8 by 8 square at texel (16, 0), where the map below puts the glyph A.
	for (INT y = 0; y < 8; y++)
		for (INT x = 0; x < 8; x++)
			memset(S.Texture + ((size_t)y * SUBTITLE_TEXTURE_WIDTH + 16 + x) * 4, 0xFF, 4);
	const char Map[] = "# glyphs\r\nA-016,000,008,008\r\nB-000,000,004,009\r\nX-250,120,020,020\r\n";
	S.GlyphMapText = (TCHAR*)GlobalAllocator->Malloc(sizeof(Map) + 1, "");
	memcpy(S.GlyphMapText, Map, sizeof(Map));
	S.ParseGlyphMap();
	ASSERT_EQ(S.GlyphCount, 3);
	EXPECT_EQ(S.Glyphs[0].Character, 'A');
	EXPECT_EQ(S.Glyphs[0].U, 16);
	EXPECT_EQ(S.Glyphs[2].Width, 20);

	std::vector<BYTE> Frame(512 * 272 * 4, 200);
	auto Px = [&](INT X, INT Y) { return Frame[((size_t)Y * 512 + X) * 4]; };
	S.Draw(Frame.data(), 512);
	EXPECT_EQ(Px(100, 230), 200); // nothing while it is not visible
	EXPECT_EQ(S.BoxY, 212);

	S.Update(0);
	S.Update(6000);
	ASSERT_EQ(S.Visible, 1);
	S.Draw(Frame.data(), 512);
	EXPECT_EQ(S.BoxX, 40);
	EXPECT_EQ(S.BoxWidth, 400);
	EXPECT_EQ(S.BoxHeight, 50);
	// 200 * 176 / 255 is 138, so darkened pixels differ from both the untouched 200 and the
	// glyph's 255.
	EXPECT_EQ(Px(100, 230), 200 * 176 / 255); // inside the box
	EXPECT_EQ(Px(39, 230), 200);              // left of it
	EXPECT_EQ(Px(100, 211), 200);             // above it
	// The glyph covers x 50 to 57 and y 217 to 224; the pen then moves on by its width, to 58.
	EXPECT_EQ(Px(50, 217), 255);              // the glyph A at the pen (box + 10, box + 5)
	EXPECT_EQ(Px(57, 224), 255);
	EXPECT_EQ(Px(58, 217), 200 * 176 / 255);
	EXPECT_EQ(S.PenX, 58);

	// A glyph reaching out of the texture and text off the screen are cut.
	S.Entries[0].Text = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX^";
	// No pixel is compared here: the call only has to stay inside the frame and the texture.
	S.Draw(Frame.data(), 512);
}

TEST_F(SubtitleTest, FilesAreReadFromTheDevicesAndMissingOnesReported)
{
	Put(HostDir + "/movie.ST1", TwoEntries);
	EXPECT_TRUE(S.ReadLocalizedSubtitle("host0:movie.ST1"));
	EXPECT_EQ(S.EntryCount, 2);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(S.ReadLocalizedSubtitle("host0:none.ST1"));
	// With 2 as the second argument the missing file is reported twice, as the expected output
	// shows.
	EXPECT_FALSE(S.ReadRawFile("host0:SUBTITLETEXTURE.RAW", 2));
	std::string Out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(Out,
		"SubtitleManagerPreRendered::ReadLocalizedSubtitle() : Cannot open file : host0:none.ST1\n"
		"SubtitleManagerPreRendered::ReadRawFile() : Cannot open file : host0:SUBTITLETEXTURE.RAW\n"
		"SubtitleManagerPreRendered::ReadRawFile() : Cannot open file : host0:SUBTITLETEXTURE.RAW\n");
	// A short texture is read into a whole one.
	Put(HostDir + "/SUBTITLETEXTURE.RAW", std::string(100, '\x7f'));
	ASSERT_TRUE(S.ReadRawFile("host0:SUBTITLETEXTURE.RAW", 1));
	// Byte 99 is the file's last; the rest of the texture must read as zero.
	EXPECT_EQ(S.Texture[99], 0x7f);
	EXPECT_EQ(S.Texture[SUBTITLE_TEXTURE_BYTES - 1], 0);
}
