#include "engine/effects/BeamEmitter.h"
#include "core/base/Memory.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/render/RawIndexBuffer.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UBeamEmitter, "Engine", "BeamEmitter", 0)

#define NATIVE_MEMBER_CLASS UBeamEmitter
#define NATIVE_MEMBER_NAME "BeamEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/BeamEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// What a traced end point (mode 4) stops at.
	constexpr DWORD BeamTraceFlags = 0x1000DF;
	// The fewest coarse and drawn points a beam has: its two ends.
	constexpr INT MinBeamPoints = 2;

	// The emitters whose branching is under way, innermost last. One of
	// them does not branch again before its branching returns, so that
	// emitters branching into each other, or into themselves, end.
	constexpr INT MaxBranchNesting = 8;
	struct FBranchNesting
	{
		const UBeamEmitter* Emitters[MaxBranchNesting] = {};
		INT Count = 0;

		bool Holds(const UBeamEmitter* E) const
		{
			for (INT i = 0; i < Count; i++)
				if (Emitters[i] == E)
					return true;
			return false;
		}
	};
	// Empty between calls; in the image like the engine's other globals.
	ENGINE_IMAGE_DATA FBranchNesting BranchNesting;

	// A of Count zero-filled elements in a fresh block of the engine heap,
	// with room for eight more. False, and A empty, when Count is past Limit
	// or the heap cannot give the block.
	template<class T> bool TakeBlock(TArray<T>& A, QWORD Count, QWORD Limit)
	{
		A.Empty();
		if (Count == 0)
			return true;
		if (Count > Limit)
			return false;
		const QWORD Bytes = (Count + 8) * sizeof(T);
		void* Block = GlobalAllocator->Malloc((DWORD)Bytes, "FAB");
		if (!Block)
			return false;
		memset(Block, 0, (size_t)Bytes);
		A.Data = Block;
		A.Num = (INT)Count;
		A.Max = (INT)Count + 8;
		return true;
	}

	// V at unit length when its squared length is at least 1e-7, else V as
	// it is.
	FVector UnitIfLong(const FVector& V)
	{
		const FLOAT S = V.SizeSquared();
		return S >= 1e-7f ? V * (1.f / sqrtf(S)) : V;
	}

	// The scale of the noise at T along the beam: from the first key at or
	// past T and the one before it (scale 1 at 0 before the first key).
	// False when no key lies at or past T: the noise then stays as it was.
	bool CurveScale(const TArray<FBeamScaleKey>& Curve, FLOAT T, FVector& Out)
	{
		const FBeamScaleKey* Keys = (const FBeamScaleKey*)Curve.Data;
		for (INT k = 0; k < Curve.Num; k++)
		{
			const FBeamScaleKey& Key = Keys[k];
			if (!(Key.RelativePosition >= T))
				continue;
			const FVector PrevScale = k > 0 ? Keys[k - 1].Scale : FVector(1.f, 1.f, 1.f);
			const FLOAT PrevPosition = k > 0 ? Keys[k - 1].RelativePosition : 0.f;
			const FLOAT Alpha = Key.RelativePosition == 0.f ? 1.f : (T - PrevPosition) / (Key.RelativePosition - PrevPosition);
			Out = FVector(0.f, 0.f, 0.f);
			Lerp(Out, PrevScale, Key.Scale, Alpha);
			return true;
		}
		return false;
	}

	FVector PickOffset(const FBeamEndPoint& E)
	{
		const FLOAT X = E.X.Pick();
		const FLOAT Y = E.Y.Pick();
		const FLOAT Z = E.Z.Pick();
		return FVector(X, Y, Z);
	}

	FLOAT LargestWidth(const FRangeVector& R)
	{
		return std::max(std::max(R.X.Max - R.X.Min, R.Y.Max - R.Y.Min), R.Z.Max - R.Z.Min);
	}
}

UBeamEmitter::~UBeamEmitter()
{
	EndPoints.Empty();
	CoarseScaleCurve.Empty();
	PointScaleCurve.Empty();
	BeamPoints.Empty();
	CoarsePoints.Empty();
	EndPointActors.Empty();
}

