// The level tick over 200 and 2,000 actors moving through the level's
// collision octree (swept moves among each other), a third of them ticking
// every frame, the others interlaced over periods of 2 to 4 frames,
// against the level tick of as many actors whose tick does nothing.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"

#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <string>

namespace
{
	// Half the side of the square the actors roam.
	constexpr FLOAT ROAM = 4000.f;

	// An actor with a cylinder that moves by its velocity in its physics
	// step.
	class ABenchTicker : public AActor
	{
		DECLARE_CLASS(ABenchTicker, AActor, UObject)
	public:
		UPrimitive* Shape = nullptr;
		ABenchTicker() {}
		UPrimitive* GetPrimitive(UBOOL bAlternate) override
		{
			(void)bAlternate;
			return Shape;
		}
		void PerformPhysics(FLOAT DeltaSeconds) override
		{
			FCheckResult Hit(1.f);
			OwningLevel->MoveActor(this, Velocity * DeltaSeconds, Rotation, Hit);
			// Turning back at the edges keeps the crowd as dense in every
			// run.
			if ((Location.X > ROAM && Velocity.X > 0.f) || (Location.X < -ROAM && Velocity.X < 0.f))
				Velocity.X = -Velocity.X;
			if ((Location.Y > ROAM && Velocity.Y > 0.f) || (Location.Y < -ROAM && Velocity.Y < 0.f))
				Velocity.Y = -Velocity.Y;
		}
	};
	IMPLEMENT_CLASS(ABenchTicker, "EngineBench", "BenchTicker", 0)

	// An actor whose tick answers at once.
	class ABenchIdler : public ABenchTicker
	{
		DECLARE_CLASS(ABenchIdler, ABenchTicker, UObject)
	public:
		ABenchIdler() {}
		UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override
		{
			(void)TickType;
			(void)DeltaSeconds;
			return 1;
		}
	};
	IMPLEMENT_CLASS(ABenchIdler, "EngineBench", "BenchIdler", 0)

	// The physics mode the tick hands to the actor's own step.
	constexpr BYTE PHYS_Projectile = 6;
	constexpr FLOAT FRAME_SECONDS = 1.f / 30.f;

	ULevel* TickScene(INT Count, bool Idle)
	{
		static std::map<INT, ULevel*> Scenes;
		ULevel*& Level = Scenes[Idle ? -Count : Count];
		if (Level)
			return Level;
		StartBenchEngine();
		const std::string PackageName = std::string(Idle ? "IdleTickBench" : "LevelTickBench") + std::to_string(Count);
		UPackage* Map = UObject::CreatePackage(nullptr, PackageName.c_str());
		Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
		ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Info->Level = Info;
		Info->OwningLevel = Level;
		Info->TimeDilation = 1.f;
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		Level->Actors.AddItem(Info);
		Level->FirstDynamicActor = 1;
		UPrimitive* Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
		std::mt19937 Random(Count);
		auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
		for (INT i = 0; i < Count; i++)
		{
			const std::string Name = "Ticker" + std::to_string(i);
			UClass* Class = Idle ? ABenchIdler::GetClassObject() : ABenchTicker::GetClassObject();
			auto* A = (ABenchTicker*)UObject::ConstructObject(Class, Map, FName(Name.c_str()), 0);
			A->Shape = Cylinder;
			A->CollisionRadius = Uniform(10.f, 40.f);
			A->CollisionHeight = Uniform(20.f, 60.f);
			A->ActorFlags3 |= AActor::bMovable;
			A->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors;
			A->Level = Info;
			A->OwningLevel = Level;
			A->Role = AActor::ROLE_Authority;
			A->Physics = PHYS_Projectile;
			A->Location = FVector(Uniform(-ROAM, ROAM), Uniform(-ROAM, ROAM), Uniform(-500.f, 500.f));
			A->Velocity = FVector(Uniform(-300.f, 300.f), Uniform(-300.f, 300.f), 0.f);
			A->InterlacedTick = (BYTE)(Idle || i % 3 == 0 ? 0 : 2 + i % 3);
			Level->Actors.AddItem(A);
		}
		Level->SwitchActorCollision(1, 0);
		Level->ReconfigureInterlacedTicks();
		return Level;
	}

	void RunTick(benchmark::State& State, bool Idle)
	{
		ULevel* Level = TickScene((INT)State.range(0), Idle);
		for (auto _ : State)
		{
			EngineFrameCounter++;
			Level->Tick(2, FRAME_SECONDS);
		}
		benchmark::DoNotOptimize(Level->Actors[1]->Location);
	}

	void LevelTick(benchmark::State& State) { RunTick(State, false); }
	void EmptyTick(benchmark::State& State) { RunTick(State, true); }

	BENCHMARK(LevelTick)->Arg(200)->Arg(2000);
	BENCHMARK(EmptyTick)->Arg(200)->Arg(2000);
	BENCH_RATIO(LevelTick, EmptyTick);
}
