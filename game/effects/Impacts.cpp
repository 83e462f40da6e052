// The impact classes.
#include "game/effects/Impacts.h"

// MaterialImpactMembers.inc is included here for the rows and in the class for the declarations,
// so one edit there changes both.
IMPLEMENT_CLASS(AMaterialImpact, "jexEffects", "MaterialImpact", CF_Transient)
IMPLEMENT_CLASS(UImpactManager, "jexBase", "ImpactManager", CF_Transient)

#define NATIVE_MEMBER_CLASS AMaterialImpact
#define NATIVE_MEMBER_NAME "MaterialImpact"
#define NATIVE_MEMBER_FILE "game/effects/MaterialImpactMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UImpactManager, "ImpactManager")
