// The instant-fire mode: its class, natives and the hit of one bullet.
#include "game/weapons/InstantFire.h"
#include "core/base/BuildConfig.h"
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/effects/Impacts.h"
#include "game/glue/JexInventoryNatives.h"
#include "game/vehicles/JexVehicle.h"

#include <cmath>

IMPLEMENT_CLASS(AInstantFire, "jexInventory", "InstantFire", CF_Config)

#define NATIVE_MEMBER_CLASS AInstantFire
#define NATIVE_MEMBER_NAME "InstantFire"
#define NATIVE_MEMBER_FILE "game/weapons/InstantFireMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Level geometry and every kind of actor an actor's trace takes, the
	// hit's surface material, and the touch and flagged-blocker filters.
	constexpr DWORD BulletTraceFlags = 0x1210BF;
	// Impacts show this far off the surface, along its normal.
	constexpr FLOAT ImpactLift = 2.f;
	// A player's impacts after this long a quiet show for certain.
	constexpr FLOAT ImpactQuietSeconds = 1.f;

	// Who fired: a player shooter counts in the player's statistics and
	// reports to the online service, a team-one shooter in the team's.
	struct FShooter
	{
		APawn* Pawn = nullptr;
		AController* Controller = nullptr;
		bool bPlayer = false;
		bool bTeamOne = false;
		bool bPlayerController = false;
	};

	FShooter ShooterOf(APawn* Instigator)
	{
		FShooter S;
		S.Pawn = Instigator;
		S.Controller = Instigator ? Instigator->Controller : nullptr;
		if (S.Controller)
		{
			S.bPlayer = (S.Controller->ControllerFlags & AController::bCountsAsPlayer) != 0;
			S.bTeamOne = Instigator->PawnTeam == 1;
			S.bPlayerController = (S.Controller->ActorFlags3 & AActor::bIsPlayerController) != 0;
		}
		return S;
	}

	// The online service, when this build has one and it was started.
	UMatchmakingSubsystem* OnlineServiceOf(AActor* A)
	{
		if (IsOfflineBuild() || !A->OwningLevel)
			return nullptr;
		UGameEngine* Engine = Cast<UGameEngine>(A->OwningLevel->Engine);
		UMatchmakingSubsystem* Service = Engine ? Engine->Matchmaking : nullptr;
		return Service && Service->ServiceRef && Service->IsLoggedOn() ? Service : nullptr;
	}

	// The name the service knows the player by: the replication info's,
	// or the empty text.
	const TCHAR* ReportName(AController* Controller)
	{
		auto* Info = Cast<APlayerReplicationInfo>(Controller->PlayerReplicationInfo);
		return Info && Info->PlayerName.Len() > 0 ? *Info->PlayerName : "";
	}

	// The offline build's vehicles show impacts like level geometry.
	bool IsVehicle(AActor* A)
	{
		return IsOfflineBuild() && A->IsA(AjexSVehicle::GetClassObject());
	}

	struct FImpactParms
	{
		APawn* Instigator;
		UMaterial* Surface;
		UBOOL bFlag;
		FVector HitLocation;
		FRotator HitRotation;
		INT ImpactParam;
	};

	struct FTakeDamageParms
	{
		INT Damage;
		APawn* Instigator;
		FVector HitLocation;
		FVector Momentum;
		UClass* DamageType;
		INT HitCode;
	};
}

INT ScaleInstantDamage(INT Rolled, FLOAT Scale)
{
	const FLOAT V = (FLOAT)Rolled * Scale;
	if (V < 0.f)
		return (INT)V;
	const INT Whole = (INT)V;
	return V > (FLOAT)Whole ? Whole + 1 : Whole;
}

bool ImpactRollShows(INT Chance, FLOAT Roll)
{
	if (Chance == 0)
		return true;
	if (Chance < 0)
		return false;
	return Roll > (FLOAT)(Chance - 1) / (FLOAT)Chance;
}

INT RollInstantDamage(const FRange& Range, FLOAT Roll)
{
	return (INT)(Range.Min + (FLOAT)(INT)(Roll * (Range.Max - Range.Min)));
}

