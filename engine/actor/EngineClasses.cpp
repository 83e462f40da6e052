#include "engine/actor/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/ConvexVolume.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/level/Primitive.h"

namespace
{
	template<class T> UClass* RegisterListed()
	{
		UClass* Class = T::GetClassObject();
		Class->NativeMembers = &T::MemberList;
		return Class;
	}
}

const FEngineClassAccessor EngineClassAccessors[] = {
	&RegisterListed<UActorLite>,
	&RegisterListed<AActor>,
	&RegisterListed<AInfo>,
	&RegisterListed<AZoneInfo>,
	&RegisterListed<ALevelInfo>,
	&RegisterListed<ULevelBase>,
	&RegisterListed<ULevel>,
	&RegisterListed<UPrimitive>,
	&RegisterListed<UModel>,
	&RegisterListed<UPolys>,
	&RegisterListed<UConvexVolume>,
};
static_assert(sizeof(EngineClassAccessors) / sizeof(EngineClassAccessors[0]) == EngineClassCount, "every engine class counted");

void RegisterEngineClasses()
{
	for (INT i = 0; i < EngineClassCount; i++)
		EngineClassAccessors[i]();
}
