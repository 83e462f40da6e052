// The decoration list: its class, the copy counts that the online
// begin-play walk of a volume draws from map data (bounded), the random
// numbers that walk takes, and the release of the entries' storage.
#include "core/base/CoreGlobals.h"
#include "core/base/Random.h"
#include "engine/actor/DecorationList.h"
#include "engine/actor/Volumes.h"
#include "platform/VectorUnit.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>
#include <set>

namespace
{
	FDecorationEntry Entry(FLOAT From, FLOAT To)
	{
		FDecorationEntry E{};
		E.CountFrom = From;
		E.CountTo = To;
		return E;
	}

	// Whether PostBeginPlay of Volume took exactly Draws numbers of the
	// shared generator.
	::testing::AssertionResult TakesDraws(AVolume* Volume, INT Draws)
	{
		PlatformVfpuSeed(1234u);
		Volume->PostBeginPlay();
		const FLOAT After = RandomFloat();
		PlatformVfpuSeed(1234u);
		for (INT i = 0; i < Draws; i++)
			RandomFloat();
		const FLOAT Expected = RandomFloat();
		if (After == Expected)
			return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << "not " << Draws << " draws";
	}

	// Forwards to the engine's allocator and counts the frees of one block.
	struct FFreeCounter : FMalloc
	{
		FMalloc* Inner = nullptr;
		void* Watched = nullptr;
		INT Frees = 0;
		void* Malloc(DWORD Size, const TCHAR* Tag) override { return Inner->Malloc(Size, Tag); }
		void* Realloc(void* Ptr, DWORD Size, const TCHAR* Tag) override
		{
			Count(Ptr && !Size ? Ptr : nullptr);
			return Inner->Realloc(Ptr, Size, Tag);
		}
		void Free(void* Ptr) override
		{
			Count(Ptr);
			Inner->Free(Ptr);
		}
		void Count(void* Ptr) { Frees += Ptr && Ptr == Watched; }
	};

	using DecorationLists = ControllerWorld;
}

TEST_F(DecorationLists, TheClassIsAKeypointOfTheEnginePackage)
{
	UClass* Class = ADecorationList::GetClassObject();
	EXPECT_STREQ(Class->GetName(), "DecorationList");
	EXPECT_STREQ(Class->GetOuter()->GetName(), "Engine");
	EXPECT_EQ(Class->GetSuperClass(), AKeypoint::GetClassObject());
	EXPECT_NE(FindField<UProperty>(Class, "Decorations"), nullptr) << "its script part links";
	EXPECT_NE(FindField<UProperty>(AVolume::GetClassObject(), "DecorationList"), nullptr);
	EXPECT_EQ(Spawn<AVolume>("Plain")->DecorationList, nullptr);
}

TEST_F(DecorationLists, CopyCountsAreCutToTheBound)
{
	const FLOAT NaN = std::nanf("");
	const struct
	{
		FLOAT From, To, R;
		INT Expected;
	} Cases[] = {
		{2.f, 5.f, 0.f, 2},
		{2.f, 5.f, 0.5f, 3},
		{2.f, 5.f, 0.999f, 4},
		{5.f, 2.f, 0.5f, 3}, // the ends either way round
		{0.f, 0.f, 0.7f, 0},
		{-9.f, -1.f, 0.5f, 0}, // below 0: none
		{1e9f, 1e9f, 0.5f, ADecorationList::MaxCopiesPerEntry},
		{0.f, 1e30f, 1.f, ADecorationList::MaxCopiesPerEntry},
		{NaN, 3.f, 0.5f, 0},
		{-1e30f, 1e30f, 0.5f, 0}, // infinite minus infinite
	};
	for (const auto& C : Cases)
		EXPECT_EQ(ADecorationList::CopyCount(Entry(C.From, C.To), C.R), C.Expected) << C.From << ".." << C.To << " r " << C.R;
	EXPECT_EQ(ADecorationList::MaxCopiesPerEntry, 64);
	EXPECT_EQ(ADecorationList::MaxCopiesPerList, 1024);
}

TEST_F(DecorationLists, TheVolumesBeginPlayTakesOneDrawPerEntryAndThreePerCopyOnline)
{
	AVolume* Bare = Spawn<AVolume>("Bare");
	AVolume* WithEmpty = Spawn<AVolume>("WithEmpty");
	AVolume* WithList = Spawn<AVolume>("WithList");
	AVolume* WithHuge = Spawn<AVolume>("WithHuge");
	WithEmpty->DecorationList = Spawn<ADecorationList>("Empty");
	ADecorationList* List = Spawn<ADecorationList>("List");
	List->Decorations.AddItem(Entry(3.f, 3.f));
	List->Decorations.AddItem(Entry(0.f, 0.f));
	List->Decorations.AddItem(Entry(1.f, 1.f));
	WithList->DecorationList = List;
	// Map data asking for far more copies than the bounds allow: 64 a
	// entry, 1024 in all (16 entries), the rest not walked.
	ADecorationList* Huge = Spawn<ADecorationList>("Huge");
	for (INT i = 0; i < 40; i++)
		Huge->Decorations.AddItem(Entry(1e9f, 2e9f));
	WithHuge->DecorationList = Huge;

	EXPECT_TRUE(TakesDraws(Bare, 0));
	EXPECT_TRUE(TakesDraws(WithEmpty, 0));
	EXPECT_TRUE(TakesDraws(WithList, 3 + 3 * (3 + 0 + 1)));
	EXPECT_EQ(Huge->DrawCopies(), ADecorationList::MaxCopiesPerList);
	EXPECT_TRUE(TakesDraws(WithHuge, 16 * (1 + 3 * 64)));
	// Nothing is placed and the lists stay as they were.
	EXPECT_EQ(List->Decorations.Num, 3);
	EXPECT_EQ(Level->Actors.Num, 8 + 1);

	// The offline build runs the actor's begin-play only.
	BuildConfig = BUILD_Offline;
	EXPECT_TRUE(TakesDraws(WithList, 0));
	EXPECT_TRUE(TakesDraws(WithHuge, 0));
}

TEST_F(DecorationLists, DestroyingAListReleasesItsEntriesOnce)
{
	ADecorationList* Full = Spawn<ADecorationList>("Full");
	ADecorationList* Empty = Spawn<ADecorationList>("EmptyList");
	for (INT i = 0; i < 5; i++)
		Full->Decorations.AddItem(Entry(1.f, 2.f));
	FFreeCounter Counter;
	Counter.Inner = GlobalAllocator;
	Counter.Watched = Full->Decorations.Data;
	EXPECT_EQ(Empty->Decorations.Data, nullptr) << "an empty list holds no storage to release";
	GlobalAllocator = &Counter;
	EXPECT_TRUE(Level->DestroyActor(Full, 0));
	EXPECT_TRUE(Level->DestroyActor(Empty, 0));
	Level->CleanupDestroyed(1);
	UObject::CollectGarbage(OF_Importable);
	GlobalAllocator = Counter.Inner;
	EXPECT_EQ(Counter.Frees, 1);
}