// One bullet: counted, traced, its impact shown (or not) and its damage
// handed to what it hit.
void AInstantFire::DoTrace(const FVector& Start, const FRotator& Direction)
{
	const FShooter Shooter = ShooterOf(Instigator);
	if (Level && Shooter.bPlayer)
		Level->PlayerShotsFired += 1.f;
	else if (Level && Shooter.bTeamOne)
		Level->TeamOneShotsFired += 1.f;
	UMatchmakingSubsystem* Service = Shooter.bPlayer ? OnlineServiceOf(this) : nullptr;
	if (Service)
		Service->SetFires(ReportName(Shooter.Controller), 1);

	const FVector Forward = (GlobalMath.UnitCoords / Direction).XAxis;
	const FVector End = Start + Forward * TraceDistance;
	FCheckResult Hit(1.f);
	if (!OwningLevel || OwningLevel->LineCheckFirstHit(Hit, this, End, Start, BulletTraceFlags, FVector(0.f, 0.f, 0.f)))
		return;
	AActor* Target = Hit.Actor;
	if (!Target || Target == Instigator)
		return;

	const bool bGamePawn = (Target->ActorFlags1 & bCustomInterlace) != 0;
	const bool bEligible = (Target->ActorFlags2 & bWorldGeometry) || (!bGamePawn && Hit.Material) || (bGamePawn && IsVehicle(Target));
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (bEligible)
	{
		const bool bQuiet = LastImpactTime == 0.f || LastImpactTime < Now - ImpactQuietSeconds;
		if ((bQuiet && Shooter.bPlayerController) || ImpactRollShows(ImpactChance, RandomFloat()))
			ShowImpact(Hit);
		LastImpactTime = Now;
	}

	INT Damage = 0;
	if (Instigator)
	{
		const bool bNet = Level && Level->NetPlayMode != 0;
		const FRange& Range = Shooter.bPlayerController ? (bNet ? PlayerNetDamageRange : PlayerDamageRange)
														: (bNet ? NetDamageRange : DamageRange);
		Damage = ScaleInstantDamage(RollInstantDamage(Range, RandomFloat()), DamageScale);
	}
	if (WeaponFireFlags & bSkipNextDamage)
	{
		WeaponFireFlags &= ~bSkipNextDamage;
		return;
	}
	FTakeDamageParms Parms = {Damage, Instigator, Hit.Location, Forward * HitMomentum, DamageClass, Hit.ExtraCode};
	SendFireEvent(Target, "TakeDamage", &Parms, sizeof(Parms));

	if (Level && Shooter.bPlayer)
		Level->PlayerShotsHit += 1.f;
	else if (Level && Shooter.bTeamOne)
		Level->TeamOneShotsHit += 1.f;
	// Script may have ended the game's service or the target meanwhile.
	Service = Shooter.bPlayer ? OnlineServiceOf(this) : nullptr;
	APawn* HitPawn = Target->IsPawn() ? Cast<APawn>(Target) : nullptr;
	if (Service && HitPawn && Instigator && HitPawn->PawnTeam != Instigator->PawnTeam)
		Service->SetHits(ReportName(Shooter.Controller), 1);
}

// Without a weapon the level's impact manager shows the impact; with one,
// its active third-person attachment replicates it to every machine.
void AInstantFire::ShowImpact(const FCheckResult& Hit)
{
	if (!Weapon)
	{
		UImpactManager* Manager = Level ? Cast<UImpactManager>(Level->ImpactManager) : nullptr;
		if (!Manager)
			return;
		FImpactParms Parms = {Instigator, Hit.Material, 1, Hit.Location + Hit.Normal * ImpactLift, Hit.Normal.ToRotator(), ImpactParam};
		UFunction* Event = Manager->FindScriptFunction(FName("HandleBulletImpact", FNAME_Add));
		if (Event && Event->ParamsSize <= (INT)sizeof(Parms))
			Manager->CallEvent(Event, &Parms);
		return;
	}
	auto* Attachment = Cast<AWeaponAttachment>(Weapon->ThirdPersonActor);
	if (!Attachment || !(Attachment->ActorFlags1 & bAttachmentActive))
		return;
	if (!(Attachment->WeaponAttachmentFlags & AWeaponAttachment::bReportHits) || !Hit.Material)
		return;
	Attachment->SpawnHitCount = (BYTE)(Attachment->SpawnHitCount + 1);
	Attachment->mHitLocation = Hit.Location;
	Attachment->mHitNormal = Hit.Normal;
	Attachment->mHitMaterial = Hit.Material;
	Attachment->SetNetDirty();
}

DWORD AInstantFire::execTick(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

DWORD AInstantFire::execDoTrace(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FVector Start = ReadVectorParm(Stack);
	const FRotator Direction = ReadRotatorParm(Stack);
	Stack.SkipEndOfParms();
	((AInstantFire*)Context)->DoTrace(Start, Direction);
	return NR_NoValue;
}

namespace
{
	FNativeRow InstantFireNatives[] = {
		{"intAInstantFireexecTick", &AInstantFire::execTick, nullptr},
		{"intAInstantFireexecDoTrace", &AInstantFire::execDoTrace, nullptr},
		{"intAInstantFireexecPlayFiring", &ExecFireModePlayFiring, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAInstantFire(const TCHAR* Key)
{
	return FindNativeRow(InstantFireNatives, Key);
}
