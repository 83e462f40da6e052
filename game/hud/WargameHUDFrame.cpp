// The wargame HUD's frame: the fixed order of its layers and the
// conditions of each, in DrawHUD and the gameplay HUD, and the countdown
// callouts.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerMenus.h"
#include "game/hud/HudPackage.h"
#include "game/hud/HudQueries.h"
#include "game/hud/HudSprites.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/Infantry.h"
#include "game/pawns/JexPawnList.h"
#include "game/props/OracleCamera.h"
#include "game/weapons/WargameWeapon.h"

#include <cstdint>

namespace
{
	// The tactical view is up: its camera's bit 2 or bit 4.
	constexpr INT OracleViewUp = (1 << 2) | (1 << 4);
	// Set on the camera while the hint belongs to the tactical view.
	constexpr INT OracleHintShown = 1 << 1;

	// Gives the camera only while the tactical view is up, so callers can use the result as both
	// the test and the object. Either flag is enough: the mask is 4 + 16 = 20, and a camera with
	// neither bit counts as no camera, as does a null player.
	UOracleCamera* TacticalCamera(APlayerController* Player)
	{
		UOracleCamera* Camera = Player ? HudPlayerQueries->GetOracleCamera(Player) : nullptr;
		return Camera && (Camera->CameraFlags & OracleViewUp) ? Camera : nullptr;
	}

	// The overlay word and the pass go to the pawns' HUD draws in their
	// object-sized slots.
	UObject* AsWord(INT Value)
	{
		// Goes through DWORD first so that a negative value is zero-extended in a 64-bit pointer:
		// -1 becomes 0xFFFFFFFF, not a pointer with all 64 bits set. The result carries a number
		// and must not be dereferenced.
		return reinterpret_cast<UObject*>(static_cast<uintptr_t>(static_cast<DWORD>(Value)));
	}

	// A null info counts as "not a spectator". Callers that need a real player must test the
	// pointer as well, as DrawHUD does and as DrawPlayingHUD does by returning early.
	bool IsSpectator(const APlayerReplicationInfo* Info)
	{
		return Info && (Info->PlayerReplicationFlags & APlayerReplicationInfo::bIsSpectator);
	}
} // namespace

void AWargameHUD::SendCanvasEvent(FName Event, UCanvas* Canvas)
{
	// The struct is the event's parameter block, so its fields must match the event's parameters
	// in order and type.
	struct
	{
		UCanvas* Canvas;
	} Parms = {Canvas};
	CallEventWith(this, Event, &Parms, sizeof(Parms));
}

void AWargameHUD::DrawHUD(UCanvas* Canvas)
{
	// Comes before the pause test, so the tables flip on paused frames too.
	FlipHUDSpriteTables();
	if (GPausedByMenu)
		return;
	// PawnOwnerPRI is tested on its own because IsSpectator answers false for null.
	if (PawnOwnerPRI && !IsSpectator(PawnOwnerPRI) && !(JexHUDFlags & bHideIconsAndPanels))
		DrawInWorldIcons(Canvas);
	AjexHUD::DrawHUD(Canvas);
	DrawScreenFades(Canvas);
	if (Level && Level->TitleCardState != 0)
		DrawTitleCard(Canvas);
	if (HUDFlags & bHideHUD)
		DrawStatusTexts(Canvas);
	if (Canvas)
		Canvas->CurrentFont = BigFont;
	if (PlayerOwner && PlayerOwner->IsNetClientOrFlagged())
		UpdateSharedCommands(Canvas);
	DrawTextBox(Canvas);
	DrawStatusLine(Canvas);
}

