// The compass: a rose in the corner that turns with the player's heading,
// smoothed and overshooting a little after a large turn, and a marker on
// its rim for each enabled beacon: an arrow tip pointing at it and a ring
// sector that narrows with its distance. The HUD's own beacon can blink.
#include "core/object/Object.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "game/props/LevelDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
	// Heading units a second the rose follows the heading at, and the
	// overshoot moves at; a lag above SwingLag starts an overshoot of at
	// most SwingLag, which ends once it is below SwingStop.
	constexpr FLOAT CompassFollowRate = 30000.f;
	constexpr FLOAT CompassSwingRate = 10000.f;
	constexpr INT SwingLag = 1500;
	constexpr INT SwingStop = 200;
	// Beyond this distance a beacon's ring sector has shrunk to nothing.
	constexpr FLOAT SectorRange = 6000.f;
	// A ring sector at or below this share is not drawn, so with a range of 6000 the ring ends at
	// about 5814 units.
	constexpr FLOAT SectorMinimum = 0.031f;
	constexpr FLOAT MarkerRefresh = 0.06f;
	constexpr FLOAT RadiansToYaw = 10430.686f;
	// The last slot of the marker arrays is kept for the HUD's own beacon; DrawBeaconMarker picks
	// the look and the blink by this index.
	constexpr INT HUDBeaconIndex = WargameBeaconMarkers - 1;

	// Wraps a difference of two yaws to the shorter way round: from 65500 to 100 the plain
	// difference is -65400, which comes out as 136.
	INT Signed16(INT Value)
	{
		return (INT)(SWORD)(Value & 0xFFFF);
	}

	// Limits a step to Limit either way and cuts it to whole units. Limit must not be negative,
	// since std::clamp needs its low bound at or below its high one.
	INT ClampStep(INT Delta, FLOAT Limit)
	{
		return (INT)std::clamp((FLOAT)Delta, -Limit, Limit);
	}

	// A beacon the compass marks: a jexBeacons actor, enabled, not marked
	// as no compass beacon.
	AjexBeacons* CompassBeacon(AActor* Actor)
	{
		AjexBeacons* Beacon = Cast<AjexBeacons>(Actor);
		if (!Beacon || (Beacon->ActorFlags2 & AActor::bDeleted) || !(Beacon->BeaconFlags & AjexBeacons::bBeaconEnabled) ||
			(Beacon->BeaconFlags & AjexBeacons::bNoCompassMarker))
			return nullptr;
		return Beacon;
	}

	// How a marker is drawn: its rim radius and turn, and its colours.
	struct FMarkerLook
	{
		FLOAT Radius;
		INT YawAddend;
		// Turns the arrow tip alone; the ring sector uses the marker's yaw without it.
		INT TipYawOffset;
		FColor Tip;
		// Set on the canvas after the tip and left there; the sector's colour goes to DrawArc as
		// an argument instead.
		FColor Canvas;
		FColor Sector;
		// VL is handed to DrawArc for both texel sizes.
		FLOAT U, V, VL, SectorRadius;
	};
	constexpr BYTE MarkerAlpha = 213;
	const FMarkerLook BeaconLook = {54.f, 47350, 0, FColor(0, 255, 255, MarkerAlpha), FColor(0, 255, 255, MarkerAlpha),
		FColor(255, 255, 0, 255), 30.f, 64.f, 35.f, 35.f};
	const FMarkerLook HUDBeaconLook = {50.f, 49150, -1500, FColor(155, 89, 34, MarkerAlpha), FColor(34, 89, 155, MarkerAlpha),
		FColor(34, 89, 155, MarkerAlpha), 31.f, 65.f, 32.f, 32.f};
} // namespace

