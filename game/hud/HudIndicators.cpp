// The wargame HUD's small indicators: the damage flashes along the screen's
// edges, the voice icons of who speaks, the two timed icons, the free-lock
// reticle while the aim assistance is off, and the per-frame check of the
// shared commands co-operating players send each other (the HUD's own
// beacon pointed at a received command's target until it is fulfilled),
// and the selection panel of entries the script lists.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUDIcon.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/WargameHUD.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/props/LevelDressing.h"
#include "game/squads/Unit.h"

#include <algorithm>

namespace
{
	// The band texels in the HUD atlas and the screen's centre the bands
	// turn about.
	constexpr FLOAT BandU = 0.f, BandV = 34.f, BandUL = 64.f, BandVL = 30.f;
	constexpr FLOAT PivotX = 240.f, PivotY = 136.f;
	// Shared commands: the distance at which a place is reached, and the
	// kinds and states the HUD knows.
	constexpr FLOAT CommandReach = 500.f;
	// UpdateSharedCommands treats a kind not listed here as one with nothing to show or fulfil.
	enum : BYTE
	{
		CmdNone = 0,
		CmdReachPlace = 1,
		CmdSuppressUnit = 2,
		CmdTakeOut = 3,
		CmdReachActor = 4,
		CmdAtOnce = 7,
	};
	constexpr BYTE CmdOpen = 1, CmdFulfilled = 3;

	// Being destroyed, or a pawn without health (other actors keep none).
	bool IsGone(AActor* Actor)
	{
		// Actor must not be null; the callers test the command's target first.
		APawn* Pawn = Cast<APawn>(Actor);
		return Actor->IsPendingDelete() || (Pawn && Pawn->Health <= 0);
	}
} // namespace

void AWargameHUD::DrawDamageFlashes(UCanvas* Canvas, UBOOL bNoDraw)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// The timers run down only in this method, by the level time since its last call.
	const FLOAT Delta = Now - DamageFlashLastTime;
	if (std::all_of(DamageFlashTime, DamageFlashTime + 4, [](FLOAT T) { return T <= 0.f; }))
	{
		// The clock is kept up to date while nothing flashes. Otherwise a flash set after a quiet
		// minute would lose that whole minute on its first frame.
		DamageFlashLastTime = Now;
		return;
	}
	const INT Half = DamageFlashWidth / 2;
	for (INT i = 0; i < 4; i++)
	{
		const FLOAT T = DamageFlashTime[i];
		if (T <= 0.f)
			continue;
		// Only the drawing depends on this; a hidden flash still runs down below.
		if (Canvas && !bNoDraw && HUDMode == 0 && DamageFlashDuration > 0.f)
		{
			const FLOAT Share = T / DamageFlashDuration;
			const FColor& C = DamageFlashColor[i];
			Canvas->DrawStyle = DamageFlashStyle[i];
			// Alpha falls from C.A towards 1. With C.A 201 and half the time left it is 0.5 x 200
			// + 1 = 101.
			Canvas->SetDrawColour(C.R, C.G, C.B, (BYTE)FloatToIntTruncate(Share * (FLOAT)(C.A - 1) + 1.f));
			// A fresh band is half as thick as a nearly faded one.
			const FLOAT Scale = i < 2 ? HUDScaleX : HUDScaleY;
			// With a width of 20, Half is 10: a fresh band is 10 thick, and one with a quarter of
			// its time left is 17.5, both before scaling.
			const FLOAT E = ((FLOAT)Half + (FLOAT)Half * (1.f - Share)) * Scale;
			// Each band is laid out along the bottom and turned about the pivot, 0x10000 being a
			// full turn. Band 3 stays at the bottom and band 2 goes to the top. The side bands are
			// 272 long, centred on x 240, with their lower edge at 376, which is 240 below the
			// pivot, so a quarter turn lands that edge on x 0 or 480.
			static constexpr INT Turns[4] = {0x4000, 0xC000, 0x8000, 0};
			const bool Side = i < 2;
			const FCanvasColour Fog;
			if (HUDAtlas)
				Canvas->DrawTileRotated(HUDAtlas, Canvas->DrawColourFloats(), Fog, FRotator(0, Turns[i], 0), Side ? 104.f : 0.f,
					(Side ? 376.f : 272.f) - E, Side ? 272.f : 480.f, E, BandU, BandV, BandUL, BandVL, 0.f, PivotX, PivotY);
		}
		// Taken off after drawing, so a new flash shows at full strength once. The floor of 0 lets
		// the early return above recognise a finished flash.
		DamageFlashTime[i] = std::max(0.f, T - Delta);
	}
	DamageFlashLastTime = Now;
}

