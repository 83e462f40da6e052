// The sample maps as the executables boot and run them, in this process:
// the levels' clocks run, a crate high above the floor falls and comes to
// rest on it, the stored replay input walks the player's pawn from its
// start through the doorway into the second room, and a save made there
// starts as a map with the mission as it was. The mission's opening scene
// moves the player's view along its path while the field of view changes.
#include "tests/launch/SampleRunFixture.h"
#include "tests/support/SettingScope.h"
#include "tests/launch/SampleGamePawnsChecks.h"
#include "tests/launch/SampleBunkerBeaconChecks.h"
#include "tests/launch/SampleUnitIconsChecks.h"
#include "tests/launch/SampleGamePropsChecks.h"
#include "devkit/level/MissionMap.h"
#include "devkit/level/OpeningScene.h"
#include "devkit/level/SampleSoldier.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/CheckResult.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/level/Level.h"
#include "engine/matinee/SceneManager.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/GrassActor.h"
#include "engine/render/Ocean.h"
#include "engine/render/Terrain.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingAudio.h"
#include "engine/actor/SoundSequences.h"
#include "game/rules/PlayerPawn.h"
#include "tests/support/WholeFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	constexpr FLOAT PlayFrameSeconds = 1.f / 60.f;

	// A frame as the display showed it, with the dancer's base position
	// then.
	struct FShot
	{
		uint64_t Index = 0;
		FLOAT DancerFrame = 0.f;
		std::vector<uint8_t> Rgb;
	};

	class FSampleMissionPlayTest : public FSampleRunTest
	{
	protected:
		// Where the opening scene puts the view SceneTime seconds into it:
		// the path's straight segments are sampled evenly, so the view runs
		// at an even pace from one point to the next.
		static FVector OpeningViewAt(FLOAT SceneTime)
		{
			const INT Move = SceneTime < SampleOpeningMoveSeconds ? 0 : 1;
			const FLOAT T = std::min((SceneTime - Move * SampleOpeningMoveSeconds) / SampleOpeningMoveSeconds, 1.f);
			return SampleOpeningPoints[Move] + (SampleOpeningPoints[Move + 1] - SampleOpeningPoints[Move]) * T;
		}
		// The field of view then: the second move turns it from the
		// player's 85 degrees to SampleOpeningFOV, and the player's own
		// view eases it back by FovRate a frame.
		static FLOAT OpeningFovAt(FLOAT SceneTime)
		{
			const FLOAT A = std::clamp((SceneTime - SampleOpeningMoveSeconds) / SampleOpeningMoveSeconds, 0.f, 1.f);
			return SceneTime < SampleOpeningMoveSeconds ? 85.f : 85.f + A * (SampleOpeningFOV - 85.f) + 0.25f;
		}

		// Checks of the mission after a run that several of them share
		// (one run each of the same frames would only repeat it).
		void TheMissionsCratesFallAndRestOnTheFloor(UGameEngine* Engine);
		void TheTerrainHoldsItsCrateAndTracesFindIt(UGameEngine* Engine);
		void WallsStopSightAndTheRampHoldsItsCrate(UGameEngine* Engine);
		void TheStoredReplayWalksThePawnIntoTheSecondRoom(UGameEngine* Engine);
		void TheDoorwaysTriggerGaveTheViewItsCameraEffect(UGameEngine* Engine);
		void TheWalkingPawnLeavesAMarkerAtItsHandEachCycle(UGameEngine* Engine);
		void ASaveOfTheWalkedMissionStartsAsAMapAsItWasSaved(UGameEngine* Engine);
		void OnceTheOpeningSceneHasEndedTheViewIsThePawns(UGameEngine* Engine);
		void TheEnvironmentActorsComeWithTheMission(UGameEngine* Engine);
		void BothPawnsWearTheSoldierWithItsAnimationLinked(UGameEngine* Engine);
		void TheMissionsFountainSprays(UGameEngine* Engine);
	};
}

// The mission with nothing pressed, one run checked at several frames:
// after 4 its environment actors, after 20 the soldiers' meshes, after 90
// its crates at rest on the floor, the terrain and the ramp, after 150
// (two and a half seconds: every slot used, the first ones thrown again)
// its fountain.
TEST_F(FSampleMissionPlayTest, TheMissionOverItsIdleFrames)
{
	// Its checks read the game's state alone: the frames go undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	auto AfterNinety = [&](UGameEngine* Engine) {
		ASSERT_TRUE(Engine && Engine->Client && Engine->Client->Viewports.Num > 0);
		EXPECT_EQ(Engine->Client->Viewports[0]->Actor->CameraEffect, nullptr);
		{
			SCOPED_TRACE("TheMissionsCratesFallAndRestOnTheFloor");
			TheMissionsCratesFallAndRestOnTheFloor(Engine);
		}
		{
			SCOPED_TRACE("TheTerrainHoldsItsCrateAndTracesFindIt");
			TheTerrainHoldsItsCrateAndTracesFindIt(Engine);
		}
		{
			SCOPED_TRACE("WallsStopSightAndTheRampHoldsItsCrate");
			WallsStopSightAndTheRampHoldsItsCrate(Engine);
		}
	};
	UGameEngine* Engine = RunChecking(BUILD_Offline, "M01_BEACH.jexmap", Idle(150), 150,
		{{4,
			 [&](UGameEngine* At) {
				 SCOPED_TRACE("TheEnvironmentActorsComeWithTheMission");
				 TheEnvironmentActorsComeWithTheMission(At);
			 }},
			{20,
				[&](UGameEngine* At) {
					SCOPED_TRACE("BothPawnsWearTheSoldierWithItsAnimationLinked");
					BothPawnsWearTheSoldierWithItsAnimationLinked(At);
				}},
			{90, AfterNinety}});
	SCOPED_TRACE("TheMissionsFountainSprays");
	TheMissionsFountainSprays(Engine);
}

