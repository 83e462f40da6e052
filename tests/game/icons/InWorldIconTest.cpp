// The in-world icon on the sample mission with the player's view: the
// culling rules (attached icons, ranges, the occlusion trace against the
// walls and the plateau's terrain), the distance scale, the sprites' scales
// and colours as the recording render interface receives them, attaching
// and the parent chain's guards, and the HUD's icon queries.
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/HudSprites.h"
#include "game/icons/InWorldIcon.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/props/LevelDressing.h"
#include "tests/game/icons/IconFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
	// Place runs an icon's placement at a chosen time, Tiles collects what was drawn, and Culled
	// reads the outcome of the placement. Viewer, view and icons come from the base fixture.
	struct InWorldIconTest : public FIconTest
	{
		// One placement at level time Seconds.
		void Place(AInWorldIcon* I, FLOAT Seconds)
		{
			// The time is set first, because the placement compares it with the icon's next trace
			// time.
			At(Seconds);
			I->UpdatePlacement(Canvas);
		}
		// The sprites drawn since the last call.
		std::vector<FRecordedTile> Tiles()
		{
			// Sprites wait in the canvas's batcher, so without the flush the recorder would miss
			// the last ones. The reset comes after the copy and makes each call start from
			// nothing.
			Canvas->FlushBatcher();
			std::vector<FRecordedTile> Out = Recorder.Tiles();
			Recorder.Reset();
			return Out;
		}
		bool Culled(AInWorldIcon* I) const { return (I->IconFlags & AInWorldIcon::bCulled) != 0; }
	};
} // namespace

TEST_F(InWorldIconTest, CullingFollowsRangesAttachmentsAndTheOcclusionTrace)
{
	// Room A's clear floor, the wall to room B, and the plateau's terrain
	// in room A's corner.
	const FVector Eye(100.f, 300.f, 60.f);
	// 350 units straight ahead of Eye: a least distance of 400 or a greatest distance of 300 puts
	// it out of range.
	const FVector Clear(450.f, 300.f, 60.f);
	const FVector BehindWall(800.f, 100.f, 60.f);
	const FVector WallEye(300.f, 100.f, 60.f);
	const FVector TerrainEye(300.f, 60.f, 4.f), BeyondPlateau(500.f, 60.f, 4.f);
	struct FCullCase
	{
		const char* What;
		FVector From, To;
		// A Max of -1 sets no limit. A Tolerance of -1 lets no wall hit hide the icon, but the
		// terrain cases show that neither -1 nor 1000 helps against the plateau.
		FLOAT Min, Max, Tolerance;
		bool Attached, IgnoreOcclusion;
		bool Culled;
	} Cases[] = {
		{"in clear view", Eye, Clear, 0.f, 6000.f, 40.f, false, false, false},
		{"nearer than the least distance", Eye, Clear, 400.f, 6000.f, 40.f, false, false, true},
		{"farther than the greatest distance", Eye, Clear, 0.f, 300.f, 40.f, false, false, true},
		{"no greatest distance (-1)", Eye, Clear, 0.f, -1.f, 40.f, false, false, false},
		{"an attached icon keeps it in range", Eye, Clear, 400.f, 300.f, 40.f, true, false, false},
		{"behind the wall", WallEye, BehindWall, 0.f, 6000.f, 40.f, false, false, true},
		{"behind the wall, attached", WallEye, BehindWall, 0.f, 6000.f, 40.f, true, false, false},
		{"behind the wall, hits never hide", WallEye, BehindWall, 0.f, 6000.f, -1.f, false, false, false},
		{"behind the wall within the tolerance", WallEye, BehindWall, 0.f, 6000.f, 1000.f, false, false, false},
		{"behind the wall, occlusion ignored", WallEye, BehindWall, 0.f, 6000.f, 40.f, false, true, false},
		{"behind the plateau", TerrainEye, BeyondPlateau, 0.f, 6000.f, 40.f, false, false, true},
		{"behind the plateau, hits never hide", TerrainEye, BeyondPlateau, 0.f, 6000.f, -1.f, false, false, true},
		{"behind the plateau within the tolerance", TerrainEye, BeyondPlateau, 0.f, 6000.f, 1000.f, false, false, true},
		{"behind the plateau, occlusion ignored", TerrainEye, BeyondPlateau, 0.f, 6000.f, 40.f, false, true, false},
	};
	// Each case gets its own pair of icons, so no trace time or flag carries over from the case
	// before.
	for (const FCullCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		View(C.From, FRotator(0, 0, 0));
		AInWorldIcon* I = Icon(C.To);
		AInWorldIcon* Child = Icon(C.To);
		I->MinDrawDistance = C.Min;
		I->MaxDrawDistance = C.Max;
		I->OcclusionTolerance = C.Tolerance;
		if (C.IgnoreOcclusion)
			I->IconFlags |= AInWorldIcon::bIgnoreOcclusion;
		// An attached child exempts its parent from the culling: at 350 units the icon stays even
		// with a least distance of 400 and a greatest of 300, and behind the wall too.
		if (C.Attached)
			I->AttachIcon(Child, 0, true);
		// Set beforehand so that a false result shows the placement really cleared it, and not
		// that it left the icon alone.
		I->IconFlags |= AInWorldIcon::bCulled;
		Place(I, 20.f);
		EXPECT_EQ(Culled(I), C.Culled);
		// Leaves out the attached and out-of-range cases. The cases that ignore occlusion are
		// included: their next time moves on as well, from 20 to 20.2.
		if (!C.Attached && C.Min == 0.f && C.Max != 300.f)
		{
			EXPECT_FLOAT_EQ(I->NextOcclusionTime, 20.2f) << "the trace ran and set the next one's time";
		}
	}
}

