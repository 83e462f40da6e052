// The explosive and the hand grenade: the lob arc, the aimed throw and the
// two releases, with the grenade's natives.
#include "game/weapons/Grenades.h"
#include "core/base/CoreGlobals.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(AjexExplosive, "jexBase", "jexExplosive", 0)
IMPLEMENT_CLASS(AjexGrenade, "jexBase", "jexGrenade", 0)

#define NATIVE_MEMBER_CLASS AjexExplosive
#define NATIVE_MEMBER_NAME "jexExplosive"
#define NATIVE_MEMBER_FILE "game/weapons/ExplosiveMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexGrenade
#define NATIVE_MEMBER_NAME "jexGrenade"
#define NATIVE_MEMBER_FILE "game/weapons/GrenadeMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Line checks of the throw: zero extent, plain (no sight rules).
	constexpr BYTE PlainTrace = 3;
	// The pitch bands of the aimed throw: below the first the thrower looks
	// up, above the second down; in between the throw is at its weakest.
	constexpr INT LookingUpBelow = 18000;
	constexpr INT LookingDownAbove = 49152;
	constexpr INT FullTurn = 65536;
	// The quarter turn a thrower without a weapon turns its release by.
	const FRotator QuarterTurn(0, 16384, 0);
	// The object flag a grenade thrown as a fresh copy carries.
	constexpr DWORD ThrownCopyFlag = OF_TagImp;

	FVector Forward(const FRotator& Rotation) { return (GlobalMath.UnitCoords / Rotation).XAxis; }

	// Where the pawn looks: its controller's rotation, else its own.
	FRotator ViewRotation(const APawn* Pawn) { return Pawn->Controller ? Pawn->Controller->Rotation : Pawn->Rotation; }

	bool HeadSwims(const APawn* Pawn)
	{
		return Pawn && Pawn->HeadVolume && (Pawn->HeadVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume);
	}
}

void AjexExplosive::Destroy()
{
	ExplosiveActors.Empty();
	AProjectile::Destroy();
}

bool AjexGrenade::CalculateLobVector(const FVector& Target, FVector& OutVelocity, FLOAT& OutTime)
{
	const FVector Start = Location;
	const FVector Middle = (Start + Target) * 0.5f;
	FVector Ceiling(0.f, 0.f, 0.f);
	const bool bCeiling =
		Trace(&Ceiling, nullptr, Middle + FVector(0.f, 0.f, LobHeight), Start, 0, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, nullptr,
			PlainTrace, 0) != nullptr;
	FLOAT Apex;
	if (bCeiling)
		Apex = Ceiling.Z - CeilingClearance;
	else
	{
		// The whole height from LobDistance on; without a distance, always.
		const FLOAT Distance = (Start - Target).Size();
		const FLOAT Share = LobDistance > 0.f ? std::clamp(Distance / LobDistance, 0.f, 1.f) : 1.f;
		Apex = Middle.Z + Share * LobHeight;
	}
	if (!(Apex >= Target.Z))
		return false;
	const FLOAT VolumeGravity = PhysicsVolume ? PhysicsVolume->Gravity.Z : 0.f;
	const FLOAT Gravity = std::fabs(VolumeGravity) * GravityScale;
	// Nothing to fall by: no arc reaches the target.
	if (!(Gravity > 0.f) || !std::isfinite(Gravity))
		return false;
	const FLOAT Rise = std::sqrt(2.f * std::max(Apex - Start.Z, 0.f) / Gravity);
	const FLOAT Fall = std::sqrt(2.f * (Apex - Target.Z) / Gravity);
	const FLOAT Time = Rise + Fall;
	// Start, apex and target at one height: no time to fly over.
	if (!(Time > 0.f) || !std::isfinite(Time))
		return false;
	FVector Velocity = (Target - Start) / Time;
	Velocity.Z = Gravity * Rise;
	OutVelocity = Velocity;
	OutTime = Time;
	return true;
}

void AjexGrenade::AimThrow()
{
	if (!Thrower)
		return;
	const FRotator View = ViewRotation(Thrower);
	const FVector X = Forward(View);
	const INT Pitch = View.Pitch & (FullTurn - 1);

	FVector AimPoint(0.f, 0.f, 0.f);
	const FVector Eye = Thrower->Location + Thrower->GetEyeOffset();
	const FVector End = Location + X * LobDistance;
	if (!Trace(&AimPoint, nullptr, End, Eye, 1, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, this, PlainTrace, 1))
		AimPoint = End;

	FVector Velocity(0.f, 0.f, 0.f);
	FLOAT Time = 0.f;
	if (!CalculateLobVector(AimPoint, Velocity, Time))
	{
		const INT Half = (INT)std::floor(ThrowPitchRange * 0.5f + 0.5f);
		INT Blend = 0;
		if (Pitch < LookingUpBelow)
			Blend = Half + std::min(Half, Pitch);
		else if (Pitch > LookingDownAbove)
			Blend = Half - std::min(Half, FullTurn - Pitch);
		// Without a span the throw stays at its low speeds.
		const FLOAT Share = ThrowPitchRange > 0.f ? (FLOAT)Blend / ThrowPitchRange : 0.f;
		const FLOAT Ahead = MinThrowSpeed + Share * (MaxThrowSpeed - MinThrowSpeed);
		const FLOAT Up = MinUpSpeed + Share * (LobHeight - MinUpSpeed);
		Velocity = X * Ahead + FVector(0.f, 0.f, Up);
		// A thrower without an instigator or a head volume throws whole.
		if (HeadSwims(Instigator))
		{
			GrenadeFlags |= bShortThrow;
			Velocity = Velocity * ShortThrowScale;
		}
	}
	// No direction to scale: a still throw stays still.
	const FLOAT Speed = Velocity.Size();
	ThrowVelocity = Speed > 0.f ? Velocity * (std::min(Speed, MaxThrowSpeed) / Speed) : FVector(0.f, 0.f, 0.f);
}

