// The wargame HUD's mission texts on the sample mission, drawn through the
// recording render interface: the objective panel's durations and its end;
// the full-screen fade (and its cancel in a network game) and the overlay
// that gives up its picture when faded out; the title card over a cleared
// frame, a long title shrinking, the lines under it at 0.8 of its scale,
// and its end setting bSoundBeginPlay and closing the objective panel.
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"
#include "tests/game/hud/ButtonTextFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
	struct MissionTexts : public FButtonTextTest
	{
		// GLocalizeTitle is a global that drawing the title card can switch off, so its value is
		// kept here and put back after the test.
		bool LocalizeBefore = true;
		void SetUp() override
		{
			FButtonTextTest::SetUp();
			LocalizeBefore = GLocalizeTitle;
			At(50.f);
			// Takes whatever was recorded during set-up, so a test's first read holds its own
			// draws.
			Drawn();
		}
		void TearDown() override
		{
			GLocalizeTitle = LocalizeBefore;
			// The tests write their states into the mission's level info, so the fields are put
			// back here before the base fixture is torn down.
			ALevelInfo* Info = World.Info;
			Info->ScreenFadeState = Info->OverlayState = Info->TitleCardState = 0;
			Info->OverlayMaterial = nullptr;
			Info->NetPlayMode = 0;
			Info->LevelFlags &= ~ALevelInfo::bSoundBeginPlay;
			Info->Title = FString();
			Info->TitleLocation = FString();
			FButtonTextTest::TearDown();
		}
		// Fills in the whole panel, active flag included, because a panel that ends clears these
		// fields and the next case needs them again. Duration counts seconds from Start; 0 sets no
		// limit and -1 hides the panel.
		void Objective(const char* Text, BYTE Kind, FLOAT Start, FLOAT Duration)
		{
			Wargame->ObjectiveMessage = Text;
			Wargame->ObjectiveKind = Kind;
			Wargame->ObjectiveStart = Start;
			Wargame->ObjectiveDuration = Duration;
			Wargame->WargameHUDFlags |= AWargameHUD::bObjectivePanelActive;
		}
		// The fade tiles' alpha (-1 when none was drawn).
		INT FadeAlpha()
		{
			// This draw also advances the fade's state, so a call stands for one frame and a
			// second call can find another state.
			Wargame->DrawScreenFades(Canvas);
			const auto Tiles = TilesOf(Drawn(), Wargame->FadeTexture);
			return Tiles.empty() ? -1 : Tiles[0].Colour[3];
		}
		// The rows of the title card's characters: their heights, top to
		// bottom.
		struct FTitleRows
		{
			std::vector<INT> Heights;
		};
		// Keeps tiles with full red and green, which leaves out the black screen under the card. A
		// top not met before opens a row, and that first character gives the row's height; the
		// rows stay in drawing order.
		FTitleRows TitleRows(const std::vector<FButtonTile>& Tiles)
		{
			FTitleRows Rows;
			std::vector<INT> Tops;
			for (const FButtonTile& T : Tiles)
			{
				if (T.Colour[0] != 255 || T.Colour[1] != 255)
					continue;
				if (std::find(Tops.begin(), Tops.end(), T.Y1) == Tops.end())
				{
					Tops.push_back(T.Y1);
					Rows.Heights.push_back(T.Y2 - T.Y1);
				}
			}
			return Rows;
		}
	};
} // namespace

TEST_F(MissionTexts, TheObjectivePanelStaysWithDurationZeroHidesAtMinusOneAndEndsAfterItsSeconds)
{
	// The clock stands at 50: 45 + 10 is 55, still to come, while 30 + 10 is 40 and already past.
	const struct
	{
		FLOAT Start, Duration;
		bool Drawn, Cleared;
	} Cases[] = {
		{0.f, 0.f, true, false},
		{0.f, -1.f, false, false},
		{45.f, 10.f, true, false},
		{30.f, 10.f, false, true},
	};
	for (const auto& C : Cases)
	{
		Objective("Reach the bunker", 1, C.Start, C.Duration);
		// With -1 a single call draws both the box and its text, so one set of draws serves all
		// the checks.
		Wargame->DrawObjectivePanel(Canvas, -1);
		const auto Draws = Drawn();
		const auto Box = TilesOf(Draws, Wargame->HUDAtlas);
		EXPECT_EQ(!Box.empty(), C.Drawn) << C.Duration;
		EXPECT_EQ((Wargame->HUDFlags & AHUD::bObjectivePanelShown) != 0, C.Drawn) << C.Duration;
		EXPECT_EQ(Wargame->ObjectiveMessage.Len() == 0, C.Cleared) << "-1 keeps the message, an end clears it";
		if (C.Cleared)
		{
			EXPECT_EQ(Wargame->ObjectiveKind, 0);
			EXPECT_EQ(Wargame->ObjectiveDuration, -1.f);
			EXPECT_FALSE(Wargame->WargameHUDFlags & AWargameHUD::bObjectivePanelActive);
		}
		if (C.Drawn)
		{
			ASSERT_EQ(Box.size(), 1u);
			EXPECT_EQ(Box[0].Colour[3], 178);
			// 240 is the middle of the 480 wide screen.
			EXPECT_NEAR((Box[0].X1 + Box[0].X2) / 2, 240, 1) << "the box about the centred text";
			EXPECT_LT(Box[0].Y2, 238 + 16) << "the text ends above y 238";
			EXPECT_GT(TilesOf(Draws).size(), Box.size() + 16) << "the message and its header";
		}
	}
}

