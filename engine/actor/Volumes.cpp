/*
 * Registers the brush and volume classes with their script member lists and gives brushes their
 * coordinate frames, bounds upkeep and inside test. The two frame methods read the same pivot,
 * rotation and location and must stay inverses of each other. Methods that use the Brush model
 * test it first, since a brush may have none. An edit or a copied placement ends in a rebuild of
 * the model's bounds.
 */
#include "engine/actor/Volumes.h"
#include "core/math/MathGlobals.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Model.h"

IMPLEMENT_CLASS(ABrush, "Engine", "Brush", 0)
IMPLEMENT_CLASS(AVolume, "Engine", "Volume", 0)
IMPLEMENT_CLASS(ABlockingVolume, "Engine", "BlockingVolume", 0)
IMPLEMENT_CLASS(APhysicsVolume, "Engine", "PhysicsVolume", CF_NativeReplication)
IMPLEMENT_CLASS(ADefaultPhysicsVolume, "Engine", "DefaultPhysicsVolume", 0)
IMPLEMENT_CLASS(AVisBlockingVolume, "Engine", "VisBlockingVolume", 0)

#define NATIVE_MEMBER_CLASS ABrush
#define NATIVE_MEMBER_NAME "Brush"
#define NATIVE_MEMBER_FILE "engine/actor/BrushMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AVolume
#define NATIVE_MEMBER_NAME "Volume"
#define NATIVE_MEMBER_FILE "engine/actor/VolumeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ABlockingVolume
#define NATIVE_MEMBER_NAME "BlockingVolume"
#define NATIVE_MEMBER_FILE "engine/actor/BlockingVolumeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS APhysicsVolume
#define NATIVE_MEMBER_NAME "PhysicsVolume"
#define NATIVE_MEMBER_FILE "engine/actor/PhysicsVolumeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AVisBlockingVolume
#define NATIVE_MEMBER_NAME "VisBlockingVolume"
#define NATIVE_MEMBER_FILE "engine/actor/VisBlockingVolumeMembers.inc"
#include "core/object/NativeMemberRows.inc"

// The default physics volume adds no members.
static_assert(sizeof(ADefaultPhysicsVolume) == sizeof(APhysicsVolume), "the default physics volume adds no members");
const FNativeMemberList ADefaultPhysicsVolume::MemberList = {"DefaultPhysicsVolume", (INT)sizeof(ADefaultPhysicsVolume), nullptr, 0};

void ABrush::PostEditChange()
{
	AActor::PostEditChange();
	if (Brush)
		Brush->BuildBound();
}

// The pivot comes off before the turn, so local point PrePivot lands on Location at any rotation:
// with PrePivot (16, 0, 0) and Location (100, 0, 0), local (16, 0, 0) becomes (100, 0, 0).
FCoords ABrush::GetLocalToWorldCoords() const
{
	return ((GlobalMath.UnitCoords + (-PrePivot)) / Rotation) + Location;
}

// Undoes the steps of GetLocalToWorldCoords in reverse order; a change to one needs its
// counterpart in the other.
FCoords ABrush::GetWorldToLocalCoords() const
{
	return ((GlobalMath.UnitCoords - Location) * Rotation) - (-PrePivot);
}

UPrimitive* ABrush::GetPrimitive(UBOOL bAlternate)
{
	(void)bAlternate;
	return Brush ? (UPrimitive*)Brush : AActor::GetPrimitive(0);
}

void ABrush::CopyPosRotScaleFrom(ABrush* Other)
{
	if (!Other)
		return;
	Location = Other->Location;
	Rotation = Other->Rotation;
	PrePivot = Other->PrePivot;
	BrushScale = Other->BrushScale;
	BrushScale2 = Other->BrushScale2;
	if (Brush)
		Brush->BuildBound();
}

void ABrush::InitPosRotScale()
{
	BrushScale = FBrushScale();
	BrushScale2 = FBrushScale();
	Location = FVector(0.f, 0.f, 0.f);
	Rotation = FRotator();
	PrePivot = FVector(0.f, 0.f, 0.f);
}

bool AVolume::Encompasses(const FVector& Point)
{
	FCheckResult Hit;
	// A PointCheck result of 0 counts as inside; the zero extent tests the bare point.
	return Brush && Brush->PointCheck(Hit, this, Point, FVector(0.f, 0.f, 0.f), 0) == 0;
}

void APhysicsVolume::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
	if (HasBits(ActorFlags2, bDeleted))
		return;
	RefreshZoneRegion(bTest, bForceRefresh);
	// Set after the refresh, so this volume replaces whatever the refresh left here.
	PhysicsVolume = this;
}
