#include "tests/launch/HudFadeFrames.h"
#include "tests/launch/HudFrameSteps.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "game/hud/WargameHUD.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
	constexpr int FadeFrameWidth = HudStepFrameWidth, FadeFrameHeight = HudStepFrameHeight;
	constexpr int FadePipelineFrames = HudStepPipelineFrames;

	double MeanFadeLevel(const std::vector<uint8_t>& Rgb)
	{
		double Sum = 0;
		for (uint8_t V : Rgb)
			Sum += V;
		return Rgb.empty() ? 0.0 : Sum / (double)Rgb.size();
	}

	// Near-white pixels of a rectangle: the panel's letters.
	int WhitePixels(const std::vector<uint8_t>& Rgb, int X0, int Y0, int X1, int Y1)
	{
		int White = 0;
		for (int Y = Y0; Y < Y1; Y++)
			for (int X = X0; X < X1; X++)
			{
				const size_t At = ((size_t)Y * FadeFrameWidth + (size_t)X) * 3;
				White += Rgb.size() > At + 2 && Rgb[At] > 200 && Rgb[At + 1] > 200 && Rgb[At + 2] > 200;
			}
		return White;
	}
} // namespace

void CheckObjectivePanelAndFadeFrames(UGameEngine* Engine, APlayerController* Player, const char* FrameDir)
{
	auto* HUD = Cast<AWargameHUD>(Player->HUD);
	ASSERT_NE(HUD, nullptr);
	ALevelInfo* Level = HUD->Level;
	ASSERT_NE(Level, nullptr);
	// The panel's box, centred low on the screen.
	constexpr int PanelX0 = 100, PanelY0 = 185, PanelX1 = 380, PanelY1 = 255;
	const int WhiteBefore = WhitePixels(LastMissionFrame(FrameDir), PanelX0, PanelY0, PanelX1, PanelY1);

	// As the mission's script sets them.
	HUD->ObjectiveMessage = "Hold the doorway";
	HUD->ObjectiveKind = 1;
	HUD->ObjectiveStart = Level->TimeSeconds;
	HUD->ObjectiveDuration = 5.f;
	Level->ScreenFadeState = 1;
	Level->ScreenFadeStart = Level->TimeSeconds;
	Level->ScreenFadeDuration = 2.f;

	// The panel shows at once, under a fade only begun.
	TickMissionFrames(Engine, FadePipelineFrames + 2);
	const std::vector<uint8_t> Panel = LastMissionFrame(FrameDir);
	EXPECT_TRUE(HUD->HUDFlags & AjexHUD::bObjectivePanelShown);
	EXPECT_GT(WhitePixels(Panel, PanelX0, PanelY0, PanelX1, PanelY1), WhiteBefore + 60) << "the panel's header and line";

	// Darker every half second, black once the 2 s have run (the panel is
	// still up, under the black).
	double Level0 = MeanFadeLevel(Panel);
	for (int Step = 1; Step <= 3; Step++)
	{
		TickMissionFrames(Engine, 30);
		const double Now = MeanFadeLevel(LastMissionFrame(FrameDir));
		EXPECT_LT(Now, Level0) << "after " << Step * 0.5 + 0.13 << " s";
		Level0 = Now;
	}
	TickMissionFrames(Engine, 30 + FadePipelineFrames);
	EXPECT_EQ(Level->ScreenFadeState, 3) << "faded out: it stays black";
	const std::vector<uint8_t> Black = LastMissionFrame(FrameDir);
	ASSERT_FALSE(Black.empty());
	// The whole frame, the first-person rifle in the lower right too: the
	// fade's tile covers the held weapon as it covers the world.
	int Lit = 0;
	for (int Y = 0; Y < FadeFrameHeight; Y++)
		for (int X = 0; X < FadeFrameWidth; X++)
		{
			const uint8_t* P = &Black[((size_t)Y * FadeFrameWidth + (size_t)X) * 3];
			Lit += P[0] > 8 || P[1] > 8 || P[2] > 8;
		}
	EXPECT_EQ(Lit, 0) << "the frame is black, the rifle too";
	EXPECT_TRUE(HUD->HUDFlags & AjexHUD::bObjectivePanelShown) << "the panel is still up under the black";
}
