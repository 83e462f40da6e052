#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
	class DisplayTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			PlatformMapMemory();
			PlatformDisplayReset();
			PlatformGfxSetSwapCallbacks(nullptr);
			PlatformGfxInit();
		}
		void TearDown() override
		{
			PlatformDisplayReset();
			PlatformSetManualClock(false);
			PlatformCtrlSetButtons(0);
			PlatformCtrlSetKeyboardButtons(0);
		}
	};

	std::mutex RecordMutex;
	std::vector<uint64_t> VblankTimes;
	std::atomic<int> HandlerCalls{0};

	void RecordTime(int, void*)
	{
		std::lock_guard<std::mutex> Lock(RecordMutex);
		VblankTimes.push_back(PlatformSystemTime64());
	}

	void CountCall(int, void* Arg)
	{
		HandlerCalls.fetch_add(1);
		if (Arg)
			((std::atomic<int>*)Arg)->fetch_add(1);
	}

	// An RGB PNG read back: width, height and pixels.
	bool ReadPng(const std::string& Path, int& Width, int& Height, std::vector<uint8_t>& Rgb)
	{
		png_image Image;
		memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_file(&Image, Path.c_str()))
			return false;
		Image.format = PNG_FORMAT_RGB;
		Rgb.resize(PNG_IMAGE_SIZE(Image));
		Width = (int)Image.width;
		Height = (int)Image.height;
		return png_image_finish_read(&Image, nullptr, Rgb.data(), 0, nullptr) != 0;
	}

	void Fill16(uint32_t Offset, uint16_t Pixel)
	{
		uint16_t* P = (uint16_t*)PlatformPtr(EDRAM_BASE + Offset);
		for (int i = 0; i < 512 * 272; i++)
			P[i] = Pixel;
	}
}

TEST_F(DisplayTest, VirtualVerticalBlankAdvancesTheManualClockBy5994Hz)
{
	PlatformSetManualClock(true, 5000000);
	{
		std::lock_guard<std::mutex> Lock(RecordMutex);
		VblankTimes.clear();
	}
	PlatformDisplaySetVirtualVblank(true);
	ASSERT_EQ(PlatformVblankRegister(2, RecordTime, nullptr), DISPLAY_OK);
	EXPECT_EQ(PlatformVblankRegister(2, RecordTime, nullptr), DISPLAY_ERROR_BUSY);
	ASSERT_EQ(PlatformVblankEnable(2), DISPLAY_OK);
	uint64_t Start = PlatformDisplayVblankCount();
	while (PlatformDisplayVblankCount() < Start + 130)
		PlatformDisplayWaitVblankStart();
	ASSERT_EQ(PlatformVblankRelease(2), DISPLAY_OK);
	EXPECT_EQ(PlatformVblankRelease(2), DISPLAY_ERROR_NOT_FOUND);

	std::lock_guard<std::mutex> Lock(RecordMutex);
	ASSERT_GE(VblankTimes.size(), 121u);
	for (size_t i = 1; i < VblankTimes.size(); i++)
	{
		uint64_t Step = VblankTimes[i] - VblankTimes[i - 1];
		EXPECT_TRUE(Step == 16683 || Step == 16684) << Step;
	}
	// 60 periods are exactly 1.001 s.
	EXPECT_EQ(VblankTimes[120] - VblankTimes[0], 2002000u);
}

TEST_F(DisplayTest, HandlersRunOnlyWhenEnabledAndNeverWhileInterruptsAreSuspended)
{
	std::atomic<int> Mine{0};
	ASSERT_EQ(PlatformVblankRegister(3, CountCall, &Mine), DISPLAY_OK);
	PlatformDisplayWaitVblankStart();
	PlatformDisplayWaitVblankStart();
	EXPECT_EQ(Mine.load(), 0); // not enabled yet

	PlatformVblankEnable(3);
	PlatformDisplayWaitVblankStart();
	PlatformDisplayWaitVblankStart();
	EXPECT_GE(Mine.load(), 1);

	uint32_t State = PlatformSuspendInterrupts();
	int Before = Mine.load();
	uint64_t Count = PlatformDisplayVblankCount();
	// Blanks are not counted until their handlers have run, so none passes.
	PlatformDelayMicroseconds(60000);
	EXPECT_EQ(Mine.load(), Before);
	EXPECT_LE(PlatformDisplayVblankCount(), Count + 1);
	PlatformResumeInterrupts(State);
	PlatformDisplayWaitVblankStart();
	PlatformDisplayWaitVblankStart();
	EXPECT_GT(Mine.load(), Before);

	EXPECT_EQ(PlatformVblankRegister(VBLANK_SUB_INTERRUPTS, CountCall, nullptr), DISPLAY_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformVblankEnable(4), DISPLAY_ERROR_NOT_FOUND);
}

