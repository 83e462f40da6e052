/*
 * Answers line checks against the actors in a collision octree, as a thin ray or as a box swept
 * along the segment. LineCheckActors puts the query into members that the recursive node walks
 * read. A box goes down by overlap tests, while a ray steps through children in the order it meets
 * them, so a near hit can cut off later nodes. Blocking hits are chained as results; touches are
 * queued and told to their actors after the walk, when the nearest hit is known.
 */
#include "core/base/PoolAllocator.h"
#include "engine/actor/Actor.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Primitive.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
	// Whether Actor is Of or stands on Of's owner chain. A chain that comes
	// back on itself (a damaged package) ends the walk.
	bool IsSelfOrOwnerOf(const AActor* Actor, const AActor* Of)
	{
		// Slow moves one owner for two steps of A, so on a looping chain A catches up with it from
		// behind. A null Of gives false at once.
		const AActor* Slow = Of;
		INT Steps = 0;
		for (const AActor* A = Of; A; A = A->Owner)
		{
			if (A == Actor)
				return true;
			if (++Steps % 2 == 0)
			{
				Slow = Slow->Owner;
				if (Slow == A->Owner && A->Owner)
					return false;
			}
		}
		return false;
	}

	// The pawn a hit-zone actor belongs to, when its owner is a pawn that
	// is alive and not on the tracing pawn's team. Without a tracing pawn
	// there is no team to compare, and no zone is hit.
	bool IsLiveEnemyHitZone(AActor* Zone, AActor* Tracer)
	{
		AActor* Owner = Zone->Owner;
		if (!Owner || !Owner->IsPawn() || !Tracer || !Tracer->IsPawn())
			return false;
		if (IsSelfOrOwnerOf(Tracer, Zone))
			return false;
		APawn* Pawn = Owner->GetPawn();
		if (AActor::TeamOfPawn(Pawn) == AActor::TeamOfPawn(Tracer->GetPawn()))
			return false;
		return AActor::HealthOfPawn(Pawn) > 0;
	}

	// The entry of the next child along the ray, after the table of the
	// parametric traversal: the plane crossed first leads on.
	INT NextChild(FLOAT A, INT IndexA, FLOAT B, INT IndexB, FLOAT C, INT IndexC)
	{
		// Picks the index of the smallest of three exit times; on a tie the later argument wins.
		// Exits of 0.4, 0.5 and 0.3 give IndexC.
		if (A < B)
			return A < C ? IndexA : IndexC;
		return B < C ? IndexB : IndexC;
	}

	struct FTraceTouchParms
	{
		AActor* Tracer;
		FVector HitLocation;
		FVector HitNormal;
		FVector TraceEnd;
		FVector TraceStart;
		FVector Extent;
		INT TraceFlags;
	};
}

bool FCollisionOctree::SegmentHitsBox(const FVector& Center, const FVector& HalfSize) const
{
	// Narrows the segment's 0..1 range axis by axis to the part inside the box. With D -10, half
	// size 2 and Dir 20, Reach is 0.1 and Mid -0.5, so the axis allows 0.4 to 0.6.
	FLOAT TMin = 0.f, TMax = 1.f;
	const FLOAT Dir[3] = {TraceDir.X, TraceDir.Y, TraceDir.Z};
	const FLOAT Inv[3] = {TraceInvDir.X, TraceInvDir.Y, TraceInvDir.Z};
	const FLOAT AbsInv[3] = {TraceAbsInvDir.X, TraceAbsInvDir.Y, TraceAbsInvDir.Z};
	const FLOAT D[3] = {TraceStart.X - Center.X, TraceStart.Y - Center.Y, TraceStart.Z - Center.Z};
	const FLOAT E[3] = {HalfSize.X, HalfSize.Y, HalfSize.Z};
	for (INT Axis = 0; Axis < 3; Axis++)
	{
		// A zero component has an infinite inverse, and zero times infinity would be NaN below.
		// Such a segment keeps one coordinate, so it only has to start within the slab, faces
		// included.
		if (Dir[Axis] == 0.f)
		{
			if (D[Axis] > E[Axis] || -D[Axis] > E[Axis])
				return false;
			continue;
		}
		const FLOAT Reach = E[Axis] * AbsInv[Axis];
		const FLOAT Mid = D[Axis] * Inv[Axis];
		TMin = std::max(TMin, -Mid - Reach);
		TMax = std::min(TMax, Reach - Mid);
		if (TMax < TMin)
			return false;
	}
	return true;
}

