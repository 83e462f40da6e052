// The wargame weapon's crosshair: four corner pieces (or two side pieces)
// about the screen's centre (or where the soft lock's pull holds it), at a gap shared by every weapon that opens at
// once when the holder stands up or moves and closes again at 8 units a
// second. The game's player controller may hide, block, colour or restyle
// it, and gets back the aim offset of its screen offset.
#include "game/weapons/WargameWeapon.h"
#include "core/base/PlatformTime.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/hud/JexHUD.h"
#include "game/weapons/CrosshairQueries.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The crosshair's state over the level's time, shared by every weapon
	// for the whole run (a memory image keeps it with the level).
	struct FCrosshairGapState
	{
		FLOAT Gap = 0.f;
		FLOAT PreviousTime = 0.f;
		bool bPreviousTimeTaken = false;
	};
	ENGINE_IMAGE_DATA FCrosshairGapState CrosshairGap;

	// The re-show delay after a blocker clears, on the real-time clock.
	struct FCrosshairReshowState
	{
		bool bSuppressed = false;
		bool bClearTimeTaken = false;
		FLOAT ClearTime = 0.f;
	};
	FCrosshairReshowState CrosshairReshow;

	constexpr FLOAT CentreX = 240.f, CentreY = 136.f;
	constexpr FLOAT GapClosingRate = 8.f;
	constexpr FLOAT ReshowDelay = 2.f;
	constexpr BYTE DrawingStyle = 6;
	constexpr INT SidePiecesStyle = 2;

	// The HUD's position and sprite scales from its 640 x 480 layout to the
	// 480 x 272 screen.
	constexpr FLOAT HudScaleAcross = 0.75f;
	constexpr FLOAT HudScaleDown = 0.56666666f;

	struct FCrosshairColour
	{
		BYTE R, G, B, A;
	};
	constexpr FCrosshairColour White = {255, 255, 255, 64};
	constexpr FCrosshairColour Red = {254, 0, 0, 240};
	constexpr FCrosshairColour Amber = {255, 215, 74, 200};

	// A piece: its placement byte (low nibble 0 centred, 1 left, 2 right;
	// high nibble 0 centred, 1 above, 2 below) and its texture region.
	struct FCrosshairPiece
	{
		BYTE Placement;
		FLOAT U, V, Width, Height;
	};
	constexpr FCrosshairPiece CornerPieces[] = {
		{0x11, 110.f, 40.f, 7.f, 7.f},
		{0x12, 120.f, 40.f, 7.f, 7.f},
		{0x21, 110.f, 50.f, 7.f, 7.f},
		{0x22, 120.f, 50.f, 7.f, 7.f},
	};
	constexpr FCrosshairPiece SidePieces[] = {
		{0x01, 110.f, 21.f, 12.f, 16.f},
		{0x02, 115.f, 21.f, 12.f, 16.f},
	};

	// An angle of 65536 units a turn from radians, whole; a value that is
	// no number (a field of view of 0 or 180 degrees) is no offset.
	INT TurnUnits(double Radians)
	{
		const double Units = Radians * 65535.0 / 6.283185;
		return std::isfinite(Units) ? FloatToIntTruncate((FLOAT)Units) : 0;
	}

	// The aim offset of a screen offset (pixels) in a view of FieldOfView
	// degrees across 480 pixels; pitch is up for an offset down the screen.
	FRotator ScreenAimOffsetRotation(const FCrosshairControllerState& J)
	{
		const double X = FloatToIntTruncate(J.ScreenAimOffsetX);
		const double Y = FloatToIntTruncate(J.ScreenAimOffsetY);
		const double Distance = 240.0 / std::tan((double)J.ViewFieldOfView * 3.1415925 / 360.0);
		return FRotator(-TurnUnits(std::atan(Y / Distance)), TurnUnits(std::atan(X / Distance)), 0);
	}

	// Whether the crosshair waits out its re-show delay after a blocker
	// cleared (2 s of real time, whether or not the level runs).
	bool StillSuppressed()
	{
		if (!CrosshairReshow.bSuppressed)
			return false;
		const FLOAT Now = GetSeconds();
		if (!CrosshairReshow.bClearTimeTaken)
		{
			CrosshairReshow.bClearTimeTaken = true;
			CrosshairReshow.ClearTime = Now;
		}
		if (Now - CrosshairReshow.ClearTime < ReshowDelay)
			return true;
		CrosshairReshow = FCrosshairReshowState{};
		return false;
	}
}