TEST_F(DisplayTest, FrameBuffersOutsideGraphicsMemoryAreRefused)
{
	EXPECT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_8888), DISPLAY_OK);
	EXPECT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE | UNCACHED_ALIAS_BIT, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	// The last 32-bit buffer that fits, and one 4 bytes later.
	uint32_t Last = EDRAM_BASE + EDRAM_SIZE - (512 * 271 + 480) * 4;
	EXPECT_EQ(PlatformDisplaySetFrameBuf(Last, 512, DISPLAY_PSM_8888), DISPLAY_OK);
	EXPECT_EQ(PlatformDisplaySetFrameBuf(Last + 4, 512, DISPLAY_PSM_8888), DISPLAY_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformDisplaySetFrameBuf(USER_MEMORY_BASE, 512, DISPLAY_PSM_5650), DISPLAY_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 256, DISPLAY_PSM_5650), DISPLAY_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, 4), DISPLAY_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(PlatformDisplayPresentCount(), 3u);
	FDisplayFrame F;
	PlatformDisplayGetFrameBuf(&F);
	EXPECT_EQ(F.Address, Last);
}

TEST_F(DisplayTest, SwapShowsTheDrawBufferAndCallsBackAroundIt)
{
	static std::vector<std::string> Calls;
	Calls.clear();
	static FGfxSwapCallbacks Callbacks = {
		[] { Calls.push_back("draw"); },
		[] { Calls.push_back("swap"); },
		[](int Format, int W, int H) { Calls.push_back("format " + std::to_string(Format) + " " + std::to_string(W) + "x" + std::to_string(H)); },
		[](uint32_t Offset, int Stride) { Calls.push_back("buffer " + std::to_string(Offset) + " " + std::to_string(Stride)); },
	};
	PlatformGfxSetSwapCallbacks(&Callbacks);
	EXPECT_EQ(Calls, (std::vector<std::string>{"format 0 480x272", "buffer 0 512"}));
	Calls.clear();

	PlatformGfxDrawBuffer(DISPLAY_PSM_8888, 0, 512);
	PlatformGfxDispBuffer(480, 272, 0x88000, 512);
	PlatformGfxClearColour(0x00302020);
	PlatformGfxClear(GFX_CLEAR_COLOUR);
	EXPECT_EQ(*(uint32_t*)PlatformPtr(EDRAM_BASE + (100 * 512 + 200) * 4), 0x00302020u);
	uint64_t Presents = PlatformDisplayPresentCount();
	Calls.clear();
	EXPECT_EQ(PlatformGfxSwapBuffers(), 0x88000u);
	EXPECT_EQ(Calls, (std::vector<std::string>{"draw", "swap", "buffer 557056 512"}));
	FDisplayFrame F;
	PlatformDisplayGetFrameBuf(&F);
	EXPECT_EQ(F.Address, EDRAM_BASE);
	EXPECT_EQ(F.Format, DISPLAY_PSM_8888);
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents + 1);
	EXPECT_EQ(PlatformGfxSwapBuffers(), 0u);

	// A draw buffer that would run past graphics memory is refused.
	PlatformGfxDrawBuffer(DISPLAY_PSM_8888, EDRAM_SIZE - 0x1000, 512);
	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DrawOffset, 0u);
	PlatformGfxSetSwapCallbacks(nullptr);
}

