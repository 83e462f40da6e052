// The firing controller's aim: teammates in the line of fire, the dead
// lock, the aim with its random error, and the purposeful misses that land
// near the target and deal no damage. So a shot strikes only at close
// range (or under the level's bAIAlwaysCloseAim), when its line meets the
// target itself, the target allows hits at this range and moment, and the
// two are not dead-locked.
#include "core/base/BuildConfig.h"
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/vehicles/Tank.h"
#include "net/service/JexBaseNames.h"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The aim's line check: its length and what it may hit.
	constexpr FLOAT AimCheckLength = 30000.f;
	constexpr DWORD AimCheckFlags = 191;
	// Within this horizontal distance a teammate at this cosine is in the
	// way whatever the cone.
	constexpr FLOAT NearFriendDot = 0.8f;
	// A miss line blocked this close (squared) goes over the head.
	constexpr FLOAT BlockedNearSquared = 160000.f;
	// The kind whose aim error takes the weapon's kind scale.
	constexpr BYTE KindScaledPawnKind = 3;

	FVector Flat(const FVector& V) { return FVector(V.X, V.Y, 0.f); }
	FVector Normalised(const FVector& V) { return V.SizeSquared() < 1e-7f ? FVector(0.f, 0.f, 0.f) : V.NormalOrZero(); }
	bool IsZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }
	FVector XAxisOf(const FRotator& R) { return (GlobalMath.UnitCoords / R).XAxis; }

	AWeaponFire* PrimaryFireMode(AWeapon* Weapon) { return Weapon ? Weapon->FireModes[0] : nullptr; }

	// The next traced hit of the primary fire mode deals no damage; false
	// when the weapon has no primary mode.
	bool SkipNextDamage(AWeapon* Weapon)
	{
		AWeaponFire* Mode = PrimaryFireMode(Weapon);
		if (!Mode)
			return false;
		Mode->WeaponFireFlags |= AWeaponFire::bSkipNextDamage;
		return true;
	}

	// The first actor a zero-extent line from Start to End meets before its
	// end, or null.
	AActor* FirstHit(ULevel* Level, const FVector& Start, const FVector& End, FCheckResult& Hit)
	{
		if (!Level)
			return nullptr;
		Level->LineCheckFirstHit(Hit, nullptr, End, Start, AimCheckFlags, FVector(0.f, 0.f, 0.f));
		return Hit.Time < 1.f ? Hit.Actor : nullptr;
	}

	// -1 or +1 from one draw.
	FLOAT RandomSign() { return (RandomInt() & 1) ? -1.f : 1.f; }

	bool IsPlayerControlled(APawn* P) { return P && P->Controller && (P->Controller->ActorFlags3 & AActor::bIsPlayerController); }

	struct FShotAtYouParms
	{
		AjexPawn* Shooter;
		UBOOL bForcedMiss;
	};
}

void AFiringControllerBase::ConfigureInterlacedTick()
{
	if (Pawn && (Pawn->InterlacedTick & 0x0f) >= 2)
		ConfigureInterlacedTickInPhaseWith(Pawn);
	else
		AActor::ConfigureInterlacedTick();
}

void AFiringControllerBase::StopAssault()
{
	if (AWeaponFire* Mode = PrimaryFireMode(Weapon))
		Mode->ResetFireDefaults();
	FiringFlags &= ~bAssault;
}

bool AFiringControllerBase::FriendlyInTheWayFromLocation(const FVector& From, APawn*& Friend)
{
	if (!Target || !Pawn)
		return false;
	const FVector ToTarget = Flat(TargetLocation - From);
	const FLOAT TargetDistance = ToTarget.Size();
	const FVector Direction = Normalised(ToTarget);
	AMultiplayerUnit* Unit = Cast<AMultiplayerUnit>(Pawn->Unit);
	const INT Team = Unit ? Unit->UnitTeam : Pawn->PawnTeam;
	for (INT Index = 0; Index != -1;)
	{
		APawn* Mate = nullptr;
		Index = Pawn->GetNextTeammateByTeam(Team, Index, Mate);
		if (Index == -1 || !Mate || Mate == Pawn || Mate->IsPendingDelete() || Mate->Health <= 0)
			continue;
		// The offline game's soldiers shoot past their own tanks.
		if (IsOfflineBuild() && Mate->IsA(ATank::GetClassObject()))
			continue;
		const FVector ToMate = Flat(Mate->Location - From);
		const FLOAT MateDistance = ToMate.Size();
		if (!(MateDistance < TargetDistance || MateDistance - TargetDistance < FriendlyBeyondDistance))
			continue;
		const FLOAT Dot = Direction | Normalised(ToMate);
		if (Dot >= FriendlyConeDot || (Dot >= NearFriendDot && MateDistance <= FriendlyNearDistance))
		{
			Friend = Mate;
			return true;
		}
	}
	Friend = nullptr;
	return false;
}

