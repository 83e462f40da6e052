// The wargame HUD's compass on the sample mission, fed headings and level
// times frame by frame: the smoothing and the overshoot after a large turn,
// no overshoot after a small one; the beacons' tips and ring sectors by
// distance as the canvas batcher hands them to the render interface; the
// HUD's own beacon spawned hidden, its blink, and the markers' throttle.
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "game/props/LevelDressing.h"
#include "tests/game/hud/HudFixture.h"

#include <vector>

namespace
{
	struct CompassHud : public FHudTest
	{
		AWargameHUD* Wargame = nullptr;
		AjexPawn* Owner = nullptr;
		FLOAT Now = 10.f;
		void SetUp() override
		{
			FHudTest::SetUp();
			Wargame = (AWargameHUD*)NewHUD("WargameHUD");
			ASSERT_NE(Wargame, nullptr);
			static INT Run = 0;
			Owner = Pawn(*FString::Printf("CompassOwner%d", ++Run), 1);
			Wargame->PawnOwner = Owner;
			Wargame->CompassLastTime = Now;
			Canvas->DrawStyle = 5;
			Drawn();
		}
		void TearDown() override
		{
			if (Wargame && Wargame->HUDBeacon)
				Made.push_back(Wargame->HUDBeacon);
			FHudTest::TearDown();
		}
		// One compass frame Step seconds on.
		std::vector<FRecordedDraw> Frame(FLOAT Step)
		{
			Now += Step;
			At(Now);
			Wargame->DrawCompass(Canvas, 0);
			return Drawn();
		}
		AjexBeacons* Beacon(const FVector& At, FLOAT Radius)
		{
			UClass* Class = FindObject<UClass>(ANY_PACKAGE, "jexBeacons");
			EXPECT_NE(Class, nullptr);
			auto* B = (AjexBeacons*)World.Level->SpawnActor(Class, FName(), At, FRotator());
			EXPECT_NE(B, nullptr);
			if (!B)
				return nullptr;
			Made.push_back(B);
			B->BeaconFlags |= AjexBeacons::bBeaconEnabled;
			B->CollisionRadius = Radius;
			return B;
		}
		// The triangles drawn in a colour (red, green, blue).
		static INT Triangles(const std::vector<FRecordedDraw>& Draws, BYTE R, BYTE G, BYTE B)
		{
			INT Count = 0;
			for (const FRecordedDraw& D : Draws)
				for (size_t v = 0; v + 2 < D.Vertices.size(); v += 3)
				{
					const FCanvasVertex& V = D.Vertices[v];
					Count += V.Colour[0] == R && V.Colour[1] == G && V.Colour[2] == B;
				}
			return Count;
		}
	};
} // namespace

TEST_F(CompassHud, ALargeTurnOvershootsHalvingAndReversingUntilItSettles)
{
	Owner->Rotation.Yaw = 16384;
	std::vector<INT> Targets;
	INT Frames = 0;
	for (; Frames < 60; Frames++)
	{
		Frame(0.1f);
		EXPECT_EQ(Wargame->CompassDisplayYaw, (Wargame->CompassYaw + Wargame->CompassSwing) & 0xFFFF);
		if (Wargame->WargameHUDFlags & AWargameHUD::bCompassSwinging)
		{
			if (Targets.empty() || Targets.back() != Wargame->CompassSwingTarget)
				Targets.push_back(Wargame->CompassSwingTarget);
		}
		else if (!Targets.empty())
			break;
		if (Targets.empty())
		{
			EXPECT_LE(Wargame->CompassYaw, 16384) << "the rose follows at 30000 a second";
		}
	}
	EXPECT_EQ(Targets, (std::vector<INT>{1500, -750, 375, -187}));
	EXPECT_EQ(Wargame->CompassSwing, 0);
	EXPECT_EQ(Wargame->CompassPeakTurn, 0);
	EXPECT_EQ(Wargame->CompassDisplayYaw, 16384);

	// A turn whose lag stays under 1500 starts no overshoot.
	Owner->Rotation.Yaw = 16384 + 1400;
	for (INT i = 0; i < 5; i++)
	{
		Frame(0.1f);
		EXPECT_FALSE(Wargame->WargameHUDFlags & AWargameHUD::bCompassSwinging);
	}
	EXPECT_EQ(Wargame->CompassDisplayYaw, 16384 + 1400);
}