void AWargameHUD::DrawInWorldIcons(UCanvas* Canvas)
{
	const bool LeadsSubUnit = PlayerOwner && HudPlayerQueries->IsLeadSubUnitFlagged(PlayerOwner);
	const bool Tactical = TacticalCamera(PlayerOwner) != nullptr;
	// The index moves on only past a live entry. After a removal, slot i is looked at again, so
	// the entry that moved into it is not missed.
	for (INT i = 0; i < InWorldIcons.Num;)
	{
		AActor* Icon = InWorldIcons[i];
		if (!Icon || Icon->IsPendingDelete())
		{
			InWorldIcons.Remove(i);
			continue;
		}
		i++;
		FInWorldIconInfo Info;
		// The tactical view draws none of these icons, but the loop still runs and clears dead
		// entries from the list.
		if (Tactical || !InWorldIconQueries->DescribeIcon(Icon, Info))
			continue;
		// A player flagged as leading a sub-unit sees only order icons, except for kinds marked
		// bIgnoresSubUnit. Those, and the icons of other players, follow the second rule:
		// everything but objective icons.
		const bool OrdersOnly = LeadsSubUnit && !(Info.Kind & FInWorldIconInfo::bIgnoresSubUnit);
		if (OrdersOnly ? Info.bOrderIcon : !Info.bObjectiveIcon)
			InWorldIconQueries->DrawIcon(Icon, Canvas, this, OverlayMode);
	}
}

void AWargameHUD::DrawPlayingHUD(UCanvas* Canvas)
{
	if (Level && (Level->EngineStatus == ALevelInfo::STATUS_Loading || Level->EngineStatus == ALevelInfo::STATUS_Saving))
		return;
	if (GRebindHUDSprites)
	{
		RebindHUDSprites();
		GRebindHUDSprites = false;
	}
	RegisterJexHUDNames();
	HUDScaleX = LayoutScaleX;
	HUDScaleY = LayoutScaleY;
	// Sprites take the vertical scale on both axes so they keep their proportions. With layout
	// scales of 1.6 and 1.2, positions use both values but a sprite is scaled 1.2 by 1.2.
	SpriteScaleX = SpriteScaleY = LayoutScaleY;
	if (Canvas)
		Canvas->DrawStyle = 5;
	// The request stays pending until there is a player to receive it, and is cleared once sent.
	if (PlayerOwner && GInitKeyBindings)
	{
		CallEventWith(PlayerOwner, FName("InitKeyBindings", FNAME_Add), nullptr, 0);
		GInitKeyBindings = false;
	}
	// The tactical view replaces everything below, including the crosshair, the panels and the
	// final sprite submission.
	if (UOracleCamera* Camera = TacticalCamera(PlayerOwner))
	{
		DrawTacticalFrame(Canvas, Camera);
		return;
	}

	SendCanvasEvent(FName("UpdateInspectors", FNAME_Add), Canvas);
	// Drawn ahead of the hide test, so it appears even when the gameplay layers are hidden. The -1
	// sets this call apart from passes 0 and 1 below.
	DrawObjectivePanel(Canvas, -1);
	if ((HUDFlags & bHideHUD) || (JexHUDFlags & bHideGameplayLayers) || !PawnOwnerPRI || HUDMode == 3)
		return;
	if (PlayerOwner && (PlayerOwner->PlayerFlags3 & APlayerController::bShowAimingIcon))
	{
		// The draw has to sit between the two events: the first sets the message it uses and the
		// last takes it away again.
		CallEventWith(this, JEXHUD_SetGrenadeMessage, nullptr, 0);
		DrawGrenadeMessage(Canvas);
		CallEventWith(this, JEXHUD_RemoveGrenadeMessage, nullptr, 0);
	}
	if (Canvas)
	{
		if (Level && (Level->LevelFlags & ALevelInfo::bGreyFreeLock))
			Canvas->SetDrawColour(125, 125, 125, 255);
		else
			Canvas->SetDrawColour(255, 255, 255, 255);
	}
	DrawFreeLockIndicator(Canvas);
	// Pass 0 goes through all the gameplay layers before pass 1 starts, so a layer's second pass
	// lands after the first pass of every other layer.
	for (INT Pass = 0; Pass < 2; Pass++)
		DrawGameplayPass(Canvas, Pass);

	if (!IsSpectator(PawnOwnerPRI))
		DrawDamageFlashes(Canvas, 0);
	if (Canvas)
		Canvas->DrawStyle = 1;
	UpdateCountdown();
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if ((JexHUDFlags & bEarlyFrames) && Now < 5.f)
		JexHUDFlags &= ~bEarlyFrames;
	if (Now < InfoPanelEndTime)
		DrawInfoPanel(Canvas);
	if (AWargameWeapon* Weapon = PawnOwner ? Cast<AWargameWeapon>(PawnOwner->Weapon) : nullptr)
		Weapon->DrawCrosshair(Canvas);
	if (Level && (Level->LevelFlags & ALevelInfo::bAnyoneSpeaking))
		DrawVoiceIcons(Canvas);
	// PreDrawHUD must run before the overlay of the same player is drawn.
	if (PlayerOwner && HudPlayerQueries->IsWargamePlayerController(PlayerOwner))
	{
		HudPlayerQueries->PreDrawHUD(PlayerOwner);
		HudPlayerQueries->DrawAimingOverlay(PlayerOwner, Canvas, this);
	}
	if (!IsSpectator(PawnOwnerPRI) && !(HUDFlags & bHidePlayerPanels) && Cast<AWargamePawn>(PawnOwner))
		for (INT Pass = 0; Pass < 2; Pass++)
			PawnOwner->DrawJEXHudC(Canvas, this, AsWord(OverlayMode), AsWord(Pass));
	// The sprites gathered by the layers above go out here. The weapon panels' last part is drawn
	// after that, so it must stay below these two calls.
	FlushHUDSprites(Canvas);
	SubmitHUDSprites(Canvas);
	if (!IsSpectator(PawnOwnerPRI) && !(JexHUDFlags & bHideIconsAndPanels))
		DrawWeaponPanelsAfter(Canvas);
}