bool AFiringControllerBase::IsDeadLocked(FLOAT Distance)
{
	if (!Target || !Pawn || !Mind || IsPlayerControlled(Target))
		return false;
	UActorLite* Point = nullptr;
	return Target->HasCoverFrom(Pawn->Location, Point) && !(Distance < Mind->DeadLockRange);
}

FRotator AFiringControllerBase::AdjustAimNew(const FVector& FireStart, const FRotator& DefaultAim)
{
	FAINoParms None;
	FShotAtYouParms Shot = {Pawn, 0};
	RegisterJexBaseNames();
	if (!Pawn || !Target || !Weapon || !Mind)
	{
		RaiseAIEvent(Mind, AIEVENT_NotifyPawnIsShooting, None);
		RaiseAIEvent(Target, JEXBASE_IShotAtYou, Shot);
		return DefaultAim;
	}
	INT Spread = 0;
	const INT Error = Mind->GetAimError(0, Pawn->PawnKind == KindScaledPawnKind, Weapon, Pawn->Unit ? Pawn->Unit->UnitState : -1, Spread);
	const FLOAT Range = (TargetLocation - Pawn->Location).Size();

	FVector AimPoint;
	bool bMiss = false, bHarmless = false, bOnTarget = false;
	const bool bAlwaysClose = Level && (Level->MindRuleFlags & ALevelInfo::bAIAlwaysCloseAim);
	if (bAlwaysClose || Range < Mind->CloseAimRange)
	{
		if (!IsZero(NoDamageLocation))
		{
			AimPoint = Mind->GetLastKnownLocation(Target);
			// Without a primary fire mode nothing can skip its damage: the
			// shot is aimed as a miss.
			bHarmless = SkipNextDamage(Weapon);
			bMiss = !bHarmless;
		}
		else
			AimPoint = IsZero(AimOverrideLocation) ? Mind->GetLastKnownLocation(Target) : AimOverrideLocation;
	}
	else
	{
		AimPoint = TargetLocation;
		bMiss = true;
	}
	FRotator Aim = (AimPoint - FireStart).ToRotator();
	AController::AddAimError(Aim, Error);

	bool bForcedMiss = false;
	if (!bHarmless)
	{
		FCheckResult Hit;
		if (AActor* Struck = FirstHit(OwningLevel, FireStart, FireStart + XAxisOf(Aim) * AimCheckLength, Hit))
			if (Struck->IsA(AjexPawn::GetClassObject()))
			{
				if (Struck == Target)
					bOnTarget = true;
				else
					bMiss = true;
			}
		FLOAT HitRange = 0.f;
		if (Target->GetAIHitRange(HitRange) && (HitRange < 1e-5f || Range > HitRange))
		{
			SkipNextDamage(Weapon);
			bMiss = true;
		}
		if (!bMiss && IsDeadLocked(Range))
		{
			SkipNextDamage(Weapon);
			bMiss = bOnTarget;
		}
		bForcedMiss = bOnTarget && Range > Mind->MissWindowRange && Target->ShouldAIMiss();
		if (bMiss || bForcedMiss || !bOnTarget)
			Aim = PickMissAim(FireStart, AimPoint, Target);
	}
	RaiseAIEvent(Mind, AIEVENT_NotifyPawnIsShooting, None);
	Shot.bForcedMiss = bForcedMiss ? 1 : 0;
	RaiseAIEvent(Target, JEXBASE_IShotAtYou, Shot);
	return Aim;
}

