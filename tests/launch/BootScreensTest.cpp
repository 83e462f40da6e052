/*
 * Checks the pictures a boot puts on screen: the loading bar, the raw loading image and its name,
 * the title image and the boot movie. The tests run against the emulated display, reading pixels
 * straight from its video memory and counting presented frames, while time comes from a clock the
 * test can move. The bar is drawn by a thread of its own, so its tests advance the clock and then
 * wait in real time for the thread to catch up. Image files are written into the fixture's host or
 * disc folder first, and the mission list is served from memory through swapped global file
 * managers and a config cache, which are put back at the end.
 */
#include "launch/BootScreens.h"
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "tests/launch/ScreenFixture.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/movie/MovieWriter.h"
#include "tests/support/PollingCoreHost.h"
#include "tests/fuzz/MissionListFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "platform/InputRecording.h"
#include "tests/support/WholeFile.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
	class BootScreensTest : public FScreenTest
	{
	protected:
		void TearDown() override
		{
			// Stops the thread here too, because a failed ASSERT leaves a test before its own
			// stop; it must not draw while the base fixture is torn down. Stopping twice is
			// allowed.
			StopProgressThread();
			FScreenTest::TearDown();
		}

		// Offset is in bytes from the start of video memory; the result is indexed in 16-bit
		// pixels, 512 to a row.
		static _WORD* Buffer16(DWORD Offset) { return (_WORD*)PlatformPtr(EDRAM_BASE + Offset); }

		static DWORD ShownOffset()
		{
			FDisplayFrame F;
			PlatformDisplayGetFrameBuf(&F);
			// The display may report the address in another form, so it is normalised before the
			// subtraction; the result compares directly with 0 and ENGINE_FRAME_B_OFFSET.
			return PlatformCachedAddr(F.Address) - EDRAM_BASE;
		}

		// Waits (in real time, briefly) for the display to present Count frames in all.
		static bool WaitForPresents(uint64_t Count)
		{
			// At most 2000 sleeps of 1 ms, so a thread that never presents fails the test after
			// some two seconds instead of hanging it.
			for (int i = 0; i < 2000 && PlatformDisplayPresentCount() < Count; i++)
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			return PlatformDisplayPresentCount() >= Count;
		}

		// Length of the bar in the shown buffer, checking its rows and colour.
		static INT BarLength()
		{
			_WORD* Shown = Buffer16(ShownOffset());
			// The top row alone sets the length, as the unbroken run of bar pixels from the left
			// edge. The other rows must then agree with it pixel by pixel.
			INT Length = 0;
			while (Length < 480 && Shown[LOADING_BAR_TOP * 512 + Length] == LOADING_BAR_PIXEL)
				Length++;
			for (INT Row = 0; Row < LOADING_BAR_ROWS; Row++)
			{
				const _WORD* P = Shown + (LOADING_BAR_TOP + Row) * 512;
				for (INT x = 0; x < 480; x++)
				{
					// Every pixel right of the bar has to be 0, so the buffers must be cleared
					// before the bar starts. The answer -1 marks a malformed bar and lies outside
					// the tolerance of every length the tests expect.
					if (P[x] != (x < Length ? LOADING_BAR_PIXEL : 0))
						return -1;
				}
			}
			// Samples the first pixel of the row just above and just below, which catches a bar
			// drawn one row too tall or shifted.
			if (Shown[(LOADING_BAR_TOP - 1) * 512] != 0 || Shown[(LOADING_BAR_TOP + LOADING_BAR_ROWS) * 512] != 0)
				return -1;
			return Length;
		}
	};
}

