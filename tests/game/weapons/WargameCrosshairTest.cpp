// The wargame weapon's crosshair as the game HUD draws it for the player's
// weapon in the sample mission, on the tiles a recording render interface
// receives: the shared gap from the holder's posture and motion, its
// closing over level time, the re-show delay on real time after a blocker
// clears, the colours, the side pieces, and the aim offset written back to
// the game's player controller, whose answers come from a test double of
// the crosshair's queries; drawn for the sample's rifle from its own
// crosshair texture.
#include "devkit/game/SampleRifleScript.h"
#include "core/base/PlatformTime.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/CrosshairQueries.h"
#include "game/weapons/WargameWeapon.h"
#include "platform/Clock.h"
#include "tests/game/hud/HudFixture.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
	// The game's player controller as the crosshair sees it: one
	// controller answers State and keeps what is written back.
	struct FCrosshairControllerDouble : public FCrosshairQueries
	{
		AController* Controller = nullptr;
		FCrosshairControllerState State;
		FRotator Written = FRotator(1, 1, 1);
		INT Writes = 0;
		bool ReadCrosshairState(AController* C, FCrosshairControllerState& Out) override
		{
			if (C != Controller)
				return false;
			Out = State;
			return true;
		}
		void SetAimOffsetRotation(AController* C, const FRotator& Rotation) override
		{
			if (C != Controller)
				return;
			Written = Rotation;
			Writes++;
		}
	};

	struct WargameCrosshair : public FHudTest
	{
		FCrosshairControllerDouble Double;
		AWargameWeapon* Gun = nullptr;
		AjexPawn* Holder = nullptr;
		APlayerController* Player = nullptr;
		QWORD ClockStart = 0;

		void SetUp() override
		{
			FHudTest::SetUp();
			AWargameWeapon::ForgetCrosshairState();
			static INT Rigs = 0;
			Holder = Pawn(*FString::Printf("CrossHolder%d", ++Rigs), 1);
			Player = Control<APlayerController>(Holder);
			// The sample's rifle, with its own crosshair texture.
			UClass* Rifle = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), SampleRifleClassName);
			ASSERT_NE(Rifle, nullptr);
			Gun = (AWargameWeapon*)World.Level->SpawnActor(Rifle, FName(), Holder->Location, FRotator());
			ASSERT_NE(Gun, nullptr);
			Made.push_back(Gun);
			Gun->Instigator = Holder;
			Holder->Weapon = Gun;
			ASSERT_NE(Gun->CrosshairMaterial, nullptr);
			Gun->Style = 1;
			Player->HUD = HUD;
			Double.Controller = Player;
			SetCrosshairQueries(&Double);
			ClockStart = PlatformSystemTime64();
			RealTime(0.0);
		}
		void TearDown() override
		{
			SetCrosshairQueries(nullptr);
			PlatformSetManualClock(false);
			AWargameWeapon::ForgetCrosshairState();
			FHudTest::TearDown();
		}
		void RealTime(double Seconds) { PlatformSetManualClock(true, ClockStart + (QWORD)(Seconds * 1000000.0 + 0.5)); }
		void Posture(bool bCrouched, bool bMoving)
		{
			if (bCrouched)
				Holder->PawnFlags1 |= APawn::bIsCrouched;
			else
				Holder->PawnFlags1 &= ~APawn::bIsCrouched;
			Holder->Velocity = bMoving ? FVector(100.f, 0.f, 0.f) : FVector(0.f, 0.f, 0.f);
		}
		// Sets (or undoes) case Case of the test of what draws nothing.
		void Withhold(INT Case, bool On)
		{
			switch (Case)
			{
			case 0: Gun->WeaponFlags = On ? (Gun->WeaponFlags | AWeapon::bHideCrosshair) : (Gun->WeaponFlags & ~AWeapon::bHideCrosshair); break;
			case 1: World.Info->ProgressState = On ? 1 : 0; break;
			case 2: World.Info->ProgressState = On ? 2 : 0; break;
			case 3: Double.State.bNoCrosshair = On; break;
			case 4: Double.State.bHideCrosshairA = On; break;
			case 5: Player->CurrentFOV = On ? Player->DefaultFOV - 1.f : Player->DefaultFOV; break;
			case 6: Player->bShowCrosshair = On ? 0 : 1; break;
			case 7: Player->HUD = On ? nullptr : HUD; break;
			case 8: Gun->Instigator = On ? nullptr : Holder; break;
			}
		}
		// One crosshair at level time Seconds: the tiles drawn.
		std::vector<FRecordedTile> Frame(FLOAT Seconds)
		{
			At(Seconds);
			Drawn();
			Gun->DrawCrosshair(Canvas);
			Canvas->FlushBatcher();
			return Recorder.Tiles();
		}
		// The opening of the drawn corner pieces (the upper left one stands
		// at 240 - o - 7, 136 - o - 7); -1 when nothing was drawn.
		INT Opening(FLOAT Seconds)
		{
			const std::vector<FRecordedTile> Tiles = Frame(Seconds);
			if (Tiles.size() != 4)
				return Tiles.empty() ? -1 : -2;
			EXPECT_EQ(240 - Tiles[0].X1 - 7, 136 - Tiles[0].Y1 - 7) << "the same opening both ways";
			return 233 - Tiles[0].X1;
		}
	};
}

