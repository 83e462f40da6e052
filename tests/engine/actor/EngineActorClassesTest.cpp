// The engine's actor classes, small classes and game-class bases: how each
// registers (script name, base, class flags), what new instances get
// beyond their defaults, and the behaviour the bases fix.
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Keypoints.h"
#include "engine/actor/LevelRecords.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/Triggers.h"
#include "engine/actor/Lights.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/effects/Projectors.h"
#include "engine/framework/HUD.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverPoint.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/ReachEdges.h"
#include "core/base/PoolAllocator.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Starts the object system anew for each test and registers all engine classes, so a test may
	// ask for any of them and may create objects without clearing them up itself.
	struct EngineActorClasses : public testing::Test
	{
		UPackage* Map = nullptr;
		void SetUp() override
		{
			// The order matters: classes and packages are objects themselves, so the package
			// system has to run before either is made.
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "ClassMap");
		}
		void TearDown() override { StopPackageSystem(); }
		// Creates a T in the test's package. With a Template the new object takes its starting
		// values from that object and not from the class defaults; what the constructor sets comes
		// on top.
		template<class T> T* New(const TCHAR* Name, UObject* Template = nullptr)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), 0, Template);
		}
	};
}

TEST_F(EngineActorClasses, RegisterWithTheirScriptNameBaseAndFlags)
{
	// The class flags that matter here: native replication (0x800), config
	// (0x4) and transient (0x8).
	constexpr DWORD Watched = CF_NativeReplication | CF_Config | CF_Transient;
	// One row for each class. The table is compared with the class objects field by field, so a
	// new engine class is covered by adding its row.
	const struct
	{
		UClass* Class;
		const TCHAR* Name;
		// The direct base, not just some ancestor: the check compares it with GetSuperClass by
		// pointer.
		UClass* Base;
		// Holds the watched flags alone, and 0 means none of the three. Other flags a class may
		// carry are masked out before the comparison.
		DWORD Flags;
	} Rows[] = {
		{ACarriedObject::GetClassObject(), "CarriedObject", AActor::GetClassObject(), CF_NativeReplication},
		{AController::GetClassObject(), "Controller", AActor::GetClassObject(), CF_NativeReplication | CF_Config},
		{AAIController::GetClassObject(), "AIController", AController::GetClassObject(), CF_Config},
		{APlayerController::GetClassObject(), "PlayerController", AController::GetClassObject(), CF_NativeReplication | CF_Config},
		{ACamera::GetClassObject(), "Camera", APlayerController::GetClassObject(), CF_Config},
		{AScriptedController::GetClassObject(), "ScriptedController", AAIController::GetClassObject(), CF_Config},
		{ADamageType::GetClassObject(), "DamageType", AActor::GetClassObject(), 0},
		{AjexCharacterSpawner::GetClassObject(), "jexCharacterSpawner", AActor::GetClassObject(), 0},
		{AHUD::GetClassObject(), "HUD", AActor::GetClassObject(), CF_Config},
		{AIDifficultyManager::GetClassObject(), "IDifficultyManager", AActor::GetClassObject(), 0},
		{AGameInfo::GetClassObject(), "GameInfo", AInfo::GetClassObject(), CF_Config},
		{AInternetInfo::GetClassObject(), "InternetInfo", AInfo::GetClassObject(), CF_Transient},
		{AMutator::GetClassObject(), "Mutator", AInfo::GetClassObject(), 0},
		{AReplicationInfo::GetClassObject(), "ReplicationInfo", AInfo::GetClassObject(), 0},
		{AGameReplicationInfo::GetClassObject(), "GameReplicationInfo", AReplicationInfo::GetClassObject(), CF_NativeReplication | CF_Config},
		{APlayerReplicationInfo::GetClassObject(), "PlayerReplicationInfo", AReplicationInfo::GetClassObject(), CF_NativeReplication},
		{ATeamInfo::GetClassObject(), "TeamInfo", AReplicationInfo::GetClassObject(), CF_NativeReplication},
		{AUnitReplicationInfo::GetClassObject(), "UnitReplicationInfo", AReplicationInfo::GetClassObject(), 0},
		{ASavedMove::GetClassObject(), "SavedMove", AInfo::GetClassObject(), 0},
		{USoundProps::GetClassObject(), "SoundProps", UObject::GetClassObject(), 0},
		{AAttachedPart::GetClassObject(), "AttachedPart", AActor::GetClassObject(), 0},
		{AIAISpeechManager::GetClassObject(), "IAISpeechManager", AActor::GetClassObject(), CF_Transient},
		{AIJexPawnList::GetClassObject(), "IJexPawnList", AActor::GetClassObject(), 0},
		{AIMG42Factory::GetClassObject(), "IMG42Factory", AActor::GetClassObject(), 0},
		{AJexLightBloom::GetClassObject(), "JexLightBloom", ALight::GetClassObject(), 0},
		{ADynamicProjector::GetClassObject(), "DynamicProjector", AProjector::GetClassObject(), 0},
		{AStaticMeshActorDestroy::GetClassObject(), "StaticMeshActorDestroy", AStaticMeshActor::GetClassObject(), CF_NativeReplication},
		{UIImpactManager::GetClassObject(), "IImpactManager", UObject::GetClassObject(), CF_Transient},
		{UISeeAndSuppressCache::GetClassObject(), "ISeeAndSuppressCache", UObject::GetClassObject(), CF_Transient},
		{AJexFluidSurface::GetClassObject(), "JexFluidSurface", AActor::GetClassObject(), 0},
		{ALevelInfo::GetClassObject(), "LevelInfo", AZoneInfo::GetClassObject(), CF_NativeReplication | CF_Config},
		{ASkyZoneInfo::GetClassObject(), "SkyZoneInfo", AZoneInfo::GetClassObject(), 0},
		{AInventory::GetClassObject(), "Inventory", AActor::GetClassObject(), CF_NativeReplication},
		{AAmmunition::GetClassObject(), "Ammunition", AInventory::GetClassObject(), CF_NativeReplication},
		{APowerups::GetClassObject(), "Powerups", AInventory::GetClassObject(), CF_NativeReplication},
		{AWeapon::GetClassObject(), "Weapon", AInventory::GetClassObject(), CF_NativeReplication | CF_Config},
		{AInventoryAttachment::GetClassObject(), "InventoryAttachment", AActor::GetClassObject(), CF_NativeReplication},
		{AWeaponAttachment::GetClassObject(), "WeaponAttachment", AInventoryAttachment::GetClassObject(), CF_NativeReplication},
		{AKeypoint::GetClassObject(), "Keypoint", AActor::GetClassObject(), 0},
		{AAIScript::GetClassObject(), "AIScript", AKeypoint::GetClassObject(), 0},
		{AClipMarker::GetClassObject(), "ClipMarker", AKeypoint::GetClassObject(), 0},
		{AInterpolationPoint::GetClassObject(), "InterpolationPoint", AKeypoint::GetClassObject(), 0},
		{APolyMarker::GetClassObject(), "PolyMarker", AKeypoint::GetClassObject(), 0},
		{ALight::GetClassObject(), "Light", AActor::GetClassObject(), 0},
		{ANavigationPoint::GetClassObject(), "NavigationPoint", AActor::GetClassObject(), 0},
		{APathNode::GetClassObject(), "PathNode", ANavigationPoint::GetClassObject(), 0},
		{ASmallNavigationPoint::GetClassObject(), "SmallNavigationPoint", ANavigationPoint::GetClassObject(), 0},
		{AAIMarker::GetClassObject(), "AIMarker", ASmallNavigationPoint::GetClassObject(), 0},
		{AInventorySpot::GetClassObject(), "InventorySpot", ASmallNavigationPoint::GetClassObject(), 0},
		{APlayerStart::GetClassObject(), "PlayerStart", ASmallNavigationPoint::GetClassObject(), 0},
		{ATeleporter::GetClassObject(), "Teleporter", ASmallNavigationPoint::GetClassObject(), 0},
		{ACoverPoint::GetClassObject(), "CoverPoint", ANavigationPoint::GetClassObject(), 0},
		{ANote::GetClassObject(), "Note", AActor::GetClassObject(), 0},
		{AScout::GetClassObject(), "Scout", APawn::GetClassObject(), CF_Config},
		{AVehicle::GetClassObject(), "Vehicle", APawn::GetClassObject(), CF_NativeReplication | CF_Config},
		{AAnimPawn::GetClassObject(), "AnimPawn", APawn::GetClassObject(), CF_Config},
		{APickup::GetClassObject(), "Pickup", AActor::GetClassObject(), CF_NativeReplication},
		{AAmmo::GetClassObject(), "Ammo", APickup::GetClassObject(), 0},
		{AWeaponPickup::GetClassObject(), "WeaponPickup", APickup::GetClassObject(), 0},
		{AStationaryWeapons::GetClassObject(), "StationaryWeapons", APickup::GetClassObject(), CF_NativeReplication},
		{AProjectile::GetClassObject(), "Projectile", AActor::GetClassObject(), 0},
		{ASVehicleFactory::GetClassObject(), "SVehicleFactory", AActor::GetClassObject(), 0},
		{ATriggers::GetClassObject(), "Triggers", AActor::GetClassObject(), 0},
		{AAvoidMarker::GetClassObject(), "AvoidMarker", ATriggers::GetClassObject(), 0},
		{ALineOfSightTrigger::GetClassObject(), "LineOfSightTrigger", ATriggers::GetClassObject(), 0},
		{ATrigger::GetClassObject(), "Trigger", ATriggers::GetClassObject(), 0},
		{AWeaponFire::GetClassObject(), "WeaponFire", AActor::GetClassObject(), CF_Config},
		{UNavigationPointLite::GetClassObject(), "NavigationPointLite", UActorLite::GetClassObject(), 0},
		{UPathNodeLite::GetClassObject(), "PathNodeLite", UNavigationPointLite::GetClassObject(), 0},
		{UEModifier::GetClassObject(), "EModifier", UObject::GetClassObject(), 0},
		{ULevelSummary::GetClassObject(), "LevelSummary", UObject::GetClassObject(), 0},
		{UManifest::GetClassObject(), "Manifest", UObject::GetClassObject(), 0},
		{UReachSpec::GetClassObject(), "ReachSpec", UObject::GetClassObject(), 0},
	};
	for (const auto& Row : Rows)
	{
		// Adds the class name to a failure inside the loop, which would otherwise not tell which
		// row it came from.
		SCOPED_TRACE(Row.Name);
		EXPECT_STREQ(Row.Class->GetName(), Row.Name);
		EXPECT_STREQ(Row.Class->GetOuter()->GetName(), "Engine");
		EXPECT_EQ(Row.Class->GetSuperClass(), Row.Base);
		// An exact match, so a surplus flag fails as well as a missing one. ACamera, for instance,
		// expects CF_Config alone although its base APlayerController also has
		// CF_NativeReplication: that flag is not handed down to subclasses.
		EXPECT_EQ(Row.Class->ClassFlags & Watched, Row.Flags);
		// The list holds accessor functions, so each is called and its class object compared by
		// pointer. A class may work when asked for directly and still be absent from this list,
		// which is what the search finds out.
		bool Listed = false;
		for (INT i = 0; i < EngineClassCount; i++)
			Listed = Listed || EngineClassAccessors[i]() == Row.Class;
		EXPECT_TRUE(Listed) << "registered with the engine's classes";
		// Holds for every row, whether or not the class has CF_Config.
		EXPECT_STREQ(Row.Class->ConfigName.ToText(), "System");
	}
	// Saved games skip static-mesh actors but keep the destroyable ones.
	EXPECT_EQ(AStaticMeshActor::GetClassObject()->SavedGameRule, SAVEDGAME_Skip);
	// Reads the class's own field, not the resolved rule: the subclass states Keep itself and so
	// overrides the Skip of its base.
	EXPECT_EQ(AStaticMeshActorDestroy::GetClassObject()->SavedGameRule, SAVEDGAME_Keep);
	// The map restores the route graph: its nodes, light records and edges
	// stay out of saved games, down to every kind of point.
	for (UClass* Skipped : {ANavigationPoint::GetClassObject(), APathNode::GetClassObject(), APlayerStart::GetClassObject(),
			 UNavigationPointLite::GetClassObject(), UPathNodeLite::GetClassObject(), UReachSpec::GetClassObject()})
		EXPECT_EQ(Skipped->GetSavedGameRule(), SAVEDGAME_Skip) << Skipped->GetName();
	// The counterpart to the loop above: an actor class outside the route graph, with no rule to
	// pick up, resolves to Inherit, so the skip has not spread to actors in general.
	EXPECT_EQ(AInventory::GetClassObject()->GetSavedGameRule(), SAVEDGAME_Inherit);
}

