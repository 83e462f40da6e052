// The unit icon on the sample mission with the player's view: the clock's
// triangles as the recording render interface receives them, the clock
// colour's step, the refusal of the authentic difficulty, the screen box,
// the tactical view's team colours, and the single-living-member rule.
#include "core/containers/CString.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/Texture.h"
#include "game/hud/HudSprites.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/props/OracleCamera.h"
#include "game/squads/Unit.h"
#include "tests/game/icons/IconFixture.h"

namespace
{
	// Drives a unit icon through RenderClock, StepClockColor and whole frames, then reads the
	// outcome from recorded triangles or from the icon's colour and overlay fields. Drawn
	// triangles stay queued in the canvas and the recorder until ClockTriangles flushes, counts
	// and clears them, so each count covers everything since the previous one. Tests that change
	// the shared player, pawn or HUD put those changes back before they end.
	struct UnitIconTest : public FIconTest
	{
		UTexture* Sheet = nullptr;
		AInWorldUnitIcon* UnitIcon = nullptr;

		void SetUp() override
		{
			FIconTest::SetUp();
			Sheet = FindHUDTexture("finalhud01");
			// A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
			// null sheet.
			ASSERT_NE(Sheet, nullptr);
			HUD->HUDAtlas = Sheet;
			HUD->ReferenceWidth = 640.f;
			HUD->ReferenceHeight = 480.f;
			HUD->PlayerOwner = Player;
			UnitIcon = Icon<AInWorldUnitIcon>(FVector(450.f, 300.f, 60.f));
			UnitIcon->Unit = SampleUnit("UnitGerman0");
			UnitIcon->TileSizeX = UnitIcon->TileSizeY = 20;
			UnitIcon->TileScaleX = UnitIcon->TileScaleY = 1.f;
			UnitIcon->DistanceScale = 1.f;
			UnitIcon->ClockTexture = Sheet;
			UnitIcon->ClockTexUL = UnitIcon->ClockTexVL = 8;
			UnitIcon->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bIgnoreOcclusion;
		}
		AUnit* SampleUnit(const TCHAR* Name)
		{
			// Empty actor slots are skipped and case is ignored. The first name match decides: if
			// that actor is not a unit, the cast gives null.
			for (INT i = 0; i < World.Level->Actors.Num; i++)
				if (AActor* A = World.Level->Actors[i]; A && StrCompareNoCase(A->GetName(), Name) == 0)
					return Cast<AUnit>(A);
			return nullptr;
		}
		// The clock's triangles queued since the last call.
		INT ClockTriangles()
		{
			// Batched triangles reach the recorder only on a flush; without it the count would
			// miss the latest draws.
			Canvas->FlushBatcher();
			INT Count = 0;
			// Every triangle list counts, not just the clock's, so an expected 0 also rules out
			// other triangle lists.
			for (const FRecordedDraw& D : Recorder.Draws)
				if (D.PrimitiveType == PT_TriangleList)
					Count += D.PrimitiveCount;
			// Clearing here lets a bare call serve to discard earlier draws before a measurement.
			Recorder.Reset();
			return Count;
		}
		void Frame() { UnitIcon->DrawJEXHud(Canvas, HUD, 0, 0); }
	};
} // namespace