// The mission after 360 frames of the stored replay: the walk into the
// second room, the markers it left, the game's soldiers (also at frame
// 60) and small actors (also at frame 252), and a save made there (last,
// as it changes the level).
TEST_F(FSampleMissionPlayTest, TheMissionAfterTheStoredWalk)
{
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	// The walk ends by frame 340; the rest of the input jumps and crouches.
	// 252 frames: the player walks across the first room, a fifth of a
	// second after the flash's third beat; 360: the walk has ended in the
	// second room, and the flash's last burst has long played out.
	FSampleGamePropsSeen Seen;
	FSampleBeaconSeen BeaconAt120, BeaconAt360;
	UGameEngine* Engine = RunChecking(BUILD_Offline, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH.input", 360,
		{{60, [&](UGameEngine* At) { CheckSampleGamePawns(At, BUILD_Offline, 60, &FindActor); }},
			{252, [&](UGameEngine* At) { CheckSampleGameProps(At, 252, Seen, &FindActor); }},
			{120,
				[&](UGameEngine* At) {
					CheckSampleUnitIcons(At, 120, &FindActor);
					CheckSampleBunkerBeacon(At, false, 1, BeaconAt120, &FindActor);
				}}});
	{
		SCOPED_TRACE("TheSoldiersStandTheirGroundLookAndHeal");
		CheckSampleGamePawns(Engine, BUILD_Offline, 360, &FindActor);
	}
	{
		SCOPED_TRACE("TheGermanUnitsIconShowsOverItsCentroid");
		CheckSampleUnitIcons(Engine, 360, &FindActor);
	}
	{
		SCOPED_TRACE("TheCompassMarksTheBunkerAndItsMarkerTurnsWithThePlayer");
		// The stored walk never orders the squad: the script still waits
		// for Square, and the bunker's objective stays open (its panel is
		// gone with the title card's end).
		CheckSampleBunkerBeacon(Engine, false, 0, BeaconAt360, &FindActor);
		if (BeaconAt120.Heading != BeaconAt360.Heading)
		{
			EXPECT_NE(BeaconAt120.MarkerYaw, BeaconAt360.MarkerYaw) << "the marker turned";
		}
	}
	{
		SCOPED_TRACE("TheCrateHidesUntilTheDoorwayAndTheFlashKeepsItsBeat");
		CheckSampleGameProps(Engine, 360, Seen, &FindActor);
		EXPECT_TRUE(Seen.Burst);
		EXPECT_TRUE(Seen.Quiet);
	}
	{
		SCOPED_TRACE("TheStoredReplayWalksThePawnIntoTheSecondRoom");
		TheStoredReplayWalksThePawnIntoTheSecondRoom(Engine);
	}
	{
		SCOPED_TRACE("TheDoorwaysTriggerGaveTheViewItsCameraEffect");
		TheDoorwaysTriggerGaveTheViewItsCameraEffect(Engine);
	}
	{
		SCOPED_TRACE("TheWalkingPawnLeavesAMarkerAtItsHandEachCycle");
		TheWalkingPawnLeavesAMarkerAtItsHandEachCycle(Engine);
	}
	{
		SCOPED_TRACE("OnceTheOpeningSceneHasEndedTheViewIsThePawns");
		OnceTheOpeningSceneHasEndedTheViewIsThePawns(Engine);
	}
	{
		SCOPED_TRACE("ASaveOfTheWalkedMissionStartsAsAMapAsItWasSaved");
		ASaveOfTheWalkedMissionStartsAsAMapAsItWasSaved(Engine);
	}
}

// Both sample maps the command line boots, and online the entry level
// under them: each level's clock runs at the frames' pace.
TEST_F(FSampleMissionPlayTest, EachSampleLevelsClockRuns)
{
	constexpr INT Frames = 30;
	for (const char* Map : {"Menumap0.jexmap", "M01_BEACH.jexmap"})
	{
		SCOPED_TRACE(Map);
		ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
		UGameEngine* Engine = Run(BUILD_Online, Map, Idle(Frames), Frames);
		ASSERT_NE(Engine, nullptr);
		for (ULevel* Level : {Engine->CurrentLevel, Engine->EntryLevel})
		{
			ASSERT_NE(Level, nullptr);
			ALevelInfo* Info = Level->GetLevelInfo();
			ASSERT_NE(Info, nullptr);
			EXPECT_FLOAT_EQ(Info->TimeDilation, 1.f);
			EXPECT_NEAR(Info->TimeSeconds, Frames * PlayFrameSeconds, 2 * PlayFrameSeconds) << Level->GetOutermost()->GetName();
		}
		TearDown();
		SetUp();
	}
}

// The mission's chime plays its sound once the level has run a quarter of
// a second, through PlaySound. Without sound (-nosound) the script plays
// it all the same and the level runs on; with an audio subsystem (one that
// records, given to the engine after the run) the chime's script reaches
// it through the local player's ClientHearSound, at the chime.
TEST_F(FSampleMissionPlayTest, TheMissionsChimePlaysItsSoundOnceTheLevelRuns)
{
	constexpr INT Frames = 30;
	// The two riflemen's first footfalls in the half second.
	constexpr INT StepPlays = 2;
	const FSoundSequences Before = GSoundSequences;
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Idle(Frames), Frames, "-nosound");
	ASSERT_NE(Engine, nullptr);
	EXPECT_EQ(Engine->Audio, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	AActor* Chime = FindActor(Level, "Chime0");
	ASSERT_NE(Chime, nullptr);
	// The chime's play, and the music player's two (its theme and the one
	// that follows it) at the same moment; the riflemen's steps on the
	// squad's walk at the mission's start are the others.
	EXPECT_EQ(GSoundSequences.PlaySound, Before.PlaySound + 3 + StepPlays) << "one play of the chime";
	EXPECT_EQ(Chime->TimerInterval, 0.f) << "it played once";
	EXPECT_NEAR(Level->GetLevelInfo()->TimeSeconds, Frames * PlayFrameSeconds, 2 * PlayFrameSeconds) << "the level ran on";

	FRecordingAudioLink Link;
	Link.Audio = NewRecordingAudio();
	SetEngineAudioLink(&Link);
	URecordingAudio::Calls.clear();
	const INT Next = GSoundSequences.PlaySound;
	Chime->SendEvent(FName(NAME_Timer), nullptr);
	SetEngineAudioLink(nullptr);
	const std::vector<std::string> Want = {"PlayHeardSound Chime0 ScriptChime 1 " + std::to_string(Next) + " 0 0"};
	EXPECT_EQ(URecordingAudio::Calls, Want);
}

