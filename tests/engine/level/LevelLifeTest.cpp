// Ten thousand actors spawned into a level with actor collision and
// destroyed in random order across its ticks, half by their own life span
// inside the tick and half between ticks, while they touch each other and
// the level info: after the final purge and a garbage collection nothing
// of them is left.
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
	INT CountShapedActors()
	{
		INT Count = 0;
		for (TObjectIterator<AShapedActor> It; It; ++It)
			if (*It != AShapedActor::GetClassObject()->GetDefaultObject())
				Count++;
		return Count;
	}
}

TEST(LevelLife, TenThousandActorsComeAndGoWithoutATrace)
{
	constexpr INT ACTORS = 10000;
	constexpr INT DESTROYED_BETWEEN_TICKS = 150;
	StartPackageSystem();
	RegisterEngineClasses();
	UPackage* Map = UObject::CreatePackage(nullptr, "LifeMap");
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), OF_Importable);
	ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), OF_Importable);
	Info->Level = Info;
	Info->OwningLevel = Level;
	Info->TimeDilation = 1.f;
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Level->Actors.AddItem(Info);
	Level->FirstDynamicActor = 1;
	Level->SwitchActorCollision(1, 0);
	ASSERT_NE(Level->Hash, nullptr);

	AShapedActor* Defaults = (AShapedActor*)AShapedActor::GetClassObject()->GetDefaultObject();
	Defaults->Shape = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), OF_Importable);
	Defaults->Role = AActor::ROLE_Authority;
	Defaults->ActorFlags4 |= AActor::bCollideActors;
	Defaults->CollisionRadius = 20.f;
	Defaults->CollisionHeight = 40.f;

	std::mt19937 Random(23);
	auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
	std::vector<AActor*> DestroyedByTest;
	AActor* Previous = nullptr;
	for (INT i = 0; i < ACTORS; i++)
	{
		const FVector Place(Uniform(-3000.f, 3000.f), Uniform(-3000.f, 3000.f), Uniform(-300.f, 300.f));
		AActor* A = Level->SpawnActor(AShapedActor::GetClassObject(), FName(), Place, FRotator(), nullptr, i % 2);
		ASSERT_NE(A, nullptr) << i;
		A->InterlacedTick = (BYTE)(i % 4);
		if (i % 2)
			A->RemainingLifetime = Uniform(0.05f, 3.f);
		else
			DestroyedByTest.push_back(A);
		if (Previous)
			AActor::BeginMutualTouch(A, Previous);
		if (i % 100 == 0)
			AActor::BeginMutualTouch(A, Info);
		Previous = A;
	}
	Level->ReconfigureInterlacedTicks();
	EXPECT_EQ(CountShapedActors(), ACTORS);
	EXPECT_GT(Info->Touching.Num, 0);
	std::shuffle(DestroyedByTest.begin(), DestroyedByTest.end(), Random);

	// Destroyed actors are only ever named again by the level itself: the
	// test forgets each one as it destroys it.
	// What stays: the level info and the default physics volume that the
	// first zone update spawned.
	auto Resident = [&]() { return 1 + (Info->PhysicsVolume ? 1 : 0); };
	INT Frames = 0;
	for (; Frames < 1000 && (Level->Actors.Num > Resident() || !DestroyedByTest.empty()); Frames++)
	{
		for (INT n = 0; n < DESTROYED_BETWEEN_TICKS && !DestroyedByTest.empty(); n++)
		{
			EXPECT_TRUE(Level->DestroyActor(DestroyedByTest.back(), 0));
			DestroyedByTest.pop_back();
		}
		EngineFrameCounter = Frames;
		Level->Tick(2, 1.f / 30.f);
	}
	EXPECT_LT(Frames, 1000);
	ASSERT_EQ(Level->Actors.Num, Resident());

	Level->CleanupDestroyed(1);
	UObject::CollectGarbage(OF_Importable);
	EXPECT_EQ(CountShapedActors(), 0);
	EXPECT_EQ(Level->FirstDeleted, nullptr);
	EXPECT_EQ(Info->Touching.Num, 0);
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	const FLOAT R = FCollisionOctree::RootHalfSize;
	EXPECT_EQ(Level->Hash->ActorsInBox(Mem, nullptr, FBox(FVector(-R, -R, -R), FVector(R, R, R))), nullptr);
	Mark.Pop();
	EXPECT_TRUE(Level->Hash->VerifyTree());
	StopPackageSystem();
}
