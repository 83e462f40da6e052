/*
 * Registers the keypoint classes and the note under the Engine package and defines the member list
 * each one declares, empty because none of them adds a native field.
 */
#include "engine/actor/Keypoints.h"

IMPLEMENT_CLASS(AKeypoint, "Engine", "Keypoint", 0)
IMPLEMENT_CLASS(AAIScript, "Engine", "AIScript", 0)
IMPLEMENT_CLASS(AClipMarker, "Engine", "ClipMarker", 0)
IMPLEMENT_CLASS(AInterpolationPoint, "Engine", "InterpolationPoint", 0)
IMPLEMENT_CLASS(APolyMarker, "Engine", "PolyMarker", 0)
IMPLEMENT_CLASS(ANote, "Engine", "Note", 0)

NATIVE_EMPTY_MEMBER_LIST(AKeypoint, "Keypoint")
NATIVE_EMPTY_MEMBER_LIST(AAIScript, "AIScript")
NATIVE_EMPTY_MEMBER_LIST(AClipMarker, "ClipMarker")
NATIVE_EMPTY_MEMBER_LIST(AInterpolationPoint, "InterpolationPoint")
NATIVE_EMPTY_MEMBER_LIST(APolyMarker, "PolyMarker")
NATIVE_EMPTY_MEMBER_LIST(ANote, "Note")
