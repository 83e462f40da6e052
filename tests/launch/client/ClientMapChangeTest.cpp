// What the game engine's map change asks of the console's viewport through
// the client's link: leaving a level ends the cinematic view, and a loaded
// map flushes the viewport's render device.
#include "engine/game_engine/ClientLink.h"
#include "tests/launch/client/ClientTestKit.h"

TEST_F(ClientKitTest, AMapChangeEndsTheCinematicViewAndFlushesTheDevice)
{
	Viewport->bCinematic = 1;
	ClientLink->ClearViewportCinematic(Viewport);
	EXPECT_EQ(Viewport->bCinematic, 0);

	if (!Viewport->RenderDevice)
		Viewport->Open(0, 0, -1, -1);
	ASSERT_NE(Viewport->RenderDevice, nullptr);
	ClientKitCalls().clear();
	ClientLink->FlushViewportDevice(Viewport);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device flush Viewport0"}));

	// An object that is none of the client's viewports is left alone.
	ClientKitCalls().clear();
	ClientLink->FlushViewportDevice(Client);
	ClientLink->ClearViewportCinematic(Client);
	EXPECT_TRUE(ClientKitCalls().empty());
}
