// Walks over a level's actors of a class through the level's class caches:
// what a walk runs over, what it records, and when caches are kept,
// reused, dropped or never made.
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/ActorIteration.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
	struct FWalked
	{
		std::vector<AActor*> Visited;
		FActorCache* Source = nullptr;
		FActorCache* Recording = nullptr;
	};

	// A walker as the iterator natives walk: over the source from its start
	// to its end, every entry of the class recorded; Inside runs after each
	// visit; the walk stops after StopAfter visits when that is positive.
	FWalked Walk(ULevel* Level, UClass* Class, bool bDynamicOnly, INT StopAfter = 0, const std::function<void()>& Inside = {})
	{
		FCachedActorIterator It(Level, Class, bDynamicOnly);
		FWalked W;
		W.Source = It.Source;
		W.Recording = It.Recording;
		FActorWalkPosition P{It.WalkList(), It.WalkStart()};
		const INT End = It.WalkEnd();
		for (; P.Index < End; P.Index++)
		{
			AActor* A = (*P.List)[P.Index];
			if (!A || !A->IsA(Class))
				continue;
			It.RecordActor(P);
			W.Visited.push_back(A);
			if (Inside)
				Inside();
			if (StopAfter > 0 && (INT)W.Visited.size() == StopAfter)
				break;
		}
		It.Finish(P);
		return W;
	}

	struct ActorIteration : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		UClass* C = nullptr;
		UClass* D = nullptr;
		UClass* E = nullptr;
		AActor *C1 = nullptr, *C2 = nullptr, *D1 = nullptr, *E1 = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "WalkMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Spawn(ALevelInfo::GetClassObject());
			C = NewClass("WalkC", AActor::GetClassObject());
			D = NewClass("WalkD", C);
			E = NewClass("WalkE", AActor::GetClassObject());
			C1 = Spawn(C);
			E1 = Spawn(E);
			D1 = Spawn(D);
			C2 = Spawn(C);
		}
		void TearDown() override { StopPackageSystem(); }
		UClass* NewClass(const TCHAR* Name, UClass* Super)
		{
			UClass* Class = MakeScriptClass(Map, Name, Super);
			FinishScriptClass(Class);
			((AActor*)Class->GetDefaultObject())->Role = AActor::ROLE_Authority;
			return Class;
		}
		AActor* Spawn(UClass* Class) { return Level->SpawnActor(Class, FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1); }
		FActorCache* CacheOf(UClass* Class)
		{
			for (FActorCache& Cache : Level->ActorCaches)
				if (Cache.Class == Class)
					return &Cache;
			return nullptr;
		}
		std::vector<AActor*> Listed(FActorCache* Cache) { return std::vector<AActor*>(Cache->List->begin(), Cache->List->end()); }
	};
}

TEST_F(ActorIteration, AFullWalkRecordsACacheThatTheNextWalkRunsOver)
{
	const FWalked First = Walk(Level, C, false);
	EXPECT_EQ(First.Source, &Level->IteratorScratch);
	ASSERT_NE(First.Recording, nullptr);
	EXPECT_EQ(First.Visited, (std::vector<AActor*>{C1, D1, C2}));
	ASSERT_EQ(CacheOf(C), First.Recording);
	EXPECT_EQ(Listed(CacheOf(C)), First.Visited);

	const FWalked Second = Walk(Level, C, false);
	EXPECT_EQ(Second.Source, CacheOf(C));
	EXPECT_EQ(Second.Recording, nullptr);
	EXPECT_EQ(Second.Visited, First.Visited);
	EXPECT_EQ(Level->IteratorDepth, 0);

	// A walk left early keeps no cache; the next one records again.
	Level->ResetActorCache(*CacheOf(C));
	Walk(Level, C, false, 1);
	EXPECT_EQ(CacheOf(C), nullptr);
	EXPECT_NE(Walk(Level, C, false).Recording, nullptr);
	EXPECT_NE(CacheOf(C), nullptr);
}

TEST_F(ActorIteration, AWalkLeftWithoutFinishingClosesAsAnIncompleteOne)
{
	{
		FCachedActorIterator It(Level, C, false);
		FActorWalkPosition P{It.WalkList(), It.WalkStart()};
		for (; P.Index < It.WalkEnd(); P.Index++)
			if (AActor* A = (*P.List)[P.Index]; A && A->IsA(C))
				It.RecordActor(P);
		EXPECT_EQ(Level->IteratorDepth, 1);
	}
	EXPECT_EQ(Level->IteratorDepth, 0);
	EXPECT_EQ(CacheOf(C), nullptr) << "no walk end was reached";
	// A finished walk is not closed again.
	{
		FCachedActorIterator It(Level, E, false);
		It.Finish(FActorWalkPosition{It.WalkList(), It.WalkEnd()});
	}
	EXPECT_EQ(Level->IteratorDepth, 0);
	EXPECT_NE(CacheOf(E), nullptr);
}

