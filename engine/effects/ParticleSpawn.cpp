// How an emitter creates particles: the count from its rates and pending
// trigger spawns, and the first values SpawnParticle gives a slot. The
// order of the random draws is behaviour: the same seed gives the same
// particles.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/mesh/MeshLink.h"

#include <cmath>

namespace
{
	// A slot whose start age lies past its lifetime is spawned once more
	// with the remainder; the second spawn never repeats, whatever the
	// ranges ask.
	INT RespawnDepth = 0;

	// The owner's facing frame: a vector is expressed as
	// v.X * A + v.Y * B + v.Z * F, so that Z points where the owner faces.
	struct FOwnerFrame
	{
		FVector A, B, F;

		explicit FOwnerFrame(const FRotator& Rotation)
		{
			F = (GlobalMath.UnitCoords / Rotation).XAxis;
			const FVector Up = (F | FVector(0.f, 0.f, 1.f)) > 0.999f ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 0.f, 1.f);
			A = F ^ Up;
			B = A ^ F;
		}
		FVector Express(const FVector& V) const { return A * V.X + B * V.Y + F * V.Z; }
	};

	// The frame LocationFrame 1, 2 or 3 applies, or false for none.
	bool LocationFrameCoords(const UParticleEmitter& E, bool bPitchShift, FCoords& Out)
	{
		switch (E.LocationFrame)
		{
		// Owner is read unchecked here; SpawnParticle, the caller, has already returned when it is
		// null.
		case 1:
			Out = GlobalMath.UnitCoords * E.RotationOffset * E.Owner->Rotation;
			return true;
		case 2:
			Out = GlobalMath.UnitCoords * E.RotationOffset;
			return true;
		case 3:
		{
			FRotator R = E.Direction.ToRotator();
			// 16384 is a quarter turn. Only the location call asks for it, so the velocity keeps
			// Direction's own pitch. The unsigned subtraction lets the angle wrap.
			if (bPitchShift && E.DirectionPitchShift == 1)
				R.Pitch = (INT)((DWORD)R.Pitch - 16384u);
			Out = GlobalMath.UnitCoords * R;
			return true;
		}
		default:
			return false;
		}
	}

	// A source emitter's particle for the SourceParticleCounter'th spawn,
	// or null.
	FParticle* SourceParticle(UParticleEmitter* Source, INT Counter)
	{
		if (!Source || Source->ActiveParticles <= 0)
			return nullptr;
		// The unsigned modulo keeps the slot in range even after the counter has wrapped to
		// negative: counter 7 over 3 slots gives slot 1. ActiveParticles is a high-water mark, so
		// the slot found may hold a dead particle.
		const INT Number = (INT)((DWORD)Counter % (DWORD)Source->ActiveParticles);
		return Source->GetParticle(Number);
	}
}

FLOAT UParticleEmitter::SpawnParticles(FLOAT Leftover, FLOAT Rate, FLOAT DeltaTime)
{
	if (!(Rate > 0.f) || !Owner || (EmitterFlags & bSpawningSuspended))
		return 0.f;
	// With Rate 10, DeltaTime 0.25 and Leftover 0.7, Total is 3.2: three particles now and 0.2
	// carried over. Step is 0.1 and First 0.22, so they spawn with ages 0.22, 0.12 and 0.02, as if
	// each had appeared at its own moment within the frame.
	const FLOAT Total = Leftover + DeltaTime * Rate;
	INT Count = FloatToIntTruncate(floorf(Total));
	// Taken before the caps below, so spawns cut off by them are lost, not carried into the next
	// frame.
	const FLOAT NewLeftover = Total - (FLOAT)Count;
	const FLOAT Step = 1.f / Rate;
	const FLOAT First = DeltaTime + Step * Leftover - Step;
	// More spawns than slots would go round the ring and overwrite particles made in this same
	// call.
	if (Count > MaxActiveParticles)
		Count = MaxActiveParticles;
	if (Count < 0)
		Count = 0;
	// While trigger spawns are pending they cap this frame's count and are used up by it; at zero
	// this step sets no cap.
	if (PendingTriggerSpawns)
	{
		if (Count > PendingTriggerSpawns)
			Count = PendingTriggerSpawns;
		PendingTriggerSpawns -= Count;
	}
	for (INT k = 0; k < Count; k++)
		SpawnNext(FParticle::PF_JustSpawned, 0, FVector(0.f, 0.f, 0.f), First - (FLOAT)k * Step);
	return NewLeftover;
}