void UBeamEmitter::PostEditChange()
{
	UParticleEmitter::PostEditChange();
	CleanUp();
	Initialize(MaxParticles);
}

void UBeamEmitter::Initialize(INT Count)
{
	UParticleEmitter::Initialize(Count);
	// Fewer than two coarse points would divide by zero and read past the
	// slot's points; fewer than one sheet would give negative sizes.
	CoarsePointCount = std::max(CoarsePointCount, MinBeamPoints);
	PointCount = std::max(PointCount, MinBeamPoints);
	ActiveSheets = SheetCount > 0 ? SheetCount : 1;
	// A beam of more vertices than one draw holds has sizes 0 and is not
	// drawn.
	const QWORD Vertices = (QWORD)PointCount * 2 * (QWORD)ActiveSheets;
	if (Vertices <= (QWORD)MaxBeamDrawVertices)
	{
		VerticesPerBeam = (INT)Vertices;
		IndicesPerBeam = (PointCount * 6 - 6) * ActiveSheets;
		TrianglesPerBeam = (PointCount * 2 - 2) * ActiveSheets;
	}
	else
		VerticesPerBeam = IndicesPerBeam = TrianglesPerBeam = 0;
	// Slot i owns entries i × the count onwards. When either array is past
	// its limit or the heap cannot give it, neither is kept.
	const QWORD Slots = (QWORD)Particles.Num;
	if (!TakeBlock(BeamPoints, Slots * (QWORD)PointCount, MaxBeamPoints) || !TakeBlock(CoarsePoints, Slots * (QWORD)CoarsePointCount, MaxBeamPoints))
	{
		BeamPoints.Empty();
		CoarsePoints.Empty();
	}
	RefreshEndPointActors();
}

void UBeamEmitter::CleanUp()
{
	BeamPoints.Empty();
	CoarsePoints.Empty();
	UParticleEmitter::CleanUp();
}

void UBeamEmitter::Scale(FLOAT Factor)
{
	UParticleEmitter::Scale(Factor);
	auto ScaleRange = [Factor](FRange& R) {
		R.Min *= Factor;
		R.Max *= Factor;
	};
	for (INT i = 0; i < EndPoints.Num; i++)
	{
		ScaleRange(EndPoints[i].X);
		ScaleRange(EndPoints[i].Y);
		ScaleRange(EndPoints[i].Z);
	}
	ScaleRange(BeamLengthRange);
	for (FRangeVector* R : {&CoarseNoiseRange, &PointNoiseRange})
	{
		ScaleRange(R->X);
		ScaleRange(R->Y);
		ScaleRange(R->Z);
	}
}

void UBeamEmitter::RefreshEndPointActors()
{
	if (!Owner)
		return;
	EndPointActors.Empty();
	EndPointActors.AddZeroed(EndPoints.Num);
	ULevel* Level = Owner->OwningLevel;
	if (!Level)
		return;
	for (INT i = 0; i < EndPoints.Num; i++)
		for (INT a = 0; a < Level->Actors.Num; a++)
		{
			AActor* A = Level->Actors[a];
			if (A && A->Tag == EndPoints[i].ActorTag)
			{
				EndPointActors[i] = A;
				break;
			}
		}
}

INT UBeamEmitter::ChooseEndPoint(FLOAT K) const
{
	const FBeamEndPoint* Entries = (const FBeamEndPoint*)EndPoints.Data;
	FLOAT Sum = 0.f;
	for (INT e = 0; e < EndPoints.Num; e++)
	{
		if (Sum < K && K <= Sum + Entries[e].Weight)
			return e;
		Sum += Entries[e].Weight;
	}
	return EndPoints.Num > 0 ? 0 : -1;
}

bool UBeamEmitter::HasBeamPoints(INT Index) const
{
	if (Index < 0 || Index >= Particles.Num || PointCount < MinBeamPoints || CoarsePointCount < MinBeamPoints)
		return false;
	return (QWORD)(Index + 1) * (QWORD)PointCount <= (QWORD)BeamPoints.Num && (QWORD)(Index + 1) * (QWORD)CoarsePointCount <= (QWORD)CoarsePoints.Num;
}