TEST_F(InWorldIconTest, TheLastTraceHoldsUntilTheNextIsDue)
{
	// Eye, wall and both icon positions lie on one line along X, so moving the icon from 800 to
	// 450 changes nothing but whether the wall is between.
	View(FVector(300.f, 100.f, 60.f), FRotator(0, 0, 0));
	AInWorldIcon* I = Icon(FVector(800.f, 100.f, 60.f));
	Place(I, 20.f);
	EXPECT_TRUE(Culled(I)) << "behind the wall";
	// Moved into clear view: culled until the interval has passed.
	I->Location = FVector(450.f, 100.f, 60.f);
	// 20.1 is before the due time of 20.2, so the old answer holds although the icon now stands in
	// the open. The unchanged due time shows that no trace ran.
	Place(I, 20.1f);
	EXPECT_TRUE(Culled(I));
	EXPECT_FLOAT_EQ(I->NextOcclusionTime, 20.2f);
	Place(I, 20.25f);
	EXPECT_FALSE(Culled(I));
	// Counted from the trace itself, 20.25 + 0.2, and not from the time it was due, which would
	// give 20.4.
	EXPECT_FLOAT_EQ(I->NextOcclusionTime, 20.45f);
}

TEST_F(InWorldIconTest, NothingChangesWithoutAViewingPlayersPawn)
{
	AInWorldIcon* I = Icon(FVector(450.f, 300.f, 60.f));
	// From this clear spot a normal placement would take the culled flag away, so its staying
	// shows the placement left early.
	I->IconFlags |= AInWorldIcon::bCulled | AInWorldIcon::bVisible;
	// A normal placement would not arrive at this value: at 350 units the scale is about 0.99.
	I->DistanceScale = 0.7f;
	IconClient.Viewer = nullptr;
	Place(I, 20.f);
	EXPECT_TRUE(Culled(I));
	EXPECT_FLOAT_EQ(I->DistanceScale, 0.7f);
	I->RenderIcon(Canvas, HUD, false);
	EXPECT_TRUE(Tiles().empty()) << "no viewport actor draws nothing";
}

