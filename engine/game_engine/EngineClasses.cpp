/*
 * Hooks the engine's classes into the object system through a table of registration functions, one
 * row for each class. A row fetches the class object and puts the native member list and the
 * saved-game rule on it; the actor and controller rows add their latent polls.
 * RegisterEngineClasses runs the rows in table order, and only then registers the native numbers,
 * puts in the engine's links and resets the particle drawing. A link that is no longer the default
 * is left alone. A new class needs a row here and a raised class count.
 */
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/ModelSection.h"
#include "engine/render/Material.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/SceneViews.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/DecorationList.h"
#include "engine/actor/Keypoints.h"
#include "engine/actor/LevelRecords.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/Triggers.h"
#include "engine/actor/Lights.h"
#include "engine/actor/Mover.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/PendingLevel.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/Cue.h"
#include "engine/audio/I3DL2Listener.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "engine/audio/Sound.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/MeshEmitter.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/effects/SparkEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/effects/TrailEmitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/effects/Projectors.h"
#include "engine/matinee/SceneManager.h"
#include "engine/matinee/SubActions.h"
#include "engine/render/MaterialKindLink.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/CanvasLink.h"
#include "engine/pawn/EngineWeaponLink.h"
#include "engine/framework/Console.h"
#include "engine/framework/FileLog.h"
#include "engine/framework/GameStats.h"
#include "engine/framework/HUD.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/ScoreBoard.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/ConvexVolume.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/level/Primitive.h"
#include "engine/level/physics/KarmaParams.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/MeshProxy.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/mesh/StaticMeshClasses.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/CheatManager.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverPoint.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/PawnAnimExtra.h"
#include "engine/pawn/ReachEdges.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/pawn/Player.h"
#include "engine/render/MaterialClasses.h"
#include "engine/render/RenderClasses.h"
#include "engine/render/GrassActor.h"
#include "engine/render/Ocean.h"
#include "engine/render/ParallaxSkyZone.h"
#include "engine/level/TerrainCollision.h"
#include "engine/render/Terrain.h"

namespace
{
	// Registers class T with its member list and its saved-game rule.
	template<class T, ESavedGameRule Rule = SAVEDGAME_Inherit> UClass* RegisterListed()
	{
		// GetClassObject is called through T, so each instance of the template writes to the class
		// object of its own T. Naming the instance in a table row is enough to make the compiler
		// generate it; no other declaration is needed.
		UClass* Class = T::GetClassObject();
		// Stores a pointer to the list and not a copy, so the list must live as long as the class
		// object uses it. T::MemberList is an ordinary name lookup: a class that declares no list
		// of its own would still compile if its base has one, and would get the list of the base.
		Class->NativeMembers = &T::MemberList;
		// Written on every registration, also when the row names no rule: SAVEDGAME_Inherit then
		// replaces whatever the class object held. A rule set elsewhere before registration is
		// lost, so the row is the place to set it. For example, the row of ANavigationPoint stores
		// SAVEDGAME_Skip, while the row of ASmallNavigationPoint stores SAVEDGAME_Inherit.
		Class->SavedGameRule = Rule;
		return Class;
	}

	// The actor and the controller register the polls of their latent
	// waits with them.
	UClass* RegisterActor()
	{
		UClass* Class = RegisterListed<AActor>();
		// Runs after RegisterListed, so the class already has its member list and rule. The table
		// row must name RegisterActor: a plain RegisterListed row for AActor has the same type and
		// would compile, but would leave these polls out.
		AActor::RegisterLatentPolls();
		return Class;
	}

	// The controller has a poll registration of its own beside the actor's, and neither wrapper
	// calls the other, so both rows are needed. Both take no arguments and return the class, like
	// an instance of RegisterListed, which lets them stand in the same table.
	UClass* RegisterController()
	{
		UClass* Class = RegisterListed<AController>();
		AController::RegisterLatentPolls();
		return Class;
	}
}