// The mission's crates have their class's collision and fall under the
// default volume's gravity: the one placed 176 units up lands on the floor
// and stays there, as do the two placed just above it.
void FSampleMissionPlayTest::TheMissionsCratesFallAndRestOnTheFloor(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	for (const char* Name : {"Crate0", "Crate1", "Crate2"})
	{
		SCOPED_TRACE(Name);
		AActor* Crate = FindActor(Level, Name);
		ASSERT_NE(Crate, nullptr);
		EXPECT_TRUE(Crate->ActorFlags4 & AActor::bCollideActors);
		EXPECT_TRUE(Crate->ActorFlags4 & AActor::bBlockPlayers);
		EXPECT_FLOAT_EQ(Crate->DrawScale, 1.f);
		// Resting: no longer falling, still, its base on the floor (the
		// floor mesh's top, half a unit above the model's floor at z 0).
		EXPECT_NE(Crate->Physics, PM_Falling);
		EXPECT_FLOAT_EQ(Crate->Velocity.Z, 0.f);
		EXPECT_GE(Crate->Location.Z - Crate->CollisionHeight, 0.5f);
		EXPECT_LE(Crate->Location.Z - Crate->CollisionHeight, 3.5f);
	}
}

// The fountain in the second room sprays as the executable runs it: its
// emitter was initialized when the map loaded, its particles rise and fall
// back, bounce off the floor's plane and never sink below it, and the
// level info counts them with the other emitters'.
void FSampleMissionPlayTest::TheMissionsFountainSprays(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	auto* Fountain = Cast<AEmitter>(FindActor(Level, "Fountain0"));
	ASSERT_NE(Fountain, nullptr);
	ASSERT_EQ(Fountain->Emitters.Num, 1);
	UParticleEmitter* Spray = Fountain->Emitters[0];
	ASSERT_NE(Spray, nullptr);
	EXPECT_EQ(Spray->MaxActiveParticles, 16);
	EXPECT_EQ(Spray->ActiveParticles, 16);
	INT Bounced = 0;
	for (INT i = 0; i < Spray->ActiveParticles; i++)
	{
		const FParticle& P = Spray->Particles[i];
		EXPECT_TRUE(P.Flags & FParticle::PF_Alive);
		EXPECT_GE(P.Location.Z, 0.f) << i;
		EXPECT_LT(P.Location.Z, 200.f) << i;
		Bounced += P.HitCount > 0;
	}
	EXPECT_GT(Bounced, 0);
	EXPECT_TRUE(Fountain->ParticleBox.IsValid);
	// Room A's smoke has risen meanwhile: four puffs a second, none old
	// enough yet to be thrown again, the first well above the floor.
	auto* Smoke = Cast<AEmitter>(FindActor(Level, "Smoke0"));
	ASSERT_NE(Smoke, nullptr);
	ASSERT_EQ(Smoke->Emitters.Num, 1);
	UParticleEmitter* Puffs = Smoke->Emitters[0];
	ASSERT_NE(Puffs, nullptr);
	EXPECT_EQ(Puffs->ActiveParticles, 10);
	for (INT i = 0; i < Puffs->ActiveParticles; i++)
		EXPECT_GE(Puffs->Particles[i].Location.Z, SampleSmokeAt.Z) << i;
	EXPECT_GT(Puffs->Particles[0].Location.Z, SampleSmokeAt.Z + 50.f);
	// Room B's sparks, trails and beam run too, drawn as the scene's
	// particles; the level info counts every emitter's.
	INT Counted = 0;
	for (const TCHAR* Name : {"Fountain0", "Smoke0", "Sparks0", "Trails0", "Beam0"})
	{
		auto* Actor = Cast<AEmitter>(FindActor(Level, Name));
		ASSERT_NE(Actor, nullptr) << Name;
		EXPECT_EQ(Actor->DrawType, 10) << Name;
		EXPECT_TRUE(Actor->ActorFlags3 & AActor::bDrawSortedEmitter) << Name;
		ASSERT_EQ(Actor->Emitters.Num, 1) << Name;
		EXPECT_GT(Actor->Emitters[0]->ActiveParticles, 0) << Name;
		Counted += Actor->Emitters[0]->ActiveParticles;
	}
	// The level counts the machine gun's flash beside the ramp too.
	auto* Flash = Cast<AEmitter>(FindActor(Level, "MGFlash0"));
	ASSERT_NE(Flash, nullptr);
	for (INT i = 0; i < Flash->Emitters.Num; i++)
		Counted += Flash->Emitters[i] ? Flash->Emitters[i]->ActiveParticles : 0;
	EXPECT_EQ(Level->GetLevelInfo()->EmitterCountLast, Counted);
}

// The terrain in room A's corner: the zone's list holds it, the crate
// above its plateau falls and rests on it at the height its heightmap
// gives, and a zero-extent trace down in the player start's zone finds it.
void FSampleMissionPlayTest::TheTerrainHoldsItsCrateAndTracesFindIt(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	auto* Terrain = Cast<ATerrainInfo>(FindActor(Level, "TerrainInfo0"));
	ASSERT_NE(Terrain, nullptr);
	EXPECT_TRUE(Terrain->UpdateFlags & TERRAIN_Built);
	EXPECT_FALSE(Terrain->bRefused);
	auto* Zone = Cast<AZoneInfo>(FindActor(Level, "ZoneInfoA"));
	ASSERT_NE(Zone, nullptr);
	ASSERT_EQ(Zone->Terrains.Num, 1);
	EXPECT_EQ(Zone->Terrains[0], Terrain);

	AActor* Crate = FindActor(Level, "Crate4");
	ASSERT_NE(Crate, nullptr);
	EXPECT_NE(Crate->Physics, PM_Falling);
	const FLOAT Ground = SampleTerrainLocation.Z + SampleTerrainHeight;
	// Falling stops short of what it hits by the same distance on the
	// floor and on the terrain (the crate that fell 176 units onto the
	// floor shows it).
	AActor* OnFloor = FindActor(Level, "Crate2");
	ASSERT_NE(OnFloor, nullptr);
	const FLOAT Short = OnFloor->Location.Z - OnFloor->CollisionHeight;
	EXPECT_NEAR(Crate->Location.Z - Crate->CollisionHeight - Short, Ground, 1.f);
	EXPECT_FLOAT_EQ(Crate->Velocity.Z, 0.f);

	FCheckResult Hit;
	Level->LineCheckFirstHit(Hit, nullptr, FVector(420.f, 120.f, -20.f), FVector(420.f, 120.f, 100.f), TRACE_Level, FVector());
	ASSERT_EQ(Hit.Actor, Terrain);
	EXPECT_NEAR(Hit.Location.Z, Ground, 1.f);
	EXPECT_NEAR(Hit.Normal.Z, 1.f, 1e-4f);
}