void AWargameHUD::DrawVoiceIcons(UCanvas* Canvas)
{
	if (!Level || !PlayerOwner)
		return;
	APlayerReplicationInfo* Me = Cast<APlayerReplicationInfo>(PlayerOwner->PlayerReplicationInfo);
	const bool Local = (Level->LevelFlags & ALevelInfo::bLocalSpeaking) != 0;
	// With a single speaker the level names who talks, and the players' own voice flags are not
	// looked at.
	if (Level->LevelFlags & ALevelInfo::bSingleSpeaker)
	{
		if (Me && Me->PlayerID == Level->nSpeakingIndex)
			DrawVoiceIcon(Canvas, 0);
		else
		{
			DrawVoiceIcon(Canvas, 1);
			if (Local)
				DrawVoiceIcon(Canvas, 2);
		}
		return;
	}
	// Counts this player too if flagged, which is why the last test below asks for more than one.
	// If only this player talks, icon 0 shows alone; with one other talking as well, icon 1 joins
	// it.
	INT Talking = 0;
	if (AGameReplicationInfo* Game = PlayerOwner->GameReplicationInfo)
		for (INT i = 0; i < Game->PlayerInfoList.Num; i++)
			if (APlayerReplicationInfo* Info = Game->PlayerInfoList[i])
				Talking += (Info->PlayerReplicationFlags & APlayerReplicationInfo::bVoiceChatFlag) != 0;
	const bool MeTalking = Me && (Me->PlayerReplicationFlags & APlayerReplicationInfo::bVoiceChatFlag);
	if (Local)
	{
		DrawVoiceIcon(Canvas, 0);
		if (!MeTalking && Talking > 0)
			DrawVoiceIcon(Canvas, 1);
	}
	if (MeTalking && !Local)
		DrawVoiceIcon(Canvas, 0);
	if (Talking > 1 || (!Local && !MeTalking && Talking > 0))
		DrawVoiceIcon(Canvas, 1);
}

void AWargameHUD::DrawVoiceIcon(UCanvas* Canvas, INT Which)
{
	// The range tests come before the array is indexed, so a short list or an empty entry draws
	// nothing.
	if (!Canvas || Which < 0 || Which > 2 || Which >= VoiceIcons.Num || !VoiceIcons[Which])
		return;
	Canvas->SetDrawColour(255, 255, 255, 0);
	// Icons 0 and 2 share a place; DrawVoiceIcons does not show both in one frame.
	const FLOAT X = (Which == 1 ? 600.f : 560.f) * HUDScaleX;
	DrawColouredTile(Canvas, VoiceIcons[Which], X, 80.f * HUDScaleY, 32.f, 32.f, 0.f, 0.f, 32.f, 32.f);
}

void AWargameHUD::DrawTimedIcons(UCanvas* Canvas)
{
	if (!Canvas || !PlayerOwner || !Level)
		return;
	const FLOAT Now = Level->TimeSeconds;
	// The place of the first icon that shows, so B stands here when A has run out.
	FLOAT Next = 43.f;
	const FHUDIcon* Icons[2] = {&TimedIconA, &TimedIconB};
	const FLOAT Ends[2] = {PlayerOwner->TimedIconAEndTime, PlayerOwner->TimedIconBEndTime};
	for (INT i = 0; i < 2; i++)
	{
		if (Now >= Ends[i])
			continue;
		FLOAT X = Next * HUDScaleX, Y = 300.f * HUDScaleY;
		Canvas->DrawHUDIcon(X, Y, CanvasIconOfHUDIcon(*Icons[i]), FRotator(), SpriteScaleX, SpriteScaleY);
		// Icon B stands beside A while both show.
		Next = 75.f;
	}
}