TEST_F(InWorldIconTest, DistanceScaleRunsFromNearToFar)
{
	const FVector Eye(100.f, 300.f, 60.f);
	View(Eye, FRotator(0, 0, 0));
	struct
	{
		// The scale falls in a straight line from 1.0 at 300 units to 0.4 at 3000. At 1650,
		// halfway, it is 1 - 0.6 x 1350 / 2700 = 0.7. Nearer than 300 it stays at 1, farther than
		// 3000 at 0.4.
		FLOAT Distance, Scale;
	} Cases[] = {{100.f, 1.f}, {1650.f, 0.7f}, {3000.f, 0.4f}, {5000.f, 0.4f}};
	for (const auto& C : Cases)
	{
		AInWorldIcon* I = Icon(Eye + FVector(C.Distance, 0.f, 0.f));
		// Occlusion is ignored so that walls between the eye and the farther points play no part.
		// Even 5000 units lie within the icon's draw range of 6000.
		I->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bIgnoreOcclusion;
		Place(I, 20.f);
		EXPECT_NEAR(I->DistanceScale, C.Scale, 1e-5f) << C.Distance;
	}
}

TEST_F(InWorldIconTest, WorldPointKeepsTheScreenOffsetAtAnyDistance)
{
	View(FVector(100.f, 300.f, 60.f), FRotator(0, 0, 0));
	Player->CurrentFOV = 60.f;
	AInWorldIcon* I = Icon(FVector(1100.f, 300.f, 60.f));
	// A small offset upwards that the world point scales with the distance, here 1000 units.
	I->ScreenOffset = FVector(0.f, 0.f, 0.01f);
	FVector Point;
	ASSERT_TRUE(I->GetWorldLocation(Canvas, Point));
	// 0.01 x 1000 is 10, and divided by the cosine of 60 degrees, 0.5, it gives 20, so the point
	// lies near Z 80.
	EXPECT_NEAR(Point.Z, 60.f + 0.01f * 1000.f / std::cos(60.f * 3.1415925f / 180.f), 1e-3f);
	IconClient.Viewer = nullptr;
	// Without a viewer the call fails but still fills in the point, with the icon's own location.
	EXPECT_FALSE(I->GetWorldLocation(Canvas, Point));
	EXPECT_EQ(Point, I->Location);
}

TEST_F(InWorldIconTest, SpritesDrawWithTheirScalesAndOverlayColours)
{
	View(FVector(100.f, 300.f, 60.f), FRotator(0, 0, 0));
	UTexture* Sheet = FindHUDTexture("finalhud01");
	ASSERT_NE(Sheet, nullptr);
	// A square of 10 texels with its pivot in the middle. U is a parameter because the overlay's U
	// decides which colour it is drawn in.
	auto Sprite = [&](INT U, FColor Colour) {
		FHUDIcon S{};
		S.Texture = Sheet;
		S.U = U;
		S.V = 0;
		S.UL = S.VL = 10;
		S.Color = Colour;
		S.ScaleX = S.ScaleY = 1.f;
		S.PivotX = S.PivotY = 0.5f;
		return S;
	};
	// The widths in pixels of the sprites drawn since the last call.
	auto Widths = [&]() {
		// Reading the tiles also clears them, so each call measures just the draws since the last
		// one.
		std::vector<FLOAT> Out;
		for (const FRecordedTile& T : Tiles())
			Out.push_back((FLOAT)(T.X2 - T.X1));
		return Out;
	};
	AInWorldIcon* I = Icon(FVector(250.f, 300.f, 60.f));
	I->IconFlags |= AInWorldIcon::bVisible;
	// Set by hand, as no placement runs in this test. At 1 the distance has no part in the widths.
	I->DistanceScale = 1.f;
	I->Icon = Sprite(10, FColor(200, 40, 10, 255));
	// Its own alpha of 9 must not survive: the checks below expect the overlay's alpha to come
	// from the icon.
	I->Overlay = Sprite(84, FColor(0, 0, 250, 9));
	// Alpha times opacity, 200 x 0.5, gives the 100 found in both drawn colours.
	I->Alpha = 200;
	I->Opacity = 0.5f;
	I->IconScaleX = I->IconScaleY = 1.5f;
	Tiles();
	I->RenderIcon(Canvas, HUD, false);
	// The limit is written back into the icon, which is why the scale has to be set to 1.5 again
	// for the HUD-scaled draw further down.
	EXPECT_FLOAT_EQ(I->IconScaleX, 1.f) << "held to 1 and stored";
	const std::vector<FLOAT> Held = Widths();
	ASSERT_FALSE(Held.empty());
	// The icon's own sprite is the first tile. The margin of about a pixel allows for corners
	// rounded to whole pixels.
	EXPECT_NEAR(Held[0], 20.f, 1.01f) << "10 texels x 1.0 x 2";
	// The drawn colours: the icon's own (red), the overlay U 84 its own
	// (blue), both at 200 x 0.5.
	EXPECT_EQ(I->Icon.Color, FColor(200, 40, 10, 100));
	EXPECT_EQ(I->Overlay.Color, FColor(0, 0, 250, 100));
	// The drawn colours are stored in the icon and its overlay, so changing U alone and drawing
	// again shows the next rule.
	I->Overlay.U = 94;
	I->RenderIcon(Canvas, HUD, false);
	EXPECT_EQ(I->Overlay.Color, FColor(255, 255, 255, 0)) << "U 94 is white and clear";
	I->Overlay.U = 20;
	I->RenderIcon(Canvas, HUD, false);
	EXPECT_EQ(I->Overlay.Color, FColor(200, 40, 10, 100)) << "any other takes the icon's colour";
	// Drops the tiles of the two colour draws; otherwise the first width below would be one of
	// theirs.
	Tiles();

	// HUD-scaled: unclamped, 6.5 x the HUD's sprite scale.
	I->IconScaleX = I->IconScaleY = 1.5f;
	HUD->SpriteScaleX = 0.5f;
	I->RenderIcon(Canvas, HUD, true);
	EXPECT_FLOAT_EQ(I->IconScaleX, 1.5f);
	const std::vector<FLOAT> Scaled = Widths();
	ASSERT_FALSE(Scaled.empty());
	// 10 x 1.5 x 6.5 x 0.5 = 48.75 pixels.
	EXPECT_NEAR(Scaled[0], 10.f * 1.5f * 6.5f * 0.5f, 1.01f);
	HUD->SpriteScaleX = 1.f;
}

