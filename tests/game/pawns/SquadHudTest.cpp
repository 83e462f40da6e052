// The squad HUD and the soldiers' overlay on the sample mission, read from
// the recording render interface: the draw order of the ring, the
// selection's fall-back, the ring positions, network play's one icon, the
// health colours, the cache's refresh, the blink timers, the context line,
// the status's fade and the script native.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/render/Texture.h"
#include "game/hud/HudSprites.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/SquadHud.h"
#include "game/pawns/WargamePawn.h"
#include "game/squads/Unit.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/icons/IconFixture.h"

#include <cstdint>

namespace
{
	UObject* SquadHudMode(INT Mode)
	{
		return reinterpret_cast<UObject*>(static_cast<uintptr_t>(Mode));
	}

	// Sub-unit colours by health level, and the table's tile of a draw.
	bool SameColour(const FRecordedTile& T, const FColor& C)
	{
		return T.Colour[0] == C.R && T.Colour[1] == C.G && T.Colour[2] == C.B;
	}

	// The player's soldier leading a unit of up to three sub-units, each of
	// one soldier of its own; the HUD at the 480 x 272 screen's scales.
	struct SquadHudTest : public FHudTest
	{
		UTexture* Sheet = nullptr;
		AWargamePawn* Lead = nullptr;
		AjexPlayerController* Player = nullptr;
		AUnit* Squad = nullptr;
		AUnit* Subs[3] = {};
		AWargamePawn* Members[3] = {};

		void SetUp() override
		{
			FHudTest::SetUp();
			// The sample's squad HUD tiles (the wargame HUD's defaults).
			Sheet = FindHUDTexture("hud_icons");
			ASSERT_NE(Sheet, nullptr);
			HUD->HudIconTexture = HUD->HitMarkerTexture = Sheet;
			HUD->HUDScaleX = HUD->SpriteScaleX = 0.75f;
			HUD->HUDScaleY = HUD->SpriteScaleY = 272.f / 480.f;
			HUD->CompassDisplayYaw = 0;
			Canvas->DrawStyle = 1;
			static INT Run = 0;
			Run++;
			Lead = Soldier<AWargamePawn>(*FString::Printf("SquadHudLead%d", Run), 1);
			Player = Control<AjexPlayerController>(Lead);
			Squad = Make<AUnit>(*FString::Printf("SquadHudUnit%d", Run));
			Lead->Unit = Squad;
			Squad->SubUnitCount = 3;
			const INT Health[3] = {100, 60, 10};
			for (INT i = 0; i < 3; i++)
			{
				Subs[i] = Make<AUnit>(*FString::Printf("SquadHudSub%d_%d", Run, i));
				Members[i] = Soldier<AWargamePawn>(*FString::Printf("SquadHudMember%d_%d", Run, i), 1);
				Members[i]->Health = Health[i];
				Subs[i]->Members[0] = Members[i];
				Subs[i]->MemberCount = 1;
				Subs[i]->StartingMemberCount = 1;
				Subs[i]->Centroid = Lead->Location + FVector(200.f, 0.f, 0.f);
				Squad->SubUnits[i] = Subs[i];
			}
			Player->SelectedSubUnit = Player->DefaultSubUnit = 0;
			Recorder.Reset();
		}

		std::vector<FRecordedTile> Frame(INT Mode = 0)
		{
			Lead->DrawJEXHudC(Canvas, HUD, nullptr, SquadHudMode(Mode));
			Canvas->FlushBatcher();
			std::vector<FRecordedTile> Tiles = Recorder.Tiles();
			Recorder.Reset();
			return Tiles;
		}
		// The ring's icons (the unit-icon tiles) of a frame, in draw order.
		static std::vector<FRecordedTile> RingIcons(const std::vector<FRecordedTile>& Tiles)
		{
			std::vector<FRecordedTile> Out;
			for (const FRecordedTile& T : Tiles)
				if (T.U1 == 88 && T.V1 == 110)
					Out.push_back(T);
			return Out;
		}
	};
} // namespace

