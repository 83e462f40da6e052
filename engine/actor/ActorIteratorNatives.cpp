// The iterator natives of the actor and the zone. Each runs the body of
// its caller's ForEach loop once per actor it finds, inside its own call,
// writing the actor into the caller's loop variable before each pass; it
// returns to the machine only when the loop is over.
#include "core/base/PoolAllocator.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/ActorIteration.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"

#include <cstring>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The trace flags of the visibility checks and of the hits of
	// TraceActors, as the level defines their bits.
	constexpr DWORD TRACE_VisibleColliding = 0x100086;
	constexpr DWORD TRACE_Visible = 0x100286;
	constexpr DWORD TRACE_IteratorHits = 0x9F;

	// The class operand: None means every actor.
	UClass* ReadBaseClass(FFrame& Stack)
	{
		UClass* Class = Cast<UClass>(Stack.ReadObjectParm());
		return Class ? Class : AActor::GetClassObject();
	}

	BYTE* ReadLoopVariable(FFrame& Stack) { return ReadOutVariable(Stack, (INT)sizeof(AActor*)); }

	void SetLoopVariable(BYTE* Variable, AActor* Actor)
	{
		if (Variable)
			memcpy(Variable, &Actor, sizeof(Actor));
	}

	bool TagMatches(const AActor* Actor, FName MatchTag) { return MatchTag == FName() || Actor->Tag == MatchTag; }

	FLOAT DistanceSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }

	// Whether the actor's collision cylinder reaches into Radius around Loc.
	bool WithinReach(const AActor* A, const FVector& Loc, FLOAT Radius)
	{
		const FLOAT Reach = Radius + A->CollisionRadius;
		return DistanceSquared(Loc, A->Location) < Reach * Reach;
	}

	// Whether Self stands in Actor's owner chain (Actor itself included).
	// A chain that comes back on itself ends the walk once every member
	// was seen.
	bool OwnedBy(const AActor* Actor, const AActor* Self)
	{
		const AActor* Slow = Actor;
		const AActor* Fast = Actor;
		while (Fast)
		{
			if (Fast == Self)
				return true;
			Fast = Fast->Owner;
			if (!Fast || Fast == Self)
				return Fast != nullptr;
			Fast = Fast->Owner;
			Slow = Slow->Owner;
			if (Fast == Slow)
				return Fast == Self;
		}
		return false;
	}

	// A first-hit line check from From to the actor's Location with the
	// caller as source hits nothing or the actor itself.
	bool SeenFrom(ULevel* Level, AActor* Self, AActor* Actor, const FVector& From, DWORD TraceFlags)
	{
		FCheckResult Hit;
		return Level->LineCheckFirstHit(Hit, Self, Actor->Location, From, TraceFlags, FVector(0.f, 0.f, 0.f)) || Hit.Actor == Actor;
	}

	// The common loop: before each pass the loop variable is None while
	// Next looks for the next accepted actor; none left moves the code
	// behind the loop, else the actor goes into the variable and the body
	// runs. A pop in the body (break, return) ends the loop where it is.
	template<class FNext> void RunActorLoop(FIteratorLoop& Loop, BYTE* Variable, FNext&& Next)
	{
		for (;;)
		{
			SetLoopVariable(Variable, nullptr);
			AActor* Found = Next();
			if (!Found)
			{
				Loop.Finish();
				return;
			}
			SetLoopVariable(Variable, Found);
			if (!Loop.RunBody())
				return;
		}
	}

	// Candidates from a cached walk over the level's actors of Class (the
	// dynamic ones only with bDynamicOnly). Every candidate of the class is
	// recorded into the cache being built, accepted or not; a walk left
	// before the end of the list records none. An actor destroyed since the
	// cache was made has left the level's list: the walk passes it by.
	template<class FAccept> void WalkCached(FIteratorLoop& Loop, BYTE* Variable, ULevel* Level, UClass* Class, bool bDynamicOnly,
		FAccept&& Accept)
	{
		if (!Level)
		{
			RunActorLoop(Loop, Variable, [] { return (AActor*)nullptr; });
			return;
		}
		FCachedActorIterator It(Level, Class, bDynamicOnly);
		FActorWalkPosition P{It.WalkList(), It.WalkStart()};
		INT Next = P.Index;
		RunActorLoop(Loop, Variable, [&]() -> AActor* {
			// The list is read afresh at every step: the body may change it.
			for (P.Index = Next; P.List && P.Index < It.WalkEnd() && P.Index < P.List->Num; P.Index++)
			{
				AActor* A = (*P.List)[P.Index];
				if (!A || A->IsPendingDelete() || !A->IsA(Class))
					continue;
				It.RecordActor(P);
				if (Accept(A))
				{
					Next = P.Index + 1;
					return A;
				}
			}
			return nullptr;
		});
		It.Finish(P);
	}

	// Candidates from a hit chain of the level's scratch memory.
	template<class FAccept> void WalkChain(FIteratorLoop& Loop, BYTE* Variable, FCheckResult* Chain, UClass* Class, FAccept&& Accept)
	{
		FCheckResult* Hit = Chain;
		RunActorLoop(Loop, Variable, [&]() -> AActor* {
			for (; Hit; Hit = Hit->Next)
			{
				AActor* A = Hit->Actor;
				if (A && A->IsA(Class) && Accept(A))
				{
					Hit = Hit->Next;
					return A;
				}
			}
			return nullptr;
		});
	}

	// An entry of an actor array or of the pawn list as an actor.
	AActor* AsActor(AActor* Actor) { return Actor; }
	AActor* AsActor(APawn* Pawn) { return PawnActor(Pawn); }

	// Candidates by index from an array that Array answers afresh at every
	// step (the body may shrink, grow or replace it); empty entries are
	// skipped.
	template<class FArray, class FAccept> void WalkIndexed(FIteratorLoop& Loop, BYTE* Variable, INT Start, FArray&& Array, FAccept&& Accept)
	{
		INT Index = Start < 0 ? 0 : Start;
		RunActorLoop(Loop, Variable, [&]() -> AActor* {
			for (;;)
			{
				auto* List = Array();
				if (!List || Index >= List->Num)
					return nullptr;
				AActor* A = AsActor((*List)[Index++]);
				if (A && Accept(A))
					return A;
			}
		});
	}

	// The chain-based natives: the radius query of the collision hash.
	template<class FAccept> void WalkRadiusQuery(FIteratorLoop& Loop, BYTE* Variable, AActor* Self, UClass* Class, const FVector& Loc,
		FLOAT Radius, FAccept&& Accept)
	{
		ULevel* Level = Self->OwningLevel;
		FMemStack& Mem = GetScratchMem();
		FMemMark Mark(Mem);
		FCheckResult* Chain = Level && Level->Hash ? Level->Hash->ActorsInRadius(Mem, Loc, 0, Radius) : nullptr;
		WalkChain(Loop, Variable, Chain, Class, Accept);
		Mark.Pop();
	}

	// The natives of operands (class, out actor) and, when bTagged, an
	// optional name MatchTag, over a cached walk of the caller's level: an
	// actor is visited when it carries the tag and Accept takes it.
	template<class FAccept> DWORD WalkClassOperands(AActor* Self, FFrame& Stack, bool bTagged, bool bDynamicOnly, FAccept&& Accept)
	{
		UClass* Class = ReadBaseClass(Stack);
		BYTE* Variable = ReadLoopVariable(Stack);
		const FName MatchTag = bTagged ? Stack.ReadNameParm() : FName();
		P_FINISH;
		FIteratorLoop Loop(Stack);
		if (Loop.bValid)
			WalkCached(Loop, Variable, Self->OwningLevel, Class, bDynamicOnly, [&](AActor* A) { return TagMatches(A, MatchTag) && Accept(A); });
		return NR_NoValue;
	}
	bool AnyActor(AActor*) { return true; }

	// The leading operands of the radius walks, read in their order: class
	// BaseClass, out actor, float Radius, optional vector Loc (the caller's
	// Location when left out).
	struct FRadiusOperands
	{
		UClass* Class;
		BYTE* Variable;
		FLOAT Radius;
		FVector Loc;
		FRadiusOperands(AActor* Self, FFrame& Stack)
			: Class(ReadBaseClass(Stack)),
			  Variable(ReadLoopVariable(Stack)),
			  Radius(Stack.ReadFloatParm()),
			  Loc(ReadVectorParmOr(Stack, Self->Location))
		{
		}
	};
}

