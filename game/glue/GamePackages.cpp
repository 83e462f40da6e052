/*
 * Builds the tables through which the game's native classes, native lookups and engine links are
 * registered. A package pairs a list of accessors, in registration order, with a list of lookup
 * functions; some accessors are setup steps that register natives or polls or install links, and
 * give back null. The links lie in one list, which a setup step filters by package and
 * InstallGameLinks walks whole. The place of a step in its list therefore decides what is ready
 * when a class is registered.
 */
#include "game/glue/GamePackages.h"
#include "engine/actor/SoundVolume.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/JexAIController.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/glue/GameClasses.h"
#include "game/effects/Impacts.h"
#include "game/effects/MuzzleFlash.h"
#include "game/glue/JexBaseNatives.h"
#include "game/glue/JexInventoryNatives.h"
#include "game/hud/HudEffects.h"
#include "game/hud/HudPackage.h"
#include "game/hud/HudSprites.h"
#include "game/hud/HudWedges.h"
#include "game/hud/JexHUD.h"
#include "game/hud/WargameHUD.h"
#include "game/icons/InWorldIcon.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "game/pawns/InfantrySides.h"
#include "game/squads/Unit.h"
#include "game/vehicles/JexVehicle.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"
#include "game/vehicles/UnitControllerAITank.h"
#include "game/weapons/GameWeaponLink.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/HandGrenadeItem.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WeaponPickups.h"
#include "game/weapons/TurretWeapon.h"
#include "game/weapons/WargameWeapon.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"
#include "game/squads/UnitController.h"
#include "game/props/LevelDressing.h"
#include "game/props/OracleCamera.h"
#include "game/props/SmallActors.h"
#include "game/props/VoiceType.h"
#include "game/rules/GameInfos.h"
#include "game/rules/JexPlayerController.h"
#include "game/rules/GameplayPackage.h"
#include "game/rules/MissionList.h"
#include "game/rules/MissionManager.h"
#include "game/rules/PlayerPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/scripts/Messages.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"
#include "net/service/GameServiceRef.h"

namespace
{
	// Every answer the game puts behind an engine link, with the package
	// whose registration installs it. A boot restored from a memory image
	// runs no registration and walks the whole list instead.
	struct FGameLink
	{
		// Compared by address only; the package's contents are not read through it here.
		const FNativePackage* Package;
		void (*Install)();
	};
	// A new row reaches InstallGameLinks at once, but registration installs it only if its
	// package's setup step calls InstallLinksOf. The packages named here have such a step; those
	// of the AI and scripted packages do not call it.
	const FGameLink GameLinks[] = {
		{&GameEnginePackage, &InstallHudEffectLink},
		{&JexBasePackage, &InstallPlayerControllerQueries},
		{&JexBasePackage, &InstallInWorldIconQueries},
		{&JexInventoryPackage, &InstallGameWeaponLink},
		{&JexGameplayPackage, &InstallMissionListLink},
		{&JexHUDPackage, &InstallHUDSpriteTables},
	};

	// Walks every row instead of stopping at the first match, since a package may own several: for
	// JexBasePackage two of the six rows run, in list order. A package without a row has no
	// effect.
	void InstallLinksOf(const FNativePackage& Package)
	{
		for (const FGameLink& Link : GameLinks)
			if (Link.Package == &Package)
				Link.Install();
	}