void AWargameHUD::DrawCompass(UCanvas* Canvas, INT Pass)
{
	// Set ahead of the checks, so the scales are refreshed even in a pass or without a pawn where
	// nothing is drawn.
	HUDScaleX = LayoutScaleX;
	HUDScaleY = LayoutScaleY;
	SpriteScaleX = SpriteScaleY = LayoutScaleY;
	if (!PawnOwner || Pass != 0 || !Canvas || !Level)
		return;
	// Must come before the rose and the markers, since both are turned by the CompassDisplayYaw it
	// sets.
	UpdateCompassHeading();
	const FLOAT Now = Level->TimeSeconds;

	// The rose: four mirrored quarter tiles and the north strip.
	const FLOAT CornerX = (FLOAT)(CompassX + 1) * HUDScaleX, CornerY = (FLOAT)(CompassY + 1) * HUDScaleY;
	const FLOAT CX = Canvas->OriginX + CornerX + 32.f, CY = Canvas->OriginY + CornerY + 32.f;
	// The rose turns against the player: with north at 16384 and a displayed heading of 20480 the
	// yaw is -4096, wrapped to 61440.
	const INT RoseYaw = (Level->CompassNorthYaw - CompassDisplayYaw) & 0xFFFF;
	Canvas->SetDrawColour(146, 141, 126, 255);
	if (Canvas->DrawStyle != 0)
	{
		// One 32 x 32 picture makes the whole 64 x 64 rose: plain and mirrored, each at the rose's
		// yaw and half a turn on, all about the same centre.
		const struct
		{
			FLOAT X, Y;
			INT Yaw;
			bool Mirrored;
		} Quarters[] = {{CX - 1.f, CY, RoseYaw + 0x8000, true}, {CX, CY - 32.f, RoseYaw, false}, {CX - 1.f, CY, RoseYaw, true},
			{CX, CY - 32.f, RoseYaw + 0x8000, false}};
		for (const auto& Q : Quarters)
		{
			// A global switch read by the tile drawing; it is cleared after each tile so that
			// later rotated tiles are not mirrored too.
			GMirrorRotatedTiles = Q.Mirrored ? 1 : 0;
			// The cursor is relative to the canvas origin while the turning centre is absolute,
			// hence the origin taken off here and not from CX and CY.
			Canvas->SetCursorPosition(Q.X - Canvas->OriginX, Q.Y - Canvas->OriginY);
			Canvas->DrawRotatedTileAtCursor(HUDAtlas, FRotator(0, Q.Yaw & 0xFFFF, 0), 32.f, 32.f, 8.f, 96.f, 32.f, 32.f, CX, CY);
			GMirrorRotatedTiles = 0;
		}
	}
	Canvas->SetCursorPosition(CornerX, CornerY);
	if (Canvas->DrawStyle != 0)
	{
		Canvas->SetDrawColour(255, 255, 255, 255);
		Canvas->SetCursorPosition(CX - 4.f - Canvas->OriginX, CY - 32.f - Canvas->OriginY);
		Canvas->DrawRotatedTileAtCursor(HUDAtlas, FRotator(0, RoseYaw, 0), 8.f, 64.f, 0.f, 66.f, 8.f, 62.f, CX, CY);
		Canvas->SetCursorPosition(CornerX, CornerY);
	}

	// The markers.
	for (INT i = 0; i < 20; i++)
		if (AjexBeacons* Beacon = CompassBeacon(Beacons[i]))
			DrawBeaconMarker(Canvas, Beacon, i, CornerX, CornerY);
	// The HUD's own beacon is spawned at the first draw without one and tried again at the next
	// draw if that fails. It starts disabled, and its no-marker flag makes CompassBeacon refuse
	// it, so it is drawn only through the branch below, once something enables it.
	if (!HUDBeacon)
	{
		if (UClass* BeaconClass = FindObject<UClass>(ANY_PACKAGE, "jexBeacons"))
			if (OwningLevel)
				HUDBeacon = OwningLevel->SpawnActor(BeaconClass, FName(), FVector(0.f, 0.f, 0.f), FRotator());
		if (AjexBeacons* Own = Cast<AjexBeacons>(HUDBeacon))
			Own->BeaconFlags = (Own->BeaconFlags & ~AjexBeacons::bBeaconEnabled) | AjexBeacons::bNoCompassMarker;
	}
	else if (AjexBeacons* Own = Cast<AjexBeacons>(HUDBeacon); Own && (Own->BeaconFlags & AjexBeacons::bBeaconEnabled))
		DrawBeaconMarker(Canvas, Own, HUDBeaconIndex, CornerX, CornerY);
	// Restarted after all the markers, so that they refresh in the same frame; restarting it
	// inside DrawBeaconMarker would let the first marker hold back the rest.
	if (BeaconMarkerTime < Now)
		BeaconMarkerTime = Now + MarkerRefresh;
}

