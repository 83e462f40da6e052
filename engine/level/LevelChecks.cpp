#include "core/base/PoolAllocator.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Primitive.h"
#include "engine/level/TerrainCollision.h"
#include "engine/pawn/PawnLink.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <new>

ENGINE_IMAGE_DATA FTerrainCollision* GTerrainCollision = nullptr;
// Raised by pawn physics during some of its moves: a free-spot search may
// then accept a third corner.
ENGINE_IMAGE_DATA UBOOL GStepDownInProgress = 0;
ENGINE_IMAGE_DATA UBOOL GInStepUpMove = 0;

namespace
{
	constexpr INT MaxLineHits = 8;
	// How far past a world hit the actor query still looks.
	constexpr FLOAT ModelHitReach = 5.f;
	constexpr FLOAT TerrainHitReach = 20.f;
	constexpr DWORD TRACE_WorldFit = TRACE_World;

	bool IsZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	// Whether the source of a check is a pawn. A spawn without a template
	// searches its free spot for its class's default actor, which is data
	// only (its operations are never run): its class answers for it.
	bool IsPawnSource(AActor* Source)
	{
		if (!Source)
			return false;
		UClass* Class = Source->GetClass();
		if (Class && Source == Class->GetDefaultObject())
			return PawnLink->IsPawnClass(Class);
		return Source->IsPawn() != 0;
	}

	FLOAT Distance(const FVector& A, const FVector& B)
	{
		const FVector D = A - B;
		return sqrtf(D.X * D.X + D.Y * D.Y + D.Z * D.Z);
	}

	// The factor that shortens the rest of a line check after a world hit:
	// the hit's distance plus Reach, as a fraction of the whole segment.
	FLOAT Dilation(FLOAT Time, FLOAT Dist, FLOAT Reach)
	{
		return std::min(1.f, Time * (Dist + Reach) / (Dist + 0.0001f));
	}

	// The surface flags of the BSP node a model hit names; none for an
	// index the model does not hold.
	DWORD HitSurfaceFlags(const UModel* Model, INT Node)
	{
		if (!Model || !Model->NodeList.IsValidIndex(Node))
			return 0;
		const INT Surface = Model->NodeList[Node].SurfaceIndex;
		return Model->SurfaceList.IsValidIndex(Surface) ? Model->SurfaceList[Surface].SurfaceFlags : 0;
	}

	// Each zone's info actor in order (the level's own info for a zone
	// without one) with its terrain; Visit answers false to stop. An info
	// actor that several zones share has its terrain tested once, so that
	// one terrain hit does not take several of a check's slots.
	template<class FVisit> void ForEachZoneTerrain(const UModel* Model, AActor* LevelInfo, FVisit&& Visit)
	{
		if (!Model || !GTerrainCollision)
			return;
		AActor* Seen[MAX_MODEL_ZONES];
		INT SeenCount = 0;
		for (INT z = 0; z < Model->ZoneCount && z < MAX_MODEL_ZONES; z++)
		{
			AActor* Zone = Model->ZoneTable[z].ZoneInfoActor ? Cast<AActor>(Model->ZoneTable[z].ZoneInfoActor) : LevelInfo;
			if (!Zone || std::find(Seen, Seen + SeenCount, Zone) != Seen + SeenCount)
				continue;
			Seen[SeenCount++] = Zone;
			const INT Count = GTerrainCollision->NumTerrains(Zone);
			for (INT t = 0; t < Count; t++)
				if (AActor* Terrain = GTerrainCollision->GetTerrain(Zone, t))
					if (!Visit(Zone, Terrain))
						return;
		}
	}

	// Whether a terrain hit lies in the zone whose terrain was hit.
	bool InZone(const UModel* Model, AActor* LevelInfo, const FVector& Location, AActor* Zone)
	{
		FModelRegion Region;
		Model->PointRegion(Region, Cast<AZoneInfo>(LevelInfo), Location);
		return (AActor*)Region.Zone == Zone;
	}
}

