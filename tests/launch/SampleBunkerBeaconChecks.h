#pragma once
// The bunker's beacon as a run of the executables leaves it: the wargame
// HUD lists "BunkerBeacon0" first among its beacons, and the compass's
// marker for it follows the player's heading (the marker's direction on
// the rose is the beacon's bearing less the heading), so that between two
// frames of the stored walk the marker turns with the player.
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "game/hud/WargameHUD.h"
#include "core/script/Script.h"
#include "game/icons/InWorldIcon.h"
#include "game/props/LevelDressing.h"

#include <gtest/gtest.h>
#include <string>

struct FSampleBeaconSeen
{
	INT Heading = 0;
	FLOAT MarkerYaw = 0.f;
};

// bReached: the bunker's objective is completed (the squad was ordered and
// the player reached the bunker); Panel: the objective panel's kind then (1
// open, 2 completed, 0 ended).
inline void CheckSampleBunkerBeacon(UGameEngine* Engine, bool bReached, INT Panel, FSampleBeaconSeen& Seen, AActor* (*Find)(ULevel*, const char*))
{
	ASSERT_TRUE(Engine && Engine->CurrentLevel);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	auto* HUD = Cast<AWargameHUD>(Player->HUD);
	ASSERT_NE(HUD, nullptr);
	auto* Beacon = Cast<AjexBeacons>(Find(Engine->CurrentLevel, "BunkerBeacon0"));
	ASSERT_NE(Beacon, nullptr);
	EXPECT_EQ(HUD->Beacons[0], Beacon) << "the beacon lists itself first";
	EXPECT_TRUE(Beacon->BeaconFlags & AjexBeacons::bBeaconEnabled);
	// The mission's script shows the bunker's objective open from its start
	// (until the title card's end takes the panel down) and completed for a
	// while once the player reaches the bunker.
	EXPECT_EQ(HUD->ObjectiveKind, Panel) << "the objective panel's kind";
	if (Panel == 0)
		EXPECT_LT(HUD->ObjectiveDuration, 0.f) << "the panel ended";
	else
	{
		EXPECT_EQ(std::string(*HUD->ObjectiveMessage), SampleBunkerObjectiveText);
		EXPECT_GT(HUD->ObjectiveStart, 0.f);
	}
	if (Panel == 2)
	{
		EXPECT_FLOAT_EQ(HUD->ObjectiveDuration, SampleObjectivePanelSeconds);
		EXPECT_LT(Engine->CurrentLevel->GetLevelInfo()->TimeSeconds - HUD->ObjectiveStart, SampleObjectivePanelSeconds) << "still shown";
	}
	else if (Panel == 1)
	{
		EXPECT_FLOAT_EQ(HUD->ObjectiveDuration, 0.f) << "shown until it changes";
	}
	auto* Marker = Cast<AInWorldObjectiveIcon>(Find(Engine->CurrentLevel, "BunkerIcon0"));
	ASSERT_NE(Marker, nullptr);
	EXPECT_TRUE(HUD->InWorldIcons.ContainsItem(Marker));
	EXPECT_EQ(Beacon->MyInWorldIcon, Marker) << "the beacon's icon is the marker";
	EXPECT_EQ(Marker->MarkedActor, Beacon);
	struct
	{
		AActor* Player;
		UBOOL bDraw;
	} Ask = {Player, 0};
	ASSERT_TRUE(CallEventWith(Marker, FName("ShouldDrawForPlayer", FNAME_Add), &Ask, (INT)sizeof(Ask)));
	EXPECT_EQ(Ask.bDraw != 0, !bReached) << "the marker shows while the objective is open";
	Seen.Heading = HUD->CompassDisplayYaw;
	Seen.MarkerYaw = HUD->BeaconMarkerYaw[0];
}
