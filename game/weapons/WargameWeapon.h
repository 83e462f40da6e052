#pragma once
#include "game/weapons/JexWeapon.h"

class AController;

// The game's hand-held infantry weapons ("WargameWeapon" of
// "jexInventory"): over the game weapon, the first-person model's lag
// behind turns of the view and, zoomed, its slow random sway
// (AdjustWeaponAngle, which script calls every frame). What the player
// sees only: bullets take script's direction.
class AWargameWeapon : public AjexWeapon
{
	DECLARE_CLASS(AWargameWeapon, AjexWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/WargameWeaponMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Every default comes from the class's script defaults.
	AWargameWeapon()
	{}

	// The game weapon's zoom-out, then the weapon's own zoomed-out skin.
	UBOOL PlayZoomOut() override;

	// One frame of the model's movement with the sway amplitude Amplitude
	// (rotation units; a negative one counts as 0): the view lag while not
	// zoomed, the random sway while zoomed. The rotation goes to the lag or
	// sway bone of a skeletal mesh. Values a map or script gave (a zero
	// period, a negative speed limit) keep every value finite.
	void AdjustWeaponAngle(INT Amplitude);

	// The crosshair about the screen's centre, drawn by the game HUD while
	// it draws; the gap widens as the holder stands or moves and narrows
	// again over time.
	void DrawCrosshair(UCanvas* Canvas);
	// Forgets the crosshair's shared gap, its last level time and its
	// re-show delay, as at the start of a run.
	static void ForgetCrosshairState();

	DECLARE_NATIVE(execAdjustWeaponAngle)

private:
	void LagBehindView(AController* Controller);
	void RandomSway(INT Amplitude);
	void ApplyToBone(FName Bone);
	// One crosshair piece of the texture region (U, V, Width, Height) of
	// CrosshairMaterial, placed about (X, Y) at Gap by Placement (low
	// nibble 0 centred, 1 left, 2 right; high nibble 0 centred, 1 above,
	// 2 below), on whole pixels, in the canvas's draw colour.
	void DrawCrosshairPiece(UCanvas* Canvas, BYTE Placement, FLOAT X, FLOAT Y, FLOAT U, FLOAT V, FLOAT Width, FLOAT Height, FLOAT Gap);
};
