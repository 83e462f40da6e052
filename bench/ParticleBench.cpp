// One update of an emitter with 10,000 live particles under gravity, with
// size, velocity and colour curves, colour multipliers and a fade out,
// against a plain loop that integrates the same particles' positions and
// velocities.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{
	constexpr INT PARTICLES = 10000;
	constexpr FLOAT FRAME_SECONDS = 1.f / 30.f;

	UParticleEmitter* CurvedEmitter()
	{
		// Built on the first call and then shared, so both benchmarks work on one emitter and its
		// particles keep whatever state earlier updates left.
		static UParticleEmitter* Emitter = nullptr;
		if (Emitter)
			return Emitter;
		StartBenchEngine();
		UPackage* Map = UObject::CreatePackage(nullptr, "ParticleBench");
		AEmitter* Owner = (AEmitter*)UObject::ConstructObject(AEmitter::GetClassObject(), Map, FName("Owner"), 0);
		Emitter = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), Map, FName("Curved"), 0);
		UParticleEmitter& E = *Emitter;
		E.MaxParticles = PARTICLES;
		// At 1/30 s a step, these lives last 600 to 1,200 updates.
		E.LifetimeRange = {20.f, 40.f};
		E.StartVelocityRange = {{-50.f, 50.f}, {-50.f, 50.f}, {100.f, 300.f}};
		E.StartSizeRange = {{2.f, 4.f}, {2.f, 4.f}, {2.f, 4.f}};
		E.ColorMultiplierRange = {{0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}};
		E.Acceleration = FVector(0.f, 0.f, -950.f);
		E.Opacity = 0.8f;
		E.DrawStyle = 3;
		// The owner's Emitters list starts at 0, where this emitter itself will stand, so -1 names
		// no entry.
		E.CollisionSpawnEmitter = E.LocationSourceEmitter = E.VelocitySourceEmitter = -1;
		E.EmitterFlags |= UParticleEmitter::bUseSizeCurve | UParticleEmitter::bUseColorCurve | UParticleEmitter::bFadeOut | UParticleEmitter::bRecycleParticles;
		E.EmitterState |= UParticleEmitter::bUseVelocityCurve;
		E.FadeOutStart = 10.f;
		E.FadeOutFactor = FPlane(1.f, 1.f, 1.f, 1.f);
		// Four keys at 0.25, 0.5, 0.75 and 1: size grows from 2 to 5 while the Z speed factor
		// falls from 0.8 to 0.2.
		for (INT k = 1; k <= 4; k++)
		{
			FParticleSizeKey Size;
			Size.RelativeTime = k * 0.25f;
			Size.RelativeSize = 1.f + k;
			E.SizeCurve.AddItem(Size);
			FParticleColorKey Colour;
			Colour.RelativeTime = k * 0.25f;
			// At k = 4 the bytes are 240 and 55; a fifth key would make red 300, which wraps to
			// 44.
			Colour.Color = FColor((BYTE)(60 * k), (BYTE)(255 - 50 * k), 128, 255);
			E.ColorCurve.AddItem(Colour);
			FParticleVectorKey Speed;
			Speed.RelativeTime = k * 0.25f;
			Speed.Value = FVector(1.f, 1.f, 1.f - 0.2f * k);
			E.VelocityCurve.AddItem(Speed);
		}
		E.Initialize(PARTICLES);
		E.Owner = Owner;
		Owner->Emitters.AddItem(Emitter);
		for (INT i = 0; i < PARTICLES; i++)
			E.SpawnParticle(i, 0, 0, FVector(0.f, 0.f, 0.f), 0.f);
		// The loop filled the slots by index, so the live count is set to match it.
		E.ActiveParticles = PARTICLES;
		return Emitter;
	}

	void ParticleUpdate(benchmark::State& State)
	{
		UParticleEmitter* E = CurvedEmitter();
		// Each iteration goes on from the state the last one left; handing the result to
		// DoNotOptimize keeps it from being discarded.
		for (auto _ : State)
			benchmark::DoNotOptimize(E->UpdateParticles(FRAME_SECONDS));
		State.SetItemsProcessed(State.iterations() * PARTICLES);
	}

	// The same particles' positions and velocities, integrated alone.
	struct FPlainParticle
	{
		FVector Location;
		FVector Velocity;
	};

	void PlainIntegrate(benchmark::State& State)
	{
		UParticleEmitter* E = CurvedEmitter();
		std::vector<FPlainParticle> Plain((size_t)PARTICLES);
		// Copies the particles as they are now, already moved if updates ran before; the loop
		// below changes only the copy.
		for (INT i = 0; i < PARTICLES; i++)
			Plain[(size_t)i] = {E->Particles[i].Location, E->Particles[i].Velocity};
		const FVector Gravity(0.f, 0.f, -950.f);
		for (auto _ : State)
		{
			for (FPlainParticle& P : Plain)
			{
				// Velocity is stepped first and the new value moves the particle: from rest, one
				// step gives about -31.7 in speed and -1.06 in height.
				P.Velocity += Gravity * FRAME_SECONDS;
				P.Location += P.Velocity * FRAME_SECONDS;
			}
			benchmark::DoNotOptimize(Plain.data());
			// With the array's address given out above, this makes the compiler treat its contents
			// as read, so the stores can't be dropped.
			benchmark::ClobberMemory();
		}
		State.SetItemsProcessed(State.iterations() * PARTICLES);
	}

	BENCHMARK(ParticleUpdate);
	BENCHMARK(PlainIntegrate);
	BENCH_RATIO(ParticleUpdate, PlainIntegrate);
}
