#pragma once
#include "core/containers/Array.h"
#include "engine/pawn/NavigationPoints.h"

struct FNativeRow;

typedef DWORD FCoverDestructibleIds[4];

// A navigation point where soldiers take cover. SetCoverBits measures, for
// each of eight yaws and three heights above the floor, whether world
// geometry blocks a line from the point. Every cover point stays in
// GCoverPoints while its object exists, so that a destroyed static mesh can
// make the points that depend on it measure again.
class ACoverPoint : public ANavigationPoint
{
	DECLARE_CLASS(ACoverPoint, ANavigationPoint, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/CoverPointMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Enters the point in GCoverPoints.
	ACoverPoint();
	// Leaves GCoverPoints: class defaults and the points of an unloaded
	// level are destroyed without an actor Destroy.
	~ACoverPoint() override;
	// The class object is built anew with the object system (before any
	// cover point): the registry of an earlier object system went with its
	// heap and starts empty again.
	static void StaticConstructor(UObject* Defaults);

	// The 25 line checks: the floor below the point, then eight directions
	// times three bands. Copies the bytes into the light record when there
	// is one; without a floor the bytes are 0 and the record is kept.
	void SetCoverBits();
	DECLARE_NATIVE(execSetCoverBits)

	// Appends Point (when given) to the registry and returns it.
	static TArray<ACoverPoint*>& RegisterCoverPoint(ACoverPoint* Point);
	// The hook of a destroyed destructible static mesh: every registered
	// point naming DestructibleId measures again and is no longer blocked.
	static void DestructibleDestroyed(DWORD DestructibleId);
};

// The registry of live cover points, in construction order.
extern TArray<ACoverPoint*> GCoverPoints;

FNativeRow* FindCoverPointNative(const TCHAR* Name);
