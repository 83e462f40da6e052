// The controller's side of routes: the natives that start a route search
// and turn its route into the next move target (with a loop breaker and
// the navigation points' special handling), the reachability natives with
// their one-entry failure cache, the jump native, and the steering around
// actors in the way.
#include "core/base/Random.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/RouteSearch.h"
#include "platform/ImageSection.h"

#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

// The move targets handed out since the last new route, shared by every
// controller: a target met again is taken as it stands (a loop).
ENGINE_IMAGE_DATA UActorLite* GRouteVisited[4];

namespace
{
	// About the cosine of 45 degrees: it parts pushes from ahead, from the side and from behind.
	constexpr FLOAT SteerAsideDot = 0.7f;
	// Special handling may send the pawn on to another goal, whose next
	// target may be handled again: so deep and no deeper.
	constexpr INT MaxHandlingDepth = 8;

	FLOAT LevelTime(const AActor* Actor) { return Actor->Level ? Actor->Level->TimeSeconds : 0.f; }

	// A route target as the script sees it: an actor, or none for a light
	// record (a script object of another kind).
	AActor* AsScriptActor(UActorLite* Target) { return Cast<AActor>(Target); }

	// Saves the controller's move preparation and clears it on construction. Nothing is put back
	// on destruction: a caller whose attempt fails must call Restore, and one that succeeds leaves
	// the new state in place.
	struct FMovePrep
	{
		AController* C;
		FLOAT Value;
		DWORD Prepared;
		explicit FMovePrep(AController* InC) : C(InC),
											   Value(InC->MovePrepValue),
											   Prepared(InC->ControllerFlags & AController::bMovePrepared)
		{
			Clear(C);
		}
		static void Clear(AController* C)
		{
			C->MovePrepValue = 0.f;
			C->ControllerFlags &= ~AController::bMovePrepared;
		}
		void Restore()
		{
			C->MovePrepValue = Value;
			// Puts back the one flag and keeps changes made to the other controller flags in the
			// meantime.
			C->ControllerFlags = (C->ControllerFlags & ~AController::bMovePrepared) | Prepared;
		}
	};

	// A route search toward a goal of either kind, with no weight function.
	FLOAT SearchToward(APawn* Pawn, UActorLite* Goal)
	{
		return Pawn->FindRouteToward(Goal, Goal->Location, nullptr, 0, nullptr, 0, FVector(0.f, 0.f, 0.f), 0.f, 0.f);
	}

	// A light record is never reached directly, since the pawn's test takes an actor.
	bool CanReachDirectly(APawn* Pawn, UActorLite* Goal)
	{
		AActor* Actor = Cast<AActor>(Goal);
		return Actor && Pawn->ActorReachable(Actor, 0, 0);
	}

	UActorLite* NextTarget(AController* C, UBOOL bNewRoute, INT Depth);

	// Lets a target's script name another actor to go to first, such as something that must be
	// used on the way. The answer is that actor, the first step of a route to it, or the target
	// itself when neither works.
	UActorLite* SpecialHandling(AController* C, UActorLite* Target, INT Depth)
	{
		// A filled fourth goal slot means there is no room to record another detour, so the target
		// is taken as it is.
		if (!(C->ControllerFlags & AController::bSpecialNavigation) || C->RecentGoals[3] || !C->Pawn || Depth >= MaxHandlingDepth)
			return Target;
		AActor* Sent = nullptr;
		AActor* Point = Cast<AActor>(Target);
		if (Point && StateListensTo(Point, NAME_SpecialHandling))
		{
			// The event finds its operands in this block by position: the pawn goes in first and
			// the returned actor is read from behind it.
			struct
			{
				APawn* Other;
				AActor* ReturnValue;
			} Parms = {C->Pawn, nullptr};
			Point->SendEvent(NAME_SpecialHandling, &Parms);
			Sent = Parms.ReturnValue;
		}
		if (!Sent || Sent == Target)
			return Target;
		FMovePrep Saved(C);
		// The preparation stays cleared when the pawn is sent on directly, since it belonged to
		// the old target.
		if (C->Pawn->ActorReachable(Sent, 0, 0))
			return Sent;
		// The new search replaces the route, so its first step is asked for again, with bNewRoute
		// 0 so that the detour goal is added to the history.
		if (SearchToward(C->Pawn, Sent) > 0.f)
			return NextTarget(C, 0, Depth + 1);
		Saved.Restore();
		return Target;
	}

