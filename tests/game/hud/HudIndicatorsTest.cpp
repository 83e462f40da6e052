// The wargame HUD's indicators on the sample mission, drawn through the
// recording render interface: a damage band from half to full thickness,
// hidden by HUDMode while its timer runs; the voice icons of one speaking
// player; both timed icons and icon B alone; the shared commands with the
// HUD's own beacon: a place 499 and 500 units away, a target without
// health, and a client that keeps the beacon until the server's state
// comes back (a probe of the disc's game player controller answering
// "CanSendASharedCmd" and counting "ServerSharedCmdCompleted").
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "game/props/LevelDressing.h"
#include "game/rules/JexPlayerController.h"
#include "tests/game/hud/HudFixture.h"

#include <algorithm>
#include <vector>

namespace
{
	// class IndicatorProbe extends jexPlayerController; var int Completed;
	// event bool CanSendASharedCmd() { return true; }
	// event ServerSharedCmdCompleted() { Completed += 1; }
	UClass* IndicatorProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "HudIndicatorsTest");
		if (UClass* Found = FindObject<UClass>(Package, "IndicatorProbe"))
			return Found;
		UClass* Probe = MakeScriptClass(Package, "IndicatorProbe", AjexPlayerController::GetClassObject());
		UProperty* Completed = AddScriptProperty(Probe, UIntProperty::GetClassObject(), "Completed");
		{
			UFunction* F = MakeFunction(Probe, "CanSendASharedCmd", FF_Event);
			AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().Token(Tok::True);
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		{
			UFunction* F = MakeFunction(Probe, "ServerSharedCmdCompleted", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Completed).Native(146).Instance(Completed).Token(Tok::IntOne).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		FinishScriptClass(Probe);
		return Probe;
	}

	struct HudIndicators : public FHudTest
	{
		AWargameHUD* Wargame = nullptr;
		AjexPawn* Own = nullptr;
		APlayerController* Player = nullptr;
		AGameReplicationInfo* Game = nullptr;
		APlayerReplicationInfo* Me = nullptr;
		AjexBeacons* Beacon = nullptr;
		UProperty* Completed = nullptr;

		void SetUp() override
		{
			FHudTest::SetUp();
			Wargame = (AWargameHUD*)NewHUD("WargameHUD");
			ASSERT_NE(Wargame, nullptr);
			static INT Run = 0;
			Run++;
			Own = Pawn(*FString::Printf("IndicatorOwner%d", Run), 1);
			UClass* Probe = IndicatorProbeClass();
			Completed = FindObject<UProperty>(Probe, "Completed");
			Player = (APlayerController*)World.Possess(Own, Probe);
			ASSERT_NE(Player, nullptr);
			Made.push_back(Player);
			Game = Make<AGameReplicationInfo>(*FString::Printf("IndicatorGame%d", Run));
			Me = Make<APlayerReplicationInfo>(*FString::Printf("IndicatorMe%d", Run));
			Player->GameReplicationInfo = Game;
			Player->PlayerReplicationInfo = Me;
			Wargame->PlayerOwner = Player;
			Wargame->PawnOwner = Own;
			Wargame->HUDScaleX = AWargameHUD::LayoutScaleX;
			Wargame->HUDScaleY = Wargame->SpriteScaleX = Wargame->SpriteScaleY = AWargameHUD::LayoutScaleY;
			Beacon = Make<AjexBeacons>(*FString::Printf("IndicatorBeacon%d", Run));
			Wargame->HUDBeacon = Beacon;
			Canvas->DrawStyle = 5;
			Drawn();
		}
		void TearDown() override
		{
			if (Wargame)
			{
				Wargame->PlayerOwner = nullptr;
				Wargame->HUDBeacon = nullptr;
				Wargame->VoiceIcons.Empty();
			}
			if (Game)
				Game->PlayerInfoList.Empty();
			World.Info->NetPlayMode = 0;
			World.Info->LevelFlags &= ~(ALevelInfo::bSingleSpeaker | ALevelInfo::bLocalSpeaking);
			FHudTest::TearDown();
		}
		// The extent across (or down) of the atlas's draws, and their alpha.
		struct FBand
		{
			INT Across = 0, Down = 0, Alpha = -1;
		};
		FBand Band()
		{
			FBand B;
			INT X0 = 1 << 20, X1 = -(1 << 20), Y0 = 1 << 20, Y1 = -(1 << 20);
			for (const FRecordedDraw& D : Drawn())
				if (D.Inner == Wargame->HUDAtlas || D.Material == Wargame->HUDAtlas)
					for (const FCanvasVertex& V : D.Vertices)
					{
						X0 = std::min(X0, (INT)V.X);
						X1 = std::max(X1, (INT)V.X);
						Y0 = std::min(Y0, (INT)V.Y);
						Y1 = std::max(Y1, (INT)V.Y);
						B.Alpha = V.Colour[3];
					}
			if (B.Alpha >= 0)
			{
				B.Across = X1 - X0;
				B.Down = Y1 - Y0;
			}
			return B;
		}
		INT Value(UProperty* P) { return *(INT*)((BYTE*)Player + P->Offset); }
		bool BeaconShown() const { return (Beacon->BeaconFlags & AjexBeacons::bBeaconEnabled) != 0; }
	};
} // namespace