void AWargameHUD::DrawFreeLockIndicator(UCanvas* Canvas)
{
	APlayerController* PC = PlayerOwner;
	// The reticle needs one of the three zoom bits tested below, and each of these states rules it
	// out even then.
	if (!Canvas || !PC || (PC->PlayerFlags2 & APlayerController::bAimNoZoom) || PC->bSlowTurn != 0)
		return;
	if (AjexPawn* Pawn = Cast<AjexPawn>(PC->Pawn))
		if (Pawn->PawnFlags & AjexPawn::bManningTurret)
			return;
	if (!(PC->PlayerFlags2 & (APlayerController::bAimZoom1 | APlayerController::bAimZoom2 | APlayerController::bAimZoom3)))
		return;
	DrawColouredTile(Canvas, HUDAtlas, 55.f, 126.f, 22.f, 23.f, 64.f, 104.f, 22.f, 23.f);
	if (HUDAtlas)
	{
		const FCanvasColour Fog;
		// Four quarter turns of one mark about (66, 138.5) make the ring round the tile. They take
		// the canvas's current draw colour.
		for (INT Turn = 0; Turn < 0x10000; Turn += 0x4000)
			Canvas->DrawTileRotated(HUDAtlas, Canvas->DrawColourFloats(), Fog, FRotator(0, Turn, 0), 61.f, 119.f, 9.f, 6.f, 67.f, 93.f, 14.f, 11.f,
				0.f, 66.f, 138.5f);
	}
	Canvas->SetCursorPosition(31.f, 161.f);
	Canvas->DrawText(*strFreeLock, 0, 1.28f, 1.28f);
}

bool AWargameHUD::IsPawnNear(APawn* Pawn, const FVector& Point, FLOAT Distance)
{
	// The distance includes height and must be strictly less: 499 is near, 500 is not. No pawn is
	// never near.
	return Pawn && (Pawn->Location - Point).Size() < Distance;
}

void AWargameHUD::ClearSharedCmdSent()
{
	JexHUDFlags &= ~bSharedCmdSent;
}

void AWargameHUD::HideSharedCmdBeacon()
{
	// The beacon actor stays where it is and is only switched off, so it can be shown again.
	if (AjexBeacons* Beacon = Cast<AjexBeacons>(HUDBeacon))
		Beacon->BeaconFlags &= ~AjexBeacons::bBeaconEnabled;
	JexHUDFlags &= ~bSharedCmdShown;
}

void AWargameHUD::ShowSharedCmdBeacon(const FVector& Where)
{
	// HUDBeacon must not be null; UpdateSharedCommands leaves early without one.
	HUDBeacon->Location = Where;
	if (AjexBeacons* Beacon = Cast<AjexBeacons>(HUDBeacon))
		Beacon->BeaconFlags |= AjexBeacons::bBeaconEnabled;
	JexHUDFlags |= bSharedCmdShown;
}

void AWargameHUD::FulfilSharedCommand(APlayerController* PC, FSharedCommand& In)
{
	// The event's parameter block, passed by address with its size, so its layout has to match the
	// event's parameters.
	struct
	{
		UBOOL bHide;
	} Hide = {1};
	CallEventWith(PC, FName("DeactivateSharedCmdInworldIcon", FNAME_Add), &Hide, sizeof(Hide));
	// A client asks the server, whose record comes back replicated.
	if (Level && Level->NetPlayMode == 3)
		CallEventWith(PC, FName("ServerSharedCmdCompleted", FNAME_Add), nullptr, 0);
	else
		In.State = CmdFulfilled;
}