void AWargameHUD::DrawTacticalFrame(UCanvas* Canvas, UOracleCamera* Camera)
{
	// Worked out once, before the passes, so both passes and the event below agree on who owns the
	// hint. A negative HintDuration rules the tactical hint out.
	const bool TacticalHint = HintDuration >= 0.f && (WargameHUDFlags & bTacticalHint);
	for (INT Pass = 0; Pass < 2; Pass++)
	{
		// The camera's bit is written before the overlay in each pass, so a bit left from an
		// earlier frame can't show a stale hint.
		if (TacticalHint)
			Camera->CameraFlags |= OracleHintShown;
		else
			Camera->CameraFlags &= ~OracleHintShown;
		DrawTacticalOverlay(Camera, Canvas, Pass);
		DrawHintPanel(Canvas, Pass);
	}
	if (!TacticalHint)
		SendCanvasEvent(FName("UpdateInspectors", FNAME_Add), Canvas);
	for (AActor* Beacon : Beacons)
	{
		if (!Beacon || !InWorldIconQueries->IsBeaconEnabled(Beacon))
			continue;
		// A beacon's icon is made on first need. It is fetched again afterwards because the event
		// may leave none, and then the beacon is skipped.
		if (!InWorldIconQueries->GetBeaconIcon(Beacon))
			CallEventWith(Beacon, FName("CreateMyInWorldIcon", FNAME_Add), nullptr, 0);
		if (AActor* Icon = InWorldIconQueries->GetBeaconIcon(Beacon))
			InWorldIconQueries->ShowBeaconIcon(Icon);
	}
}