TEST(LoadingBar, FillFollowsTheTime)
{
	// The points lie on three straight pieces: up to 0.85 at 6 s, 0.95 at 10 s and towards 1 at 60
	// s. For example 8 s gives 0.85 + 2/4 * 0.1 = 0.9, and 35 s gives 0.95 + 25/50 * 0.05 = 0.975.
	const double Cases[][2] = {{0, 0}, {3, 0.425}, {6, 0.85}, {8, 0.9}, {10, 0.95}, {35, 0.975}, {59.99, 0.999999}};
	for (const auto& C : Cases)
		EXPECT_NEAR(LoadingBarFraction(C[0]), C[1], 1e-5) << C[0];
	// From 60 s on the answer is negative, which is no length at all, so a caller has to test the
	// sign before scaling it.
	EXPECT_LT(LoadingBarFraction(60.0), 0.f);
	EXPECT_LT(LoadingBarFraction(1000.0), 0.f);
}

TEST_F(BootScreensTest, TheLoadingBarGrowsWithTheClockAtItsRows)
{
	// The bar's own thread sleeps on the manual clock, which only the test moves here.
	PlatformDisplaySetVirtualVblank(false);
	// 0x88000 bytes are two 16-bit buffers of 512 by 272 pixels (0x44000 each), so whichever one
	// is shown starts out black.
	memset(PlatformPtr(EDRAM_BASE), 0, 0x88000);
	StartProgressThread();
	uint64_t Presents = PlatformDisplayPresentCount();
	const struct
	{
		double Advance;
		// Advances add up, and each length is the fraction of 480 pixels: after 0.5 + 2.5 = 3 s it
		// is 0.425 * 480 = 204, after 10 s 0.95 * 480 = 456, and after 59.5 s 0.9995 * 480, cut to
		// 479.
		INT Length;
	} Steps[] = {{0.5, 34}, {2.5, 204}, {3.0, 408}, {4.0, 456}, {49.5, 479}};
	double At = 0;
	for (const auto& Step : Steps)
	{
		PlatformAdvanceManualClock((uint64_t)(Step.Advance * 1e6));
		At += Step.Advance;
		// Waits for at least one present more than the last count. The count is read afresh at the
		// end of the step, so an extra present by the thread does not satisfy the next step's wait
		// early.
		ASSERT_TRUE(WaitForPresents(++Presents)) << At;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
		INT Length = BarLength();
		EXPECT_NEAR(Length, Step.Length, 1) << At;
		Presents = PlatformDisplayPresentCount();
	}
	// While the event's pattern is 1 nothing is drawn, and after 60 s the bar stays.
	SetProgressEventPattern(1);
	// Takes the bar from 59.5 s to 60.1 s while drawing is held off. When the pattern returns to 0
	// the minute is already over, so the last bar of 479 pixels has to stay.
	PlatformAdvanceManualClock(600000);
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents);
	SetProgressEventPattern(0);
	PlatformAdvanceManualClock(10000000);
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents);
	EXPECT_NEAR(BarLength(), 479, 1);
	StopProgressThread();
	StopProgressThread(); // a second stop is harmless
}

// A run that replays a recorded input shows no bar: its pictures would come
// with the host's clock, one more on a slower machine.
TEST_F(BootScreensTest, ARunThatReplaysAnInputShowsNoLoadingBar)
{
	PlatformDisplaySetVirtualVblank(false);
	const std::string Input = Root + "/bar.input";
	{
		std::ofstream Out(Input);
		Out << "qor-input 1\n0 0.0166666675 0x00000000 0 128 128\n";
	}
	std::string Why;
	ASSERT_TRUE(PlatformInputStartReplay(Input.c_str(), Why)) << Why;
	StartProgressThread();
	const uint64_t Presents = PlatformDisplayPresentCount();
	// Three seconds would give a bar of 204 pixels in an ordinary run, so an unchanged count means
	// the bar was suppressed and not merely early.
	PlatformAdvanceManualClock(3000000);
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents);
	StopProgressThread();
	PlatformInputStop();
}

