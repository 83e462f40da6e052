#pragma once
#include "engine/pawn/NavigationPoints.h"

// A navigation point at the corner of a wall or other cover ("CornerPoint"
// of "jexBase"), where a soldier takes cover and leans out to one side. It
// faces away from its wall (Rotation) and answers the cover question more
// generously than a plain point: besides the octants its cover byte marks,
// it covers the two octants beside the one behind it when that one is
// marked, since a soldier pressed against the corner is sheltered from the
// directions that flank the wall at his back.
class ACornerPoint : public ANavigationPoint
{
	DECLARE_CLASS(ACornerPoint, ANavigationPoint, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/sight/CornerPointMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ACornerPoint()
	{}

	// Posture 0 (the lowest), 1 (crouched) or 2 (standing) picks the cover
	// byte; any other posture has none and is never covered. A corner has no
	// stricter double cover: both tests answer the same.
	UBOOL ProvidesCoverFrom(FVector FromLocation, INT Posture) override;
	UBOOL ProvidesDoubleCoverFrom(FVector FromLocation, INT Posture) override;

	// The yaw octant (0 to 7) of the direction behind the point: (-1, 0, 0)
	// turned from the point's frame into the world by its Rotation.
	INT BackOctant() const;

	DECLARE_NATIVE(execProvidesCoverFrom)
};

// A corner point for tanks ("TankCornerPoint" of "jexBase"), whose cover
// bytes script sets directly.
class ATankCornerPoint : public ACornerPoint
{
	DECLARE_CLASS(ATankCornerPoint, ACornerPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	ATankCornerPoint()
	{}

	// The three cover bytes for postures 0, 1 and 2, stored as given.
	void SetCoverBits(BYTE Bits0, BYTE Bits1, BYTE Bits2);

	DECLARE_NATIVE(execSetCoverBits)
};