// The map's ocean builds its water from the loaded sizes, and its grass
// keeps its parameters with no geometry handle.
void FSampleMissionPlayTest::TheEnvironmentActorsComeWithTheMission(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	auto* Ocean = Cast<AEOceanInfo>(FindActor(Level, "EOceanInfo0"));
	ASSERT_NE(Ocean, nullptr);
	EXPECT_EQ(Ocean->WaterSizeX, SampleOceanSize);
	FCheckResult Hit;
	auto* Water = (UEOceanPrimitive*)Ocean->GetPrimitive(0);
	ASSERT_NE(Water, nullptr);
	EXPECT_EQ(Water->PointCheck(Hit, Ocean, SampleOceanAt + FVector(100.f, -100.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 0);
	EXPECT_EQ(Hit.Actor, Ocean);
	ASSERT_EQ(Water->VertexStream.Vertices.Num, 9);
	EXPECT_EQ(Water->VertexStream.Vertices[8].X, SampleOceanSize * 0.5f);

	auto* Grass = Cast<AEGrassActor>(FindActor(Level, "EGrassActor0"));
	ASSERT_NE(Grass, nullptr);
	EXPECT_EQ(Grass->GetPrimitive(0), nullptr);
	EXPECT_EQ(Grass->GeometryHandle, 0);
	EXPECT_EQ(Grass->PatchExtent, 8);
	EXPECT_EQ(Grass->GrassColor.G, 160);
	EXPECT_EQ(Grass->GrassDetailDistance, 600.f);
	EXPECT_EQ(Grass->Location, SampleGrassAt);
}

// The stored replay walks the pawn the game info gave the player: the
// viewport's controller read reaches the player's input object, the pad
// and the stick turn and walk it through the doorway (room A ends at x 512,
// the doorway at 640), and it stands in the second room after its walk.
void FSampleMissionPlayTest::TheStoredReplayWalksThePawnIntoTheSecondRoom(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(Engine->Client, nullptr);
	ASSERT_GT(Engine->Client->Viewports.Num, 0);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	ASSERT_NE(Player->PlayerInput, nullptr);
	EXPECT_EQ(Player->PlayerInput->GetClass(), UPlayerInput::GetClassObject());
	APawn* Pawn = Player->Pawn;
	ASSERT_NE(Pawn, nullptr);
	EXPECT_EQ(Pawn->Controller, Player);
	// The story rules' pawn: the player's own soldier.
	EXPECT_EQ(Pawn->GetClass(), AjexPlayerPawn::GetClassObject());
	EXPECT_EQ(Pawn->Physics, PM_Walking);
	EXPECT_GT(Pawn->Location.X - Pawn->CollisionRadius, 640.f) << Pawn->Location.X;
	EXPECT_GT(Pawn->Location.Y - Pawn->CollisionRadius, 0.f);
	EXPECT_LT(Pawn->Location.Y + Pawn->CollisionRadius, 512.f);
	// It stands on the second room's floor: on it as placed, or, once a
	// step (on this walk, brushing a rifleman in room A) has run the
	// walking floor probe, hovering within the probe's 2.4 units above it.
	ASSERT_NE(Pawn->Base, nullptr);
	EXPECT_STREQ(Pawn->Base->GetName(), "FloorB");
	FCheckResult Floor;
	Engine->CurrentLevel->LineCheckFirstHit(Floor, Pawn, Pawn->Location - FVector(0.f, 0.f, 100.f), Pawn->Location, TRACE_World, FVector());
	ASSERT_LT(Floor.Time, 1.f) << "a floor under it";
	const FLOAT Gap = Pawn->Location.Z - Pawn->CollisionHeight - Floor.Location.Z;
	EXPECT_GE(Gap, -0.1f);
	EXPECT_LE(Gap, 2.5f);
}

// The pawn walked through the doorway's trigger some fifty frames before
// the run's end: the view has the trigger's saturation effect for its
// three seconds, and the frames drawn since ran the effect's pre-render
// hook, which publishes its level. Standing still at the start, the view
// has none.
void FSampleMissionPlayTest::TheDoorwaysTriggerGaveTheViewItsCameraEffect(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	AActor* Trigger = FindActor(Engine->CurrentLevel, "EffectTrigger0");
	ASSERT_TRUE(Player && Trigger);
	auto* Effect = Cast<UCamSaturation>(Player->CameraEffect);
	ASSERT_NE(Effect, nullptr);
	EXPECT_STREQ(Effect->GetName(), "DoorwayEffect");
	EXPECT_FLOAT_EQ(GCameraSaturation, Effect->SaturationLevel / 255.f);
	EXPECT_GT(Trigger->TimerInterval, 0.f);
}

// Walking forward, the player's pawn leaves a marker at its hand bone once
// each cycle of its forward walk: the markers (tagged, owned by the pawn,
// alive for longer than the run) follow one another by whole cycles of the
// forward channel, never closer, and the walk leaves several.
void FSampleMissionPlayTest::TheWalkingPawnLeavesAMarkerAtItsHandEachCycle(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	APawn* Pawn = Engine->Client->Viewports[0]->Actor->Pawn;
	ASSERT_TRUE(Level && Pawn);
	auto* Instance = Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Pawn->MeshInstance));
	ASSERT_NE(Instance, nullptr);
	// The forward walk's channel and its cycle in seconds.
	INT Forward = -1;
	for (INT c = 0; c < Instance->Channels.Num && Forward < 0; c++)
		if (Instance->Channels[c].Sequence == FName("WalkForward"))
			Forward = c;
	ASSERT_GE(Forward, 0);
	const FLOAT Cycle = 1.f / std::fabs(Instance->Channels[Forward].CycleRate);
	// The riflemen, who wear the same mesh, leave theirs on the squad's walk
	// at the mission's start.
	std::vector<FLOAT> Born;
	for (AActor* A : Level->Actors)
		if (A && std::string(A->GetClass()->GetName()) == SampleHandMarkerClassName)
		{
			EXPECT_EQ(A->Tag, FName(SampleHandMarkerTag));
			if (A->Owner == Pawn)
				Born.push_back(SampleHandMarkerLifetime - A->RemainingLifetime);
			else
				EXPECT_TRUE(A->Owner && std::string(A->Owner->GetName()).rfind("Rifleman", 0) == 0) << (A->Owner ? A->Owner->GetName() : "none");
		}
	std::sort(Born.begin(), Born.end(), std::greater<FLOAT>());
	ASSERT_GE(Born.size(), 3u);
	// Ages, oldest first: consecutive markers are at least about a cycle
	// apart, and the run's span holds no more cycles than markers.
	const FLOAT Walked = Born.front() - Born.back();
	for (size_t k = 1; k < Born.size(); k++)
		EXPECT_GE((Born[k - 1] - Born[k]) / Cycle, 0.9f) << "at most one a cycle";
	EXPECT_LE(Born.size(), (size_t)(Walked / Cycle) + 2);
}

