// The game weapon's class, its start request, the reset of its holder's
// fire, fatigue, the zoom-out and its tick phase.
#include "game/weapons/JexWeapon.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

// Carries a fire request between the holder's controller, the weapon's flags and fire mode 0.
// TryStartFire raises the request and either starts mode 0 or leaves bWaitingToFire set;
// ResetFireState withdraws it and ends in StopFire. Both reach StartFire and StopFire as virtual
// calls, so a derived gun's own versions run inside them. Fatigue changes depend on the zoom flag,
// and the zoom-out puts back the view mesh and the holder's zoom value.
IMPLEMENT_CLASS_ADDING(AjexWeapon, "jexBase", "jexWeapon", CF_Config)
IMPLEMENT_CLASS(AjexWeaponAttachment, "jexBase", "jexWeaponAttachment", 0)

#define NATIVE_MEMBER_CLASS AjexWeapon
#define NATIVE_MEMBER_NAME "jexWeapon"
#define NATIVE_MEMBER_FILE "game/weapons/JexWeaponMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexWeaponAttachment
#define NATIVE_MEMBER_NAME "jexWeaponAttachment"
#define NATIVE_MEMBER_FILE "game/weapons/JexWeaponAttachmentMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The fatigue animation layer of a skeletal weapon mesh.
	constexpr INT FatigueChannel = 1;

	struct FReadyToFireParms
	{
		INT Mode;
		UBOOL Ready;
	};

	APawn* HolderOf(AActor* Instigator)
	{
		return Instigator && Instigator->IsPawn() ? (APawn*)Instigator : nullptr;
	}
	AController* HolderControllerOf(AActor* Instigator)
	{
		APawn* Holder = HolderOf(Instigator);
		return Holder ? Holder->Controller : nullptr;
	}
}

void AjexWeapon::AddConstructed(UObject* Object)
{
	((AjexWeapon*)Object)->ActorFlags1 |= bIsGameWeapon;
}

bool AjexWeapon::TryStartFire()
{
	AController* Controller = HolderControllerOf(Instigator);
	if (!Controller)
		return false;
	// Tested before any flag changes, so a refused start leaves an earlier request as it was.
	// Instigator needs no null test here, since a controller was found through it.
	if (ClipAmt <= 0 && (Instigator->ActorFlags1 & bNoEmptyClipStart))
		return false;
	Controller->bWantsFireMode0 = 1;
	Controller->bWantsFireMode1 = 0;
	Controller->bWantsFireMode2 = 0;
	CurrentFireMode = 0;
	// The whole request fires automatically, even on a weapon that shoots
	// once a press.
	if (AWeaponFire* Mode = FireModes[0])
		Mode->WeaponFireFlags &= ~(AWeaponFire::bFireOnRelease | AWeaponFire::bFireDone);
	// Ready starts at 0, so an event that writes no answer counts as a refusal.
	FReadyToFireParms Ready = {0, 0};
	AWeaponFire::SendFireEvent(this, "ReadyToFire", &Ready, sizeof(Ready));
	if (Ready.Ready && ClientState == WS_Ready)
	{
		WeaponFlags &= ~bWaitingToFire;
		return StartFire(0);
	}
	// False here means postponed, not dropped: bWantsFireMode0 stays set and mode 0 keeps its
	// automatic flags.
	WeaponFlags |= bWaitingToFire;
	return false;
}

void AjexWeapon::ResetFireState()
{
	if (AController* Controller = HolderControllerOf(Instigator))
	{
		Controller->bWantsFireMode0 = 0;
		Controller->bWantsFireMode1 = 0;
		Controller->bWantsFireMode2 = 0;
	}
	WeaponFlags &= ~bWaitingToFire;
	BurstCount = -1;
	// Mode 0 gets back its class's one-shot rule, its other flags kept.
	if (AWeaponFire* Mode = FireModes[0])
	{
		const auto* Default = (const AWeaponFire*)Mode->GetClass()->GetDefaultObject();
		const DWORD OneShot = Default ? (Default->WeaponFireFlags & AWeaponFire::bFireOnRelease) : 0;
		Mode->WeaponFireFlags = (Mode->WeaponFireFlags & ~AWeaponFire::bFireOnRelease) | OneShot;
	}
	// The call is virtual. The MG42's StopFire calls ResetFireState again, which is why that gun
	// clears bBurstRunning before it enters this method.
	StopFire(0);
}

void AjexWeapon::StopFire(INT Mode)
{
	BurstCount = -1;
	WeaponFlags &= ~bWaitingToFire;
	if (AController* Controller = HolderControllerOf(Instigator))
		Controller->bWantsFireMode0 = 0;
	AWeapon::StopFire(Mode);
}

bool AjexWeapon::StartFire(INT Mode)
{
	// Marked before the engine weapon's start, so the mark stays even when that start returns
	// false.
	if ((JexWeaponFlags & bAimingAtReactor) && Owner && (Owner->ActorFlags1 & bCustomInterlace))
		JexWeaponFlags |= bFiredAtReactor;
	return AWeapon::StartFire(Mode);
}

bool AjexWeapon::IsFiring() const
{
	AWeaponFire* Mode = FireModes[0];
	// Without mode 0 the answer is false, even while BurstCount is positive.
	return Mode && (BurstCount > 0 || (Mode->WeaponFireFlags & AWeaponFire::bInBurst));
}

void AjexWeapon::SetFatigue(FLOAT NewFatigue)
{
	if (!(JexWeaponFlags & bZoomed))
	{
		Fatigue = NewFatigue;
		return;
	}
	// Zoomed, only a rest is taken: the fatigue layer goes at once.
	if (NewFatigue != 0.f)
		return;
	// Only a skeletal mesh with an instance has a layer to blend out; Fatigue is zeroed below in
	// either case.
	if (Mesh && MeshLink->IsSkeletalMesh(Mesh))
		if (UObject* Instance = MeshLink->GetInstance(Mesh, this))
			MeshLink->AnimBlendToAlpha(Instance, FatigueChannel, 0.f, 0.f);
	Fatigue = 0.f;
}

AWeapon* AjexWeapon::SelectNextWeapon(AWeapon* Choice, AWeapon* Current)
{
	if (ChainWalk.bInWalk)
		return Choice;
	if (ReplacesChoice(Choice, Current))
		Choice = this;
	// Calls AInventory's version directly, passing over AWeapon's, because this weapon has already
	// been weighed against Choice above.
	return AInventory::SelectNextWeapon(Choice, Current);
}

UBOOL AjexWeapon::PlayZoomOut()
{
	Mesh = DefaultFirstPersonMesh;
	if (APawn* Holder = HolderOf(Instigator))
	{
		const auto* Default = (const AjexWeapon*)GetClassObject()->GetDefaultObject();
		if (Default)
			Holder->ZoomValue = Default->ZoomViewDefault;
	}
	return AWeapon::PlayZoomOut();
}

void AjexWeapon::ConfigureInterlacedTick()
{
	ConfigureInterlacedTickInPhaseWith(Instigator);
}