FRotator AFiringControllerBase::PickMissAim(const FVector& FireStart, const FVector& AimPoint, AjexPawn* Victim)
{
	const FVector Direction = Normalised(AimPoint - FireStart);
	const FVector Facing = XAxisOf(Victim->Rotation);
	const bool bPlayer = IsPlayerControlled(Victim);
	SkipNextDamage(Weapon);
	const INT AxisYaw = (INT)(((long long)RandomInt() * 2) % 65535);
	const FVector Axis = XAxisOf(FRotator(0, AxisYaw, 0));
	const FLOAT K = RandomFloat();

	FVector Miss;
	if (K > 0.4f)
	{
		if (bPlayer)
		{
			// On the ground in front of the player.
			Miss = Victim->Location + Facing * (RandomFloat() * 150.f + 400.f);
			Miss += Axis * (RandomFloat() * 200.f);
		}
		else
			Miss = Victim->Location + Axis * (RandomFloat() * 150.f + 300.f);
		Miss.Z -= Victim->CollisionHeight;
	}
	else if (bPlayer && Victim->CoverPoint && AjexPawn::PointCoversFrom(Victim->CoverPoint, FireStart))
	{
		// Into the player's cover.
		Miss = Victim->CoverPoint->Location + Axis * (RandomFloat() * 60.f);
		const FLOAT Sign = RandomSign();
		Miss.Z += Sign * (FLOAT)(RandomInt() % 60);
	}
	else
	{
		// Beside the target.
		const FVector Side = Direction ^ FVector(0.f, 0.f, 1.f);
		Miss = K < 0.2f ? Victim->Location + Side * 100.f : Victim->Location - Side * 100.f;
		const FLOAT Sign = RandomSign();
		Miss.Z += Sign * (FLOAT)(RandomInt() % 100);
		Miss += Axis * (60.f * RandomFloat());
	}
	FCheckResult Hit;
	if (AActor* Struck = FirstHit(OwningLevel, FireStart, Miss, Hit))
		if (Hit.Time < 0.5f || Struck->IsPawn() || (Hit.Location - FireStart).SizeSquared() < BlockedNearSquared)
		{
			// Over the target's head.
			Miss = Victim->Location;
			Miss.Z += Victim->EyeHeight + 45.f;
			Miss += Axis * (K * 50.f);
		}
	return (Miss - FireStart).ToRotator();
}

// FriendlyInTheWayFromLocation (vector FromLocation, out Pawn Friend) -> bool.
DWORD AFiringControllerBase::execFriendlyInTheWayFromLocation(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FVector From = ReadVectorParm(Stack);
	APawn** Friend = (APawn**)ReadOutVariable(Stack, sizeof(APawn*));
	P_FINISH;
	APawn* Found = Friend ? *Friend : nullptr;
	const bool bInTheWay = ((AFiringControllerBase*)Context)->FriendlyInTheWayFromLocation(From, Found);
	if (Friend)
		*Friend = bInTheWay ? Found : nullptr;
	return PutBool(Result, bInTheWay);
}

// DoDeadLock (float Distance) -> bool.
DWORD AFiringControllerBase::execDoDeadLock(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FLOAT Distance = Stack.ReadFloatParm();
	P_FINISH;
	return PutBool(Result, ((AFiringControllerBase*)Context)->IsDeadLocked(Distance));
}

// AdjustAimNew (int, vector FireStart, rotator DefaultAim, out int) -> rotator.
DWORD AFiringControllerBase::execAdjustAimNew(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	(void)Stack.ReadIntParm();
	const FVector FireStart = ReadVectorParm(Stack);
	const FRotator DefaultAim = ReadRotatorParm(Stack);
	(void)ReadOutVariable(Stack, sizeof(INT));
	P_FINISH;
	return PutRotator(Result, ((AFiringControllerBase*)Context)->AdjustAimNew(FireStart, DefaultAim));
}

// NativeTick (float DeltaTime).
DWORD AFiringControllerBase::execNativeTick(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	(void)Stack.ReadFloatParm();
	P_FINISH;
	((AFiringControllerBase*)Context)->TickJob();
	return NR_NoValue;
}
