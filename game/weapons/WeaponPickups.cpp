// The game's weapon pickup: whether a pawn may take it now and the
// navigation point to fetch it from, with their natives.
#include "game/weapons/WeaponPickups.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/FireOrigins.h"
#include "game/weapons/JexWeapon.h"
#include "net/service/JexBaseNames.h"

IMPLEMENT_CLASS(AjexWeaponPickup, "jexBase", "jexWeaponPickup", 0)

#define NATIVE_MEMBER_CLASS AjexWeaponPickup
#define NATIVE_MEMBER_NAME "jexWeaponPickup"
#define NATIVE_MEMBER_FILE "game/weapons/WeaponPickupMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The game weapons of Taker's chain that count against the carry limit.
	INT CountCarriedWeapons(APawn* Taker)
	{
		// Seen counts every item walked and bounds the loop; Count takes only the matching ones.
		INT Count = 0, Seen = 0;
		for (AInventory* Item = Taker->Inventory; Item && Seen < MaxInventoryChain; Item = Item->Inventory, Seen++)
			if (AjexPawn::IsGameWeapon(Item) && Item->IsA(AjexWeapon::GetClassObject()) && ((AjexWeapon*)Item)->CarryExempt == 0)
				Count++;
		return Count;
	}
}

void AjexWeaponPickup::Destroy()
{
	PickupActors.Empty();
	AWeaponPickup::Destroy();
}

bool AjexWeaponPickup::CheckIfPickupValid(APawn* Taker)
{
	// With a DropTime of 12 the pickup is refused until level time reaches 13. Without a level
	// there is no clock to compare, so the answer is no.
	if (!Taker || !Level || Level->TimeSeconds < DropTime + PickupDelay)
		return false;
	// A soldier with no claim, or whose claim is this very pickup, goes on to the next checks.
	if (Taker->IsA(AjexPawn::GetClassObject()))
		if (AActor* Claimed = ((AjexPawn*)Taker)->ClaimedPickup; Claimed && Claimed != this)
			return false;
	if (AInventory* Same = FindInventoryOfClass(Taker, InventoryType); Same && Same->IsA(AWeapon::GetClassObject()))
		return false;
	// One counted weapon still passes, two refuse. The chain is walked only under this rule.
	if (PickupRule == PICKUP_CarryLimit && CountCarriedWeapons(Taker) > 1)
		return false;
	return PickupRule != PICKUP_NoOne;
}

UActorLite* AjexWeaponPickup::GetPickupPoint()
{
	UActorLite* Nearest = nullptr;
	// Squared distances are compared with the squared range, which spares a square root per point.
	// Best shrinks with each nearer point, and the strict comparison keeps the earlier of two
	// equally near.
	FLOAT Best = PickupPointRange * PickupPointRange;
	for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
		if (const FLOAT Distance = (Point->Location - Location).SizeSquared(); Distance < Best)
		{
			Best = Distance;
			Nearest = Point;
		}
	return Nearest;
}

DWORD AjexWeaponPickup::execCheckIfPickupValid(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// The operand has to be read before the end of the parameters is skipped. An object that is no
	// pawn becomes null, which CheckIfPickupValid answers with false.
	APawn* Taker = Cast<APawn>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AjexWeaponPickup*)Context)->CheckIfPickupValid(Taker));
}

DWORD AjexWeaponPickup::execGetPickupPoint(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return PutObject(Result, ((AjexWeaponPickup*)Context)->GetPickupPoint());
}

namespace
{
	// Each key is "int", the class name and the exec function's name run together. The all-null
	// row closes the table, so a new native goes above it.
	FNativeRow WeaponPickupNatives[] = {
		{"intAjexWeaponPickupexecCheckIfPickupValid", &AjexWeaponPickup::execCheckIfPickupValid, nullptr},
		{"intAjexWeaponPickupexecGetPickupPoint", &AjexWeaponPickup::execGetPickupPoint, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexWeaponPickup(const TCHAR* Key)
{
	return FindNativeRow(WeaponPickupNatives, Key);
}
