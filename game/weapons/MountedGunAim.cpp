// The mounted guns' small aim answers: the MG42's cone of fire, the flak
// gun's aim input, the gun's place on its mount and the stepped turn
// toward an aim.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/MountedGuns.h"

#include <algorithm>
#include <cstdlib>

namespace
{
	// A signed 16-bit rotation difference, a half turn counting as +32768.
	INT ShortTurn(INT From, INT To)
	{
		const INT D = (INT)(SWORD)(_WORD)((From - To) & 0xFFFF);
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
	const FLOAT Cosine = FlatDirection(Point - Location) | FlatDirection(FireConeAxis);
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
	if (abs(R.Pitch - LastAimInput.Pitch) < 6 && abs(R.Yaw - LastAimInput.Yaw) < 6)
		return;
	LastAimInput = R;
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
		const INT D = std::clamp(ShortTurn(A, B), -Step, Step);
		return (A - D) & 0xFFFF;
	};
	return FRotator(StepOne(From.Pitch, To.Pitch), StepOne(From.Yaw, To.Yaw), StepOne(From.Roll, To.Roll));
}
