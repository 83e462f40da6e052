// The tank's physics step of 100 tanks circling on the tank map's rising
// terrain (the devkit's M02_CROSSING level: its four ground probes, the
// turn, the drive and the move each), against the 400 bare line checks of
// their probes from the tanks' corner wheels, as the step makes them.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "devkit/game/SampleCrossing.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/vehicles/Tank.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{
	constexpr INT Tanks = 100;
	constexpr FLOAT FrameSeconds = 1.f / 60.f;

	struct FTankScene
	{
		ULevel* Level = nullptr;
		std::vector<ATank*> Tanks;
		// The probes' segments (start, end) of every corner wheel.
		std::vector<std::pair<FVector, FVector>> Probes;
		// How many tanks the settling steps moved (all of them, when their
		// probes find the terrain).
		INT Moved = 0;
	};

	FTankScene& Scene()
	{
		static FTankScene S = [] {
			FTankScene Made;
			StartBenchEngine();
			UPackage* Map = UObject::CreatePackage(nullptr, "TankBench");
			// Without the game's script parts the level holds the room, the
			// terrain and the points, but no tanks: the benchmark places its own.
			ULevel* Level = BuildSampleCrossingLevel(Map);
			Level->SwitchActorCollision(1, 0);
			ALevelInfo* Info = Level->GetLevelInfo();
			for (INT i = 0; i < Tanks; i++)
			{
				const std::string Name = "BenchTank" + std::to_string(i);
				auto* T = (ATank*)UObject::ConstructObject(ATankSherman::GetClassObject(), Map, FName(Name.c_str(), FNAME_Add), 0);
				// Ten rows of ten, 220 apart: each circles within its cell.
				T->Location = FVector(200.f + 220.f * (FLOAT)(i % 10), 200.f + 220.f * (FLOAT)(i / 10), 200.f);
				T->Level = Info;
				T->OwningLevel = Level;
				T->ActorFlags3 |= AActor::bMovable;
				T->CollisionRadius = 40.f;
				T->CollisionHeight = 60.f;
				SetSampleTankDrive(T);
				T->MaxSpeed = 50.f;
				T->Steering = 1.f;
				T->Throttle = 0.5f;
				Level->Actors.AddItem(T);
				T->SetZone(0, 1);
				Made.Tanks.push_back(T);
			}
			// Settled on the ground, then the probes of where they stand.
			std::vector<FVector> Placed;
			for (ATank* T : Made.Tanks)
				Placed.push_back(T->Location);
			for (INT Step = 0; Step < 10; Step++)
				for (ATank* T : Made.Tanks)
					T->PhysicsStep(FrameSeconds);
			for (size_t i = 0; i < Made.Tanks.size(); i++)
				Made.Moved += Made.Tanks[i]->Location != Placed[i] ? 1 : 0;
			for (ATank* T : Made.Tanks)
			{
				const FCoords Frame = GlobalMath.UnitCoords / T->Rotation;
				const FVector Probe = T->Velocity * (FrameSeconds * 2.f);
				for (INT Corner : {0, 1, 6, 7})
				{
					const FVector O = T->Wheels[Corner].Offset;
					const FVector At = T->Location + Frame.XAxis * O.X + Frame.YAxis * O.Y + Frame.ZAxis * O.Z + Probe;
					Made.Probes.push_back({At + FVector(0.f, 0.f, 1000.f), At - FVector(0.f, 0.f, 2000.f)});
				}
			}
			Made.Level = Level;
			return Made;
		}();
		return S;
	}

	void Tank_PhysicsStep100(benchmark::State& State)
	{
		FTankScene& S = Scene();
		for (auto _ : State)
			for (ATank* T : S.Tanks)
				T->PhysicsStep(FrameSeconds);
		benchmark::DoNotOptimize(S.Tanks[0]->Location);
		State.counters["moved"] = (double)S.Moved;
	}
	BENCHMARK(Tank_PhysicsStep100);

	void Tank_ProbeLineChecks400(benchmark::State& State)
	{
		FTankScene& S = Scene();
		for (auto _ : State)
			for (const auto& [Start, End] : S.Probes)
			{
				FCheckResult Hit;
				benchmark::DoNotOptimize(S.Level->LineCheckFirstHit(Hit, S.Tanks[0], End, Start, 0x40000E7, FVector(0.f, 0.f, 0.f)));
				benchmark::DoNotOptimize(Hit.Location);
			}
	}
	BENCHMARK(Tank_ProbeLineChecks400);
	BENCH_RATIO(Tank_PhysicsStep100, Tank_ProbeLineChecks400);
}
