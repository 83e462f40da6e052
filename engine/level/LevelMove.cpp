// Moving actors through the level: the swept move, its deferred form for
// walking pawns, refiling, and teleporting.
#include "engine/level/Level.h"
#include "core/base/PoolAllocator.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/MoveChecks.h"
#include "engine/level/physics/PhysicsMath.h"

#include <cmath>
#include <cstring>
#include "engine/level/Primitive.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// How far short of the contact a blocked sweep leaves the actor.
	constexpr FLOAT MoveBackOff = 2.f;
	// Below this on every axis a delta has no direction.
	constexpr FLOAT TinyDeltaComponent = 1e-5f;
	// The low bits of a rotation component that carrying attached actors
	// leaves out.
	constexpr INT AttachedTurnMask = 0xFFFC;
	// TRACE_Pawns is left out here because Sweep adds it by itself, unless the move ignores pawns.
	constexpr DWORD MOVE_ActorTraces = TRACE_Volumes | TRACE_Others;
	// Movers count as world, so an actor that collides with the world alone is still stopped by
	// them.
	constexpr DWORD MOVE_WorldTraces = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry;

	// A move or place that is not a number never reaches the collision
	// hash: it is refused as it stands. A move whose delta is a number but
	// whose end is not (a huge place plus a huge delta, or a place that is
	// no number) is refused too.
	bool IsFiniteMove(const AActor* Actor, const FVector& Delta) { return IsFiniteVector(Delta) && IsFiniteVector(Actor->Location + Delta); }

	bool IsMovable(const AActor* A) { return !HasBits(A->ActorFlags2, AActor::bStatic) && HasBits(A->ActorFlags3, AActor::bMovable); }

	// The same flag decides whether an actor is filed in the collision hash, so the code that
	// removes and adds actors asks this first.
	bool CollidesWithActors(const AActor* A) { return HasBits(A->ActorFlags4, AActor::bCollideActors); }

	bool IsOnBone(const AActor* A) { return A->AttachmentBone != FName(); }

	// Any attached actor without a bone counts, a hard-attached one too. One such actor keeps Run
	// from taking its short ways out, which carry nothing.
	bool HasSoftAttachments(const AActor* A)
	{
		for (INT i = 0; i < A->Attached.Num; i++)
			if (A->Attached[i] && !IsOnBone(A->Attached[i]))
				return true;
		return false;
	}

	FVector Extent(const AActor* A) { return A->GetCylinderExtent(); }

	// The actor's plain primitive is a cylinder; an actor without one gets
	// the engine's default primitive, which is.
	bool UsesCylinder(AActor* A)
	{
		UPrimitive* P = A->GetPrimitive(0);
		return !P || P->UseCylinderCollision(A);
	}

	// Both ends are masked before the subtraction, so slow turns add up instead of being lost: yaw
	// 2 to 3 gives 0, then 3 to 4 gives 4. The mask also drops the bits above the low 16, so 65535
	// to 65540 gives 4 - 65532 = -65528, which is 8 modulo 65536.
	FRotator MaskedTurn(const FRotator& NewRotation, const FRotator& OldRotation)
	{
		return FRotator((NewRotation.Pitch & AttachedTurnMask) - (OldRotation.Pitch & AttachedTurnMask),
			(NewRotation.Yaw & AttachedTurnMask) - (OldRotation.Yaw & AttachedTurnMask),
			(NewRotation.Roll & AttachedTurnMask) - (OldRotation.Roll & AttachedTurnMask));
	}

	// The entry points at the end of the file fill this by position, so a field added or moved
	// here changes what their lists mean. FActorMove keeps only a reference to it.
	struct FMoveRequest
	{
		FVector Delta;
		FRotator NewRotation;
		// bTest leaves out events, encroachment and carrying, but Run still changes Location and
		// Rotation. bNoFail applies the whole delta whatever the sweep met, and asks nobody
		// whether they object.
		bool bTest, bIgnorePawns, bIgnoreBases, bNoFail;
		// The pawn-walking form: no hash updates, no attached actors.
		bool bDeferred;
		bool bSkipLevelModel;
		// The tank's form: attached pawns swept by the mover's delta, every
		// other attached actor placed (PlaceAttached).
		bool bPlaceAttached = false;
	};

	// The actor whose touches survive being placed with its tank: the
	// game's context-use trigger.
	const TCHAR KeepsTouchesName[] = "jexContextUseTrigger";

	// One object serves one move. Run sweeps, shortens the delta, asks about encroachment, places
	// the actor, carries what is attached and then notifies; the other methods are its steps and
	// share the results through the fields.
	class FActorMove
	{
	public:
		FActorMove(ULevel& InLevel, AActor* InActor, const FMoveRequest& InRequest, FCheckResult& InHit)
			: Level(InLevel),
			  Actor(InActor),
			  R(InRequest),
			  Hit(InHit) {}
		bool Run();

	private:
		ULevel& Level;
		AActor* Actor;
		const FMoveRequest& R;
		FCheckResult& Hit;
		// The sweep's hits, nearest first. They lie in scratch memory and are gone once Run pops
		// its mark, so Notify has to come before that.
		FCheckResult* FirstHit = nullptr;
		bool MaybeTouched = false;
		// The delta really applied, after any shortening. PlaceAttached and UndoCarry subtract it
		// from the new location to get the old one back.
		FVector FinalDelta;
		FRotator OldRotation;

		bool RotateOnly();
		bool MoveWithoutCollision();
		void Sweep(const FVector& TestDelta);
		bool CarryAttached();
		void PlaceAttached(AActor* Other, const FCoords& OldCoords, const FCoords& NewCoords, const FRotator& RotDelta);
		void UndoCarry();
		void Notify();
		// Reads the flag afresh at each call, since event handlers can change it in the middle of
		// a move.
		FCollisionHash* HashFor() const { return CollidesWithActors(Actor) ? Level.Hash : nullptr; }
	};

	bool FActorMove::RotateOnly()
	{
		Actor->Rotation = R.NewRotation;
		if (!R.bTest)
		{
			Actor->UpdateRelativeRotation();
			Actor->MarkRenderDataDirty();
		}
		return true;
	}

	bool FActorMove::MoveWithoutCollision()
	{
		Actor->Location += R.Delta;
		if (!R.bTest)
			Actor->MarkRenderDataDirty();
		if (Actor->Rotation != R.NewRotation)
		{
			Actor->Rotation = R.NewRotation;
			if (!R.bTest)
				Actor->UpdateRelativeRotation();
		}
		return true;
	}

	// TestDelta reaches MoveBackOff past the wanted end, so that a surface just beyond it is found
	// too. Every hit stays in FirstHit for touches; Hit receives only the nearest one that blocks.
	void FActorMove::Sweep(const FVector& TestDelta)
	{
		const DWORD Bits = Actor->ActorFlags4;
		DWORD Flags = 0;
		if (HasBits(Bits, AActor::bCollideActors))
			Flags |= MOVE_ActorTraces | (R.bDeferred ? (DWORD)TRACE_SourcePawn : 0) | (R.bIgnorePawns ? 0 : (DWORD)TRACE_Pawns);
		if (HasBits(Bits, AActor::bCollideWorld))
			Flags |= MOVE_WorldTraces;
		if (R.bDeferred && R.bSkipLevelModel)
			Flags |= TRACE_SkipModel;
		if (!R.bDeferred && Actor->IsProjectile())
			Flags |= TRACE_Projectile;
		// Without a level actor LineCheckAllHits leaves out its test of the level's BSP model.
		AActor* LevelActor = HasBits(Bits, AActor::bCollideWorld) ? Level.GetLevelInfo() : nullptr;
		FirstHit = Level.LineCheckAllHits(GetScratchMem(), Actor->Location + TestDelta, Actor->Location, Extent(Actor), LevelActor, Flags, Actor);
		// Such an actor is stopped by nothing. Its hits remain in FirstHit, from which Notify may
		// still start touches.
		if (!HasBits(Bits, AActor::bCollideWorld) && !HasBits(Bits, AActor::bBlockActors) && !HasBits(Bits, AActor::bBlockPlayers))
			return;
		for (FCheckResult* H = FirstHit; H; H = H->Next)
		{
			AActor* Other = H->Actor;
			if (!Other)
				continue;
			if (R.bIgnoreBases && Actor->IsOnBaseChain(Other))
				continue;
			// What rides on the actor never blocks it, whatever bIgnoreBases says; CarryAttached
			// moves those actors afterwards.
			if (Other->IsOnBaseChain(Actor))
				continue;
			MaybeTouched = true;
			if (Actor->IsBlockedBy(Other))
			{
				// Copied, because the caller reads Hit after the chain's memory is given back; for
				// the same reason the link to the next hit is cleared.
				Hit = *H;
				Hit.Next = nullptr;
				break;
			}
		}
	}

	// Run has already placed and turned the actor, and has taken it out of the hash, so the sweeps
	// of the attached actors do not run into it there. Answers false when an attached actor that
	// the mover blocks ends up overlapping it and the encroachment event objects; Run then calls
	// UndoCarry.
	bool FActorMove::CarryAttached()
	{
		const FRotator NewRotation = Actor->Rotation;
		const bool Turned = NewRotation != OldRotation;
		const FCoords OldCoords = GlobalMath.UnitCoords / OldRotation;
		const FCoords NewCoords = GlobalMath.UnitCoords / NewRotation;
		const FRotator RotDelta = Turned ? MaskedTurn(NewRotation, OldRotation) : FRotator();
		const FMatrix NewLocalToWorld = FrameMatrix(NewRotation, Actor->Location);
		// Handlers may change the list: its length is read afresh each time.
		for (INT i = 0; i < Actor->Attached.Num; i++)
		{
			AActor* Other = Actor->Attached[i];
			if (!Other)
				continue;
			FCheckResult OtherHit;
			if (R.bPlaceAttached)
			{
				if (HasBits(Other->ActorFlags1, AActor::bIsPawn))
					Level.MoveActor(Other, FinalDelta, Other->Rotation, OtherHit, false, false, true, false);
				else if (!IsOnBone(Other))
					PlaceAttached(Other, OldCoords, NewCoords, RotDelta);
			}
			else if (HasBits(Other->ActorFlags3, AActor::bHardAttach) && !HasBits(Other->ActorFlags4, AActor::bBlockActors | AActor::bBlockPlayers))
			{
				// The stored matrix is relative to the mover, so multiplying by the mover's new
				// frame gives the wanted place outright. The delta passed on is whatever leads
				// there from the current place, and no error builds up from move to move.
				const FMatrix M = (Other->HardAttachMatrix ? *Other->HardAttachMatrix : IdentityMatrix) * NewLocalToWorld;
				const FCoords Frame(FVector(M.M[3][0], M.M[3][1], M.M[3][2]), FVector(M.M[0][0], M.M[1][0], M.M[2][0]),
					FVector(M.M[0][1], M.M[1][1], M.M[2][1]), FVector(M.M[0][2], M.M[1][2], M.M[2][2]));
				const FRotator NewRot = (GlobalMath.UnitCoords * Frame).ToRotator();
				Level.MoveActor(Other, Frame.Origin - Other->Location, NewRot, OtherHit, false, false, true, false);
			}
			else if (!IsOnBone(Other))
			{
				FRotator NewRot = Other->Rotation + RotDelta;
				FVector Offset(0.f, 0.f, 0.f);
				if (Turned)
				{
					AActor* Controller = HasBits(Other->ActorFlags1, AActor::bIsPawn) ? PawnLink->GetController(Other) : nullptr;
					if (Controller)
					{
						// A controlled pawn's view turns with its base. Roll is put back for the
						// controller and the pawn alike unless the pawn follows the floor's slope.
						const INT OldRoll = Controller->Rotation.Roll;
						Controller->Rotation = Controller->Rotation + RotDelta;
						if (!PawnLink->FollowsFloorSlope(Other))
						{
							NewRot.Roll = Other->Rotation.Roll;
							Controller->Rotation.Roll = OldRoll;
						}
					}
					// The offset from the mover is read along the old axes and rebuilt along the
					// new ones; subtracting it leaves only the shift due to turning. With Rel
					// (100,0,0) and an X axis going from (1,0,0) to (0,1,0), Offset is
					// (-100,100,0), which is added to the mover's own delta.
					const FVector Rel = Other->RelativeLocation;
					Offset = NewCoords.XAxis * (Rel | OldCoords.XAxis) + NewCoords.YAxis * (Rel | OldCoords.YAxis) +
						NewCoords.ZAxis * (Rel | OldCoords.ZAxis) - Rel;
				}
				Level.MoveActor(Other, FinalDelta + Offset, NewRot, OtherHit, false, false, true, false);
			}
		}
		if (R.bNoFail)
			return true;
		for (INT i = 0; i < Actor->Attached.Num; i++)
		{
			AActor* Other = Actor->Attached[i];
			if (Other && Other->IsBlockedBy(Actor) && PrimitiveOverlaps(Actor, Other, 0) && SendEncroachingOn(Actor, Other))
				return false;
		}
		return true;
	}

	// Puts Other where it keeps its place and facing relative to the moved
	// actor, without a sweep: filed again, its offset stored, its touches of
	// what it no longer overlaps ended.
	void FActorMove::PlaceAttached(AActor* Other, const FCoords& OldCoords, const FCoords& NewCoords, const FRotator& RotDelta)
	{
		// Actor->Location already includes FinalDelta, so that is taken off first. A mover gone
		// from 0 to 50 with Other at 20 gives an old offset of 20 and, without a turn, a new place
		// of 70.
		const FVector OldPlace = Other->Location - (Actor->Location - FinalDelta);
		const FVector NewPlace =
			NewCoords.XAxis * (OldPlace | OldCoords.XAxis) + NewCoords.YAxis * (OldPlace | OldCoords.YAxis) + NewCoords.ZAxis * (OldPlace | OldCoords.ZAxis);
		const FVector Location = Actor->Location + NewPlace;
		if (!IsFiniteVector(Location))
			return;
		// Chosen after the check for a finite place, so an early return leaves Other filed as it
		// was. The same pointer serves the removal and the adding, which keeps the two paired.
		FCollisionHash* OtherHash = CollidesWithActors(Other) ? Level.Hash : nullptr;
		if (OtherHash)
			OtherHash->RemoveActor(Other);
		const FRotator OldRotation = Other->Rotation;
		Other->Location = Location;
		Other->Rotation = Other->Rotation + RotDelta;
		if (OtherHash)
			OtherHash->AddActor(Other);
		Other->RelativeLocation = Other->Location - Actor->Location;
		if (Other->Rotation != OldRotation)
			Other->UpdateRelativeRotation();
		if (strcmp(Other->GetName(), KeepsTouchesName) != 0)
			EndStaleTouches(Other);
		Other->SetZone(0, 0);
		Other->MarkRenderDataDirty();
	}

	// Run returns right after this, before its own AddActor, so the actor is filed again here. The
	// attached actors go back by an ordinary sweep that ignores their bases.
	void FActorMove::UndoCarry()
	{
		Actor->Location -= FinalDelta;
		Actor->Rotation = OldRotation;
		if (FCollisionHash* Hash = HashFor())
			Hash->AddActor(Actor);
		for (INT i = 0; i < Actor->Attached.Num; i++)
			if (AActor* Other = Actor->Attached[i])
			{
				FCheckResult OtherHit;
				Level.MoveActor(Other, -FinalDelta, Other->Rotation, OtherHit, false, false, true, false);
			}
	}

	void FActorMove::Notify()
	{
		AActor* Blocker = Hit.Actor;
		// World geometry and the actor's own bases get no bump; otherwise both sides are told, the
		// blocker first.
		if (Blocker && !HasBits(Blocker->ActorFlags2, AActor::bWorldGeometry) && !Actor->IsOnBaseChain(Blocker))
		{
			Blocker->NotifyBump(Actor);
			Actor->NotifyBump(Blocker);
		}
		const DWORD Bits = Actor->ActorFlags4;
		// The walk is left out only for an actor that blocks both actors and players and whose
		// sweep met nothing of interest. The chain is sorted by time, so the loop can end at the
		// first hit that is not before the blocker.
		if (MaybeTouched || !HasBits(Bits, AActor::bBlockActors) || !HasBits(Bits, AActor::bBlockPlayers))
			for (FCheckResult* H = FirstHit; H && H->Time < Hit.Time; H = H->Next)
			{
				AActor* Other = H->Actor;
				// An actor a handler has destroyed starts no touch.
				if (!Other || Other == Actor || HasBits(Other->ActorFlags2, AActor::bDeleted) || HasBits(Actor->ActorFlags2, AActor::bDeleted))
					continue;
				if ((!R.bIgnoreBases || !Actor->IsBasedOn(Other)) && !Actor->IsBlockedBy(Other))
					AActor::BeginMutualTouch(Actor, Other);
			}
		EndStaleTouches(Actor);
	}

	bool FActorMove::Run()
	{
		if (!IsMovable(Actor))
			return false;
		const bool SoftAttached = HasSoftAttachments(Actor);
		const FVector& Delta = R.Delta;
		// With no delta, an unchanged rotation is a success at once. A cylinder with nothing
		// soft-attached can turn without any check, as turning does not alter what it covers.
		if (Delta.X == 0.f && Delta.Y == 0.f && Delta.Z == 0.f)
		{
			if (R.NewRotation == Actor->Rotation)
				return true;
			if (!SoftAttached && UsesCylinder(Actor))
				return RotateOnly();
		}
		const DWORD Bits = Actor->ActorFlags4;
		const bool CollideAny = HasBits(Bits, AActor::bCollideActors) || HasBits(Bits, AActor::bCollideWorld);
		if (!SoftAttached && !CollideAny)
			return MoveWithoutCollision();

		FMemMark Mark(GetScratchMem());
		// The returns above leave the caller's Hit untouched. When no sweep follows, the tests of
		// Hit.Time below read this reset value.
		Hit = FCheckResult();
		FLOAT DeltaSize = Delta.Size();
		FVector Direction = Delta;
		if (fabsf(Delta.X) < TinyDeltaComponent && fabsf(Delta.Y) < TinyDeltaComponent && fabsf(Delta.Z) < TinyDeltaComponent)
			DeltaSize = 0.f;
		else
			Direction = Delta * (1.f / DeltaSize);
		const FVector TestAdjust = Direction * MoveBackOff;
		const FVector TestDelta = Delta + TestAdjust;

		// An encroacher is not swept: it pushes others aside through CheckEncroachment instead of
		// stopping at them. A zero DeltaSize also ends here, which keeps it out of the division
		// further down.
		const bool NoSweep = !CollideAny || IsCollidingEncroacher(Actor) || DeltaSize == 0.f;
		if (!NoSweep)
			Sweep(TestDelta);

		FinalDelta = Delta;
		if (Hit.Time < 1.f && !R.bNoFail)
		{
			// The contact is no farther than the back-off, so there is no room to move: for a
			// delta of 100, a hit at 0.01 lies 1.02 units away. A requested turn is still carried
			// out, yet the move answers false because Hit.Time is 0.
			if ((DeltaSize + MoveBackOff) * Hit.Time <= MoveBackOff)
			{
				FinalDelta = FVector(0.f, 0.f, 0.f);
				Hit.Time = 0.f;
				if (R.NewRotation == Actor->Rotation)
				{
					Mark.Pop();
					return false;
				}
			}
			else
			{
				// Hit.Time is a fraction of the lengthened sweep and is turned into one of the
				// wanted delta. For a delta of 100 the sweep is 102 long; a hit at 0.5 is 51 away,
				// so the actor goes 49 and Time becomes 0.49.
				FinalDelta = TestDelta * Hit.Time - TestAdjust;
				Hit.Time = ((DeltaSize + MoveBackOff) * Hit.Time - MoveBackOff) / DeltaSize;
			}
		}

		// NoSweep is true for an encroacher, so CheckEncroachment also starts and ends its
		// touches; there are no sweep hits from which Notify could start them.
		if (!R.bTest && !R.bNoFail && IsCollidingEncroacher(Actor) &&
			Level.CheckEncroachment(Actor, Actor->Location + FinalDelta, R.NewRotation, NoSweep))
		{
			Mark.Pop();
			return false;
		}

		// Taken out before the place changes and filed again once it is settled. A deferred move
		// leaves the hash entry as it was, and RefileActor brings it up to date.
		if (FCollisionHash* Hash = R.bDeferred ? nullptr : HashFor())
			Hash->RemoveActor(Actor);
		Actor->Location += FinalDelta;
		OldRotation = Actor->Rotation;
		Actor->Rotation = R.NewRotation;

		if (!R.bDeferred && !R.bTest && Actor->Attached.Num && !CarryAttached())
		{
			UndoCarry();
			Mark.Pop();
			return false;
		}

		if (!R.bTest && !HasBits(Actor->ActorFlags2, AActor::bOnlyDrawIfAttached))
		{
			// For a carried actor the base already stands at its new place, so the stored offset
			// matches both.
			if (Actor->Base && !IsOnBone(Actor))
				Actor->RelativeLocation = Actor->Location - Actor->Base->Location;
			if (Actor->Rotation != OldRotation)
				Actor->UpdateRelativeRotation();
		}

		// A handler may have taken the actor's collision away meanwhile: the
		// flag is read again.
		if (FCollisionHash* Hash = R.bDeferred ? nullptr : HashFor())
			Hash->AddActor(Actor);

		// Handlers run only now, when the actor is placed and, unless the move is deferred, filed
		// again.
		if (!R.bTest)
			Notify();
		Actor->SetZone(R.bTest, 0);
		Mark.Pop();
		if (!R.bTest)
			Actor->MarkRenderDataDirty();
		return Hit.Time > 0.f;
	}
}

