// The flak gun's work after each shot: its crew told, the flashes of the
// first barrel pair placed at their barrels and started, and the gun's
// script timer run a moment later.
#include "core/script/Script.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/effects/MuzzleFlash.h"
#include "game/rules/FireOrigins.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"

namespace
{
	// The seconds from a shot to the gun's "Timer".
	constexpr FLOAT FlakShotTimer = 0.2f;
}

void AWeapDEFlakvierling::ShowBarrelFlash(AjexMuzzleFlash* Flash, FName Bone, const FRotator& FireRotation)
{
	FCoords At;
	// A barrel the mesh does not have leaves its flash where it stands.
	if (FindActorBoneCoords(this, Bone, At) && Flash->OwningLevel)
		Flash->OwningLevel->TeleportActor(Flash, At.Origin, false, true, false);
	Flash->SetRotation(FireRotation);
	if (!(Flash->MuzzleFlashFlags & AjexMuzzleFlash::bFlashStarted))
	{
		Flash->MuzzleFlashFlags |= AjexMuzzleFlash::bFlashStarted;
		Flash->ReleaseFlash();
	}
	AWeaponFire::SendFireEvent(Flash, "DrawMuzzleFlash", nullptr, 0);
	Flash->TriggerFlash();
	Flash->GotoState(FName(NAME_Visible));
}

void AWeapDEFlakvierling::NotifyShotFired()
{
	for (APawn* Crew : FlakCrew)
		if (Crew && Crew->Controller)
			AWeaponFire::SendFireEvent(Crew->Controller, "NotifyBeginFiring", nullptr, 0);
	// The flashes are the flak mode's; a package may give the gun another.
	if (auto* Mode = Cast<AFireDEFlakvierling>(FireModes[0]))
	{
		const FRotator FireRotation = GetTurretFireRotation(this);
		// Barrels 1 and 3 of the four.
		for (INT Barrel : {0, 2})
			if (auto* Flash = Cast<AjexMuzzleFlash>(Mode->BarrelFlashes[Barrel]))
				ShowBarrelFlash(Flash, Mode->BarrelBones[Barrel], FireRotation);
	}
	TimerInterval = FlakShotTimer;
	TimerCounter = 0.f;
	ActorFlags2 &= ~bLoopTimer;
	FlakFlags |= bShotFired;
}