void FCollisionOctree::RecordTouch(AActor* Actor, const FCheckResult& Hit)
{
	// Copies the query's members along with the hit, since the event is sent later and may itself
	// start a check that overwrites them.
	FTraceTouch* Touch = new (PendingTouches.AddNew()) FTraceTouch();
	Touch->Actor = Actor;
	Touch->Tracer = SourceActor;
	Touch->Time = Hit.Time;
	Touch->Location = Hit.Location;
	Touch->Normal = Hit.Normal;
	Touch->TraceEnd = TraceEnd;
	Touch->TraceStart = TraceStart;
	Touch->Extent = Extent;
	Touch->TraceFlags = TraceFlags;
}

bool FCollisionOctree::BoxLineCheckNode(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds)
{
	for (INT i = 0; i < Node->NumActors; i++)
	{
		AActor* A = Node->NodeActors[i];
		if (A->CollisionStamp == CheckStamp)
			continue;
		// Stamped before the filters, so an actor listed in several nodes is judged once per
		// query, whether hit or rejected.
		A->CollisionStamp = CheckStamp;
		const DWORD Flags = A->ActorFlags4;
		const bool Flagged = HasBits(TraceFlags, TRACE_FlaggedBlockers) && HasBits(Flags, AActor::bBlockFlaggedTraces);
		const bool Touches = HasBits(TraceFlags, TRACE_Touches) && HasBits(Flags, AActor::bTraceTouch);
		if (!HasBits(Flags, AActor::bBlockExtentTraces) && !Touches && !Flagged)
			continue;
		if (IsSelfOrOwnerOf(A, SourceActor) || !A->AcceptsTraceFrom(SourceActor, TraceFlags))
			continue;
		// Growing the actor's box by the extent lets the swept box be tested as a line, before the
		// costlier check of the primitive.
		if (!SegmentHitsBox(A->OctreeBoxCenter, A->OctreeBoxExtent + Extent))
			continue;
		UPrimitive* Primitive = A->GetPrimitive((Flagged || HasBits(TraceFlags, TRACE_ShadowCast)) ? 0 : 1);
		FCheckResult Hit(0.f);
		if (!Primitive || Primitive->LineCheck(Hit, A, TraceEnd, TraceStart, Extent, ExtraNodeFlags, TraceFlags) != 0)
			continue;
		if (Touches)
			RecordTouch(A, Hit);
		if (HasBits(Flags, AActor::bBlockExtentTraces) || Flagged)
		{
			PushResult(Hit);
			if (HasBits(TraceFlags, TRACE_StopAtFirstHit))
				return true;
		}
	}
	if (!Node->Children)
		return false;
	INT Reached[8];
	// The query box picks children by overlap alone; a long diagonal sweep also overlaps octants
	// it misses, and the segment test below drops those.
	const INT Count = Bounds.ChildrenReached(QueryBox, Reached);
	for (INT c = 0; c < Count; c++)
	{
		const FOctreeNodeBounds Child = Bounds.Child(Reached[c]);
		const FVector Grown = Extent + FVector(Child.Extent, Child.Extent, Child.Extent);
		if (!SegmentHitsBox(Child.Center, Grown))
			continue;
		if (BoxLineCheckNode(&Node->Children[Reached[c]], Child))
			return true;
		if (ResultList && HasBits(TraceFlags, TRACE_StopAtFirstHit))
			return true;
	}
	return false;
}