void AWargameHUD::UpdateSharedCommands(UCanvas* Canvas)
{
	(void)Canvas;
	APlayerController* PC = PlayerOwner;
	if (!HUDBeacon || !PC || !HudPlayerQueries->IsGamePlayerController(PC) || !PC->Pawn || !PC->GameReplicationInfo || !Level)
		return;
	AGameReplicationInfo* Game = PC->GameReplicationInfo;
	const bool Hosting = Level->NetPlayMode == 2;
	// Each side reads what was sent to it and watches what it sent: the host receives through
	// SharedCmdForServer, others through SharedCmdForClient. These are references, so a change of
	// State lands in the shared record.
	FSharedCommand& In = Hosting ? Game->SharedCmdForServer : Game->SharedCmdForClient;
	FSharedCommand& Out = Hosting ? Game->SharedCmdForClient : Game->SharedCmdForServer;
	if (In.State == CmdOpen && In.Kind != CmdNone)
	{
		if (In.Kind == CmdReachPlace || (In.Kind == CmdReachActor && In.Target))
		{
			// Runs each frame, so the beacon follows a moving target. The distance test below
			// reads the location just set here.
			ShowSharedCmdBeacon(In.Kind == CmdReachPlace ? In.Location : In.Target->Location);
			if (IsPawnNear(PC->Pawn, HUDBeacon->Location, CommandReach))
				FulfilSharedCommand(PC, In);
		}
		else if ((In.Kind == CmdSuppressUnit || In.Kind == CmdTakeOut) && In.Target)
		{
			ShowSharedCmdBeacon(In.Target->Location);
			if (In.Kind == CmdTakeOut && IsGone(In.Target))
				FulfilSharedCommand(PC, In);
			else if (In.Kind == CmdSuppressUnit)
				if (AjexPawn* Pawn = Cast<AjexPawn>(In.Target))
				{
					AInWorldUnitIcon* Icon = Pawn->Unit ? Cast<AInWorldUnitIcon>(Pawn->Unit->UnitIcon) : nullptr;
					// A suppression order is met when the clock on the unit's icon reaches 99, or
					// when the pawn is gone. Without a unit or icon only the second can end it.
					if ((Icon && Icon->ClockPercent >= 99.f) || IsGone(Pawn))
						FulfilSharedCommand(PC, In);
				}
		}
		else if (In.Kind == CmdAtOnce)
			FulfilSharedCommand(PC, In);
	}
	// Comes after the block above, so a command fulfilled locally loses its beacon in the same
	// frame. A client's beacon stays until the server's record arrives.
	if (In.State != CmdOpen)
		HideSharedCmdBeacon();
	if (Out.State == CmdOpen)
	{
		if (Out.Kind == CmdAtOnce)
			Out.State = CmdFulfilled;
		else
			JexHUDFlags |= bSharedCmdSent;
		if (Out.State != CmdOpen)
			ClearSharedCmdSent();
	}
	struct
	{
		// Starts at 0, so an event that writes no answer counts as a no.
		UBOOL ReturnValue;
	} Can = {0};
	CallEventWith(PC, FName("CanSendASharedCmd", FNAME_Add), &Can, sizeof(Can));
	// Tested last, so a refusal hides even a beacon shown earlier in this frame.
	if (!Can.ReturnValue)
		HideSharedCmdBeacon();
}