TEST_F(WargameCrosshair, TheGapFollowsPostureAndMotionOpeningAtOnceAndClosingAtEightASecond)
{
	Posture(true, false);
	const std::vector<FRecordedTile> Tiles = Frame(10.f);
	ASSERT_EQ(Tiles.size(), 4u) << "four corner pieces";
	// Crouched and still: gap 1, the pieces about (240, 136) with their
	// regions of the texture, white at alpha 64.
	const INT Expected[4][4] = {{232, 128, 110, 40}, {241, 128, 120, 40}, {232, 137, 110, 50}, {241, 137, 120, 50}};
	for (INT i = 0; i < 4; i++)
	{
		const FRecordedTile& T = Tiles[i];
		EXPECT_EQ(T.X1, Expected[i][0]) << "piece " << i;
		EXPECT_EQ(T.Y1, Expected[i][1]) << "piece " << i;
		EXPECT_EQ(T.X2 - T.X1, 7);
		EXPECT_EQ(T.Y2 - T.Y1, 7);
		EXPECT_EQ(T.U1, Expected[i][2]);
		EXPECT_EQ(T.V1, Expected[i][3]);
		EXPECT_EQ(T.U2 - T.U1, 7);
		EXPECT_EQ(T.Colour[0], 255);
		EXPECT_EQ(T.Colour[1], 255);
		EXPECT_EQ(T.Colour[2], 255);
		EXPECT_EQ(T.Colour[3], 64);
		EXPECT_EQ(T.Inner, Gun->CrosshairMaterial);
	}
	EXPECT_TRUE(Canvas->CanvasFlags & UCanvas::bFrameOption) << "set again afterwards";
	EXPECT_EQ(Canvas->DrawStyle, 1) << "the weapon's style afterwards";
	EXPECT_FLOAT_EQ(HUD->HUDScaleX, 0.75f);
	EXPECT_FLOAT_EQ(HUD->HUDScaleY, 0.56666666f);
	EXPECT_FLOAT_EQ(HUD->SpriteScaleX, 0.56666666f);
	EXPECT_FLOAT_EQ(HUD->SpriteScaleY, 0.56666666f);

	// Standing and moving opens it to 4 at once; standing still wants 2;
	// crouched and still it closes by 8 a second to 1.
	Posture(false, true);
	EXPECT_EQ(Opening(10.f), 4);
	Posture(false, false);
	EXPECT_EQ(Opening(10.1f), 3) << "4 - 0.8";
	EXPECT_EQ(Opening(10.2f), 2) << "2.4";
	Posture(false, true);
	EXPECT_EQ(Opening(10.2f), 4);
	Posture(true, false);
	EXPECT_EQ(Opening(10.45f), 2);
	EXPECT_EQ(Opening(10.7f), 1);
	EXPECT_EQ(Opening(12.f), 1) << "never below the wanted gap";

	// While hidden the gap stays, but the time seen moves on: shown again a
	// tenth of a second later, it has closed by only 0.8.
	Posture(false, true);
	EXPECT_EQ(Opening(12.f), 4);
	Posture(true, false);
	Double.State.bHideCrosshairB = true;
	for (INT i = 1; i <= 10; i++)
		EXPECT_EQ(Opening(12.f + 0.1f * (FLOAT)i), -1);
	Double.State.bHideCrosshairB = false;
	EXPECT_EQ(Opening(13.1f), 3);

	// Without the game's player controller the wanted gap is 0.
	SetCrosshairQueries(nullptr);
	Double.Writes = 0;
	EXPECT_EQ(Opening(14.f), 0);
	EXPECT_EQ(Double.Writes, 0) << "no aim offset for another controller";
}