DWORD AActor::execTouchingActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	UClass* Class = ReadBaseClass(Stack);
	BYTE* Variable = ReadLoopVariable(Stack);
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	WalkIndexed(
		Loop, Variable, 0, [Self] { return &Self->Touching; }, [Class](AActor* A) { return A->IsA(Class); });
	return NR_NoValue;
}

DWORD AActor::execBasedActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	return WalkClassOperands(Self, Stack, false, false, [Self](AActor* A) { return A->Base == Self; });
}

DWORD AActor::execChildActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	return WalkClassOperands(Self, Stack, false, false, [Self](AActor* A) { return OwnedBy(A, Self); });
}

DWORD AActor::execDynamicActorsJEXPawn(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	BYTE* Variable = ReadLoopVariable(Stack);
	const FName MatchTag = Stack.ReadNameParm();
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	ULevel* Level = Self->OwningLevel;
	WalkIndexed(
		Loop, Variable, Level ? Level->FirstDynamicActor : 0, [Level] { return Level ? &Level->Actors : nullptr; },
		[MatchTag](AActor* A) { return A->IsJexPawn() && TagMatches(A, MatchTag); });
	return NR_NoValue;
}

DWORD AZoneInfo::execZoneActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AZoneInfo* Self = (AZoneInfo*)Context;
	// An actor whose zone is its level info counts as in every zone.
	return WalkClassOperands(Self, Stack, false, false, [Self](AActor* A) {
		const AActor* Zone = (AActor*)A->Region.Zone;
		return Zone && (Zone == Self || Zone == (AActor*)A->Level);
	});
}

