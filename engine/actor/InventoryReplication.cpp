// The replication lists of inventory, ammunition, powerups, pickups,
// stationary weapons and destroyable static meshes, by the members their
// script parts declare.
#include "core/containers/CString.h"
#include "core/object/Property.h"
#include "engine/actor/ActorReplication.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Pickups.h"
#include "engine/actor/StaticMeshActors.h"

#include <cstring>

namespace
{
	// The inventory's own conditions: its owner's connection, authority,
	// a change.
	bool OwnInventoryUpdate(const AActor* A)
	{
		// A false result does not empty the list: the callers below then return what their parent
		// classes have already added.
		return (A->ActorFlags4 & AActor::bNetOwner) && A->Role == AActor::ROLE_Authority && (A->ActorFlags2 & AActor::bNetDirty);
	}

	// A bool member the script part declares (replicated or not), by name.
	bool BoolMember(const AActor* A, UClass* Owner, const TCHAR* Name)
	{
		UBoolProperty* P = FindField<UBoolProperty>(Owner, Name);
		// A name the class does not declare reads as false, so a pickup class without
		// bHiddenOnlyReplication takes the full actor list.
		if (!P)
			return false;
		DWORD Word;
		// The flag is one bit of a 32-bit word shared with other flags, so the whole word is
		// copied out and masked. With ValueBit 4, a word of 5 gives true and a word of 3 gives
		// false.
		memcpy(&Word, (const BYTE*)A + P->Offset, 4);
		return (Word & P->ValueBit) != 0;
	}
}

INT* AInventory::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	// The parent's fields come first. Ptr is the running end of the list, so every return below
	// must hand it back, or the parent's entries would be lost to the caller.
	Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AInventory::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || !OwnInventoryUpdate(this))
		return Ptr;
	// Function-local statics are built on the first call that gets this far and then shared by all
	// items, so they must hold nothing that belongs to one item or one connection.
	static ENGINE_IMAGE_DATA FRepField ThirdPersonActorF("ThirdPersonActor"), ChargeF("Charge");
	Ptr = AppendIfChanged(Ptr, ThirdPersonActorF, Own, this, Recent, Map, Channel);
	return AppendIfChanged(Ptr, ChargeF, Own, this, Recent, Map, Channel);
}

INT* AAmmunition::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AAmmunition::GetClassObject();
	// The whole condition is tested again because the parent returns only Ptr, which does not tell
	// whether it stopped early or found nothing changed.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || !OwnInventoryUpdate(this))
		return Ptr;
	static ENGINE_IMAGE_DATA FRepField AmmoAmountF("AmmoAmount");
	return AppendIfChanged(Ptr, AmmoAmountF, Own, this, Recent, Map, Channel);
}

INT* APowerups::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = APowerups::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || !OwnInventoryUpdate(this))
		return Ptr;
	static ENGINE_IMAGE_DATA FRepField ActivatableF("bActivatable"), ActiveF("bActive"), NumCopiesF("NumCopies");
	Ptr = AppendIfChanged(Ptr, ActivatableF, Own, this, Recent, Map, Channel);
	Ptr = AppendIfChanged(Ptr, ActiveF, Own, this, Recent, Map, Channel);
	return AppendIfChanged(Ptr, NumCopiesF, Own, this, Recent, Map, Channel);
}

INT* APickup::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	UClass* Own = APickup::GetClassObject();
	// The actor's list has not been built yet here, unlike in the other classes, so this return
	// gives back Ptr with nothing added.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent)
		return Ptr;
	// The flag picks one of two lists: off gives the ordinary actor list, on skips the parent
	// altogether and leaves bHidden as the only candidate.
	if (!BoolMember(this, Own, "bHiddenOnlyReplication"))
		return AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	static ENGINE_IMAGE_DATA FRepField HiddenF("bHidden");
	// Recent is read as an actor of the same layout, which is why it must be non-null by now.
	// AppendRep gets no old state to compare with, so the comparison is made here.
	if (RepBoolDiffers(ActorFlags2, ((const AActor*)Recent)->ActorFlags2, bHidden))
		Ptr = AppendRep(Ptr, HiddenF, AActor::GetClassObject());
	return Ptr;
}

INT* AStationaryWeapons::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = APickup::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AStationaryWeapons::GetClassObject();
	// Neither ownership nor bNetDirty is asked for, so a change in these two fields is listed for
	// connections that do not own the weapon too.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || Role != ROLE_Authority)
		return Ptr;
	static ENGINE_IMAGE_DATA FRepField ActiveF("bActive"), TeamIndexF("TeamIndex");
	Ptr = AppendIfChanged(Ptr, ActiveF, Own, this, Recent, Map, Channel);
	return AppendIfChanged(Ptr, TeamIndexF, Own, this, Recent, Map, Channel);
}

INT* AStaticMeshActorDestroy::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AStaticMeshActorDestroy::GetClassObject();
	// Recent is not tested, since the rotation below is added without comparing it to an earlier
	// value.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || Role != ROLE_Authority)
		return Ptr;
	// The rotation always goes with the first update.
	static ENGINE_IMAGE_DATA FRepField RotationF("Rotation");
	// Both flags are needed: with bRepRotation off, this step adds no rotation even on the first
	// update. The field is looked up in UActorLite, the class passed with it, not in Own.
	if ((ActorFlags4 & bNetInitial) && (LiteFlags & bRepRotation))
		Ptr = AppendRep(Ptr, RotationF, UActorLite::GetClassObject());
	return Ptr;
}

INT* AWeapon::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AInventory::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AWeapon::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || !OwnInventoryUpdate(this))
		return Ptr;
	// The ammunition goes element by element, only what changed.
	static ENGINE_IMAGE_DATA FRepField Fields[] = {FRepField("Ammo"), FRepField("FireRateAtten"), FRepField("ClientState"), FRepField("ClipAmt"),
		FRepField("m_bIsReloading")};
	for (FRepField& F : Fields)
		Ptr = AppendIfChanged(Ptr, F, Own, this, Recent, Map, Channel);
	return Ptr;
}

INT* AWeaponAttachment::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AWeaponAttachment::GetClassObject();
	// Ownership is left out of this test because the attachment is listed for other players'
	// connections as well; it only matters for the firing fields further down.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || Role != ROLE_Authority || !(ActorFlags2 & bNetDirty))
		return Ptr;
	// The fields are split in two arrays because the hits go to every connection that gets this
	// far, while the firing state may be withheld from the owner.
	static ENGINE_IMAGE_DATA FRepField Hits[] = {FRepField("mHitLocation"), FRepField("SpawnHitCount")};
	static ENGINE_IMAGE_DATA FRepField Firing[] = {FRepField("FlashCount"), FRepField("FiringMode"), FRepField("bAutoFire")};
	for (FRepField& F : Hits)
		Ptr = AppendIfChanged(Ptr, F, Own, this, Recent, Map, Channel);
	// The owning client makes its own firing effects.
	const bool OwnerOnly = (ActorFlags4 & bNetOwner) && !(ActorFlags5 & bRecordingDemo) && !(ActorFlags5 & bRepToClientDemo);
	// For the owner in ordinary play the firing fields are skipped. If either demo flag is set,
	// OwnerOnly is false and they are listed even for the owner, as they are for any other
	// connection.
	if (!OwnerOnly)
		for (FRepField& F : Firing)
			Ptr = AppendIfChanged(Ptr, F, Own, this, Recent, Map, Channel);
	return Ptr;
}
