// The frame and list queries the player controller and the weapons share:
// a point at an actor's local offset, the inventory item of an exact
// class (a chain that loops ends), and an emitter's active particle
// emitters.
#include "engine/actor/InventoryActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "game/rules/FireOrigins.h"
#include "game/weapons/JexWeapon.h"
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

TEST_F(FrameQueries, TheFireOriginRulesOfTheHoldersPointAndTheWeaponsAxes)
{
	AjexPawn* Holder = Pawn(*Named("FireHolder"));
	auto* Attachment = Make<AjexWeaponAttachment>(*Named("FireAttachment"));
	auto* Weapon = Make<AjexWeapon>(*Named("FireWeapon"));
	ASSERT_TRUE(Holder && Attachment && Weapon);
	Attachment->Instigator = Holder;
	Holder->Weapon = Weapon;
	Holder->Rotation = FRotator(0, 16384, 0);
	// Rule 0 for a holder drawn as DrawType 8: its own point, raised more
	// only while it crouches.
	Attachment->FireOriginRule = 0;
	Attachment->FireForwardOffset = 20.f;
	Attachment->FireUpOffset = 30.f;
	Attachment->CrouchFireUpOffset = -15.f;
	const BYTE DrawTypeBefore = Holder->DrawType;
	Holder->DrawType = 8;
	FVector O = GetFireOrigin(Attachment);
	EXPECT_NEAR(O.X, Holder->Location.X, 1e-3f);
	EXPECT_NEAR(O.Y, Holder->Location.Y + 20.f, 1e-3f);
	EXPECT_NEAR(O.Z, Holder->Location.Z + 30.f, 1e-3f);
	Holder->PawnFlags1 |= APawn::bIsCrouched;
	EXPECT_NEAR(GetFireOrigin(Attachment).Z, Holder->Location.Z + 15.f, 1e-3f);
	Holder->PawnFlags1 &= ~APawn::bIsCrouched;
	Holder->DrawType = DrawTypeBefore;
	// Rule 2: the weapon's location along its own axes.
	Attachment->FireOriginRule = 2;
	Weapon->Location = FVector(10.f, 20.f, 30.f);
	Weapon->Rotation = FRotator(0, 0, 0);
	Attachment->WeaponFireOffset[0] = 5.f;
	Attachment->WeaponFireOffset[1] = 6.f;
	Attachment->WeaponFireOffset[2] = 7.f;
	O = GetFireOrigin(Attachment);
	EXPECT_NEAR(O.X, 15.f, 1e-3f);
	EXPECT_NEAR(O.Y, 26.f, 1e-3f);
	EXPECT_NEAR(O.Z, 37.f, 1e-3f);
	// Without the holder's weapon, or out of the table: the zero vector.
	Holder->Weapon = nullptr;
	EXPECT_EQ(GetFireOrigin(Attachment), FVector(0.f, 0.f, 0.f));
	Attachment->FireOriginRule = 4;
	EXPECT_EQ(GetFireOrigin(Attachment), FVector(0.f, 0.f, 0.f));
	// A bone of the soldier's skeleton gives its frame; a missing bone, or
	// an actor without a mesh, the unit frame.
	EXPECT_EQ(GetActorBoneCoords(Holder, FName("NoSuchBone", FNAME_Add)).Origin, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(GetActorTagCoords(Weapon, FName("Muzzle", FNAME_Add)).XAxis, FVector(1.f, 0.f, 0.f));
}
