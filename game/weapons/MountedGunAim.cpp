// The mounted guns' aim: the MG42's and the usable gun's aim updates, the
// MG42's cone of fire, the flak gun's aim input, the gun's place on its
// mount and the stepped turn toward an aim.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/AnimPawnAngles.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/MountedGuns.h"

#include <algorithm>
#include <cstdlib>

namespace
{
	// The rotation difference the short way round, a half turn counting as
	// +32768.
	INT ShortTurn(INT From, INT To)
	{
		// Callers rely on the sign being From minus To. -32768 and 32768 are the same half turn;
		// taking the positive one makes an exact half turn step downward in StepRotatorToward and
		// end at the upper limit in LimitMountedAim.
		const INT D = AngleGap(From, To);
		return D == -32768 ? 32768 : D;
	}

	FVector FlatDirection(const FVector& V)
	{
		return FVector(V.X, V.Y, 0.f).NormalOrZero();
	}
}

bool AWeapDEMG42_::HasAttachment()
{
	const auto* Crew = Cast<AjexPawn>(Gunner);
	return !(Crew && (Crew->CoverFlags & AjexPawn::bGunnerBusy));
}

bool AWeapDEMG42_::IsInConeOfFire(const FVector& Point, bool bStrict)
{
	// Height is dropped from both vectors, so the cone is purely horizontal. A point straight
	// above or below the gun gives a zero vector and a cosine of 0.
	const FLOAT Cosine = FlatDirection(Point - Location) | FlatDirection(FireConeAxis);
	// YawPoseRange is compared as a cosine, so a larger value means a narrower cone. With 0.5, the
	// strict test needs 0.53 (about 58 degrees off the axis at most) and the loose one 0.4 (about
	// 66).
	return bStrict ? Cosine >= YawPoseRange + 0.03f : Cosine >= YawPoseRange - 0.1f;
}

void AWeapDEFlakvierling::SetAimRotation(const FRotator& Rotation)
{
	FRotator Aim = Rotation;
	TakeAimInput(Aim);
}

void AWeapDEFlakvierling::TakeAimInput(FRotator& R)
{
	R.Pitch &= 0xFFFF;
	if (TurretFlags & bAimInputLocked)
		return;
	// Compared with the last accepted input, not the last one seen, so a slow drift adds up: at 2
	// units a call, the third call passes.
	if (abs(R.Pitch - LastAimInput.Pitch) < 6 && abs(R.Yaw - LastAimInput.Yaw) < 6)
		return;
	LastAimInput = R;
	// Pitches above 32768 are downward angles and become 0; the rest stop at the maximum. With a
	// maximum of 14000, 20000 becomes 14000 and 60000 becomes 0.
	if (R.Pitch > MaxAimPitch)
		R.Pitch = R.Pitch > 32768 ? 0 : MaxAimPitch;
	AimRotation = R;
	AimRotation.Pitch = (R.Pitch - AimPitchBase) & 0xFFFF;
	AimRotation.Yaw = R.Yaw & 0xFFFF;
}

FVector GetMountedGunLocation(const AMG42Factory* Mount, const FRotator* Rotation)
{
	const FCoords Frame = GlobalMath.UnitCoords / (Rotation ? *Rotation : Mount->Rotation);
	return Mount->GunPivot + Frame.XAxis * Mount->GunOffsetX + Frame.YAxis * Mount->GunOffsetY + Frame.ZAxis * Mount->GunOffsetZ;
}

FRotator StepRotatorToward(const FRotator& From, const FRotator& To, INT Step)
{
	auto StepOne = [Step](INT A, INT B) {
		// Step must not be negative, or the clamp's bounds cross. From 100 toward 65436 with a
		// step of 50, D is 200, cut to 50, and the result is 50: the short way, through zero.
		const INT D = std::clamp(ShortTurn(A, B), -Step, Step);
		return (A - D) & 0xFFFF;
	};
	return FRotator(StepOne(From.Pitch, To.Pitch), StepOne(From.Yaw, To.Yaw), StepOne(From.Roll, To.Roll));
}

INT LimitMountedAim(INT Aim, INT MountAim, INT Limit)
{
	// With MountAim 1000 and Limit 2000, an aim of 64000 lies 2536 below the mount and comes back
	// as 64536, which is 1000 - 2000 wrapped.
	const INT D = ShortTurn(Aim, MountAim);
	if (D > Limit)
		return (MountAim + Limit) & 0xFFFF;
	if (D < -Limit)
		return (MountAim - Limit) & 0xFFFF;
	return Aim & 0xFFFF;
}

namespace
{
	// R's pitch and yaw reduced to 16 bits and kept within the limits about
	// Mount's rotation.
	void KeepWithinMount(FRotator& R, const AActor* Mount, INT YawLimit, INT PitchLimit)
	{
		R.Pitch = LimitMountedAim(R.Pitch & 0xFFFF, Mount->Rotation.Pitch & 0xFFFF, PitchLimit);
		R.Yaw = LimitMountedAim(R.Yaw & 0xFFFF, Mount->Rotation.Yaw & 0xFFFF, YawLimit);
	}

