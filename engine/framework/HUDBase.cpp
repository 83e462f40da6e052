// The HUD's frame: the status overlay, the weapon overlay or its depth
// clear, the HUD effects, the progress lines, the debug, scoreboard,
// playing and spectating choices, and the timed messages.
#include "core/config/Localize.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/framework/ScoreBoard.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/RenderInterface.h"

namespace
{
	// The layout the progress block is centred in, whatever the canvas.
	constexpr FLOAT PROGRESS_CENTRE_X = 320.f;
	constexpr FLOAT PROGRESS_CENTRE_Y = 240.f;
	// Must not exceed the size of the FHudMessages array, as DrawMessages indexes up to this
	// bound.
	constexpr INT HUD_MESSAGE_SLOTS = 8;

	// Colour is a copy, so the caller's stored colour keeps its own alpha.
	FColor WithAlpha(FColor Colour, BYTE Alpha)
	{
		Colour.A = Alpha;
		return Colour;
	}

	// The height of "A" in the canvas's current font at scale 1.
	INT LineHeightOf(UCanvas* Canvas)
	{
		INT W = 0, H = 0;
		Canvas->GetTextSize(Canvas->CurrentFont, W, H, "A", 1.f, 1.f);
		return H;
	}

	// One line centred on the layout's centre column at Y; answers the
	// height it took.
	INT DrawCentredLine(UCanvas* Canvas, const FString& Line, FLOAT Y)
	{
		INT W = 0, H = 0;
		Canvas->GetTextSize(Canvas->CurrentFont, W, H, *Line, 1.f, 1.f);
		Canvas->SetCursorPosition(PROGRESS_CENTRE_X - (FLOAT)W * 0.5f, Y);
		Canvas->DrawText(*Line, 1, 1.f, 1.f);
		return H;
	}
} // namespace

// Empties the HUD's own strings before the base class takes the actor down.
void AHUD::Destroy()
{
	for (FHudMessage& Message : Messages)
		Message.Text = FString();
	LastContextText = FString();
	AActor::Destroy();
}

void AHUD::ClearDepth(UCanvas* Canvas, bool Flush)
{
	// Tiles still waiting in the batcher are drawn first, so that they are tested against the old
	// depth values.
	if (Flush)
		Canvas->FlushBatcher();
	// Without a render interface for the viewport nothing is cleared.
	if (FRenderInterface* Interface = ClientLink->GetViewportRenderInterface(Canvas->Viewport))
		Interface->Clear(0, 0xFF000000u, 1);
}

// DisplayProgressMessages reads PlayerOwner and Level unchecked, so this test has to come before
// each call.
bool AHUD::ProgressDue() const
{
	return PlayerOwner && Level && Level->TimeSeconds < PlayerOwner->ProgressEndTime;
}