bool AjexGrenade::FirstPersonReleasePoint(APawn* Hand, FVector& Point)
{
	if (!Hand->IsFirstPersonLocalView() || !Instigator)
		return false;
	AWeapon* Held = Cast<AWeapon>(Hand->Weapon);
	const FRotator Turn = Held ? Held->GetFixedRotation() : QuarterTurn;
	const FVector Beside = Forward(ViewRotation(Instigator)).TransformVectorBy(GlobalMath.UnitCoords * Turn);
	Point = Instigator->Location + Instigator->GetEyeOffset() + Beside * ReleaseOffset;
	return true;
}

void AjexGrenade::StartFlight()
{
	SetCollision(true, false, false);
	ActorFlags4 |= bCollideWorld;
	ActorFlags5 |= bThrowPhysics;
	SetPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
}

void AjexGrenade::ThrowSelf(const FVector& Velocity)
{
	if (APawn* Hand = Holder)
	{
		FVector Point;
		if (Role == ROLE_Authority && FirstPersonReleasePoint(Hand, Point) && OwningLevel)
		{
			OwningLevel->TeleportActor(this, Point, false, true, false);
			SetRotation(ViewRotation(Hand));
		}
		StartFlight();
		Thrower = Hand;
		Holder = nullptr;
	}
	if (Velocity != FVector(0.f, 0.f, 0.f))
		ThrowVelocity = Velocity;
	if (ThrowVelocity == FVector(0.f, 0.f, 0.f))
		AimThrow();
	this->Velocity = ThrowVelocity;
	ActorFlags5 |= bReleased;
}

void AjexGrenade::ThrowCopy(const FVector& Velocity)
{
	if (Role != ROLE_Authority)
		return;
	AjexGrenade* Flying = this;
	if (APawn* Hand = Holder)
	{
		FVector Point;
		if (!FirstPersonReleasePoint(Hand, Point))
			Point = Hand->Location + Hand->GetEyeOffset();
		// A copy the level refuses leaves the held grenade to fly itself.
		if (auto* Copy = Cast<AjexGrenade>(Spawn(GetClass(), Owner, FName(), Point, Rotation, 1)))
		{
			Copy->Thrower = Hand;
			// The copy is the one that flies and blasts: it aims, and its
			// head-volume check reads, as the thrower's.
			if (!Copy->Instigator)
				Copy->Instigator = Instigator;
			Copy->TimerInterval = FuseTime;
			Copy->TimerCounter = 0.f;
			Copy->ActorFlags2 |= bLoopTimer;
			Copy->ExplosiveSettingA = ExplosiveSettingA;
			Copy->ExplosiveSettingB = ExplosiveSettingB;
			Copy->Flags |= ThrownCopyFlag;
			Copy->StartFlight();
			Flying = Copy;
		}
		Thrower = Hand;
		Holder = nullptr;
	}
	if (Flying == this)
		StartFlight();
	if (Velocity != FVector(0.f, 0.f, 0.f))
		ThrowVelocity = Velocity;
	// The aim is worked out where the flying grenade leaves the hand, and
	// its short-throw and released marks are on the grenade that stays.
	Flying->ThrowVelocity = ThrowVelocity;
	if (Flying->ThrowVelocity == FVector(0.f, 0.f, 0.f))
		Flying->AimThrow();
	ThrowVelocity = Flying->ThrowVelocity;
	Flying->Velocity = Flying->ThrowVelocity;
	ActorFlags5 |= bReleased;
	Flying->ActorFlags5 |= bReleased;
	if (Flying != this && OwningLevel)
		OwningLevel->DestroyActor(this, 0);
	SetNetDirty();
	Flying->SetNetDirty();
}

void AjexGrenade::ThrowGrenade(const FVector& Velocity)
{
	if (Level && Level->NetPlayMode != 0)
		ThrowCopy(Velocity);
	else
		ThrowSelf(Velocity);
}

DWORD AjexGrenade::execCalculateLobVector(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	const FVector Target = ReadVectorParm(Stack);
	BYTE* VelocityOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	BYTE* TimeOut = ReadOutVariable(Stack, (INT)sizeof(FLOAT));
	Stack.SkipEndOfParms();
	FVector Velocity(0.f, 0.f, 0.f);
	FLOAT Time = 0.f;
	const bool bLobbed = ((AjexGrenade*)Context)->CalculateLobVector(Target, Velocity, Time);
	if (bLobbed && VelocityOut)
		WriteVector(VelocityOut, Velocity);
	if (bLobbed && TimeOut)
		memcpy(TimeOut, &Time, sizeof(Time));
	return PutBool(Result, bLobbed);
}

DWORD AjexGrenade::execThrowGrenade(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const FVector Velocity = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	((AjexGrenade*)Context)->ThrowGrenade(Velocity);
	return NR_NoValue;
}

namespace
{
	FNativeRow GrenadeNatives[] = {
		{"intAjexGrenadeexecCalculateLobVector", &AjexGrenade::execCalculateLobVector, nullptr},
		{"intAjexGrenadeexecThrowGrenade", &AjexGrenade::execThrowGrenade, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexGrenade(const TCHAR* Key)
{
	return FindNativeRow(GrenadeNatives, Key);
}