DWORD AActor::execCollidingActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const FRadiusOperands Op(Self, Stack);
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	WalkRadiusQuery(Loop, Op.Variable, Self, Op.Class, Op.Loc, Op.Radius, AnyActor);
	return NR_NoValue;
}

DWORD AActor::execVisibleCollidingActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const FRadiusOperands Op(Self, Stack);
	const UBOOL bIgnoreHidden = Stack.ReadBoolParm();
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	ULevel* Level = Self->OwningLevel;
	WalkRadiusQuery(Loop, Op.Variable, Self, Op.Class, Op.Loc, Op.Radius, [&](AActor* A) {
		if (bIgnoreHidden && (A->ActorFlags2 & bHidden))
			return false;
		return SeenFrom(Level, Self, A, Op.Loc, TRACE_VisibleColliding);
	});
	return NR_NoValue;
}

DWORD AActor::execVisibleActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const FRadiusOperands Op(Self, Stack);
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	ULevel* Level = Self->OwningLevel;
	WalkCached(Loop, Op.Variable, Level, Op.Class, false, [&](AActor* A) {
		if (A->ActorFlags2 & bHidden)
			return false;
		if (Op.Radius != 0.f && !(DistanceSquared(Op.Loc, A->Location) < Op.Radius * Op.Radius))
			return false;
		return SeenFrom(Level, Self, A, Op.Loc, TRACE_Visible);
	});
	return NR_NoValue;
}

