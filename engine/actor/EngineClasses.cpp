#include "engine/actor/EngineClasses.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/ConvexVolume.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/level/Primitive.h"
#include "engine/level/physics/KarmaParams.h"
#include "engine/render/MaterialClasses.h"
#include "engine/render/RenderClasses.h"

namespace
{
	// Registers class T with its member list and its saved-game rule.
	template<class T, ESavedGameRule Rule = SAVEDGAME_Inherit> UClass* RegisterListed()
	{
		UClass* Class = T::GetClassObject();
		Class->NativeMembers = &T::MemberList;
		Class->SavedGameRule = Rule;
		return Class;
	}
}

// Each class registers with its saved-game rule as its second argument.
// Saved games leave out the objects that the map itself restores
// (SAVEDGAME_Skip): StaticMeshActor, Model, StaticMeshGroup,
// StaticMeshInstance, the reach records, NavigationPointLite, NavigationPoint,
// HudEffectBlood, HudEffectDirt, TerrainInfo, SceneManager and PathNode,
// while StaticMeshActorDestroy is kept (SAVEDGAME_Keep) although its base
// is left out. Model is the first of them here; each of the others takes
// its rule in its row when it joins, for example
//   &RegisterListed<AStaticMeshActor, SAVEDGAME_Skip>,
const FEngineClassAccessor EngineClassAccessors[] = {
	&RegisterListed<UActorLite>,
	&RegisterListed<AActor>,
	&RegisterListed<AInfo>,
	&RegisterListed<AZoneInfo>,
	&RegisterListed<ALevelInfo>,
	&RegisterListed<ULevelBase>,
	&RegisterListed<ULevel>,
	&RegisterListed<UPrimitive>,
	&RegisterListed<UModel, SAVEDGAME_Skip>,
	&RegisterListed<UPolys>,
	&RegisterListed<UConvexVolume>,
	&RegisterListed<ABrush>,
	&RegisterListed<AVolume>,
	&RegisterListed<ABlockingVolume>,
	&RegisterListed<APhysicsVolume>,
	&RegisterListed<ADefaultPhysicsVolume>,
	&RegisterListed<AVisBlockingVolume>,
	&RegisterListed<ADecoration>,
	&RegisterListed<UKMeshProps>,
	&RegisterListed<AKRepulsor>,
	&RegisterListed<UKarmaParamsCollision>,
	&RegisterListed<UKarmaParams>,
	&RegisterListed<UKarmaParamsRBFull>,
	&RegisterListed<UKarmaParamsSkel>,
#define MATERIAL_CLASS(T) &RegisterListed<T>,
#include "engine/render/MaterialClassList.inc"
#undef MATERIAL_CLASS
#define RENDER_CLASS(T) &RegisterListed<T>,
#include "engine/render/RenderClassList.inc"
#undef RENDER_CLASS
};
static_assert(sizeof(EngineClassAccessors) / sizeof(EngineClassAccessors[0]) == EngineClassCount, "every engine class counted");

void RegisterEngineClasses()
{
	for (INT i = 0; i < EngineClassCount; i++)
		EngineClassAccessors[i]();
}
