// The frame and list queries the player controller and the weapons share:
// a point at an actor's local offset, the inventory item of an exact
// class (a chain that loops ends), and an emitter's active particle
// emitters.
#include "engine/actor/InventoryActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "game/rules/FireOrigins.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	struct FrameQueries : public FGamePawnTest
	{
		FString Named(const char* What)
		{
			static INT Made = 0;
			return FString::Printf("%s%d", What, Made++);
		}
	};
}

TEST_F(FrameQueries, AnOffsetPointTurnsWithTheActor)
{
	AActor* A = Make<AInventory>(*Named("OffsetActor"));
	ASSERT_NE(A, nullptr);
	A->Location = FVector(100.f, 200.f, 300.f);
	A->Rotation = FRotator(0, 16384, 0);
	const FVector P = GetActorOffsetPoint(A, FVector(10.f, 0.f, 5.f));
	EXPECT_NEAR(P.X, 100.f, 1e-3f);
	EXPECT_NEAR(P.Y, 210.f, 1e-3f);
	EXPECT_NEAR(P.Z, 305.f, 1e-3f);
	FVector X, Y, Z;
	GetRotatorAxes(FRotator(0, 0, 0), X, Y, Z);
	EXPECT_EQ(X, FVector(1.f, 0.f, 0.f));
	EXPECT_EQ(Z, FVector(0.f, 0.f, 1.f));
}

TEST_F(FrameQueries, TheInventoryOfAnExactClassAndALoopedChainEnds)
{
	AActor* Holder = Make<AInventory>(*Named("InventoryHolder"));
	AInventory* First = Make<AInventory>(*Named("InventoryFirst"));
	AInventory* Second = Make<AInventory>(*Named("InventorySecond"));
	ASSERT_TRUE(Holder && First && Second);
	Holder->Inventory = First;
	First->Inventory = Second;
	EXPECT_EQ(FindInventoryOfClass(Holder, AInventory::GetClassObject()), First);
	// No subclass matches: the plain actor class is an ancestor of every item.
	EXPECT_EQ(FindInventoryOfClass(Holder, AActor::GetClassObject()), nullptr);
	// A chain that comes back on itself gives up.
	Second->Inventory = First;
	EXPECT_EQ(FindInventoryOfClass(Holder, AEmitter::GetClassObject()), nullptr);
	Second->Inventory = nullptr;
	Holder->Inventory = First->Inventory = nullptr;
	EXPECT_EQ(FindInventoryOfClass(nullptr, AInventory::GetClassObject()), nullptr);
}

TEST_F(FrameQueries, AnEmitterIsActiveWhileOneOfItsEmittersIsNotDisabled)
{
	AEmitter* E = Make<AEmitter>(*Named("ActiveEmitter"));
	ASSERT_NE(E, nullptr);
	EXPECT_FALSE(HasActiveEmitter(E));
	auto* Off = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), E, FName(*Named("Off"), FNAME_Add), 0);
	auto* On = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), E, FName(*Named("On"), FNAME_Add), 0);
	ASSERT_TRUE(Off && On);
	Off->EmitterFlags |= UParticleEmitter::bDisabled;
	const TArray<UParticleEmitter*> Before = E->Emitters;
	E->Emitters.Empty();
	E->Emitters.AddItem(Off);
	EXPECT_FALSE(HasActiveEmitter(E));
	E->Emitters.AddItem(On);
	EXPECT_TRUE(HasActiveEmitter(E));
	EXPECT_FALSE(HasActiveEmitter(Off->IsA(AActor::GetClassObject()) ? (AActor*)Off : nullptr));
	E->Emitters = Before;
}
