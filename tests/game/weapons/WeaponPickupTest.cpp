// The game's weapon pickup in the running sample mission: whether a pawn
// may take it (as its script asks), by its drop time, the pawn's claim,
// what the pawn carries and the pickup's rule, over an inventory chain
// that may loop; the navigation point to fetch it from.
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/weapons/WeaponClasses.h"
#include "game/weapons/WeaponPickups.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <cstring>

namespace
{
	INT PlacedForPickups = 0;

	struct WeaponPickups : public FGamePawnTest
	{
		template<class T = AActor> T* Place(UClass* Class, const FVector& At)
		{
			T* A = (T*)World.Level->SpawnActor(Class, FName(*FString::Printf("PickupTest%d", ++PlacedForPickups), FNAME_Add), At, FRotator(), nullptr, 1);
			EXPECT_NE(A, nullptr) << Class->GetName();
			if (A)
				Made.push_back(A);
			return A;
		}
		// The map's K98 in the second room ("K98Pickup0"), lying there since
		// the clock's now under rule 0; put back where the map placed it.
		AjexWeaponPickup* DroppedK98()
		{
			AjexWeaponPickup* Pickup = nullptr;
			for (INT i = 0; i < World.Level->Actors.Num && !Pickup; i++)
				if (AActor* A = World.Level->Actors[i]; A && strcmp(A->GetName(), "K98Pickup0") == 0)
					Pickup = Cast<AjexWeaponPickup>(A);
			EXPECT_NE(Pickup, nullptr) << "the sample's dropped K98";
			if (Pickup)
			{
				EXPECT_EQ(Pickup->InventoryType, AWeapDEK98_::GetClassObject());
				EXPECT_EQ(Pickup->PickupRule, AjexWeaponPickup::PICKUP_CarryLimit);
				Placed = Pickup->Location;
				Pickup->DropTime = World.Info->TimeSeconds;
				Sample = Pickup;
			}
			return Pickup;
		}
		// A second pickup of the test's own, for a claim elsewhere.
		AjexWeaponPickup* AnotherPickup()
		{
			return Place<AjexWeaponPickup>(AjexWeaponPickup::GetClassObject(), FVector(900.f, 400.f, 40.f));
		}
		void TearDown() override
		{
			if (Sample)
			{
				Sample->Location = Placed;
				Sample->DropTime = 0.f;
				Sample->PickupRule = AjexWeaponPickup::PICKUP_CarryLimit;
			}
			FGamePawnTest::TearDown();
		}
		AjexWeaponPickup* Sample = nullptr;
		FVector Placed;
		// Items of the classes given, in that order on P's chain.
		std::vector<AInventory*> Carry(APawn* P, std::initializer_list<UClass*> Classes)
		{
			std::vector<AInventory*> Items;
			for (UClass* Class : Classes)
				Items.push_back(Place<AInventory>(Class, P->Location));
			for (size_t i = 0; i < Items.size(); i++)
				if (Items[i])
					Items[i]->Inventory = i + 1 < Items.size() ? Items[i + 1] : nullptr;
			P->Inventory = Items.empty() ? nullptr : Items[0];
			return Items;
		}
		// CheckIfPickupValid(P) as the pickup's script calls it.
		bool Valid(AjexWeaponPickup* Pickup, APawn* P)
		{
			UFunction* F = FindObject<UFunction>(AjexWeaponPickup::GetClassObject(), "CheckIfPickupValid");
			EXPECT_TRUE(F && F->NativeEntry);
			if (!F)
				return false;
			FScriptAssembler Code;
			Code.FinalCall(F);
			if (P)
				Code.ObjectConst(P);
			else
				Code.Token(Tok::NoObject);
			Code.EndParms();
			return RunScriptCall<UBOOL>(Pickup, Code) != 0;
		}
	};

	UClass* K98Variant()
	{
		static UClass* Class = [] {
			UClass* C = MakeScriptClass(UObject::GetTransientPackage(), "TestK98Variant", AWeapDEK98_::GetClassObject());
			FinishScriptClass(C);
			return C;
		}();
		return Class;
	}
}