// Answers true also for a move cut short, so a caller that needs the full distance has to look at
// Hit.Time. A refused move returns before Hit is written.
bool ULevel::MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit, bool bTest, bool bIgnorePawns,
	bool bIgnoreBases, bool bNoFail)
{
	if (!Actor || !IsFiniteMove(Actor, Delta))
		return false;
	const FMoveRequest Request = {Delta, NewRotation, bTest, bIgnorePawns, bIgnoreBases, bNoFail, false, false};
	return FActorMove(*this, Actor, Request, Hit).Run();
}

bool ULevel::MoveActorPlacingAttached(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit)
{
	if (!Actor || !IsFiniteMove(Actor, Delta))
		return false;
	FMoveRequest Request = {Delta, NewRotation, false, false, false, false, false, false};
	Request.bPlaceAttached = true;
	return FActorMove(*this, Actor, Request, Hit).Run();
}

bool ULevel::MoveActorDeferred(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit, bool bSkipLevelModel,
	bool bTest, bool bIgnorePawns, bool bIgnoreBases, bool bNoFail)
{
	if (!Actor || !IsFiniteMove(Actor, Delta))
		return false;
	const FMoveRequest Request = {Delta, NewRotation, bTest, bIgnorePawns, bIgnoreBases, bNoFail, true, bSkipLevelModel};
	return FActorMove(*this, Actor, Request, Hit).Run();
}