void FCollisionOctree::RayCheckActor(AActor* A, bool& bLeaveNode)
{
	if (A->CollisionStamp == CheckStamp)
		return;
	A->CollisionStamp = CheckStamp;
	const DWORD Flags = A->ActorFlags4;
	const bool TraceTouch = HasBits(Flags, AActor::bTraceTouch);
	const bool Touches = HasBits(TraceFlags, TRACE_Touches) && TraceTouch;
	const bool HitZone = HasBits(TraceFlags, TRACE_HitZones) && TraceTouch;
	const bool PlayerBlock = HasBits(TraceFlags, TRACE_SourcePawn) && HasBits(Flags, AActor::bBlockPlayers);
	const bool Everything = HasBits(TraceFlags, TRACE_ShadowCast);
	if (!HasBits(Flags, AActor::bBlockRayTraces) && !Touches && !HitZone && !PlayerBlock && !Everything)
		return;
	if (IsSelfOrOwnerOf(A, SourceActor) || !A->AcceptsTraceFrom(SourceActor, TraceFlags))
		return;
	if (!SegmentHitsBox(A->OctreeBoxCenter, A->OctreeBoxExtent))
		return;
	const bool Alternate = (PlayerBlock || HasBits(Flags, AActor::bRayUsesCollisionPrimitive)) && !Everything;
	UPrimitive* Primitive = A->GetPrimitive(Alternate ? 1 : 0);
	FCheckResult Hit(0.f);
	if (!Primitive || Primitive->LineCheck(Hit, A, TraceEnd, TraceStart, Extent, ExtraNodeFlags, TraceFlags) != 0)
		return;
	// A zone's hit becomes a result even when the actor does not block rays, and no touch is
	// recorded for it.
	if (HitZone)
	{
		if (!IsLiveEnemyHitZone(A, SourceActor))
			return;
	}
	else
	{
		if (Touches)
			RecordTouch(A, Hit);
		if (!HasBits(Flags, AActor::bBlockRayTraces) && !PlayerBlock && !Everything)
			return;
	}
	FCheckResult* Record = PushResult(Hit);
	if (Record && (!BestHit || Record->Time < BestHit->Time))
		BestHit = Record;
	if (HasBits(TraceFlags, TRACE_StopAtFirstHit))
		bLeaveNode = true;
}