bool UBeamEmitter::IsDrawn(INT Index) const
{
	return HasBeamPoints(Index) && (((const FParticle*)Particles.Data)[Index].Flags & FParticle::PF_Alive);
}

// The beam of slot Index, after the base has spawned its particle P:
// 1. the end-point entry (modes 2 to 5), by weight, else the first;
// 2. the end offset and end point by EndPointMode; modes 2 to 5 pin the
//    beam's end to the end point (the zero vector when no entry or actor
//    was found) unless bFreeEndPoint is set;
// 3. the coarse points from P's location along the end offset, each with
//    noise (scaled by CoarseScaleCurve over picks of PointNoiseRange, or
//    picks of CoarseNoiseRange);
// 4. the drawn points between the coarse points, each with noise of
//    PointNoiseRange (scaled by PointScaleCurve), the coarse cursor
//    stepping at most once per point; drawn points may branch into
//    another emitter of the owner.
void UBeamEmitter::SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime)
{
	UParticleEmitter::SpawnParticle(Index, ParticleFlags, SpawnFlags, LocationOffset, SpawnTime);
	if (!HasBeamPoints(Index))
		return;
	FParticle* P = &Particles[Index];

	INT Entry = -1;
	if (EndPointMode >= 2 && EndPointMode <= 5 && EndPoints.Num > 0)
		Entry = TotalEndPointWeight != 0.f ? ChooseEndPoint(RandomFloat() * TotalEndPointWeight) : 0;

	FVector EndOffset(0.f, 0.f, 0.f), EndPoint(0.f, 0.f, 0.f);
	bool Pinned = false;
	switch (EndPointMode)
	{
	case 0:
		EndOffset = P->Velocity * P->MaxLifetime;
		break;
	case 1:
	{
		const FLOAT Squared = P->Velocity.SizeSquared();
		if (Squared >= 1e-7f)
			P->Velocity *= 1.f / sqrtf(Squared);
		EndOffset = P->Velocity * BeamLengthRange.Pick();
		break;
	}
	case 2:
		if (Entry >= 0)
		{
			EndOffset = PickOffset(EndPoints[Entry]);
			EndPoint = P->Location + EndOffset;
		}
		Pinned = true;
		break;
	case 3:
		if (Entry >= 0 && Entry < EndPointActors.Num)
			if (AActor* A = EndPointActors[Entry])
				if (!A->IsPendingDelete())
				{
					EndOffset = A->Location - P->Location;
					EndPoint = A->Location;
					if (BeamFlags & bTriggerEndPointActor)
					{
						struct
						{
							UObject* Other;
							UObject* EventInstigator;
						} Parms = {Owner, nullptr};
						CallEventWith(A, FName("Trigger"), &Parms, sizeof(Parms));
						// The event's script may have rebuilt the slots.
						if (!HasBeamPoints(Index))
							return;
						P = &Particles[Index];
					}
				}
		Pinned = true;
		break;
	case 4:
		if (Entry >= 0)
		{
			EndOffset = PickOffset(EndPoints[Entry]);
			EndPoint = P->Location + EndOffset;
			FCheckResult Hit;
			if (Owner && Owner->OwningLevel && !Owner->OwningLevel->LineCheckFirstHit(Hit, Owner, EndPoint, P->Location, BeamTraceFlags, FVector(0.f, 0.f, 0.f)))
			{
				EndPoint = Hit.Location;
				EndOffset = EndPoint - P->Location;
			}
		}
		Pinned = true;
		break;
	case 5:
		if (Entry >= 0)
		{
			EndPoint = PickOffset(EndPoints[Entry]);
			EndOffset = EndPoint - P->Location;
		}
		Pinned = true;
		break;
	default:
		break;
	}
	if (BeamFlags & bFreeEndPoint)
		Pinned = false;

	const INT W = CoarsePointCount, n = PointCount;
	FVector* C = &CoarsePoints[Index * W];
	C[0] = P->Location;
	FVector Noise(0.f, 0.f, 0.f);
	for (INT i = 1; i < W; i++)
	{
		if (BeamFlags & bUseCoarseScaleCurve)
		{
			// The curve scales picks of the point noise, not the coarse one.
			FVector Scale;
			if (CurveScale(CoarseScaleCurve, Fractional((FLOAT)i * (1.f / (FLOAT)W) * (CoarseCurveRepeats + 1.f)), Scale))
				Noise = Scale * PointNoiseRange.Pick();
		}
		else
			Noise = CoarseNoiseRange.Pick();
		C[i] = P->Location + EndOffset * ((FLOAT)i * (1.f / (FLOAT)(W - 1))) + Noise;
	}
	if (Pinned)
		C[W - 1] = EndPoint;

	FBeamPoint* B = &BeamPoints[Index * n];
	B[0].Location = C[0];
	B[0].Fraction = 0.f;
	const FLOAT PointStep = 1.f / (FLOAT)(n - 1), CoarseStep = 1.f / (FLOAT)(W - 1);
	FLOAT Along = PointStep;
	INT Cursor = 0;
	Noise = FVector(0.f, 0.f, 0.f);
	for (INT j = 1; j < n; j++)
	{
		if (BeamFlags & bUsePointScaleCurve)
		{
			FVector Scale;
			if (CurveScale(PointScaleCurve, Fractional((FLOAT)j * (1.f / (FLOAT)n) * (PointCurveRepeats + 1.f)), Scale))
				Noise = Scale * PointNoiseRange.Pick();
		}
		else
			Noise = PointNoiseRange.Pick();
		// The cursor can reach the last coarse point before the last drawn
		// point; the weight of the one after it is then 0, and it is not
		// read.
		const FLOAT A = Along * (FLOAT)(W - 1);
		const INT From = std::min(Cursor, W - 1), To = std::min(Cursor + 1, W - 1);
		B[j].Location = C[From] * (1.f - A) + C[To] * A + Noise;
		B[j].Fraction = (FLOAT)j * PointStep;

		if ((BeamFlags & bBranching) && BranchPoints.Min <= (FLOAT)j && (FLOAT)j <= BranchPoints.Max)
		{
			const FLOAT Chance = BranchChance.Pick();
			const FLOAT Roll = RandomFloat();
			UParticleEmitter* Other = Chance >= Roll && BranchEmitterIndex >= 0 && Owner && BranchEmitterIndex < Owner->Emitters.Num ? Owner->Emitters[BranchEmitterIndex] : nullptr;
			// An emitter without slots has nowhere to put a branch.
			if (Other && (Other->EmitterState & ES_Initialized) && Other->MaxActiveParticles > 0 && Other->Particles.Num >= Other->MaxActiveParticles &&
				!BranchNesting.Holds(this) && BranchNesting.Count < MaxBranchNesting)
			{
				Other->Owner = Owner;
				const FVector At = B[j].Location;
				const FLOAT Time = P->Time, Lifetime = P->MaxLifetime;
				const INT Count = std::clamp(FloatToIntTruncate(BranchCountRange.Pick()), 0, Other->MaxActiveParticles);
				BranchNesting.Emitters[BranchNesting.Count++] = this;
				for (INT k = 0; k < Count && Other->MaxActiveParticles > 0; k++)
				{
					Other->SpawnParticle(Other->ParticleIndex, 0, SPAWN_NoGlobalOffset | SPAWN_NoOwnerLocation, At, SpawnTime);
					if (BeamFlags & bBranchInheritsAge)
						if (FParticle* Branch = Other->GetParticle(Other->ParticleIndex))
						{
							Branch->Time = Time;
							Branch->MaxLifetime = Lifetime;
						}
					Other->ActiveParticles = std::max(Other->ActiveParticles, (INT)std::min((SQWORD)Other->ParticleIndex + 1, (SQWORD)MAXINT));
					Other->ParticleIndex = (INT)(((SQWORD)Other->ParticleIndex + 1) % Other->MaxActiveParticles);
				}
				BranchNesting.Count--;
				// The branches' spawning may have rebuilt this emitter's
				// slots (a beam's end-point event runs script).
				if (!HasBeamPoints(Index) || PointCount != n || CoarsePointCount != W)
					return;
				P = &Particles[Index];
				C = &CoarsePoints[Index * W];
				B = &BeamPoints[Index * n];
			}
		}

		Along += PointStep;
		if (CoarseStep <= Along)
		{
			Along -= CoarseStep;
			Cursor++;
		}
	}
	if (Pinned)
		B[n - 1].Location = EndPoint;
}

