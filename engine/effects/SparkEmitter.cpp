/*
 * Draws each live particle as a chain of line segments recomputed from its spawn record, so no
 * history of positions is kept. Initialize sets the segment counts and appends SparkData records,
 * SpawnParticle fills the record with the particle's own slot index, and RenderParticles issues
 * one line list. FillSparkVertices has to accept exactly the slots that CountLive counts, because
 * the draw's length comes from that count.
 */
#include "engine/effects/SparkEmitter.h"
#include "core/base/Memory.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/render/RenderInterface.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(USparkEmitter, "Engine", "SparkEmitter", 0)

#define NATIVE_MEMBER_CLASS USparkEmitter
#define NATIVE_MEMBER_NAME "SparkEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/SparkEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Segments per spark beyond any effect's need: a package's range could
	// otherwise ask for vertex streams past what a draw can take.
	constexpr INT MaxSegmentsPerSpark = 1024;
	// The most bytes one spark draw asks for.
	constexpr QWORD MaxSparkDrawBytes = 0x7FFFFFF0u;
}

USparkEmitter::~USparkEmitter()
{
	SparkData.Empty();
}

void USparkEmitter::PostEditChange()
{
	UParticleEmitter::PostEditChange();
	// Initialize appends records, so without emptying SparkData first it would grow with each
	// edit.
	CleanUp();
	Initialize(MaxParticles);
}

void USparkEmitter::Initialize(INT Count)
{
	UParticleEmitter::Initialize(Count);
	const FLOAT G = std::max(SegmentCountRange.Min, SegmentCountRange.Max);
	// The larger end of the range decides, with 2 as the least: a maximum of 5.7 gives 5 segments
	// and 10 vertices per spark.
	SegmentsPerSpark = G <= 2.f ? 2 : std::min(FloatToIntTruncate(G), MaxSegmentsPerSpark);
	VerticesPerSpark = VerticesPerSparkCopy = 2 * SegmentsPerSpark;
	LinesPerSpark = SegmentsPerSpark;
	// One record per slot: the array grows by the pool's size, its old
	// records kept; a size past the limit leaves it as it is.
	const INT Slots = Particles.Num;
	if (Slots > 0 && (SQWORD)SparkData.Num + Slots <= MaxSparkRecords)
	{
		if (SparkData.Num + Slots > SparkData.Max)
			SparkData.Reserve(SparkData.Num + Slots + 8);
		SparkData.AddZeroed(Slots);
	}
}

void USparkEmitter::CleanUp()
{
	UParticleEmitter::CleanUp();
	SparkData.Empty();
}

void USparkEmitter::SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime)
{
	UParticleEmitter::SpawnParticle(Index, ParticleFlags, SpawnFlags, LocationOffset, SpawnTime);
	// Both ranges are picked ahead of the bounds check, so a slot without a record still makes its
	// two picks.
	const FLOAT First = FirstValueRange.Pick();
	const FLOAT Gap = SegmentGapRange.Pick();
	if (Index < 0 || Index >= SparkData.Num || Index >= Particles.Num)
		return;
	FParticleSparkData& D = SparkData[Index];
	D.FirstValue = First;
	D.SegmentGap = Gap;
	// The base call above has already placed the particle, so these are its starting position and
	// velocity.
	D.SpawnLocation = Particles[Index].Location;
	D.SpawnVelocity = Particles[Index].Velocity;
}

INT USparkEmitter::UpdateParticles(FLOAT DeltaTime)
{
	const INT Result = UParticleEmitter::UpdateParticles(DeltaTime);
	const FVector Grow(MaxSizeScale, MaxSizeScale, MaxSizeScale);
	BoundingBox.Min = BoundingBox.Min - Grow;
	BoundingBox.Max = BoundingBox.Max + Grow;
	BoundingBox.IsValid = 1;
	return Result;
}

INT USparkEmitter::CountLive() const
{
	const INT Active = std::min(ActiveParticles, Particles.Num);
	INT Live = 0;
	for (INT i = 0; i < Active; i++)
		if (((const FParticle*)Particles.Data)[i].Flags & FParticle::PF_Alive)
			Live++;
	return Live;
}

INT USparkEmitter::RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	UParticleEmitter::RenderParticles(RenderInfo, SceneNode, SceneArgument, RI, Pass);
	if (!Texture || ActiveParticles <= 0 || !RI)
		return 0;
	const INT Live = CountLive();
	if (Live == 0 || SegmentsPerSpark < 1 || (QWORD)Live * (QWORD)VerticesPerSpark * sizeof(FParticleLineVertex) > MaxSparkDrawBytes)
		return 0;
	FSparkVertexStream Stream(this, Live);
	SetupParticleDraw(this, (FSceneNode*)SceneNode, RI, false);
	const INT First = RI->SetDynamicStream(&Stream);
	RI->SetIndexBuffer(nullptr, 0);
	// Without indices, successive vertex pairs form the lines: 3 live sparks of 4 segments make 12
	// lines from 24 vertices.
	RI->DrawPrimitive(PT_LineList, First, Live * LinesPerSpark, -1, -1);
	return Live;
}

void USparkEmitter::FillSparkVertices(void* Dest)
{
	const INT Active = std::min(ActiveParticles, Particles.Num);
	FParticleLineVertex* Out = (FParticleLineVertex*)Dest;
	for (INT j = 0; j < Active; j++)
	{
		const FParticle& P = Particles[j];
		if (!(P.Flags & FParticle::PF_Alive))
			continue;
		// A slot past the end of SparkData still writes its full share of vertices, which keeps
		// the output in step with the live count.
		const FParticleSparkData D = j < SparkData.Num ? SparkData[j] : FParticleSparkData();
		BYTE Colour[4];
		memcpy(Colour, &P.Color, 4);
		for (INT k = 0; k < SegmentsPerSpark; k++)
		{
			// At age 0.25 with a gap of 0.1, the segments span 0.25 to 0.15, 0.15 to 0.05 and 0.05
			// to 0; any further ones collapse onto the spawn point.
			const FLOAT Times[2] = {std::max(0.f, P.Time - (FLOAT)k * D.SegmentGap), std::max(0.f, P.Time - (FLOAT)(k + 1) * D.SegmentGap)};
			for (INT e = 0; e < 2; e++)
			{
				const FLOAT T = Times[e];
				const FVector At = D.SpawnLocation + D.SpawnVelocity * T + Acceleration * (T * T);
				FParticleLineVertex& V = *Out++;
				V.X = At.X;
				V.Y = At.Y;
				V.Z = At.Z;
				V.W = 0.f;
				memcpy(V.Color, Colour, 4);
				// U runs from 0 at the newer end to 1 at the older end of each segment, while V
				// steps along the chain.
				V.U = (FLOAT)e;
				V.V = (FLOAT)k / (FLOAT)SegmentsPerSpark;
				V.Unused = 0;
			}
		}
	}
}