TEST_F(SquadHudTest, TheFigureInItsHealthColourThenTheRingWithTheSelectedLast)
{
	// Health figure: below 30 red, 30 orange, 50 yellow-green, 80 green.
	const struct
	{
		INT Health;
		FColor Colour;
	} Figures[] = {{29, FColor(185, 48, 38)}, {30, FColor(231, 144, 30)}, {50, FColor(144, 231, 30)}, {80, FColor(21, 217, 11)}};
	for (const auto& Case : Figures)
	{
		Lead->Health = Case.Health;
		const std::vector<FRecordedTile> Tiles = Frame();
		ASSERT_FALSE(Tiles.empty());
		EXPECT_EQ(Tiles[0].U1, 64) << Case.Health;
		EXPECT_EQ(Tiles[0].X1, 64);
		EXPECT_EQ(Tiles[0].Y1, 212);
		EXPECT_EQ(Tiles[0].X2 - Tiles[0].X1, 20);
		EXPECT_EQ(Tiles[0].Y2 - Tiles[0].Y1, 34);
		EXPECT_TRUE(SameColour(Tiles[0], Case.Colour)) << Case.Health;
	}
	Lead->PawnFlags1 |= APawn::bIsCrouched;
	EXPECT_EQ(Frame()[0].U1, 84) << "the crouched figure";

	// The second of three selected: 0, 2, then 1 on top, each in its
	// health level's colour.
	Player->SelectedSubUnit = 1;
	const std::vector<FRecordedTile> Ring = RingIcons(Frame());
	ASSERT_EQ(Ring.size(), 3u);
	EXPECT_TRUE(SameColour(Ring[0], HealthLevelColour(3)));
	EXPECT_TRUE(SameColour(Ring[1], HealthLevelColour(0)));
	EXPECT_TRUE(SameColour(Ring[2], HealthLevelColour(2)));
	// 30 x 30 in sprite scale.
	EXPECT_NEAR(Ring[0].X2 - Ring[0].X1, 22.5f, 1.f);
	EXPECT_NEAR(Ring[0].Y2 - Ring[0].Y1, 17.f, 1.f);
}

TEST_F(SquadHudTest, ASelectionOutOfRangeTakesTheDefaultAndABadDefaultDrawsNoRing)
{
	Squad->SubUnitCount = 2;
	Player->SelectedSubUnit = 5;
	Player->DefaultSubUnit = 1;
	std::vector<FRecordedTile> Ring = RingIcons(Frame());
	EXPECT_EQ(Player->SelectedSubUnit, 1);
	ASSERT_EQ(Ring.size(), 2u);
	EXPECT_TRUE(SameColour(Ring[1], HealthLevelColour(2))) << "the default drawn last";

	// A default the profile left out of range: the figure, but no ring
	// (the three slots are never read past).
	Player->SelectedSubUnit = 7;
	Player->DefaultSubUnit = 7;
	const std::vector<FRecordedTile> Tiles = Frame();
	EXPECT_EQ(Tiles.size(), 1u);
	EXPECT_TRUE(RingIcons(Tiles).empty());
	Player->SelectedSubUnit = -1;
	Player->DefaultSubUnit = -1;
	EXPECT_TRUE(RingIcons(Frame()).empty());
}

TEST_F(SquadHudTest, SubUnitsSitOnTheRingByTheirDirectionFromThePawn)
{
	// Slot 1 keeps each computed position (the cache is not in use).
	Squad->SubUnitCount = 1;
	Subs[0]->RadarSlot = 1;
	const struct
	{
		INT Yaw;
		FVector Offset;
		FLOAT X, Y;
	} Cases[] = {
		{0, FVector(0.f, 300.f, 40.f), 86.f, 37.f},     // to the right
		{0, FVector(900.f, 0.f, -20.f), 38.f, -11.f},   // ahead
		{0, FVector(0.f, 0.f, 50.f), 38.f, 37.f},       // on the pawn
		{0, FVector(-10.f, 0.f, 0.f), 38.f, 85.f},      // behind
		{16384, FVector(0.f, 300.f, 0.f), 38.f, -11.f}, // ahead when facing +Y
	};
	for (const auto& Case : Cases)
	{
		HUD->CompassDisplayYaw = Case.Yaw;
		Subs[0]->Centroid = Lead->Location + Case.Offset;
		const std::vector<FRecordedTile> Ring = RingIcons(Frame());
		ASSERT_EQ(Ring.size(), 1u);
		EXPECT_NEAR(Lead->RadarCacheX[1], Case.X, 1e-3f) << Case.Offset.X << " " << Case.Offset.Y;
		EXPECT_NEAR(Lead->RadarCacheY[1], Case.Y, 1e-3f) << Case.Offset.X << " " << Case.Offset.Y;
		// Drawn at trunc(PosScale x (43, 346) + (ring + 2.5) x IconScale).
		EXPECT_EQ(Ring[0].X1, FloatToIntTruncate(0.75f * 43.f + (Case.X + 2.5f) * 0.75f));
		EXPECT_EQ(Ring[0].Y1, FloatToIntTruncate(HUD->HUDScaleY * 346.f + (Case.Y + 2.5f) * HUD->SpriteScaleY));
	}
}

