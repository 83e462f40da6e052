// The sprite fill of 128 camera-facing, spinning, cell-animated particles
// (four vertices each, written where the render interface would hand out
// display-list memory: a block of console memory) against a memcpy of the
// same 12,288 bytes.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/render/SceneNode.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
	constexpr INT SPRITES = 128;
	// Four vertices of 24 bytes make 96 bytes per sprite. The output block, the memcpy and the
	// byte rates all use this size, so it must follow any change of the vertex layout.
	constexpr size_t FILL_BYTES = (size_t)SPRITES * 96;

	struct FSpriteBench
	{
		USpriteEmitter* Emitter = nullptr;
		FCameraSceneNode* Node = nullptr;
		BYTE* Out = nullptr;
	};

	// Builds the emitter on the first call only. Emitter doubles as the mark that the scene is
	// ready, which is why it is assigned last, after Node and Out.
	FSpriteBench& Bench()
	{
		static FSpriteBench B;
		if (B.Emitter)
			return B;
		StartBenchEngine();
		UPackage* Map = UObject::CreatePackage(nullptr, "SpriteBench");
		AEmitter* Owner = (AEmitter*)UObject::ConstructObject(AEmitter::GetClassObject(), Map, FName("Owner"), 0);
		USpriteEmitter* E = (USpriteEmitter*)UObject::ConstructObject(USpriteEmitter::GetClassObject(), Map, FName("Sprites"), 0);
		// Has to come before the loop below, which writes to Particles up to index SPRITES - 1.
		E->Initialize(SPRITES);
		E->Owner = Owner;
		E->CellsU = E->CellsV = 2;
		E->EmitterFlags |= UParticleEmitter::bSpinParticles;
		for (INT i = 0; i < SPRITES; i++)
		{
			FParticle& P = E->Particles[i];
			P.Flags = FParticle::PF_Alive;
			// A grid of 16 columns and 8 rows, 8 units apart: particle 17 lies at (8, 8, 40). The
			// old location equals the new one, so the particles show no movement.
			P.Location = P.OldLocation = FVector((FLOAT)(i % 16) * 8.f, (FLOAT)(i / 16) * 8.f, 40.f);
			P.Size = FVector(6.f, 6.f, 6.f);
			P.SpinRate = FVector(4000.f + (FLOAT)i, 0.f, 0.f);
			P.Color = FColor(200, 180, 160, 255);
			// Spreads the particles over their lifetime, from 0 to 127/128, so none has reached
			// its MaxLifetime of 1. The timed loop does not advance this, so every fill starts
			// from the same ages.
			P.Time = (FLOAT)i / (FLOAT)SPRITES;
			P.MaxLifetime = 1.f;
			P.Cell = -1;
		}
		E->ActiveParticles = SPRITES;
		B.Node = new FCameraSceneNode(nullptr, nullptr, nullptr, FVector(-200.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 1.f, 1000.f);
		B.Out = (BYTE*)GlobalAllocator->Malloc((DWORD)FILL_BYTES, "SpriteBench");
		B.Emitter = E;
		return B;
	}

	void SpriteFill_128(benchmark::State& State)
	{
		FSpriteBench& B = Bench();
		for (auto _ : State)
		{
			B.Emitter->FillVertexBuffer(B.Out, B.Node);
			benchmark::DoNotOptimize(B.Out);
			// Makes the compiler assume the written bytes are read, so it cannot drop the stores.
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)FILL_BYTES);
	}

	void Memcpy_SpriteFill(benchmark::State& State)
	{
		FSpriteBench& B = Bench();
		// Static storage keeps the 12,288 bytes off the stack and has them zeroed outside the
		// timed loop.
		static BYTE From[FILL_BYTES];
		for (auto _ : State)
		{
			memcpy(B.Out, From, FILL_BYTES);
			benchmark::DoNotOptimize(B.Out);
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)FILL_BYTES);
	}

	BENCHMARK(SpriteFill_128);
	BENCHMARK(Memcpy_SpriteFill);
	BENCH_RATIO(SpriteFill_128, Memcpy_SpriteFill);
} // namespace