// Each class registers with its saved-game rule as its second argument.
// Saved games leave out the objects that the map itself restores
// (SAVEDGAME_Skip): StaticMeshActor, Model, StaticMeshGroup,
// StaticMeshInstance, the reach records, NavigationPointLite, NavigationPoint,
// HudEffectBlood, HudEffectDirt, TerrainInfo, SceneManager and PathNode,
// while StaticMeshActorDestroy is kept (SAVEDGAME_Keep) although its base
// is left out. Model, the static-mesh classes, the navigation classes and
// the reach edges carry theirs here (CollisionMeshActor and
// StaticMeshActorSorted inherit StaticMeshActor's); each of the others
// takes its rule in its row when it joins.
const FEngineClassAccessor EngineClassAccessors[] = {
	&RegisterListed<UActorLite>,
	&RegisterActor,
	&RegisterListed<AInfo>,
	&RegisterListed<AZoneInfo>,
	&RegisterListed<ALevelInfo>,
	&RegisterListed<ULevelBase>,
	&RegisterListed<ULevel>,
	&RegisterListed<UPendingLevel>,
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
	&RegisterListed<AMover>,
	&RegisterListed<UKMeshProps>,
	&RegisterListed<AKRepulsor>,
	&RegisterListed<UKarmaParamsCollision>,
	&RegisterListed<UKarmaParams>,
	&RegisterListed<UKarmaParamsRBFull>,
	&RegisterListed<UKarmaParamsSkel>,
	&RegisterListed<ACarriedObject>,
	&RegisterListed<APawn>,
	&RegisterController,
	&RegisterListed<AAIController>,
	&RegisterListed<APlayerController>,
	&RegisterListed<ACamera>,
	&RegisterListed<AScriptedController>,
	&RegisterListed<ADamageType>,
	&RegisterListed<AjexCharacterSpawner>,
	&RegisterListed<AHUD>,
	&RegisterListed<AIDifficultyManager>,
	&RegisterListed<AGameInfo>,
	&RegisterListed<AInternetInfo>,
	&RegisterListed<AMutator>,
	&RegisterListed<AReplicationInfo>,
	&RegisterListed<AGameReplicationInfo>,
	&RegisterListed<APlayerReplicationInfo>,
	&RegisterListed<ATeamInfo>,
	&RegisterListed<AUnitReplicationInfo>,
	&RegisterListed<ASavedMove>,
	&RegisterListed<USoundProps>,
	&RegisterListed<AAttachedPart>,
	&RegisterListed<AIAISpeechManager>,
	&RegisterListed<AIJexPawnList>,
	&RegisterListed<AIMG42Factory>,
	&RegisterListed<ALight>,
	&RegisterListed<AJexLightBloom>,
	&RegisterListed<AProjector>,
	&RegisterListed<ADynamicProjector>,
	&RegisterListed<UProjectorPrimitive>,
	&RegisterListed<UProjectorMaterial>,
	&RegisterListed<UMatObject>,
	&RegisterListed<UMatAction>,
	&RegisterListed<UActionMoveCamera>,
	&RegisterListed<UActionPause>,
	&RegisterListed<UMatSubAction>,
	&RegisterListed<USubActionCameraShake>,
	&RegisterListed<USubActionFade>,
	&RegisterListed<USubActionFOV>,
	&RegisterListed<USubActionGameSpeed>,
	&RegisterListed<USubActionOrientation>,
	&RegisterListed<USubActionSceneSpeed>,
	&RegisterListed<USubActionTrigger>,
	&RegisterListed<ALookTarget>,
	&RegisterListed<AMatDemoActor>,
	&RegisterListed<UMeshObject>,
	&RegisterListed<ASceneManager, SAVEDGAME_Skip>,
	&RegisterListed<AEmitter>,
	&RegisterListed<UParticleEmitter>,
	&RegisterListed<UMeshEmitter>,
	&RegisterListed<USpriteEmitter>,
	&RegisterListed<USparkEmitter>,
	&RegisterListed<UTrailEmitter>,
	&RegisterListed<UBeamEmitter>,
	&RegisterListed<AStaticMeshActor, SAVEDGAME_Skip>,
	&RegisterListed<AStaticMeshActorDestroy, SAVEDGAME_Keep>,
	&RegisterListed<ACollisionMeshActor>,
	&RegisterListed<AStaticMeshActorSorted>,
	&RegisterListed<AStaticMeshGroup, SAVEDGAME_Skip>,
	&RegisterListed<UStaticMesh>,
	&RegisterListed<UStaticMeshInstance, SAVEDGAME_Skip>,
	&RegisterListed<UMesh>,
	&RegisterListed<UMeshInstance>,
	&RegisterListed<ULodMesh>,
	&RegisterListed<ULodMeshInstance>,
	// Skeletal meshes and their animations.
	&RegisterListed<USkeletalMesh>,
	&RegisterListed<USkeletalMeshInstance>,
	&RegisterListed<UMeshAnimation>,
	&RegisterListed<UAnimation>,
	&RegisterListed<UAnimInfo>,
	&RegisterListed<UExtendedSkeletalMesh>,
	&RegisterListed<UExtendedSkeletalMeshInstance>,
	&RegisterListed<UExtendedAnimInfo>,
	&RegisterListed<UAnimNotify>,
	&RegisterListed<UAnimNotify_Script>,
	&RegisterListed<UAnimNotify_Effect>,
	&RegisterListed<UAnimNotify_DestroyEffect>,
	&RegisterListed<UAnimNotify_MatSubAction>,
	&RegisterListed<UAnimNotify_Scripted>,
	&RegisterListed<UAnimNotify_Sound>,
	&RegisterListed<UHkMeshProxy>,
	&RegisterListed<UIImpactManager>,
	&RegisterListed<UISeeAndSuppressCache>,
	&RegisterListed<AJexFluidSurface>,
	&RegisterListed<UInput>,
	&RegisterListed<UInteractions>,
	&RegisterListed<UInteraction>,
	&RegisterListed<UBaseGUIController>,
	&RegisterListed<UConsole>,
	&RegisterListed<UInteractionMaster>,
	&RegisterListed<UCanvas>,
	&RegisterListed<AScoreBoard>,
	&RegisterListed<AFileLog>,
	&RegisterListed<AGameStats>,
	&RegisterListed<ASkyZoneInfo>,
	&RegisterListed<AInventory>,
	&RegisterListed<AAmmunition>,
	&RegisterListed<APowerups>,
	&RegisterListed<AWeapon>,
	&RegisterListed<AInventoryAttachment>,
	&RegisterListed<AWeaponAttachment>,
	&RegisterListed<AKeypoint>,
	&RegisterListed<AAIScript>,
	&RegisterListed<AClipMarker>,
	&RegisterListed<AInterpolationPoint>,
	&RegisterListed<APolyMarker>,
	&RegisterListed<ADecorationList>,
	&RegisterListed<ANavigationPoint, SAVEDGAME_Skip>,
	&RegisterListed<APathNode, SAVEDGAME_Skip>,
	&RegisterListed<ASmallNavigationPoint>,
	&RegisterListed<AAIMarker>,
	&RegisterListed<AInventorySpot>,
	&RegisterListed<APlayerStart>,
	&RegisterListed<ATeleporter>,
	&RegisterListed<ACoverPoint>,
	&RegisterListed<ANote>,
	&RegisterListed<AScout>,
	&RegisterListed<AVehicle>,
	&RegisterListed<AAnimPawn>,
	&RegisterListed<APickup>,
	&RegisterListed<AAmmo>,
	&RegisterListed<AWeaponPickup>,
	&RegisterListed<AStationaryWeapons>,
	&RegisterListed<AProjectile>,
	&RegisterListed<ASVehicleFactory>,
	&RegisterListed<ATriggers>,
	&RegisterListed<AAvoidMarker>,
	&RegisterListed<ALineOfSightTrigger>,
	&RegisterListed<ATrigger>,
	&RegisterListed<AWeaponFire>,
	&RegisterListed<UNavigationPointLite, SAVEDGAME_Skip>,
	&RegisterListed<UPathNodeLite>,
	&RegisterListed<UEModifier>,
	&RegisterListed<ULevelSummary>,
	&RegisterListed<UManifest>,
	&RegisterListed<UReachSpec, SAVEDGAME_Skip>,
	&RegisterListed<UPlayerInput>,
	&RegisterListed<UCheatManager>,
	&RegisterListed<UPlayer>,
	&RegisterListed<UClient>,
	&RegisterListed<UViewport>,
	&RegisterListed<UPawnAnimExtra>,
	&RegisterListed<UEngine>,
	&RegisterListed<UGameEngine>,
	&RegisterListed<UMatchmakingSubsystem>,
#define MATERIAL_CLASS(T) &RegisterListed<T>,
#include "engine/render/MaterialClassList.inc"
#undef MATERIAL_CLASS
#define RENDER_CLASS(T) &RegisterListed<T>,
#include "engine/render/RenderClassList.inc"
#undef RENDER_CLASS
	&RegisterListed<UParticleMaterial>,
	&RegisterListed<ATerrainInfo, SAVEDGAME_Skip>,
	&RegisterListed<UTerrainSector>,
	&RegisterListed<UTerrainPrimitive>,
	&RegisterListed<UTerrainMaterial>,
	// Environment actors.
	&RegisterListed<AEOceanInfo>,
	&RegisterListed<UEOceanPrimitive>,
	&RegisterListed<AEGrassActor>,
	&RegisterListed<AParallaxSkyZoneInfo>,
	&RegisterListed<UAudioSubsystem>,
	&RegisterListed<USound>,
	&RegisterListed<UCue>,
	&RegisterListed<UI3DL2Listener>,
};
// The array is written without a bound, so its size follows from the rows, including those that
// the material and render lists expand to. Adding one class to any of them without raising
// EngineClassCount compares N + 1 with N and stops the build. The test sees only the number of
// rows: a class listed twice in place of another still passes.
static_assert(sizeof(EngineClassAccessors) / sizeof(EngineClassAccessors[0]) == EngineClassCount, "every engine class counted");

