/*
 * Builds weapon pickup classes whose Touch event is assembled as script bytecode, and places such
 * pickups in a map. A kit names the weapon and fire mode; a give function made from it is called
 * by Touch, which then relinks the pawn's inventory and destroys the pickup. The class must be
 * made before a pickup is placed, because placing looks it up by name in the inventory package.
 * The K98 functions are one use of these general ones.
 */
#include "devkit/game/SampleK98Pickup.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/game/SampleWeaponToggle.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/WeaponPickups.h"

const char SampleK98PickupClassName[] = "SampleK98Pickup";

namespace
{
	constexpr FLOAT PickupRadius = 24.f;

	const FScriptDefault SampleK98PickupDefaults[] = {
		{"WeapUSM1Carbine", "CarryExempt", "1"},
	};

	// The game's members that the Touch bytecode refers to, gathered first so that a missing one
	// is noticed before a class is made.
	struct FK98PickupMembers
	{
		UProperty* Weapon = nullptr;
		UProperty* Inventory = nullptr;
		UProperty* ThirdPersonActor = nullptr;
		UFunction* Check = nullptr;

		bool Find()
		{
			Weapon = FindScriptMember(APawn::GetClassObject(), "Weapon");
			Inventory = FindScriptMember(AActor::GetClassObject(), "Inventory");
			ThirdPersonActor = FindScriptMember(AWeapon::GetClassObject(), "ThirdPersonActor");
			Check = FindObject<UFunction>(AjexWeaponPickup::GetClassObject(), "CheckIfPickupValid");
			return Weapon && Inventory && ThirdPersonActor && Check;
		}
	};

	// Emits Local.Member = Value, with the destination written before the value as Let expects.
	void LetMember(FScriptAssembler& Code, UProperty* Local, UProperty* Member, UProperty* Value)
	{
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Local, Member);
		Code.Local(Value);
	}

	// event Touch(Actor Other)
	// {
	//     local Pawn P; local Weapon First, Second; local Actor Extra;
	//     P = Pawn(Other);
	//     if (P != None && CheckIfPickupValid(P))
	//     {
	//         First = P.Weapon; P.Weapon = None;
	//         GiveSampleK98(P);
	//         Second = P.Weapon;
	//         if (Second == None) { P.Weapon = First; return; }   (as an if)
	//         if (First != None)
	//         {
	//             Extra = Second.ThirdPersonActor;
	//             Second.ThirdPersonActor = First.ThirdPersonActor;
	//             if (Extra != None) Extra.Destroy();
	//         }
	//         Second.Inventory = P.Inventory; P.Inventory = Second;
	//         Destroy();
	//     }
	// }
	void AddTouch(UClass* Pickup, UFunction* Give, const FK98PickupMembers& M)
	{
		UFunction* F = MakeFunction(Pickup, "Touch", FF_Event);
		UProperty* Other = AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", APawn::GetClassObject());
		UProperty* First = AddGameLocal(F, ObjectKind(), "First", AWeapon::GetClassObject());
		UProperty* Second = AddGameLocal(F, ObjectKind(), "Second", AWeapon::GetClassObject());
		UProperty* Extra = AddGameLocal(F, ObjectKind(), "Extra", AActor::GetClassObject());
		// The parameter and locals are declared before linking, and the bytecode that names them
		// is assembled after it.
		LinkFunction(F);
		FScriptAssembler Code;
		// The cast yields None for an actor that is not a pawn, and the jump below then leaves the
		// event without effect.
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(APawn::GetClassObject()).Local(Other);
		const INT NoPawn = IfLocalSet(Code, P);
		const INT Refused = Code.JumpIfNotForward();
		Code.VirtualCall("CheckIfPickupValid").Local(P).EndParms();
		Code.Token(Tok::Let).Local(First);
		EmitLocalMember(Code, P, M.Weapon);
		// The hands are emptied before the give, so a weapon found there afterwards can only be a
		// new one. Without this, a give that did nothing would leave First in place and look like
		// a success.
		Code.Token(Tok::Let);
		EmitLocalMember(Code, P, M.Weapon);
		Code.Token(Tok::NoObject);
		Code.FinalCall(Give).Local(P).EndParms();
		Code.Token(Tok::Let).Local(Second);
		EmitLocalMember(Code, P, M.Weapon);
		// Nothing given: the pawn keeps what it held.
		const INT Given = IfLocalSet(Code, Second);
		// A pawn that held nothing has no model to pass on, so the sharing step is jumped over.
		const INT NoFirst = IfLocalSet(Code, First);
		EmitShareHeldModel(Code, First, Second, Extra);
		Code.PatchHere(NoFirst);
		// The new weapon takes the old head as its next link before it becomes the head itself: a
		// chain A, B turns into Second, A, B. In the opposite order Second would point to itself
		// and the rest of the chain would be lost.
		Code.Token(Tok::Let);
		EmitLocalMember(Code, Second, M.Inventory);
		EmitLocalMember(Code, P, M.Inventory);
		LetMember(Code, P, M.Inventory, Second);
		Code.Native(NATIVE_Destroy).EndParms();
		// Returning here keeps a successful pickup from running into the restoring step below.
		Code.ReturnNothing();
		// Reached only when the give left the hands empty; First, which may itself be None, goes
		// back.
		Code.PatchHere(Given);
		LetMember(Code, P, M.Weapon, First);
		Code.PatchHere(Refused);
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
	}
}

