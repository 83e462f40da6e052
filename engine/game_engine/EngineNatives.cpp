/*
 * Finds the routine of a native function by its registered name. The table here holds some of the
 * engine's natives; the rest are known to finders kept with their own areas, which
 * FindEngineNative asks in turn until one answers. RegisterEngineNativeNumbers relies on this
 * lookup to fill the numbered slots, and ListUnboundEngineNativeNumbers uses it to report the
 * names that nobody knows.
 */
#include "engine/framework/Canvas.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/Projectors.h"
#include "engine/render/Ocean.h"
#include "engine/framework/GameStats.h"
#include "engine/framework/HUD.h"
#include "engine/framework/Interactions.h"
#include "engine/matinee/SceneManager.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverPoint.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/render/TexturePool.h"

namespace
{
	// The name rows of the engine classes' natives ("int" + class + "exec"
	// + function name).
	FNativeRow EngineNatives[] = {
		{"intAActorexecSetPhysics", &AActor::execSetPhysics, nullptr},
		{"intAActorexecAutonomousPhysics", &AActor::execAutonomousPhysics, nullptr},
		{"intAActorexecMoveSmooth", &AActor::execMoveSmooth, nullptr},
		{"intAActorexecGetNearestNavpoint", &AActor::execGetNearestNavpoint, nullptr},
		{"intAActorexecConfigureInterlacedTick", &AActor::execConfigureInterlacedTick, nullptr},
		{"intAActorexecComputeAttenuation", &AActor::execComputeAttenuation, nullptr},
		{"intALevelInfoexecGetLocalPlayerController", &ALevelInfo::execGetLocalPlayerController, nullptr},
		{"intALevelInfoexecS_Localize", &ALevelInfo::execS_Localize, nullptr},
		{"intALevelInfoexecIfTimeOut", &ALevelInfo::execIfTimeOut, nullptr},
		{"intALevelInfoexecGetMultiplayerMode", &ALevelInfo::execGetMultiplayerMode, nullptr},
		{"intALevelInfoexecResetLevelInNative", &ALevelInfo::execResetLevelInNative, nullptr},
		{"intAPawnexecSameTeamAs", &APawn::execSameTeamAs, nullptr},
		{"intAPawnexecEyePosition", &APawn::execEyePosition, nullptr},
		{"intAPawnexecCheckBob_Pawn_CPP", &APawn::execCheckBob_Pawn_CPP, nullptr},
		{"intAPawnexecFaceRotation", &APawn::execFaceRotation, nullptr},
		{"intAPawnexecForceCrouch", &APawn::execForceCrouch, nullptr},
		{"intAPawnexecForceUnCrouch", &APawn::execForceUnCrouch, nullptr},
		{"intAPawnexecForceGoProne", &APawn::execForceGoProne, nullptr},
		{"intAPawnexecrotateToward", &APawn::execrotateToward, nullptr},
		{"intAHUDexecDraw3DLine", &AHUD::execDraw3DLine, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

// The result points at the row inside the table that holds it, not at a copy. No class check
// happens here: a numbered native gets that from ClassCheckedNative, which wraps the routine
// found.
FNativeRow* FindEngineNative(const TCHAR* Name)
{
	// The local table comes first. "intAPawnexecEyePosition" has a row above, so it is answered
	// here and no finder is called.
	if (FNativeRow* Row = FindNativeRow(EngineNatives, Name))
		return Row;
	// From here on each finder gets the full name, and null passes the search to the next one. The
	// class inside the name does not select a finder, so a new finder has to be added to this
	// chain before its natives can be found.
	if (FNativeRow* Row = FindActorPlacementNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorSmallNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorMapNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorSoundNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorIteratorNative(Name))
		return Row;
	if (FNativeRow* Row = FindInteractionNative(Name))
		return Row;
	if (FNativeRow* Row = FindStatsActorNative(Name))
		return Row;
	if (FNativeRow* Row = FindNavigationPointNative(Name))
		return Row;
	if (FNativeRow* Row = FindNavigationPointLiteNative(Name))
		return Row;
	if (FNativeRow* Row = FindControllerNative(Name))
		return Row;
	if (FNativeRow* Row = FindAnimPawnFaceNative(Name))
		return Row;
	if (FNativeRow* Row = FindPlayerMoveNative(Name))
		return Row;
	if (FNativeRow* Row = FindPlayerKeyActionNative(Name))
		return Row;
	if (FNativeRow* Row = FindPlayerMenuNative(Name))
		return Row;
	if (FNativeRow* Row = FindPlayerInputNative(Name))
		return Row;
	if (FNativeRow* Row = FindControllerMoveNative(Name))
		return Row;
	if (FNativeRow* Row = FindPlayerViewNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorStateNative(Name))
		return Row;
	// Order matters only if two finders know the same name: the earlier one then hides the later.
	if (FNativeRow* Row = FindActorAnimNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorBoneNative(Name))
		return Row;
	if (FNativeRow* Row = FindActorTraceNative(Name))
		return Row;
	if (FNativeRow* Row = FindWeaponFireNative(Name))
		return Row;
	if (FNativeRow* Row = FindGameInfoNative(Name))
		return Row;
	if (FNativeRow* Row = FindStaticMeshActorNative(Name))
		return Row;
	if (FNativeRow* Row = FindCoverPointNative(Name))
		return Row;
	if (FNativeRow* Row = FindRouteNative(Name))
		return Row;
	if (FNativeRow* Row = FindControllerSightNative(Name))
		return Row;
	if (FNativeRow* Row = FindPickupNavigationNative(Name))
		return Row;
	if (FNativeRow* Row = FindWeaponContractNative(Name))
		return Row;
	if (FNativeRow* Row = FindCanvasNative(Name))
		return Row;
	if (FNativeRow* Row = FindAnimPawnNative(Name))
		return Row;
	if (FNativeRow* Row = FindSceneManagerNative(Name))
		return Row;
	if (FNativeRow* Row = FindParticleEmitterNative(Name))
		return Row;
	if (FNativeRow* Row = FindEmitterNative(Name))
		return Row;
	if (FNativeRow* Row = FindProjectorNative(Name))
		return Row;
	if (FNativeRow* Row = FindOceanNative(Name))
		return Row;
	// The last finder's answer is returned as it is, so its null becomes the null of the whole
	// search. For a numbered native, that means RegisterEngineNativeNumbers leaves its slot
	// untouched and ListUnboundEngineNativeNumbers lists its number.
	return FindTextureNative(Name);
}
