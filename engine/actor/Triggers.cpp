#include "engine/actor/Triggers.h"

IMPLEMENT_CLASS(ATriggers, "Engine", "Triggers", 0)
IMPLEMENT_CLASS(AAvoidMarker, "Engine", "AvoidMarker", 0)
IMPLEMENT_CLASS(ALineOfSightTrigger, "Engine", "LineOfSightTrigger", 0)
IMPLEMENT_CLASS(ATrigger, "Engine", "Trigger", 0)

NATIVE_EMPTY_MEMBER_LIST(ATriggers, "Triggers")
NATIVE_EMPTY_MEMBER_LIST(AAvoidMarker, "AvoidMarker")
NATIVE_EMPTY_MEMBER_LIST(ALineOfSightTrigger, "LineOfSightTrigger")
NATIVE_EMPTY_MEMBER_LIST(ATrigger, "Trigger")