INT UBeamEmitter::UpdateParticles(FLOAT DeltaTime)
{
	TotalEndPointWeight = 0.f;
	for (INT i = 0; i < EndPoints.Num; i++)
		TotalEndPointWeight += EndPoints[i].Weight;
	if (EndPointActors.Num != EndPoints.Num)
		RefreshEndPointActors();
	if (!Owner)
		return 0;
	// Clamped to the owner's list: -1 when the list is empty.
	if (BranchEmitterIndex >= 0)
		BranchEmitterIndex = std::min(BranchEmitterIndex, Owner->Emitters.Num - 1);
	const INT Result = UParticleEmitter::UpdateParticles(DeltaTime);
	NoiseTime += DeltaTime;

	// The box over the beams' ends, grown by the noise they may take.
	BoundingBox = FBox();
	const INT Active = std::min(ActiveParticles, Particles.Num);
	for (INT j = 0; j < Active; j++)
		if (IsDrawn(j))
		{
			const FBeamPoint* B = &BeamPoints[j * PointCount];
			BoundingBox += B[0].Location;
			BoundingBox += B[PointCount - 1].Location;
		}
	if (BoundingBox.IsValid)
	{
		const FLOAT Grow = MaxSizeScale * std::max(StartSizeRange.X.Min, StartSizeRange.X.Max) * (LargestWidth(PointNoiseRange) + LargestWidth(CoarseNoiseRange));
		BoundingBox.Min -= FVector(Grow, Grow, Grow);
		BoundingBox.Max += FVector(Grow, Grow, Grow);
	}
	return Result;
}