TEST_F(InWorldIconTest, OneDrawnIconCarriesItsColourInTheCanvasOrder)
{
	View(FVector(100.f, 300.f, 60.f), FRotator(0, 0, 0));
	UTexture* Sheet = FindHUDTexture("finalhud01");
	ASSERT_NE(Sheet, nullptr);
	AInWorldIcon* I = Icon(FVector(250.f, 300.f, 60.f));
	I->IconFlags |= AInWorldIcon::bVisible;
	I->DistanceScale = 1.f;
	// Red, green and blue all differ, so any swap of channels shows: with red and blue exchanged
	// the tile would carry 5, 20, 250.
	I->Icon = FHUDIcon{Sheet, 0, 0, 8, 8, FColor(250, 20, 5, 255), 1.f, 1.f, 0.5f, 0.5f};
	Tiles();
	I->RenderIcon(Canvas, HUD, false);
	const std::vector<FRecordedTile> Drawn = Tiles();
	ASSERT_EQ(Drawn.size(), 1u) << "the sprite (the overlay has no texture)";
	const BYTE* Colour = Drawn[0].Colour;
	EXPECT_EQ(FColor(Colour[0], Colour[1], Colour[2], Colour[3]), FColor(250, 20, 5, 255)) << "red stays red";
}

TEST_F(InWorldIconTest, AttachingGrowsTheListAndRefusesLoops)
{
	AInWorldIcon* Parent = Icon(FVector(450.f, 300.f, 60.f));
	AInWorldIcon* Child = Icon(FVector(450.f, 300.f, 60.f));
	AInWorldIcon* Grandchild = Icon(FVector(450.f, 300.f, 60.f));
	// Slot 3 of an empty list needs four entries, and the three skipped ones are null. The last
	// argument tells whether an icon already in the slot is kept.
	Parent->AttachIcon(Child, 3, true);
	ASSERT_EQ(Parent->AttachedIcons.Num, 4);
	EXPECT_EQ(Parent->AttachedIcons.Max, 4) << "storage for exactly the slots";
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ(Parent->AttachedIcons[i], nullptr) << i;
	EXPECT_EQ(Parent->AttachedIcons[3], Child);
	EXPECT_EQ(Child->ParentIcon, Parent);
	EXPECT_EQ(Child->ParentSlot, 3);

	// Refused: negative and far slots, a parent or the icon itself.
	Parent->AttachIcon(Grandchild, -1, true);
	Parent->AttachIcon(Grandchild, AInWorldIcon::MaxAttachSlots, true);
	EXPECT_EQ(Parent->AttachedIcons.Num, 4);
	// This one is accepted and makes the chain Parent, Child, Grandchild. The next call would
	// close it into a ring and the one after would make an icon its own parent, so both are
	// refused.
	Child->AttachIcon(Grandchild, 0, true);
	Grandchild->AttachIcon(Parent, 0, true);
	Grandchild->AttachIcon(Grandchild, 0, true);
	EXPECT_EQ(Grandchild->AttachedIcons.Num, 0);
	EXPECT_EQ(Parent->ParentIcon, nullptr);

	// The chain answers through the parents.
	Grandchild->IconFlags |= AInWorldIcon::bFollowParent;
	Child->IconFlags |= AInWorldIcon::bFollowParent;
	Parent->IconFlags |= AInWorldIcon::bShouldShow | AInWorldIcon::bShown;
	EXPECT_TRUE(Grandchild->ShouldShow());
	EXPECT_TRUE(Grandchild->IsShowing());
	// A loop that script closed by hand answers false.
	Parent->IconFlags |= AInWorldIcon::bFollowParent;
	Parent->ParentIcon = Grandchild;
	EXPECT_FALSE(Grandchild->ShouldShow());
	EXPECT_FALSE(Grandchild->IsShowing());
	// The ring is opened again before the attaching below.
	Parent->ParentIcon = nullptr;

	// Displacing with and without keeping.
	AInWorldIcon* Other = Icon(FVector(450.f, 300.f, 60.f));
	// Child holds slot 3 and is displaced with keeping: it loses its parent but is neither deleted
	// nor marked to go when hidden.
	Parent->AttachIcon(Other, 3, true);
	EXPECT_EQ(Child->ParentIcon, nullptr);
	EXPECT_FALSE(Child->IconFlags & AInWorldIcon::bDestroyWhenHidden);
	EXPECT_FALSE(Child->IsPendingDelete());
	Parent->DetachIcon(3, false);
	EXPECT_EQ(Parent->AttachedIcons.Num, 4) << "the list keeps its length";
	EXPECT_EQ(Parent->AttachedIcons[3], nullptr);
	EXPECT_TRUE(Other->IsPendingDelete()) << "not kept: destroyed at once";
	// Slot 7 lies past the four entries, and Child no longer has a parent. Both calls have nothing
	// to detach and simply have to return.
	Parent->DetachIcon(7, false);
	Child->DetachFromParent(false);
}