FCheckResult* ULevel::LineCheckAllHits(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
	AActor* LevelActor, DWORD TraceFlags, AActor* SourceActor)
{
	// Each check has its own slots, so a check started from an event of
	// another's actor query leaves the outer slots alone.
	FCheckResult* Slots = (FCheckResult*)Mem.PushBytes(MaxLineHits * sizeof(FCheckResult), 16);
	if (!Slots)
		return nullptr;
	for (INT i = 0; i < MaxLineHits; i++)
		new (&Slots[i]) FCheckResult();
	FVector WorkEnd = End;
	FLOAT D = 1.f;
	INT n = 0;

	UModel* BspModel = Cast<UModel>(Model);
	if (!HasBits(TraceFlags, TRACE_SkipModel) && HasBits(TraceFlags, TRACE_Level) && LevelActor && !IsZero(Extent) && BspModel)
	{
		FCheckResult& Hit = Slots[n];
		// A shadow passes a portal surface: its hit is dropped before it
		// shortens the trace, so what lies beyond is still found.
		if (BspModel->LineCheck(Hit, nullptr, WorkEnd, Start, Extent, 0, TraceFlags) == 0 &&
			!(HasBits(TraceFlags, TRACE_ShadowCast) && HasBits(HitSurfaceFlags(BspModel, Hit.Item), SF_Portal)))
		{
			Hit.Actor = LevelActor;
			Hit.Time = std::clamp(Hit.Time * D, 0.f, 1.f);
			D = Dilation(Hit.Time, Distance(Hit.Location, Start), ModelHitReach);
			WorkEnd = Start + (End - Start) * D;
			n++;
		}
	}
	const bool StopAtWorld = n > 0 && HasBits(TraceFlags, TRACE_StopAtFirstHit);

	if (!StopAtWorld && HasBits(TraceFlags, TRACE_Level))
		ForEachZoneTerrain(BspModel, GetLevelInfo(), [&](AActor* Zone, AActor* Terrain) {
			if (n >= MaxLineHits)
				return false;
			FCheckResult& Hit = Slots[n];
			if (GTerrainCollision->LineCheck(Terrain, Hit, WorkEnd, Start, Extent, TraceFlags) == 0 &&
				InZone(BspModel, GetLevelInfo(), Hit.Location, Zone))
			{
				Hit.Actor = Terrain;
				Hit.Time = std::clamp(Hit.Time * D, 0.f, 1.f);
				D = Dilation(Hit.Time, Distance(Hit.Location, Start), TerrainHitReach);
				WorkEnd = Start + (End - Start) * D;
				n++;
			}
			else
				Hit = FCheckResult();
			return true;
		});

	if (!StopAtWorld && (n == 0 || !HasBits(TraceFlags, TRACE_StopAtFirstHit)) && HasBits(TraceFlags, TRACE_ActorQuery) && Hash)
	{
		// The actor query's chain is in no order of distance: once the
		// slots are full, a nearer actor takes the place of the farthest
		// one kept. The world's hits keep their slots.
		const INT FirstActor = n;
		for (FCheckResult* Hit = Hash->LineCheckActors(Mem, WorkEnd, Start, Extent, TraceFlags, 0, SourceActor); Hit; Hit = Hit->Next)
		{
			const FLOAT Time = Hit->Time * D;
			INT At = n;
			if (n == MaxLineHits)
			{
				At = (INT)(std::max_element(Slots + FirstActor, Slots + n,
							   [](const FCheckResult& A, const FCheckResult& B) { return A.Time < B.Time; }) -
					Slots);
				if (At == n || Slots[At].Time <= Time)
					continue;
			}
			else
				n++;
			Slots[At] = *Hit;
			Slots[At].Time = Time;
		}
	}

	if (n == 0)
		return nullptr;
	std::stable_sort(Slots, Slots + n, [](const FCheckResult& A, const FCheckResult& B) { return A.Time < B.Time; });
	for (INT i = 0; i < n; i++)
		Slots[i].Next = i + 1 < n ? &Slots[i + 1] : nullptr;
	return Slots;
}

bool ULevel::LineCheckFirstHit(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start, DWORD TraceFlags,
	const FVector& Extent)
{
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	AActor* Info = GetLevelInfo();
	AActor* LevelActor = HasBits(TraceFlags, TRACE_Level) ? Info : nullptr;
	FCheckResult* Record =
		LineCheckAllHits(Mem, End, Start, Extent, LevelActor, TraceFlags | TRACE_SingleResult, SourceActor);
	if (Record)
		Hit = *Record;
	else
	{
		Hit.Actor = nullptr;
		Hit.Time = 1.f;
	}
	Mark.Pop();
	return Record == nullptr;
}

FCheckResult* ULevel::PointCheckAllHits(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
	AActor* LevelActor, bool bActors, bool bOnlyWorldGeometry, bool bSingleResult, AActor* SourceActor)
{
	FCheckResult* Chain = nullptr;
	UModel* BspModel = Cast<UModel>(Model);
	if (LevelActor && BspModel)
	{
		FCheckResult Hit;
		if (BspModel->PointCheck(Hit, nullptr, Location, Extent, 0) == 0)
			if (FCheckResult* Record = PushCheckResult(Mem, Hit, Chain))
			{
				Record->Actor = LevelActor;
				Chain = Record;
				if (bSingleResult)
					return Record;
			}
	}
	FCheckResult* Single = nullptr;
	ForEachZoneTerrain(BspModel, GetLevelInfo(), [&](AActor* Zone, AActor* Terrain) {
		FCheckResult Hit;
		if (GTerrainCollision->PointCheck(Terrain, Hit, Location, Extent) != 0 || !InZone(BspModel, GetLevelInfo(), Hit.Location, Zone))
			return true;
		FCheckResult* Record = PushCheckResult(Mem, Hit, Chain);
		if (!Record)
			return true;
		Record->Actor = Terrain;
		Chain = Record;
		Single = bSingleResult ? Record : nullptr;
		return !bSingleResult;
	});
	if (Single)
		return Single;

	if (bActors && Hash)
	{
		DWORD Flags = bOnlyWorldGeometry ? (DWORD)TRACE_World : (DWORD)TRACE_AllColliding;
		if (IsPawnSource(SourceActor))
			Flags |= TRACE_SourcePawn;
		FCheckResult* Actors = Hash->PointCheckActors(Mem, Location, Extent, Flags, ExtraNodeFlags, bSingleResult);
		if (!Chain)
			return Actors;
		// Several results asked for: the world's overlaps, then the actors'.
		FCheckResult* Tail = Chain;
		while (Tail->Next)
			Tail = Tail->Next;
		Tail->Next = Actors;
	}
	return Chain;
}