void UParticleEmitter::SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime)
{
	if (!MaxParticles || !Owner || bSpawningStopped || !(LifetimeRange.Max > 0.f) || (EmitterFlags & bSpawningSuspended))
		return;
	FParticle* P = GetParticle(Index);
	if (!P)
		return;
	const bool bFrame = (EmitterState & bOwnerFrame) != 0;
	const FOwnerFrame Frame(Owner->Rotation);

	// Location first gathers the shape, mesh, skeletal and source offsets. The frame then turns
	// their sum, and only after that come the owner's location, GlobalOffset and LocationOffset,
	// which must stay unturned.
	FVector Location = StartLocationOffset;
	FVector Velocity = StartVelocityRange.Pick();

	// The shape.
	if (StartLocationShape == 0 || StartLocationShape == 3)
		Location += StartLocationRange.Pick();
	// Shape 3 adds the box, sphere and polar offsets on top of one another.
	if (StartLocationShape == 1 || StartLocationShape == 3)
	{
		FVector V;
		FLOAT Length;
		// Points outside the unit ball are drawn again so that directions do not crowd towards the
		// cube's corners, and those nearer than 0.1 so that the division below stays well-behaved.
		do
		{
			// Three statements fix the order of the draws; as constructor arguments their order
			// would be left to the compiler.
			const FLOAT X = 1.f - 2.f * RandomFloat();
			const FLOAT Y = 1.f - 2.f * RandomFloat();
			const FLOAT Z = 1.f - 2.f * RandomFloat();
			V = FVector(X, Y, Z);
			Length = sqrtf(V.SizeSquared());
		} while (!(Length <= 1.f && Length >= 0.1f));
		Location += (V / Length) * SphereRadiusRange.Pick();
	}
	if (StartLocationShape == 2 || StartLocationShape == 3)
	{
		const FVector Polar = PolarRange.Pick();
		const FLOAT Scale = 6.28318531f / 65536.f;
		const FLOAT A = Polar.X * Scale;
		const FLOAT Pitch = Polar.Y * Scale;
		// X is the angle around the Z axis, Y the angle away from it, both 65536 a turn, and Z the
		// radius: (0, 16384, 100) gives about (100, 0, 0).
		Location += FVector(Polar.Z * sinf(Pitch) * cosf(A), Polar.Z * sinf(Pitch) * sinf(A), Polar.Z * cosf(Pitch));
	}
	P->ColorMultiplier = FVector(1.f, 1.f, 1.f);

	// Mesh vertices.
	FStaticMeshVertexData Mesh;
	if (MeshSpawning && SpawnMesh && MeshLink->GetStaticMeshVertexData(SpawnMesh, Mesh) && Mesh.PositionCount - 1 > 0)
	{
		const INT n = Mesh.PositionCount - 1;
		// Mode 1 walks through the vertices in turn, the other modes pick one at random.
		INT Vertex = MeshSpawning == 1 ? MeshVertexCounter : FloatToIntTruncate(FastRandomFloat() * (FLOAT)n);
		if (MeshSpawning == 1)
			MeshVertexCounter = (INT)((DWORD)MeshVertexCounter + 1u);
		Vertex %= n;
		// A counter that has wrapped leaves a negative remainder, which becomes vertex 0.
		Vertex = Vertex < 0 ? 0 : (Vertex > n ? n : Vertex);
		FVector Normal(0.f, 0.f, 0.f);
		if ((EmitterFlags & (bMeshVelocity | bMeshNormalCone)) && Vertex < Mesh.NormalCount)
			Normal = Mesh.Normals[Vertex];
		// The pick sets how wide the cone about MeshNormalUnit is: 0 demands a dot product of 1,
		// 0.5 accepts the facing half, and 1 accepts every direction.
		if ((EmitterFlags & bMeshNormalCone) && (Normal | MeshNormalUnit) < 1.f - 2.f * MeshNormalConeRange.Pick())
		{
			// A rejected vertex is not retried: the slot is left dead and SpawnNext still moves
			// past it.
			P->Flags &= ~FParticle::PF_Alive;
			return;
		}
		const FVector S = MeshScaleRange.Pick();
		const FVector Position = Mesh.Positions[Vertex];
		Location += (EmitterFlags & bUniformMeshScale) ? Position * S.X : Position * S;
		if (EmitterFlags & bMeshVelocity)
		{
			const FVector W = MeshVelocityRange.Pick();
			Velocity += (EmitterFlags & bUniformMeshVelocity) ? Normal * W.X : Normal * W;
		}
		if ((EmitterFlags & bMeshColor) && Vertex < Mesh.ColorCount)
		{
			const FColor& C = Mesh.Colors[Vertex];
			P->ColorMultiplier = FVector(C.R / 255.f, C.G / 255.f, C.B / 255.f);
		}
	}

	// The skeletal vertex.
	const INT Pairs = SkeletalVertices.Num / 2;
	// The range is a fraction of the pairs: 1.0 of 20 pairs gives 20, held to 19. Without pairs
	// the index ends at 0 and the block below does not read it. The pick is made even with
	// SkeletalMode off, so it always takes its place in the random sequence.
	INT Skeletal = FloatToIntTruncate(SkeletalVertexRange.Pick() * (FLOAT)Pairs);
	Skeletal = Skeletal > Pairs - 1 ? Pairs - 1 : Skeletal;
	P->SkeletalVertex = Skeletal < 0 ? 0 : Skeletal;
	if (SkeletalMode && Pairs > 0)
	{
		P->SkeletalOffset = SkeletalVertices[P->SkeletalVertex * 2] * SkeletalScale;
		Location += P->SkeletalOffset;
	}

	// The location source.
	SourceParticleCounter = (INT)((DWORD)SourceParticleCounter + 1u);
	if (LocationSourceEmitter >= 0)
		if (FParticle* Source = SourceParticle(GetOwnerEmitter(LocationSourceEmitter), SourceParticleCounter))
			if (Source->Flags & FParticle::PF_Alive)
				Location += Source->Location - Owner->Location;

	// The location frame.
	FCoords Coords;
	// The owner's frame takes precedence; LocationFrame counts only when bOwnerFrame is clear.
	if (bFrame)
		Location = Frame.Express(Location);
	else if (LocationFrameCoords(*this, true, Coords))
		Location = Location.TransformVectorBy(Coords);

	P->RevolutionCenter = RevolutionCenterRange.Pick();
	P->RevolutionRate = RevolutionRateRange.Pick();
	// System 0 stores world positions, so the owner's location goes in now. System 1 stays
	// relative to the owner and is placed by the draw's world transform.
	if (CoordinateSystem == 0)
	{
		if (!(SpawnFlags & SPAWN_NoOwnerLocation))
			Location += Owner->Location + Owner->Velocity * SpawnTime;
		P->RevolutionCenter += Owner->Location;
	}
	if (!(SpawnFlags & SPAWN_NoGlobalOffset))
		Location += GlobalOffset;
	Location += LocationOffset;
	// Both keep the spawn point itself, before the SpawnTime motion that P->Location receives
	// further down.
	P->OldLocation = Location;
	P->StartLocation = Location;

	P->ColorMultiplier = P->ColorMultiplier * ColorMultiplierRange.Pick();
	P->MaxLifetime = LifetimeRange.Pick();
	P->Time = StartAgeRange.Pick() + SpawnTime;
	P->Flags = ParticleFlags | FParticle::PF_Alive;
	P->HitCount = 0;
	P->PushScale = PushResistanceRange.Pick();
	P->StartSize = StartSizeRange.Pick();
	if (EmitterFlags & bUniformSize)
		P->StartSize.Y = P->StartSize.Z = P->StartSize.X;
	P->Size = P->StartSize;
	Velocity += Acceleration * SpawnTime;
	P->VelocityScale = FVector(1.f, 1.f, 1.f);
	P->RevolutionScale = FVector(1.f, 1.f, 1.f);

	// The velocity frame (Direction's frame without the pitch shift).
	if (bFrame)
		Velocity = Frame.Express(Velocity);
	else if (LocationFrameCoords(*this, false, Coords))
		Velocity = Velocity.TransformVectorBy(Coords);

	if (StartVelocityMode)
	{
		// A particle starting right at the owner has no direction: D is zero, so modes 1 and 2
		// leave it no velocity and mode 3 adds nothing.
		const FVector D = ParticleUnit(CoordinateSystem == 1 ? Location : Owner->Location - Location);
		if (StartVelocityMode == 1)
			Velocity = (-Velocity) * D;
		else if (StartVelocityMode == 2)
			Velocity = Velocity * D;
		else if (StartVelocityMode == 3)
			Velocity += D * RadialVelocityRange.Pick();
	}
	if (VelocitySourceEmitter >= 0)
		if (FParticle* Source = SourceParticle(GetOwnerEmitter(VelocitySourceEmitter), SourceParticleCounter))
			Velocity += SourceVelocityScaleRange.Pick() * Source->Velocity;
	Location += Velocity * SpawnTime;
	P->Location = Location;
	P->Velocity = Velocity;
	// Stored as the inverse, so a resistance of 4 becomes 0.25; zero stays zero to avoid the
	// division.
	if (P->PushScale != 0.f)
		P->PushScale = 1.f / P->PushScale;

	// Spin, turned the other way by chance per axis, in rotator units.
	P->StartSpin = StartSpinRange.Pick();
	P->SpinRate = SpinRateRange.Pick();
	// The random number is drawn for each axis whatever its chance, so changing a chance does not
	// shift the later draws.
	if (SpinReverseChance.X > RandomFloat())
		P->SpinRate.X = -P->SpinRate.X;
	if (SpinReverseChance.Y > RandomFloat())
		P->SpinRate.Y = -P->SpinRate.Y;
	if (SpinReverseChance.Z > RandomFloat())
		P->SpinRate.Z = -P->SpinRate.Z;
	P->StartSpin *= 65535.f;
	P->SpinRate *= 65535.f;

	// With CellStart 4, CellEnd 8 and a draw of 0.5 the cell is 6. A CellEnd of 0 picks from the
	// whole CellsU by CellsV grid, and -1 means that no cell was picked.
	if (EmitterState & bUseCells)
		P->Cell = CellEnd != 0 ? FloatToIntTruncate((FLOAT)(CellEnd - CellStart) * RandomFloat() + (FLOAT)CellStart)
							   : FloatToIntTruncate(RandomFloat() * (FLOAT)CellsU * (FLOAT)CellsV);
	else
		P->Cell = -1;

	// A particle aged 5 with a lifetime of 2 is spawned again with SpawnTime 1. The new spawn
	// picks its own start age and lifetime and may be too old as well, which is why RespawnDepth
	// ends it after one repeat. The test for a zero lifetime keeps fmodf from dividing by it.
	if (P->Time > P->MaxLifetime && P->MaxLifetime != 0.f && RespawnDepth == 0)
	{
		RespawnDepth++;
		SpawnParticle(Index, 0, 0, FVector(0.f, 0.f, 0.f), fmodf(P->Time, P->MaxLifetime));
		RespawnDepth--;
	}
	PlaySpawnSound();
	EmitterState &= ~ES_AllDead;
}