TEST_F(SquadHudTest, TheCacheHoldsSlotsOneAndTwoFor60msAndNoLargerSlot)
{
	HUD->JexHUDFlags |= AjexHUD::bBeaconMarkerThrottle;
	Squad->SubUnitCount = 1;
	Subs[0]->RadarSlot = 2;
	Subs[0]->Centroid = Lead->Location + FVector(0.f, 300.f, 0.f);
	At(20.f);
	Frame();
	EXPECT_NEAR(Lead->RadarCacheX[2], 86.f, 1e-3f);
	EXPECT_FLOAT_EQ(Lead->RadarCacheX[0], 20.06f);
	// Within the 0.06 s the cached place is drawn though the unit moved.
	Subs[0]->Centroid = Lead->Location + FVector(900.f, 0.f, 0.f);
	At(20.05f);
	const INT CachedX = RingIcons(Frame())[0].X1;
	EXPECT_NEAR(Lead->RadarCacheX[2], 86.f, 1e-3f);
	EXPECT_FLOAT_EQ(Lead->RadarCacheX[0], 20.06f);
	// After it the place is computed again and the time moves on.
	At(20.07f);
	const INT FreshX = RingIcons(Frame())[0].X1;
	EXPECT_NEAR(Lead->RadarCacheX[2], 38.f, 1e-3f);
	EXPECT_FLOAT_EQ(Lead->RadarCacheX[0], 20.13f);
	EXPECT_NE(CachedX, FreshX);
	// A map's slot above 2 is never cached (nor written past the cache).
	Subs[0]->RadarSlot = 3;
	const FLOAT Before[3] = {Lead->RadarCacheX[0], Lead->RadarCacheX[1], Lead->RadarCacheX[2]};
	Subs[0]->Centroid = Lead->Location + FVector(0.f, 300.f, 0.f);
	At(20.08f);
	EXPECT_EQ(RingIcons(Frame())[0].X1, FloatToIntTruncate(0.75f * 43.f + (86.f + 2.5f) * 0.75f));
	EXPECT_EQ(Lead->RadarCacheX[1], Before[1]);
	EXPECT_EQ(Lead->RadarCacheX[2], Before[2]);
}

TEST_F(SquadHudTest, NetworkPlayDrawsSubUnitZeroAloneAndPulsesIt)
{
	World.Info->NetPlayMode = ALevelInfo::NM_ListenServer;
	Player->SelectedSubUnit = 2;
	Subs[0]->RadarPulseLeft = 0.5f;
	Subs[0]->RadarPulseDuration = 1.f;
	Lead->RadarPulseScale = 1.5f;
	Lead->RadarPulseTime = 0.f;
	std::vector<FRecordedTile> Ring = RingIcons(Frame());
	ASSERT_EQ(Ring.size(), 1u);
	EXPECT_TRUE(SameColour(Ring[0], HealthLevelColour(3)));
	// Scale 1 + 0.5 x (1.5 - 1) = 1.25 of 30 x 0.75.
	EXPECT_NEAR(Ring[0].X2 - Ring[0].X1, 28.125f, 1.f);
	EXPECT_FLOAT_EQ(Lead->RadarPulseTime, 0.5f);
	// A pulse without a length is drawn at its plain size.
	Subs[0]->RadarPulseDuration = 0.f;
	Ring = RingIcons(Frame());
	ASSERT_EQ(Ring.size(), 1u);
	EXPECT_NEAR(Ring[0].X2 - Ring[0].X1, 22.5f, 1.f);
	// No first sub-unit: nothing on the ring.
	Squad->SubUnits[0] = nullptr;
	EXPECT_TRUE(RingIcons(Frame()).empty());
}

TEST_F(SquadHudTest, TheBlinkTimersFadeForTwoAndAHalfSecondsThenReArm)
{
	FHudBlink Blink;
	const struct
	{
		FLOAT At;
		bool Running;
		BYTE Alpha;
	} Steps[] = {
		{100.f, true, 200},
		{100.125f, true, 100},
		{100.25f, true, 0},
		{100.375f, true, 50},
		{100.5f, true, 200},
		{102.5f, true, 200},
		{102.51f, false, 200}, // over: re-armed, alpha untouched
		{110.f, true, 200},    // a fresh start
		{110.125f, true, 100},
	};
	for (const auto& Step : Steps)
	{
		Canvas->SetDrawColour(255, 255, 255, 200);
		EXPECT_EQ(Blink.Run(Canvas, Step.At), Step.Running) << Step.At;
		EXPECT_NEAR(Canvas->DrawColour.A, Step.Alpha, 1) << Step.At;
	}

	// A kind 1 icon runs the controller's requests and clears them when
	// their blink is over; the ring's own colour is put back after it.
	Subs[0]->RadarIconKind = 1;
	Squad->SubUnitCount = 1;
	Player->ControllerFlags |= AController::bBlinkRequestA;
	EXPECT_EQ(RingIcons(Frame()).size(), 1u);
	EXPECT_TRUE(Player->ControllerFlags & AController::bBlinkRequestA) << "running";
	EXPECT_FALSE(HudBlinkA().IsArmed());
	EXPECT_EQ(Canvas->DrawColour.A, 255);
}

