#pragma once
// The sample disc's mission map as the game engine loads it (map loading
// and level start-up as the executables run them), with the disc's engine,
// soldier and game script packages (the game base's, the soldiers', the AI's and the rules'), the engine's and the game's classes and
// natives registered. One world serves a whole suite; tests spawn their own
// pawns into it.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"

#include <optional>
#include <string>

class UGameEngine;

class FGameWorld
{
public:
	UGameEngine* Engine = nullptr;
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;
	AjexPawnList* PawnList = nullptr;

	// Loads the mission in the build given; false (with a test failure)
	// when something does not load.
	bool Start(EBuildConfig Build = BUILD_Online);
	void Stop();
	~FGameWorld() { Stop(); }

	// The bytes of a file of the sample disc's USRDIR ("SYSTEM/JEXBASE.U").
	static std::string SampleFile(const char* Path);

	// A game pawn (of Class, the game pawn's without one) spawned at At
	// (the level's pawn list takes it as its script's begin play says),
	// with the team byte Team and full health.
	AjexPawn* SpawnPawn(const TCHAR* Name, const FVector& At, BYTE Team = 0, UClass* Class = nullptr);
	// A controller of Class spawned to possess Pawn.
	AController* Possess(APawn* Pawn, UClass* Class);
	// Destroys what a test spawned.
	void Destroy(AActor* Actor);
	// A navigation point of the map by name.
	ANavigationPoint* Point(const TCHAR* Name);
	// Finds an actor of the map by name.
	AActor* Find(const TCHAR* Name);

private:
	std::optional<FConfigCacheIni> Config;
	FConfigCache* ConfigBefore = nullptr;
	bool Started = false;
};
