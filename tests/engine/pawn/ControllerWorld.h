#pragma once
// A level of the engine classes with their script parts loaded, for the
// controller and pawn tests: spawning with authority, script classes that
// record the events they hear, and running the controllers' natives and
// the polls of their waits.
#include "core/base/CoreGlobals.h"
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The numbers the tests run the natives under.
constexpr INT NATIVE_JogFatigue = 3271;
constexpr INT NATIVE_IsFacingFocus = 3272;
constexpr INT NATIVE_StopWaiting = 3273;
constexpr INT NATIVE_InLatentExecution = 3274;
constexpr INT NATIVE_WaitForLanding = 3275;
constexpr INT NATIVE_FinishRotation = 3276;
constexpr INT NATIVE_EndClimbLadder = 3277;
constexpr INT NATIVE_SetTickRateActor = 3278;
constexpr INT NATIVE_MakeNoise = 3279;
constexpr INT NATIVE_PlayerCanSeeMe = 3280;
constexpr INT NATIVE_SameTeamAs = 3281;
constexpr INT NATIVE_RecordEvent = 3282;

// A client with one viewport (Viewport, null for none) whose input object
// (Input) holds the player controllers' key-action tables.
struct FActionTablesClient : FClientLink
{
	UObject* Viewport = nullptr;
	UObject* Input = nullptr;
	bool HasClient() override { return Viewport != nullptr; }
	INT GetViewportCount() override { return Viewport ? 1 : 0; }
	UObject* GetViewport(INT Index) override { return Index == 0 ? Viewport : nullptr; }
	UObject* GetViewportInput(UObject* InViewport) override { return InViewport == Viewport ? Input : nullptr; }
};

struct ControllerWorld : public testing::Test
{
	UPackage* Map = nullptr;
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;
	// "Self Event" for every event a recording class heard.
	static std::vector<std::string> Heard;

	void SetUp() override;
	void TearDown() override;

	AActor* SpawnOf(UClass* Class, const TCHAR* Name);
	template<class T> T* Spawn(const TCHAR* Name) { return (T*)SpawnOf(T::GetClassObject(), Name); }
	// A script class over Super whose events record themselves (each
	// given with its one parameter's property class, or none); with
	// FF_Exec as the flags they are console commands instead.
	UClass* RecordingClass(const TCHAR* Name, UClass* Super, const std::vector<std::pair<const TCHAR*, UClass*>>& Events,
		DWORD FunctionFlags = FF_Event);
	// An AI controller of a recording class that hears "LongFall",
	// "MonitoredPawnAlert" and "AnimEnd".
	AAIController* SpawnRecording(const TCHAR* Name);
	// Runs a native that takes no parameters on Self.
	void RunNative(UObject* Self, INT Number);
	// Runs the poll of the actor's latent action with a step.
	void Poll(AActor* Actor, FLOAT DeltaSeconds);
	// Runs one native statement on Self and answers its string result.
	std::string RunForString(UObject* Self, FScriptAssembler& Code);
};
