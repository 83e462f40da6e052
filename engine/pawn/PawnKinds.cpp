#include "engine/pawn/PawnKinds.h"

IMPLEMENT_CLASS(AScout, "Engine", "Scout", CF_Config)
IMPLEMENT_CLASS(AVehicle, "Engine", "Vehicle", CF_NativeReplication | CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AScout, "Scout")
NATIVE_EMPTY_MEMBER_LIST(AVehicle, "Vehicle")