// Each live beam drawn as ActiveSheets strips through its drawn points:
// the first faces the viewer, sheet k is turned about the beam by
// (32768 / ActiveSheets) × k. Before its sheets a beam takes its steps of
// dynamic noise, whole intervals out of the shared NoiseTime; the noise
// moves the stored points, so it adds up frame after frame. One triangle
// list of the beams, drawn in ActiveSheets equal parts.
INT UBeamEmitter::RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	UParticleEmitter::RenderParticles(RenderInfo, SceneNode, SceneArgument, RI, Pass);
	if (!Texture || !RI)
		return 0;
	FSceneNode* Node = (FSceneNode*)SceneNode;
	FVector Camera = Node ? Node->ViewOrigin : FVector(0.f, 0.f, 0.f);
	if (CoordinateSystem == 1 && Owner)
	{
		FCoords Frame = GlobalMath.UnitCoords / Owner->Rotation;
		Frame.Origin = Owner->Location;
		Camera = Camera.TransformPointBy(Frame);
	}

	FBeamVertexStream Stream;
	FRawIndexBuffer IndexBuffer;
	// The sizes must be those of the counts as they are now (a script may
	// have changed them since Initialize).
	const INT n = PointCount, Sheets = ActiveSheets;
	const bool Sized = n >= MinBeamPoints && Sheets >= 1 && VerticesPerBeam > 0 && (QWORD)VerticesPerBeam == (QWORD)n * 2 * (QWORD)Sheets &&
		(QWORD)IndicesPerBeam == (QWORD)(n - 1) * 6 * (QWORD)Sheets && (QWORD)TrianglesPerBeam == (QWORD)(n - 1) * 2 * (QWORD)Sheets;
	const INT Active = std::min(ActiveParticles, Particles.Num);
	INT Beams = 0;
	if (Sized)
	{
		for (INT j = 0; j < Active; j++)
			if (IsDrawn(j))
				Beams++;
		// The beams past what 16-bit indices reach are left out.
		Beams = std::min(Beams, MaxBeamDrawVertices / VerticesPerBeam);
		if (!TakeBlock(Stream.Vertices, (QWORD)Beams * (QWORD)VerticesPerBeam, (QWORD)MaxBeamDrawVertices) ||
			!TakeBlock(IndexBuffer.Indices, (QWORD)Beams * (QWORD)IndicesPerBeam, 3 * (QWORD)MaxBeamDrawVertices))
			Beams = 0;
	}

	INT Drawn = 0;
	for (INT j = 0; j < Active && Drawn < Beams; j++)
	{
		if (!IsDrawn(j))
			continue;
		const FParticle& P = Particles[j];
		INT Steps = 1;
		const FLOAT Interval = DynamicNoiseInterval.Pick();
		if (Interval != 0.f)
		{
			Steps = FloatToIntTruncate(NoiseTime / Interval);
			NoiseTime = fmodf(NoiseTime, Interval);
		}
		FBeamPoint* B = &BeamPoints[j * n];
		const BYTE Colour[4] = {P.Color.R, P.Color.G, P.Color.B, P.Color.A};
		FParticleLineVertex* Out = &Stream.Vertices[Drawn * VerticesPerBeam];
		_WORD* Indices = &IndexBuffer.Indices[Drawn * IndicesPerBeam];
		for (INT k = 0; k < Sheets; k++)
		{
			FVector Prev = B[0].Location * 2.f - B[1].Location;
			for (INT l = 0; l < n; l++)
			{
				FBeamPoint& Point = B[l];
				if (Steps != 0 && DynamicNoisePoints.Min < (FLOAT)l && (FLOAT)l < DynamicNoisePoints.Max)
					Point.Location += DynamicNoiseRange.Pick() * (FLOAT)Steps;
				FVector Dir = Point.Location - Prev;
				FVector Side = UnitIfLong(Dir ^ (Prev - Camera));
				if (k > 0)
				{
					Dir = UnitIfLong(Dir);
					Side = RotateAboutAxis(Side, (32768 / Sheets) * k, Dir);
				}
				Side *= P.Size.X;
				for (INT e = 0; e < 2; e++)
				{
					const FVector At = e == 0 ? Point.Location + Side : Point.Location - Side;
					FParticleLineVertex& V = *Out++;
					V.X = At.X;
					V.Y = At.Y;
					V.Z = At.Z;
					V.W = Point.Location.W;
					memcpy(V.Color, Colour, 4);
					V.U = Point.Fraction * UTiling;
					V.V = e == 0 ? 0.f : VTiling;
					V.Unused = 0;
				}
				Prev = Point.Location;
			}
			for (INT l = 0; l < n - 1; l++)
			{
				const INT b = (l + k * n) * 2 + Drawn * VerticesPerBeam;
				*Indices++ = (_WORD)b;
				*Indices++ = (_WORD)(b + 1);
				*Indices++ = (_WORD)(b + 2);
				*Indices++ = (_WORD)(b + 1);
				*Indices++ = (_WORD)(b + 3);
				*Indices++ = (_WORD)(b + 2);
			}
		}
		Drawn++;
	}

	if (Drawn == 0)
	{
		SetParticleWorldTransform(this, RI, false);
		return 0;
	}
	SetupParticleDraw(this, Node, RI, false);
	const INT First = RI->SetDynamicStream(&Stream);
	const INT Base = RI->SetDynamicIndexBuffer(&IndexBuffer, First);
	for (INT s = 0; s < Sheets; s++)
		RI->DrawPrimitive(PT_TriangleList, Base + s * (Drawn * IndicesPerBeam / Sheets), Drawn * TrianglesPerBeam / Sheets, 0, Drawn * VerticesPerBeam - 1);
	return Drawn;
}
