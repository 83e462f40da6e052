#pragma once
#include "game/icons/InWorldIcon.h"

class AUnit;
class UMaterial;

// The unit icon ("InWorldUnitIcon" of "jexBase"): marks a squad unit. In
// the normal view it draws a backdrop tile of the HUD's sheet, a clock (a
// filled sector showing ClockPercent, as the unit's suppression) and its
// sprites; in the tactical view team-coloured sprites, hiding itself when
// it has nothing to say to the player. Order icons ride on it in slots.
class AInWorldUnitIcon : public AInWorldAttachTarget
{
	DECLARE_CLASS(AInWorldUnitIcon, AInWorldAttachTarget, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/UnitIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldUnitIcon()
	{}

	// A full turn of the clock is cut into wedges of this angle (16 at
	// most).
	static constexpr FLOAT ClockStep = 0.39269906f;

	// Frees the script's records.
	void Destroy() override;
	// Relevance first (the viewing player's answer), then the icon's own
	// placement.
	void UpdatePlacement(UCanvas* Canvas) override;
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	AActor* GetMarkedActor() override;
	// The unit's leader is not on Other's team.
	UBOOL IsTargetableBy(AActor* Other) override;

	// The clock sector of M's texels (U, V, UL, VL) about Location's
	// projection: Radius in pixels, Percent (held to 0..100) empty, the
	// filled part from straight up turning left, one flush before it.
	void RenderClock(UMaterial* M, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, const FVector& Location, FLOAT Radius, FLOAT Percent, UCanvas* C);
	// The suppression clock with its backdrop, sized by SX and SY, of T.
	void DrawSuppressionClock(UCanvas* C, UMaterial* T, FLOAT SX, FLOAT SY);
	// The order mode: shown from any distance while on.
	void SetOrderMode(bool bOn);
	// The clock colour's step toward its target, the clock at ClockAlpha.
	void StepClockColor(BYTE ClockAlpha);

	DECLARE_NATIVE(execRenderClock)
	DECLARE_NATIVE(execMyDrawSuppressionClock)
	DECLARE_NATIVE(execSetOrderMode)

private:
	// The sprite and size fields a draw overwrites, back from the class
	// defaults.
	void RestoreDrawnFields();
	// Whether the icon's screen box lies on the HUD's reference screen.
	bool ScreenBoxInside(UCanvas* Canvas, AHUD* HUD) const;
};
