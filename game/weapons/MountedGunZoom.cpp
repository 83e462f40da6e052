// The mounted guns' first-person zoom: the MG42's gunner view and the
// usable machine gun's, each hiding what would block the player's own view.
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/PlayerPawn.h"
#include "game/weapons/MountedGuns.h"

// Crew must not be null, as it is dereferenced at once. Both zoom methods below call this only
// after their cast of the crew member to a player pawn has succeeded.
void SetMountedGunViewAngle(APawn* Crew, const AWeapon* Gun, bool bZoom)
{
	AController* C = Crew->Controller;
	if (!C || !(C->ActorFlags3 & AActor::bIsPlayerController))
		return;
	auto* Player = Cast<APlayerController>(C);
	if (!Player)
		return;
	Player->CurrentFOV = bZoom ? Gun->DisplayFOV : Player->DefaultFOV;
}

namespace
{
	void SetHidden(AActor* Actor, bool bHide)
	{
		if (!Actor)
			return;
		if (bHide)
			Actor->ActorFlags2 |= AActor::bHidden;
		else
			Actor->ActorFlags2 &= ~AActor::bHidden;
	}
}

void AWeapDEMG42_::SetFirstPersonZoom(bool bZoom)
{
	// The flag changes before the gunner is looked at, so IsZoomedView follows the zoom even with
	// no gunner or an AI one.
	if (bZoom)
		ActorFlags1 |= bFireIdleAnims;
	else
		ActorFlags1 &= ~bFireIdleAnims;
	if (!Cast<AjexPlayerPawn>(Gunner))
		return;
	// Factory may be null here; SetHidden then does nothing.
	SetHidden(Factory, bZoom);
	SetHidden(Gunner, bZoom);
	SetMountedGunViewAngle(Gunner, this, bZoom);
}

UBOOL AWeapDEMG42_::PlayZoomIn()
{
	SetFirstPersonZoom(true);
	return 1;
}

UBOOL AWeapDEMG42_::PlayZoomOut()
{
	SetFirstPersonZoom(false);
	return 1;
}

void AWeapUSUsableMachineGun::SetFirstPersonZoom(bool bZoom)
{
	const auto* Game = Level ? Cast<AGameInfo>(Level->Game) : nullptr;
	// A refusal comes before bZoomed is touched and covers both directions, so zooming out is
	// ignored too. Without a game object the zoom goes ahead.
	if (Game && (Game->GameInfoFlags & AGameInfo::bNoUsableGunZoom))
		return;
	if (bZoom)
		JexWeaponFlags |= bZoomed;
	else
		JexWeaponFlags &= ~bZoomed;
	if (!Cast<AjexPlayerPawn>(User))
		return;
	// The way back depends on ZoomHiddenMesh already holding the actor's mesh, because zooming in
	// overwrites the actor's own pointer without saving it.
	if (ZoomHiddenActor)
		ZoomHiddenActor->Mesh = bZoom ? nullptr : ZoomHiddenMesh;
	SetMountedGunViewAngle(User, this, bZoom);
}

UBOOL AWeapUSUsableMachineGun::PlayZoomIn()
{
	// The answer is 1 even when the game refused the zoom.
	SetFirstPersonZoom(true);
	return 1;
}

UBOOL AWeapUSUsableMachineGun::PlayZoomOut()
{
	SetFirstPersonZoom(false);
	return 1;
}