void AWargameHUD::DrawSelectionPanel(UCanvas* Canvas)
{
	if (!Canvas)
		return;
	const FLOAT SX = HUDScaleX, SY = HUDScaleY;
	const FLOAT ClipX = Canvas->ClipWidth, ClipY = Canvas->ClipHeight;
	Canvas->DrawStyle = 5;
	Canvas->SetDrawColour(255, 255, 255, 255);
	Canvas->SetCursorPosition((ClipX - 272.f * SX) * 0.5f, 34.f * SY);
	if (SelectionTexture)
		Canvas->DrawTileAtCursor(SelectionTexture, 272.f * SX, 60.f * SY, (FLOAT)SelectionHeaderU, (FLOAT)SelectionHeaderV, (FLOAT)SelectionHeaderUL,
			(FLOAT)SelectionHeaderVL);
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// The fade takes two seconds, so one second in A is 0.5. With no outgoing tile the list is at
	// full strength at once.
	const FLOAT A = OutgoingUL != 0 ? std::min(1.f, (Now - SelectionFadeStart) * 0.5f) : 1.f;
	const INT Slots = SelectionSlots.Max;
	// Centres rows of 32 units: 8 slots on a clip height of 480 at scale 1 start at (480 - 256) /
	// 2 = 112. The backing begins 8 units higher.
	FLOAT F = (ClipY - (FLOAT)Slots * 32.f * SY) * 0.5f;
	if (JexHUDFlags & bShowSelectionList)
	{
		Canvas->SetDrawColour(26, 20, 14, (BYTE)FloatToIntTruncate(A * 177.f + 1.f));
		Canvas->SetCursorPosition(170.f * SX, F - 8.f * SY);
		if (PlainTexture)
			Canvas->DrawTileAtCursor(PlainTexture, 300.f * SX, ((FLOAT)Slots * 32.f + 32.f) * SY, 73.f, 43.f, 54.f, 20.f);
		Canvas->SetDrawColour(228, 220, 197, (BYTE)FloatToIntTruncate(A * 253.f + 1.f));
		// The script fills the eight entry lists: the walk stops at the
		// shortest of them (and of the slots).
		const TArray<INT>* Lists[] = {&ItemU, &ItemV, &ItemUL, &ItemVL, &SelectedItemU, &SelectedItemV, &SelectedItemUL, &SelectedItemVL};
		INT Entries = Slots;
		for (const TArray<INT>* List : Lists)
			Entries = std::min(Entries, List->Num);
		for (INT i = 0; i < Entries; i++)
		{
			// An entry without width is skipped before F moves, so it leaves no gap. The
			// unselected width decides, even for the selected entry.
			if (ItemUL[i] == 0)
				continue;
			const bool Selected = i == SelectionIndex;
			const INT U = Selected ? SelectedItemU[i] : ItemU[i], V = Selected ? SelectedItemV[i] : ItemV[i];
			const INT UL = Selected ? SelectedItemUL[i] : ItemUL[i], VL = Selected ? SelectedItemVL[i] : ItemVL[i];
			// Centred by the width actually drawn, so a wider selected tile grows evenly to both
			// sides.
			Canvas->SetCursorPosition((ClipX - (FLOAT)UL * SX) * 0.5f, F);
			if (SelectionTexture)
				Canvas->DrawTileAtCursor(SelectionTexture, (FLOAT)UL * SX, (FLOAT)VL * SY, (FLOAT)U, (FLOAT)V, (FLOAT)UL, (FLOAT)VL);
			F += 35.f * SY;
		}
	}
	Canvas->SetDrawColour(255, 255, 255, 255);
	// The icon's own size is part of the offset, so its right edge stays 45 units and its bottom
	// 33 units from the screen's edges whatever its size.
	Canvas->SetCursorPosition(ClipX - (FLOAT)(RightIconUL + 45) * SX, ClipY - (FLOAT)(RightIconVL + 33) * SY);
	if (SelectionButtonTexture)
		Canvas->DrawTileAtCursor(SelectionButtonTexture, (FLOAT)RightIconUL * SX, (FLOAT)RightIconVL * SY, (FLOAT)RightIconU, (FLOAT)RightIconV,
			(FLOAT)RightIconUL, (FLOAT)RightIconVL);
	Canvas->SetDrawColour(255, 255, 255, 255);
	Canvas->SetCursorPosition(47.f * SX, ClipY - (FLOAT)(LeftIconVL + 31) * SY);
	if (SelectionButtonTexture)
		Canvas->DrawTileAtCursor(SelectionButtonTexture, (FLOAT)LeftIconUL * SX, (FLOAT)LeftIconVL * SY, (FLOAT)LeftIconU, (FLOAT)LeftIconV,
			(FLOAT)LeftIconUL, (FLOAT)LeftIconVL);
	if (OutgoingUL != 0)
	{
		// The outgoing tile fades out as the list fades in.
		Canvas->SetDrawColour(255, 255, 255, (BYTE)FloatToIntTruncate((1.f - std::max(A, 0.f)) * 253.f + 1.f));
		Canvas->SetCursorPosition((ClipX - (FLOAT)OutgoingUL * SX) * 0.5f, ClipY - (FLOAT)(OutgoingVL + 31) * SY);
		if (SelectionTexture)
			Canvas->DrawTileAtCursor(SelectionTexture, (FLOAT)OutgoingUL * SX, (FLOAT)OutgoingVL * SY, (FLOAT)OutgoingU, (FLOAT)OutgoingV,
				(FLOAT)OutgoingUL, (FLOAT)OutgoingVL);
		// A width of 0 marks the change as over: from the next frame this block is skipped and A
		// is 1.
		if (A >= 1.f)
			OutgoingUL = 0;
	}
}