TEST_F(HudIndicators, ADamageBandGrowsFromHalfToFullWidthAndRunsOnWhileHidden)
{
	Wargame->DamageFlashWidth = 40;
	Wargame->DamageFlashDuration = 1.f;
	Wargame->DamageFlashColor[3] = FColor(200, 0, 0, 180);
	Wargame->DamageFlashStyle[3] = 5;
	Wargame->DamageFlashLastTime = 10.f;
	Wargame->DamageFlashTime[3] = 1.f;
	Wargame->DrawDamageFlashes(Canvas, 0);
	const FBand Fresh = Band();
	EXPECT_EQ(Fresh.Across, 480) << "the bottom band spans the screen";
	EXPECT_NEAR(Fresh.Down, 20 * AWargameHUD::LayoutScaleY, 1.f) << "half the width";
	EXPECT_EQ(Fresh.Alpha, 180) << "the colour's own alpha";
	// Each frame draws the band as it stands, then counts it down.
	At(10.9f);
	Wargame->DrawDamageFlashes(Canvas, 0);
	EXPECT_EQ(Band().Alpha, 180);
	Wargame->DrawDamageFlashes(Canvas, 0);
	const FBand Faded = Band();
	EXPECT_NEAR(Faded.Down, 40 * AWargameHUD::LayoutScaleY, 1.5f) << "nearly the full width as it fades";
	EXPECT_LT(Faded.Alpha, 40);
	EXPECT_NEAR(Wargame->DamageFlashTime[3], 0.1f, 1e-4f);

	// A side band turns onto the screen's edge.
	Wargame->DamageFlashTime[0] = 1.f;
	Wargame->DamageFlashColor[0] = FColor(200, 0, 0, 180);
	Wargame->DrawDamageFlashes(Canvas, 0);
	const FBand Side = Band();
	EXPECT_NEAR(Side.Down, 272, 1) << "a side band runs down the screen";

	// HUDMode 1 hides the bands; their timers still run down.
	Wargame->DamageFlashTime[3] = 1.f;
	Wargame->HUDMode = 1;
	At(11.4f);
	Wargame->DrawDamageFlashes(Canvas, 0);
	EXPECT_EQ(Band().Alpha, -1);
	EXPECT_NEAR(Wargame->DamageFlashTime[3], 0.5f, 1e-4f);
	Wargame->HUDMode = 0;
}