TEST_F(InWorldIconTest, TheHudsQueriesDescribeAndDrawTheIcons)
{
	AInWorldIcon* Plain = Icon(FVector(450.f, 300.f, 60.f));
	auto* Objective = Icon<AInWorldObjectiveIcon>(FVector(450.f, 300.f, 60.f));
	auto* Order = Icon<AInWorldOrderIcon>(FVector(450.f, 300.f, 60.f));
	// The query's bit is set straight in the icon's own flags, and Kind has to show it again, so
	// the two sets of flags must agree on this bit.
	Plain->IconFlags |= FInWorldIconInfo::bIgnoresSubUnit;
	FInWorldIconInfo Info;
	ASSERT_TRUE(InWorldIconQueries->DescribeIcon(Plain, Info));
	EXPECT_TRUE(Info.Kind & FInWorldIconInfo::bIgnoresSubUnit);
	EXPECT_FALSE(Info.bOrderIcon || Info.bObjectiveIcon);
	ASSERT_TRUE(InWorldIconQueries->DescribeIcon(Objective, Info));
	EXPECT_TRUE(Info.bObjectiveIcon);
	ASSERT_TRUE(InWorldIconQueries->DescribeIcon(Order, Info));
	EXPECT_TRUE(Info.bOrderIcon);
	// A pawn is an actor but no icon, so the query refuses it.
	EXPECT_FALSE(InWorldIconQueries->DescribeIcon(Body, Info));

	// A beacon's icon and whether it is enabled come from the beacon; what
	// script stores there counts only when it is an icon.
	auto* Beacon = (AjexBeacons*)World.Level->SpawnActor(AjexBeacons::GetClassObject(), FName(), FVector(450.f, 300.f, 60.f), FRotator());
	ASSERT_NE(Beacon, nullptr);
	Made.push_back(Beacon);
	// A beacon just spawned is neither enabled nor has an icon; both are then set to turn the
	// answers round.
	EXPECT_FALSE(InWorldIconQueries->IsBeaconEnabled(Beacon));
	EXPECT_EQ(InWorldIconQueries->GetBeaconIcon(Beacon), nullptr);
	Beacon->BeaconFlags |= AjexBeacons::bBeaconEnabled;
	Beacon->MyInWorldIcon = Objective;
	EXPECT_TRUE(InWorldIconQueries->IsBeaconEnabled(Beacon));
	EXPECT_EQ(InWorldIconQueries->GetBeaconIcon(Beacon), Objective);
	// The beacon's field takes any actor. A pawn stored there must come back as null and not as an
	// icon.
	Beacon->MyInWorldIcon = Body;
	EXPECT_EQ(InWorldIconQueries->GetBeaconIcon(Beacon), nullptr);
	EXPECT_FALSE(InWorldIconQueries->IsBeaconEnabled(Plain)) << "no beacon";
	EXPECT_EQ(InWorldIconQueries->GetBeaconIcon(Plain), nullptr);

	// A hidden icon that ends when hidden is destroyed by its draw.
	Plain->IconFlags |= AInWorldIcon::bDestroyWhenHidden;
	// Nothing asked this icon to show, so it counts as hidden, and with the flag above the draw
	// request ends it.
	InWorldIconQueries->DrawIcon(Plain, Canvas, HUD, 0);
	EXPECT_TRUE(Plain->IsPendingDelete());
}