	// Picks the next move target from the route. RecentGoals holds the main goal first and the
	// detours behind it, and GRouteVisited breaks loops between handled targets. SpecialHandling
	// and this function call each other, with Depth as the limit.
	UActorLite* NextTarget(AController* C, UBOOL bNewRoute, INT Depth)
	{
		UActorLite* Next = C->RoutePath[0];
		APawn* Pawn = C->Pawn;
		// Without a valid anchor the first route step is returned as it stands, with no history or
		// loop check.
		if (!Pawn || !Pawn->ValidAnchor())
			return Next;
		FControllerGoals& Goals = C->RecentGoals;
		if (bNewRoute)
		{
			// The list is shared, so a new route of any controller empties it for all of them.
			for (UActorLite*& Entry : GRouteVisited)
				Entry = nullptr;
			// A different goal makes the old detours meaningless, so the history starts over with
			// the new one.
			if (C->RouteTarget != Goals[0])
			{
				Goals[0] = C->RouteTarget;
				Goals[1] = Goals[2] = Goals[3] = nullptr;
			}
			else if (Goals[1])
			{
				// The same goal again resumes the latest detour: with goals A, B, C and an empty
				// slot, Last is 2 and C is tried first.
				INT Last = 1;
				while (Last < 3 && Goals[Last + 1])
					Last++;
				UActorLite* Goal = Goals[Last];
				if (CanReachDirectly(Pawn, Goal))
				{
					// A detour within direct reach is taken off the history as it is handed out,
					// so the next new route goes on with the one before it.
					Goals[Last] = nullptr;
					FMovePrep::Clear(C);
					return Goal;
				}
				FMovePrep Saved(C);
				if (Depth < MaxHandlingDepth && SearchToward(Pawn, Goal) > 0.f)
					Next = NextTarget(C, 0, Depth + 1);
				else
					Saved.Restore();
			}
		}
		else
		{
			// Adds the goal of a detour search in the first free slot: A becomes A, B. A goal
			// already listed, or a full history, changes nothing.
			for (INT i = 0; i < 4; i++)
			{
				if (Goals[i] == C->RouteTarget)
					break;
				if (!Goals[i])
				{
					Goals[i] = C->RouteTarget;
					break;
				}
			}
		}
		// The first free slot records Next. Meeting Next again returns it without special
		// handling, which ends a circle of points that send the pawn to one another. With four
		// other entries the target is handled but not recorded.
		for (UActorLite*& Entry : GRouteVisited)
		{
			if (!Entry)
			{
				Entry = Next;
				break;
			}
			if (Entry == Next)
				return Next;
		}
		if (!Next)
			return nullptr;
		if (StateListensTo(Next, NAME_SpecialHandling))
			Next = SpecialHandling(C, Next, Depth);
		return Next;
	}
}

// Starts a fresh search and returns its first move target, or null without a pawn or a route.
// Goal's location takes precedence over Point, which counts only when Goal is null.
UActorLite* AController::FindPath(FVector Point, AActor* Goal, UBOOL bAllowDetour, TArray<UActorLite*>* Corridor, FLOAT CorridorRadiusSq)
{
	if (!Pawn)
		return nullptr;
	RouteSearchTime = LevelTime(this);
	// Cleared before the search, so that a failed one leaves no preparation from an earlier move
	// behind.
	FMovePrep::Clear(this);
	const FLOAT Found = Pawn->FindRouteToward(Goal, Goal ? Goal->Location : Point, nullptr, bAllowDetour, Corridor, 0,
		FVector(0.f, 0.f, 0.f), 0.f, CorridorRadiusSq);
	if (!(Found > 0.f))
		return nullptr;
	return NextPathTarget(1);
}

UActorLite* AController::NextPathTarget(UBOOL bNewRoute)
{
	return NextTarget(this, bNewRoute, 0);
}

UActorLite* AController::ApplySpecialHandling(UActorLite* Target)
{
	return SpecialHandling(this, Target, 0);
}