// Brings the hash in line with the actor's present place, as is needed after MoveActorDeferred.
// Attached actors that are not on a bone take the actor's own location and rotation, without any
// sweep or event.
void ULevel::RefileActor(AActor* Actor)
{
	if (!Actor)
		return;
	if (Hash && CollidesWithActors(Actor))
	{
		Hash->RemoveActor(Actor);
		Hash->AddActor(Actor);
	}
	for (INT i = 0; i < Actor->Attached.Num; i++)
	{
		AActor* Other = Actor->Attached[i];
		if (!Other || IsOnBone(Other))
			continue;
		FCollisionHash* OtherHash = CollidesWithActors(Other) ? Hash : nullptr;
		if (OtherHash)
			OtherHash->RemoveActor(Other);
		Other->Location = Actor->Location;
		Other->Rotation = Actor->Rotation;
		if (OtherHash)
			OtherHash->AddActor(Other);
	}
}

bool ULevel::TeleportActor(AActor* Actor, const FVector& DestLocation, bool bTest, bool bNoCheck, bool bAttachedMove)
{
	if (!Actor || !IsMovable(Actor) || !IsFiniteVector(DestLocation))
		return false;
	// The free-spot search does not tell the hash which actor to pass over, so an actor still
	// filed could be found as its own obstacle.
	if (Hash && CollidesWithActors(Actor))
		Hash->RemoveActor(Actor);
	const FVector OldLocation = Actor->Location;
	FVector NewLocation = DestLocation;
	bool Result = true;
	if (!bNoCheck)
	{
		ALevelInfo* Info = GetLevelInfo();
		const bool FitsWhenPlaced = HasBits(Actor->ActorFlags3, AActor::bFitWhenPlaced) && (!Info || Info->NetMode != ALevelInfo::NM_Client);
		// FindFreeSpot may shift NewLocation, so the actor can end up beside DestLocation rather
		// than at it.
		if (HasBits(Actor->ActorFlags4, AActor::bCollideWorld) || FitsWhenPlaced)
			Result = FindFreeSpot(Extent(Actor), NewLocation, Actor);
	}
	if (Result && !bTest && !bNoCheck)
		Result = !CheckEncroachment(Actor, NewLocation, Actor->Rotation, true);
	// A handler of the checks moved the actor, which filed it again there.
	if (Actor->Location != OldLocation && !bTest)
		return Result;
	if (Result)
	{
		if (!bTest)
		{
			Actor->ActorFlags4 |= AActor::bJustTeleported;
			if (!bAttachedMove)
				Actor->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
			// This must come before Actor->Location changes, as each offset is measured from the
			// old place: from 0 to 500, an attached actor at 30 goes to 530. They go unchecked and
			// keep their base, and the recursion takes along whatever is attached to them.
			for (INT i = 0; i < Actor->Attached.Num; i++)
			{
				AActor* Other = Actor->Attached[i];
				if (Other && !IsOnBone(Other))
					TeleportActor(Other, NewLocation + Other->Location - Actor->Location, false, true, true);
			}
		}
		// A handler may have filed the actor again without a change of place, so its node list is
		// asked rather than its collision flag.
		if (Hash && Actor->OctreeNodes.Num)
			Hash->RemoveActor(Actor);
		Actor->Location = NewLocation;
	}
	// Reached after a refusal too, which puts the actor back into the hash where it stood.
	if (Hash && CollidesWithActors(Actor))
		Hash->AddActor(Actor);
	if (Result)
		Actor->SetZone(bTest, 0);
	if (!bTest)
		Actor->MarkRenderDataDirty();
	return Result;
}