void FCollisionOctree::RayCheckNode(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, FLOAT Tx0, FLOAT Ty0, FLOAT Tz0,
	FLOAT Tx1, FLOAT Ty1, FLOAT Tz1)
{
	// The T values are the fractions of the segment at which the mirrored ray enters and leaves
	// the node on each axis. A negative exit puts the node behind the start.
	if (Tx1 < 0.f || Ty1 < 0.f || Tz1 < 0.f)
		return;
	// For a single result, a hit at 0.3 rules out a node entered at 0.4; otherwise the limit is
	// the segment's end.
	const FLOAT Limit = (HasBits(TraceFlags, TRACE_SingleResult) && BestHit) ? BestHit->Time : 1.f;
	if (Tx0 > Limit || Ty0 > Limit || Tz0 > Limit)
		return;
	bool bLeaveNode = false;
	for (INT i = 0; i < Node->NumActors && !bLeaveNode; i++)
		RayCheckActor(Node->NodeActors[i], bLeaveNode);
	if (!Node->Children)
		return;

	FLOAT Txm = (Tx0 + Tx1) * 0.5f, Tym = (Ty0 + Ty1) * 0.5f, Tzm = (Tz0 + Tz1) * 0.5f;
	// On a parallel axis the halved sum is (-FLT_MAX + FLT_MAX) / 2 = 0, which says nothing. The
	// origin picks the half instead: FLT_MAX keeps the ray in the lower one, -FLT_MAX in the
	// upper. These axes are not mirrored, so the true centre can be compared.
	if (ParallelAxes & 4)
		Txm = RayOrigin.X < Bounds.Center.X ? FLT_MAX : -FLT_MAX;
	if (ParallelAxes & 2)
		Tym = RayOrigin.Y < Bounds.Center.Y ? FLT_MAX : -FLT_MAX;
	if (ParallelAxes & 1)
		Tzm = RayOrigin.Z < Bounds.Center.Z ? FLT_MAX : -FLT_MAX;

	INT Current = 0;
	// The latest entry time tells the entry face, and a middle plane crossed before it puts the
	// ray in the upper half. With entries 0.2, -0.2, 0 and middles 0.4, 0.15, 0.3 only Y is past
	// its middle, so the first child is 2.
	if (Tx0 > Ty0 && Tx0 > Tz0)
	{
		// Entered through a YZ face.
		if (Tym < Tx0)
			Current |= 2;
		if (Tzm < Tx0)
			Current |= 1;
	}
	else if (Tx0 > Ty0 || Ty0 <= Tz0)
	{
		// Through an XY face.
		if (Txm < Tz0)
			Current |= 4;
		if (Tym < Tz0)
			Current |= 2;
	}
	else
	{
		// Through an XZ face.
		if (Txm < Ty0)
			Current |= 4;
		if (Tzm < Ty0)
			Current |= 1;
	}

	// Each child takes the lower or upper half of every axis's interval by
	// its index bits; it is left through the plane it reaches first, into
	// the neighbour across that plane, or out of this node (8).
	const FLOAT Lo[3] = {Tx0, Ty0, Tz0}, Mid[3] = {Txm, Tym, Tzm}, Hi[3] = {Tx1, Ty1, Tz1};
	// With those numbers and exits 0.6, 0.5, 0.6, child 2 is left at Z's 0.3 into 3, child 3 at
	// X's 0.4 into 7, and child 7 at Y's 0.5 out of the node. Steps only add bits, so at most four
	// children are visited.
	while (Current < 8)
	{
		FLOAT Enter[3], Leave[3];
		INT Across[3];
		for (INT Axis = 0; Axis < 3; Axis++)
		{
			const INT Bit = 4 >> Axis;
			const bool Upper = (Current & Bit) != 0;
			Enter[Axis] = Upper ? Mid[Axis] : Lo[Axis];
			Leave[Axis] = Upper ? Hi[Axis] : Mid[Axis];
			Across[Axis] = Upper ? 8 : (Current | Bit);
		}
		// Current counts in mirrored space; the XOR gives the stored child. With MirrorMask 4,
		// mirrored child 1 is stored child 5.
		const INT Real = Current ^ MirrorMask;
		RayCheckNode(&Node->Children[Real], Bounds.Child(Real), Enter[0], Enter[1], Enter[2], Leave[0], Leave[1], Leave[2]);
		Current = NextChild(Leave[0], Across[0], Leave[1], Across[1], Leave[2], Across[2]);
	}
}