	// The base package's registration answers the pawn's and the
	// crosshair's questions through the game's player controller, whose
	// assists start without point arrays.
	UClass* RegisterJexBaseLinks()
	{
		// The point arrays are forgotten before the queries go in. InstallGameLinks installs the
		// same queries without this step.
		ForgetAssistPointArrays();
		InstallLinksOf(JexBasePackage);
		return nullptr;
	}
	// The first two entries bypass RegisterGameClass: the service's accessor is used directly, so
	// no member list is attached here, and the sound volume has a registration function of its
	// own. RegisterJexBaseLinks stands next to last, so the queries go in after the classes above
	// it and just before AjexPlayerController.
	const FClassAccessor JexBaseClasses[] = {
		&UGameServiceRef::GetClassObject,
		&RegisterSoundVolumeClass,
		&RegisterGameClass<AjexPawn>,
		&RegisterGameClass<AjexPawnList>,
		&RegisterGameClass<AjexAIController>,
		&RegisterGameClass<USeeAndSuppressCache>,
		&RegisterGameClass<ACornerPoint>,
		&RegisterGameClass<ATankCornerPoint>,
		&RegisterGameClass<AUnit>,
		&RegisterGameClass<AMultiplayerUnit>,
		&RegisterGameClass<AUnitCentroid>,
		&RegisterGameClass<AMultiplayerUnitCentroid>,
		&RegisterGameClass<AUnitController>,
		&RegisterGameClass<UOracleCamera>,
		&RegisterGameClass<UVoiceType>,
		&RegisterGameClass<UAnimNotify_PlayerStepSound>,
		&RegisterGameClass<AStaticMeshActorDynamic>,
		&RegisterGameClass<AStaticMeshHideController>,
		&RegisterGameClass<AjexBeacons>,
		&RegisterGameClass<AjexContextUseTrigger>,
		&RegisterGameClass<AAIActionTarget>,
		&RegisterGameClass<ABulletListener>,
		&RegisterGameClass<AjexDummyGrenade>,
		&RegisterGameClass<AAISpeechManager>,
		&RegisterGameClass<AjexAmmo>,
		&RegisterGameClass<AjexUsableItem>,
		&RegisterGameClass<AjexExplosive>,
		&RegisterGameClass<AjexGrenade>,
		&RegisterGameClass<AjexWeaponPickup>,
		&RegisterGameClass<UImpactManager>,
		&RegisterGameClass<AjexHUD>,
		&RegisterGameClass<AHUDClockIcon>,
		&RegisterGameClass<AInWorldIcon>,
		&RegisterGameClass<AInWorldAttachTarget>,
		&RegisterGameClass<AInWorldActionIcon>,
		&RegisterGameClass<AInWorldPickupIcon>,
		&RegisterGameClass<AInWorldTurretIcon>,
		&RegisterGameClass<AInWorldObjectiveIcon>,
		&RegisterGameClass<AInWorldOrderIconBase>,
		&RegisterGameClass<AInWorldOrderIcon>,
		&RegisterGameClass<AInWorldOrderIconB>,
		&RegisterGameClass<ATurretTargetIcon>,
		&RegisterGameClass<AInWorldUnitIcon>,
		&RegisterGameClass<AjexWeapon>,
		&RegisterGameClass<AjexWeaponAttachment>,
		&RegisterGameClass<ATurretWeapon>,
		&RegisterGameClass<ATurretTargetPoint>,
		&RegisterJexBaseLinks,
		&RegisterGameClass<AjexPlayerController>,
	};

