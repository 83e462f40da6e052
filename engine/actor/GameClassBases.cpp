/*
 * Registers eight small engine classes and gives each one a native member list. Three of them take
 * their member rows from an .inc file, pulled in by setting the NATIVE_MEMBER macros before each
 * include of the shared row builder. The other five have no members of their own, so their lists
 * are written by hand, and a compile-time size check holds them to the size of their base.
 */
#include "engine/actor/GameClassBases.h"

IMPLEMENT_CLASS(USoundProps, "Engine", "SoundProps", 0)
IMPLEMENT_CLASS(UIImpactManager, "Engine", "IImpactManager", CF_Transient)
IMPLEMENT_CLASS(UISeeAndSuppressCache, "Engine", "ISeeAndSuppressCache", CF_Transient)
IMPLEMENT_CLASS(AAttachedPart, "Engine", "AttachedPart", 0)
IMPLEMENT_CLASS(AIAISpeechManager, "Engine", "IAISpeechManager", CF_Transient)
IMPLEMENT_CLASS(AIJexPawnList, "Engine", "IJexPawnList", 0)
IMPLEMENT_CLASS(AIMG42Factory, "Engine", "IMG42Factory", 0)
IMPLEMENT_CLASS(AJexFluidSurface, "Engine", "JexFluidSurface", 0)

#define NATIVE_MEMBER_CLASS USoundProps
#define NATIVE_MEMBER_NAME "SoundProps"
#define NATIVE_MEMBER_FILE "engine/actor/SoundPropsMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AIMG42Factory
#define NATIVE_MEMBER_NAME "IMG42Factory"
#define NATIVE_MEMBER_FILE "engine/actor/MG42FactoryMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AJexFluidSurface
#define NATIVE_MEMBER_NAME "JexFluidSurface"
#define NATIVE_MEMBER_FILE "engine/actor/FluidSurfaceMembers.inc"
#include "core/object/NativeMemberRows.inc"

// The classes that add no members.
static_assert(sizeof(UIImpactManager) == sizeof(UObject) && sizeof(UISeeAndSuppressCache) == sizeof(UObject) && sizeof(AAttachedPart) == sizeof(AActor) && sizeof(AIAISpeechManager) == sizeof(AActor) &&
		sizeof(AIJexPawnList) == sizeof(AActor),
	"the interface bases add no members");
// Hand-written lists carry the class name, its size, and no rows with a count of 0. The name must
// match the one given to IMPLEMENT_CLASS above.
const FNativeMemberList UIImpactManager::MemberList = {"IImpactManager", (INT)sizeof(UIImpactManager), nullptr, 0};
const FNativeMemberList UISeeAndSuppressCache::MemberList = {"ISeeAndSuppressCache", (INT)sizeof(UISeeAndSuppressCache), nullptr, 0};
const FNativeMemberList AAttachedPart::MemberList = {"AttachedPart", (INT)sizeof(AAttachedPart), nullptr, 0};
const FNativeMemberList AIAISpeechManager::MemberList = {"IAISpeechManager", (INT)sizeof(AIAISpeechManager), nullptr, 0};
// GetAllPawns is virtual but adds no data, so the size still equals the actor's.
const FNativeMemberList AIJexPawnList::MemberList = {"IJexPawnList", (INT)sizeof(AIJexPawnList), nullptr, 0};