// The boot loads the soldier's package with the engine's: the player's pawn
// and the one standing in the first room wear its mesh, and each has an
// instance of its own with the mesh's animation set linked once, its bone
// map naming a track for every bone; their movement animations name the
// set's sequences. The standing one is in the player start's view.
void FSampleMissionPlayTest::BothPawnsWearTheSoldierWithItsAnimationLinked(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);
	APawn* Sentry = Cast<APawn>(FindActor(Level, "German0"));
	ASSERT_NE(Sentry, nullptr);
	AActor* Start = FindActor(Level, "PlayerStart0");
	ASSERT_NE(Start, nullptr);
	const FVector ToSentry = (Sentry->Location - Start->Location).NormalOrZero();
	EXPECT_GT(ToSentry | (GlobalMath.UnitCoords / Start->Rotation).XAxis, cosf(42.5f * 3.14159265f / 180.f));

	USkeletalMesh* Soldier = nullptr;
	for (APawn* Pawn : {Player->Pawn, Sentry})
	{
		SCOPED_TRACE(Pawn->GetName());
		USkeletalMesh* Mesh = Cast<USkeletalMesh>(reinterpret_cast<UObject*>(Pawn->Mesh));
		ASSERT_NE(Mesh, nullptr);
		EXPECT_STREQ(Mesh->GetPathName(), *(FString(SampleSoldierPackageName) + "." + SampleSoldierMeshName));
		EXPECT_EQ(Pawn->DrawType, 2);
		ASSERT_NE(Mesh->DefaultAnim, nullptr);
		EXPECT_TRUE(Soldier == nullptr || Soldier == Mesh) << "one mesh, shared";
		Soldier = Mesh;
		auto* Instance = Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Pawn->MeshInstance));
		ASSERT_NE(Instance, nullptr);
		EXPECT_EQ(Instance->GetActor(), Pawn);
		ASSERT_EQ(Instance->LinkedAnims.Num, 1);
		const FLinkedAnim& Linked = Instance->LinkedAnims[0];
		EXPECT_EQ(Linked.Animation, Mesh->DefaultAnim);
		EXPECT_EQ(Linked.BoneMapMesh, Mesh);
		ASSERT_EQ(Linked.BoneMap.Num, Mesh->SkeletonBones.Num);
		for (INT b = 0; b < Linked.BoneMap.Num; b++)
			EXPECT_EQ(Linked.BoneMap[b], b);
		for (const FSampleMovementAnim& Anim : SampleMovementAnims)
		{
			EXPECT_STREQ(Pawn->MovementAnims[Anim.Slot].ToText(), Anim.Sequence);
			EXPECT_NE(Mesh->DefaultAnim->GetAnimSeq(Pawn->MovementAnims[Anim.Slot]), nullptr) << Anim.Sequence;
		}
	}
	EXPECT_NE(Player->Pawn->MeshInstance, Sentry->MeshInstance);
}