	// The AI package's natives are registered before its classes.
	UClass* RegisterAIPackage()
	{
		RegisterAIPackageNatives();
		return nullptr;
	}
	// A setup step fits into a class list because it has an accessor's signature, yielding null in
	// place of a class. It has to stay first, or the classes ahead of it would be registered
	// without the package's natives.
	const FClassAccessor JexAIClasses[] = {
		&RegisterAIPackage,
		&RegisterGameClass<AFiringControllerBase>,
		&RegisterGameClass<AFiringControllerInfantry>,
		&RegisterGameClass<AFiringControllerMG>,
		&RegisterGameClass<AFiringControllerFlakV>,
		&RegisterGameClass<AFiringControllerMortar>,
		&RegisterGameClass<AFiringControllerScarecrow>,
		&RegisterGameClass<AGrenadeFiringController>,
		&RegisterGameClass<APathExclusionTracker>,
		&RegisterGameClass<AMind>,
		&RegisterGameClass<AMindMG42Gunner>,
		&RegisterGameClass<AStaticMind>,
		&RegisterGameClass<ANavigationController>,
		&RegisterGameClass<AUnitControllerAI>,
		&RegisterGameClass<AUnitControllerAIInfantry>,
	};
	// The inventory package's registration puts the game's weapon link in
	// place before its classes.
	UClass* RegisterInventoryPackage()
	{
		InstallLinksOf(JexInventoryPackage);
		return nullptr;
	}
	// InventoryClasses.inc supplies the rest: each INVENTORY_CLASS line expands to one accessor
	// with its trailing comma, so a class added there is registered without an edit to this list,
	// provided its header is included above.
	const FClassAccessor JexInventoryClasses[] = {
		&RegisterInventoryPackage,
		&RegisterGameClass<AInstantFire>,
		&RegisterGameClass<AWargameWeapon>,
#define INVENTORY_CLASS(TClass) &RegisterGameClass<TClass>,
#include "game/weapons/InventoryClasses.inc"
#undef INVENTORY_CLASS
	};
	// AMuzzleFlashMG42_ derives from AjexMuzzleFlash and stands after it, so the base class is
	// registered first.
	const FClassAccessor JexEffectsClasses[] = {
		&RegisterGameClass<AjexMuzzleFlash>,
		&RegisterGameClass<AMuzzleFlashMG42_>,
		&RegisterGameClass<AMaterialImpact>,
	};
	// The gameplay package's natives are registered, and the mission list
	// reached by the engine, before its classes.
	UClass* RegisterGameplayPackage()
	{
		RegisterJexGameplayNatives();
		InstallLinksOf(JexGameplayPackage);
		return nullptr;
	}
	// Eight entries for seven classes: the setup step counts towards the length the package passes
	// on.
	const FClassAccessor JexGameplayClasses[] = {
		&RegisterGameplayPackage,
		&RegisterGameClass<AWargameMPGameInfo>,
		&RegisterGameClass<AWargameGameInfo>,
		&RegisterGameClass<AWargameMultiplayer>,
		&RegisterGameClass<AWargameTeamGame>,
		&RegisterGameClass<AjexPlayerPawn>,
		&RegisterGameClass<UjexStaticView>,
		&RegisterGameClass<AWargamePlayerController>,
	};
	// The package below gives this list's length as a literal 1, so a second lookup takes effect
	// only once that number is raised too. The same holds for the HUD, scripted and engine
	// packages.
	const FNativeLookup JexGameplayLookups[] = {&FindJexGameplayNative};
	// The engine package's game classes put the HUD effects behind the
	// HUD's and the scene drawing's link before the effects' classes.
	UClass* RegisterGameEngineLinks()
	{
		InstallLinksOf(GameEnginePackage);
		return nullptr;
	}
	// The link step stands second here, so AjexMissionMan is registered before the HUD effect link
	// goes in.
	const FClassAccessor GameEngineClasses[] = {
		&RegisterGameClass<AjexMissionMan>,
		&RegisterGameEngineLinks,
		&RegisterGameClass<UHudEffect>,
		&RegisterGameClass<UHudEffectBlood>,
		&RegisterGameClass<UHudEffectDirt>,
		&RegisterGameClass<UjexMessage>,
		&RegisterGameClass<AjexMessageManager>,
	};
	// Defined near the end of the file and usable here through its declaration in GamePackages.h.
	// It joins two searches, so one slot serves both the HUD effects and the messages.
	const FNativeLookup GameEngineLookups[] = {&FindGameEngineNative};
	// The HUD package's natives are registered, and its sprite tables put
	// behind the engine's link, before its classes.
	UClass* RegisterHUDPackage()
	{
		RegisterJexHUDNatives();
		InstallLinksOf(JexHUDPackage);
		return nullptr;
	}
	const FClassAccessor JexHUDClasses[] = {
		&RegisterHUDPackage,
		&RegisterGameClass<AWargameHUD>,
	};
	const FNativeLookup JexHUDLookups[] = {&FindJexHUDNative};
	// The scripted package's natives and polls are registered before its
	// class.
	UClass* RegisterScriptedPackage()
	{
		RegisterJexScriptedNatives();
		RegisterJexScriptedPolls();
		return nullptr;
	}
	const FClassAccessor JexScriptedClasses[] = {
		&RegisterScriptedPackage,
		&RegisterGameClass<ATriggeredScript>,
	};
	const FNativeLookup JexScriptedLookups[] = {&FindJexScriptedNative};
	const FClassAccessor JexCharactersClasses[] = {
		&RegisterGameClass<AWargamePawn>,
		&RegisterGameClass<AInfantry>,
		&RegisterGameClass<AInfantryUSA>,
		&RegisterGameClass<AInfantryGermany>,
	};
	const FNativeLookup JexCharactersLookups[] = {&FindWargamePawnNative};
}