// Moves CompassYaw towards the heading at a limited rate and, once it arrives after a large turn,
// adds a swing that reverses and halves at each end. A peak turn of 10000 swings to 1500, -750 and
// 375; the next target, -187, is below SwingStop, so the swing is cleared.
void AWargameHUD::UpdateCompassHeading()
{
	const FLOAT Now = Level->TimeSeconds;
	const APawn* Pawn = PawnOwner;
	const INT Heading = (Pawn->Controller ? Pawn->Controller->Rotation.Yaw : Pawn->Rotation.Yaw) & 0xFFFF;
	const INT Lag = Signed16(Heading - CompassYaw);
	// The greatest lag since the last swing ended. It is kept during a swing, so even a small turn
	// that arrives then starts the swing afresh.
	CompassPeakTurn = std::max(CompassPeakTurn, std::abs(Lag));
	const FLOAT Elapsed = Now - CompassLastTime;
	// Taken before the step, to tell arriving at the heading in this call from already resting on
	// it.
	const bool Moved = CompassYaw != Heading;
	const INT Step = ClampStep(Lag, Elapsed * CompassFollowRate);
	CompassYaw = (CompassYaw + Step) & 0xFFFF;
	if ((WargameHUDFlags & bCompassSwinging) && CompassYaw == Heading)
	{
		if (std::abs(CompassSwingTarget) < SwingStop)
		{
			WargameHUDFlags &= ~bCompassSwinging;
			CompassSwingTarget = CompassSwing = CompassPeakTurn = 0;
		}
		else
		{
			// The swing moves only while the rose is on the heading, and this call's follow step
			// is taken off the way it has left.
			CompassSwing += ClampStep(CompassSwingTarget - CompassSwing - Step, Elapsed * CompassSwingRate);
			if (CompassSwing == CompassSwingTarget)
				CompassSwingTarget = (INT)((FLOAT)CompassSwingTarget * -0.5f);
		}
	}
	if (Moved && CompassYaw == Heading && Lag != 0 && CompassPeakTurn > SwingLag)
	{
		WargameHUDFlags |= bCompassSwinging;
		// A fifth of the peak, held to SwingLag, in the direction of the turn: 5000 gives 1000,
		// 10000 gives 1500. The smallest start, 1501 / 5 = 300, is still above SwingStop.
		CompassSwingTarget = std::min(CompassPeakTurn / 5, SwingLag) * (Lag < 0 ? -1 : 1);
		CompassSpinSpeed = Lag < 0 ? -CompassSwingRate : CompassSwingRate;
	}
	// Masked because the swing can be negative: 100 with a swing of -750 shows as 64886.
	CompassDisplayYaw = (CompassYaw + CompassSwing) & 0xFFFF;
	CompassLastTime = Now;
}

