// The frame and list queries the player controller and the weapons share:
// a point at an actor's local offset, the inventory item of an exact
// class (a chain that loops ends), and an emitter's active particle
// emitters.
#include "engine/actor/InventoryActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/MeshLink.h"
#include "game/pawns/InfantrySides.h"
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

// A mesh without a skeleton that has an instance answers the instance's
// bone 0 for any tag, not the unit frame.
TEST_F(FrameQueries, AMeshWithoutASkeletonGivesItsInstancesFirstBone)
{
	auto* Body = Soldier<AInfantryUSA>(*Named("TagSoldier"), 1);
	AActor* Plain = Make<AInventory>(*Named("TagPlain"));
	ASSERT_TRUE(Body && Plain);
	UObject* Instance = MeshLink->GetInstance(Body->Mesh, Body);
	ASSERT_NE(Instance, nullptr);
	auto* Lod = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Plain, FName(*Named("TagLod"), FNAME_Add), 0);
	ASSERT_NE(Lod, nullptr);
	Plain->Mesh = Lod;
	EXPECT_EQ(GetActorTagCoords(Plain, FName("NoSuchTag", FNAME_Add)).Origin, FVector(0.f, 0.f, 0.f)) << "no instance: the unit frame";
	Plain->MeshInstance = (UMeshInstance*)Instance;
	const FCoords First = MeshLink->GetBoneCoordsAt(Instance, 0);
	EXPECT_NE(First.Origin, FVector(0.f, 0.f, 0.f));
	const FCoords Tag = GetActorTagCoords(Plain, FName("NoSuchTag", FNAME_Add));
	EXPECT_EQ(Tag.Origin, First.Origin);
	EXPECT_EQ(Tag.XAxis, First.XAxis);
	Plain->MeshInstance = nullptr;
	Plain->Mesh = nullptr;
}

// Rules 1 and 3 on the soldier's skeleton: the bone with the fire
// rotation's offsets (rule 2 while the attachment asks for the weapon's
// axes), and the weapon's own tag, which moves with the weapon.
TEST_F(FrameQueries, TheBoneAndWeaponTagRulesOnTheSoldiersSkeleton)
{
	auto* Holder = Soldier<AInfantryUSA>(*Named("RuleSoldier"), 1);
	auto* Attachment = Make<AjexWeaponAttachment>(*Named("RuleAttachment"));
	auto* Weapon = Make<AjexWeapon>(*Named("RuleWeapon"));
	ASSERT_TRUE(Holder && Attachment && Weapon);
	Attachment->Instigator = Holder;
	Holder->Weapon = Weapon;
	const FName Hand("rifle_hold", FNAME_Add);

	Attachment->FireOriginRule = 1;
	Attachment->FireBoneActor = Holder;
	Attachment->FireBoneName = Hand;
	Attachment->FireBoneOffset[0] = 10.f;
	Attachment->FireBoneOffset[1] = 0.f;
	Attachment->FireBoneOffset[2] = 2.f;
	const FVector Bone = GetActorBoneCoords(Holder, Hand).Origin;
	EXPECT_LT((Bone - Holder->Location).Size(), 100.f) << "the hand bone is on the soldier";
	// Without a "GetFireRotation" of its script the fire rotation is zero.
	const FVector ByBone = GetFireOrigin(Attachment);
	EXPECT_NEAR(ByBone.X, Bone.X + 10.f, 1e-3f);
	EXPECT_NEAR(ByBone.Y, Bone.Y, 1e-3f);
	EXPECT_NEAR(ByBone.Z, Bone.Z + 2.f, 1e-3f);
	Attachment->ActorFlags1 |= AActor::bFireOriginByWeaponAxes;
	Weapon->Location = FVector(10.f, 20.f, 30.f);
	Weapon->Rotation = FRotator(0, 0, 0);
	Attachment->WeaponFireOffset[0] = 5.f;
	Attachment->WeaponFireOffset[1] = Attachment->WeaponFireOffset[2] = 0.f;
	EXPECT_EQ(GetFireOrigin(Attachment), FVector(15.f, 20.f, 30.f)) << "rule 2 in its place";
	Attachment->ActorFlags1 &= ~AActor::bFireOriginByWeaponAxes;

	// Rule 3: the weapon's tag, here on a soldier's skeleton of its own
	// 100 units beside the holder's: the weapon's, not the holder's.
	Attachment->FireOriginRule = 3;
	Attachment->ThirdPersonFireTag = FName("HandTag", FNAME_Add);
	Weapon->Mesh = Holder->Mesh;
	Weapon->Location = Holder->Location + FVector(100.f, 0.f, 0.f);
	Weapon->Rotation = Holder->Rotation;
	const FVector HolderTag = GetActorTagCoords(Holder, Attachment->ThirdPersonFireTag).Origin;
	const FVector WeaponTag = GetFireOrigin(Attachment);
	EXPECT_NE(HolderTag, FVector(0.f, 0.f, 0.f));
	EXPECT_NEAR(WeaponTag.X - HolderTag.X, 100.f, 1e-2f);
	EXPECT_NEAR(WeaponTag.Y, HolderTag.Y, 1e-2f);
	EXPECT_NEAR(WeaponTag.Z, HolderTag.Z, 1e-2f);
	Holder->Weapon = nullptr;
	EXPECT_EQ(GetFireOrigin(Attachment), FVector(0.f, 0.f, 0.f)) << "no weapon";
	Weapon->Mesh = nullptr;
}