namespace
{
	// Offline classes have lists of their own even where the script package is shared, as with
	// "jexBase" here. The list a class stands in decides which builds register it, so moving one
	// to JexBaseClasses would add it to the online build.
	const FClassAccessor JexBaseOfflineClasses[] = {
		&RegisterGameClass<AjexSVehicleFactory>,
		&RegisterGameClass<AjexVehicle>,
		&RegisterGameClass<AjexSVehicle>,
		&RegisterGameClass<ATreadCraft>,
	};
	const FNativeLookup JexBaseOfflineLookups[] = {&FindNativeForAjexSVehicle};
	const FClassAccessor JexVehiclesClasses[] = {
		&RegisterGameClass<ATank>,
		&RegisterGameClass<ATankM10_>,
		&RegisterGameClass<ATankPanzerIV>,
		&RegisterGameClass<ATankSherman>,
		&RegisterGameClass<ATankStuart>,
	};
	const FNativeLookup JexVehiclesLookups[] = {&FindNativeForATank};
	// The tank controllers' polls are registered before their classes.
	UClass* RegisterAIOfflinePackage()
	{
		ATankController::RegisterLatentPolls();
		return nullptr;
	}
	// Twenty-one entries for twenty classes, since the step that stores the polls takes the first
	// place.
	const FClassAccessor JexAIOfflineClasses[] = {
		&RegisterAIOfflinePackage,
		&RegisterGameClass<ATankController>,
		&RegisterGameClass<ATankControllerGerman>,
		&RegisterGameClass<ATankPanzerIVController>,
		&RegisterGameClass<ATankControllerUS>,
		&RegisterGameClass<ATankM10Controller>,
		&RegisterGameClass<ATankShermanController>,
		&RegisterGameClass<ATankStuartController>,
		&RegisterGameClass<AUnitControllerAITank>,
		&RegisterGameClass<ATankGunController>,
		&RegisterGameClass<ATankM10MainGunController>,
		&RegisterGameClass<ATankPanzerIVBowGunController>,
		&RegisterGameClass<ATankPanzerIVMainGunController>,
		&RegisterGameClass<ATankShermanBowGunController>,
		&RegisterGameClass<ATankShermanMainGunController>,
		&RegisterGameClass<ATankStuartBowGunController>,
		&RegisterGameClass<ATankStuartMainGunController>,
		&RegisterGameClass<AMindPak36Gunner>,
		&RegisterGameClass<AFiringControllerPak36_>,
		&RegisterGameClass<AFiringControllerPAK88_>,
		&RegisterGameClass<AFiringControllerPanzerfaust>,
	};
	// A function's position is its slot, so inserting one in the middle would shift those after
	// it.
	const FNativeLookup JexAIOfflineLookups[] = {
		&FindNativeForATankController, &FindNativeForAUnitControllerAITank, &FindNativeForATankGunController, &FindNativeForAntiTankFiring};
	const FClassAccessor JexCharactersOfflineClasses[] = {
		&RegisterGameClass<ATankCommanderPawn>,
		&RegisterGameClass<ATankCommanderPawnHitCylinder>,
	};
	// A gun's weapon and fire mode are separate classes with an entry each, such as AWeapUSBazooka
	// and AFireUSBazooka. Not every entry has its partner in this list: AWeapDEMP40_ and
	// AFireDEFG42Sniper stand alone.
	const FClassAccessor JexInventoryOfflineClasses[] = {
		&RegisterGameClass<AWeapUSM10_50cal>,
		&RegisterGameClass<AWeapUSSherman50cal>,
		&RegisterGameClass<AWeapUSStuart30cal>,
		&RegisterGameClass<AFireUSM10_50cal>,
		&RegisterGameClass<AFireUSSherman50cal>,
		&RegisterGameClass<AFireUSStuart30cal>,
		&RegisterGameClass<AWeapDEPak36_>,
		&RegisterGameClass<AWeapDEPAK88_>,
		&RegisterGameClass<AFireDEPak36_>,
		&RegisterGameClass<AFireDEPAK88_>,
		&RegisterGameClass<AWeapDEK98Sniper>,
		&RegisterGameClass<AWeapDEMP40_>,
		&RegisterGameClass<AWeapDEPanzerfaust>,
		&RegisterGameClass<AWeapUSBazooka>,
		&RegisterGameClass<AFireDEK98Sniper>,
		&RegisterGameClass<AFireDEFG42Sniper>,
		&RegisterGameClass<AFireDEP38_>,
		&RegisterGameClass<AFireUSColt1911_>,
		&RegisterGameClass<AFireDEPanzerfaust>,
		&RegisterGameClass<AFireUSBazooka>,
	};
	const FNativeLookup JexInventoryOfflineLookups[] = {&FindNativeForTankTopGuns, &FindNativeForAntiTankGuns};
	const FClassAccessor JexEffectsOfflineClasses[] = {
		&RegisterGameClass<AMuzzleFlash30cal>,
		&RegisterGameClass<AMuzzleFlash50cal>,
		&RegisterGameClass<AMuzzleFlashPak88_>,
		&RegisterGameClass<AMuzzleFlashShermanTankBowGun>,
		&RegisterGameClass<AMuzzleFlashShermanTankCoaxGun>,
		&RegisterGameClass<AMuzzleFlashStuartTankBowGun>,
		&RegisterGameClass<AMuzzleFlashStuartTankCoaxGun>,
	};
}

