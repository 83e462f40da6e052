// A weapon attachment's received update as the pawn that carries it takes
// it: the flash count and auto-fire of the holder's shots, each change
// played as third-person effects.
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

void AWeaponAttachment::ApplyNetUpdate()
{
	AInventoryAttachment::ApplyNetUpdate();
	APawn* Holder = Instigator;
	if (!Holder || (AActor*)Holder != Base || Holder->IsPendingDelete())
		return;
	if (Holder->IsLocallyControlled() && !(Holder->Controller && (Holder->Controller->ControllerFlags & AController::bAllowsLocalAttachmentEffects)))
		return;
	if (Holder->AttachmentFlashCount != FlashCount)
	{
		Holder->AttachmentFlashCount = FlashCount;
		Holder->ActorFlags2 |= bNetDirty;
		SendEvent(FName("ThirdPersonEffects"), nullptr);
	}
	const bool AutoFire = (WeaponAttachmentFlags & bAutoFire) != 0;
	if (((Holder->PawnFlags3 & APawn::bAttachmentAutoFire) != 0) != AutoFire)
	{
		Holder->PawnFlags3 = (Holder->PawnFlags3 & ~APawn::bAttachmentAutoFire) | (AutoFire ? APawn::bAttachmentAutoFire : 0u);
		Holder->ActorFlags2 |= bNetDirty;
		SendEvent(FName("ThirdPersonEffects"), nullptr);
	}
}