TEST_F(UnitIconTest, TheClockSweepsWhatThePercentageLeavesInAtMostSixteenWedges)
{
	ASSERT_NE(UnitIcon->Unit, nullptr) << "the sample's German unit";
	struct
	{
		// The clock covers what the percentage leaves: 0 gives all 16 wedges and 100 none. At 25
		// the exact share would be 12 of 16, and 13 are expected. Values outside 0 to 100 act like
		// the nearer end: -300 draws 16 and 250 draws 0.
		FLOAT Percent;
		INT Triangles;
	} Cases[] = {{0.f, 16}, {100.f, 0}, {25.f, 13}, {-300.f, 16}, {250.f, 0}};
	const FVector Point(450.f, 300.f, 60.f);
	for (const auto& C : Cases)
	{
		ClockTriangles();
		UnitIcon->RenderClock(Sheet, 0.f, 0.f, 8.f, 8.f, Point, 10.f, C.Percent, Canvas);
		EXPECT_EQ(ClockTriangles(), C.Triangles) << C.Percent;
	}
	// The filled part starts straight above the centre and runs left.
	ClockTriangles();
	UnitIcon->RenderClock(Sheet, 0.f, 0.f, 8.f, 8.f, Point, 10.f, 75.f, Canvas);
	// Flushed directly, because ClockTriangles would also reset the recorder and throw away the
	// vertices examined below.
	Canvas->FlushBatcher();
	// Calling back() on an empty vector is undefined, so the test must stop here if nothing was
	// drawn.
	ASSERT_FALSE(Recorder.Draws.empty());
	const std::vector<FCanvasVertex>& V = Recorder.Draws.back().Vertices;
	ASSERT_GE(V.size(), 3u);
	// The first vertex is the centre and the second the rim point. Screen Y grows downwards, so
	// the radius of 10 is subtracted to go up.
	EXPECT_EQ(V[1].X, V[0].X);
	EXPECT_EQ(V[1].Y, V[0].Y - 10);
	EXPECT_LT(V[2].X, V[0].X);
	ClockTriangles();
	UnitIcon->RenderClock(nullptr, 0.f, 0.f, 8.f, 8.f, Point, 10.f, 0.f, Canvas);
	EXPECT_EQ(ClockTriangles(), 0) << "no material";
}

TEST_F(UnitIconTest, TheClockColourBlendsTowardItsTarget)
{
	UnitIcon->ClockResetColor = FColor(10, 20, 30, 0);
	UnitIcon->ClockTargetColor = FColor(210, 120, 30, 0);
	UnitIcon->ClockAltTargetColor = FColor(0, 0, 250, 0);
	UnitIcon->MaxTileAlpha = 90;
	UnitIcon->ColorBlendRate = 0.f;
	UnitIcon->UnitIconFlags |= AInWorldUnitIcon::bResetClockColor;
	// The argument becomes the clock's alpha as it is, while the tile's alpha is capped by
	// MaxTileAlpha: 200 gives 90 here, and 40 stays 40 below.
	UnitIcon->StepClockColor(200);
	EXPECT_EQ(UnitIcon->ClockColor, FColor(10, 20, 30, 200)) << "rate 0 keeps the reset colour";
	EXPECT_EQ(UnitIcon->TileColor.A, 90);
	UnitIcon->ColorBlendRate = 0.5f;
	UnitIcon->StepClockColor(40);
	// Halfway from the reset colour to the target: 10 + 200 / 2 = 110 and 20 + 100 / 2 = 70; the
	// equal blues stay at 30.
	EXPECT_EQ(UnitIcon->ClockColor, FColor(110, 70, 30, 40));
	EXPECT_EQ(UnitIcon->TileColor.A, 40);
	UnitIcon->ColorBlendRate = 1.f;
	// The flag switches the target to ClockAltTargetColor, so the result is its blue of 250 and
	// not the red of 210.
	UnitIcon->IconFlags |= AInWorldIcon::bUseAltColors;
	UnitIcon->StepClockColor(40);
	EXPECT_EQ(UnitIcon->ClockColor, FColor(0, 0, 250, 40)) << "rate 1 jumps to the target";
}

TEST_F(UnitIconTest, DrawsOnlyAllowedAndInsideTheScreen)
{
	UnitIcon->ClockPercent = 0.f;
	Frame();
	EXPECT_EQ(ClockTriangles(), 16) << "in the middle of the view: the whole clock";

	Player->JexFlags |= AjexPlayerController::bAuthenticDifficulty;
	// Cleared first, so that finding the bit set after the frame proves the placement ran in that
	// frame.
	UnitIcon->IconFlags &= ~AInWorldIcon::bCulled;
	UnitIcon->MinDrawDistance = 10000.f;
	At(30.f);
	Frame();
	EXPECT_EQ(ClockTriangles(), 0) << "the authentic difficulty draws no unit icon";
	EXPECT_TRUE(UnitIcon->IconFlags & AInWorldIcon::bCulled) << "its placement still runs";
	Player->JexFlags &= ~AjexPlayerController::bAuthenticDifficulty;
	UnitIcon->MinDrawDistance = 0.f;

	Player->PlayerFlags3 |= APlayerController::bHideUnitIcons;
	Frame();
	EXPECT_EQ(ClockTriangles(), 0) << "hidden by the player's script";
	Player->PlayerFlags3 &= ~APlayerController::bHideUnitIcons;

	// Just past the left of the view: the box leaves the screen.
	UnitIcon->Location = FVector(300.f, 40.f, 60.f);
	Frame();
	EXPECT_EQ(ClockTriangles(), 0) << "a box over the edge draws nothing";
}