// Draws the frame in layers: status text, weapon, effects, progress lines, one of the HUD modes,
// then the owner's overlay. A shown status text replaces everything after it, the owner's overlay
// included.
void AHUD::DrawHUD(UCanvas* Canvas)
{
	FLOAT YL = 0.f, YPos = 0.f;
	if (DrawStatusOverlay(Canvas))
	{
		HUDFlags |= bStatusShown;
		return;
	}
	HUDFlags &= ~bStatusShown;

	// A pawn found here also proves that PlayerOwner is set, which the block below relies on.
	APawn* Viewed = PlayerOwner ? Cast<APawn>(PlayerOwner->ViewTarget) : nullptr;
	if (Viewed)
	{
		// First-person view draws the weapon's overlay if there is a weapon to show, and clears
		// the depth buffer if not. A view from behind does neither.
		if (!PlayerOwner->IsInBehindView())
		{
			if (Viewed->Weapon && (HUDFlags & bShowWeapon))
				Viewed->Weapon->DrawOverlay(Canvas);
			else
				ClearDepth(Canvas, true);
		}
		// The effects are those of the player controlling the viewed pawn, who need not be
		// PlayerOwner.
		if (APlayerController* Player = Cast<APlayerController>(Viewed->Controller))
			for (UObject* Effect : Player->HudEffects)
				if (Effect)
					HudEffectLink->DrawToCanvas(Effect, Canvas);
	}
	if (ProgressDue())
		DisplayProgressMessages(Canvas);

	// One mode wins, in this order: debug, hidden, scoreboard, normal. The hidden branch is empty
	// on purpose of order: it keeps the scoreboard and the normal HUD from running.
	if (HUDFlags & bShowDebugInfo)
	{
		Canvas->CurrentFont = MessageFont;
		Canvas->DrawStyle = 5;
		Canvas->DrawColour = MessageColour;
		if (PlayerOwner && PlayerOwner->ViewTarget)
			InternalDisplayDebug(PlayerOwner->ViewTarget, Canvas, YL, YPos);
	}
	else if (HUDFlags & (bHideHUD | bSuspendHUD))
	{
	}
	else if (HUDFlags & bShowScoreboard)
	{
		if (Scoreboard)
		{
			// SendEvent takes an untyped pointer, so the order and types of these fields have to
			// match the script event's parameters.
			struct
			{
				UCanvas* Canvas;
				FLOAT ScaleX, ScaleY;
				INT Unused;
			} Parms = {Canvas, ScaleX, ScaleY, 0};
			Scoreboard->SendEvent(FName("DrawScoreboard", FNAME_Find), &Parms);
			if (Scoreboard->ScoreBoardFlags & AScoreBoard::bDisplayMessages)
				DrawMessages(Canvas);
		}
	}
	else
	{
		// Reads through PlayerOwner, so it may be called just after the owner test in the chain
		// below. Result starts at 0, which means no if the event writes nothing.
		auto FieldPromoting = [this]() {
			struct
			{
				INT Result;
			} Parms = {0};
			PlayerOwner->SendEvent(FName("IsFieldPromoting", FNAME_Find), &Parms);
			return Parms.Result != 0;
		};
		// The checks run in order; the last one asks the player's script.
		const bool Spectating = !PlayerOwner || !Viewed || !Viewed->PlayerReplicationInfo || PlayerOwner->IsInState(FName("BaseSpectating", FNAME_Find)) ||
			PlayerOwner->IsCurrentState(FName("GameEnded", FNAME_Find)) || FieldPromoting();
		// bNoPlayerHUD suppresses the playing HUD alone; progress lines and timed messages still
		// follow.
		if (Spectating)
			DrawSpectatingHUD(Canvas);
		else if (!(Viewed->PawnFlags3 & APawn::bNoPlayerHUD))
			DrawPlayingHUD(Canvas);
		// Drawn again, over the HUD.
		if (ProgressDue())
			DisplayProgressMessages(Canvas);
		DrawMessages(Canvas);
	}

	if (PlayerOwner)
		PlayerOwner->DrawOverlay(Canvas);
}

bool AHUD::DrawStatusOverlay(UCanvas* Canvas)
{
	FString Text;
	switch (Level ? Level->EngineStatus : 0)
	{
	case ALevelInfo::STATUS_Idle:
		return false;
	case ALevelInfo::STATUS_Saving:
		ClearDepth(Canvas, false);
		Text = Localize("WargameHUD", "SavingMessage", "jexhud", nullptr, 0);
		break;
	case ALevelInfo::STATUS_Connecting:
		Text = "CONNECTING";
		break;
	default:
		break;
	}
	// A status not listed above, or a localised text that is empty, ends here and lets the normal
	// HUD run.
	if (Text.Len() == 0)
		return false;
	Canvas->DrawStyle = 1;
	DrawStatusText(Canvas, Text);
	return true;
}

void AHUD::DisplayProgressMessages(UCanvas* Canvas)
{
	APlayerController* Player = PlayerOwner;
	// Above 0 when ProgressDue was checked first, which keeps the alpha from going negative.
	const FLOAT Remaining = Player->ProgressEndTime - Level->TimeSeconds;
	// Fades over the last ProgressFadeTime seconds: 0.5 left of 2 gives 63. The division is
	// reached just when the fade time is larger than Remaining, and so not 0.
	const BYTE Alpha = Remaining < ProgressFadeTime ? (BYTE)FloatToIntTruncate(Remaining * 255.f / ProgressFadeTime) : 255;

	AGameReplicationInfo* Info = Player->GameReplicationInfo;
	// These stay null without replication info, so the count below tests the pointer before the
	// length.
	const FString* Motd[4] = {};
	if (Info)
	{
		Motd[0] = &Info->MOTDLine1;
		Motd[1] = &Info->MOTDLine2;
		Motd[2] = &Info->MOTDLine3;
		Motd[3] = &Info->MOTDLine4;
	}
	INT Lines = 0;
	for (INT i = 0; i < 4; i++)
		Lines += (Player->ProgressMessages[i].Len() > 0) + (Motd[i] && Motd[i]->Len() > 0);

	Canvas->CurrentFont = MessageFont;
	Canvas->DrawStyle = 5;
	const INT Height = LineHeightOf(Canvas);
	// Moves up by half the block's height: three lines of 16 start at 240 - 24 = 216.
	FLOAT Y = PROGRESS_CENTRE_Y - ((FLOAT)Lines * 0.5f) * (FLOAT)Height;
	for (INT i = 0; i < 4; i++)
	{
		if (Player->ProgressMessages[i].Len() == 0)
			continue;
		Canvas->DrawColour = WithAlpha(Player->ProgressColours[i], Alpha);
		Y += (FLOAT)DrawCentredLine(Canvas, Player->ProgressMessages[i], Y);
	}
	// A standalone game counts the message of the day but does not show it.
	if (Info && Level->NetMode != 0)
	{
		Canvas->DrawColour = WithAlpha(MOTDColour, Alpha);
		// The pointers are not tested here because Info was, and all four were set from it.
		for (const FString* Line : Motd)
			if (Line->Len() > 0)
				Y += (FLOAT)DrawCentredLine(Canvas, *Line, Y);
	}
}

