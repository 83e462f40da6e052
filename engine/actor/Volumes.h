#pragma once
#include "engine/actor/Actor.h"

class ADecorationList;

// A brush's scale: the unit value is Scale (1, 1, 1), Skew 0, SkewAxis 5.
struct FBrushScale
{
	FVector Scale;
	FLOAT Skew = 0.f;
	BYTE SkewAxis = 5;
	FBrushScale() : Scale(1.f, 1.f, 1.f) {}
};

// An actor whose shape is a BSP model of its own (Brush).
class ABrush : public AActor
{
	DECLARE_CLASS(ABrush, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/BrushMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ABrush()
	{}

	// Rebuilds the model's bounds after the edit, when there is a model.
	void PostEditChange() override;
	// The actor's frames with the pivot offset: the brush scales take no
	// part.
	FCoords GetLocalToWorldCoords() const override;
	FCoords GetWorldToLocalCoords() const override;
	// The brush's model, else the actor's primitive.
	UPrimitive* GetPrimitive(UBOOL bAlternate) override;
	UBOOL IsBrush() override { return 1; }

	// Takes place, turn, pivot and scales from Other and rebuilds the
	// model's bounds.
	virtual void CopyPosRotScaleFrom(ABrush* Other);
	// Unit scales, and place, turn and pivot at zero.
	virtual void InitPosRotScale();
};

// A brush that marks a region of the level.
class AVolume : public ABrush
{
	DECLARE_CLASS(AVolume, ABrush, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/VolumeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AVolume()
	{}

	UBOOL IsVolume() override { return 1; }
	// The actor's begin-play; the online build also walks the named
	// decoration list's counts (ADecorationList::DrawCopies), which
	// places nothing.
	void PostBeginPlay() override;
	// Volume checks (0x8) find volumes; other traces only those flagged
	// for them or, as level geometry, those asking for it (0x80).
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
	void CheckVolumeTouches() override {}
	void CheckPhysicsVolumes(TArray<AActor*>& Volumes) override { (void)Volumes; }

	// Whether Point lies inside the brush; without a brush, nothing does.
	bool Encompasses(const FVector& Point);

	DECLARE_NATIVE(execEncompasses)
};

// A volume that stops actors.
class ABlockingVolume : public AVolume
{
	DECLARE_CLASS(ABlockingVolume, AVolume, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/BlockingVolumeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ABlockingVolume()
	{}
};

// A volume that gives its region physics and keeps track of its zone.
class APhysicsVolume : public AVolume
{
	DECLARE_CLASS(APhysicsVolume, AVolume, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/PhysicsVolumeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The priority of the level's default physics volume.
	static constexpr INT DefaultVolumePriority = -1000000;
	APhysicsVolume() {}

	// Follows its zone like any actor and is its own physics volume.
	void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
};

// The level's physics volume for everything in no other.
class ADefaultPhysicsVolume : public APhysicsVolume
{
	DECLARE_CLASS(ADefaultPhysicsVolume, APhysicsVolume, UObject)
public:
	static const FNativeMemberList MemberList;
	ADefaultPhysicsVolume() {}
};

// A volume that marks a region for the renderer.
class AVisBlockingVolume : public AVolume
{
	DECLARE_CLASS(AVisBlockingVolume, AVolume, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/VisBlockingVolumeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AVisBlockingVolume()
	{}
};