// Weighs candidates for a random destination. The added 1000 lifts route ends above the rest, and
// the random part chooses among equals. A candidate without a route record weighs 0.
FLOAT AController::RandomDestWeight(UActorLite* Candidate, APawn* Seeker, FLOAT BestWeight)
{
	(void)Seeker;
	(void)BestWeight;
	const FRouteRecord R = FRouteRecord::Of(Candidate);
	if (!R)
		return 0.f;
	return RandomFloat() + (R.IsRouteEnd() ? 1000.f : 0.f);
}

// Bends the pawn's acceleration away from the actors it overlaps, keeping its strength.
void AController::SteerAroundAvoidActors()
{
	if (!Pawn)
		return;
	const FVector Accel = Pawn->Acceleration;
	if (Accel.SizeSquared() == 0.f)
		return;
	FVector Push(0.f, 0.f, 0.f);
	// Avoid refers to the slot itself, so setting it to null takes the actor off the list for
	// later calls.
	for (AActor*& Avoid : AvoidActors)
	{
		if (!Avoid)
			continue;
		const FVector Gap = Pawn->Location - Avoid->Location;
		// The collision cylinders are apart when the height gap exceeds both heights together or
		// the flat distance exceeds both radii together. The flat test compares squares and needs
		// no root.
		const bool Apart = std::fabs(Gap.Z) > Pawn->CollisionHeight + Avoid->CollisionHeight ||
			Gap.X * Gap.X + Gap.Y * Gap.Y > (Pawn->CollisionRadius + Avoid->CollisionRadius) * (Pawn->CollisionRadius + Avoid->CollisionRadius);
		if (Avoid->IsPendingDelete() || Apart)
		{
			Avoid = nullptr;
			continue;
		}
		// An actor without a radius has no side to push from.
		if (Avoid->CollisionRadius > 0.f)
			Push += Gap / Avoid->CollisionRadius;
	}
	if (Push.SizeSquared() == 0.f)
		return;
	Push = Push.NormalOrZero();
	const FLOAT Length = Accel.Size();
	const FVector Dir = Accel / Length;
	const FLOAT Along = Dir | Push;
	// The pawn is already heading away from the obstacles, so its course stays.
	if (Along > SteerAsideDot)
		return;
	// Heading almost straight in, the push would mostly cancel the motion, so a sideways one of
	// twice the weight replaces it. For direction (1, 0, 0) it is (0, -2, 0), which turns the
	// course by about 63 degrees.
	if (Along < -SteerAsideDot)
		Push = (Dir ^ FVector(0.f, 0.f, 1.f)).NormalOrZero() * 2.f;
	Pawn->Acceleration = (Dir + Push).NormalOrZero() * Length;
}

DWORD AController::execFindPathTo(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Point = ReadVectorParm(Stack);
	P_FINISH;
	AController* Self = (AController*)Context;
	return PutObject(Result, AsScriptActor(Self->FindPath(Point, nullptr, 0, nullptr, 0.f)));
}

DWORD AController::execFindPathToward(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Goal = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bAllowDetour = Stack.ReadBoolParm(0);
	P_FINISH;
	AController* Self = (AController*)Context;
	if (!Goal)
		return PutObject(Result, nullptr);
	// The zero point is a filler: with a goal given, FindPath uses the goal's location.
	return PutObject(Result, AsScriptActor(Self->FindPath(FVector(0.f, 0.f, 0.f), Goal, bAllowDetour, nullptr, 0.f)));
}

DWORD AController::execFindPathTowardNearest(UObject* Context, FFrame& Stack, void* Result)
{
	UClass* GoalClass = Cast<UClass>(Stack.ReadObjectParm());
	const UBOOL bAllowDetour = Stack.ReadBoolParm(0);
	P_FINISH;
	AController* Self = (AController*)Context;
	if (!GoalClass || !Self->Pawn)
		return PutObject(Result, nullptr);
	UActorLite* Last = nullptr;
	for (FNavigationListWalk It(Self->Level); It; ++It)
	{
		const FRouteRecord R = FRouteRecord::Of(*It);
		// The class must match exactly; points of a derived class are passed over.
		if (!R || (*It)->GetClass() != GoalClass)
			continue;
		// Every match is marked as a route end, while the last one found serves as the goal handed
		// to the search.
		R.SetNextRouteEnd();
		Last = *It;
	}
	AActor* Goal = Cast<AActor>(Last);
	if (!Goal)
	{
		// A light record is searched for by its place.
		if (!Last)
			return PutObject(Result, nullptr);
		return PutObject(Result, AsScriptActor(Self->FindPath(Last->Location, nullptr, bAllowDetour, nullptr, 0.f)));
	}
	return PutObject(Result, AsScriptActor(Self->FindPath(FVector(0.f, 0.f, 0.f), Goal, bAllowDetour, nullptr, 0.f)));
}

