// The order icons' draws and updates: the look for the order's state, the
// ride on a parent icon or the spin on a target, the companions' glow, and
// the ring and ground marker with their scales.
#include "engine/actor/InfoActors.h"
#include "engine/effects/Projectors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/icons/OrderIcons.h"
#include "game/rules/JexPlayerController.h"

#include <algorithm>
#include <cmath>

namespace
{
	// How far above and below the free icon the ground is looked for, the
	// box of the look, the trace's world set, and the marker's rise over
	// the ground or the icon.
	constexpr FLOAT GroundAbove = 256.f, GroundBelow = 1000.f;
	// The box is flat, 512 to each side with no height, so the ground is met by a wide sheet and a
	// narrow gap under the icon does not swallow the marker.
	const FVector GroundExtent(512.f, 512.f, 0.f);
	constexpr DWORD WorldTraceFlags = 134;
	constexpr FLOAT MarkerOnGround = 32.f, MarkerOnIcon = 4.f;
	// The turret's ring when not distance scaled, and its rise on its
	// parent.
	constexpr FLOAT TurretRingScale = 0.3f, TurretRise = 1.f;

	// An actor without a level reads as time 0, the same value BeginIconUpdate takes for a clock
	// that has not started.
	FLOAT Now(const AActor* Actor)
	{
		return Actor->Level ? Actor->Level->TimeSeconds : 0.f;
	}

	// A marker that is not a projector is left as it is. Callers pass 0 to switch the marker off
	// and MarkerRange to show it.
	void SetMarkerRange(AActor* Marker, INT Range)
	{
		if (AProjector* Projector = Cast<AProjector>(Marker))
			Projector->ProjectionDepth = Range;
	}
} // namespace

// OwnerController is tested before the comparison because ViewingPlayer can answer null, and two
// nulls would otherwise match.
bool AInWorldOrderIconBase::IsDrawnFor(UCanvas* Canvas, UBOOL bSkip) const
{
	return !bSkip && OwnerController && ViewingPlayer(Canvas) == OwnerController;
}

// Both companions must exist or neither is touched. The half is cut to a whole number: an Alpha of
// 255 gives 255 and 127.
void AInWorldOrderIconBase::SetGlowAlphas(AActor* Glow, AActor* HalfGlow) const
{
	if (!Glow || !HalfGlow)
		return;
	Glow->AmbientGlow = Alpha;
	HalfGlow->AmbientGlow = (BYTE)(Alpha / 2);
}

// With a tween from 0.5 to 1 and IconScaleX at 0.75, T is 0.5, so a ring going from 1 to 3 is
// drawn at 2. T is not clamped: an icon scale outside the tween carries the ring past its end
// values.
FLOAT AInWorldOrderIconBase::DistanceRingScale() const
{
	FLOAT T = 0.f;
	const FLOAT Span = TweenEndScale - TweenStartScale;
	if ((IconFlags & bTween) && Span != 0.f)
		T = (IconScaleX - TweenStartScale) / Span;
	return RingBaseScale + T * (RingTweenScale - RingBaseScale);
}

void AInWorldOrderIconBase::MoveOnto(const FVector& Point)
{
	if (OwningLevel)
		OwningLevel->TeleportActor(this, Point, false, false, false);
}

const FHUDIcon& AInWorldOrderIconBase::DefaultIcon() const
{
	const AInWorldOrderIconBase* Defaults = (const AInWorldOrderIconBase*)GetClass()->GetDefaultObject();
	return Defaults ? Defaults->Icon : Icon;
}

// Callers check TargetParent first. The pivot is built from the class default instead of added to
// the current one, so running this every frame does not make it creep.
void AInWorldOrderIconBase::RideOnParent()
{
	MoveOnto(TargetParent->Location);
	Icon.PivotY = DefaultIcon().PivotY + AttachedPivotOffset;
}

bool AInWorldOrderIconBase::BeginIconUpdate(FLOAT& Time)
{
	if (IconFlags & bDisappearing)
		return false;
	Time = Now(this);
	// Starting the clock at the current time makes the first delta 0. Otherwise an icon first
	// updated 90 seconds into the level would turn by 90 x 12000 units at once.
	if (LastUpdateTime == 0.f)
		LastUpdateTime = Time;
	if (const FHUDIcon* Sprite = OrderSprite())
		Overlay = *Sprite;
	return true;
}

void AInWorldOrderIconBase::SpinAt(const FVector& At, FLOAT Time)
{
	MoveOnto(At);
	// LastUpdateTime must still hold the previous update's time here, so the callers store the new
	// one only at their end. Half a second adds 6000 units of yaw.
	UpdateDelta = Time - LastUpdateTime;
	OverlayRotation.Yaw = FloatToIntTruncate((FLOAT)OverlayRotation.Yaw + UpdateDelta * SpinRate);
	Icon = OrderSprites[3];
	Overlay.PivotY = 0.5f;
}

void AInWorldOrderIcon::DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip)
{
	if (!IsDrawnFor(Canvas, bSkip))
		return;
	AjexPlayerController* Player = Cast<AjexPlayerController>(OwnerController);
	// Chosen before the base draw, which draws it. It replaces the overlay UpdateIcons picked.
	Overlay = OrderSprites[Player && Player->IsLeadSubUnitFlagged() ? 2 : 0];
	AInWorldIcon::DrawJEXHud(Canvas, HUD, Extra, bSkip);
	// The base draw may have destroyed a hidden icon, so nothing more is done with one pending
	// deletion.
	if (!(IconFlags & bVisible) || IsPendingDelete())
		return;
	SetGlowAlphas(GlowActor, HalfGlowActor);
	const FLOAT Scale = DistanceRingScale();
	if (RingActor)
		RingActor->SetDrawScale3D(FVector(Scale, Scale, RingBaseScale));
	// The ride comes after the draw, so the new place and pivot show from the next frame.
	if (TargetParent && Level && Level->NetPlayMode == ALevelInfo::NM_Standalone)
		RideOnParent();
}

