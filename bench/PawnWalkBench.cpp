// The level tick of 200 controlled pawns walking about the two rooms that
// devkit builds (a walking step a frame each: deferred moves, step-ups
// against walls and each other, the floor probe, one re-filing), against
// the level tick of 200 pawns that stand still without physics.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreStartup.h"
#include "devkit/bsp/BspBuilder.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <random>
#include <string>

namespace
{
	constexpr INT PAWNS = 200;
	constexpr FLOAT FRAME_SECONDS = 1.f / 30.f;
	// Pawns turn back this far from their room's walls.
	constexpr FLOAT TURN_MARGIN = 60.f;

	// A pawn with a cylinder that keeps to its room: its acceleration turns
	// back near the room's walls (in its velocity hook, so the walk itself
	// is the engine's).
	class ABenchWalker : public APawn
	{
		DECLARE_CLASS(ABenchWalker, APawn, UObject)
	public:
		UPrimitive* Shape = nullptr;
		FLOAT MinX = 0.f, MaxX = 0.f;
		ABenchWalker() {}
		UPrimitive* GetPrimitive(UBOOL bAlternate) override
		{
			(void)bAlternate;
			return Shape;
		}
		void VelocityUpdated() override
		{
			if ((Location.X > MaxX - TURN_MARGIN && Acceleration.X > 0.f) || (Location.X < MinX + TURN_MARGIN && Acceleration.X < 0.f))
				Acceleration.X = -Acceleration.X;
			if ((Location.Y > 512.f - TURN_MARGIN && Acceleration.Y > 0.f) || (Location.Y < TURN_MARGIN && Acceleration.Y < 0.f))
				Acceleration.Y = -Acceleration.Y;
		}
	};
	IMPLEMENT_CLASS(ABenchWalker, "EngineBench", "BenchWalker", 0)

	ULevel* WalkScene(bool Idle)
	{
		static std::map<bool, ULevel*> Scenes;
		ULevel*& Level = Scenes[Idle];
		if (Level)
			return Level;
		StartBenchEngine();
		UPackage* Map = UObject::CreatePackage(nullptr, Idle ? "IdlePawnBench" : "WalkPawnBench");
		// Two rooms of 512 x 512 joined by a doorway.
		Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1), MakeBoxRoom(FVector(512.f, 192.f, 0.f), FVector(640.f, 320.f, 128.f), 3), MakeBoxRoom(FVector(640.f, 0.f, 0.f), FVector(1152.f, 512.f, 256.f), 2)});
		ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Info->Level = Info;
		Info->OwningLevel = Level;
		Info->TimeDilation = 1.f;
		Info->KillHeight = -100000.f;
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		Info->ActorFlags2 |= AActor::bWorldGeometry;
		Level->Actors.AddItem(Info);
		Level->FirstDynamicActor = 1;
		Level->SwitchActorCollision(1, 0);
		if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
		{
			Volume->Gravity = FVector(0.f, 0.f, -950.f);
			Volume->WalkingFriction = 8.f;
		}
		UPrimitive* Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
		std::mt19937 Random(PAWNS);
		auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
		for (INT i = 0; i < PAWNS; i++)
		{
			const std::string Name = "Walker" + std::to_string(i);
			auto* P = (ABenchWalker*)UObject::ConstructObject(ABenchWalker::GetClassObject(), Map, FName(Name.c_str()), 0);
			// Ten rows of ten in each room, 48 apart.
			const INT Room = i / 100, Row = (i % 100) / 10, Column = i % 10;
			P->MinX = Room ? 640.f : 0.f;
			P->MaxX = P->MinX + 512.f;
			P->Shape = Cylinder;
			P->CollisionRadius = 18.f;
			P->CollisionHeight = 40.f;
			P->Location = FVector(P->MinX + 40.f + 48.f * (FLOAT)Column, 40.f + 48.f * (FLOAT)Row, 42.15f);
			P->ActorFlags1 |= AActor::bIsPawn;
			P->ActorFlags3 |= AActor::bMovable;
			P->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld;
			P->Level = Info;
			P->OwningLevel = Level;
			P->Role = AActor::ROLE_Authority;
			P->GroundSpeed = 300.f;
			P->AccelRate = 1000.f;
			P->BrakeRate = 100.f;
			P->SpeedScale = 1.f;
			P->m_flEncumberance = 1.f;
			P->SpeedPenalty = 1.f;
			P->SideSpeedScale = 0.8f;
			P->BackSpeedScale = 0.6f;
			P->CrouchedSpeedScale = 0.5f;
			const FLOAT Angle = Uniform(0.f, 6.2831853f);
			P->Acceleration = FVector(std::cos(Angle), std::sin(Angle), 0.f) * 1000.f;
			P->Physics = Idle ? PM_None : PM_Walking;
			auto* C = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName((Name + "Mind").c_str()), 0);
			C->Pawn = P;
			P->Controller = C;
			Level->Actors.AddItem(P);
			Level->Hash->AddActor(P);
			P->SetZone(0, 1);
		}
		return Level;
	}

	void RunWalk(benchmark::State& State, bool Idle)
	{
		ULevel* Level = WalkScene(Idle);
		for (auto _ : State)
		{
			EngineFrameCounter++;
			Level->Tick(2, FRAME_SECONDS);
		}
		benchmark::DoNotOptimize(Level->Actors[1]->Location);
		// How many pawns are on the move at the end, and how many are still
		// walking: the crowd should keep going, not jam.
		INT Moving = 0, Walking = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* A = Level->Actors[i]; A && A->IsPawn())
			{
				Moving += A->Velocity.SizeSquared() > 100.f * 100.f;
				Walking += A->Physics == PM_Walking;
			}
		State.counters["moving"] = (double)Moving;
		State.counters["walking"] = (double)Walking;
	}

	void PawnWalkTick(benchmark::State& State) { RunWalk(State, false); }
	void PawnIdleTick(benchmark::State& State) { RunWalk(State, true); }

	BENCHMARK(PawnWalkTick);
	BENCHMARK(PawnIdleTick);
	BENCH_RATIO(PawnWalkTick, PawnIdleTick);
}