bool ULevel::PointCheckFirstHit(FCheckResult& Hit, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
	AActor* LevelActor, AActor* SourceActor)
{
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	FCheckResult* Record = PointCheckAllHits(Mem, Location, Extent, ExtraNodeFlags, LevelActor, true, true, true, SourceActor);
	if (Record)
		Hit = *Record;
	Mark.Pop();
	return Record != nullptr;
}

bool ULevel::FitVertically(FVector& Location, const FVector& Extent, bool& NeedSideStep, AActor* Actor)
{
	AActor* Info = GetLevelInfo();
	NeedSideStep = false;
	const FVector Flat(Extent.X, Extent.Y, 1.f);
	FCheckResult Hit;
	if (PointCheckFirstHit(Hit, Location, Flat, 0, Info, Actor))
	{
		NeedSideStep = true;
		return false;
	}
	const FVector Up(0.f, 0.f, Extent.Z);
	Hit = FCheckResult();
	const bool Clear = LineCheckFirstHit(Hit, nullptr, Location - Up * 2.f, Location, TRACE_WorldFit, Flat);
	FVector Normal = Clear ? FVector(0.f, 0.f, 0.f) : Hit.Normal;
	if (!Clear && Hit.Time <= 0.5f)
		Location = Location + Up * ((0.5f - Hit.Time) * 2.f) + FVector(0.f, 0.f, 1.f);
	else if (!Clear)
		Location = Location - Up * (Hit.Time * 2.f - 1.f) + FVector(0.f, 0.f, 1.f);
	else
		Location = Location - Up;

	FCheckResult Overlap;
	if (PointCheckFirstHit(Overlap, Location, Extent, 0, Info, Actor))
	{
		Normal.Z = 0.f;
		Location = Location + Normal * Extent.X;
		return !PointCheckFirstHit(Overlap, Location, Extent, 0, Info, Actor);
	}
	if (Clear || Hit.Time > 0.5f)
	{
		FCheckResult Above;
		if (!LineCheckFirstHit(Above, nullptr, Location + Up, Location, TRACE_WorldFit, Extent))
			Location = Above.Location;
	}
	return true;
}

bool ULevel::FindFreeSpot(const FVector& Extent, FVector& Location, AActor* Actor)
{
	AActor* Info = GetLevelInfo();
	FCheckResult Hit;
	if (!PointCheckFirstHit(Hit, Location, Extent, 0, Info, Actor))
		return true;
	if (IsZero(Extent))
		return false;
	const FVector Start = Location;
	bool NeedSideStep = false;
	if (FitVertically(Location, Extent, NeedSideStep, Actor))
		return true;
	if (!NeedSideStep)
		return false;

	Location = Start;
	const FVector Small(0.5f * Extent.X, 0.5f * Extent.Y, 1.f);
	const FLOAT Signs[4][2] = {{-1.f, -1.f}, {-1.f, 1.f}, {1.f, -1.f}, {1.f, 1.f}};
	INT Accepted = 0;
	for (const auto& S : Signs)
	{
		if (!(Accepted < 2 || (GStepDownInProgress && Accepted < 3)))
			continue;
		const FVector Offset(Extent.X * 0.55f * S[0], Extent.Y * 0.55f * S[1], 0.f);
		if (!PointCheckFirstHit(Hit, Start + Offset, Small, 0, Info, Actor))
		{
			Accepted++;
			Location = Location + Offset;
		}
	}
	if (Accepted == 0)
		return false;
	if (Accepted == 1)
		Location = Location * 2.f - Start;

	const DWORD Flags = TRACE_WorldFit | (IsPawnSource(Actor) ? (DWORD)TRACE_SourcePawn : 0u);
	if (!LineCheckFirstHit(Hit, nullptr, Location, Start, Flags, FVector(0.f, 0.f, 0.f)) ||
		PointCheckFirstHit(Hit, Location, Extent, 0, Info, Actor))
		return false;
	const FVector Back = Start + (Start - Location) * 0.2f;
	if (!LineCheckFirstHit(Hit, nullptr, Back, Location, Flags, Extent))
		Location = Hit.Location;
	return true;
}