TEST_F(SquadHudTest, TheContextLineOnlyOnAMountedWeaponThatShowsIt)
{
	AWeapon* Gun = Make<AWeapon>("SquadHudGun");
	ASSERT_NE(Gun, nullptr);
	Lead->Weapon = Gun;
	Lead->ContextText = "Hold R to fire";
	Canvas->CurrentFont = HUD->HUDFont;
	auto Glyphs = [&] {
		Recorder.Reset();
		Canvas->SetDrawColour(1, 2, 3, 4);
		return Frame(1).size();
	};
	EXPECT_EQ(Glyphs(), 0u) << "not mounted";
	EXPECT_EQ(Canvas->DrawColour.A, 255);
	Lead->PawnFlags2 |= APawn::bUsingMountedWeapon;
	EXPECT_EQ(Glyphs(), 0u) << "a weapon that does not show it";
	EXPECT_EQ(Canvas->DrawColour.A, 200);
	Gun->WeaponFlags |= AWeapon::bShowContextText;
	EXPECT_GT(Glyphs(), 0u);
	Player->RestoreDuration = 1.f;
	Player->RestoreElapsed = 0.f;
	EXPECT_EQ(Glyphs(), 0u) << "while the view timer runs";
	Player->RestoreDuration = 0.f;
	Lead->LookFlags |= AjexPawn::bNoContextText;
	EXPECT_EQ(Glyphs(), 0u);
	Lead->Weapon = nullptr;
}

TEST_F(SquadHudTest, TheNativeDrawsFromScriptAndAForeignHUDDrawsNothing)
{
	UFunction* Native = FindObject<UFunction>(AWargamePawn::GetClassObject(), "DrawJEXHudC");
	ASSERT_NE(Native, nullptr);
	EXPECT_NE(Native->NativeEntry, nullptr);
	FScriptAssembler Code;
	Code.FinalCall(Native).ObjectConst(Canvas).ObjectConst(HUD).IntConst(0).IntConst(0).EndParms();
	RunScriptCall<INT>(Lead, Code);
	Canvas->FlushBatcher();
	EXPECT_EQ(RingIcons(Recorder.Tiles()).size(), 3u);
	Recorder.Reset();
	// No unit on the view pawn, or a HUD that is not a game HUD: nothing.
	Lead->Unit = nullptr;
	EXPECT_TRUE(Frame().empty());
	Lead->Unit = Squad;
	Lead->DrawJEXHudC(Canvas, World.Info, nullptr, SquadHudMode(0));
	Canvas->FlushBatcher();
	EXPECT_TRUE(Recorder.Tiles().empty());
}

namespace
{
	// The overlay of the map's Rifleman0 seen from 300 units in front.
	struct SoldierOverlayTest : public FIconTest
	{
		AWargamePawn* Soldier = nullptr;
		UTexture* Sheet = nullptr;
		void SetUp() override
		{
			FIconTest::SetUp();
			Soldier = Cast<AWargamePawn>(World.Find("Rifleman0"));
			ASSERT_NE(Soldier, nullptr);
			ASSERT_NE(Soldier->GetMeshInstance(), nullptr);
			Sheet = FindHUDTexture("hud_icons");
			ASSERT_NE(Sheet, nullptr);
			HUD->HudIconTexture = Sheet;
			HUD->HitMarkerTexture = FindHUDTexture("hud_hitmarker");
			ASSERT_NE(HUD->HitMarkerTexture, nullptr);
			View(Soldier->Location + FVector(-300.f, 0.f, 40.f), FRotator(0, 0, 0));
			CaptionBefore = Soldier->CaptionTime;
			MarkerBefore = Soldier->MarkerTime;
			Recorder.Reset();
		}
		void TearDown() override
		{
			if (Soldier)
			{
				Soldier->CaptionTime = CaptionBefore;
				Soldier->MarkerTime = MarkerBefore;
			}
			FIconTest::TearDown();
		}
		FLOAT CaptionBefore = -1.f, MarkerBefore = -1.f;
		std::vector<FRecordedTile> Overlay(INT Mode)
		{
			EngineFrameCounter++;
			Soldier->DrawSelfForHUD(Canvas, HUD, nullptr, SquadHudMode(Mode));
			Canvas->FlushBatcher();
			std::vector<FRecordedTile> Tiles = Recorder.Tiles();
			Recorder.Reset();
			return Tiles;
		}
	};
} // namespace

