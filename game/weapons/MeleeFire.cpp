// The strike with the weapon and the use of the holder's secondary item
// (the hand grenade): both wait the weapon's other triggers out and, for a
// zoomed local player, leave the zoomed view first.
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/props/SmallActors.h"
#include "game/weapons/FireModes.h"
#include "net/service/JexBaseNames.h"

namespace
{
	// The delayed actions of the player controller after a view change.
	constexpr BYTE DelayedStrike = 6;
	constexpr BYTE DelayedItemUse = 5;
	// The flash counts the third-person attachment shows.
	constexpr INT StrikeFlash = 2;
	constexpr INT ItemFlash = 4;

	void RaiseByName(AActor* Receiver, FName Name, void* Parms, INT Size)
	{
		UFunction* Event = Receiver ? Receiver->FindScriptFunction(Name) : nullptr;
		if (Event && Event->ParamsSize <= Size)
			Receiver->CallEvent(Event, Parms);
	}

	// A zoomed local player's view goes back first, then the action waits
	// for it.
	void LeaveZoomFirst(APawn* Holder, BYTE Action)
	{
		auto* Player = Cast<APlayerController>(Holder->Controller);
		if (!Player || !Player->IsZoomed())
			return;
		RegisterJexBaseNames();
		struct
		{
			INT Zero;
		} View = {0};
		AWeaponFire::SendFireEvent(Player, "ChangeView", &View, sizeof(View));
		struct
		{
			BYTE Action;
			INT Zero;
		} Delayed = {Action, 0};
		RaiseByName(Player, JEXBASE_PushDelayedAction, &Delayed, sizeof(Delayed));
	}

	void FlashAttachment(AWeapon* Weapon, INT Count)
	{
		AActor* Attachment = Weapon->ThirdPersonActor;
		if (Attachment && (Attachment->ActorFlags1 & AActor::bAttachmentActive))
			RaiseIntEvent(Weapon, "IncrementFlashCount", Count);
	}

	// The mode's next shot time, also the one of the weapon's modes First
	// and Other.
	void ShareNextShot(AWeaponFire* Mode, INT Other)
	{
		for (INT Index : {0, Other})
			if (AWeaponFire* Shared = Mode->Weapon->FireModes[Index])
				Shared->NextShotTime = Mode->NextShotTime;
	}

	// The holder's secondary item when it has a model to hold.
	AjexUsableItem* HeldItem(APawn* Holder)
	{
		auto* Pawn = Cast<AjexPawn>(Holder);
		auto* Item = Pawn ? Cast<AjexUsableItem>(Pawn->SecondaryItem) : nullptr;
		return Item && Item->HeldModel ? Item : nullptr;
	}
}

void AFireMelee::PlayFiring()
{
	AWeaponFire::PlayFiring();
	if (!Weapon)
		return;
	Weapon->ClientState = AWeapon::WS_Striking;
	Weapon->SetNetDirty();
}

void AFireMelee::ModeDoFire()
{
	if (!IsArmed() || !AskEvent(this, "AllowFire") || !IsArmed())
		return;
	if (Instigator->IsFirstPersonLocalView())
	{
		LeaveZoomFirst(Instigator, DelayedStrike);
		if (!IsArmed())
			return;
		SendPlainEvent(this, "PlayFiring");
		if (!IsArmed())
			return;
	}
	FlashAttachment(Weapon, StrikeFlash);
	if (!IsArmed())
		return;
	if (AjexWeapon* Game = GameWeaponOf(this))
	{
		Game->JexWeaponFlags &= ~AjexWeapon::bReadyForAction;
		Game->JexWeaponFlags |= AjexWeapon::bMeleeStruck;
	}
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	LastStrikeTime = Now;
	NextShotTime = Now + ShotInterval * Weapon->FireRateAtten;
	if (Weapon->Role == ROLE_Authority)
	{
		SendPlainEvent(this, "DoFireEffect");
		if (!IsArmed())
			return;
	}
	ShareNextShot(this, 1);
}

void AFireSecondaryItem::PlayFiring()
{
	AjexUsableItem* Item = Weapon ? HeldItem(Instigator) : nullptr;
	if (!Item)
		return;
	AWeaponFire::PlayFiring();
	APawn* Hand = Instigator && Instigator->Controller ? Cast<APawn>(Instigator->Controller->Pawn) : nullptr;
	if (Hand && Weapon && Item->HeldModel)
		Weapon->AttachToBone(Item->HeldModel, Hand->GetWeaponBoneName());
	if (!Weapon)
		return;
	Weapon->ClientState = AWeapon::WS_UsingItem;
	Weapon->SetNetDirty();
}

void AFireSecondaryItem::ModeDoFire()
{
	if (!IsArmed() || !HeldItem(Instigator) || !AskEvent(this, "AllowFire") || !IsArmed())
		return;
	RegisterJexBaseNames();
	RaiseByName(HeldItem(Instigator), JEXBASE_Prepare, nullptr, 0);
	if (!IsArmed())
		return;
	if (Instigator->IsFirstPersonLocalView())
	{
		LeaveZoomFirst(Instigator, DelayedItemUse);
		if (!IsArmed())
			return;
		auto* Player = Cast<APlayerController>(Instigator->Controller);
		const bool bBackward = Player && (Player->PlayerControllerFlags & APlayerController::bThrowsBackward);
		if (AjexUsableItem* Item = HeldItem(Instigator))
			ShotAnim = Item->GetUseAnim(bBackward);
		SendPlainEvent(this, "PlayFiring");
		if (!IsArmed())
			return;
	}
	FlashAttachment(Weapon, ItemFlash);
	if (!IsArmed())
		return;
	if (AjexWeapon* Game = GameWeaponOf(this))
		Game->JexWeaponFlags &= ~AjexWeapon::bReadyForAction;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	LastThrowTime = Now;
	NextShotTime = Now + ShotInterval * Weapon->FireRateAtten;
	ShareNextShot(this, 2);
	// A negative count is an unlimited item.
	if (AjexUsableItem* Item = HeldItem(Instigator))
		if (Item->ItemCount >= 0)
			Item->ItemCount--;
}
