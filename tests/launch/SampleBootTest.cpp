#include "tests/launch/LaunchFixture.h"
#include "launch/BootScreens.h"
#include "launch/DebugOverlay.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "launch/ScreenLinks.h"
#include "engine/game_engine/GameEngineLink.h"
#include "core/object/CoreClasses.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "tests/support/EngineFixture.h"

#include <png.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The offline module booting headless on the sample data that the build
// makes: the chapter's title image, then the mission's loading image with
// the loading bar, all read back from the PNG frames the display writes.
namespace
{
	const std::string SampleGame = std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/SYSTEM";
	// Title frames are written every so many presents, the rest each one.
	constexpr int TitleFrameEvery = 20;
	constexpr double VblankSeconds = 1001.0 / 60000.0;

	struct FPresent
	{
		uint64_t Index;
		int Format;
		uint64_t Micros; // the manual clock when the frame was shown
	};

	std::mutex PresentLock;
	std::vector<FPresent> Presents;
	std::atomic<size_t> PresentTotal{0};
	std::atomic<bool> LoadingImageSeen{false};
	uint64_t LoadingImageMicros = 0;
	std::string FramesDir;

	void RecordPresent(uint64_t Index, const FDisplayFrame& Frame, void*)
	{
		uint64_t Now = PlatformSystemTime64();
		{
			std::lock_guard<std::mutex> Lock(PresentLock);
			Presents.push_back({Index, Frame.Format, Now});
		}
		// The first 16-bit frame is the loading image. From here only the
		// test moves the clock, and every frame is written.
		if (Frame.Format == DISPLAY_PSM_5650 && !LoadingImageSeen.exchange(true))
		{
			LoadingImageMicros = Now;
			PlatformDisplaySetVirtualVblank(false);
			PlatformDisplaySetFrameOutput(FramesDir.c_str(), 1);
		}
		PresentTotal.fetch_add(1);
	}

	bool WaitForPresents(size_t Count)
	{
		for (int i = 0; i < 10000 && PresentTotal.load() < Count; i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		return PresentTotal.load() >= Count;
	}

	// What the game engine's start does here: moves the clock on while the
	// loading bar runs, one bar frame a step.
	struct FBarStep
	{
		double Seconds; // since the bar started
		INT Length;     // 0.85 after 6 s, 0.95 after 10 s, 1 after 60 s
		uint64_t Index; // the frame that showed it
	};
	FBarStep BarSteps[] = {{0.5, 34, 0}, {3.0, 204, 0}, {6.0, 408, 0}, {10.0, 456, 0}, {35.0, 468, 0}, {59.5, 479, 0}};
	uint64_t BarStartMicros = 0;
	bool BarFramesShown = false;
	size_t PresentsAfterSixty = 0;

	void DriveLoadingBar()
	{
		BarStartMicros = PlatformSystemTime64();
		BarFramesShown = true;
		double At = 0;
		for (FBarStep& Step : BarSteps)
		{
			size_t Before = PresentTotal.load();
			PlatformAdvanceManualClock((uint64_t)((Step.Seconds - At) * 1e6 + 0.5));
			At = Step.Seconds;
			if (!WaitForPresents(Before + 1))
			{
				BarFramesShown = false;
				return;
			}
			std::lock_guard<std::mutex> Lock(PresentLock);
			Step.Index = Presents.back().Index;
		}
		// After a minute the bar stays as it is.
		size_t Before = PresentTotal.load();
		PlatformAdvanceManualClock(10000000);
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		PresentsAfterSixty = PresentTotal.load() - Before;
	}

	// The game engine's init runs while the loading bar draws: it walks the
	// bar's steps on the manual clock.
	class FLoadingBarEngine : public FGameEngineLink
	{
	public:
		void Init() override { DriveLoadingBar(); }
	};
	FLoadingBarEngine LoadingBarEngine;

	bool ReadPng(const std::string& Path, std::vector<uint8_t>& Rgb)
	{
		png_image Image;
		memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_file(&Image, Path.c_str()))
			return false;
		Image.format = PNG_FORMAT_RGB;
		Rgb.resize(PNG_IMAGE_SIZE(Image));
		bool Ok = png_image_finish_read(&Image, nullptr, Rgb.data(), 0, nullptr) != 0;
		return Ok && Image.width == (png_uint_32)DISPLAY_WIDTH && Image.height == (png_uint_32)DISPLAY_HEIGHT;
	}