	void PoseSoldier(AActor* Soldier, const FMountedGunPose& Pose)
	{
		if (auto* Game = Cast<AjexPawn>(Soldier))
			Game->SetUpperBodyBlend(Pose.EdgePose, Pose.CornerPose, 0, Pose.EdgeWeight, Pose.CornerWeight, 0.f, 0.f);
	}
}

void AWeapDEMG42_::SetAimRotation(const FRotator& Rotation)
{
	FRotator Aim = Rotation;
	AimAt(Aim);
}

void AWeapDEMG42_::AimAt(FRotator& R)
{
	if (!Gunner || !Factory || (TurretFlags & bAimFrozen))
		return;
	const FCoords Mount = GlobalMath.UnitCoords / Factory->Rotation;
	MountAxes[0] = Mount.XAxis;
	MountAxes[1] = Mount.YAxis;
	MountAxes[2] = Mount.ZAxis;
	if (!Gunner->IsHumanControlled())
	{
		const FVector Wanted = (GlobalMath.UnitCoords / R).XAxis;
		// An aim behind the mount's forward axis is followed at the slow rate.
		AimTurnRate = (Wanted | MountAxes[0]) < 0.f ? 1.f : 11.f;
		const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
		// A time of 0 stands for no earlier aim: the elapsed time is then 0 and the first call
		// keeps the last yaw.
		if (LastAimTime == 0.f)
			LastAimTime = Now;
		const INT From = LastAimRotation.Yaw & 0xFFFF;
		const INT D = From - (R.Yaw & 0xFFFF);
		INT Left = abs(D);
		INT Toward = D > 0 ? -1 : 1;
		// From 1000 to 65000 the plain distance is 64000 upward; the short way is 1536 downward.
		if (Left > 32768)
		{
			Left = 65536 - Left;
			Toward = -Toward;
		}
		// Not clamped: a long frame overshoots the wanted yaw.
		const long long Step = (long long)((double)AimTurnRate * (double)(Now - LastAimTime) * Left);
		// The step is a share of what is left, so the turn slows as it closes in: at rate 11 over
		// 0.02 seconds, 1536 units give a step of 337.
		R.Yaw = (INT)((From + Toward * Step) & 0xFFFF);
		LastAimTime = Now;
	}
	KeepWithinMount(R, Factory, YawLimit, PitchLimit);
	SetRotation(R);
	// The gun's place follows from its rotation, so it moves only after the limits have settled R.
	if (OwningLevel)
		OwningLevel->TeleportActor(this, GetMountedGunLocation(Factory, &R), false, true, false);
	// Saved after the limits, so the next turn starts from the yaw the gun really has.
	LastAimRotation = R;
	const FMountedGunPose Pose = MountedGunPose((GlobalMath.UnitCoords / R).XAxis, MountAxes[1], MountAxes[2], YawPoseRange, PitchPoseRange);
	PoseSoldier(Gunner, Pose);
	Factory->SetAimPose(Pose.EdgePose, Pose.CornerPose, 0, Pose.EdgeWeight, Pose.CornerWeight);
}

FRotator AWeapDEMG42_::GetFireAim()
{
	FRotator Aim = AjexWeapon::GetFireAim();
	if (Factory)
		KeepWithinMount(Aim, Factory, YawLimit, PitchLimit);
	return Aim;
}

void AWeapUSUsableMachineGun::SetAimRotation(const FRotator& Rotation)
{
	FRotator Aim = Rotation;
	AimAt(Aim);
}

void AWeapUSUsableMachineGun::AimAt(FRotator& R)
{
	if (!User || !GunMount || (TurretFlags & bAimFrozen))
		return;
	if (UseFlags & bPlayUseAnim)
	{
		UseFlags &= ~bPlayUseAnim;
		User->PlayAnim(0, UseAnim, 0, 0, 0, 1.f, 0.f);
	}
	User->SetRotation(GunMount->Rotation);
	const FCoords Mount = GlobalMath.UnitCoords / GunMount->Rotation;
	// The step limit holds for each axis and each call, whatever time has passed; a zoomed user's
	// aim is taken at once.
	if (!(JexWeaponFlags & bZoomed))
		R = StepRotatorToward(LastAimRotation, R, (INT)MaxAimStep);
	// Saved before the limits, unlike the MG42's: the stored aim can run past them, and the gun
	// then stays at its limit until the steps bring it back inside.
	LastAimRotation = R;
	KeepWithinMount(R, GunMount, YawLimit, PitchLimit);
	SetRotation(R);
	const FMountedGunPose Pose = MountedGunPose((GlobalMath.UnitCoords / R).XAxis, Mount.YAxis, Mount.ZAxis, YawPoseRange, PitchPoseRange);
	PoseSoldier(User, Pose);
	PoseSoldier(GunMount, Pose);
}