// The dancer beside the sentry, in the player start's view, loops its
// base sequence on channel 0 and blends the other in on channel 1, waiting
// in FinishAnim: both channels have run on. Its helmet hangs at its head,
// and the frames shown with the view still show it moving.
TEST_F(FSampleMissionPlayTest, TheDancerBlendsItsChannels)
{
	// Forty frames of 1/60 s, then frames of 0.4 s (the longest the level
	// takes) past the opening scene's two and a half seconds until the
	// player's view has eased back to its field of view, then a base cycle
	// of the dancer's (1.875 a second) in eight frames with the view
	// still. The frames shown from then on are kept with the dancer's base
	// position when each is shown.
	constexpr INT Frames = 100;
	constexpr FLOAT HalfBaseCycle = 0.5f / 1.875f;
	// Kept from the level's time of the last long frame on (by time, not by
	// the count of frames shown: a slow machine shows more loading screens).
	constexpr FLOAT FirstKeptTime = 40 * PlayFrameSeconds + 51 * 0.4f - 0.01f;
	static std::vector<FShot> Shots;
	Shots.clear();
	PlatformDisplaySetPresentHook(
		[](uint64_t Index, const FDisplayFrame& Shown, void*) {
			ULevel* Playing = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			ALevelInfo* Info = Playing ? Playing->GetLevelInfo() : nullptr;
			AActor* Dancing = Info && Info->TimeSeconds >= FirstKeptTime ? FindActor(Playing, "Dancer0") : nullptr;
			auto* Posed = Dancing ? Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Dancing->MeshInstance)) : nullptr;
			if (!Posed || Posed->Channels.Num == 0)
				return;
			FShot& Shot = Shots.emplace_back();
			Shot.Index = Index;
			Shot.DancerFrame = Posed->Channels[0].Frame;
			Shot.Rgb.resize(DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
			PlatformDisplayFrameToRgb(Shown, Shot.Rgb.data());
		},
		nullptr);
	// Only the frames shown from then on are looked at: the run shades
	// the last few long frames and those after (QOR_DRAW_FROM; the shown
	// frames are those of a run that shades all, byte for byte).
	constexpr INT LongFramesEnd = 40 + 52, DrawFrom = LongFramesEnd - 6;
	UGameEngine* Engine = nullptr;
	{
		FSettingScope Late("QOR_DRAW_FROM", std::to_string(DrawFrom).c_str());
		Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", IdleRuns({{40, PlayFrameSeconds}, {52, 0.4f}, {8, HalfBaseCycle / 4.f}}), Frames);
	}
	PlatformDisplaySetPresentHook(nullptr, nullptr);
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	AActor* Dancer = FindActor(Level, "Dancer0");
	AActor* Start = FindActor(Level, "PlayerStart0");
	ASSERT_TRUE(Dancer && Start);
	const FVector ToDancer = (Dancer->Location - Start->Location).NormalOrZero();
	EXPECT_GT(ToDancer | (GlobalMath.UnitCoords / Start->Rotation).XAxis, cosf(42.5f * 3.14159265f / 180.f));
	auto* Instance = Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Dancer->MeshInstance));
	ASSERT_NE(Instance, nullptr);
	ASSERT_GE(Instance->Channels.Num, 2);
	const FAnimChannel& Base = Instance->Channels[0];
	const FAnimChannel& Blend = Instance->Channels[1];
	EXPECT_STREQ(Base.Sequence.ToText(), SampleDancerBaseSequence);
	EXPECT_EQ(Base.bLooping, 1);
	EXPECT_GT(Base.Frame, 0.f);
	EXPECT_FLOAT_EQ(Base.Rate, 0.5f / HalfBaseCycle) << "the input's last frames make a base cycle";
	EXPECT_STREQ(Blend.Sequence.ToText(), SampleDancerBlendSequence);
	EXPECT_EQ(Blend.BlendAlpha, 1.f);
	EXPECT_GT(Blend.Frame, 0.f);
	ASSERT_NE(Dancer->StateFrame, nullptr);
	EXPECT_EQ(Dancer->StateFrame->LatentAction, AActor::LATENT_FinishAnim);

	// Its script hung the helmet at its head point first: one extended
	// attachment, on a hidden actor that wears the helmet, loaded with its
	// skinning batches.
	auto* Extended = Cast<UExtendedSkeletalMeshInstance>(Instance);
	ASSERT_NE(Extended, nullptr);
	ASSERT_EQ(Extended->ExtendedAttachments.Num, 1);
	const FExtendedAttachment& Hung = Extended->ExtendedAttachments[0];
	EXPECT_STREQ(Hung.PointDef.PointName.ToText(), SampleHeadPointName);
	ASSERT_NE(Hung.AttachedActor, nullptr);
	auto* Helmet = Cast<USkeletalMesh>(Hung.AttachedActor->Mesh);
	ASSERT_NE(Helmet, nullptr);
	EXPECT_STREQ(Helmet->GetName(), SampleHelmetMeshName);
	EXPECT_TRUE(Helmet->IsExtendedSkeletalMesh());
	EXPECT_TRUE(Helmet->HasSkinBatches());
	EXPECT_TRUE(Hung.AttachedActor->ActorFlags2 & AActor::bHidden);

	// The frames show it moving: past the opening scene the idle player's
	// view stands still, and two frames half a base cycle apart differ
	// where the dancer stands on the screen (its cylinder projected with
	// the view, with a margin for the limbs and the helmet) and hardly
	// anywhere else but where the soldiers stand (the snow's flakes, the
	// smoke, and room B's particle effects seen through the doorway).
	ASSERT_GE(Shots.size(), 2u);
	const FShot& First = Shots.front();
	const FShot* Second = nullptr;
	auto Apart = [&First](const FShot& S) {
		const FLOAT D = S.DancerFrame - First.DancerFrame;
		return D - floorf(D);
	};
	for (const FShot& S : Shots)
		if (!Second || fabsf(Apart(S) - 0.5f) < fabsf(Apart(*Second) - 0.5f))
			Second = &S;
	EXPECT_NEAR(Apart(*Second), 0.5f, 0.05f) << "half a cycle on";
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	AActor* ViewActor = Player;
	FVector Camera = Player->Location;
	FRotator Rotation = Player->Rotation;
	Player->PlayerCalcView(ViewActor, Camera, Rotation);
	const FCoords View = GlobalMath.UnitCoords / Rotation;
	const FLOAT Scale = (DISPLAY_WIDTH / 2.f) / tanf(Player->CurrentFOV * 3.14159265f / 360.f);
	// An actor's cylinder on the screen, with a margin for the limbs and
	// the helmet; false when part of it is behind the view.
	struct FScreenBox
	{
		INT Left = DISPLAY_WIDTH, Right = 0, Top = DISPLAY_HEIGHT, Bottom = 0;
		bool Holds(INT X, INT Y) const { return X >= Left && X <= Right && Y >= Top && Y <= Bottom; }
	};
	auto BoxOf = [&](const AActor* A, FScreenBox& Box) {
		const FLOAT Radius = A->CollisionRadius * 1.5f, Height = A->CollisionHeight * 1.25f;
		for (INT c = 0; c < 8; c++)
		{
			const FVector Corner = A->Location + FVector(c & 1 ? Radius : -Radius, c & 2 ? Radius : -Radius, c & 4 ? Height : -Height);
			const FVector D = Corner - Camera;
			const FLOAT Depth = D | View.XAxis;
			if (!(Depth > 1.f))
				return false;
			const INT X = (INT)(DISPLAY_WIDTH / 2.f + (D | View.YAxis) / Depth * Scale);
			const INT Y = (INT)(DISPLAY_HEIGHT / 2.f - (D | View.ZAxis) / Depth * Scale);
			Box.Left = std::min(Box.Left, X);
			Box.Right = std::max(Box.Right, X);
			Box.Top = std::min(Box.Top, Y);
			Box.Bottom = std::max(Box.Bottom, Y);
		}
		return true;
	};
	FScreenBox Dancing;
	ASSERT_TRUE(BoxOf(Dancer, Dancing)) << "in front of the view";
	ASSERT_TRUE(Dancing.Left >= 0 && Dancing.Right < DISPLAY_WIDTH && Dancing.Top >= 0 && Dancing.Bottom < DISPLAY_HEIGHT)
		<< "the dancer is on the screen: " << Dancing.Left << ".." << Dancing.Right << " x " << Dancing.Top << ".." << Dancing.Bottom;
	// The soldiers beside it idle and look about: their pixels are
	// neither the dancer's nor the still view's.
	std::vector<FScreenBox> Soldiers;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (APawn* P = Cast<APawn>(Level->Actors[i]); P && P != Player->Pawn)
		{
			FScreenBox Box;
			if (BoxOf(P, Box))
				Soldiers.push_back(Box);
		}
	INT Inside = 0, Outside = 0;
	for (INT y = 0; y < DISPLAY_HEIGHT; y++)
		for (INT x = 0; x < DISPLAY_WIDTH; x++)
		{
			const INT At = (y * DISPLAY_WIDTH + x) * 3;
			if (memcmp(&First.Rgb[At], &Second->Rgb[At], 3) == 0)
				continue;
			if (Dancing.Holds(x, y))
				Inside++;
			else if (std::none_of(Soldiers.begin(), Soldiers.end(), [x, y](const FScreenBox& B) { return B.Holds(x, y); }))
				Outside++;
		}
	EXPECT_GT(Inside, 1000) << "the dancer's pixels change";
	// Outside the dancer only the falling snow and the smoke move.
	EXPECT_LT(Outside, DISPLAY_WIDTH * DISPLAY_HEIGHT / 25) << "the view stands still";
	EXPECT_LT(Outside, Inside);
}