TEST_F(MissionTexts, FadesRunTheirStatesAndANetworkGameCancelsThem)
{
	ALevelInfo* Info = World.Info;
	ASSERT_NE(Wargame->FadeTexture, nullptr);
	Info->ScreenFadeDuration = 2.f;
	Info->ScreenFadeStart = 49.f;
	Info->ScreenFadeState = 1;
	// One of two seconds has gone: 0.5 * 253 + 1 is 127.5, cut to 127.
	EXPECT_EQ(FadeAlpha(), (INT)(0.5f * 253.f + 1.f)) << "half way to black";
	EXPECT_EQ(GHUDBlackTexture, Wargame->FadeTexture);
	// The fade ended at 49 + 2 = 51. State 1 then passes to 3, which the second call shows to hold
	// at full alpha.
	At(51.5f);
	EXPECT_EQ(FadeAlpha(), 255);
	EXPECT_EQ(Info->ScreenFadeState, 3) << "black, and it stays";
	EXPECT_EQ(FadeAlpha(), 255);
	// State 2 runs back from black. Half a second of two has gone at 51.5, so 0.75 is left:
	// 190.75, cut to 190. It ends at 53 with state 0 and no tile.
	Info->ScreenFadeState = 2;
	Info->ScreenFadeStart = 51.f;
	EXPECT_EQ(FadeAlpha(), (INT)(0.75f * 253.f + 1.f));
	At(53.5f);
	EXPECT_EQ(FadeAlpha(), -1);
	EXPECT_EQ(Info->ScreenFadeState, 0);

	// A network game cancels a fade in the frame it starts.
	Info->NetPlayMode = 2;
	Info->ScreenFadeState = 1;
	Info->ScreenFadeStart = 53.5f;
	EXPECT_EQ(FadeAlpha(), -1);
	EXPECT_EQ(Info->ScreenFadeState, 0);
	Info->NetPlayMode = 0;

	// The overlay fading out gives up its picture.
	Info->OverlayMaterial = Wargame->PlainTexture;
	// The rectangle is in screen pixels: 40 + 100 gives the right edge of 140, with no layout
	// scale.
	Info->OverlayX = 40.f;
	Info->OverlayY = 20.f;
	Info->OverlayWidth = 100.f;
	Info->OverlayHeight = 50.f;
	Info->OverlayFadeDuration = 1.f;
	Info->OverlayFadeStart = 53.f;
	// Unlike the screen fade's state 1, which goes to black, the overlay's state 1 takes the
	// picture away: half is left at 53.5 and nothing after 54.
	Info->OverlayState = 1;
	Wargame->DrawScreenFades(Canvas);
	const auto Overlay = TilesOf(Drawn(), Wargame->PlainTexture);
	ASSERT_EQ(Overlay.size(), 1u);
	EXPECT_EQ(Overlay[0].X1, 40);
	EXPECT_EQ(Overlay[0].X2, 140);
	EXPECT_EQ(Overlay[0].Colour[3], (INT)(0.5f * 253.f + 1.f));
	At(54.5f);
	Wargame->DrawScreenFades(Canvas);
	EXPECT_TRUE(TilesOf(Drawn(), Wargame->PlainTexture).empty());
	EXPECT_EQ(Info->OverlayState, 0);
	EXPECT_EQ(Info->OverlayMaterial, nullptr) << "a new overlay needs its picture again";
}