namespace
{
	// The sound list's entry for a base number, or -1 (a span that
	// truncates to nothing plays nothing).
	INT PickSoundEntry(INT Base, FLOAT Span, FLOAT Low, INT Count)
	{
		const INT Whole = FloatToIntTruncate(Span);
		// This also protects the modulo below from a zero divisor.
		if (Whole <= 0)
			return -1;
		// Base 7 with Span 3 and Low 2 gives 7 % 3 + 2 = 3; the result is then held within the
		// list.
		INT Entry = (INT)((DWORD)(Base % Whole) + (DWORD)FloatToIntTruncate(Low));
		Entry = Entry > Count - 1 ? Count - 1 : Entry;
		return Entry < 0 ? 0 : Entry;
	}
}

void UParticleEmitter::PlaySpawnSound()
{
	UAudioSubsystem* Audio = SpawnSoundMode ? Owner->GetAudio() : nullptr;
	if (!Audio || Sounds.Num <= 0)
		return;
	INT Base = 0;
	if (SpawnSoundMode == 1 || SpawnSoundMode == 2)
	{
		// The counter moves on even when the chance roll below keeps the sound silent.
		Base = SpawnSoundCounter;
		SpawnSoundCounter = (INT)((DWORD)SpawnSoundCounter + 1u);
	}
	else if (SpawnSoundMode == 3)
		Base = FloatToIntTruncate(FastRandomFloat() * 1000.f);
	const FLOAT Low = SpawnSoundRange.Min < SpawnSoundRange.Max ? SpawnSoundRange.Min : SpawnSoundRange.Max;
	const FLOAT High = SpawnSoundRange.Min < SpawnSoundRange.Max ? SpawnSoundRange.Max : SpawnSoundRange.Min;
	// The added 1 makes both ends count, so 2 to 4 spans three entries; equal ends span as many
	// entries as the list has.
	const FLOAT Span = High != Low ? High - Low + 1.f : (FLOAT)Sounds.Num;
	const INT Entry = PickSoundEntry(Base, Span, Low, Sounds.Num);
	if (Entry < 0)
		return;
	const FParticleSound& Sound = Sounds[Entry];
	// An entry with a Radius0 of its own skips the chance roll and uses its four stored radii.
	if (Sound.Radius0 == 0.f)
	{
		const FLOAT Chance = FastRandomFloat();
		const FLOAT EntryChance = Sound.ChanceRange.Pick();
		// The two chances multiply, so 0.5 and 0.5 let about one sound in four through.
		if (!(Chance <= EntryChance * SpawnSoundChanceRange.Pick()))
			return;
		const FLOAT q = Sound.RadiusRange.Pick();
		// A picked radius of 0 selects the fixed defaults; any other fills all four, the third at
		// half. They are written to the owner and stay there after the sound.
		const FLOAT Radii[4] = {q == 0.f ? 300.f : q, q == 0.f ? 2000.f : q, q == 0.f ? 1000.f : q * 0.5f, q == 0.f ? 2900.f : q};
		for (INT i = 0; i < 4; i++)
			Owner->SoundRadii[i] = Radii[i];
	}
	else
	{
		Owner->SoundRadii[0] = Sound.Radius0;
		Owner->SoundRadii[1] = Sound.Radius1;
		Owner->SoundRadii[2] = Sound.Radius2;
		Owner->SoundRadii[3] = Sound.Radius3;
	}
	Audio->PlayHeardSound(Owner, Sound.Sound, 12, 0, 0, 0);
}