TEST_F(InWorldIconTest, TheDiscsIconsCarryTheSamplesSettingsAndNatives)
{
	// Spawned directly because the fixture's Icon writes these settings itself, and the test would
	// then read back its own numbers in place of the class's.
	auto* I = (AInWorldIcon*)World.Level->SpawnActor(AInWorldUnitIcon::GetClassObject(), FName(), FVector(450.f, 300.f, 60.f), FRotator());
	ASSERT_NE(I, nullptr);
	Made.push_back(I);
	EXPECT_FLOAT_EQ(I->NearDistance, 300.f);
	EXPECT_FLOAT_EQ(I->FarDistance, 3000.f);
	EXPECT_FLOAT_EQ(I->NearScale, 1.f);
	EXPECT_FLOAT_EQ(I->FarScale, 0.4f);
	EXPECT_FLOAT_EQ(I->OcclusionInterval, 0.2f);
	EXPECT_FLOAT_EQ(I->OcclusionTolerance, 40.f);
	EXPECT_FLOAT_EQ(I->MaxDrawDistance, 6000.f);
	EXPECT_EQ(I->Alpha, 255);
	for (const TCHAR* Name : {"AttachIcon", "DrawJEXHud", "RenderClock", "SetOrderMode"})
	{
		// The function has to be found on the spawned icon's class before its native entry can be
		// looked at, hence the stop on null.
		UFunction* F = I->FindFunction(FName(Name, FNAME_Add));
		ASSERT_NE(F, nullptr) << Name;
		EXPECT_NE(F->NativeEntry, nullptr) << Name << " is bound to its native";
	}
}