// The fields are the class list, its length, the lookup list and its length. Dividing the array's
// size by that of one entry works because the arrays are defined in full above: four accessors
// give 4, and a new entry is counted by itself. On a pointer the same expression would give a
// wrong number.
const FNativePackage JexBaseOfflinePackage = {JexBaseOfflineClasses, (INT)(sizeof(JexBaseOfflineClasses) / sizeof(JexBaseOfflineClasses[0])),
	JexBaseOfflineLookups, (INT)(sizeof(JexBaseOfflineLookups) / sizeof(JexBaseOfflineLookups[0]))};
const FNativePackage JexAIOfflinePackage = {JexAIOfflineClasses, (INT)(sizeof(JexAIOfflineClasses) / sizeof(JexAIOfflineClasses[0])),
	JexAIOfflineLookups, (INT)(sizeof(JexAIOfflineLookups) / sizeof(JexAIOfflineLookups[0]))};
// A package without lookups passes null and a length of 0; the two belong together, as a larger
// length would lead a walker into the null pointer.
const FNativePackage JexCharactersOfflinePackage = {
	JexCharactersOfflineClasses, (INT)(sizeof(JexCharactersOfflineClasses) / sizeof(JexCharactersOfflineClasses[0])), nullptr, 0};
const FNativePackage JexInventoryOfflinePackage = {JexInventoryOfflineClasses,
	(INT)(sizeof(JexInventoryOfflineClasses) / sizeof(JexInventoryOfflineClasses[0])), JexInventoryOfflineLookups,
	(INT)(sizeof(JexInventoryOfflineLookups) / sizeof(JexInventoryOfflineLookups[0]))};