TEST_F(EngineActorClasses, NewInstancesGetTheirConstructorAdditions)
{
	// The flags come on top of the defaults, which leave them clear.
	EXPECT_TRUE(New<AAIController>("Bot")->ActorFlags1 & AActor::bIsAIController);
	// The two marks live in different flag words, the AI one in ActorFlags1 and the player one in
	// ActorFlags3, so each check has to read the matching word.
	EXPECT_TRUE(New<APlayerController>("Player")->ActorFlags3 & AActor::bIsPlayerController);
	// The camera gets the mark through its base class's constructor, just as the scripted
	// controller below gets the AI one.
	EXPECT_TRUE(New<ACamera>("Camera")->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_TRUE(New<AScriptedController>("Scripted")->ActorFlags1 & AActor::bIsAIController);
	// The common base must not set the mark, or every controller would pass for a player's.
	EXPECT_FALSE(New<AController>("Plain")->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_FALSE(New<APlayerController>("Player2")->ActorFlags1 & AActor::bIsAIController);

	// The static-mesh word starts cleared even when the template has it
	// set; the script-visible flag comes from the template.
	AStaticMeshActorDestroy* Template = New<AStaticMeshActorDestroy>("Template");
	// Any value other than 0 would do: it would turn up in the new object if the word were copied
	// from the template.
	Template->StaticMeshActorWord = 0x1234;
	Template->StaticMeshActorFlags |= AStaticMeshActor::bProjectilePassThrough;
	// Both fields were changed on the same template, so this one object shows the difference: the
	// word is reset after the copy, while the flag is kept.
	AStaticMeshActorDestroy* Made = New<AStaticMeshActorDestroy>("Made", Template);
	EXPECT_EQ(Made->StaticMeshActorWord, 0u);
	EXPECT_TRUE(Made->StaticMeshActorFlags & AStaticMeshActor::bProjectilePassThrough);

	// The base class allows it even when both objects passed are null.
	EXPECT_TRUE(New<AGameInfo>("Game")->CanSpectate(nullptr, 0, nullptr));
}

namespace
{
	// Each class object of the chain, counted by name among the objects.
	INT ClassObjectsNamed(const TCHAR* Name)
	{
		// Counts by walking the whole object table, since a lookup by name would stop at the first
		// match and hide a duplicate. Only objects whose own class is UClass count, so an instance
		// or package of the same name does not; case is ignored.
		INT Count = 0;
		// Slots of the table can be empty, so the null check has to come before the object is
		// touched.
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i] && ObjectTable[i]->Class == UClass::GetClassObject() && StrCompareNoCase(ObjectTable[i]->GetName(), Name) == 0)
				Count++;
		return Count;
	}
}

