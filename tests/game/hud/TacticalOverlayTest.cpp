// The tactical overlay and the hint panel of the wargame HUD on the sample
// mission: the hint's life (no limit, expiry, its view, a cut-scene's
// suppression) and its boxed text with the Square key inside; the view's
// opening speed in network co-operative play; the footer row of five and
// of four units (the disc's camera script answers every unit's icons)
// and its alpha off the centre; a selected index outside the footer.
#include "core/object/CoreClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/WargameHUD.h"
#include "game/props/OracleCamera.h"
#include "tests/game/hud/ButtonTextFixture.h"

#include <algorithm>
#include <vector>

namespace
{
	// The tactical camera the player controller answers, as the test sets.
	struct FOverlayTestController : public FHudPlayerQueries
	{
		UOracleCamera* Camera = nullptr;
		UOracleCamera* GetOracleCamera(APlayerController* Controller) override
		{
			(void)Controller;
			return Camera;
		}
	};

	struct TacticalOverlay : public FButtonTextTest
	{
		FOverlayTestController Controller;
		FHudPlayerQueries* QueriesBefore = nullptr;
		UOracleCamera* Camera = nullptr;
		std::vector<UObject*> Units;

		void SetUp() override
		{
			FButtonTextTest::SetUp();
			QueriesBefore = HudPlayerQueries;
			SetHudPlayerQueries(&Controller);
			Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			ASSERT_NE(Camera, nullptr);
			// Five distinct objects of a plain class (the object class
			// itself is abstract: constructing it is an error, which leaves
			// the process's error state set for every later suite).
			for (INT i = 0; i < 5; i++)
			{
				Units.push_back(UObject::ConstructObject(UTextBuffer::GetClassObject(), UObject::GetTransientPackage(), FName(), 0));
				ASSERT_NE(Units.back(), nullptr);
			}
			// The backdrops from sheet C, the type pictures from sheet D,
			// so that each has draws of its own.
			for (FHUDIcon& Icon : Camera->StateIcons)
				Icon = FHUDIcon{Wargame->GlyphTextureC, 0, 0, 16, 16, FColor(200, 100, 50, 255), 1.f, 1.f, 0.5f, 0.5f};
			for (FHUDIcon& Icon : Camera->TypeIcons)
				Icon = FHUDIcon{Wargame->GlyphTextureD, 0, 0, 8, 8, FColor(255, 255, 255, 255), 1.f, 1.f, 0.5f, 0.5f};
			Wargame->SpriteScaleX = Wargame->SpriteScaleY = 1.f;
			Wargame->HintDuration = -1.f;
		}
		void TearDown() override
		{
			SetHudPlayerQueries(QueriesBefore);
			World.Info->LevelFlags &= ~ALevelInfo::bSuppressHUDTexts;
			FButtonTextTest::TearDown();
		}
		void FooterOf(INT Count, INT Spacing)
		{
			Camera->FooterUnits.Empty();
			for (INT i = 0; i < Count; i++)
				Camera->FooterUnits.AddItem(Units[i]);
			Camera->SelectedIndex = 0;
			Camera->FooterIconSpacing = Spacing;
			Camera->FooterSlide = 0.f;
			Camera->FooterStartTime = 0.f;
			Camera->OpenDuration = 1.f;
			Camera->OpenTime = 1.f;
			Camera->CameraDeltaTime = 0.f;
			Camera->CameraFlags = (1 << 2) | (1 << 3);
		}
		// The backdrops drawn by pass 0, left to right.
		std::vector<FButtonTile> Backdrops()
		{
			Drawn();
			Wargame->DrawTacticalOverlay(Camera, Canvas, 0);
			std::vector<FButtonTile> Tiles = TilesOf(Drawn(), Wargame->GlyphTextureC);
			std::sort(Tiles.begin(), Tiles.end(), [](const FButtonTile& A, const FButtonTile& B) { return A.X1 < B.X1; });
			return Tiles;
		}
		void Hint(const TCHAR* Text, FLOAT Start, FLOAT Duration)
		{
			Wargame->HintText = Text;
			Wargame->ConvertToButtonizedMessage(Wargame->HintText);
			Wargame->HintStart = Start;
			Wargame->HintDuration = Duration;
		}
		bool HintShows()
		{
			Drawn();
			Wargame->DrawHintPanel(Canvas, 0);
			return !TilesOf(Drawn(), Wargame->PlainTexture).empty();
		}
	};
} // namespace

