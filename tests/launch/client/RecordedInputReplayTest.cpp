// A recorded input file replayed headless gives the key events of the run
// that recorded it: the replay latches each recorded frame's controller
// state and hands the frame its recorded delta, whatever the clock says.
#include "core/base/CoreGlobals.h"
#include "platform/Controller.h"
#include "platform/InputRecording.h"
#include "tests/launch/client/ClientTestKit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	struct ReplayLiveFrame
	{
		uint32_t Buttons;
		uint8_t StickX;
		float MeasuredDelta;
	};

	// The key events one frame of input gives, with a frame marker.
	void ReplayReadFrame(UViewport* Viewport, float Delta, std::vector<std::string>& Events)
	{
		ClientKitCalls().clear();
		Viewport->UpdateInput(Delta);
		for (const std::string& C : ClientKitCalls())
			if (C.rfind("key", 0) == 0)
				Events.push_back(C);
		Events.push_back("|");
	}
}

TEST_F(ClientKitTest, AReplayedRecordingGivesTheRecordedRunsEvents)
{
	EngineRunning = 1;
	const std::string Path = (std::filesystem::temp_directory_path() / ("qor-replay-" + std::to_string(getpid()) + ".txt")).string();
	// Live frames of uneven length: a tap, a long press with a hold, two
	// buttons at once, the stick pushed over and HOME held.
	const ReplayLiveFrame Live[] = {
		{PAD_CROSS, 128, 0.05f},
		{0, 128, 0.13f},
		{PAD_START, 128, 0.02f},
		{PAD_START, 255, 0.21f},
		{PAD_START | PAD_CIRCLE, 0, 0.17f},
		{PAD_CIRCLE, 128, 0.01f},
		{PAD_HOME | PAD_SQUARE, 200, 0.08f},
		{0, 128, 0.4f},
	};

	std::string Why;
	ASSERT_TRUE(PlatformInputStartRecording(Path.c_str(), Why)) << Why;
	std::vector<std::string> Recorded;
	for (const ReplayLiveFrame& F : Live)
	{
		PlatformCtrlUnlatch();
		PlatformCtrlSetButtons(F.Buttons);
		PlatformCtrlSetStick(F.StickX, 128);
		const FInputFrame Frame = PlatformInputNextFrame(F.MeasuredDelta);
		ReplayReadFrame(Viewport, Frame.DeltaSeconds, Recorded);
	}
	PlatformInputStop();
	PlatformCtrlSetButtons(0);
	PlatformCtrlSetStick(128, 128);

	// A fresh engine state and a clock that says something else entirely.
	TearDown();
	ASSERT_NO_FATAL_FAILURE(SetUp());
	EngineRunning = 1;
	ASSERT_TRUE(PlatformInputStartReplay(Path.c_str(), Why)) << Why;
	std::vector<std::string> Replayed;
	for (size_t i = 0; i < sizeof(Live) / sizeof(Live[0]); i++)
	{
		const FInputFrame Frame = PlatformInputNextFrame(0.5f);
		EXPECT_EQ(Frame.Frame, i);
		EXPECT_FLOAT_EQ(Frame.DeltaSeconds, Live[i].MeasuredDelta);
		ReplayReadFrame(Viewport, Frame.DeltaSeconds, Replayed);
	}
	PlatformInputStop();
	PlatformCtrlUnlatch();
	std::remove(Path.c_str());

	EXPECT_EQ(Replayed, Recorded);
	// The run had each kind of event: press, hold, release, tap and long
	// press.
	for (const char* Event : {"key 138 1", "key 147 2", "key 138 3", "key 138 8", "key 147 9"})
		EXPECT_NE(std::find(Recorded.begin(), Recorded.end(), Event), Recorded.end()) << Event;
}