TEST_F(MissionTexts, TheTitleCardHidesTheViewShrinksALongTitleAndEndsTheObjectivePanel)
{
	ALevelInfo* Info = World.Info;
	// Otherwise the draw would replace the two texts set below with the map's own.
	GLocalizeTitle = false;
	Info->Title = "OMAHA";
	Info->TitleLocation = "Normandy";
	Info->TitleCardFade = 1.5f;
	Info->TitleCardStart = 50.f;
	Info->TitleCardState = 1;
	Wargame->DrawTitleCard(Canvas);
	bool Cleared = false;
	// A clear is no draw, so it is looked for among the recorded calls and not in what Drawn()
	// returns.
	for (const FRecordedCall& Call : Recorder.Calls)
		Cleared |= Call.Call == ERecordedCall::Clear && Call.A == 1 && Call.C == 1;
	EXPECT_TRUE(Cleared) << "state 1 clears the frame behind the card";
	auto Tiles = TilesOf(Drawn());
	ASSERT_FALSE(Tiles.empty());
	// The first tile has to be the full 480 by 272 screen, since whatever is drawn later lies over
	// it.
	EXPECT_EQ(Tiles[0].X1, 0);
	EXPECT_EQ(Tiles[0].X2, 480);
	EXPECT_EQ(Tiles[0].Y2, 272);
	EXPECT_EQ(Tiles[0].Colour[0], 0);
	EXPECT_EQ(Tiles[0].Colour[3], 255) << "a black screen under the card";
	EXPECT_EQ(Tiles.size(), 1u) << "at its start the card's lines are not drawn yet";
	EXPECT_EQ(Info->TitleCardState, 1);
	// The card's fade ran from 50 to 51.5, so this frame finds it complete.
	At(52.f);
	Wargame->DrawTitleCard(Canvas);
	Drawn();
	EXPECT_EQ(Info->TitleCardState, 3) << "shown, over the game";

	// A long title shrinks by tenths until it fits 592; the lines under it
	// stay at 0.8 of its scale.
	FString Long = "THE LONG WAY";
	Canvas->CurrentFont = Wargame->BigFont;
	// The text grows before it is measured, so the loop runs at least once and stops at the first
	// width above 700 at scale 1, well past the 592 that fits.
	for (INT W = 0, H = 0; W <= 700; Canvas->GetTextSize(Canvas->CurrentFont, W, H, *Long, 1.f, 1.f))
		Long += " ACROSS THE BEACH";
	const struct
	{
		const char* Title;
		// The short title must come first: its height is what the long one is compared with. State
		// 3 holds, so both are drawn without moving the clock.
		bool Shrinks;
	} Titles[] = {{"OMAHA", false}, {*Long, true}};
	INT PlainHeight = 0;
	for (const auto& T : Titles)
	{
		Info->Title = T.Title;
		Wargame->DrawTitleCard(Canvas);
		const auto Rows = TitleRows(TilesOf(Drawn()));
		ASSERT_EQ(Rows.Heights.size(), 3u) << T.Title;
		if (!T.Shrinks)
			PlainHeight = Rows.Heights[0];
		else
			EXPECT_LT(Rows.Heights[0], PlainHeight) << "the long title is drawn smaller";
		// The lines may be up to 0.8 of the title's height, with one pixel allowed for rounding.
		for (INT Line = 1; Line < 3; Line++)
			EXPECT_LE(Rows.Heights[Line], (INT)(Rows.Heights[0] * 0.8f + 1.f)) << T.Title << " line " << Line + 1;
	}

	// Fading out, and at its end the game's sound begins and the objective
	// panel closes.
	Objective("Reach the bunker", 1, 0.f, 0.f);
	Info->TitleCardState = 2;
	Info->TitleCardStart = 52.f;
	// The fade out ends at 52 + 1.5 = 53.5, just before this frame.
	At(53.6f);
	Wargame->DrawTitleCard(Canvas);
	EXPECT_TRUE(TilesOf(Drawn()).empty());
	EXPECT_EQ(Info->TitleCardState, 0);
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bSoundBeginPlay);
	EXPECT_EQ(Wargame->ObjectiveMessage.Len(), 0);
	EXPECT_EQ(Wargame->ObjectiveDuration, -1.f);
}

TEST_F(MissionTexts, TheSampleMissionOpensOnItsTitleCardWithTheMapsTexts)
{
	ALevelInfo* Info = World.Info;
	EXPECT_STREQ(*Info->LocalizationName, "M01_BEACH");
	EXPECT_EQ(Info->TitleCardFade, 1.5f);
	// State 3 shows the card at once, so the texts are drawn without waiting for a fade.
	Info->TitleCardState = 3;
	// Arms the lookup, which a card drawn earlier in the run may have used up. The draw below must
	// then fill both texts from the map's localization.
	GLocalizeTitle = true;
	Wargame->DrawTitleCard(Canvas);
	EXPECT_FALSE(TilesOf(Drawn()).empty());
	EXPECT_FALSE(GLocalizeTitle) << "once per run";
	EXPECT_STREQ(*Info->Title, "THE BEACH");
	EXPECT_STREQ(*Info->TitleLocation, "Normandy, France");
}
