// The animated pawn's class, its member list and natives.
#include "engine/pawn/AnimPawn.h"
#include "core/script/Script.h"

// Registers the animated pawn's class, expands its member list and ties the registered names of
// its look, aim and direction natives to their exec methods. FindAnimPawnNative searches that
// table by name. The caption and rank natives are not in it; they are found through
// FindAnimPawnFaceNative.
IMPLEMENT_CLASS(AAnimPawn, "Engine", "AnimPawn", CF_Config)

#define NATIVE_MEMBER_CLASS AAnimPawn
#define NATIVE_MEMBER_NAME "AnimPawn"
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The all-null row closes the table, so a new native goes above it.
	FNativeRow AnimPawnNatives[] = {
		{"intAAnimPawnexecSetLookAtTarget", &AAnimPawn::execSetLookAtTarget, nullptr},
		{"intAAnimPawnexecSetAimAtTarget", &AAnimPawn::execSetAimAtTarget, nullptr},
		{"intAAnimPawnexecSetLookAtPoint", &AAnimPawn::execSetLookAtPoint, nullptr},
		{"intAAnimPawnexecSetAimAtPoint", &AAnimPawn::execSetAimAtPoint, nullptr},
		{"intAAnimPawnexecStopLookAt", &AAnimPawn::execStopLookAt, nullptr},
		{"intAAnimPawnexecResetLookAt", &AAnimPawn::execResetLookAt, nullptr},
		{"intAAnimPawnexecResetLookAtImmediate", &AAnimPawn::execResetLookAtImmediate, nullptr},
		{"intAAnimPawnexecGet4WayDirection", &AAnimPawn::execGet4WayDirection, nullptr},
		{"intAAnimPawnexecGet4WayDirectionVel", &AAnimPawn::execGet4WayDirectionVel, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindAnimPawnNative(const TCHAR* Name)
{
	return FindNativeRow(AnimPawnNatives, Name);
}