// A buffer set for the next frame is on display at once but presented at
// the vertical blank (a wait for it, a latch or the next buffer set,
// whichever comes first), as it is then: what was drawn into it meanwhile
// is in the picture. It is presented once.
TEST_F(DisplayTest, NextFrameBufferIsPresentedWithTheVerticalBlank)
{
	static std::vector<uint32_t> Seen;
	Seen.clear();
	PlatformDisplaySetPresentHook([](uint64_t, const FDisplayFrame& F, void*) { Seen.push_back(*(uint32_t*)PlatformPtr(F.Address)); }, nullptr);
	uint32_t* Pixel = (uint32_t*)PlatformPtr(EDRAM_BASE);
	*Pixel = 1;
	ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_8888, DISPLAY_SETBUF_NEXTFRAME), DISPLAY_OK);
	FDisplayFrame F;
	PlatformDisplayGetFrameBuf(&F);
	EXPECT_EQ(F.Address, EDRAM_BASE);
	EXPECT_EQ(PlatformDisplayPresentCount(), 0u);
	*Pixel = 2;
	PlatformDisplayLatch();
	PlatformDisplayLatch();
	EXPECT_EQ(Seen, (std::vector<uint32_t>{2}));

	// The next buffer set presents the waiting one first; so does a wait
	// for the vertical blank.
	ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_8888, DISPLAY_SETBUF_NEXTFRAME), DISPLAY_OK);
	*Pixel = 3;
	uint32_t* Other = (uint32_t*)PlatformPtr(EDRAM_BASE + 0x88000);
	*Other = 4;
	ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE + 0x88000, 512, DISPLAY_PSM_8888, DISPLAY_SETBUF_NEXTFRAME), DISPLAY_OK);
	EXPECT_EQ(Seen, (std::vector<uint32_t>{2, 3}));
	PlatformSetManualClock(true, 1000000);
	PlatformDisplaySetVirtualVblank(true);
	PlatformDisplayWaitVblankStart();
	EXPECT_EQ(Seen, (std::vector<uint32_t>{2, 3, 4}));
	EXPECT_EQ(PlatformDisplayPresentCount(), 3u);
	PlatformDisplaySetPresentHook(nullptr, nullptr);
}

TEST_F(DisplayTest, PacingCountsTheBlanksBeforeWhichNoNewFrameCame)
{
	PlatformSetManualClock(true, 1000000);
	PlatformDisplaySetVirtualVblank(true);
	PlatformDisplayWaitVblankStart();
	PlatformDisplayRestartPacing();
	const uint64_t Start = PlatformDisplayVblankCount();
	// A frame, three blanks; a frame, two blanks: the two blanks that
	// follow a frame show a new one, every other blank the same again.
	for (int Frame = 0; Frame < 2; Frame++)
	{
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE + Frame * 0x88000, 512, DISPLAY_PSM_8888), DISPLAY_OK);
		for (int Blank = 0; Blank < 3 - Frame; Blank++)
			PlatformDisplayWaitVblankStart();
	}
	const FDisplayPacing Pacing = PlatformDisplayPacing();
	EXPECT_EQ(Pacing.Blanks, PlatformDisplayVblankCount() - Start);
	EXPECT_GE(Pacing.Blanks, 5u);
	EXPECT_EQ(Pacing.Repeats, Pacing.Blanks - 2);
	EXPECT_GE(Pacing.LongestRepeat, 2u);

	PlatformDisplayRestartPacing();
	const FDisplayPacing Restarted = PlatformDisplayPacing();
	EXPECT_EQ(Restarted.Blanks, 0u);
	EXPECT_EQ(Restarted.Repeats, 0u);
	EXPECT_EQ(Restarted.LongestRepeat, 0u);
}