void AHUD::DrawMessages(UCanvas* Canvas)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Caps the script-side count at the size of the array.
	const INT Slots = MessageCount < HUD_MESSAGE_SLOTS ? MessageCount : HUD_MESSAGE_SLOTS;
	INT Live = 0;
	for (INT i = 0; i < Slots; i++)
	{
		// Messages lie packed from slot 0, so the first empty text ends the list.
		if (Messages[i].Text.Len() == 0)
			break;
		if (Messages[i].EndTime < Now)
		{
			// The later ones move up and are drawn from the next frame on.
			Messages[i].Text = FString();
			// Closes the gap to keep the list packed. With four slots and slot 1 expired, 2 and 3
			// move to 1 and 2, and slot 3 is emptied because it would repeat slot 2.
			for (INT j = i; j < Slots - 1; j++)
				Messages[j] = Messages[j + 1];
			Messages[Slots - 1].Text = FString();
			break;
		}
		Live++;
	}

	const FLOAT Scale = HudScale * 0.95f;
	const FLOAT Width = (FLOAT)Canvas->ScreenWidth, Height = (FLOAT)Canvas->ScreenHeight;
	// The offset is a share of a centred area of size Scale, and the second term is the margin
	// beside it. With HudScale 1, a width of 640 and an offset of 0, the anchor is 0.025 * 640 =
	// 16.
	const INT AnchorX = FloatToIntTruncate((MessageOffsetX * Scale) * Width + ((1.f - Scale) * 0.5f) * Width);
	const INT AnchorY = FloatToIntTruncate((MessageOffsetY * Scale) * Height + ((1.f - Scale) * 0.5f) * Height);
	Canvas->CurrentFont = MessageFont;
	Canvas->DrawColour = MessageColour;
	const INT LineH = LineHeightOf(Canvas);
	// The list ends a line and a pixel above the anchor and grows upwards.
	INT Y = AnchorY - (LineH * Live + 1) - LineH;
	// For an anchor at 400, lines of 10 and three messages, the first is drawn at 400 - 31 - 10 =
	// 359.
	for (INT i = 0; i < Live && Messages[i].Text.Len() > 0; i++)
	{
		FLOAT W = 0.f, H = 0.f;
		Canvas->TextSize(*Messages[i].Text, W, H, 1.f, 1.f);
		Canvas->SetCursorPosition((FLOAT)AnchorX, (FLOAT)Y);
		Canvas->DrawColour = Messages[i].Colour;
		Canvas->DrawText(*Messages[i].Text, 0, 1.f, 1.f);
		// Steps by the measured height rather than LineH, so a wrapped message pushes the next one
		// down.
		Y = FloatToIntTruncate((FLOAT)Y + H);
	}
}

void AHUD::InternalDisplayDebug(AActor* Actor, UCanvas* Canvas, FLOAT& YL, FLOAT& YPos)
{
	struct
	{
		AActor* Actor;
		UCanvas* Canvas;
		FLOAT YL, YPos;
	} Parms = {Actor, Canvas, YL, YPos};
	SendEvent(FName("InternalDisplayDebug", FNAME_Find), &Parms);
	// The event works on the copies in Parms, so its results have to be carried back to the
	// caller's references.
	YL = Parms.YL;
	YPos = Parms.YPos;
}
