// The wargame player controller's class and its zoom query; its aim target
// is chosen in AimTarget.cpp, its natives are in
// WargameControllerNatives.cpp.
#include "game/rules/WargamePlayerController.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Material.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/TurretWeapon.h"

IMPLEMENT_CLASS_ADDING(AWargamePlayerController, "jexGameplay", "WargamePlayerController", CF_Config)

#define NATIVE_MEMBER_CLASS AWargamePlayerController
#define NATIVE_MEMBER_NAME "WargamePlayerController"
#define NATIVE_MEMBER_FILE "game/rules/WargamePlayerControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

UBOOL AWargamePlayerController::IsZoomed()
{
	if (!JexPawn)
		return CurrentFOV < DefaultFOV;
	// Tested before the held weapon, so a gunner with no weapon in hand still gets the turret's
	// answer.
	if (JexPawn->PawnFlags & AjexPawn::bManningTurret)
		return JexPawn->Turret && JexPawn->Turret->IsZoomedView();
	if (!JexPawn->Weapon)
		return 0;
	if (Pawn && Pawn->IsLocallyControlled())
	{
		// The cast gives null for a weapon of another class, which then counts as not zoomed
		// whatever the field of view.
		AjexWeapon* Weapon = Cast<AjexWeapon>(JexPawn->Weapon);
		return Weapon && (Weapon->JexWeaponFlags & AjexWeapon::bZoomed);
	}
	// Without local control the field of view decides, strictly: with a default of 85, 60 is
	// zoomed and 85 is not.
	return CurrentFOV < DefaultFOV;
}