TEST_F(TacticalOverlay, TheHintLivesInItsOwnViewUntilItsTimeIsUp)
{
	Hint("Press %actionCommandPressd to command your squad", 10.f, 0.f);
	At(500.f);
	EXPECT_TRUE(HintShows()) << "no limit";
	EXPECT_EQ(Wargame->HUDScaleX, AWargameHUD::LayoutScaleX) << "the scales are put back";
	EXPECT_EQ(Wargame->HUDScaleY, AWargameHUD::LayoutScaleY);
	EXPECT_EQ(Wargame->GlyphTextureA, World.Info->HintGlyphTexture);
	ASSERT_NE(World.Info->HintGlyphTexture, nullptr) << "the sample's level names its hint sheet";

	// The Square key inside the sentence: its glyph from sheet E, between
	// the words before and after it.
	Drawn();
	Wargame->DrawHintPanel(Canvas, -1);
	const auto Draws = Drawn();
	const auto Key = TilesOf(Draws, Wargame->GlyphTextureE);
	ASSERT_EQ(Key.size(), 1u);
	EXPECT_EQ(Key[0].V1, 41) << "the Square key's strip";
	ASSERT_GT(Wargame->HUDFont->Textures.Num, 0);
	size_t Before = 0, After = 0;
	for (const auto& Tile : TilesOf(Draws, Wargame->HUDFont->Textures[0]))
		(Tile.X1 < Key[0].X1 ? Before : After)++;
	EXPECT_GE(Before, 5u) << "Press";
	EXPECT_GE(After, 20u) << "to command your squad";

	Hint("Take cover", 10.f, 5.f);
	At(14.f);
	EXPECT_TRUE(HintShows());
	At(15.5f);
	EXPECT_FALSE(HintShows()) << "past its duration";
	EXPECT_STREQ(*Wargame->HintText, "");
	EXPECT_EQ(Wargame->HintDuration, -1.f);
	EXPECT_EQ(Wargame->HintStart, -1.f);

	// A hint of the tactical view shows only there, and a plain one only
	// outside it.
	FooterOf(1, 13);
	Hint("Pick a unit", 14.f, 0.f);
	Wargame->WargameHUDFlags |= AWargameHUD::bTacticalHint;
	EXPECT_FALSE(HintShows());
	Controller.Camera = Camera;
	EXPECT_TRUE(HintShows());
	Wargame->WargameHUDFlags &= ~AWargameHUD::bTacticalHint;
	EXPECT_FALSE(HintShows());
	Controller.Camera = nullptr;
	EXPECT_TRUE(HintShows());
	World.Info->LevelFlags |= ALevelInfo::bSuppressHUDTexts;
	EXPECT_FALSE(HintShows()) << "a cut-scene's suppression";
}

TEST_F(TacticalOverlay, NetworkCoopOpensThreeTimesFasterThanASkirmish)
{
	FooterOf(1, 13);
	const struct
	{
		BYTE NetPlayMode;
		FLOAT OpenAfterFourTenths;
	} Cases[] = {{0, 0.4f}, {2, 1.f / 3.f}, {3, 1.f / 3.f}};
	for (const auto& C : Cases)
	{
		World.Info->NetPlayMode = C.NetPlayMode;
		Camera->OpenTime = 0.f;
		Camera->CameraDeltaTime = 0.1f;
		Camera->OpenDuration = 1.f;
		for (INT i = 0; i < 4; i++)
			Wargame->DrawTacticalOverlay(Camera, Canvas, 1);
		EXPECT_NEAR(Camera->OpenTime, C.OpenAfterFourTenths, 1e-5f) << (INT)C.NetPlayMode;
		EXPECT_TRUE(Camera->CameraFlags & 1) << "moving while it opens";
	}
	World.Info->NetPlayMode = 0;
	Drawn();
}

TEST_F(TacticalOverlay, TheFooterRowCentresOnTheSelectedUnit)
{
	const FLOAT Centre = Wargame->ReferenceWidth * 0.5f * Wargame->HUDScaleX;
	const struct
	{
		INT Count;
		INT Right, Left;
	} Rows[] = {{5, 2, 2}, {4, 1, 2}};
	for (const auto& Row : Rows)
	{
		FooterOf(Row.Count, 13);
		const auto Tiles = Backdrops();
		ASSERT_EQ(Tiles.size(), (size_t)Row.Count) << Row.Count;
		INT Right = 0, Left = 0;
		for (const auto& Tile : Tiles)
		{
			const FLOAT Mid = (Tile.X1 + Tile.X2) * 0.5f;
			Right += Mid > Centre + 11.f;
			Left += Mid < Centre + 9.f;
		}
		EXPECT_EQ(Right, Row.Right) << Row.Count;
		EXPECT_EQ(Left, Row.Left) << Row.Count;
	}

	// Slots of 25: the first unit to the right stands 35 units off the
	// centre (opaque), the second 60 (partly); slots of 80: 90 (gone).
	FooterOf(5, 13);
	auto Tiles = Backdrops();
	ASSERT_EQ(Tiles.size(), 5u);
	EXPECT_EQ(Tiles[3].Colour[3], 255);
	EXPECT_EQ(Tiles[4].Colour[3], (BYTE)(INT)(255.f * (1.f - 25.f / 55.f)));
	FooterOf(3, 68);
	Tiles = Backdrops();
	ASSERT_EQ(Tiles.size(), 3u);
	EXPECT_EQ(Tiles[2].Colour[3], 0);

	// A selected index the script set outside the footer: no row, the bars
	// still.
	FooterOf(5, 13);
	Camera->SelectedIndex = 7;
	Wargame->DrawTacticalOverlay(Camera, Canvas, 0);
	const auto Draws = Drawn();
	EXPECT_TRUE(TilesOf(Draws, Wargame->GlyphTextureC).empty());
	EXPECT_FALSE(TilesOf(Draws, Wargame->HUDAtlas).empty()) << "the bottom bar";
}