void AInWorldOrderIcon::UpdateIcons(const FVector& At)
{
	FLOAT Time = 0.f;
	if (!BeginIconUpdate(Time))
		return;
	// Hidden first, so that only the free-standing branch below brings the ring back.
	ShowRing(0);
	if (TargetActor)
	{
		SpinAt(At, Time);
		Overlay.Color = TargetColor;
	}
	else
	{
		OverlayRotation.Yaw = 0;
		// Starting again from the default sprite drops the spin's sprite and keeps the pivot
		// offset added below from piling up over repeated updates.
		Icon = DefaultIcon();
		if (TargetParent)
		{
			Icon.Color = AttachedColor;
			MoveOnto(TargetParent->Location);
			Icon.PivotY += AttachedPivotOffset;
		}
		else
		{
			ShowRing(1);
			MoveOnto(At);
			Icon.Color = FreeColor;
		}
	}
	LastUpdateTime = Time;
}

void AInWorldOrderIconB::DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip)
{
	if (!IsDrawnFor(Canvas, bSkip))
		return;
	AInWorldIcon::DrawJEXHud(Canvas, HUD, Extra, bSkip);
	// A hidden icon goes on to the next step, unlike in the ring's class, because its marker has
	// to be switched off.
	if (IsPendingDelete())
		return;
	const bool Visible = (IconFlags & bVisible) != 0;
	SetMarkerRange(MarkerActor, Visible && !TargetParent && !TargetActor ? MarkerRange : 0);
	if (!Visible)
		return;
	// Without bPulse the marker stands at PulseHighScale. A pulse starts at PulseLowScale, and the
	// clamp holds its last value once PulseDuration has passed.
	FLOAT Scale = PulseHighScale;
	if (PulseFlags & bPulse)
	{
		// A pulse without a length stands at its end.
		const FLOAT T = PulseDuration > 0.f ? std::clamp((Now(this) - PulseStartTime) / PulseDuration, 0.f, 1.f) : 1.f;
		Scale = PulseLowScale + std::sin(T) * (PulseHighScale - PulseLowScale);
	}
	if (MarkerActor)
		MarkerActor->SetDrawScale(Scale);
	if (TargetParent)
		RideOnParent();
}

void AInWorldOrderIconB::UpdateIcons(const FVector& At)
{
	FLOAT Time = 0.f;
	if (!BeginIconUpdate(Time))
		return;
	if (TargetActor)
	{
		SpinAt(At, Time);
		SetMarkerRange(MarkerActor, 0);
		Overlay.Color.R = Overlay.Color.G = Overlay.Color.B = 0;
	}
	else
	{
		OverlayRotation.Yaw = 0;
		Icon = DefaultIcon();
		if (TargetParent)
		{
			Icon.Color = AttachedColor;
			SetMarkerRange(MarkerActor, 0);
			MoveOnto(TargetParent->Location);
			Icon.PivotY += AttachedPivotOffset;
		}
		else
		{
			MoveOnto(At);
			if (MarkerActor && OwningLevel)
			{
				FCheckResult Hit;
				// MoveOnto has to run first, since the trace starts from the new Location. At a
				// height of 100 it runs from 356 down to -900.
				const FVector Start = Location + FVector(0.f, 0.f, GroundAbove), End = Location - FVector(0.f, 0.f, GroundBelow);
				const bool Missed = OwningLevel->LineCheckFirstHit(Hit, this, End, Start, WorldTraceFlags, GroundExtent);
				// The line check answers true when it meets nothing; the marker then hovers 4
				// above the icon instead of 32 above the hit.
				const FVector Spot = Missed ? Location + FVector(0.f, 0.f, MarkerOnIcon) : Hit.Location + FVector(0.f, 0.f, MarkerOnGround);
				OwningLevel->TeleportActor(MarkerActor, Spot, false, false, false);
			}
			SetMarkerRange(MarkerActor, MarkerRange);
			Icon.Color = FreeColor;
		}
	}
	LastUpdateTime = Time;
}

void ATurretTargetIcon::DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip)
{
	if (!IsDrawnFor(Canvas, bSkip))
		return;
	AInWorldIcon::DrawJEXHud(Canvas, HUD, Extra, bSkip);
	if (IsPendingDelete())
		return;
	// The flat scale is set even for a hidden icon; a visible one gets its distance scale a few
	// lines on.
	if (RingActor)
		RingActor->SetDrawScale3D(FVector(TurretRingScale, TurretRingScale, TurretRingScale));
	if (!(IconFlags & bVisible))
		return;
	SetGlowAlphas(GlowActor, HalfGlowActor);
	const FLOAT Scale = DistanceRingScale();
	if (RingActor)
		RingActor->SetDrawScale3D(FVector(Scale, Scale, RingBaseScale));
	if (TargetParent)
	{
		// The pivot here is the offset plus 1 and leaves out the default sprite's pivot, so
		// RideOnParent would not give the same result.
		MoveOnto(TargetParent->Location);
		Icon.PivotY = AttachedPivotOffset + TurretRise;
	}
}