DWORD AActor::execRadiusActorsJEXPawn(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	BYTE* Variable = ReadLoopVariable(Stack);
	const FLOAT Radius = Stack.ReadFloatParm();
	const FVector Loc = ReadVectorParmOr(Stack, Self->Location);
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	// The pawn list and its array are asked for afresh at every step.
	WalkIndexed(
		Loop, Variable, 0,
		[Self]() -> TArray<APawn*>* {
			AIJexPawnList* List = Self->Level ? Self->Level->PawnList : nullptr;
			return List ? List->GetAllPawns() : nullptr;
		},
		[&](AActor* A) { return WithinReach(A, Loc, Radius); });
	return NR_NoValue;
}

DWORD AActor::execRadiusActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const FRadiusOperands Op(Self, Stack);
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	WalkCached(Loop, Op.Variable, Self->OwningLevel, Op.Class, false, [&](AActor* A) { return WithinReach(A, Op.Loc, Op.Radius); });
	return NR_NoValue;
}

DWORD AActor::execTraceActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	UClass* Class = ReadBaseClass(Stack);
	BYTE* Variable = ReadLoopVariable(Stack);
	BYTE* HitLoc = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	BYTE* HitNorm = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	const FVector End = ReadVectorParm(Stack);
	const FVector Start = ReadVectorParmOr(Stack, Self->Location);
	const FVector Extent = ReadVectorParmOr(Stack, FVector(0.f, 0.f, 0.f));
	P_FINISH;
	FIteratorLoop Loop(Stack);
	if (!Loop.bValid)
		return NR_NoValue;
	ULevel* Level = Self->OwningLevel;
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	FCheckResult* Hit =
		Level ? Level->LineCheckAllHits(Mem, End, Start, Extent, (AActor*)Self->Level, TRACE_IteratorHits, Self) : nullptr;
	// The body runs once for every hit; the variables change only for a
	// hit on an actor of the class.
	for (;;)
	{
		if (!Hit)
		{
			SetLoopVariable(Variable, nullptr);
			Loop.Finish();
			break;
		}
		if (Hit->Actor && Hit->Actor->IsA(Class))
		{
			SetLoopVariable(Variable, Hit->Actor);
			if (HitLoc)
				WriteVector(HitLoc, Hit->Location);
			if (HitNorm)
				WriteVector(HitNorm, Hit->Normal);
		}
		Hit = Hit->Next;
		if (!Loop.RunBody())
			break;
	}
	Mark.Pop();
	return NR_NoValue;
}

DWORD AActor::execDynamicActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return WalkClassOperands((AActor*)Context, Stack, true, true, AnyActor);
}

DWORD AActor::execAllActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return WalkClassOperands((AActor*)Context, Stack, true, false, AnyActor);
}

namespace
{
	FNativeRow IteratorNatives[] = {
		{"intAActorexecTouchingActors", &AActor::execTouchingActors, nullptr},
		{"intAActorexecBasedActors", &AActor::execBasedActors, nullptr},
		{"intAActorexecChildActors", &AActor::execChildActors, nullptr},
		{"intAActorexecDynamicActorsJEXPawn", &AActor::execDynamicActorsJEXPawn, nullptr},
		{"intAZoneInfoexecZoneActors", &AZoneInfo::execZoneActors, nullptr},
		{"intAActorexecCollidingActors", &AActor::execCollidingActors, nullptr},
		{"intAActorexecVisibleCollidingActors", &AActor::execVisibleCollidingActors, nullptr},
		{"intAActorexecVisibleActors", &AActor::execVisibleActors, nullptr},
		{"intAActorexecRadiusActorsJEXPawn", &AActor::execRadiusActorsJEXPawn, nullptr},
		{"intAActorexecRadiusActors", &AActor::execRadiusActors, nullptr},
		{"intAActorexecTraceActors", &AActor::execTraceActors, nullptr},
		{"intAActorexecDynamicActors", &AActor::execDynamicActors, nullptr},
		{"intAActorexecAllActors", &AActor::execAllActors, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorIteratorNative(const TCHAR* Name)
{
	return FindNativeRow(IteratorNatives, Name);
}
