// The game pawn's class, its marker, its team and weapon operations and the
// small questions other code asks of it.
#include "game/pawns/JexPawn.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawnList.h"
#include "game/pawns/PawnQueries.h"
#include "net/service/JexBaseNames.h"

// Answers questions about a soldier from its own fields and passes what depends on a weapon,
// turret, squad or controller to PawnQueries, after checking that the object concerned is set.
// Weapon calls first pass through IsGameWeapon, so an empty hand or a foreign weapon does nothing.
// The upper-body animation and the waiting mode each remember their last request, so repeating it
// has no effect. The package's names are registered before the base spawn notification and again
// before the waiting event is called.
IMPLEMENT_CLASS_ADDING(AjexPawn, "jexBase", "jexPawn", CF_Config)

#define NATIVE_MEMBER_CLASS AjexPawn
#define NATIVE_MEMBER_NAME "jexPawn"
#define NATIVE_MEMBER_FILE "game/pawns/JexPawnMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// An inventory chain comes from a level's data and may loop back on
	// itself: a walk stops after this many items.
	constexpr INT MaxInventoryItems = 1024;
}

void AjexPawn::AddConstructed(UObject* Object)
{
	((AjexPawn*)Object)->ActorFlags1 |= bCustomInterlace;
}

void AjexPawn::Destroy()
{
	DisplayName = FString();
	PickupItemName = FString();
	AAnimPawn::Destroy();
}

void AjexPawn::NotifySpawned()
{
	RegisterJexBaseNames();
	AAnimPawn::NotifySpawned();
}

AjexPawnList* AjexPawn::GetPawnList() const
{
	return Level ? Cast<AjexPawnList>(Level->PawnList) : nullptr;
}

bool AjexPawn::IsLivingGamePawn(AActor* Actor)
{
	// The class test must come before the cast, since Health is read through the game pawn's
	// layout.
	return Actor && Actor->IsA(AjexPawn::GetClassObject()) && !Actor->IsPendingDelete() && ((AjexPawn*)Actor)->Health > 0;
}

FVector AjexPawn::GetTargetPoint()
{
	if (Turret && (PawnFlags2 & bTurretAiming))
		return PawnQueries->GetGunnerTargetPoint(Turret, Location);
	return Location;
}

UBOOL AjexPawn::IsSameTeam(APawn* Other)
{
	if (!Other || Other == this)
		return 1;
	if (AjexPawn* OtherGamePawn = Cast<AjexPawn>(Other))
		if (Unit && OtherGamePawn->Unit)
		{
			// A negative answer means the comparison does not decide; zero is an enemy and any
			// other value a teammate.
			const INT Friendly = PawnQueries->CompareMultiplayerUnits(Unit, OtherGamePawn->Unit);
			if (Friendly >= 0)
				return Friendly != 0;
		}
	// Team 0 on the other pawn counts as friendly to everyone, but not the reverse: a pawn of team
	// 0 asking about one of team 1 gets false.
	return !(Other->PawnTeam != 0 && Other->PawnTeam != PawnTeam);
}

void AjexPawn::VelocityUpdated()
{
	if ((PawnFlags & bFastMove) && Physics == PM_Walking)
	{
		Velocity.X *= 1.5f;
		Velocity.Y *= 1.5f;
	}
}

void AjexPawn::SetUpperBodyBlend(INT EdgePose, INT CornerPose, UBOOL bFromSpine, FLOAT EdgeWeight, FLOAT CornerWeight, FLOAT ValueA,
	FLOAT ValueB)
{
	(void)EdgePose;
	(void)CornerPose;
	(void)bFromSpine;
	(void)EdgeWeight;
	(void)CornerWeight;
	(void)ValueA;
	(void)ValueB;
}

void AjexPawn::LoopUpperBodyAnim(INT Channel, FName Sequence)
{
	// The first of the two upper-body channels.
	constexpr INT FirstUpperBodyChannel = 17;
	// Channel 17 maps to element 0 and 18 to element 1; there is no range check, so callers must
	// pass only these two.
	FName& Playing = AimPoseAnimPlaying[Channel - FirstUpperBodyChannel];
	if (Sequence == Playing)
		return;
	Playing = Sequence;
	PlayAnim(Channel, Sequence, 1, 0, 0, 1.f, 0.1f);
}

bool AjexPawn::IsGameWeapon(const AActor* Weapon)
{
	return Weapon && (Weapon->ActorFlags1 & AActor::bIsGameWeapon);
}

void AjexPawn::ResetWeaponFire()
{
	if (IsGameWeapon(Weapon))
		PawnQueries->ResetFireState(Weapon);
}

void AjexPawn::NotifyWeaponReady()
{
	if (IsGameWeapon(Weapon))
		PawnQueries->TryStartFire(Weapon);
}

UBOOL AjexPawn::CanFireWeapon()
{
	AWeapon* Held = Cast<AWeapon>(Weapon);
	if (!Held || !IsGameWeapon(Held))
		return 0;
	AAmmunition* Ammo = Held->Ammo[0];
	return Ammo && (Ammo->ActorFlags1 & bIsAmmunition) && Held->ClipAmt > 0 && Held->ClientState == WEAPON_ReadyToFire;
}

UBOOL AjexPawn::IsSafeFromWeapon(AActor* InWeapon)
{
	(void)InWeapon;
	return 1;
}

UBOOL AjexPawn::IsVulnerableToWeapon(AActor* InWeapon)
{
	(void)InWeapon;
	return 1;
}

UBOOL AjexPawn::IsNavigating()
{
	return Controller && PawnQueries->IsNavigating(Controller);
}

INT AjexPawn::CountGameWeapons()
{
	INT Count = 0, Items = 0;
	// The count stops after 1024 items, so a chain that loops still ends, though its weapons may
	// then be counted repeatedly.
	for (AInventory* Item = Inventory; Item && Items < MaxInventoryItems; Item = Item->Inventory, Items++)
		Count += IsGameWeapon(Item) ? 1 : 0;
	return Count;
}

FVector AjexPawn::GetStandingLocation()
{
	const AActor* Defaults = (const AActor*)GetClass()->GetDefaultObject();
	const FLOAT Standing = Defaults ? Defaults->CollisionHeight : CollisionHeight;
	// Keeps the feet in place: with a current height of 50 and a default of 80, the centre rises
	// by 30.
	return Location - FVector(0.f, 0.f, CollisionHeight - Standing);
}

FVector AjexPawn::GetBobbedEyeOffset()
{
	return FVector(0.f, 0.f, EyeHeight) + ViewBobOffset;
}

void AjexPawn::SetWaitingAnimMode(BYTE Mode)
{
	if (WaitingMode == Mode)
		return;
	// Stored before the event, so a nested call with the same mode returns at once;
	// bWaitingAnimMode still has its old value while the script runs.
	WaitingMode = Mode;
	RegisterJexBaseNames();
	struct
	{
		INT Parm;
	} Parms = {0};
	CallEventWith(this, ENGINE_PlayWaiting, &Parms, sizeof(Parms));
	if (Mode)
		AnimPawnFlags |= bWaitingAnimMode;
	else
		AnimPawnFlags &= ~bWaitingAnimMode;
}
