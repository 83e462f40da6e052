/*
 * Draws a ribbon behind each live particle through a ring of its recent positions. Slot i pairs
 * TrailInfos[i] with PointsPerTrail entries of TrailPoints; SpawnParticle starts the ring,
 * UpdateParticle advances it, and RenderParticles draws all rings as one triangle list.
 * PointsPerTrail is the stride into the shared array, so it must not change while rings exist. The
 * counting loop and both fill methods must choose slots through IsDrawn in the same order, since
 * the indices rely on the layout of the vertices.
 */
#include "engine/effects/TrailEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UTrailEmitter, "Engine", "TrailEmitter", 0)

#define NATIVE_MEMBER_CLASS UTrailEmitter
#define NATIVE_MEMBER_NAME "TrailEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/TrailEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// V at unit length, or zero when it is too short to have a direction.
	FVector UnitOrZero(const FVector& V)
	{
		const FLOAT S = V.SizeSquared();
		if (S < 1e-7f)
			return FVector(0.f, 0.f, 0.f);
		return V * (1.f / sqrtf(S));
	}

	// Colour and width are stored with the position, so older points keep the look the particle
	// had when they were last written.
	void WritePoint(FTrailPoint& Point, const FParticle& P)
	{
		Point.Location = P.Location;
		memcpy(Point.Color, &P.Color, 4);
		Point.Width = P.Size.X;
	}

	// Indices are 16 bits wide: one draw holds at most this many vertices.
	constexpr QWORD MaxTrailDrawVertices = 65536;
}

UTrailEmitter::~UTrailEmitter()
{
	TrailInfos.Empty();
	TrailPoints.Empty();
}

void UTrailEmitter::PostEditChange()
{
	UParticleEmitter::PostEditChange();
	PointsPerTrail = std::max(PointsPerTrail, MinPointsPerTrail);
	// Initialize appends, and rings laid out with the old PointsPerTrail would be read with the
	// new stride, so both arrays are emptied first.
	CleanUp();
	Initialize(MaxParticles);
}

void UTrailEmitter::Initialize(INT Count)
{
	UParticleEmitter::Initialize(Count);
	// A package's value gets the edit's clamp too: below three points the
	// rings would run into their neighbours.
	PointsPerTrail = std::max(PointsPerTrail, MinPointsPerTrail);
	if (Count <= 0)
		return;
	// Slot i owns entries i × PointsPerTrail onwards; a ring array past the
	// limit leaves both arrays as they are, and the slots without a ring
	// are not drawn.
	const QWORD Points = (QWORD)TrailPoints.Num + (QWORD)Count * (QWORD)PointsPerTrail;
	// The sums are 64-bit so that a large Count × PointsPerTrail cannot wrap past the limits. Ten
	// particles of 20 points add 200 points and 10 infos.
	if (Points > (QWORD)MaxTrailPoints || (QWORD)TrailInfos.Num + (QWORD)Count > (QWORD)MaxTrailPoints)
		return;
	if ((INT)Points > TrailPoints.Max)
		TrailPoints.Reserve((INT)Points + 8);
	TrailPoints.AddZeroed((INT)Points - TrailPoints.Num);
	if (TrailInfos.Num + Count > TrailInfos.Max)
		TrailInfos.Reserve(TrailInfos.Num + Count + 8);
	// A zeroed info has Count 0, which IsDrawn refuses until SpawnParticle has filled the slot.
	TrailInfos.AddZeroed(Count);
}

void UTrailEmitter::CleanUp()
{
	UParticleEmitter::CleanUp();
	TrailPoints.Empty();
	TrailInfos.Empty();
}

bool UTrailEmitter::IsDrawn(INT Index) const
{
	if (Index < 0 || Index >= Particles.Num || Index >= TrailInfos.Num || PointsPerTrail < MinPointsPerTrail)
		return false;
	// The whole ring has to fit: slot 2 with 20 points per trail needs 60 entries.
	if ((QWORD)(Index + 1) * (QWORD)PointsPerTrail > (QWORD)TrailPoints.Num)
		return false;
	if (!(((const FParticle*)Particles.Data)[Index].Flags & FParticle::PF_Alive))
		return false;
	const FTrailInfo& Info = ((const FTrailInfo*)TrailInfos.Data)[Index];
	// A strip needs two points, and the bounds on Head and Count keep the fills' backward walk
	// inside this slot's ring.
	return Info.Count >= 2 && Info.Count <= PointsPerTrail && Info.Head >= 0 && Info.Head < PointsPerTrail;
}

