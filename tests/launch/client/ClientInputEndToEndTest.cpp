// From the controller to the key bindings: a client and viewport made from
// the classes the ini names read a sequence of controller samples frame by
// frame, and the engine turns them into presses, holds, taps, long presses
// and releases.
#include "core/base/CoreGlobals.h"
#include "platform/Controller.h"
#include "tests/launch/client/ClientTestKit.h"

namespace
{
	struct EndToEndFrame
	{
		uint32_t Buttons;
		FLOAT Delta;
	};
}

TEST_F(ClientKitTest, ControllerSamplesBecomeKeyEvents)
{
	EngineRunning = 1;
	const EndToEndFrame Frames[] = {
		{PAD_CROSS, 0.1f},               // press
		{0, 0.1f},                       // tapped: tap, release
		{PAD_START, 0.1f},               // press
		{PAD_START, 0.1f},               // hold
		{PAD_START | PAD_CIRCLE, 0.15f}, // long press, hold; circle pressed
		{PAD_START, 0.1f},               // hold; circle tapped and released
		{0, 0.1f},                       // start released without a tap
	};
	std::vector<std::string> Events;
	for (const EndToEndFrame& F : Frames)
	{
		PlatformCtrlLatch(F.Buttons, 128, 128);
		ClientKitCalls().clear();
		Viewport->UpdateInput(F.Delta);
		for (const std::string& C : ClientKitCalls())
			if (C.rfind("key", 0) == 0)
				Events.push_back(C);
		Events.push_back("|");
	}
	const std::vector<std::string> Expected = {
		"key 138 1",
		"|",
		"key 138 8",
		"key 138 3",
		"|",
		"key 147 1",
		"|",
		"key 147 2",
		"|",
		"key 137 1",
		"key 147 9",
		"key 147 2",
		"|",
		"key 137 8",
		"key 137 3",
		"key 147 2",
		"|",
		"key 147 3",
		"|",
	};
	EXPECT_EQ(Events, Expected);
}