const FNativePackage JexEffectsOfflinePackage = {
	JexEffectsOfflineClasses, (INT)(sizeof(JexEffectsOfflineClasses) / sizeof(JexEffectsOfflineClasses[0])), nullptr, 0};
const FNativePackage JexVehiclesPackage = {JexVehiclesClasses, (INT)(sizeof(JexVehiclesClasses) / sizeof(JexVehiclesClasses[0])),
	JexVehiclesLookups, (INT)(sizeof(JexVehiclesLookups) / sizeof(JexVehiclesLookups[0]))};

// The base package's lookups are not defined in this file, so their length comes from
// JexBaseLookupCount, which has to be kept in step with that list.
const FNativePackage JexBasePackage = {
	JexBaseClasses, (INT)(sizeof(JexBaseClasses) / sizeof(JexBaseClasses[0])), JexBaseNativeLookups, JexBaseLookupCount};
const FNativePackage JexInventoryPackage = {JexInventoryClasses, (INT)(sizeof(JexInventoryClasses) / sizeof(JexInventoryClasses[0])),
	JexInventoryNativeLookups, JexInventoryLookupCount};
const FNativePackage JexCharactersPackage = {JexCharactersClasses, (INT)(sizeof(JexCharactersClasses) / sizeof(JexCharactersClasses[0])),
	JexCharactersLookups, (INT)(sizeof(JexCharactersLookups) / sizeof(JexCharactersLookups[0]))};
const FNativePackage JexEffectsPackage = {
	JexEffectsClasses, (INT)(sizeof(JexEffectsClasses) / sizeof(JexEffectsClasses[0])), nullptr, 0};
const FNativePackage JexAIPackage = {
	JexAIClasses, (INT)(sizeof(JexAIClasses) / sizeof(JexAIClasses[0])), AIPackageNativeLookups, AIPackageLookupCount};

const FNativePackage JexGameplayPackage = {JexGameplayClasses, (INT)(sizeof(JexGameplayClasses) / sizeof(JexGameplayClasses[0])),
	JexGameplayLookups, 1};
const FNativePackage JexHUDPackage = {JexHUDClasses, (INT)(sizeof(JexHUDClasses) / sizeof(JexHUDClasses[0])), JexHUDLookups, 1};
const FNativePackage JexScriptedPackage = {
	JexScriptedClasses, (INT)(sizeof(JexScriptedClasses) / sizeof(JexScriptedClasses[0])), JexScriptedLookups, 1};
const FNativePackage GameEnginePackage = {
	GameEngineClasses, (INT)(sizeof(GameEngineClasses) / sizeof(GameEngineClasses[0])), GameEngineLookups, 1};

FNativeRow* FindGameEngineNative(const TCHAR* Key)
{
	// The HUD effects are asked first, so a key known to both searches would give their row; the
	// messages' answer is returned as it comes.
	if (FNativeRow* Row = FindNativeForUHudEffect(Key))
		return Row;
	return FindNativeForJexMessages(Key);
}

// The entries have to match GamePackageCount, now 15: one too many stops the build, while one too
// few leaves a null pointer at the end for whoever walks the list. The offline packages are listed
// without condition, so standing here does not mean being registered.
const FNativePackage* const GamePackages[GamePackageCount] = {
	&GameEnginePackage, &JexBasePackage, &JexCharactersPackage, &JexEffectsPackage, &JexAIPackage, &JexScriptedPackage, &JexInventoryPackage, &JexGameplayPackage,
	&JexHUDPackage, &JexBaseOfflinePackage, &JexAIOfflinePackage, &JexCharactersOfflinePackage, &JexInventoryOfflinePackage, &JexEffectsOfflinePackage, &JexVehiclesPackage};

// Ignores each row's package, so all six links go in whether or not their packages were
// registered. It makes no call to register natives or polls. Running it after registration
// installs the same links a second time.
void InstallGameLinks()
{
	for (const FGameLink& Link : GameLinks)
		Link.Install();
}
