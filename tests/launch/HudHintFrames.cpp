#include "tests/launch/HudHintFrames.h"
#include "tests/launch/HudFrameSteps.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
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
	constexpr int HintFrameWidth = HudStepFrameWidth, HintFrameHeight = HudStepFrameHeight;
	constexpr int HintPipelineFrames = HudStepPipelineFrames;

	// Pixels of a rectangle that differ between two frames.
	int ChangedPixels(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int X0, int Y0, int X1, int Y1)
	{
		int Changed = 0;
		for (int Y = Y0; Y < Y1; Y++)
			for (int X = X0; X < X1; X++)
			{
				const size_t At = ((size_t)Y * HintFrameWidth + (size_t)X) * 3;
				Changed += A.size() > At + 2 && B.size() > At + 2 && (A[At] != B[At] || A[At + 1] != B[At + 1] || A[At + 2] != B[At + 2]);
			}
		return Changed;
	}

	// A wargame HUD whose script answers GetContextMessage as a context-use
	// script does: class ContextHUDProbe extends WargameHUD; event string
	// GetContextMessage() { return "Press %actionFire to fire"; }
	UClass* ContextAnsweringHUD()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "HudHintFrames");
		UClass* Probe = MakeScriptClass(Package, "ContextHUDProbe", AWargameHUD::GetClassObject());
		UFunction* F = MakeFunction(Probe, "GetContextMessage", FF_Event);
		AddParm<UStrProperty>(F, "ReturnValue", PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Return().StringConst("Press %actionFire to fire");
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Probe);
		return Probe;
	}
} // namespace

void CheckHintAndContextFrames(UGameEngine* Engine, APlayerController* Player, const char* FrameDir)
{
	auto* HUD = Cast<AWargameHUD>(Player->HUD);
	ASSERT_NE(HUD, nullptr) << "the story rules give the player the wargame HUD";
	ASSERT_NE(HUD->Level, nullptr);
	// The mission's script shows the same hint until the squad is ordered:
	// the frame before is taken without it.
	EXPECT_GE(HUD->HintDuration, 0.f) << "the mission's hint is up";
	HUD->HintDuration = -1.f;
	HUD->HintText = FString();
	TickMissionFrames(Engine, HintPipelineFrames + 2);
	const std::vector<uint8_t> Before = LastMissionFrame(FrameDir);

	// The script's hint: converted, as the hint's script does, and shown
	// without a limit.
	HUD->HintText = "Press %actionCommandPressd to command your squad";
	HUD->ConvertToButtonizedMessage(HUD->HintText);
	EXPECT_STREQ(*HUD->HintText, "Press \x1b\x0c to command your squad");
	HUD->HintStart = HUD->Level->TimeSeconds;
	HUD->HintDuration = 0.f;
	TickMissionFrames(Engine, HintPipelineFrames + 2);
	const std::vector<uint8_t> Hint = LastMissionFrame(FrameDir);
	EXPECT_GT(HUD->HintBoxW, 100.f) << "the hint was laid out";
	EXPECT_GT(ChangedPixels(Before, Hint, 100, 0, 380, 40), 400) << "the boxed hint at the top of the screen";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_hint", Hint, HintFrameWidth, HintFrameHeight);
	HUD->HintDuration = -1.f;
	HUD->HintText = FString();

	// The context-use message: the player's HUD becomes one whose script
	// answers; the weapon panels' pass draws it, converted when the text
	// is new and not again while it stays.
	HUD = (AWargameHUD*)HUD->OwningLevel->SpawnActor(ContextAnsweringHUD(), FName(), HUD->Location, HUD->Rotation, nullptr, 1, 0, Player);
	ASSERT_NE(HUD, nullptr);
	HUD->PlayerOwner = Player;
	Player->HUD = HUD;
	HUD->ContextMessageActive = 1;
	HUD->ContextMessageEndTime = 0.f;
	TickMissionFrames(Engine, 2);
	EXPECT_STREQ(*HUD->LastContextText, "Press %actionFire to fire");
	EXPECT_STREQ(*HUD->ContextMessageText, "Press the R button to fire");
	EXPECT_TRUE(HUD->JexHUDFlags & AjexHUD::bContextMessageShowing);
	HUD->ContextMessageText = "Press the R button to fire ";
	TickMissionFrames(Engine, HintPipelineFrames);
	EXPECT_STREQ(*HUD->ContextMessageText, "Press the R button to fire ") << "not converted again while the text stays";
	HUD->ContextMessageText = "Press the R button to fire";
	TickMissionFrames(Engine, 2);
	const std::vector<uint8_t> Context = LastMissionFrame(FrameDir);
	EXPECT_GT(ChangedPixels(Before, Context, 40, 90, 440, 120), 400) << "the context message's box across the screen's middle";
	HUD->ContextMessageActive = 0;
	TickMissionFrames(Engine, 2);
	EXPECT_FALSE(HUD->JexHUDFlags & AjexHUD::bContextMessageShowing);
}
