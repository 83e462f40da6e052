/*
 * Registers the pawn class with its native member and event tables, then answers short queries
 * about a pawn: team, carried objective, trace acceptance, reach, speed, control and eye point.
 * The answers come from the pawn's flags and fields, and for reach, control and eye point also
 * from Controller, which may be null. None of these queries writes a field of the pawn.
 */
#include "engine/pawn/Pawn.h"
#include "engine/actor/ConstructAdditions.h"
#include "core/package/PackageFormat.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/CheckResult.h"
#include "engine/pawn/Controllers.h"

IMPLEMENT_CLASS(APawn, "Engine", "Pawn", CF_NativeReplication | CF_Config)

#define NATIVE_MEMBER_CLASS APawn
#define NATIVE_MEMBER_NAME "Pawn"
#define NATIVE_MEMBER_FILE "engine/pawn/PawnMembers.inc"
#define NATIVE_EVENT_FILE "engine/pawn/PawnEvents.inc"
#include "core/object/NativeMemberRows.inc"

FName APawn::GetWeaponBoneName()
{
	return FName("righthand");
}

UBOOL APawn::IsSameTeam(APawn* Other)
{
	// Not symmetric: a pawn of team 0 asked about one of team 2 answers false, the reverse true.
	return !Other || Other->PawnTeam == 0 || Other->PawnTeam == PawnTeam;
}

UBOOL APawn::LacksObjectiveItem()
{
	UClass* Objective = (UClass*)UObject::LoadObjectByName(UClass::GetClassObject(), nullptr, "jexMP.jexMcGuffin", nullptr, LOAD_AllowMissing);
	if (!Objective || !Objective->IsChildOf(AInventory::GetClassObject()))
		return 1;
	// A chain that comes back on itself (a damaged package) is walked once:
	// a second pointer at half speed meets the first inside the loop.
	const AInventory* Slow = Inventory;
	INT Steps = 0;
	for (const AInventory* Item = Inventory; Item; Item = Item->Inventory)
	{
		if (Item->GetClass()->IsChildOf(Objective))
			return 0;
		if (++Steps % 2 == 0)
		{
			// Slow trails Item, so it is never null here. With A->B->A, step 4 has Item at B and
			// Slow at A, which equals B's next, and the loop ends.
			Slow = Slow->Inventory;
			if (Slow == Item->Inventory)
				break;
		}
	}
	return 1;
}

UBOOL APawn::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	constexpr BYTE DT_StaticMesh = 8;
	if (!(ActorFlags4 & bFlag100TraceTarget) && (TraceFlags & TRACE_ShadowCast))
		return 0;
	if ((ActorFlags2 & bOnlyPawnsOverlap) && Source && !Source->IsPawn())
		return 0;
	// Comes after both refusals, so a static mesh pawn still fails them.
	if ((TraceFlags & TRACE_VisibleGeometry) && StaticMesh && DrawType == DT_StaticMesh)
		return 1;
	return (TraceFlags & TRACE_Pawns) != 0;
}

INT APawn::GetReachFlags()
{
	INT Flags = ReachAlways;
	if (PawnFlags1 & bCanWalk)
		Flags |= 1;
	if (PawnFlags1 & bCanFly)
		Flags |= 2;
	if (PawnFlags1 & bCanSwim)
		Flags |= 4;
	if (PawnFlags1 & bCanJump)
		Flags |= 8;
	if (PawnFlags1 & bCanUseReachFlag64)
		Flags |= 64;
	if (Controller)
	{
		// Bits 8 and 9 drop by four: 0x300 becomes 0x30.
		Flags |= (INT)((Controller->GetControllerFlags() >> 4) & 0x30);
		if (Controller->ActorFlags3 & bIsPlayerController)
			Flags |= ReachPlayer;
	}
	return Flags;
}

FLOAT APawn::GetMaxSpeed() const
{
	if (Physics == PM_Swimming)
		return WaterSpeed;
	if (Physics == PM_Flying)
		return AirSpeed;
	// Every other mode, falling included, uses the ground speed.
	return GroundSpeed;
}

APawn* APawn::GetPlayerPawn()
{
	// Stricter than IsHumanControlled: the controller must also have its Player set.
	if (APlayerController* Player = Cast<APlayerController>(Controller))
		if ((Player->ActorFlags3 & bIsPlayerController) && Player->Player)
			return this;
	return nullptr;
}

UBOOL APawn::IsHumanControlled()
{
	return Controller && (Controller->ActorFlags3 & bIsPlayerController) != 0;
}

UBOOL APawn::UnnamedTimeQuery(FLOAT Value)
{
	return !Level || Value != Level->TimeSeconds;
}

FVector APawn::GetEyeLocation()
{
	if (Controller)
	{
		const FVector Answer = Controller->GetEyeLocationOverride();
		// An exact zero vector means no override, so the pawn's own eye point is used.
		if (Answer.X != 0.f || Answer.Y != 0.f || Answer.Z != 0.f)
			return Answer;
	}
	// Uses BaseEyeHeight, so the smoothing of EyeHeight does not shift this point.
	return Location + FVector(0.f, 0.f, BaseEyeHeight);
}