// Runs for each new object system, since the class objects have to be filled in again while
// globals keep their values from before. That is why the projector primitive and the particle
// drawing state are reset here, and why the links are tested before they are set.
void RegisterEngineClasses()
{
	// The returned class is dropped; a row is called for what it writes to the class object. The
	// loop trusts EngineClassCount as its bound, which the static_assert above ties to the real
	// number of rows.
	for (INT i = 0; i < EngineClassCount; i++)
		EngineClassAccessors[i]();
	// A new object system holds no projector primitive yet.
	ProjectorDefaultPrimitive = nullptr;
	// Comes after the loop, when every class in the table has its member list and rule.
	RegisterEngineNativeNumbers();
	InstallEngineLinks();
	ResetParticleDrawState();
}

// Each link is tested by itself, so replacing one does not hold back the others. With a test's own
// canvas link in place, for example, the canvas step is skipped and the pawn, mesh and other links
// that are still default become the engine's. Calling this again changes no link that has left its
// default; to get an engine link back, the default must be put back first.
void InstallEngineLinks()
{
	// A link installed before (a test's own) stays in place.
	if (HasDefaultPawnLink())
		SetPawnLink(GetEnginePawnLink());
	if (HasDefaultCanvasLink())
		SetCanvasLink(GetEngineCanvasLink());
	// The mesh link comes from the static mesh code, and the material kind link below from the
	// particle code.
	if (HasDefaultMeshLink())
		SetMeshLink(GetStaticMeshLink());
	if (HasDefaultMaterialKindLink())
		SetMaterialKindLink(GetParticleMaterialKindLink());
	if (HasDefaultSectionMaterialLink())
		SetSectionMaterialLink(GetMaterialSectionLink());
	if (HasDefaultSceneViewLink())
		SetSceneViewLink(GetEngineSceneViewLink());
	if (HasDefaultWeaponLink())
		SetWeaponLink(GetEngineWeaponLink());
	// Terrain collision has no default object to compare with: a null pointer means that nothing
	// is installed yet, and any other value is kept.
	if (!GTerrainCollision)
		InstallTerrainCollision();
}