TEST_F(DisplayTest, HalfSizeTargetsAreTakenAndClearedWithinTheirRows)
{
	PlatformGfxInit();
	// The half-size target: 256-pixel rows for depth, drawing and display.
	PlatformGfxDepthBuffer(0x88000, 256);
	PlatformGfxDrawBuffer(DISPLAY_PSM_5650, 0x99000, 256);
	PlatformGfxDispBuffer(240, 136, 0x44000, 512);
	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DrawOffset, 0x99000u);
	EXPECT_EQ(B.DrawStride, 256);
	EXPECT_EQ(B.DepthStride, 256);
	EXPECT_EQ(B.Width, 240);
	// The display cannot show narrow rows, nor a screen running past
	// graphics memory: such display buffers are refused.
	PlatformGfxDispBuffer(240, 136, 0x99000, 256);
	PlatformGfxDispBuffer(240, 136, EDRAM_SIZE - 0x40000, 512);
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DispOffset, 0x44000u);
	EXPECT_EQ(B.DispStride, 512);

	// The CPU gets no whole screen to draw into, and the narrow target is
	// never shown: the swap leaves the buffers as they are.
	int Stride = 0;
	EXPECT_EQ(PlatformGfxDrawScreen(&Stride), nullptr);
	const uint64_t Presents = PlatformDisplayPresentCount();
	EXPECT_EQ(PlatformGfxSwapBuffers(), 0x99000u);
	EXPECT_EQ(PlatformDisplayPresentCount(), Presents);
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DispOffset, 0x44000u);
	// Nor when half a screen fits but a whole one runs past the end.
	PlatformGfxDrawBuffer(DISPLAY_PSM_8888, EDRAM_SIZE - 0x80000, 512);
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DrawOffset, EDRAM_SIZE - 0x80000);
	EXPECT_EQ(PlatformGfxDrawScreen(&Stride), nullptr);
	PlatformGfxDrawBuffer(DISPLAY_PSM_5650, 0x99000, 256);

	// A clear with a screen-wide scissor stays within the 256-pixel rows.
	uint16_t* Draw = (uint16_t*)PlatformPtr(EDRAM_BASE + 0x99000);
	const uint16_t After = *(Draw + 136 * 256);
	PlatformGfxScissor(0, 0, 480, 272);
	PlatformGfxClearColour(0xFFFFFFFF);
	PlatformGfxClear(GFX_CLEAR_COLOUR);
	EXPECT_EQ(Draw[135 * 256 + 255], 0xFFFF);
	EXPECT_EQ(*(Draw + 136 * 256), After);
	PlatformGfxInit();
}

