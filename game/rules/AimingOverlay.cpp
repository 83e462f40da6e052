// The wargame player controller's grenade and mortar aiming overlay, which
// the wargame HUD draws every frame: the grenade icon (white, or red with
// the count beside it), the grenade target's update and its marker's hide,
// and while the player aims a mortar its target marker, the target's
// placement and the arc from the gun to it.
#include "game/rules/WargamePlayerController.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/Property.h"
#include "engine/framework/Canvas.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/hud/JexHUD.h"
#include "game/icons/InWorldIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/GameplayPackage.h"
#include "game/weapons/TurretWeapon.h"

namespace
{
	// The icon's place on the screen and on its sheet, and the count's.
	constexpr FLOAT AimIconX = 100.f, AimIconY = 60.f, AimIconSize = 36.f;
	constexpr FLOAT AimIconU = 43.f, AimIconV = 105.f, AimIconUL = 18.f, AimIconVL = 21.f;
	constexpr FLOAT AimCountX = 120.f, AimCountY = 60.f;

	// The in-world icon that wants to be shown by its own decision, asked
	// to hide.
	void HideIfShowing(AActor* Actor)
	{
		AInWorldIcon* Icon = Cast<AInWorldIcon>(Actor);
		if (!Icon || (Icon->IconFlags & (AInWorldIcon::bFollowParent | AInWorldIcon::bManualVisibility)) ||
			!(Icon->IconFlags & AInWorldIcon::bShouldShow))
			return;
		Icon->IconFlags &= ~AInWorldIcon::bShouldShow;
		Icon->RequestState(FName(NAME_Disappearing));
	}

	// The mortar marker's "bTargetValid" (its script class's own flag), read
	// and cleared by name; a marker without it counts as not valid.
	UBoolProperty* TargetValidFlag(AActor* Icon)
	{
		return Icon ? FindField<UBoolProperty>(Icon->Class, "bTargetValid") : nullptr;
	}
	bool IsTargetValid(AActor* Icon)
	{
		UBoolProperty* Flag = TargetValidFlag(Icon);
		return Flag && (*(DWORD*)((BYTE*)Icon + Flag->Offset) & Flag->ValueBit) != 0;
	}
	void ClearTargetValid(AActor* Icon)
	{
		if (UBoolProperty* Flag = TargetValidFlag(Icon))
			*(DWORD*)((BYTE*)Icon + Flag->Offset) &= ~Flag->ValueBit;
	}
}

void AWargamePlayerController::PreDrawHUD()
{
	RegisterJexGameplayNames();
}

void AWargamePlayerController::DrawAimingOverlay(UCanvas* Canvas, AHUD* HUD)
{
	if (!Canvas)
		return;
	const FCanvasColour NoFog;
	if (PlayerFlags3 & bShowAimingIcon)
		Canvas->DrawTile(GrenadeIconTexture, FCanvasColour{1.f, 1.f, 1.f, 1.f}, NoFog, 0, AimIconX, AimIconY, AimIconSize, AimIconSize,
			AimIconU, AimIconV, AimIconUL, AimIconVL, 0.f);
	else if ((PlayerFlags3 & bShowAimingCount) && AimingCount > 0)
	{
		Canvas->DrawTile(GrenadeIconTexture, FCanvasColour{1.f, 0.f, 0.f, 1.f}, NoFog, 0, AimIconX, AimIconY, AimIconSize, AimIconSize,
			AimIconU, AimIconV, AimIconUL, AimIconVL, 0.f);
		Canvas->DrawColour = FColor(0, 255, 0, 255);
		Canvas->CursorX = AimCountX;
		Canvas->CursorY = AimCountY;
		Canvas->DrawText(*FString::Printf("%d", AimingCount), 0, 1.f, 1.f);
	}

	if (!(PlayerFlags2 & bAimNoZoom) && (PlayerFlags2 & bAimZoom3) && (WargameFlags & bUpdateGrenadeTarget))
		CallEventWith(this, GAMEPLAY_UpdateGrenadeTargetLocation, nullptr, 0);
	if (!(PlayerFlags3 & bKeepGrenadeTarget))
		HideIfShowing(GrenadeTargetIcon);

	if ((JexFlags & bMortarAiming) && JexPawn && JexPawn->Turret)
	{
		CallEventWith(this, GAMEPLAY_ShowMortarTargetIcon, nullptr, 0);
		// The marker shows where the previous frame placed it.
		if (AInWorldIcon* Marker = Cast<AInWorldIcon>(MortarTargetIcon))
			Marker->DrawJEXHud(Canvas, Cast<AjexHUD>(HUD), 0, 0);
		PlaceMortarTarget();
	}
	else
		HideIfShowing(MortarTargetIcon);
}

void AWargamePlayerController::PlaceMortarTarget()
{
	if (!OwningLevel || !JexPawn || !JexPawn->Turret)
		return;
	const FVector Zero(0.f, 0.f, 0.f);
	AActor* Geometry = OwningLevel->GetLevelInfo();
	FVector S = CachedViewLocation;
	const FVector E = S + (GlobalMath.UnitCoords / CachedViewRotation).XAxis * MortarTraceReach;
	FCheckResult Hit;
	bool bPlaced = false;
	if (OwningLevel->LineCheckFirstHit(Hit, Pawn, E, S, MortarTraceFlags, Zero))
		S = E;
	else if (!Hit.Actor || Hit.Actor == Geometry)
	{
		MortarTargetLocation = Hit.Location + FVector(0.f, 0.f, MortarMarkerLift);
		bPlaced = true;
	}
	else
		S = Hit.Location + Hit.Normal * MortarHitBackOff;
	if (!bPlaced)
	{
		if (OwningLevel->LineCheckFirstHit(Hit, Pawn, S + FVector(0.f, 0.f, -MortarDropReach), S, MortarTraceFlags, Zero))
			ClearTargetValid(MortarTargetIcon);
		else
			MortarTargetLocation = Hit.Location + Hit.Normal * MortarMarkerLift;
	}

	if ((MortarReferencePoint - MortarTargetLocation).SizeSquared() < MortarMinRange * MortarMinRange)
	{
		JexFlags &= ~bMortarTargetFar;
		ClearTargetValid(MortarTargetIcon);
	}
	else
		JexFlags |= bMortarTargetFar;

	// Without a marker the target counts as not valid: no arc.
	if (!IsTargetValid(MortarTargetIcon))
		return;
	const FVector Gun = JexPawn->Turret->Location;
	const FVector Mid = (MortarTargetLocation + Gun + FVector(0.f, 0.f, MortarArcRise)) * 0.5f;
	const FVector Axis = MortarTargetLocation - Gun;
	DrawTargetArc(Mid, Axis, FVector(0.f, 0.f, 1.f), MortarArcStart, MortarArcEnd, Axis.Size() * 0.5f, MortarArcSegments);
}
