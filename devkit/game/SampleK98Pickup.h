#pragma once
#include "core/math/Vector.h"

class AjexWeaponPickup;
class ALevelInfo;
class UClass;
class ULevel;
class UObject;
struct FSampleWeaponKit;

// The sample's dropped K98: "SampleK98Pickup" of the inventory package over
// the game's weapon pickup, giving "WeapDEK98_" under the carry limit
// (rule 0). Its Touch gives a touching pawn the rifle (with its mode and
// SampleK98PickupRounds rounds) when CheckIfPickupValid allows, puts it at
// the head of the pawn's inventory and in its hands (the weapon held before
// stays carried, the pawn's held model passing to the K98), and then the
// pickup is gone. The sample's carbine does not count against the carry
// limit (CarryExempt 1), so the player, with the M1 and the carbine, may
// take it. The inventory package's weapon classes must be in memory.
extern const char SampleK98PickupClassName[];
constexpr int SampleK98PickupRounds = 20;
bool AddSampleK98PickupScript(UObject* Inventory);

// "K98Pickup0" in room B, beside the doorway and clear of the way the
// plain stored walk takes; nothing without the class in memory.
constexpr FVector SampleK98PickupAt(720.f, 170.f, 24.f);
void PlaceSampleK98Pickup(UObject* Package, ULevel* Level, ALevelInfo* Info);

// A pickup class ClassName of the inventory package over the game's weapon
// pickup whose Touch, as the K98's above, gives the toucher the kit through
// its function GiveName; the class found when it is there already, null
// when a class or member is missing.
UClass* AddSampleWeaponPickupClass(UObject* Inventory, const char* ClassName, const TCHAR* GiveName, const FSampleWeaponKit& Kit);
// A hidden pickup of that class giving Weapon under the carry limit, named
// Name at At, touched by a pawn moving into it; null without the class.
AjexWeaponPickup* PlaceSampleWeaponPickup(UObject* Package, ULevel* Level, ALevelInfo* Info, const char* ClassName, UClass* Weapon, const char* Name, const FVector& At);