TEST_F(HudIndicators, VoiceAndTimedIcons)
{
	UTexture* Icons[3] = {Wargame->PlainTexture, Wargame->FadeTexture, Wargame->HUDAtlas};
	for (UTexture* T : Icons)
		Wargame->VoiceIcons.AddItem(T);
	// One flagged player in the list, the own: icon 0 only.
	Me->PlayerReplicationFlags |= APlayerReplicationInfo::bVoiceChatFlag;
	Game->PlayerInfoList.AddItem(Me);
	Wargame->DrawVoiceIcons(Canvas);
	std::vector<UMaterial*> Shown;
	for (const FRecordedDraw& D : Drawn())
		Shown.push_back(D.Inner ? D.Inner : D.Material);
	EXPECT_EQ(Shown, (std::vector<UMaterial*>{Icons[0]}));
	// A single speaker who is not this player: icon 1, and 2 while this
	// player speaks too.
	World.Info->LevelFlags |= ALevelInfo::bSingleSpeaker | ALevelInfo::bLocalSpeaking;
	World.Info->nSpeakingIndex = Me->PlayerID + 1;
	Wargame->DrawVoiceIcons(Canvas);
	Shown.clear();
	for (const FRecordedDraw& D : Drawn())
		Shown.push_back(D.Inner ? D.Inner : D.Material);
	EXPECT_EQ(Shown, (std::vector<UMaterial*>{Icons[1], Icons[2]}));

	// The timed icons: A at 43 and B at 75 while both show, B alone at 43.
	Wargame->TimedIconA = FHUDIcon{Wargame->PlainTexture, 0, 0, 16, 16, FColor(255, 255, 255, 255), 1.f, 1.f, 0.f, 0.f};
	Wargame->TimedIconB = FHUDIcon{Wargame->FadeTexture, 0, 0, 16, 16, FColor(255, 255, 255, 255), 1.f, 1.f, 0.f, 0.f};
	auto LeftOf = [&](UMaterial* M) {
		INT X = 1 << 20;
		for (const FRecordedDraw& D : Recorder.Draws)
			if (D.Inner == M || D.Material == M)
				for (const FCanvasVertex& V : D.Vertices)
					X = std::min(X, (INT)V.X);
		return X;
	};
	Player->TimedIconAEndTime = 11.f;
	Player->TimedIconBEndTime = 11.f;
	Wargame->DrawTimedIcons(Canvas);
	Canvas->FlushBatcher();
	EXPECT_EQ(LeftOf(Wargame->PlainTexture), (INT)(43 * AWargameHUD::LayoutScaleX));
	EXPECT_EQ(LeftOf(Wargame->FadeTexture), (INT)(75 * AWargameHUD::LayoutScaleX));
	Drawn();
	Player->TimedIconAEndTime = 5.f;
	Wargame->DrawTimedIcons(Canvas);
	Canvas->FlushBatcher();
	EXPECT_EQ(LeftOf(Wargame->PlainTexture), 1 << 20);
	EXPECT_EQ(LeftOf(Wargame->FadeTexture), (INT)(43 * AWargameHUD::LayoutScaleX));
	Drawn();
}