TEST_F(WargameCrosshair, AfterABlockerClearsItStaysHiddenForTwoSecondsOfRealTimeEvenWhileTheLevelIsPaused)
{
	Posture(true, false);
	EXPECT_EQ(Opening(10.f), 1);
	Double.State.CrosshairBlock = 3;
	EXPECT_EQ(Opening(10.f), -1);
	RealTime(5.0);
	EXPECT_EQ(Opening(10.f), -1) << "blocked whatever the time";
	// Cleared at real time 6; the level stands still.
	Double.State.CrosshairBlock = 0;
	RealTime(6.0);
	EXPECT_EQ(Opening(10.f), -1);
	RealTime(7.95);
	EXPECT_EQ(Opening(10.f), -1);
	RealTime(8.05);
	EXPECT_EQ(Opening(10.f), 1) << "2 s after it cleared";
	RealTime(8.1);
	EXPECT_EQ(Opening(10.f), 1) << "and from then on";

	// A block that comes back starts the delay again from its next clear.
	Double.State.CrosshairBlock = 1;
	EXPECT_EQ(Opening(10.f), -1);
	Double.State.CrosshairBlock = 0;
	RealTime(9.0);
	EXPECT_EQ(Opening(10.f), -1);
	RealTime(10.5);
	EXPECT_EQ(Opening(10.f), -1);
	RealTime(11.05);
	EXPECT_EQ(Opening(10.f), 1);
}

TEST_F(WargameCrosshair, TheColoursTheSidePiecesAndWhatDrawsNothing)
{
	struct FColourCase
	{
		bool bColours;
		INT Highlight;
		bool bAmber;
		BYTE R, G, B, A;
	};
	const FColourCase Colours[] = {
		{false, 1, true, 255, 255, 255, 64}, // colours off: an enemy under it still gives white
		{true, 1, true, 254, 0, 0, 240},
		{true, 0, true, 255, 215, 74, 200},
		{true, 0, false, 255, 255, 255, 64},
	};
	for (const FColourCase& C : Colours)
	{
		Double.State.bCrosshairColours = C.bColours;
		Double.State.CrosshairHighlight = C.Highlight;
		Double.State.bCrosshairAmber = C.bAmber;
		const std::vector<FRecordedTile> Tiles = Frame(10.f);
		ASSERT_EQ(Tiles.size(), 4u);
		EXPECT_EQ(Tiles[0].Colour[0], C.R) << C.bColours << C.Highlight << C.bAmber;
		EXPECT_EQ(Tiles[0].Colour[1], C.G);
		EXPECT_EQ(Tiles[0].Colour[2], C.B);
		EXPECT_EQ(Tiles[0].Colour[3], C.A);
	}
	Double.State = FCrosshairControllerState{};

	// Style 2: a left and a right piece, vertically centred (gap 2:
	// standing still).
	Posture(false, false);
	Double.State.CrosshairStyle = 2;
	std::vector<FRecordedTile> Tiles = Frame(10.f);
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_EQ(Tiles[0].X1, 240 - 2 - 12);
	EXPECT_EQ(Tiles[0].Y1, 136 - 8);
	EXPECT_EQ(Tiles[0].U1, 110);
	EXPECT_EQ(Tiles[0].V1, 21);
	EXPECT_EQ(Tiles[0].Y2 - Tiles[0].Y1, 16);
	EXPECT_EQ(Tiles[1].X1, 242);
	EXPECT_EQ(Tiles[1].U1, 115);
	Double.State.CrosshairStyle = 0;

	// Each of these draws nothing.
	const char* const Nothing[] = {"the weapon hides it", "the level loads", "the level saves", "no crosshair wanted", "the first wish hides it",
		"zoomed in", "the player shows none", "no game HUD", "no holder"};
	ASSERT_EQ(Player->CurrentFOV, Player->DefaultFOV);
	ASSERT_NE(Player->bShowCrosshair, 0) << "the player's default shows it";
	for (INT i = 0; i < (INT)std::size(Nothing); i++)
	{
		Withhold(i, true);
		EXPECT_TRUE(Frame(10.f).empty()) << Nothing[i];
		Withhold(i, false);
		EXPECT_EQ(Frame(10.f).size(), 4u) << Nothing[i] << ", undone";
	}
}

