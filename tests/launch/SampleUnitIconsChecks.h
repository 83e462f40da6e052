#pragma once
// The sample mission's unit icons as a run of the executables leaves them,
// at frames of the stored walk: the HUD lists both icons, each its unit's
// UnitIcon, and the player's soldier is of the American unit. Only the
// German unit's icon is relevant to the player (his unit's controller
// lists it as seen; his own unit's icon shows only with order icons on
// it). The unit AI keeps the icon over the unit's centroid, in room B
// (the sentry stands in room A, the two others behind room B's ramp). At
// frame 120 the player stands in room A: the wall between the rooms lies
// between his view and the icon, whose occlusion trace hides it (still
// wanted, culled, faded out). At frame 360 the walk has ended in room B,
// with nothing between the view and the icon: shown again. At both the far
// marker "FarIcon0" lies beyond the icons' 6000 units and is culled.
#include "devkit/game/SampleGameActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/hud/WargameHUD.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <gtest/gtest.h>

inline void CheckSampleUnitIcons(UGameEngine* Engine, INT Frame, AActor* (*Find)(ULevel*, const char*))
{
	ASSERT_TRUE(Engine && Engine->CurrentLevel);
	ULevel* Level = Engine->CurrentLevel;
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	auto* HUD = Cast<AWargameHUD>(Player->HUD);
	ASSERT_NE(HUD, nullptr);
	auto* Own = Cast<AjexPawn>(Player->Pawn);
	ASSERT_NE(Own, nullptr);
	auto* USA = Cast<AUnit>(Find(Level, "UnitUSA0"));
	auto* German = Cast<AUnit>(Find(Level, "UnitGerman0"));
	auto* USAIcon = Cast<AInWorldUnitIcon>(Find(Level, "UnitIconUSA0"));
	auto* GermanIcon = Cast<AInWorldUnitIcon>(Find(Level, "UnitIconGerman0"));
	ASSERT_TRUE(USA && German && USAIcon && GermanIcon);
	EXPECT_EQ(Own->Unit, USA) << "the player's soldier is of his squad";
	for (AInWorldUnitIcon* Icon : {USAIcon, GermanIcon})
	{
		SCOPED_TRACE(Icon->GetName());
		EXPECT_TRUE(HUD->InWorldIcons.ContainsItem(Icon));
		ASSERT_NE(Icon->Unit, nullptr);
		EXPECT_EQ(Icon->Unit->UnitIcon, Icon);
		// The unit AI keeps a shown icon over its unit's centroid (the
		// German one); the player's own unit's, never shown, stays over its
		// leader's start, where the map put it (he walks off at the
		// mission's start).
		const FVector Anchor = Icon == GermanIcon ? Icon->Unit->Centroid : SampleRifleman0At;
		EXPECT_NEAR(Icon->Location.X, Anchor.X, 1.f) << "over the unit";
		EXPECT_NEAR(Icon->Location.Y, Anchor.Y, 1.f);
	}
	EXPECT_EQ(USAIcon->IconFlags & (AInWorldIcon::bShouldShow | AInWorldIcon::bVisible), 0u) << "no order icon rides on the player's own unit";
	// The far marker, wanted and never hidden by walls, lies beyond the
	// icons' 6000 units: culled at every frame, never drawn.
	auto* Far = Cast<AInWorldIcon>(Find(Level, "FarIcon0"));
	ASSERT_NE(Far, nullptr);
	EXPECT_TRUE(HUD->InWorldIcons.ContainsItem(Far));
	EXPECT_FLOAT_EQ(Far->MaxDrawDistance, 6000.f);
	EXPECT_GT((Far->Location - Own->Location).Size(), 6000.f);
	EXPECT_TRUE(Far->IconFlags & AInWorldIcon::bCulled) << "beyond the range";
	EXPECT_FALSE(Far->IconFlags & AInWorldIcon::bVisible);
	EXPECT_TRUE(GermanIcon->IconFlags & AInWorldIcon::bShouldShow) << "wanted all the walk";
	if (Frame == 120)
	{
		EXPECT_TRUE(GermanIcon->IconFlags & AInWorldIcon::bCulled) << "behind the wall";
		EXPECT_FALSE(GermanIcon->IconFlags & AInWorldIcon::bVisible);
		EXPECT_FLOAT_EQ(GermanIcon->Opacity, 0.f);
		EXPECT_FLOAT_EQ(GermanIcon->ClockPercent, 100.f) << "the clock is empty";
	}
	else if (Frame == 360)
	{
		EXPECT_FALSE(GermanIcon->IconFlags & AInWorldIcon::bCulled) << "in sight in room B";
		EXPECT_TRUE(GermanIcon->IconFlags & AInWorldIcon::bVisible);
		EXPECT_EQ(GermanIcon->GetStateName(), FName(NAME_Shown));
	}
}
