#pragma once
#include "game/pawns/JexPawn.h"

// The tank's commander in its hatch ("TankCommanderPawn" of "jexCharacters")
// and the invisible body hit and aimed at for him
// ("TankCommanderPawnHitCylinder"): game pawns whose behaviour is all
// script's; the gun controllers and the player's aim treat them apart.
class ATankCommanderPawn : public AjexPawn
{
	DECLARE_CLASS(ATankCommanderPawn, AjexPawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankCommanderMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankCommanderPawn()
	{}
};

class ATankCommanderPawnHitCylinder : public AjexPawn
{
	DECLARE_CLASS(ATankCommanderPawnHitCylinder, AjexPawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankCommanderHitCylinderMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankCommanderPawnHitCylinder()
	{}
};