TEST_F(ActorIteration, CachesServeWalksTheyHoldEveryActorOf)
{
	// A cache recorded by a dynamic-only walk lacks the static actors: a
	// full walk does not run over it and records into its slot.
	Level->FirstDynamicActor = 2;
	const FWalked Dynamic = Walk(Level, C, true);
	EXPECT_EQ(Dynamic.Visited, (std::vector<AActor*>{D1, C2}));
	FActorCache* Slot = CacheOf(C);
	ASSERT_NE(Slot, nullptr);
	EXPECT_EQ(Slot->End, -1);
	const FWalked Full = Walk(Level, C, false);
	EXPECT_EQ(Full.Source, &Level->IteratorScratch);
	EXPECT_EQ(Full.Recording, Slot);
	EXPECT_EQ(Full.Visited, (std::vector<AActor*>{C1, D1, C2}));
	EXPECT_EQ(Slot->End, 0);

	// A walk over the subclass D runs over C's cache and records D's.
	const FWalked Sub = Walk(Level, D, false);
	EXPECT_EQ(Sub.Source, Slot);
	ASSERT_NE(Sub.Recording, nullptr);
	EXPECT_NE(Sub.Recording, Slot);
	EXPECT_EQ(Sub.Visited, (std::vector<AActor*>{D1}));
	EXPECT_EQ(Walk(Level, D, false).Source, CacheOf(D));

	// Spawning a D makes the caches of D and C stale, not E's; the next
	// walk over D records a cache that holds the new actor.
	Walk(Level, E, false);
	AActor* D2 = Spawn(D);
	EXPECT_TRUE(CacheOf(C)->bStale);
	EXPECT_TRUE(CacheOf(D)->bStale);
	EXPECT_FALSE(CacheOf(E)->bStale);
	const FWalked Fresh = Walk(Level, D, false);
	EXPECT_NE(Fresh.Recording, nullptr);
	EXPECT_EQ(Fresh.Visited, (std::vector<AActor*>{D1, D2}));
	EXPECT_EQ(Listed(CacheOf(D)), Fresh.Visited);
	EXPECT_EQ(CacheOf(C), nullptr) << "dropped when the walk opened";

	// Destroying one does the same.
	Level->DestroyActor(D2, 0);
	EXPECT_TRUE(CacheOf(D)->bStale);
}

TEST_F(ActorIteration, AWalkInsideAWalkRunsOverTheWholeList)
{
	FWalked Inner;
	const FWalked Outer = Walk(Level, C, false, 0, [&] {
		if (Inner.Source)
			return;
		Inner = Walk(Level, D, false);
	});
	EXPECT_EQ(Inner.Source, &Level->IteratorScratch);
	EXPECT_EQ(Inner.Recording, nullptr);
	EXPECT_EQ(Inner.Visited, (std::vector<AActor*>{D1}));
	EXPECT_EQ(CacheOf(D), nullptr);
	EXPECT_NE(CacheOf(C), nullptr) << "the outer walk still records";
	EXPECT_EQ(Outer.Visited.size(), 3u);
	EXPECT_EQ(Level->IteratorDepth, 0);
}

TEST_F(ActorIteration, AClassWithMoreThanFiftyActorsIsNeverCachedAgain)
{
	for (INT i = 0; i < 50; i++)
		Spawn(E);
	const FWalked Walked = Walk(Level, E, false);
	EXPECT_EQ(Walked.Visited.size(), 51u);
	EXPECT_EQ(CacheOf(E), nullptr);
	EXPECT_EQ(E->bCacheActors, 0u);
	const FWalked Again = Walk(Level, E, false);
	EXPECT_EQ(Again.Source, &Level->IteratorScratch);
	EXPECT_EQ(Again.Recording, nullptr);
	EXPECT_EQ(C->bCacheActors, 1u);
}

TEST_F(ActorIteration, TheOldestSlotIsNotRecordedIntoWhileItServesTheWalk)
{
	// C's cache is the oldest of ten full slots.
	Walk(Level, C, false);
	ASSERT_EQ(CacheOf(C), &Level->ActorCaches[0]);
	for (INT i = 1; i < ULevel::ACTOR_CACHES; i++)
	{
		UClass* K = NewClass(*FString::Printf("WalkK%d", i), AActor::GetClassObject());
		Spawn(K);
		Walk(Level, K, false);
	}
	ASSERT_EQ(Level->ActorCaches[ULevel::ACTOR_CACHES - 1].Class->GetFName(), FName("WalkK9"));
	Level->ActorCaches[0].LastUsed = -1.f;

	const FWalked Sub = Walk(Level, D, false);
	EXPECT_EQ(Sub.Source, &Level->ActorCaches[0]);
	ASSERT_NE(Sub.Recording, nullptr);
	EXPECT_NE(Sub.Recording, Sub.Source);
	EXPECT_EQ(Sub.Visited, (std::vector<AActor*>{D1}));
	EXPECT_EQ(Listed(&Level->ActorCaches[0]), (std::vector<AActor*>{C1, D1, C2}));
	EXPECT_EQ(Listed(CacheOf(D)), (std::vector<AActor*>{D1}));
}