TEST_F(CompassHud, BeaconsShowARingInReachAndASectorNarrowingWithDistance)
{
	AjexBeacons* B = Beacon(Owner->Location, 100.f);
	ASSERT_NE(B, nullptr);
	Wargame->Beacons[0] = B;
	const struct
	{
		FLOAT Distance;
		INT Sector, Tip;
	} Cases[] = {
		{50.f, 32, 0},   // within reach: the full ring, no tip
		{3000.f, 16, 2}, // half a turn
		{5815.f, 0, 2},  // from about here on the tip alone
		{8000.f, 0, 2},
	};
	for (const auto& C : Cases)
	{
		B->Location = Owner->Location + FVector(C.Distance, 0.f, 0.f);
		const std::vector<FRecordedDraw> Draws = Frame(0.1f);
		// 32 wedges to the turn; the last may be a sliver of rounding.
		const INT Sector = Triangles(Draws, 255, 255, 0);
		EXPECT_GE(Sector, C.Sector) << C.Distance;
		EXPECT_LE(Sector, C.Sector ? C.Sector + 1 : 0) << C.Distance;
		EXPECT_EQ(Triangles(Draws, 0, 255, 255), C.Tip) << C.Distance;
	}
	Wargame->Beacons[0] = nullptr;
	B->BeaconFlags &= ~AjexBeacons::bBeaconEnabled;
}

TEST_F(CompassHud, TheHUDsOwnBeaconStartsHiddenAndBlinksSevenTimes)
{
	Frame(0.1f);
	auto* Own = Cast<AjexBeacons>(Wargame->HUDBeacon);
	ASSERT_NE(Own, nullptr) << "spawned from the class jexBeacons";
	EXPECT_FALSE(Own->BeaconFlags & AjexBeacons::bBeaconEnabled);
	Own->BeaconFlags |= AjexBeacons::bBeaconEnabled;
	Own->Location = Owner->Location + FVector(1000.f, 0.f, 0.f);
	Wargame->JexHUDFlags |= AWargameHUD::bHUDBeaconBlink;
	INT Changes = 0;
	BYTE Last = Wargame->BeaconBlinkPhase;
	for (INT i = 0; i < 40 && (Wargame->JexHUDFlags & AWargameHUD::bHUDBeaconBlink); i++)
	{
		Frame(0.25f);
		Changes += Wargame->BeaconBlinkPhase != Last;
		Last = Wargame->BeaconBlinkPhase;
	}
	EXPECT_EQ(Changes, 7);
	EXPECT_FALSE(Wargame->JexHUDFlags & AWargameHUD::bHUDBeaconBlink);
	EXPECT_EQ(Wargame->BeaconBlinkCount, 0);
	// Steady now: the sector keeps the canvas's alpha.
	const std::vector<FRecordedDraw> Draws = Frame(0.25f);
	EXPECT_GT(Triangles(Draws, 34, 89, 155), 0);
	Own->BeaconFlags &= ~AjexBeacons::bBeaconEnabled;
}

TEST_F(CompassHud, TheThrottleMovesMarkersInStepsWhileTheRoseTurns)
{
	AjexBeacons* B = Beacon(Owner->Location + FVector(2000.f, 0.f, 0.f), 10.f);
	ASSERT_NE(B, nullptr);
	Wargame->Beacons[0] = B;
	Wargame->JexHUDFlags |= AWargameHUD::bBeaconMarkerThrottle;
	Frame(0.1f);
	Owner->Rotation.Yaw = 8000;
	INT MarkerMoves = 0, RoseMoves = 0;
	FLOAT LastX = Wargame->BeaconScreenX[0];
	INT LastYaw = Wargame->CompassDisplayYaw;
	for (INT i = 0; i < 12; i++)
	{
		Frame(0.02f);
		MarkerMoves += Wargame->BeaconScreenX[0] != LastX;
		RoseMoves += Wargame->CompassDisplayYaw != LastYaw;
		LastX = Wargame->BeaconScreenX[0];
		LastYaw = Wargame->CompassDisplayYaw;
	}
	EXPECT_EQ(RoseMoves, 12);
	EXPECT_GE(MarkerMoves, 3);
	EXPECT_LE(MarkerMoves, 4) << "0.24 s in steps of 0.06 s";
	Wargame->Beacons[0] = nullptr;
	B->BeaconFlags &= ~AjexBeacons::bBeaconEnabled;
}