TEST_F(WeaponPickups, APawnMayTakeAPickupBySecondsDroppedClaimCarriedWeaponsAndRule)
{
	AjexWeaponPickup* Pickup = DroppedK98();
	ASSERT_NE(Pickup, nullptr);
	AjexPawn* Taker = Pawn("PickupTaker", 1);
	FLOAT& Now = World.Info->TimeSeconds;
	const FLOAT Dropped = Now;

	Now = Dropped + 0.5f;
	EXPECT_FALSE(Valid(Pickup, Taker)) << "half a second after the drop";
	Now = Dropped + 1.f;
	EXPECT_TRUE(Valid(Pickup, Taker)) << "a second after the drop";
	EXPECT_FALSE(Valid(Pickup, nullptr)) << "no pawn";

	AjexWeaponPickup* Other = AnotherPickup();
	ASSERT_NE(Other, nullptr);
	Taker->ClaimedPickup = Other;
	EXPECT_FALSE(Valid(Pickup, Taker)) << "going for another pickup";
	Taker->ClaimedPickup = Pickup;
	EXPECT_TRUE(Valid(Pickup, Taker)) << "going for this one";
	Taker->ClaimedPickup = nullptr;

	Carry(Taker, {AWeapDEK98_::GetClassObject()});
	EXPECT_FALSE(Valid(Pickup, Taker)) << "already carrying a K98";
	Carry(Taker, {K98Variant()});
	EXPECT_TRUE(Valid(Pickup, Taker)) << "carrying only a kind of K98";

	const std::vector<AInventory*> Two = Carry(Taker, {AWeapUSM1_::GetClassObject(), AWeapUSThompson::GetClassObject()});
	ASSERT_EQ(Two.size(), 2u);
	EXPECT_FALSE(Valid(Pickup, Taker)) << "rule 0, two weapons counted";
	((AjexWeapon*)Two[1])->CarryExempt = 1;
	EXPECT_TRUE(Valid(Pickup, Taker)) << "rule 0, one counted and one exempt";
	((AjexWeapon*)Two[1])->CarryExempt = 0;
	Pickup->PickupRule = AjexWeaponPickup::PICKUP_Anyone;
	EXPECT_TRUE(Valid(Pickup, Taker)) << "rule 1 whatever is carried";
	Carry(Taker, {});
	Pickup->PickupRule = AjexWeaponPickup::PICKUP_NoOne;
	EXPECT_FALSE(Valid(Pickup, Taker)) << "rule 2 even when all else passes";

	// A chain a damaged package closed into a loop: the count ends.
	Pickup->PickupRule = AjexWeaponPickup::PICKUP_CarryLimit;
	const std::vector<AInventory*> Loop = Carry(Taker, {AWeapUSM1_::GetClassObject()});
	ASSERT_EQ(Loop.size(), 1u);
	Loop[0]->Inventory = Loop[0];
	EXPECT_FALSE(Valid(Pickup, Taker)) << "one weapon met again and again";
	((AjexWeapon*)Loop[0])->CarryExempt = 1;
	EXPECT_TRUE(Valid(Pickup, Taker)) << "an exempt weapon in a loop";
	Loop[0]->Inventory = nullptr;
	Taker->Inventory = nullptr;
}

TEST_F(WeaponPickups, ThePickupPointIsTheNearestNavigationPointStrictlyWithin10000Units)
{
	AjexWeaponPickup* Pickup = DroppedK98();
	ASSERT_NE(Pickup, nullptr);
	UFunction* F = FindObject<UFunction>(AjexWeaponPickup::GetClassObject(), "GetPickupPoint");
	ASSERT_TRUE(F && F->NativeEntry);
	auto Point = [&] {
		FScriptAssembler Code;
		Code.FinalCall(F).EndParms();
		return RunScriptCall<UObject*>(Pickup, Code);
	};
	auto Named = [&](const char* Name) {
		for (UActorLite* P = World.Info->NavigationPointList; P; P = P->NextNavPoint)
			if (strcmp(P->GetName(), Name) == 0)
				return P;
		return (UActorLite*)nullptr;
	};
	// Where the map put it, the second room's first path node is the nearest.
	UActorLite* B1 = Named("PathNodeB1");
	ASSERT_NE(B1, nullptr);
	EXPECT_EQ(Point(), B1);
	for (UActorLite* P = World.Info->NavigationPointList; P; P = P->NextNavPoint)
		EXPECT_GE((P->Location - Pickup->Location).SizeSquared(), (B1->Location - Pickup->Location).SizeSquared()) << P->GetName();
	// Straight above each of the room's path nodes (every other point lies
	// farther): 10000 away is not within, 9999 is.
	for (const char* Name : {"PathNodeB1", "PathNodeB2", "PathNodeB3"})
	{
		UActorLite* Node = Named(Name);
		ASSERT_NE(Node, nullptr) << Name;
		Pickup->Location = Node->Location + FVector(0.f, 0.f, 10000.f);
		EXPECT_EQ(Point(), nullptr) << Name << " 10000 below";
		Pickup->Location = Node->Location + FVector(0.f, 0.f, 9999.f);
		EXPECT_EQ(Point(), Node) << Name << " 9999 below";
	}
}