// A plain TEST without the fixture, whose SetUp registers the engine classes and would create the
// chain before the first request could be observed.
TEST(EngineClassObjects, TheFirstRequestCreatesTheWholeChainOnceEach)
{
	StartPackageSystem();
	// A fresh object system: no engine class object exists yet.
	ASSERT_EQ(AActor::PrivateStaticClass, nullptr);
	ASSERT_EQ(ANavigationPoint::PrivateStaticClass, nullptr);
	// The one request is made for the deepest class, so every base above it has to be created
	// along the way.
	UClass* Marker = AAIMarker::GetClassObject();
	ASSERT_NE(Marker, nullptr);
	EXPECT_EQ(Marker, AAIMarker::PrivateStaticClass) << "cached before its bases were linked";
	// Runs from the class up to its root, with Class added at the end. Class is not a base of
	// AIMarker but the type of the class objects, so it is only counted and left out of the walk
	// over the bases.
	const TCHAR* Chain[] = {"AIMarker", "SmallNavigationPoint", "NavigationPoint", "Actor", "ActorLite", "Object", "Class"};
	UClass* Expected = Marker;
	for (const TCHAR* Name : Chain)
	{
		EXPECT_EQ(ClassObjectsNamed(Name), 1) << Name;
		if (Expected && StrCompareNoCase(Name, "Class") != 0)
		{
			EXPECT_STREQ(Expected->GetName(), Name);
			// Moves up one base for each name, so the next name is compared with the next class.
			// After Object the walk has run out and Expected is null.
			Expected = Expected->GetSuperClass();
		}
	}
	EXPECT_EQ(Marker->Class, UClass::GetClassObject());
	EXPECT_EQ(ASmallNavigationPoint::GetClassObject(), Marker->GetSuperClass()) << "a later request finds the same object";
	// There is no TearDown here, so the test itself has to shut down the system it started.
	StopPackageSystem();
}

