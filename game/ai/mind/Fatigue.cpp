// The soldier's fatigue: moving tires him (less when he heads for his
// enemy), he recovers at the rate his unit's state allows, and his unit's
// suppression overrides both; the weapon is told after every change. And
// the navigation points near a grenade's landing point.
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <algorithm>

namespace
{
	// Heading straight at the enemy costs this share of the rate.
	constexpr FLOAT LeastShareTowardEnemy = 0.01f;
	// A vector shorter than this has no direction.
	constexpr FLOAT NoDirectionSquared = 0.0000001f;

	FVector UnitOrZero(const FVector& V)
	{
		const FLOAT SizeSquared = V.SizeSquared();
		if (SizeSquared < NoDirectionSquared)
			return FVector(0.f, 0.f, 0.f);
		return V * (1.f / sqrtf(SizeSquared));
	}
}

void AMind::TellWeaponFatigue()
{
	if (AWeapon* Weapon = Pawn ? Cast<AWeapon>(Pawn->Weapon) : nullptr)
		Weapon->SetFatigue(Fatigue);
}

void AMind::AddFatigue(FLOAT Rate, FLOAT DeltaSeconds)
{
	Fatigue = std::clamp(Fatigue + Rate * DeltaSeconds, 0.f, 1.f);
	TellWeaponFatigue();
}

void AMind::AddFatigueFacingEnemy(APawn* Foe, FLOAT Rate, FLOAT DeltaSeconds)
{
	const FVector ToFoe = UnitOrZero(Foe->Location - Pawn->Location);
	const FVector Heading = UnitOrZero(Pawn->Velocity);
	const FLOAT Along = ToFoe | Heading;
	const FLOAT Share = Along < 0.f ? 1.f : 1.f - std::min(Along, 1.f - LeastShareTowardEnemy);
	AddFatigue(Rate * Share, DeltaSeconds);
}

UBOOL AMind::UnitIgnoresSuppression()
{
	return SoldierPawn && SoldierPawn->Unit && SoldierPawn->Unit->IgnoresSuppression();
}

void AMind::SettleFatigue()
{
	if (IsUnitSuppressed())
		Fatigue = 1.f;
	else if (UnitIgnoresSuppression())
		Fatigue = 0.f;
	else
		Fatigue = std::clamp(Fatigue, 0.f, 1.f);
}

void AMind::RecoverFatigue(FLOAT Rate, FLOAT DeltaSeconds)
{
	Fatigue -= Rate * DeltaSeconds;
	SettleFatigue();
	TellWeaponFatigue();
}

FLOAT AMind::FatigueRecoveryRate()
{
	if (!SoldierPawn)
		return 0.f;
	INT Entry = 0;
	if (const AUnit* Unit = SoldierPawn->Unit)
		switch (Unit->UnitState)
		{
		case 1: Entry = 1; break;
		case 2: Entry = 2; break;
		case 3:
		case 4: Entry = 3; break;
		default: break;
		}
	return SoldierPawn->FatigueRecoveryRates[Entry];
}

void AMind::UpdateFatigue(FLOAT DeltaSeconds)
{
	if (!Pawn || !SoldierPawn)
		return;
	const FVector& V = Pawn->Velocity;
	const FVector& A = Pawn->Acceleration;
	if (V.X != 0.f || V.Y != 0.f || V.Z != 0.f || A.X != 0.f || A.Y != 0.f)
	{
		const FLOAT Rate = (Pawn->PawnFlags1 & APawn::bIsWalking) ? SoldierPawn->WalkFatigueRate : SoldierPawn->MoveFatigueRate;
		if (Enemy)
			AddFatigueFacingEnemy(Enemy, Rate, DeltaSeconds);
		else
			AddFatigue(Rate, DeltaSeconds);
	}
	RecoverFatigue(FatigueRecoveryRate(), DeltaSeconds);
	TellWeaponFatigue();
}

// UpdateFatigue (float DeltaTime).
DWORD AMind::execUpdateFatigue(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	const FLOAT DeltaSeconds = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AMind*)Context)->UpdateFatigue(DeltaSeconds);
	return NR_NoValue;
}

// BuildGrenadeExcludeList (out array<NavigationPoint> List, vector Center,
// float Radius): appends every navigation point within the radius; what
// the list held stays.
DWORD AMind::execBuildGrenadeExcludeList(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	BYTE* ListOut = ReadOutVariable(Stack, (INT)sizeof(TArray<UObject*>));
	// Only an array of objects can take the points.
	UArrayProperty* ListProperty = Cast<UArrayProperty>(ListOut ? ScriptProperty : nullptr);
	const bool Writable = ListProperty && Cast<UObjectProperty>(ListProperty->ElementProperty);
	const FVector Center = ReadVectorParm(Stack);
	const FLOAT Radius = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	AMind* Mind = (AMind*)Context;
	if (Writable)
		Mind->AppendPointsWithin(*(TArray<UObject*>*)ListOut, Center, Radius);
	return NR_NoValue;
}

void AMind::AppendPointsWithin(TArray<UObject*>& List, const FVector& Center, FLOAT Radius)
{
	const FLOAT RadiusSquared = Radius * Radius;
	for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
		if ((Point->Location - Center).SizeSquared() <= RadiusSquared)
			List.AddItem(Point);
}
