// Encroachment: whether an actor may take a new place, pushing the actors
// in a mover's way and telling everyone concerned.
#include "engine/level/Level.h"
#include "core/base/PoolAllocator.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/MoveChecks.h"

#include <cmath>

namespace
{
	constexpr FLOAT PushStep = 10.f;
	constexpr INT MaxPushSteps = 10;
	// How far past the turned place of a pushed actor a turning mover
	// carries it.
	constexpr FLOAT TurnPushFactor = 1.5f;
	constexpr FLOAT PushDirThreshold = 1e-7f;
	constexpr DWORD ENCROACH_Traces = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_LevelGeometry;

	// Puts the actor at a place for the life of the object, then back.
	class FPlacedAt
	{
	public:
		FPlacedAt(AActor* InActor, const FVector& Location, const FRotator& Rotation)
			: Actor(InActor),
			  OldLocation(InActor->Location),
			  OldRotation(InActor->Rotation)
		{
			Actor->Location = Location;
			Actor->Rotation = Rotation;
		}
		~FPlacedAt()
		{
			Actor->Location = OldLocation;
			Actor->Rotation = OldRotation;
		}

	private:
		AActor* Actor;
		FVector OldLocation;
		FRotator OldRotation;
	};


	// Pushes Other out of the encroacher's way at its test place; answers
	// whether Other still overlaps it there.
	bool PushAside(ULevel& Level, AActor* Actor, AActor* Other, const FVector& TestLocation, const FRotator& TestRotation,
		const FMatrix& OldWorldToLocal, const FMatrix& NewLocalToWorld)
	{
		FVector MoveDelta = TestLocation - Actor->Location;
		const FRotator RotDelta = TestRotation - Actor->Rotation;
		FVector PushDir = (Other->Location - Actor->Location) + (GlobalMath.UnitCoords / RotDelta).XAxis;
		const FLOAT SizeSquared = PushDir.SizeSquared();
		if (SizeSquared >= PushDirThreshold)
			PushDir = PushDir * (1.f / sqrtf(SizeSquared));
		PushDir = PushDir * PushStep;
		if (TestRotation != Actor->Rotation)
		{
			const FVector Turned = TransformPointBy(NewLocalToWorld, TransformPointBy(OldWorldToLocal, Other->Location));
			MoveDelta += (Turned - Other->Location) * TurnPushFactor;
		}
		Other->MoveSmooth(MoveDelta);
		bool Still = true;
		for (INT Step = 0; Step < MaxPushSteps && Still; Step++)
		{
			Other->MoveSmooth(PushDir);
			FPlacedAt AtTest(Actor, TestLocation, TestRotation);
			Still = PrimitiveOverlaps(Actor, Other, 1);
		}
		if (!Still)
		{
			// Back against the encroacher at its new place.
			FPlacedAt AtTest(Actor, TestLocation, Actor->Rotation);
			FCheckResult Hit;
			Level.MoveActor(Other, -MoveDelta, Other->Rotation, Hit, false, false, false, false);
		}
		return Still;
	}
}

bool ULevel::CheckEncroachment(AActor* Actor, const FVector& TestLocation, const FRotator& TestRotation, bool bTouchNotify)
{
	if (!Actor || !HasBits(Actor->ActorFlags4, AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers))
		return false;
	const bool Encroacher = IsCollidingEncroacher(Actor);
	FMatrix OldWorldToLocal, NewLocalToWorld;
	if (Encroacher)
	{
		OldWorldToLocal = Actor->GetWorldToLocalMatrix();
		FPlacedAt AtTest(Actor, TestLocation, TestRotation);
		NewLocalToWorld = Actor->GetLocalToWorldMatrix();
	}

	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	const DWORD Flags = ENCROACH_Traces | (Actor->IsPawn() ? (DWORD)TRACE_SourcePawn : 0);
	FCheckResult* List = Hash ? Hash->EncroachedActors(Mem, Actor, TestLocation, TestRotation, Flags, 0) : nullptr;
	AActor* Info = GetLevelInfo();
	// Handlers may destroy actors of the list, the encroacher among them:
	// a destroyed actor is passed over, and a destroyed encroacher tells
	// nobody more.
	auto Skipped = [&](AActor* Other) {
		return !Other || Other == Actor || Other == Info || Other->IsPendingDelete() || Other->IsBasedOn(Actor);
	};
	for (FCheckResult* H = List; H && !Actor->IsPendingDelete(); H = H->Next)
	{
		AActor* Other = H->Actor;
		if (Skipped(Other) || !Actor->IsBlockedBy(Other))
			continue;
		bool Still = true;
		if (Encroacher && !IsCollidingEncroacher(Other))
			Still = PushAside(*this, Actor, Other, TestLocation, TestRotation, OldWorldToLocal, NewLocalToWorld);
		if (Still && SendEncroachingOn(Actor, Other))
		{
			Mark.Pop();
			return true;
		}
		Actor->SendObjectEvent(FName("RanInto"), Other);
	}
	if (bTouchNotify && !Actor->IsPendingDelete())
		EndStaleTouches(Actor);
	for (FCheckResult* H = List; H && !Actor->IsPendingDelete(); H = H->Next)
	{
		AActor* Other = H->Actor;
		if (Skipped(Other))
			continue;
		if (Actor->IsBlockedBy(Other))
			Other->SendObjectEvent(NAME_EncroachedBy, Actor);
		else if (bTouchNotify)
			AActor::BeginMutualTouch(Actor, Other);
	}
	Mark.Pop();
	return false;
}