void UTrailEmitter::SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime)
{
	UParticleEmitter::SpawnParticle(Index, ParticleFlags, SpawnFlags, LocationOffset, SpawnTime);
	if (Index < 0 || Index >= Particles.Num || Index >= TrailInfos.Num || (QWORD)(Index + 1) * (QWORD)PointsPerTrail > (QWORD)TrailPoints.Num)
		return;
	const FParticle& P = Particles[Index];
	FTrailInfo& Info = TrailInfos[Index];
	// Both points start at the spawn position. Entry 0 stays behind as the tail, while entry 1 is
	// the head that UpdateParticle moves along.
	Info.Head = 1;
	Info.Count = 2;
	Info.Anchor = P.Location;
	FTrailPoint* Ring = &TrailPoints[Index * PointsPerTrail];
	WritePoint(Ring[0], P);
	WritePoint(Ring[1], P);
}

INT UTrailEmitter::UpdateParticles(FLOAT DeltaTime)
{
	const INT Result = UParticleEmitter::UpdateParticles(DeltaTime);
	const FVector Grow(MaxSizeScale, MaxSizeScale, MaxSizeScale);
	BoundingBox.Min = BoundingBox.Min - Grow;
	BoundingBox.Max = BoundingBox.Max + Grow;
	BoundingBox.IsValid = 1;
	return Result;
}

void UTrailEmitter::UpdateParticle(INT Index, FLOAT DeltaTime)
{
	(void)DeltaTime;
	if (Index < 0 || Index >= Particles.Num || Index >= TrailInfos.Num || (QWORD)(Index + 1) * (QWORD)PointsPerTrail > (QWORD)TrailPoints.Num)
		return;
	const FParticle& P = Particles[Index];
	FTrailInfo& Info = TrailInfos[Index];
	INT Head = Info.Head < 0 || Info.Head >= PointsPerTrail ? 0 : Info.Head;
	INT Count = Info.Count;
	// A new point starts only once the particle is MinPointDistance away from where the last one
	// was started; a distance of 0 adds one on each call.
	if ((Info.Anchor - P.Location).SizeSquared() >= MinPointDistance * MinPointDistance)
	{
		// With 5 points per trail, a head at 4 wraps to 0 and a full ring keeps Count 5, so the
		// oldest point is overwritten.
		Head = Head + 1 == PointsPerTrail ? 0 : Head + 1;
		Count = std::min(Count + 1, PointsPerTrail);
		Info.Anchor = P.Location;
	}
	// The head is rewritten even when no point was added, so the ribbon always reaches the
	// particle's current position.
	WritePoint(TrailPoints[Index * PointsPerTrail + Head], P);
	Info.Head = Head;
	Info.Count = Count;
}

INT UTrailEmitter::RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	UParticleEmitter::RenderParticles(RenderInfo, SceneNode, SceneArgument, RI, Pass);
	if (!Texture || ActiveParticles <= 0 || !RI)
		return 0;
	const INT Active = std::min(ActiveParticles, Particles.Num);
	QWORD Trails = 0, Vertices = 0, Triangles = 0, Indices = 0;
	for (INT i = 0; i < Active; i++)
		if (IsDrawn(i))
		{
			// Each point gives two vertices and each gap between points two triangles: 5 points
			// make 10 vertices, 8 triangles and 24 indices per strip.
			const QWORD Count = (QWORD)TrailInfos[i].Count;
			Trails++;
			Vertices += 2 * Count;
			Triangles += 2 * Count - 2;
			Indices += 6 * Count - 6;
		}
	const QWORD Strips = (QWORD)StripsPerTrail();
	Vertices *= Strips;
	Triangles *= Strips;
	Indices *= Strips;
	// A draw past what 16-bit indices reach is not made.
	if (Trails == 0 || Vertices == 0 || Indices == 0 || Vertices > MaxTrailDrawVertices)
		return 0;
	FTrailVertexStream Stream(this, (INT)Vertices, (FSceneNode*)SceneNode);
	FTrailIndexBuffer IndexBuffer(this, (INT)Indices);
	SetupParticleDraw(this, (FSceneNode*)SceneNode, RI, true);
	// The vertex stream goes first because the index buffer is set with the first vertex it
	// returns.
	const INT FirstVertex = RI->SetDynamicStream(&Stream);
	const INT FirstIndex = RI->SetDynamicIndexBuffer(&IndexBuffer, FirstVertex);
	RI->DrawPrimitive(PT_TriangleList, FirstIndex, (INT)Triangles, 0, (INT)Vertices - 1);
	return (INT)Trails;
}

