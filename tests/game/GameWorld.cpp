/*
 * Brings up a package system over sample files held in memory, loads the mission map through a
 * game engine and hands tests its level, level info and pawn list. Start must succeed before the
 * other calls, since spawning and searching go through Level unchecked. Stop drops the pointers
 * and puts the previous config cache back, and Start runs it first, so a world can be started
 * again.
 */
#include "tests/game/GameWorld.h"
#include "core/config/URL.h"
#include "core/object/ObjectLoading.h"
#include "devkit/game/GameScriptPackages.h"
#include "devkit/level/MissionMap.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/NavigationPoints.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <iterator>

std::string FGameWorld::SampleFile(const char* Path)
{
	return ReadWholeFile(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/" + Path);
}

bool FGameWorld::Start(EBuildConfig Build)
{
	Stop();
	BuildConfig = Build;
	StartPackageSystem();
	AddNativeLookup(&FindEngineNative);
	RegisterEngineClasses();
	RegisterGameScriptClasses();
	const struct
	{
		const char* Path;
		// Names the same bytes are registered under, so CORE.U answers to both "Core" and
		// "Core.u"; a null second name is skipped.
		const char* Names[2];
	} Files[] = {
		{"SYSTEM/CORE.U", {"Core", "Core.u"}},
		{"SYSTEM/ENGINE.U", {"Engine", "Engine.u"}},
		{"SYSTEM/SAMPLESOLDIER.U", {"SampleSoldier", "SampleSoldier.u"}},
		{"SYSTEM/JEXBASE.U", {"jexBase", "jexBase.u"}},
		{"SYSTEM/JEXCHARACTERS.U", {"jexCharacters", "jexCharacters.u"}},
		{"SYSTEM/JEXAI.U", {"jexAI", "jexAI.u"}},
		{"SYSTEM/JEXSCRIPTED.U", {"jexScripted", "jexScripted.u"}},
		{"SYSTEM/JEXEFFECTS.U", {"jexEffects", "jexEffects.u"}},
		{"SYSTEM/JEXINVENTORY.U", {"jexInventory", "jexInventory.u"}},
		{"SYSTEM/JEXHUD.U", {"jexHUD", "jexHUD.u"}},
		{"SYSTEM/JEXHUD.INT", {"jexhud.int", nullptr}},
		{"SYSTEM/TRAININGBUTTONS.INT", {"TrainingButtons.int", nullptr}},
		{"SYSTEM/JEXINVENTORY.INT", {"jexinventory.int", nullptr}},
		{"SYSTEM/M01_BEACH.INT", {"M01_BEACH.int", nullptr}},
		{"SYSTEM/T_INTERFACE_MB.U", {"t_interface_mb", "t_interface_mb.u"}},
		{"SYSTEM/T_VIEW_MODEL_US.U", {"T_View_model_us", "T_View_model_us.u"}},
		{"SYSTEM/T_VIEW_MODEL_DE.U", {"T_View_model_de", "T_View_model_de.u"}},
		{"SYSTEM/JEXGAMEPLAY.U", {"jexGameplay", "jexGameplay.u"}},
		{"SYSTEM/JEXVEHICLES.U", {"jexVehicles", "jexVehicles.u"}},
		{"MAPS/M01_BEACH.JEXMAP", {SampleMissionFile, nullptr}},
	};
	for (const auto& F : Files)
	{
		const std::string Bytes = SampleFile(F.Path);
		EXPECT_FALSE(Bytes.empty()) << F.Path << ": the sample data is made with the build";
		// EXPECT_FALSE only records the failure, so the return is what ends the start.
		if (Bytes.empty())
			return false;
		for (const char* Name : F.Names)
			if (Name)
				PackageFiles().SetFile(Name, Bytes);
	}
	// Kept for Stop, which puts this pointer back before it destroys Config.
	ConfigBefore = GlobalConfigCache;
	Config.emplace();
	Config->Init("game.ini", "user.ini", 0);
	GlobalConfigCache = &*Config;
	ScriptingEnabled = 1;
	// Set before the engine is made, so that Stop also undoes a start that fails from here on.
	Started = true;
	Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName("GameWorldEngine", FNAME_Add), 0);
	if (!Engine)
		return false;
	// The qualified call runs UEngine's own Init, not an override in UGameEngine.
	Engine->UEngine::Init();
	FURL URL("");
	URL.Map = SampleMissionFile;
	URL.Valid = 1;
	FString Error;
	Level = Engine->LoadMap(URL, nullptr, nullptr, Error);
	EXPECT_NE(Level, nullptr) << *Error;
	Info = Level ? Level->GetLevelInfo() : nullptr;
	PawnList = Info ? Cast<AjexPawnList>(Info->PawnList) : nullptr;
	EXPECT_NE(PawnList, nullptr) << "the mission's level names its pawn list";
	return PawnList != nullptr;
}

void FGameWorld::Stop()
{
	// Without a start there is no saved ConfigBefore to restore, so nothing may be touched.
	if (!Started)
		return;
	Started = false;
	Engine = nullptr;
	Level = nullptr;
	Info = nullptr;
	PawnList = nullptr;
	GlobalConfigCache = ConfigBefore;
	Config.reset();
	ForgetGameEngineWorld();
	BuildConfig = BUILD_Online;
}

// A null Class means AjexPawn; any other must derive from it, because the cast is unchecked.
AjexPawn* FGameWorld::SpawnPawn(const TCHAR* Name, const FVector& At, BYTE Team, UClass* Class)
{
	auto* Pawn = (AjexPawn*)Level->SpawnActor(Class ? Class : AjexPawn::GetClassObject(), FName(Name, FNAME_Add), At, FRotator());
	EXPECT_NE(Pawn, nullptr) << Name;
	if (!Pawn)
		return nullptr;
	Pawn->PawnTeam = Team;
	Pawn->Health = 100;
	return Pawn;
}

// The controller spawns where the pawn stands, then takes it over.
AController* FGameWorld::Possess(APawn* Pawn, UClass* Class)
{
	auto* C = (AController*)Level->SpawnActor(Class, FName(), Pawn->Location, Pawn->Rotation);
	EXPECT_NE(C, nullptr);
	if (C)
		C->Possess(Pawn);
	return C;
}

void FGameWorld::Destroy(AActor* Actor)
{
	// A test may have destroyed the actor already, or its spawn may have given null; both are
	// passed over.
	if (Actor && !Actor->IsPendingDelete())
		Level->DestroyActor(Actor, 0);
}

AActor* FGameWorld::Find(const TCHAR* Name)
{
	// Slots in the actor list can be null; the first exact, case-sensitive match wins.
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AActor* A = Level->Actors[i]; A && strcmp(A->GetName(), Name) == 0)
			return A;
	return nullptr;
}

ANavigationPoint* FGameWorld::Point(const TCHAR* Name)
{
	return Cast<ANavigationPoint>(Find(Name));
}