TEST_F(SoldierOverlayTest, TheStatusFadesFromHalfASecondAndTheMarkerIsRed)
{
	ASSERT_NE(Soldier->Unit, nullptr) << "the sample's soldier belongs to a unit";
	const struct
	{
		FLOAT Age;
		INT Alpha; // -1: nothing drawn
	} Ages[] = {{0.5f, 255}, {0.625f, 127}, {0.75f, -1}};
	for (const auto& Case : Ages)
	{
		At(30.f);
		Soldier->CaptionTime = 30.f - Case.Age;
		Soldier->MarkerTime = -1.f;
		const std::vector<FRecordedTile> Tiles = Overlay(0);
		if (Case.Alpha < 0)
		{
			EXPECT_TRUE(Tiles.empty()) << Case.Age;
			continue;
		}
		ASSERT_EQ(Tiles.size(), 1u) << Case.Age;
		EXPECT_EQ(Tiles[0].U1, 88);
		EXPECT_NEAR(Tiles[0].Colour[3], Case.Alpha, 1) << Case.Age;
		EXPECT_TRUE(SameColour(Tiles[0], HealthColour(Soldier->Health)));
	}
	// The hit marker, red, from the hit-marker texture at its tile.
	At(30.f);
	Soldier->CaptionTime = 29.9f;
	Soldier->MarkerTime = 29.9f;
	std::vector<FRecordedTile> Tiles = Overlay(0);
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_TRUE(Tiles[1].Material == HUD->HitMarkerTexture || Tiles[1].Inner == HUD->HitMarkerTexture);
	EXPECT_FALSE(Tiles[1].Material == Sheet || Tiles[1].Inner == Sheet);
	EXPECT_EQ(Tiles[1].U1, 34);
	EXPECT_EQ(Tiles[1].V1, 19);
	EXPECT_EQ(Tiles[1].Colour[0], 255);
	EXPECT_EQ(Tiles[1].Colour[1], 0);
	// Behind the eye: nothing.
	View(Soldier->Location + FVector(300.f, 0.f, 40.f), FRotator(0, 0, 0));
	EXPECT_TRUE(Overlay(0).empty());
	// Hidden by the HUD, or never shown: nothing.
	View(Soldier->Location + FVector(-300.f, 0.f, 40.f), FRotator(0, 0, 0));
	HUD->HUDFlags |= AHUD::bHideInWorldOverlay;
	EXPECT_TRUE(Overlay(0).empty());
	HUD->HUDFlags &= ~AHUD::bHideInWorldOverlay;
	Soldier->CaptionTime = -1.f;
	EXPECT_TRUE(Overlay(0).empty());
}

TEST_F(SquadHudTest, TheSampleGivesThePlayersSquadTwoSubUnitsAndTheHUDItsTiles)
{
	AUnit* USA = Cast<AUnit>(World.Find("UnitUSA0"));
	ASSERT_NE(USA, nullptr);
	ASSERT_EQ(USA->SubUnitCount, 2);
	const TCHAR* Soldiers[2] = {"Rifleman0", "Rifleman1"};
	for (INT i = 0; i < 2; i++)
	{
		ASSERT_NE(USA->SubUnits[i], nullptr);
		EXPECT_EQ(USA->SubUnits[i]->MemberCount, 1);
		EXPECT_EQ(USA->SubUnits[i]->Members[0], World.Find(Soldiers[i]));
	}
	EXPECT_STREQ(USA->SubUnits[0]->GetName(), "SubUnitUSA0");
	AAnimPawn* German = Cast<AAnimPawn>(World.Find("German0"));
	ASSERT_NE(German, nullptr);
	EXPECT_TRUE(German->AnimFlags & AAnimPawn::bRankCaptionAllowed) << "German0 shows its status when aimed at";

	const AjexHUD* Defaults = (const AjexHUD*)AWargameHUD::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Defaults->HudIconTexture, Sheet);
	EXPECT_EQ(Defaults->HitMarkerTexture, FindHUDTexture("hud_hitmarker"));
	// The tiles are cut by texel.
	UTexture* T = Cast<UTexture>(Sheet);
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(T->TexCoordScale, 1);
}