void AWargameHUD::DrawGameplayPass(UCanvas* Canvas, INT Pass)
{
	if (!IsSpectator(PawnOwnerPRI) && !(HUDFlags & bHidePlayerPanels))
	{
		AInfantry* Soldier = Cast<AInfantry>(PawnOwner);
		// The name is fetched once per request. The flag stays set until there is an infantry pawn
		// and a level whose flags allow it; the event fills Parms.Name, which is then copied to
		// the soldier.
		if (GFetchPlayerName && Soldier && Level && !(Level->LevelFlags & ALevelInfo::bIconsAskSubUnit))
		{
			struct
			{
				FString Name;
			} Parms;
			CallEventWith(Level, FName("GetPLayerCharacterName", FNAME_Add), &Parms, sizeof(Parms));
			Soldier->DisplayName = Parms.Name;
			GFetchPlayerName = false;
		}
		DrawCompass(Canvas, Pass);
	}
	if (!(JexHUDFlags & bHideIconsAndPanels) && Cast<AInfantry>(PawnOwner) && Cast<AjexWeapon>(PawnOwner->Weapon))
	{
		DrawWeaponPanels(Canvas, Pass);
		DrawSquadElements(Canvas, Pass);
	}
	DrawHintPanel(Canvas, Pass);
	if (!(HUDFlags & bHidePlayerPanels) && Level && (Level->NetMode == 2 || Level->NetMode == 3))
	{
		struct
		{
			UCanvas* Canvas;
			AHUD* HUD;
			INT OverlayMode;
			INT Pass;
		} Parms = {Canvas, this, OverlayMode, Pass};
		CallEventWith(this, JEXHUD_MultiplayerDrawHUD, &Parms, sizeof(Parms));
	}
	// Timed icons have no pass argument, so they are tied to the first pass to be drawn once per
	// frame.
	if (Pass == 0)
		DrawTimedIcons(Canvas);
	DrawMessageList(Canvas, Pass);
}

void AWargameHUD::DrawSquadElements(UCanvas* Canvas, INT Pass)
{
	if (!PawnOwner || !HudPlayerQueries->IsGamePlayerController(PawnOwner->Controller) || !PlayerOwner ||
		(PlayerOwner->PlayerFlags1 & APlayerController::bHideSquadHUD))
		return;
	UObject* Mode = AsWord(OverlayMode);
	UObject* PassWord = AsWord(Pass);
	if (AjexPawnList* List = Level ? Cast<AjexPawnList>(Level->PawnList) : nullptr)
	{
		APawn* P = nullptr;
		// Each call returns the index to resume from and puts the pawn in P; a null P ends the
		// walk.
		for (INT Next = List->GetJexPawn(nullptr, 0, P); P; Next = List->GetJexPawn(nullptr, Next, P))
		{
			AAnimPawn* Other = Cast<AAnimPawn>(P);
			if (!Other || P == PawnOwner || (P->ActorFlags1 & AActor::bWideSound))
				continue;
			// A viewer on team 0 gets every remaining pawn. A viewer on team 1 gets only pawns of
			// team 1.
			if (PawnOwner->PawnTeam == 0 || P->PawnTeam == PawnOwner->PawnTeam)
				Other->DrawSelfForHUD(Canvas, this, Mode, PassWord);
		}
	}
	// Script may list any actor here: only animated pawns are asked.
	for (INT i = 0; i < ExtraHUDActors.Num; i++)
		if (AAnimPawn* Extra = Cast<AAnimPawn>(ExtraHUDActors[i]))
			if (Extra->AnimPawnFlags & AAnimPawn::bExtraHUDActor)
				Extra->DrawSelfForHUD(Canvas, this, Mode, PassWord);
}

// Calls out the remaining time at whole minutes from 300 down to 60, then at 30, then at each
// second from 10 to 1. It runs every frame, so the last value handled is kept to stop repeats
// within one second.
void AWargameHUD::UpdateCountdown()
{
	AGameReplicationInfo* Game = PlayerOwner ? PlayerOwner->GameReplicationInfo : nullptr;
	if (!Game)
		return;
	const INT N = Game->RemainingTime;
	if (N <= 0 || N >= 301 || N == LastCountdownSeconds)
		return;
	// Stored for silent values too. At 45 nothing is said, but later frames at 45 return early.
	LastCountdownSeconds = N;
	auto TellTime = [this](INT Seconds) {
		struct
		{
			INT Seconds;
		} Parms = {Seconds};
		CallEventWith(this, FName("TellTime", FNAME_Add), &Parms, sizeof(Parms));
	};
	if (N < 31)
	{
		// Set for any value from 30 down, including silent ones such as 20.
		JexHUDFlags |= bCountdownSeen;
		if (N == 30)
			TellTime(30);
		else if (N < 11)
			TellTime(N);
	}
	else if (N % 60 == 0)
		TellTime(N);
}
