#pragma once
#include "engine/actor/Actor.h"

// Markers the designer places that stand for no thing in the world: key
// points (script points, clip and poly markers, interpolation points) and
// notes.
class AKeypoint : public AActor
{
	DECLARE_CLASS(AKeypoint, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AKeypoint()
	{}
};

class AAIScript : public AKeypoint
{
	DECLARE_CLASS(AAIScript, AKeypoint, UObject)
public:
	static const FNativeMemberList MemberList;
	AAIScript()
	{}
};

class AClipMarker : public AKeypoint
{
	DECLARE_CLASS(AClipMarker, AKeypoint, UObject)
public:
	static const FNativeMemberList MemberList;
	AClipMarker()
	{}
};

class AInterpolationPoint : public AKeypoint
{
	DECLARE_CLASS(AInterpolationPoint, AKeypoint, UObject)
public:
	static const FNativeMemberList MemberList;
	AInterpolationPoint()
	{}
	void PostEditChange() override { AActor::PostEditChange(); }
	// A path point that moves leaves the scenes' paths as they are.
	void NotifyMoved() override {}
};

class APolyMarker : public AKeypoint
{
	DECLARE_CLASS(APolyMarker, AKeypoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APolyMarker()
	{}
};

class ANote : public AActor
{
	DECLARE_CLASS(ANote, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ANote()
	{}
};