TEST_F(WargameCrosshair, TheScreenAimOffsetIsWrittenBackAsTheAimOffsetRotation)
{
	Double.State.bHasAimOffsetSource = true;
	Double.State.bScreenAimOffset = true;
	Double.State.ScreenAimOffsetX = 24.7f;
	Double.State.ScreenAimOffsetY = -12.2f;
	Double.State.ViewFieldOfView = 90.f;
	Frame(10.f);
	// 240 pixels to the edge of a 90-degree view: D = 240.
	EXPECT_EQ(Double.Written.Yaw, (INT)(std::atan(24.0 / 240.0) * 65535.0 / 6.283185));
	EXPECT_EQ(Double.Written.Pitch, (INT)(std::atan(-12.0 / 240.0) * -65535.0 / 6.283185));
	EXPECT_EQ(Double.Written.Roll, 0);
	EXPECT_GT(Double.Written.Pitch, 0) << "an offset up the screen aims up";

	// Written even when no crosshair is drawn after it; a field of view
	// that makes no distance gives no offset.
	Double.State.bNoCrosshair = true;
	Double.State.ViewFieldOfView = NAN;
	EXPECT_TRUE(Frame(10.f).empty());
	EXPECT_EQ(Double.Written, FRotator(0, 0, 0));

	// Without a source, or without the screen flag, it is cleared.
	Double.State.ViewFieldOfView = 60.f;
	for (bool bSource : {false, true})
	{
		Double.State.bHasAimOffsetSource = bSource;
		Double.State.bScreenAimOffset = !bSource;
		Double.Written = FRotator(5, 5, 5);
		Frame(10.f);
		EXPECT_EQ(Double.Written, FRotator(0, 0, 0));
	}
}

// The ammunition panel of the sample's rifle as the HUD's two passes draw
// it: the panel tile and the counts' glyphs fade from 255 for 3 s after the
// count changed and then rest; a clip of 2 shows in red.
TEST_F(WargameCrosshair, TheAmmunitionPanelFadesOnTheRecordedTiles)
{
	// As the game HUD's frame leaves the canvas.
	Canvas->CurrentFont = HUD->HUDFont;
	Canvas->DrawStyle = 1;
	struct FPanelCase
	{
		FLOAT Elapsed;
		INT Clip;
		BYTE PanelAlpha;
		BYTE Count[4];
	};
	const FPanelCase Cases[] = {
		{1.5f, 8, 203, {228, 220, 197, 227}},
		{3.5f, 8, 151, {228, 220, 197, 200}},
		{3.5f, 2, 151, {185, 48, 38, 255}},
	};
	for (const FPanelCase& C : Cases)
	{
		Gun->LastAmmoChangeTime = 10.f;
		Gun->ClipAmt = C.Clip;
		At(10.f + C.Elapsed);
		Drawn();
		Gun->DrawAmmoCount(Canvas, Gun->CrosshairMaterial, 0);
		Canvas->FlushBatcher();
		std::vector<FRecordedTile> Tiles = Recorder.Tiles();
		ASSERT_FALSE(Tiles.empty()) << C.Elapsed;
		EXPECT_EQ(Tiles[0].Colour[3], C.PanelAlpha) << C.Elapsed;
		EXPECT_EQ(Tiles[0].X1, 380);
		EXPECT_EQ(Tiles[0].Y1, 234);
		Drawn();
		Gun->DrawAmmoCount(Canvas, Gun->CrosshairMaterial, 1);
		Canvas->FlushBatcher();
		Tiles = Recorder.Tiles();
		ASSERT_FALSE(Tiles.empty()) << "the counts' glyphs";
		for (INT i = 0; i < 4; i++)
			EXPECT_EQ(Tiles[0].Colour[i], C.Count[i]) << C.Elapsed << " clip " << C.Clip << " byte " << i;
	}
}

TEST_F(WargameCrosshair, TheSoftLocksPullMovesEveryPieceOnlyWhileItHolds)
{
	Posture(false, false);
	const std::vector<FRecordedTile> Centred = Frame(10.f);
	ASSERT_EQ(Centred.size(), 4u);
	const struct
	{
		bool bPull;
		FLOAT X, Y;
		INT ShiftX, ShiftY;
	} Cases[] = {
		{true, 30.f, -12.f, 30, -12},
		{true, -7.4f, 5.6f, -7, 6},
		{false, 30.f, -12.f, 0, 0},
		{true, NAN, 3.f, 0, 0},
	};
	for (const auto& Case : Cases)
	{
		Double.State.bSoftLockCrosshair = Case.bPull;
		Double.State.SoftLockCrosshairX = Case.X;
		Double.State.SoftLockCrosshairY = Case.Y;
		const std::vector<FRecordedTile> Tiles = Frame(10.f);
		ASSERT_EQ(Tiles.size(), 4u);
		for (size_t i = 0; i < Tiles.size(); i++)
		{
			EXPECT_EQ(Tiles[i].X1 - Centred[i].X1, Case.ShiftX) << Case.X << " piece " << i;
			EXPECT_EQ(Tiles[i].Y1 - Centred[i].Y1, Case.ShiftY) << Case.Y << " piece " << i;
		}
	}
}