TEST_F(EngineActorClasses, OwnedTextsAndEntriesGoWithTheirObject)
{
	ULevelSummary* Summary = New<ULevelSummary>("Summary");
	Summary->Title = "A long title for the map";
	Summary->SummaryText2 = "The second text of the summary";
	Summary->SummaryText3 = "The third text of the summary";
	UManifest* Manifest = New<UManifest>("Manifest");
	for (INT i = 0; i < 3; i++)
	{
		// The zeroed storage counts as an entry with four empty texts, ready to be assigned. The
		// reference is fetched anew for each entry, since adding another may move the array.
		FSaveGameEntry& Entry = Manifest->ManifestEntries[Manifest->ManifestEntries.AddZeroed()];
		Entry.Name = "first text of an entry";
		Entry.Details = "second text of an entry";
		Entry.Date = "third text of an entry";
		Entry.Time = "fourth text of an entry";
	}
	// Texts come from the string pool, the entries' storage from the heap.
	const INT FreeTexts = StringPool.WalkFreeLists();
	// The free count was taken after all the texts were assigned, so any rise from here on comes
	// from texts given back.
	UObject::DeleteObject(Summary);
	EXPECT_EQ(StringPool.WalkFreeLists() - FreeTexts, 3) << "the summary's three texts";
	// Made only now, after the manifest's array was allocated and the summary deleted, so it sees
	// nothing but what deleting the manifest does.
	FCountingAllocator Count;
	UObject::DeleteObject(Manifest);
	// 3 entries of 4 texts each make 12, on top of the 3 from the summary.
	EXPECT_EQ(StringPool.WalkFreeLists() - FreeTexts, 3 + 12) << "the manifest's twelve texts";
	// The count starts at 0, and the array was allocated before counting began, so its single
	// release takes it to -1. A value of 0 would mean the storage was kept, and -2 a second
	// release.
	EXPECT_EQ(Count.Live, -1) << "and the entries' storage";
}