TEST_F(DisplayTest, PresentedFramesAreWrittenAsPngEveryNth)
{
	std::string Dir = testing::TempDir() + "qor_frames_" + std::to_string(getpid());
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	PlatformDisplaySetFrameOutput(Dir.c_str(), 2);

	const uint16_t Pixels[] = {0x001F, 0x07E0, 0xF800, 0xFFFF}; // 5650 red, green, blue, white
	for (int i = 0; i < 4; i++)
	{
		Fill16((uint32_t)i * 0x44000 % 0x88000, Pixels[i]);
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE + (uint32_t)i * 0x44000 % 0x88000, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	}
	EXPECT_TRUE(std::filesystem::exists(Dir + "/frame000000.png"));
	EXPECT_FALSE(std::filesystem::exists(Dir + "/frame000001.png"));
	EXPECT_TRUE(std::filesystem::exists(Dir + "/frame000002.png"));
	EXPECT_FALSE(std::filesystem::exists(Dir + "/frame000003.png"));

	int W = 0, H = 0;
	std::vector<uint8_t> Rgb;
	ASSERT_TRUE(ReadPng(Dir + "/frame000002.png", W, H, Rgb));
	EXPECT_EQ(W, DISPLAY_WIDTH);
	EXPECT_EQ(H, DISPLAY_HEIGHT);
	EXPECT_EQ(Rgb[0], 0);
	EXPECT_EQ(Rgb[1], 0);
	EXPECT_EQ(Rgb[2], 255); // blue
	size_t Last = Rgb.size() - 3;
	EXPECT_EQ(Rgb[Last + 2], 255);

	// Turned off: no more files; the display off shows black.
	PlatformDisplaySetFrameOutput(nullptr, 1);
	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650);
	EXPECT_FALSE(std::filesystem::exists(Dir + "/frame000004.png"));
	PlatformDisplaySetFrameOutput(Dir.c_str(), 1);
	PlatformDisplaySetOn(false);
	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650);
	ASSERT_TRUE(ReadPng(Dir + "/frame000005.png", W, H, Rgb));
	EXPECT_EQ(Rgb[0], 0);

	// A marked frame is written though it is not an Nth one, and its
	// picture is kept until it is taken, once.
	PlatformDisplaySetOn(true);
	PlatformDisplaySetFrameOutput(Dir.c_str(), 2);
	std::vector<uint8_t> Kept;
	uint64_t Index = 0;
	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650);
	EXPECT_FALSE(PlatformDisplayTakeMarkedFrame(Kept, &Index)) << "nothing marked";
	PlatformDisplayMarkNextFrame();
	Fill16(0x44000, 0x07E0);
	PlatformDisplaySetFrameBuf(EDRAM_BASE + 0x44000, 512, DISPLAY_PSM_5650);
	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650);
	PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650);
	EXPECT_TRUE(std::filesystem::exists(Dir + "/frame000007.png"));
	EXPECT_FALSE(std::filesystem::exists(Dir + "/frame000009.png"));
	ASSERT_TRUE(PlatformDisplayTakeMarkedFrame(Kept, &Index));
	EXPECT_EQ(Index, 7u);
	ASSERT_EQ(Kept.size(), (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	EXPECT_EQ(Kept[0], 0);
	EXPECT_EQ(Kept[1], 255); // green
	EXPECT_FALSE(PlatformDisplayTakeMarkedFrame(Kept, &Index));
	std::filesystem::remove_all(Dir);
}

// A module switch's exec hands the presented count to the next module,
// whose frame files count on from it (a whole run's frames in one folder
// in order, none written over); a count that does not read is dropped.
TEST_F(DisplayTest, TheNextModulesFramesCountOnFromTheHandedOverCount)
{
	std::string Dir = testing::TempDir() + "qor_frames_resume_" + std::to_string(getpid());
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	PlatformDisplayHandOver();
	ASSERT_STREQ(getenv("QOR_FRAME_RESUME"), "3");
	// The next module: a fresh display reading the setting once.
	PlatformDisplayReset();
	PlatformDisplaySetFrameOutput(Dir.c_str(), 1);
	EXPECT_EQ(getenv("QOR_FRAME_RESUME"), nullptr);
	ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	EXPECT_TRUE(std::filesystem::exists(Dir + "/frame000003.png"));
	EXPECT_FALSE(std::filesystem::exists(Dir + "/frame000000.png"));
	// A failed exec takes the hand-over back.
	PlatformDisplayHandOver();
	PlatformDisplayTakeBack();
	EXPECT_EQ(getenv("QOR_FRAME_RESUME"), nullptr);
	for (const char* Bad : {"-2", "4x", ""})
	{
		setenv("QOR_FRAME_RESUME", Bad, 1);
		PlatformDisplayReset();
		PlatformDisplaySetFrameOutput(nullptr, 1);
		EXPECT_EQ(PlatformDisplayPresentCount(), 0u) << Bad;
		EXPECT_EQ(getenv("QOR_FRAME_RESUME"), nullptr) << Bad;
	}
	std::filesystem::remove_all(Dir);
}

TEST_F(DisplayTest, FramesConvertFromEveryPixelFormat)
{
	struct FCase
	{
		int Format;
		uint32_t Pixel;
		uint8_t R, G, B;
	} Cases[] = {
		{DISPLAY_PSM_5650, 0x001F, 255, 0, 0},
		{DISPLAY_PSM_5650, 0x07E0, 0, 255, 0},
		{DISPLAY_PSM_5551, 0x7C00, 0, 0, 255},
		{DISPLAY_PSM_4444, 0x00F0, 0, 255, 0},
		{DISPLAY_PSM_8888, 0xFF102030, 0x30, 0x20, 0x10},
	};
	std::vector<uint8_t> Rgb(DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	for (const FCase& C : Cases)
	{
		uint8_t* P = (uint8_t*)PlatformPtr(EDRAM_BASE + (271 * 512 + 479) * DisplayPixelBytes(C.Format));
		memcpy(P, &C.Pixel, (size_t)DisplayPixelBytes(C.Format));
		PlatformDisplayFrameToRgb(FDisplayFrame{EDRAM_BASE, 512, C.Format}, Rgb.data());
		size_t At = ((size_t)271 * DISPLAY_WIDTH + 479) * 3;
		EXPECT_EQ(Rgb[At], C.R) << C.Format;
		EXPECT_EQ(Rgb[At + 1], C.G) << C.Format;
		EXPECT_EQ(Rgb[At + 2], C.B) << C.Format;
	}
	// A frame outside graphics memory reads black instead of faulting.
	PlatformDisplayFrameToRgb(FDisplayFrame{USER_MEMORY_BASE, 512, DISPLAY_PSM_8888}, Rgb.data());
	EXPECT_EQ(Rgb[0], 0);
}

TEST_F(DisplayTest, WindowOpensOnTheDummyVideoDriver)
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("QOR_WINDOW", "1", 1);
	PlatformDisplayReset(); // the settings are read again
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	PlatformDelayMicroseconds(50000);
	unsetenv("QOR_WINDOW");
	PlatformDisplayReset();
	EXPECT_EQ(PlatformDisplayPresentCount(), 0u);
}

TEST(Controller, SamplesJoinBothSourcesAndTheStickNeedsAnalogMode)
{
	PlatformCtrlSetSamplingMode(0);
	PlatformCtrlSetButtons(PAD_CROSS);
	PlatformCtrlSetKeyboardButtons(PAD_LTRIGGER);
	PlatformCtrlSetStick(10, 250);
	FPadSample S;
	ASSERT_EQ(PlatformCtrlPeekBufferPositive(&S, 1), 1);
	EXPECT_EQ(S.Buttons, (uint32_t)(PAD_CROSS | PAD_LTRIGGER));
	EXPECT_EQ(S.StickX, 128);
	EXPECT_EQ(PlatformCtrlSetSamplingMode(1), 0);
	ASSERT_EQ(PlatformCtrlPeekBufferPositive(&S, 1), 1);
	EXPECT_EQ(S.StickX, 10);
	EXPECT_EQ(S.StickY, 250);
	EXPECT_LT(PlatformCtrlPeekBufferPositive(nullptr, 1), 0);
	EXPECT_LT(PlatformCtrlPeekBufferPositive(&S, 0), 0);
	// The window holds a tapped key for two reads of the live sources: a
	// refused read or one of a latch is none of them.
	const uint64_t Reads = PlatformCtrlLiveReads();
	PlatformCtrlLatch(PAD_CIRCLE, 128, 128);
	ASSERT_EQ(PlatformCtrlPeekBufferPositive(&S, 1), 1);
	EXPECT_EQ(S.Buttons, (uint32_t)PAD_CIRCLE);
	PlatformCtrlUnlatch();
	EXPECT_EQ(PlatformCtrlLiveReads(), Reads);
	ASSERT_EQ(PlatformCtrlPeekBufferPositive(&S, 1), 1);
	EXPECT_EQ(PlatformCtrlLiveReads(), Reads + 1);
	PlatformCtrlSetButtons(0);
	PlatformCtrlSetKeyboardButtons(0);
	PlatformCtrlSetStick(128, 128);
	PlatformCtrlSetSamplingMode(0);
}

TEST_F(DisplayTest, FrameFilesNeverGoThroughLinksOrOtherNames)
{
	std::string Dir = testing::TempDir() + "qor_frame_links_" + std::to_string(getpid());
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir + "/frames");
	const std::string Outside = Dir + "/outside.txt", Shared = Dir + "/shared.txt";
	for (const std::string& P : {Outside, Shared})
	{
		FILE* F = fopen(P.c_str(), "w");
		ASSERT_NE(F, nullptr);
		fputs("keep", F);
		fclose(F);
	}
	const std::string Frames = Dir + "/frames";
	std::filesystem::create_symlink(Outside, Frames + "/frame000000.png");
	std::filesystem::create_symlink(Dir + "/missing.txt", Frames + "/frame000001.png");
	std::filesystem::create_hard_link(Shared, Frames + "/frame000002.png");
	ASSERT_EQ(mkfifo((Frames + "/frame000003.png").c_str(), 0600), 0);
	{
		FILE* Old = fopen((Frames + "/frame000004.png").c_str(), "w"); // a frame of an earlier run
		ASSERT_NE(Old, nullptr);
		fputs("old", Old);
		fclose(Old);
	}

	// Each name straight: the errno tells why it was refused.
	std::vector<uint8_t> Rgb(3 * 4 * 2, 0x80);
	struct
	{
		const char* Name;
		bool Written;
		int Err;
	} Cases[] = {
		{"frame000000.png", false, ELOOP},
		{"frame000001.png", false, ELOOP}, // a dangling link creates nothing either
		{"frame000002.png", false, EEXIST},
		{"frame000003.png", false, EEXIST},
		{"frame000004.png", true, 0},
		{"frame000005.png", true, 0},
	};
	for (auto& C : Cases)
	{
		errno = 0;
		std::string Path = Frames + "/" + C.Name;
		EXPECT_EQ(PlatformWritePng(Path.c_str(), Rgb.data(), 4, 2), C.Written) << C.Name;
		if (!C.Written)
		{
			EXPECT_EQ(errno, C.Err) << C.Name;
		}
		int W = 0, H = 0;
		std::vector<uint8_t> Back;
		if (C.Written)
		{
			EXPECT_TRUE(ReadPng(Path, W, H, Back)) << C.Name;
		}
	}
	EXPECT_FALSE(std::filesystem::exists(Dir + "/missing.txt"));
	EXPECT_TRUE(std::filesystem::is_symlink(Frames + "/frame000000.png"));
	for (const std::string& P : {Outside, Shared})
	{
		FILE* F = fopen(P.c_str(), "r");
		ASSERT_NE(F, nullptr);
		char Text[16] = {};
		EXPECT_EQ(fread(Text, 1, sizeof(Text) - 1, F), 4u) << P;
		fclose(F);
		EXPECT_STREQ(Text, "keep") << P;
	}

	// Presented frames: each refused name is named with a word; the frames
	// after them are still written.
	PlatformDisplaySetFrameOutput(Frames.c_str(), 1);
	testing::internal::CaptureStderr();
	for (int i = 0; i < 6; i++)
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	std::string Err = testing::internal::GetCapturedStderr();
	const std::string Link = " is a symbolic link; frames are never written through a link\n";
	const std::string NotPlain = " is not a plain file of its own (a device, a pipe or a file with other names); not written\n";
	EXPECT_EQ(Err, "display: " + Frames + "/frame000000.png" + Link + "display: " + Frames + "/frame000001.png" + Link + "display: " + Frames + "/frame000002.png" + NotPlain + "display: " + Frames + "/frame000003.png" + NotPlain);
	EXPECT_TRUE(std::filesystem::is_symlink(Frames + "/frame000000.png"));
	int W = 0, H = 0;
	std::vector<uint8_t> Back;
	EXPECT_TRUE(ReadPng(Frames + "/frame000004.png", W, H, Back));
	EXPECT_EQ(W, DISPLAY_WIDTH);
	EXPECT_TRUE(ReadPng(Frames + "/frame000005.png", W, H, Back));

	// A folder that is not there is named once, whatever the frames.
	PlatformDisplayReset();
	PlatformDisplaySetFrameOutput((Dir + "/none").c_str(), 1);
	testing::internal::CaptureStderr();
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	Err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Err, "display: cannot write " + Dir + "/none/frame000000.png: No such file or directory\n");
	std::filesystem::remove_all(Dir);
}

