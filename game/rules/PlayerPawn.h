#pragma once
#include "engine/framework/Interactions.h"
#include "game/pawns/InfantrySides.h"

// The human player's own soldier ("jexPlayerPawn" of "jexGameplay"): an
// American soldier that keeps itself out of its owner's first-person
// picture: asking it for its eye offset (which the player's view does in
// every frame outside behind view) sets bNotDrawnForOwner.
class AjexPlayerPawn : public AInfantryUSA
{
	DECLARE_CLASS(AjexPlayerPawn, AInfantryUSA, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/PlayerPawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexPlayerPawn()
	{}
	FVector GetEyeOffset() override;
};

// The static view ("jexStaticView" of "jexGameplay"): an interaction whose
// behaviour is all script.
class UjexStaticView : public UInteraction
{
	DECLARE_CLASS(UjexStaticView, UInteraction, UObject)
public:
	static const FNativeMemberList MemberList;
	UjexStaticView()
	{}
};