	std::string FramePath(uint64_t Index)
	{
		char Name[64];
		snprintf(Name, sizeof(Name), "/frame%06llu.png", (unsigned long long)Index);
		return FramesDir + Name;
	}

	class FSampleBootTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			ASSERT_TRUE(std::filesystem::exists(SampleGame + "/MISSIONLIN.INI")) << SampleGame;
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
			FramesDir = Root + "/frames";
			std::filesystem::create_directories(FramesDir);
			Presents.clear();
			PresentTotal = 0;
			LoadingImageSeen = false;
			PlatformDisplayReset();
			PlatformGfxInit();
			PlatformSetManualClock(true, 1000000000ull);
			PlatformDisplaySetVirtualVblank(true);
			PlatformDisplaySetFrameOutput(FramesDir.c_str(), TitleFrameEvery);
			PlatformDisplaySetPresentHook(&RecordPresent, nullptr);
			SetGameEngineLink(&LoadingBarEngine);
		}

		void TearDown() override
		{
			SetGameEngineLink(nullptr);
			PlatformDisplaySetPresentHook(nullptr, nullptr);
			PlatformDisplayReset();
			ResetDebugTextOverlay();
			PlatformGfxInit();
			PlatformSetManualClock(false);
			SetScreenHost(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			FLaunchTest::TearDown();
		}

		// A 16-bit 512-wide picture as the display turns it into RGB.
		static std::vector<uint8_t> ShownRgb(const std::string& Pixels)
		{
			memcpy(PlatformPtr(EDRAM_BASE), Pixels.data(), Pixels.size());
			std::vector<uint8_t> Rgb((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
			PlatformDisplayFrameToRgb(FDisplayFrame{EDRAM_BASE, 512, DISPLAY_PSM_5650}, Rgb.data());
			return Rgb;
		}
	};
}

TEST_F(FSampleBootTest, TitleImageThenLoadingImageAndBarInTheFrames)
{
	const std::string Title = Get(SampleGame + "/FM_M01.TI1");
	const std::string Raw = Get(SampleGame + "/RAWFILES/M01_BEACH.RAW");
	ASSERT_EQ(Title.size(), (size_t)TITLE_IMAGE_BYTES);
	ASSERT_EQ(Raw.size(), (size_t)RAW_IMAGE_BYTES);

	BuildConfig = BUILD_Offline;
	const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap", "-FM_M01.BIK", "-autoexit"};
	testing::internal::CaptureStdout();
	INT Result = RunUserMain(4, Args, &LaunchMain);
	std::string Out = testing::internal::GetCapturedStdout();
	PlatformDisplaySetPresentHook(nullptr, nullptr);
	EXPECT_EQ(Result, 0);
	EXPECT_NE(Out.find("\x1a\n"), std::string::npos) << Out;
	// The core kept the ini cache that read the mission list, and read the
	// system ini into it.
	ASSERT_NE(GlobalSystem, nullptr);
	ASSERT_EQ(GlobalSystem->Paths.Num, 4);
	EXPECT_STREQ(*GlobalSystem->Paths[0], "../Maps/*.jexmap");
	EXPECT_STREQ(*GlobalSystem->Paths[2], "Maps/*.jexmap");

	std::vector<FPresent> Shown;
	{
		std::lock_guard<std::mutex> Lock(PresentLock);
		Shown = Presents;
	}
	ASSERT_TRUE(LoadingImageSeen.load());
	ASSERT_TRUE(BarFramesShown);

	// The boot screens' two cleared frames, then the title image, 32-bit,
	// one frame a vertical blank: 5 s fading in, 3 s at full strength and 5 s
	// fading out, over the whole screen from its top-left 480 x 272 texels.
	// A frame is drawn when the one before it has been shown.
	ASSERT_GT(Shown.size(), 3u);
	for (size_t i = 0; i < Shown.size(); i++)
		ASSERT_EQ(Shown[i].Index, i);
	const uint64_t TitleStart = Shown[1].Micros;
	INT TitleFrames = 0, Checked = 0, Held = 0;
	double LastTitle = 0;
	for (const FPresent& P : Shown)
	{
		if (P.Index < 2 || P.Format != DISPLAY_PSM_8888)
			continue;
		double E = (double)(Shown[P.Index - 1].Micros - TitleStart) / 1e6;
		if (E > 13.0)
			continue;
		TitleFrames++;
		LastTitle = E;
		if (P.Index % TitleFrameEvery != 0)
			continue;
		std::vector<uint8_t> Rgb;
		ASSERT_TRUE(ReadPng(FramePath(P.Index), Rgb)) << P.Index;
		Checked++;
		// The frame drawn at E shows the image at this strength (of 128).
		double Level = E < 5.0 ? E / 5.0 : (E < 8.0 ? 1.0 : 1.0 - (E - 8.0) / 5.0);
		INT M = (INT)(Level * 128.0);
		bool Hold = E > 5.001 && E < 7.999;
		Held += Hold;
		INT Bad = 0;
		for (INT y = 0; y < DISPLAY_HEIGHT; y++)
			for (INT x = 0; x < DISPLAY_WIDTH; x++)
				for (INT c = 0; c < 3; c++)
				{
					INT Texel = (BYTE)Title[((size_t)y * 512 + x) * 4 + c];
					INT Got = Rgb[((size_t)y * DISPLAY_WIDTH + x) * 3 + c];
					if (Hold ? Got != Texel : (Got < Texel * (M - 1) / 128 - 1 || Got > Texel * (M + 1) / 128 + 1))
						Bad++;
				}
		EXPECT_EQ(Bad, 0) << "title frame " << P.Index << " at " << E << " s, strength " << M;
	}
	EXPECT_GT(LastTitle, 12.9);
	EXPECT_LE(TitleFrames, 13.0 / VblankSeconds + 1);
	EXPECT_GE(TitleFrames, 600); // a wait can take two blanks on a busy machine
	EXPECT_GE(Checked, 30);
	EXPECT_GE(Held, 5);

	// The loading image of the mission, then the bar on it: rows 252 to 257
	// from x = 0, as long as the time since it started says.
	EXPECT_EQ(BarStartMicros, LoadingImageMicros);
	EXPECT_EQ(PresentsAfterSixty, 0u);
	for (const FBarStep& Step : BarSteps)
	{
		SCOPED_TRACE(Step.Seconds);
		std::vector<uint8_t> Rgb;
		ASSERT_TRUE(ReadPng(FramePath(Step.Index), Rgb)) << Step.Index;
		// The bar's colour, as the display shows its pixel value.
		std::string Bar((size_t)RAW_IMAGE_BYTES, '\0');
		for (size_t i = 0; i < Bar.size(); i += 2)
			memcpy(&Bar[i], &LOADING_BAR_PIXEL, 2);
		const std::vector<uint8_t> BarRgb = ShownRgb(Bar);
		INT Length = 0;
		const size_t Row = (size_t)LOADING_BAR_TOP * DISPLAY_WIDTH * 3;
		while (Length < DISPLAY_WIDTH && memcmp(&Rgb[Row + (size_t)Length * 3], &BarRgb[0], 3) == 0)
			Length++;
		EXPECT_NEAR(Length, Step.Length, 1);
		// Everything else is the loading image.
		std::string Expected = Raw;
		for (INT y = LOADING_BAR_TOP; y < LOADING_BAR_TOP + LOADING_BAR_ROWS; y++)
			for (INT x = 0; x < Length; x++)
				memcpy(&Expected[((size_t)y * 512 + (size_t)x) * 2], &LOADING_BAR_PIXEL, 2);
		EXPECT_TRUE(ShownRgb(Expected) == Rgb);
	}
}
