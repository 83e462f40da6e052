/*
 * Walks a level's actors of one class, from a cached list where one fits and otherwise from the
 * level's whole actor list. The constructor picks the source and may open a recording into another
 * cache slot; the caller then walks from WalkStart to WalkEnd, passes positions to RecordActor and
 * ends with Finish. The level's iterator depth is shared state: only the outermost iterator
 * touches the caches, nested ones use the scratch entry.
 */
#include "engine/level/ActorIteration.h"
#include "core/base/Memory.h"
#include "core/base/PlatformTime.h"
#include "engine/level/Level.h"

namespace
{
	// A cache that would grow past this many actors is dropped, and its
	// class never cached again.
	constexpr INT MAX_CACHED_ACTORS = 50;
	// The bound the least recently used search starts from, past now.
	constexpr FLOAT LRU_BOUND = 1000.f;

	void SetUpScratch(ULevel* Level, FLOAT Now)
	{
		// End 0 lies below Start, so a full walk begins at 0 and a dynamic one at the first
		// dynamic actor. The list belongs to the level, hence bOwnsList 0.
		FActorCache& S = Level->IteratorScratch;
		S.List = &Level->Actors;
		S.Class = AActor::GetClassObject();
		S.LastUsed = Now;
		S.Start = Level->FirstDynamicActor;
		S.End = 0;
		S.bStale = 0;
		S.bOwnsList = 0;
	}
}

void ULevel::ResetActorCache(FActorCache& Cache)
{
	Cache.Class = nullptr;
	Cache.LastUsed = 0.f;
	Cache.Start = Cache.End = -1;
	// Only an owned list is emptied, and its array stays for the next recording.
	if (Cache.List && Cache.bOwnsList)
		Cache.List->Empty();
	Cache.bStale = 0;
}

void ULevel::DropStaleActorCaches()
{
	for (FActorCache& Cache : ActorCaches)
		if (Cache.bStale)
			ResetActorCache(Cache);
}

void ULevel::MarkActorCachesStale(UClass* Class)
{
	// A cache also holds actors of derived classes, so a change to a class marks the caches of
	// that class and of its bases.
	for (FActorCache& Cache : ActorCaches)
		if (Cache.Class && Class && Class->IsChildOf(Cache.Class))
			Cache.bStale = 1;
}

FCachedActorIterator::FCachedActorIterator(ULevel* InLevel, UClass* Class, UBOOL bInDynamicOnly)
	: bDynamicOnly(bInDynamicOnly ? 1 : 0),
	  Level(InLevel)
{
	const FLOAT Now = GetSeconds();
	// Stale caches go only when no other walk is open, as one might be running over their lists.
	if (++Level->IteratorDepth < 2)
		Level->DropStaleActorCaches();
	if (!Class || !Class->bCacheActors || Level->IteratorDepth >= 2)
	{
		SetUpScratch(Level, Now);
		Source = &Level->IteratorScratch;
		return;
	}

	FActorCache* Caches = Level->ActorCaches;
	INT Oldest = -1, Best = -1, PartialSame = -1;
	FLOAT OldestTime = Now + LRU_BOUND;
	for (INT i = 0; i < ULevel::ACTOR_CACHES; i++)
	{
		const FActorCache& C = Caches[i];
		if (C.LastUsed < OldestTime)
		{
			OldestTime = C.LastUsed;
			Oldest = i;
		}
		// A cache of a base class can serve too, since RecordActor filters by class.
		if (!C.Class || !Class->IsChildOf(C.Class))
			continue;
		// A more derived or equal cache replaces a more general one.
		if (Best >= 0 && !C.Class->IsChildOf(Caches[Best].Class))
			continue;
		// A cache that lacks the static actors cannot serve a full walk.
		const bool Partial = !bDynamicOnly && (C.End == -1 || C.Start == -1);
		if (!Partial)
			Best = i;
		else if (C.Class == Class)
			PartialSame = i;
	}

	// Without a cache of exactly this class, the walk records one while it reads from the broader
	// source.
	if (Best < 0 || Caches[Best].Class != Class)
	{
		INT Slot = PartialSame >= 0 ? PartialSame : Oldest;
		// Never record into the cache this walk runs over: take the oldest
		// of the others.
		if (Slot == Best || Slot < 0)
		{
			Slot = -1;
			FLOAT Bound = Now + LRU_BOUND;
			for (INT i = 0; i < ULevel::ACTOR_CACHES; i++)
				if (i != Best && Caches[i].LastUsed < Bound)
				{
					Bound = Caches[i].LastUsed;
					Slot = i;
				}
		}
		if (Slot >= 0)
		{
			FActorCache& R = Caches[Slot];
			R.Class = Class;
			R.LastUsed = Now;
			R.Start = 0;
			// -1 marks a list recorded without a full walk, 0 one that includes the static actors.
			R.End = -bDynamicOnly;
			if (!R.List)
				R.List = new (EC_EngineNew) TArray<AActor*>();
			R.List->Empty();
			R.bStale = 0;
			R.bOwnsList = 1;
			Recording = &R;
		}
	}
	else
	{
		Caches[Best].LastUsed = Now;
	}
	if (Best >= 0)
		Source = &Caches[Best];
	else
	{
		SetUpScratch(Level, Now);
		Source = &Level->IteratorScratch;
	}
}

TArray<AActor*>* FCachedActorIterator::WalkList() const
{
	return Source->List;
}

INT FCachedActorIterator::WalkStart() const
{
	INT Start = Source->Start;
	// With three static actors recorded, Start is 3 and End 0: a full walk begins at 0, a dynamic
	// one at 3.
	if (!bDynamicOnly && Source->End >= 0 && Source->End < Source->Start)
		Start = Source->End;
	const INT Count = Source->List ? Source->List->Num : 0;
	return Start < 0 ? 0 : (Start > Count ? Count : Start);
}

INT FCachedActorIterator::WalkEnd() const
{
	if (bDynamicOnly && Source->Start < Source->End)
		return Source->End;
	return Source->List ? Source->List->Num : 0;
}

void FCachedActorIterator::RecordActor(const FActorWalkPosition& Position)
{
	if (!Recording || !Position.List || Position.Index < 0 || Position.Index >= Position.List->Num)
		return;
	AActor* A = (*Position.List)[Position.Index];
	if (!A || !A->IsA(Recording->Class))
		return;
	Recording->List->AddItem(A);
	// Start ends up just past the last static actor, which relies on static actors coming first in
	// the walk.
	if (A->ActorFlags2 & AActor::bStatic)
		Recording->Start = Recording->List->Num;
	// The 51st actor ends caching for the class, and later iterators go straight to the scratch
	// entry.
	if (Recording->List->Num > MAX_CACHED_ACTORS)
	{
		Recording->Class->bCacheActors = 0;
		ULevel::ResetActorCache(*Recording);
		Recording = nullptr;
	}
}

FCachedActorIterator::~FCachedActorIterator()
{
	// No list position is the end of the walk: an open recording is
	// dropped.
	Finish(FActorWalkPosition{nullptr, -1});
}

void FCachedActorIterator::Finish(const FActorWalkPosition& Position)
{
	// A second call does nothing, so the depth drops once per iterator.
	if (bDone)
		return;
	// A recording survives only if the walk reached the end of its source; a partial list would
	// hide actors from later walks.
	if (Recording && !(Position.List == Source->List && Position.Index == WalkEnd()))
		ULevel::ResetActorCache(*Recording);
	Recording = nullptr;
	bDone = 1;
	Level->IteratorDepth--;
}