// The rooms' walls are static meshes: a zero-extent sight trace from room
// A to room B that misses the doorway stops at the wall block beside it
// (the model alone would let it pass), one through the doorway reaches
// room B; the crate above the ramp comes to rest on its slope (inside one
// of the slope's two triangles), its box's upper bottom edge on the slope:
// 24 + 96 * (870 + 24 - 780) / 180.
void FSampleMissionPlayTest::WallsStopSightAndTheRampHoldsItsCrate(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	FCheckResult Hit;
	Level->LineCheckFirstHit(Hit, nullptr, FVector(900.f, 100.f, 150.f), FVector(256.f, 100.f, 150.f), AController::SightTraceFlags, FVector());
	ASSERT_NE(Hit.Actor, nullptr);
	EXPECT_STREQ(Hit.Actor->GetName(), "WallA3");
	EXPECT_NEAR(Hit.Location.X, 496.f, 1.f);
	FCheckResult Through;
	Level->LineCheckFirstHit(Through, nullptr, FVector(900.f, 256.f, 150.f), FVector(256.f, 256.f, 150.f), AController::SightTraceFlags, FVector());
	EXPECT_EQ(Through.Actor, nullptr) << (Through.Actor ? Through.Actor->GetName() : "");

	AActor* Crate = FindActor(Level, "Crate3");
	ASSERT_NE(Crate, nullptr);
	EXPECT_NE(Crate->Physics, PM_Falling);
	EXPECT_NEAR(Crate->Location.X, 870.f, 1.f);
	// Resting as the crates on the floor do: on the slope or at most 3
	// units above it (the moves stop short of what they hit).
	const FLOAT OnSlope = 24.f + 96.f * (870.f + 24.f - 780.f) / 180.f;
	EXPECT_GE(Crate->Location.Z, OnSlope);
	EXPECT_LT(Crate->Location.Z, OnSlope + 3.f);
}

// A save the offline module makes of the sample mission after the stored
// walk starts as a map through "open ?load=": the save's level takes the
// mission's place with every actor of the mission standing, facing and
// moving as it did at the save, and the player's controller back in its
// walking state, a state the engine package keeps to itself. The same
// save with a name of its tables changed is refused with the reason, and
// the mission goes on: the engine package's (no level of the engine's
// level class), or that of the state's kind (a reference to an object
// that is not there).
void FSampleMissionPlayTest::ASaveOfTheWalkedMissionStartsAsAMapAsItWasSaved(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	ULevel* Mission = Engine->CurrentLevel;
	ASSERT_NE(Mission, nullptr);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn && Player->StateFrame && Player->StateFrame->StateNode);
	ASSERT_STREQ(Player->StateFrame->StateNode->GetName(), "PlayerWalking");
	const std::string PlayerName = Player->GetName(), PawnName = Player->Pawn->GetName();
	ASSERT_GT(Player->Pawn->Location.X, 640.f) << "the walk ends in the second room";

	struct FMotion
	{
		std::string Class, Name;
		FVector Location, Velocity;
		FRotator Rotation;
	};
	std::vector<FMotion> AtSave;
	ASSERT_TRUE(Engine->Exec("SAVEGAME 1", *GlobalLog));
	for (AActor* Actor : Mission->Actors)
		if (Actor)
			AtSave.push_back({Actor->GetClass()->GetName(), Actor->GetName(), Actor->Location, Actor->Velocity, Actor->Rotation});
	const std::filesystem::path SaveFile = std::filesystem::path(MsDir) / "PSP_GAME/SAVE/SAVE1.USA";
	std::string Saved = ReadWholeFile(SaveFile);
	auto PutSave = [&SaveFile](const std::string& Bytes) {
		std::ofstream Write(SaveFile, std::ios::binary | std::ios::trunc);
		Write.write(Bytes.data(), (std::streamsize)Bytes.size());
	};
	auto Travel = [Engine](const TCHAR* Command) {
		testing::internal::CaptureStdout();
		EXPECT_TRUE(Engine->Exec(Command, *GlobalLog));
		Engine->Tick(PlayFrameSeconds);
		return testing::internal::GetCapturedStdout();
	};

	const struct
	{
		const char* Name;
		const char* Why;
	} Renamed[] = {
		{"Engine", "Save1.usa: it holds no level"},
		// The dancer's state code is saved with it: its data no longer
		// reads once the name of its state's class is damaged.
		{"State", "Save1.usa: the data of its objects does not read"},
	};
	for (const auto& Case : Renamed)
	{
		SCOPED_TRACE(Case.Name);
		// The name table's entry: its length with the terminator, the text
		// and the terminator; its last letter changes.
		const std::string Entry = std::string(1, (char)(strlen(Case.Name) + 1)) + Case.Name + std::string(1, '\0');
		const size_t At = Saved.find(Entry);
		ASSERT_NE(At, std::string::npos) << "the save names it";
		std::string Damaged = Saved;
		Damaged[At + Entry.size() - 2] = 'x';
		PutSave(Damaged);
		const std::string Out = Travel("OPEN ?load=1");
		EXPECT_NE(Out.find(Case.Why), std::string::npos) << Out;
		ASSERT_EQ(Engine->CurrentLevel, Mission) << "the mission goes on";
		ASSERT_STREQ(Mission->GetOuter()->GetName(), "M01_BEACH");
	}

	PutSave(Saved);
	Player->Pawn->Location.X -= 300.f;
	const std::string Out = Travel("OPEN ?load=1");
	EXPECT_EQ(Out.find("Cannot load"), std::string::npos) << Out;
	ULevel* Loaded = Engine->CurrentLevel;
	ASSERT_NE(Loaded, nullptr);
	ASSERT_STREQ(Loaded->GetOuter()->GetName(), "Save1");
	for (const FMotion& Was : AtSave)
	{
		SCOPED_TRACE(Was.Name);
		AActor* Actor = FindActor(Loaded, Was.Name.c_str());
		ASSERT_NE(Actor, nullptr);
		EXPECT_STREQ(Actor->GetClass()->GetName(), Was.Class.c_str());
		EXPECT_EQ(Actor->Location, Was.Location);
		EXPECT_EQ(Actor->Velocity, Was.Velocity);
		EXPECT_EQ(Actor->Rotation, Was.Rotation);
	}
	auto* SavedGrass = Cast<AEGrassActor>(FindActor(Loaded, "EGrassActor0"));
	ASSERT_NE(SavedGrass, nullptr);
	EXPECT_EQ(SavedGrass->BladeDensity, 40);
	EXPECT_EQ(SavedGrass->GrassColor.B, 40);
	EXPECT_EQ(SavedGrass->GeometryHandle, 0);
	auto* SavedOcean = Cast<AEOceanInfo>(FindActor(Loaded, "EOceanInfo0"));
	ASSERT_NE(SavedOcean, nullptr);
	EXPECT_EQ(SavedOcean->WaterSizeY, SampleOceanSize);
	APlayerController* SavedPlayer = Cast<APlayerController>(FindActor(Loaded, PlayerName.c_str()));
	ASSERT_NE(SavedPlayer, nullptr);
	ASSERT_TRUE(SavedPlayer->StateFrame && SavedPlayer->StateFrame->StateNode);
	EXPECT_STREQ(SavedPlayer->StateFrame->StateNode->GetName(), "PlayerWalking");
	ASSERT_NE(SavedPlayer->Pawn, nullptr);
	EXPECT_STREQ(SavedPlayer->Pawn->GetName(), PawnName.c_str());
	EXPECT_GT(SavedPlayer->Pawn->Location.X, 640.f);
}