void AWargameWeapon::DrawCrosshair(UCanvas* Canvas)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (!CrosshairGap.bPreviousTimeTaken)
	{
		CrosshairGap.bPreviousTimeTaken = true;
		CrosshairGap.PreviousTime = Now;
	}
	const FLOAT DeltaSeconds = std::clamp(Now - CrosshairGap.PreviousTime, 0.f, 1.f);
	CrosshairGap.PreviousTime = Now;

	if (!Canvas || (WeaponFlags & bHideCrosshair) || !Level || Level->ProgressState == 1 || Level->ProgressState == 2)
		return;
	APawn* Holder = Instigator;
	APlayerController* Player = Holder ? Holder->GetPlayerController() : nullptr;
	if (!Player)
		return;

	FLOAT WantedGap = 0.f;
	INT Style = 0;
	// Where the crosshair stands: the screen centre, or where the soft
	// lock's pull holds it.
	FLOAT X = CentreX, Y = CentreY;
	FCrosshairColour Colour = White;
	FCrosshairControllerState J;
	if (CrosshairQueries->ReadCrosshairState(Player, J))
	{
		if (J.CrosshairBlock != 0)
			CrosshairReshow = FCrosshairReshowState{true, false, 0.f};
		if (J.bHideCrosshairA || J.bHideCrosshairB || J.CrosshairBlock != 0 || StillSuppressed())
			return;
		CrosshairQueries->SetAimOffsetRotation(
			Player, (J.bHasAimOffsetSource && J.bScreenAimOffset) ? ScreenAimOffsetRotation(J) : FRotator(0, 0, 0));
		if (J.CrosshairStyle == SidePiecesStyle)
			Style = SidePiecesStyle;
		else if (J.bNoCrosshair)
			return;
		const INT Standing = (Holder->PawnFlags1 & APawn::bIsCrouched) ? 0 : 1;
		const INT Moving = Holder->Velocity.SizeSquared() > 0.0001f ? 1 : 0;
		WantedGap = std::max(2.f * (FLOAT)(Standing + Moving), 1.f);
		if (J.bCrosshairColours)
			Colour = J.CrosshairHighlight != 0 ? Red : (J.bCrosshairAmber ? Amber : White);
		if (J.bSoftLockCrosshair && std::isfinite(J.SoftLockCrosshairX) && std::isfinite(J.SoftLockCrosshairY))
		{
			X += J.SoftLockCrosshairX;
			Y += J.SoftLockCrosshairY;
		}
	}

	FLOAT& Gap = CrosshairGap.Gap;
	if (WantedGap > Gap)
		Gap = WantedGap;
	else
		Gap = std::max(Gap - GapClosingRate * DeltaSeconds, WantedGap);

	if (Player->CurrentFOV < Player->DefaultFOV || Player->bShowCrosshair == 0)
		return;
	auto* HUD = Cast<AjexHUD>(Player->HUD);
	if (!HUD)
		return;
	HUD->HUDScaleX = HudScaleAcross;
	HUD->HUDScaleY = HudScaleDown;
	HUD->SpriteScaleX = HudScaleDown;
	HUD->SpriteScaleY = HudScaleDown;

	Canvas->CanvasFlags &= ~UCanvas::bFrameOption;
	Canvas->DrawStyle = DrawingStyle;
	Canvas->SetDrawColour(Colour.R, Colour.G, Colour.B, Colour.A);
	if (Style == SidePiecesStyle)
		for (const FCrosshairPiece& Piece : SidePieces)
			DrawCrosshairPiece(Canvas, Piece.Placement, X, Y, Piece.U, Piece.V, Piece.Width, Piece.Height, Gap);
	else
		for (const FCrosshairPiece& Piece : CornerPieces)
			DrawCrosshairPiece(Canvas, Piece.Placement, X, Y, Piece.U, Piece.V, Piece.Width, Piece.Height, Gap);
	Canvas->CanvasFlags |= UCanvas::bFrameOption;
	Canvas->DrawStyle = this->Style;
}

void AWargameWeapon::DrawCrosshairPiece(UCanvas* Canvas, BYTE Placement, FLOAT X, FLOAT Y, FLOAT U, FLOAT V, FLOAT Width, FLOAT Height, FLOAT Gap)
{
	const FLOAT Open = std::floor(Gap + 0.5f);
	switch (Placement & 0x0f)
	{
	case 0: X -= Width / 2.f; break;
	case 1: X -= Open + Width; break;
	case 2: X += Open; break;
	default: break;
	}
	switch (Placement >> 4)
	{
	case 0: Y -= Height / 2.f; break;
	case 1: Y -= Open + Height; break;
	case 2: Y += Open; break;
	default: break;
	}
	X = std::floor(X + 0.5f);
	Y = std::floor(Y + 0.5f);
	Canvas->DrawTile(CrosshairMaterial, Canvas->DrawColourFloats(), FCanvasColour{}, 0, X, Y, Width, Height, U, V, Width, Height, Canvas->Depth);
}

void AWargameWeapon::ForgetCrosshairState()
{
	CrosshairGap = FCrosshairGapState{};
	CrosshairReshow = FCrosshairReshowState{};
}
