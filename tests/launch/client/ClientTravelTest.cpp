// The game engine's travel request of a local player, kept in the
// console's viewport for the next tick.
#include "core/object/Class.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "tests/launch/client/ClientTestKit.h"

TEST_F(ClientKitTest, ClientTravelIsKeptInTheViewport)
{
	UGameEngine* Game = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName("ClientTravelEngine", FNAME_Add), 0);
	ASSERT_NE(Game, nullptr);

	GameEngineLink->SetClientTravel(Game, Viewport, "Beach.jexmap?Team=1", 1, 2);
	EXPECT_STREQ(*Viewport->PendingTravelURL, "Beach.jexmap?Team=1");
	EXPECT_EQ(Viewport->PendingTravelType, 2);
	EXPECT_EQ(Viewport->TravelWithItems, 1);

	// The viewport's own text given back stays as it is.
	Game->SetClientTravel(Viewport, *Viewport->PendingTravelURL, 0, 1);
	EXPECT_STREQ(*Viewport->PendingTravelURL, "Beach.jexmap?Team=1");
	EXPECT_EQ(Viewport->PendingTravelType, 1);
	EXPECT_EQ(Viewport->TravelWithItems, 0);

	// Another engine's request, and a player that is no viewport, change
	// nothing.
	GameEngineLink->SetClientTravel(Engine, Viewport, "Harbour.jexmap", 0, 0);
	Game->SetClientTravel(Client, "Harbour.jexmap", 0, 0);
	EXPECT_STREQ(*Viewport->PendingTravelURL, "Beach.jexmap?Team=1");

	SetGameEngineLink(nullptr);
	UObject::DeleteObject(Game);
}
