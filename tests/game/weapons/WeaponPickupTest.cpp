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
		// A K98 lying in the second room since the clock's now, rule 0.
		AjexWeaponPickup* DroppedK98()
		{
			auto* Pickup = Place<AjexWeaponPickup>(AjexWeaponPickup::GetClassObject(), FVector(900.f, 400.f, 40.f));
			if (Pickup)
			{
				Pickup->InventoryType = AWeapDEK98_::GetClassObject();
				Pickup->DropTime = World.Info->TimeSeconds;
				Pickup->PickupRule = AjexWeaponPickup::PICKUP_CarryLimit;
			}
			return Pickup;
		}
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

	AjexWeaponPickup* Other = DroppedK98();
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
	// The westmost point of the map's list (the first of equals).
	UActorLite* West = nullptr;
	for (UActorLite* P = World.Info->NavigationPointList; P; P = P->NextNavPoint)
		if (!West || P->Location.X < West->Location.X)
			West = P;
	ASSERT_NE(West, nullptr);
	AjexWeaponPickup* Pickup = DroppedK98();
	ASSERT_NE(Pickup, nullptr);
	UFunction* F = FindObject<UFunction>(AjexWeaponPickup::GetClassObject(), "GetPickupPoint");
	ASSERT_TRUE(F && F->NativeEntry);
	auto PointFrom = [&](FLOAT Distance) {
		Pickup->Location = West->Location - FVector(Distance, 0.f, 0.f);
		FScriptAssembler Code;
		Code.FinalCall(F).EndParms();
		return RunScriptCall<UObject*>(Pickup, Code);
	};
	EXPECT_EQ(PointFrom(10000.f), nullptr) << "10000 away is not within";
	EXPECT_EQ(PointFrom(9999.f), West);
	EXPECT_EQ(PointFrom(100.f), West);
	// In the second room, a path node of that room is the nearest.
	Pickup->Location = FVector(900.f, 400.f, 40.f);
	UActorLite* Near = Pickup->GetPickupPoint();
	ASSERT_NE(Near, nullptr);
	for (UActorLite* P = World.Info->NavigationPointList; P; P = P->NextNavPoint)
		EXPECT_GE((P->Location - Pickup->Location).SizeSquared(), (Near->Location - Pickup->Location).SizeSquared());
}