TEST_F(BootScreensTest, TheLoadingImageGoesIntoBothEngineBuffers)
{
	std::string Image((size_t)RAW_IMAGE_BYTES, '\0');
	for (size_t i = 0; i < Image.size(); i++)
		Image[i] = (char)(i * 7 + i / 4096);
	Put(HostDir + "/rawfiles/M01_BEACHN.RAW", Image);
	SetupMovieDisplay(DISPLAY_WIDTH, 1); // what a boot movie leaves: 32-bit buffers
	uint64_t Presents = PlatformDisplayPresentCount();

	EXPECT_EQ(ShowRawImage("missing"), -1);
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents); // the screen as it was

	// The name's case differs from the file's on purpose: the lookup has to find M01_BEACHN.RAW
	// all the same.
	EXPECT_EQ(ShowRawImage("m01_beachN"), 0);
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents + 1);
	FDisplayFrame F;
	PlatformDisplayGetFrameBuf(&F);
	EXPECT_EQ(F.Format, DISPLAY_PSM_5650);
	EXPECT_EQ(F.Stride, 512);
	DWORD Shown = ShownOffset();
	// Either buffer may be the one on show; the comparisons below require the image in both, so a
	// later flip cannot bring up an old picture.
	EXPECT_TRUE(Shown == 0 || Shown == ENGINE_FRAME_B_OFFSET);
	EXPECT_EQ(memcmp(PlatformPtr(EDRAM_BASE), Image.data(), Image.size()), 0);
	EXPECT_EQ(memcmp(PlatformPtr(EDRAM_BASE + ENGINE_FRAME_B_OFFSET), Image.data(), Image.size()), 0);

	// From the disc on the disc device; a short file fills what it has.
	SetDataRoot(DATA_ROOT_Disc);
	Put(DiscDir + "/PSP_GAME/USRDIR/SYSTEM/RAWFILES/SHORT.RAW", std::string(20000, '\x11'));
	// Clears away the first image, so that the zero expected at byte 20000, the first one past the
	// short file, proves nothing was written there.
	memset(PlatformPtr(EDRAM_BASE), 0, 0x88000);
	EXPECT_EQ(ShowRawImage("short"), 0);
	EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE + 19999), 0x11);
	EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE + ENGINE_FRAME_B_OFFSET + 19999), 0x11);
	EXPECT_EQ(*(BYTE*)PlatformPtr(EDRAM_BASE + 20000), 0);
	// Names cannot leave the folder.
	EXPECT_EQ(ShowRawImage("../../../../escape"), -1);
}