// Needs PawnOwner and Level, which DrawCompass has checked, and an Index within the marker arrays.
void AWargameHUD::DrawBeaconMarker(UCanvas* Canvas, AActor* Beacon, INT Index, FLOAT CornerX, FLOAT CornerY)
{
	const FMarkerLook& Look = Index == HUDBeaconIndex ? HUDBeaconLook : BeaconLook;
	const FLOAT Now = Level->TimeSeconds;
	// Points from the beacon to the pawn, with the height dropped, so the signs below are those of
	// the opposite direction.
	FVector Away = PawnOwner->Location - Beacon->Location;
	Away.Z = 0.f;
	const FLOAT Distance = std::sqrt(Away.X * Away.X + Away.Y * Away.Y);
	// Zero when the pawn stands on the beacon, which avoids dividing by zero.
	const FLOAT Unit = Distance * Distance >= 1e-7f ? 1.f / Distance : 0.f;
	// With the throttle flag set the arrays keep the last place and yaw between refreshes; the
	// distance, and with it the sector, still follows each draw.
	if (!(JexHUDFlags & bBeaconMarkerThrottle) || BeaconMarkerTime < Now)
	{
		// The forward and right axes of the rose's heading.
		const FLOAT Yaw = (FLOAT)CompassDisplayYaw * 6.2831853f / 65536.f;
		const FLOAT FX = std::cos(Yaw), FY = std::sin(Yaw);
		// A beacon straight ahead gives A = -1 and B = 0, which puts the marker at the top of the
		// rim; one to the right gives B = -1 and moves it right.
		const FLOAT A = (Away.X * FX + Away.Y * FY) * Unit, B = (Away.X * -FY + Away.Y * FX) * Unit;
		BeaconScreenX[Index] = (FLOAT)CompassX * HUDScaleX + (FLOAT)CompassOffsetX * SpriteScaleX - SpriteScaleX * Look.Radius * B;
		BeaconScreenY[Index] = (FLOAT)CompassY * HUDScaleY + (FLOAT)CompassOffsetY * SpriteScaleY + SpriteScaleY * Look.Radius * A;
		// For a beacon straight ahead the angle is a quarter turn, 16384, and with the addend
		// 47350 the stored yaw is 63734.
		BeaconMarkerYaw[Index] = (FLOAT)(((INT)(std::atan2(-A, B) * RadiansToYaw) + Look.YawAddend) & 0xFFFF);
	}
	const FLOAT Reach = Beacon->CollisionRadius;
	if (Distance > Reach)
	{
		Canvas->SetDrawColour(Look.Tip.R, Look.Tip.G, Look.Tip.B, Look.Tip.A);
		Canvas->SetCursorPosition(BeaconScreenX[Index], BeaconScreenY[Index]);
		const INT TipYaw = ((INT)BeaconMarkerYaw[Index] + Look.TipYawOffset) & 0xFFFF;
		Canvas->DrawRotatedTileAtCursor(HUDAtlas, FRotator(0, TipYaw, 0), 12.f, 8.f, 8.f, 88.f, 12.f, 8.f,
			Canvas->OriginX + BeaconScreenX[Index] + 11.f, Canvas->OriginY + BeaconScreenY[Index] + 10.f);
	}
	Canvas->SetDrawColour(Look.Canvas.R, Look.Canvas.G, Look.Canvas.B, Look.Canvas.A);
	Canvas->SetCursorPosition(CornerX, CornerY);
	// Within the beacon's collision radius the ring is full and the tip is left out; at 3000 units
	// half the ring remains.
	const FLOAT Sweep = Distance <= Reach ? 1.f : 1.f - Distance / SectorRange;
	if (Sweep <= SectorMinimum)
		return;
	FColor Sector = Look.Sector;
	if (Index == HUDBeaconIndex && (JexHUDFlags & bHUDBeaconBlink))
	{
		// Alternates by half seconds of level time: a fraction of 0.2 gives 0 (invisible), 0.7
		// gives 255.
		const BYTE Phase = (BYTE)(((INT)((Now - std::floor(Now)) * 2.f) & 1) * 255);
		if (Phase != BeaconBlinkPhase)
			BeaconBlinkCount++;
		BeaconBlinkPhase = Phase;
		Sector.A = Phase;
		// Changes of phase are counted, not frames; the seventh ends the blink, and the next draw
		// uses the look's own alpha again.
		if (BeaconBlinkCount >= 7)
		{
			JexHUDFlags &= ~bHUDBeaconBlink;
			BeaconBlinkCount = 0;
		}
	}
	// The cursor was put back at the compass corner above, so 32 pixels on is the rose's centre.
	DrawArc(HUDAtlas, FVector(Canvas->CursorX + 32.f, Canvas->CursorY + 32.f, 0.f), 32, (INT)BeaconMarkerYaw[Index], Sector, this, Canvas, Style,
		Look.U, Look.V, Look.VL, Look.VL, Look.SectorRadius, Sweep);
}