TEST_F(InWorldIconTest, TheDiscsStatesFadeAndSlideOverAQuarterSecond)
{
	AInWorldIcon* I = Icon(FVector(450.f, 300.f, 60.f));
	// Moves the icon's state on by the given time. The level's time is a separate matter and is
	// set by Place.
	auto Tick = [&](FLOAT Seconds) { I->Tick(0, Seconds); };
	I->IconFlags |= AInWorldIcon::bShouldShow;
	// The placement is what notices that the icon is wanted and moves it to the appearing state.
	Place(I, 20.f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Appearing));
	EXPECT_TRUE(I->IsShowing()) << "asked for once";
	// The fixture left the opacity at 1, so the zero comes from the state itself.
	EXPECT_FLOAT_EQ(I->Opacity, 0.f) << "a hidden icon fades in from nothing";
	EXPECT_TRUE(I->IconFlags & AInWorldIcon::bVisible);
	Tick(0.125f);
	// Half of the quarter second gives half the opacity; the second tick completes it and ends the
	// state.
	EXPECT_FLOAT_EQ(I->Opacity, 0.5f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Appearing));
	Tick(0.125f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Shown));
	EXPECT_TRUE(I->IconFlags & AInWorldIcon::bShown);
	EXPECT_FALSE(I->IconFlags & AInWorldIcon::bAppearing);
	EXPECT_FLOAT_EQ(I->Opacity, 1.f);

	// Not wanted any more: it fades out as long, no longer counted as
	// showing, and is hidden at the end.
	I->IconFlags &= ~AInWorldIcon::bShouldShow;
	// The placement also notices that the icon is no longer wanted. IsShowing turns false right
	// away, while the icon stays visible until the fade has run.
	Place(I, 21.f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Disappearing));
	EXPECT_FALSE(I->IsShowing());
	Tick(0.125f);
	EXPECT_FLOAT_EQ(I->Opacity, 0.5f);
	EXPECT_TRUE(I->IconFlags & AInWorldIcon::bVisible);
	// Wanted again halfway: it fades back in from where it is.
	I->IconFlags |= AInWorldIcon::bShouldShow;
	Place(I, 22.f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Appearing));
	// The icon was still visible, so the fade goes on from 0.5 and does not jump to zero as it
	// does for a hidden one.
	EXPECT_FLOAT_EQ(I->Opacity, 0.5f);
	I->IconFlags &= ~AInWorldIcon::bShouldShow;
	Place(I, 23.f);
	// From 0.5 the first tick leaves 0.1 and the second would go below zero, so the opacity has to
	// stop at exactly 0.
	Tick(0.1f);
	Tick(0.1f);
	EXPECT_FLOAT_EQ(I->Opacity, 0.f);
	EXPECT_FALSE(I->IconFlags & (AInWorldIcon::bVisible | AInWorldIcon::bDisappearing));

	// Stowed away: hidden at once.
	I->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bShown;
	I->RequestState(FName(NAME_StowedAway), false);
	EXPECT_FALSE(I->IconFlags & (AInWorldIcon::bVisible | AInWorldIcon::bShown));

	// Attaching: it fades in and slides onto its parent, then it is shown
	// there.
	AInWorldIcon* Parent = Icon(FVector(450.f, 400.f, 60.f));
	// Attached before the state is requested, as the slide needs a parent to go to: from Y 300 to
	// the parent's 400.
	Parent->AttachIcon(I, 1, true);
	I->RequestState(FName(NAME_Attaching), false);
	EXPECT_TRUE(I->IconFlags & AInWorldIcon::bVisible);
	EXPECT_FLOAT_EQ(I->Opacity, 0.f);
	Tick(0.05f);
	// After a fifth of the quarter second the icon must be on its way, neither still at the start
	// nor already there.
	EXPECT_GT(I->Location.Y, 300.f);
	EXPECT_LT(I->Location.Y, 400.f);
	// At most 20 more ticks, one second in all, so a state that never ends fails the check below
	// and does not hang the test.
	for (INT i = 0; i < 20 && I->GetStateName() != FName(NAME_Shown); i++)
		Tick(0.05f);
	EXPECT_EQ(I->GetStateName(), FName(NAME_Shown));
	EXPECT_NEAR(I->Location.Y, 400.f, 1.f);
	EXPECT_FLOAT_EQ(I->Opacity, 1.f);
}