TEST_F(BootScreensTest, LoadingImageNamesComeFromTheMissionList)
{
	FMemoryFileManager Files;
	Files.SetFile("MissionLin.ini",
		"[qorPSPMissionList]\r\n"
		"NumberOfStoryMission=2\r\n"
		"NumberOfSkrMission=1\r\n"
		"MenuMapName4UMD=MenuMap\r\n"
		"StoryMissionNameList4UMD(0)=M01_BEACH\r\n"
		"StoryMissionNameList4UMD(1)=M02_TOWN\r\n"
		"SkrMissionNameList4UMD(0)=SKR_FIELD\r\n");
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedConfig = GlobalConfigCache;
	PlatformFileManager = GlobalFileManager = &Files;
	FConfigCacheIni* Cache = (FConfigCacheIni*)CreateConfigCacheIni();
	ASSERT_NE(Cache, nullptr);
	GlobalConfigCache = Cache;
	// Static so that the lambda can count without a capture; the reset matters because a static
	// keeps its value if the test is repeated in one process.
	static INT Polls = 0;
	Polls = 0;
	SetTestPoll([] { Polls++; });

	static INT Language = 1;
	ScriptedScreens().LanguageAnswer = [] { return Language; };
	struct FCase
	{
		INT Language;
		BYTE FirstStart;
		const char* Map;
		UBOOL Letter;
		const char* Out;
	} Cases[] = {
		{2, 1, "menumap01_8bit.jexmap", 1, "MenuFRA0"}, // a first start in French
		{2, 0, "menumap01_8bit.jexmap", 1, "MenuMapR"}, // the next boot of the menu
		{1, 0, "menumap01_8bit.jexmap", 0, "MenuMap"},
		{3, 0, "m02_town_v2.jexmap?Listen", 1, "M02_TOWNS"}, // a story mission in Spanish
		{1, 0, "skr_field.jexmap", 0, "SKR_FIELD"},
		{1, 0, "unknown.jexmap", 1, "(unchanged)"},
		{1, 1, "unknown.jexmap", 1, "(unchanged)"},
	};
	for (const FCase& C : Cases)
	{
		Language = C.Language;
		LoadingImageFirstStart = C.FirstStart;
		TCHAR Map[128];
		// Copied into a writable array because the call upper-cases the map text in place.
		strcpy(Map, C.Map);
		// The marker text shows whether the call wrote a name: a map that is not listed must leave
		// Out alone.
		TCHAR Out[16] = "(unchanged)";
		Polls = 0;
		GetLoadingImageName(Map, Out, (INT)sizeof(Out), C.Letter);
		EXPECT_STREQ(Out, C.Out) << C.Map;
		EXPECT_GE(Polls, 3) << C.Map;
		if (std::string(C.Map).find("menumap") != std::string::npos)
		{
			// The first-start picture is for one boot only, so looking up a menu map has to clear
			// the flag.
			EXPECT_EQ(LoadingImageFirstStart, 0);
		}
	}
	// The map text is upper-cased in place; a long name is cut to the room.
	TCHAR Map[] = "m01_beach.jexmap";
	TCHAR Small[6];
	GetLoadingImageName(Map, Small, (INT)sizeof(Small), 1);
	EXPECT_STREQ(Map, "M01_BEACH.JEXMAP");
	// Room for six characters holds five and the terminator, so M01_BEACH ends after M01_B.
	EXPECT_STREQ(Small, "M01_B");

	// An unbelievable mission count is not walked to its end.
	Files.SetFile("MissionLin.ini", "[qorPSPMissionList]\r\nNumberOfStoryMission=2000000000\r\n");
	AllowAnyConfigFile = 1;
	// Drops the cached copy of the list, so that the next lookup reads the new text with its huge
	// count.
	Cache->DiscardFile("MissionLin.ini");
	AllowAnyConfigFile = 0;
	TCHAR Other[] = "nothing";
	TCHAR Out[16] = "";
	Polls = 0;
	GetLoadingImageName(Other, Out, (INT)sizeof(Out), 0);
	EXPECT_STREQ(Out, "");
	// The limit allows the 3 usual polls, 1024 list entries and 10 to spare, far below the two
	// billion the list claims.
	EXPECT_LE(Polls, 3 + 1024 + 10);

	GlobalConfigCache = SavedConfig;
	// The cache is deleted while the memory files it was made over are still installed; the real
	// managers return only afterwards.
	delete Cache;
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	EXPECT_EQ(AllowAnyConfigFile, 0u);
}