// Searches with no goal and lets RandomDestWeight choose. The answer is the destination itself,
// not the first step toward it, and the goal history and visited list are left untouched.
DWORD AController::execFindRandomDest(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	AController* Self = (AController*)Context;
	if (!Self->Pawn)
		return PutObject(Result, nullptr);
	FMovePrep::Clear(Self);
	const FLOAT Found = Self->Pawn->FindRouteToward(nullptr, FVector(0.f, 0.f, 0.f), &AController::RandomDestWeight, 0, nullptr, 0,
		FVector(0.f, 0.f, 0.f), 0.f, 0.f);
	if (!(Found > 0.f))
		return PutObject(Result, nullptr);
	return PutObject(Result, AsScriptActor(Self->RouteTarget));
}

DWORD AController::execactorReachable(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Goal = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	AController* Self = (AController*)Context;
	APawn* Pawn = Self->Pawn;
	if (!Goal || !Pawn)
		return PutBool(Result, false);
	const FLOAT Now = LevelTime(Self);
	// A failure is remembered for one goal, one time stamp and one pawn position; a change in any
	// of them runs the test again. Successes are not remembered.
	if (Goal == Self->UnreachableActor && Self->UnreachableTime == Now && Pawn->Location == Self->UnreachableFrom)
		return PutBool(Result, false);
	if (Pawn->ActorReachable(Goal, 0, 0))
		return PutBool(Result, true);
	Self->UnreachableActor = Goal;
	Self->UnreachableTime = Now;
	Self->UnreachableFrom = Pawn->Location;
	return PutBool(Result, false);
}

DWORD AController::execpointReachable(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Point = ReadVectorParm(Stack);
	P_FINISH;
	AController* Self = (AController*)Context;
	return PutBool(Result, Self->Pawn && Self->Pawn->PointReachable(Point, 0));
}

DWORD AController::execEAdjustJump(UObject* Context, FFrame& Stack, void* Result)
{
	// Script passes the base height speed before the flat speed, while SuggestJumpVelocity takes
	// them the other way round.
	const FLOAT BaseZ = Stack.ReadFloatParm();
	const FLOAT XYSpeed = Stack.ReadFloatParm();
	P_FINISH;
	AController* Self = (AController*)Context;
	if (!Self->Pawn)
		return PutVector(Result, FVector(0.f, 0.f, 0.f));
	return PutVector(Result, Self->Pawn->SuggestJumpVelocity(Self->Destination, XYSpeed, BaseZ));
}

DWORD AController::execPickWallAdjust(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector WallNormal = ReadVectorParm(Stack);
	P_FINISH;
	AController* Self = (AController*)Context;
	// Without a pawn the answer is false and no adjustment is tried.
	return PutBool(Result, Self->Pawn && Self->Pawn->PickWallAdjust(WallNormal));
}

namespace
{
	// A native can be found through FindRouteNative only if it has a row here.
	FNativeRow RouteNatives[] = {
		{"intAControllerexecFindPathTo", &AController::execFindPathTo, nullptr},
		{"intAControllerexecFindPathToward", &AController::execFindPathToward, nullptr},
		{"intAControllerexecFindPathTowardNearest", &AController::execFindPathTowardNearest, nullptr},
		{"intAControllerexecFindRandomDest", &AController::execFindRandomDest, nullptr},
		{"intAControllerexecactorReachable", &AController::execactorReachable, nullptr},
		{"intAControllerexecpointReachable", &AController::execpointReachable, nullptr},
		{"intAControllerexecEAdjustJump", &AController::execEAdjustJump, nullptr},
		{"intAControllerexecPickWallAdjust", &AController::execPickWallAdjust, nullptr},
		{"intAControllerexecFindBestInventoryPath", &AController::execFindBestInventoryPath, nullptr},
		{"intAControllerexecFindPathToIntercept", &AController::execFindPathToIntercept, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindRouteNative(const TCHAR* Name)
{
	return FindNativeRow(RouteNatives, Name);
}