TEST_F(HudIndicators, SharedCommandsAreFulfilledWhereThePartsSay)
{
	FSharedCommand& In = Game->SharedCmdForClient;
	const struct
	{
		FLOAT Distance;
		BYTE State;
		bool Shown;
	} Places[] = {{499.f, 3, false}, {500.f, 1, true}};
	for (const auto& C : Places)
	{
		In = FSharedCommand{1, 1, Own->Location + FVector(C.Distance, 0.f, 0.f), nullptr};
		Wargame->UpdateSharedCommands(Canvas);
		EXPECT_EQ(In.State, C.State) << C.Distance;
		EXPECT_EQ(BeaconShown(), C.Shown) << C.Distance;
		EXPECT_EQ(Beacon->Location, In.Location);
		EXPECT_EQ((Wargame->JexHUDFlags & AjexHUD::bSharedCmdShown) != 0, C.Shown);
	}
	// A target without health is taken out at once.
	AjexPawn* German = Pawn("IndicatorGerman", 2);
	German->Health = 0;
	In = FSharedCommand{3, 1, FVector(), German};
	Wargame->UpdateSharedCommands(Canvas);
	EXPECT_EQ(In.State, 3);
	EXPECT_FALSE(BeaconShown());
	German->Health = 100;

	// The host reads its own record; the one it sent is marked open.
	World.Info->NetPlayMode = 2;
	Game->SharedCmdForServer = FSharedCommand{1, 1, Own->Location + FVector(2000.f, 0.f, 0.f), nullptr};
	Game->SharedCmdForClient = FSharedCommand{2, 1, FVector(), German};
	Wargame->UpdateSharedCommands(Canvas);
	EXPECT_TRUE(BeaconShown());
	EXPECT_TRUE(Wargame->JexHUDFlags & AjexHUD::bSharedCmdSent);

	// A client asks the server and keeps the beacon until the record
	// changes, asking again each frame the condition holds.
	World.Info->NetPlayMode = 3;
	Wargame->ClearSharedCmdSent();
	In = FSharedCommand{1, 1, Own->Location + FVector(100.f, 0.f, 0.f), nullptr};
	for (INT Frame = 0; Frame < 2; Frame++)
	{
		Wargame->UpdateSharedCommands(Canvas);
		EXPECT_EQ(In.State, 1);
		EXPECT_TRUE(BeaconShown());
	}
	EXPECT_EQ(Value(Completed), 2);
	In.State = 3; // the server's state arrives
	Wargame->UpdateSharedCommands(Canvas);
	EXPECT_FALSE(BeaconShown());
}

TEST_F(HudIndicators, TheSelectionPanelWalksNoFurtherThanItsShortestList)
{
	Wargame->SelectionTexture = Wargame->PlainTexture;
	Wargame->SelectionButtonTexture = Wargame->FadeTexture;
	Wargame->JexHUDFlags |= AjexHUD::bShowSelectionList;
	Wargame->OutgoingUL = 0;
	for (INT i = 0; i < 4; i++)
		Wargame->SelectionSlots.AddItem(i);
	// Two entries in the item lists, the selected one (1) twice as wide.
	for (INT i = 0; i < 2; i++)
	{
		Wargame->ItemU.AddItem(0);
		Wargame->ItemV.AddItem(0);
		Wargame->ItemUL.AddItem(40);
		Wargame->ItemVL.AddItem(20);
		Wargame->SelectedItemU.AddItem(0);
		Wargame->SelectedItemV.AddItem(0);
		Wargame->SelectedItemUL.AddItem(80);
		Wargame->SelectedItemVL.AddItem(20);
	}
	Wargame->SelectionIndex = 1;
	Wargame->DrawSelectionPanel(Canvas);
	std::vector<INT> EntryWidths;
	for (const FRecordedDraw& D : Drawn())
		if (D.Inner == Wargame->PlainTexture || D.Material == Wargame->PlainTexture)
			for (size_t v = 0; v + 1 < D.Vertices.size(); v += 2)
				if (D.Vertices[v].Colour[0] == 228)
					EntryWidths.push_back(D.Vertices[v + 1].X - D.Vertices[v].X);
	EXPECT_EQ(EntryWidths, (std::vector<INT>{(INT)(40 * AWargameHUD::LayoutScaleX), (INT)(80 * AWargameHUD::LayoutScaleX)}));
	for (TArray<INT>* List : {&Wargame->SelectionSlots, &Wargame->ItemU, &Wargame->ItemV, &Wargame->ItemUL, &Wargame->ItemVL, &Wargame->SelectedItemU,
			 &Wargame->SelectedItemV, &Wargame->SelectedItemUL, &Wargame->SelectedItemVL})
		List->Empty();
	Wargame->JexHUDFlags &= ~AjexHUD::bShowSelectionList;
}