UClass* AddSampleWeaponPickupClass(UObject* Inventory, const char* ClassName, const TCHAR* GiveName, const FSampleWeaponKit& Kit)
{
	FK98PickupMembers M;
	if (!M.Find() || !Kit.Weapon || !Kit.Fire)
		return nullptr;
	// An existing class is returned unchanged, so a different kit passed under the same name has
	// no effect.
	if (UClass* Found = FindObject<UClass>(Inventory, ClassName))
		return Found;
	UClass* Pickup = MakeScriptClass(Inventory, ClassName, AjexWeaponPickup::GetClassObject());
	UFunction* Give = AddGiveSampleWeapon(Pickup, Inventory, GiveName, Kit);
	if (!Give)
		return nullptr;
	AddTouch(Pickup, Give, M);
	FinishScriptClass(Pickup);
	// Pickups placed in a map's package use this class from another package, so it has to be
	// importable.
	Pickup->Flags |= OF_Importable;
	return Pickup;
}

bool AddSampleK98PickupScript(UObject* Inventory)
{
	UClass* K98 = FindObject<UClass>(Inventory, "WeapDEK98_");
	UClass* K98Fire = FindObject<UClass>(Inventory, "FireDEK98_");
	// The class lookups come first, so the kit is only built from a weapon and fire mode that were
	// found.
	if (!K98 || !K98Fire || !AddSampleWeaponPickupClass(Inventory, SampleK98PickupClassName, "GiveSampleK98", {K98, K98Fire, nullptr, SampleK98PickupRounds}))
	{
		GlobalWarn->Logf("The sample K98 pickup's script lacks a class or member of the game's");
		return false;
	}
	return ApplyScriptDefaults(Inventory, SampleK98PickupDefaults, (INT)(sizeof(SampleK98PickupDefaults) / sizeof(SampleK98PickupDefaults[0])));
}

AjexWeaponPickup* PlaceSampleWeaponPickup(UObject* Package, ULevel* Level, ALevelInfo* Info, const char* ClassName, UClass* Weapon, const char* Name, const FVector& At)
{
	UObject* Inventory = UObject::CreatePackage(nullptr, "jexInventory");
	UClass* Class = FindObject<UClass>(Inventory, ClassName);
	// Tested before placing, so a null result leaves no actor behind in the level.
	if (!Class || !Weapon)
		return nullptr;
	auto* Pickup = (AjexWeaponPickup*)PlaceMapActor(Class, Package, Level, Info, Name, At);
	Pickup->InventoryType = Weapon;
	Pickup->PickupRule = AjexWeaponPickup::PICKUP_CarryLimit;
	Pickup->DropTime = 0.f;
	Pickup->CollisionRadius = PickupRadius;
	// CollisionHeight is measured from the centre up and down, so 24 gives a cylinder 48 tall. The
	// K98 placed at Z 24 therefore spans Z 0 to 48.
	Pickup->CollisionHeight = PickupRadius;
	// Touched, not in the way (a pawn's move finds it through its swept
	// check); drawn by nothing yet.
	Pickup->ActorFlags4 &= ~(AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces);
	Pickup->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces;
	Pickup->ActorFlags2 |= AActor::bHidden;
	Pickup->SetZone(0, 1);
	return Pickup;
}

void PlaceSampleK98Pickup(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	PlaceSampleWeaponPickup(Package, Level, Info, SampleK98PickupClassName, FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), "WeapDEK98_"),
		"K98Pickup0", SampleK98PickupAt);
}