void UTrailEmitter::FillTrailVertices(void* Dest, const FVector& Eye)
{
	const INT Active = std::min(ActiveParticles, Particles.Num);
	const INT Strips = StripsPerTrail();
	const bool Crossed = Strips == 2;
	const FVector Up(0.f, 0.f, 1.f);
	FParticleLineVertex* Out = (FParticleLineVertex*)Dest;
	for (INT i = 0; i < Active; i++)
	{
		if (!IsDrawn(i))
			continue;
		const FTrailInfo Info = TrailInfos[i];
		const FTrailPoint* Ring = &TrailPoints[i * PointsPerTrail];
		for (INT j = 0; j < Strips; j++)
		{
			// The walk starts at the newest point and goes back in time, wrapping below 0: with 5
			// points per trail and Head 1 it visits 1, 0, 4, 3, 2.
			INT S = Info.Head;
			const FTrailPoint* Cur = &Ring[S];
			FVector CurAt = Cur->Location;
			S = S == 0 ? PointsPerTrail - 1 : S - 1;
			FVector NextAt = Ring[S].Location;
			FVector PrevAt = CurAt;
			for (INT k = 0; k < Info.Count; k++)
			{
				FVector Dir;
				// The two ends have a single neighbour to take a direction from; inner points
				// average both gaps, which smooths the bend.
				if (k == 0)
					Dir = NextAt - CurAt;
				else if (k == Info.Count - 1)
					Dir = CurAt - PrevAt;
				else
					Dir = ((CurAt - PrevAt) + (NextAt - CurAt)) * 0.5f;
				Dir = UnitOrZero(Dir);
				const FVector View = UnitOrZero(CurAt - Eye);
				FVector Side = UnitOrZero(Up ^ Dir);
				// 16384 is a quarter turn, so the second of two crossed strips stands at right
				// angles to the first, which is left unturned. A single strip twists by TrailTwist
				// times the cosine between Side and the view: not at all when they are
				// perpendicular.
				const FLOAT Angle = Crossed ? 16384.f : (FLOAT)TrailTwist * (Side | View);
				if (!(Crossed && j == 0))
					Side = UnitOrZero(RotateAboutAxis(Side, (INT)Angle, Dir));
				const FVector W = Side * Cur->Width;
				// U starts at 0 at the head and stops short of 1: four points get 0, 0.25, 0.5 and
				// 0.75.
				const FLOAT U = (FLOAT)k / (FLOAT)Info.Count;
				for (INT e = 0; e < 2; e++)
				{
					const FVector At = e == 0 ? CurAt + W : CurAt - W;
					FParticleLineVertex& V = *Out++;
					V.X = At.X;
					V.Y = At.Y;
					V.Z = At.Z;
					V.W = 0.f;
					memcpy(V.Color, Cur->Color, 4);
					V.U = U;
					V.V = e == 0 ? 1.f : 0.f;
					V.Unused = 0;
				}
				PrevAt = CurAt;
				Cur = &Ring[S];
				CurAt = NextAt;
				// On the last pass this steps beyond the tail, but the wrap keeps it within the
				// ring and the position read is not used.
				S = S == 0 ? PointsPerTrail - 1 : S - 1;
				NextAt = Ring[S].Location;
			}
		}
	}
}

void UTrailEmitter::FillTrailIndices(_WORD* Dest)
{
	const INT Active = std::min(ActiveParticles, Particles.Num);
	const INT Strips = StripsPerTrail();
	INT R = 0;
	for (INT i = 0; i < Active; i++)
	{
		if (!IsDrawn(i))
			continue;
		const INT Count = TrailInfos[i].Count;
		for (INT j = 0; j < Strips; j++)
		{
			// R counts the points of all earlier strips, each worth two vertices. If the first
			// trail has 3 points and two strips, these start at vertices 0 and 6, and the next
			// trail at 12.
			INT B = 2 * R;
			for (INT m = 0; m < Count - 1; m++)
			{
				*Dest++ = (_WORD)B;
				*Dest++ = (_WORD)(B + 1);
				*Dest++ = (_WORD)(B + 2);
				*Dest++ = (_WORD)(B + 2);
				*Dest++ = (_WORD)(B + 1);
				*Dest++ = (_WORD)(B + 3);
				// Neighbouring quads share a vertex pair: the first uses 0 to 3, the next 2 to 5.
				// The 16-bit casts hold because RenderParticles refuses more than 65536 vertices.
				B += 2;
			}
			R += Count;
		}
	}
}
