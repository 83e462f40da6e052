/*
 * Registers two script classes and makes the player pawn's eye query also mark the pawn as hidden
 * from its owner.
 */
#include "game/rules/PlayerPawn.h"
#include "engine/actor/ConstructAdditions.h"

IMPLEMENT_CLASS_ADDING(AjexPlayerPawn, "jexGameplay", "jexPlayerPawn", CF_Config)
IMPLEMENT_CLASS(UjexStaticView, "jexGameplay", "jexStaticView", 0)

#define NATIVE_MEMBER_CLASS AjexPlayerPawn
#define NATIVE_MEMBER_NAME "jexPlayerPawn"
#define NATIVE_MEMBER_FILE "game/rules/PlayerPawnMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UjexStaticView, "jexStaticView")

FVector AjexPlayerPawn::GetEyeOffset()
{
	// Nothing here clears the bit, so it stays set after the call.
	ActorFlags2 |= bNotDrawnForOwner;
	return AInfantryUSA::GetEyeOffset();
}
