// The engine's actor classes, small classes and game-class bases: how each
// registers (script name, base, class flags), what new instances get
// beyond their defaults, and the behaviour the bases fix.
#include "engine/actor/EngineClasses.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/Lights.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/effects/Projectors.h"
#include "engine/framework/HUD.h"
#include "engine/pawn/Controllers.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	struct EngineActorClasses : public testing::Test
	{
		UPackage* Map = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "ClassMap");
		}
		void TearDown() override { StopPackageSystem(); }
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
	const struct
	{
		UClass* Class;
		const TCHAR* Name;
		UClass* Base;
		DWORD Flags;
	} Rows[] = {
		{ACarriedObject::GetClassObject(), "CarriedObject", AActor::GetClassObject(), CF_NativeReplication},
		{AController::GetClassObject(), "Controller", AActor::GetClassObject(), CF_NativeReplication | CF_Config},
		{AAIController::GetClassObject(), "AIController", AController::GetClassObject(), CF_Config},
		{APlayerController::GetClassObject(), "PlayerController", AController::GetClassObject(), CF_NativeReplication | CF_Config},
		{ACamera::GetClassObject(), "Camera", APlayerController::GetClassObject(), CF_Config},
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
		{AJexFluidSurface::GetClassObject(), "JexFluidSurface", AActor::GetClassObject(), 0},
	};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		EXPECT_STREQ(Row.Class->GetName(), Row.Name);
		EXPECT_STREQ(Row.Class->GetOuter()->GetName(), "Engine");
		EXPECT_EQ(Row.Class->GetSuperClass(), Row.Base);
		EXPECT_EQ(Row.Class->ClassFlags & Watched, Row.Flags);
		bool Listed = false;
		for (INT i = 0; i < EngineClassCount; i++)
			Listed = Listed || EngineClassAccessors[i]() == Row.Class;
		EXPECT_TRUE(Listed) << "registered with the engine's classes";
	}
	// Saved games skip static-mesh actors but keep the destroyable ones.
	EXPECT_EQ(AStaticMeshActor::GetClassObject()->SavedGameRule, SAVEDGAME_Skip);
	EXPECT_EQ(AStaticMeshActorDestroy::GetClassObject()->SavedGameRule, SAVEDGAME_Keep);
}

TEST_F(EngineActorClasses, NewInstancesGetTheirConstructorAdditions)
{
	// The flags come on top of the defaults, which leave them clear.
	EXPECT_TRUE(New<AAIController>("Bot")->ActorFlags1 & AActor::bIsAIController);
	EXPECT_TRUE(New<APlayerController>("Player")->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_TRUE(New<ACamera>("Camera")->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_FALSE(New<AController>("Plain")->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_FALSE(New<APlayerController>("Player2")->ActorFlags1 & AActor::bIsAIController);

	// The static-mesh word starts cleared even when the template has it
	// set; the script-visible flag comes from the template.
	AStaticMeshActorDestroy* Template = New<AStaticMeshActorDestroy>("Template");
	Template->StaticMeshActorWord = 0x1234;
	Template->StaticMeshActorFlags |= AStaticMeshActor::bProjectilePassThrough;
	AStaticMeshActorDestroy* Made = New<AStaticMeshActorDestroy>("Made", Template);
	EXPECT_EQ(Made->StaticMeshActorWord, 0u);
	EXPECT_TRUE(Made->StaticMeshActorFlags & AStaticMeshActor::bProjectilePassThrough);

	EXPECT_TRUE(New<AGameInfo>("Game")->CanSpectate());
}