TEST_F(DisplayTest, OnlyOneTurnsTheWindowOn)
{
	struct
	{
		const char* Value;
		bool On;
		bool Warned;
	} Cases[] = {
		{nullptr, false, false},
		{"", false, false},
		{"0", false, false},
		{"1", true, false},
		{"abc", false, true},
		{"2", false, true},
		{"01", false, true},
		{"1 ", false, true},
		{"yes", false, true},
	};
	for (auto& C : Cases)
	{
		testing::internal::CaptureStderr();
		EXPECT_EQ(PlatformWindowSettingOn(C.Value), C.On) << (C.Value ? C.Value : "(none)");
		std::string Err = testing::internal::GetCapturedStderr();
		if (C.Warned)
			EXPECT_EQ(Err, std::string("QOR_WINDOW=") + C.Value + " is neither 0 nor 1; the display stays headless\n");
		else
			EXPECT_EQ(Err, "") << (C.Value ? C.Value : "(none)");
	}

	// Read from the environment: a bad value warns when the display reads
	// its settings and shows no window.
	const char* Was = getenv("QOR_WINDOW");
	std::string Saved = Was ? Was : "";
	setenv("QOR_WINDOW", "abc", 1);
	PlatformDisplayReset();
	testing::internal::CaptureStderr();
	EXPECT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE, 512, DISPLAY_PSM_5650), DISPLAY_OK);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "QOR_WINDOW=abc is neither 0 nor 1; the display stays headless\n");
	if (Was)
		setenv("QOR_WINDOW", Saved.c_str(), 1);
	else
		unsetenv("QOR_WINDOW");
	PlatformDisplayReset();
}