FCheckResult* FCollisionOctree::LineCheckActors(FMemStack& InMem, const FVector& End, const FVector& Start, const FVector& InExtent,
	DWORD InTraceFlags, DWORD InExtraNodeFlags, AActor* InSourceActor)
{
	BeginQuery(InMem);
	TraceEnd = End;
	TraceStart = Start;
	Extent = InExtent;
	TraceFlags = InTraceFlags;
	ExtraNodeFlags = InExtraNodeFlags;
	SourceActor = InSourceActor;
	TraceDir = End - Start;
	TraceInvDir = FVector(1.f / TraceDir.X, 1.f / TraceDir.Y, 1.f / TraceDir.Z);
	TraceAbsInvDir = FVector(fabsf(TraceInvDir.X), fabsf(TraceInvDir.Y), fabsf(TraceInvDir.Z));
	BestHit = nullptr;
	// Touches that a check started from a "TraceTouch" event records are
	// its own: it tells them and drops them, leaving these alone.
	const INT FirstTouch = PendingTouches.Num;
	const DWORD Flags = InTraceFlags;
	const bool Box = InExtent.X != 0.f || InExtent.Y != 0.f || InExtent.Z != 0.f;

	if (Box)
	{
		QueryBox = FBox(Start, Start);
		QueryBox.Min = FVector(std::min(Start.X, End.X), std::min(Start.Y, End.Y), std::min(Start.Z, End.Z)) - InExtent;
		QueryBox.Max = FVector(std::max(Start.X, End.X), std::max(Start.Y, End.Y), std::max(Start.Z, End.Z)) + InExtent;
		BoxLineCheckNode(RootNode, RootBounds());
	}
	else
	{
		// The walk needs directions that are not negative, so such axes are flipped about zero,
		// where the root is centred. A start of 50 with direction -100 and half size 200 becomes
		// -50 and 100, giving T0 -1.5 and T1 2.5.
		RayOrigin = Start;
		FVector D = TraceDir;
		MirrorMask = 0;
		ParallelAxes = 0;
		FLOAT* Origin[3] = {&RayOrigin.X, &RayOrigin.Y, &RayOrigin.Z};
		FLOAT* Dir[3] = {&D.X, &D.Y, &D.Z};
		FLOAT T0[3], T1[3];
		for (INT Axis = 0; Axis < 3; Axis++)
		{
			const INT Bit = 4 >> Axis;
			if (*Dir[Axis] < 0.f)
			{
				*Dir[Axis] = -*Dir[Axis];
				*Origin[Axis] = -*Origin[Axis];
				MirrorMask |= Bit;
			}
			if (*Dir[Axis] == 0.f)
			{
				// A parallel axis gives an unlimited interval when the start lies between the
				// root's planes; otherwise both values get the same sign and the overlap test
				// below fails.
				T0[Axis] = (-RootHalfSize - *Origin[Axis]) <= 0.f ? -FLT_MAX : FLT_MAX;
				T1[Axis] = (RootHalfSize - *Origin[Axis]) <= 0.f ? -FLT_MAX : FLT_MAX;
				ParallelAxes |= Bit;
			}
			else
			{
				T0[Axis] = (-RootHalfSize - *Origin[Axis]) / *Dir[Axis];
				T1[Axis] = (RootHalfSize - *Origin[Axis]) / *Dir[Axis];
			}
		}
		if (std::max(T0[0], std::max(T0[1], T0[2])) < std::min(T1[0], std::min(T1[1], T1[2])))
			RayCheckNode(RootNode, RootBounds(), T0[0], T0[1], T0[2], T1[0], T1[1], T1[2]);
		if (HasBits(Flags, TRACE_SingleResult) && BestHit)
		{
			BestHit->Next = nullptr;
			ResultList = BestHit;
		}
	}

	// Held locally, because a TraceTouch event may run another check on this octree and change
	// ResultList.
	FCheckResult* Result = ResultList;
	if (HasBits(Flags, TRACE_Touches))
	{
		// Touches past the nearest blocking hit are not sent; the chain is
		// in no order of distance.
		FLOAT Nearest = FLT_MAX;
		for (const FCheckResult* Hit = Result; Hit; Hit = Hit->Next)
			Nearest = std::min(Nearest, Hit->Time);
		SendTraceTouches(FirstTouch, Nearest);
	}
	return Result;
}

void FCollisionOctree::SendTraceTouches(INT FirstTouch, FLOAT Limit)
{
	const INT LastTouch = PendingTouches.Num;
	const FName EventName("TraceTouch");
	// Touches added during the loop belong to nested checks, so the end is fixed beforehand; the
	// second bound covers a list that has shrunk meanwhile.
	for (INT i = FirstTouch; i < LastTouch && i < PendingTouches.Num; i++)
	{
		// A copy: a check that the event starts may grow the list.
		const FTraceTouch Touch = PendingTouches[i];
		if (Touch.Time > Limit)
			continue;
		UFunction* Event = Touch.Actor->FindFunction(EventName);
		if (!Event)
			continue;
		FTraceTouchParms Parms = {
			Touch.Tracer, Touch.Location, Touch.Normal, Touch.TraceEnd, Touch.TraceStart, Touch.Extent, (INT)Touch.TraceFlags};
		Touch.Actor->CallEvent(Event, &Parms);
	}
	if (PendingTouches.Num > FirstTouch)
		PendingTouches.Num = FirstTouch;
}
