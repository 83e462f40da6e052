#pragma once
#include "engine/actor/Actor.h"

// A movable prop. It lands only where it is supported: over an edge it
// tips off instead, up to five times in a row.
class ADecoration : public AActor
{
	DECLARE_CLASS(ADecoration, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/DecorationMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Tipping landings after which the decoration lands where it is.
	static constexpr INT MaxTippingLandings = 5;
	ADecoration() {}

	void ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations) override;
};