TEST_F(UnitIconTest, TheTacticalViewColoursByTeamAndFriendship)
{
	AUnit* Americans = SampleUnit("UnitUSA0");
	ASSERT_NE(Americans, nullptr);
	auto* Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Camera->CameraFlags |= 1 << 4;
	Player->OracleCamera = Camera;
	// The pawn's unit stays American in all four cases, so the colour follows PawnTeam: on team 2
	// even the pawn's own unit gets OracleColorB.
	Body->Unit = Americans;
	UnitIcon->OracleColorA = FColor(0, 200, 0, 255);
	UnitIcon->OracleColorB = FColor(200, 0, 0, 255);
	struct
	{
		BYTE Team;
		const TCHAR* Unit;
		FColor Colour;
	} Cases[] = {{1, "UnitUSA0", FColor(0, 200, 0, 255)}, {1, "UnitGerman0", FColor(200, 0, 0, 255)},
		{2, "UnitUSA0", FColor(200, 0, 0, 255)}, {2, "UnitGerman0", FColor(0, 200, 0, 255)}};
	for (const auto& C : Cases)
	{
		Body->PawnTeam = C.Team;
		UnitIcon->Unit = SampleUnit(C.Unit);
		Frame();
		// Red and green are enough to tell the two colours apart, as both have blue 0.
		EXPECT_EQ(UnitIcon->Icon.Color.R, C.Colour.R) << (INT)C.Team << " " << C.Unit;
		EXPECT_EQ(UnitIcon->Icon.Color.G, C.Colour.G) << (INT)C.Team << " " << C.Unit;
	}
	// The loop never drains the recorder, so this one count covers all four frames.
	EXPECT_EQ(ClockTriangles(), 0) << "no clock in the tactical view";
	Player->OracleCamera = nullptr;
	Body->Unit = nullptr;
	Body->PawnTeam = 1;
}

TEST_F(UnitIconTest, ASingleLivingMemberShowsNoOverlay)
{
	AUnit* Alone = Make<AUnit>("UnitIconAlone");
	Alone->MemberCount = 1;
	Alone->StartingMemberCount = 1;
	Alone->Members[0] = Body;
	// This is the unit of the HUD's pawn; the icon itself still points at UnitGerman0. The overlay
	// therefore depends on the viewer's unit.
	Body->Unit = Alone;
	HUD->PawnOwner = Body;
	UnitIcon->OverlayA = FHUDIcon{Sheet, 0, 0, 8, 8, FColor(1, 2, 3, 255), 1.f, 1.f, 0.5f, 0.5f};
	UnitIcon->UnitIconFlags |= AInWorldUnitIcon::bOverlayA;
	// Both candidates are the same sprite, so the texture alone tells an overlay from none,
	// whichever is picked.
	UnitIcon->DefaultOverlay = UnitIcon->OverlayA;
	Frame();
	EXPECT_EQ(UnitIcon->Overlay.Texture, nullptr);
	// Two living members: the chosen overlay.
	AjexPawn* Second = Pawn("UnitIconSecond", 1);
	// StartingMemberCount stays 1, so it is the current membership that brings the overlay back.
	Alone->MemberCount = 2;
	Alone->Members[1] = Second;
	Frame();
	EXPECT_EQ(UnitIcon->Overlay.Texture, Sheet);
	Body->Unit = nullptr;
	HUD->PawnOwner = nullptr;
}