void UParticleEmitter::PlayCollisionSound(const FParticle& Particle, const FVector& HitPoint)
{
	UAudioSubsystem* Audio = CollisionSoundMode ? Owner->GetAudio() : nullptr;
	if (!Audio || Sounds.Num <= 0)
		return;
	INT Base = 0;
	// Mode 1 steps through the sounds across all of the emitter's hits, mode 2 follows the
	// particle's own HitCount, which starts at 0 with each spawn, and mode 3 is random.
	if (CollisionSoundMode == 1)
	{
		Base = CollisionSoundCounter;
		CollisionSoundCounter = (INT)((DWORD)CollisionSoundCounter + 1u);
	}
	else if (CollisionSoundMode == 2)
		Base = Particle.HitCount;
	else if (CollisionSoundMode == 3)
		Base = FloatToIntTruncate(FastRandomFloat() * 1000.f);
	const FLOAT Span = CollisionSoundRange.Max != CollisionSoundRange.Min ? fabsf(CollisionSoundRange.Max - CollisionSoundRange.Min) + 1.f : (FLOAT)Sounds.Num;
	const INT Entry = PickSoundEntry(Base, Span, CollisionSoundRange.Min, Sounds.Num);
	if (Entry < 0)
		return;
	const FParticleSound& Sound = Sounds[Entry];
	const FLOAT Chance = FastRandomFloat();
	const FLOAT EntryChance = Sound.ChanceRange.Pick();
	if (!(Chance <= EntryChance * CollisionSoundChanceRange.Pick()))
		return;
	// The owner's volume is scaled from 255 to 1, so 51 plays at a fifth of the picked volume.
	const FLOAT Volume = Owner->SoundVolume / 255.f * Sound.VolumeRange.Pick();
	const FLOAT Radius = Sound.RadiusRange.Pick();
	const FLOAT Pitch = Sound.PitchRange.Pick();
	// The located form: the hit point rides in the buffer word, the flags
	// 64 in its size.
	FVector At = HitPoint;
	Audio->PlaySound(Owner, 11, Sound.Sound, Volume, Radius, Pitch, 0.f, 0.f, &At, 64, 0, 0, 0);
}