// The opening scene begins with the mission and makes the local player its
// viewer: the controller stands on the path (the pawn walks on as the
// input says) and is the player's camera, the field of view follows the
// sub-action, and the fade in has brought the screen flash up from black.
TEST_F(FSampleMissionPlayTest, TheOpeningSceneMovesThePlayersViewAlongItsPath)
{
	// One run of 110 frames, checked at 60 as well.
	auto CheckAt = [&](UGameEngine* Engine, INT Frames) {
		SCOPED_TRACE(Frames);
		ASSERT_NE(Engine, nullptr);
		auto* Scene = Cast<ASceneManager>(FindActor(Engine->CurrentLevel, "OpeningScene"));
		ASSERT_NE(Scene, nullptr);
		APlayerController* Player = Engine->Client->Viewports[0]->Actor;
		ASSERT_NE(Player, nullptr);
		EXPECT_EQ(Scene->ViewerActor, Player);
		EXPECT_TRUE(Scene->SceneFlags & ASceneManager::bSceneRunning);
		const FVector Want = OpeningViewAt(Scene->SceneTime);
		EXPECT_NEAR(Player->Location.X, Want.X, 0.01f);
		EXPECT_NEAR(Player->Location.Y, Want.Y, 0.01f);
		EXPECT_NEAR(Player->Location.Z, Want.Z, 0.01f);
		EXPECT_NEAR(Player->CurrentFOV, OpeningFovAt(Scene->SceneTime), 0.05f);
		EXPECT_FLOAT_EQ(Player->ViewFlashFog.X, 0.f);
		ASSERT_NE(Player->Pawn, nullptr);
		EXPECT_LT(Player->Pawn->Location.Z, 50.f) << "the pawn stays on the floor";
		// The picture is the scene's camera, not the pawn's eyes.
		AActor* ViewActor = nullptr;
		FVector Camera;
		FRotator CameraRotation;
		Player->PlayerCalcView(ViewActor, Camera, CameraRotation);
		EXPECT_EQ(ViewActor, Player);
		EXPECT_EQ(Camera, Player->Location);
	};
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	UGameEngine* Engine =
		RunChecking(BUILD_Offline, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH.input", 110, {{60, [&](UGameEngine* At) { CheckAt(At, 60); }}});
	CheckAt(Engine, 110);
	// Once the scene has ended the view is the pawn's again: checked on the
	// run of TheMissionAfterTheStoredWalk, whose frames go on from these.
}

// The scene has ended long before the stored walk does, and the view is
// the pawn's again.
void FSampleMissionPlayTest::OnceTheOpeningSceneHasEndedTheViewIsThePawns(UGameEngine* Engine)
{
	ASSERT_NE(Engine, nullptr);
	auto* Scene = Cast<ASceneManager>(FindActor(Engine->CurrentLevel, "OpeningScene"));
	ASSERT_NE(Scene, nullptr);
	EXPECT_FALSE(Scene->SceneFlags & ASceneManager::bSceneRunning);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_NE(Player, nullptr);
	ASSERT_NE(Player->Pawn, nullptr);
	AActor* ViewActor = nullptr;
	FVector Camera;
	FRotator CameraRotation;
	Player->PlayerCalcView(ViewActor, Camera, CameraRotation);
	EXPECT_EQ(ViewActor, Player->Pawn);
}

// The stored state lines of both executables' replays: while the scene
// runs (it starts in the first frame's tick) the view stands on the path
// built from the map's points with the field of view it gives.
TEST_F(FSampleMissionPlayTest, TheStoredReplaysShowTheViewOnTheOpeningPath)
{
	for (const char* Digests : {"M01_BEACH.qoroff.digests", "M01_BEACH.qoron.digests"})
	{
		SCOPED_TRACE(Digests);
		std::ifstream In(std::string(QOR_REPLAY_DIR) + "/" + Digests);
		std::string Line;
		INT Checked = 0;
		while (std::getline(In, Line))
		{
			INT Frame = 0;
			FVector View;
			FLOAT Fov = 0.f;
			const size_t At = Line.find("view at (");
			ASSERT_NE(At, std::string::npos) << Line;
			ASSERT_EQ(std::sscanf(Line.c_str(), "Frame %d", &Frame), 1) << Line;
			ASSERT_EQ(std::sscanf(Line.c_str() + At, "view at (%f, %f, %f) fov %f", &View.X, &View.Y, &View.Z, &Fov), 4) << Line;
			const FLOAT SceneTime = (Frame - 1) * PlayFrameSeconds;
			if (SceneTime > 2.f * SampleOpeningMoveSeconds)
				break;
			const FVector Want = OpeningViewAt(SceneTime);
			EXPECT_NEAR(View.X, Want.X, 0.06f) << Line;
			EXPECT_NEAR(View.Y, Want.Y, 0.06f) << Line;
			EXPECT_NEAR(View.Z, Want.Z, 0.06f) << Line;
			EXPECT_NEAR(Fov, OpeningFovAt(SceneTime), 0.06f) << Line;
			Checked++;
		}
		EXPECT_EQ(Checked, 2) << "frames 60 and 120";
	}
}