// The mission-list fuzz target's corpus, replayed through its checks, and
// its seeds (QOR_WRITE_MISSION_CORPUS=1 refreshes
// tests/fuzz/corpus/MissionList from the sample's mission list).
TEST_F(BootScreensTest, MissionListFuzzCorpusReplays)
{
	// Refreshing comes before reading, so newly written seeds are replayed in the same run.
	if (getenv("QOR_WRITE_MISSION_CORPUS"))
	{
		const std::string Ini = ReadWholeFile(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/SYSTEM/MISSIONLIN.INI");
		ASSERT_FALSE(Ini.empty());
		std::filesystem::create_directories(FuzzCorpusFolder("MissionList"));
		const std::pair<const char*, std::string> Seeds[] = {
			{"story-mission", std::string("\x01m01_beach.jexmap\n") + Ini},
			{"menu-first-start", std::string("\x03Menumap0.jexmap?Menu=x\n") + Ini},
			{"not-listed", std::string("\x00elsewhere.jexmap\n") + Ini},
			{"unbelievable-count", std::string("\x01M05\n[qorPSPMissionList]\nNumberOfStoryMission=2000000000\nStoryMissionNameList4UMD(3)=M0\n")},
		};
		for (const auto& [Name, Bytes] : Seeds)
			std::ofstream(FuzzCorpusFolder("MissionList") / Name, std::ios::binary) << Bytes;
	}
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MissionList");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MissionList");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunMissionListFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

TEST_F(BootScreensTest, TheTitleImageFadesInHoldsAndFadesOutInThirteenSeconds)
{
	std::string Image((size_t)TITLE_IMAGE_BYTES, '\0');
	for (INT y = 0; y < 272; y++)
		for (INT x = 0; x < 480; x++)
			Image.replace(((size_t)y * 512 + x) * 4, 4, "\xc8\x64\x32\xff");
	Put(HostDir + "/FM_A.TI2", Image);
	ScriptedScreens().LanguageAnswer = [] { return 2; };
	// Must come first: it sets up the 32-bit buffers that the four-byte pixel reads below depend
	// on.
	StartBootScreens();

	ShowTitleImage("");
	ShowTitleImage("host0:FM_B"); // no file: nothing
	uint64_t Presents = PlatformDisplayPresentCount();
	double Start = ClockSeconds();
	static BYTE Brightest = 0;
	Brightest = 0;
	PlatformDisplaySetPresentHook([](uint64_t, const FDisplayFrame& F, void*) {
		// Reads the red byte at the centre of the screen, row 136 and column 240, on every
		// present; the maximum shows how far the fade in got.
		BYTE R = *(BYTE*)PlatformPtr(PlatformCachedAddr(F.Address) + (136 * 512 + 240) * 4);
		if (R > Brightest)
			Brightest = R;
	},
		nullptr);
	ShowTitleImage("host0:FM_A");
	PlatformDisplaySetPresentHook(nullptr, nullptr);
	double Took = ClockSeconds() - Start;
	EXPECT_NEAR(Took, 13.0, 0.1);
	// 13 s at 59.94 blanks a second is about 779 presents, with 30 either way allowed.
	EXPECT_NEAR((double)(PlatformDisplayPresentCount() - Presents), 13.0 * 59.94, 30.0); // one frame a blank
	EXPECT_GE(Brightest, 0xc6);
	EXPECT_LE(Brightest, 0xc8);
	FDisplayFrame F;
	PlatformDisplayGetFrameBuf(&F);
	// The last frame shown must be nearly black, so the fade out ran to its end.
	EXPECT_LT(*(BYTE*)PlatformPtr(PlatformCachedAddr(F.Address) + (136 * 512 + 240) * 4), 8);
}

TEST_F(BootScreensTest, BootScreensAndTheBootMovie)
{
	uint64_t Presents = PlatformDisplayPresentCount();
	StartBootScreens();
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents + 2);
	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.Format, DISPLAY_PSM_8888);
	EXPECT_EQ(B.DepthOffset, 0x110000u);
	EXPECT_TRUE(PlatformDisplayIsOn());

	FTestMovieSpec Spec;
	Spec.Frames = 8;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/LOGO.BIK", Spec));
	Put(HostDir + "/LOGO.ST1", "00:00 --> 00:01\r\n040,050,\r\nA^\r\n\r\n");
	// Starts from a value other than 3, so the 3 expected afterwards has to come from playing the
	// movie.
	MovieVolumeLevel = 9;
	MovieLogoMode = 1;
	Presents = PlatformDisplayPresentCount();
	testing::internal::CaptureStdout(); // no subtitle texture: reported
	PlayBootMovie("host0:LOGO");
	testing::internal::GetCapturedStdout();
	MovieLogoMode = 0;
	EXPECT_EQ(MovieVolumeLevel, 3);
	EXPECT_EQ(GetMoviePlayer(), nullptr);
	// The movie's cleared screen, its 8 frames, and the boot screen shown again.
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents + 10);
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.Format, DISPLAY_PSM_8888);
	EXPECT_EQ(B.ScissorX1, DISPLAY_WIDTH);
}
