// The tank machine guns' aim: the wanted rotation kept within the limits
// about the tank's rotation, the gun turned, and the aim poses on the
// soldier at the gun and on the tank.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "game/pawns/JexPawn.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/weapons/MountedGuns.h"

#include <cstdlib>

namespace
{
	// The half-turn threshold above which a turn counts the other way
	// round, and the aim ranges of the nine poses.
	template<class TGun> struct TTopGunAim;
	template<> struct TTopGunAim<AWeapUSM10_50cal>
	{
		static constexpr INT HalfTurn = 32768;
		static FLOAT YawRange(const AWeapUSM10_50cal* Gun) { return Gun->AimBlendYawRange; }
		static FLOAT PitchRange(const AWeapUSM10_50cal* Gun) { return Gun->AimBlendPitchRange; }
	};
	template<> struct TTopGunAim<AWeapUSSherman50cal>
	{
		static constexpr INT HalfTurn = 32768;
		// The sines of 49 and of 7.5 degrees.
		static FLOAT YawRange(const AWeapUSSherman50cal*) { return 0.7547096f; }
		static FLOAT PitchRange(const AWeapUSSherman50cal*) { return 0.1305262f; }
	};
	template<> struct TTopGunAim<AWeapUSStuart30cal>
	{
		static constexpr INT HalfTurn = 32767;
		static FLOAT YawRange(const AWeapUSStuart30cal*) { return 0.766f; }
		static FLOAT PitchRange(const AWeapUSStuart30cal*) { return 0.4067f; }
	};
}

// Wanted kept within Limit of TankAngle: the difference is taken as given
// (neither reduced to 16 bits first nor changed when within the limit);
// beyond the limit the angle becomes the limit on its side, a difference
// over HalfTurn counting the other way round.
INT LimitTankTopGunAngle(INT Wanted, INT TankAngle, INT Limit, INT HalfTurn)
{
	const INT D = Wanted - TankAngle;
	INT Gap = abs(D);
	const bool bWrapped = Gap > HalfTurn;
	if (bWrapped)
		Gap = 65536 - Gap;
	if (Gap <= Limit)
		return Wanted;
	const bool bAhead = (D >= 0) != bWrapped;
	return (TankAngle + (bAhead ? Limit : -Limit)) & 0xFFFF;
}

namespace
{
	void BlendTopGunPose(AActor* Actor, const FMountedGunPose& Pose)
	{
		if (auto* Pawn = Cast<AjexPawn>(Actor))
			Pawn->SetUpperBodyBlend(Pose.EdgePose, Pose.CornerPose, 0, Pose.EdgeWeight, Pose.CornerWeight, 0.f, 0.f);
	}

	template<class TGun> void AimTopGun(TGun* Gun, FRotator& R)
	{
		AActor* Tank = Gun->GunMount;
		if (!Gun->UserPawn || !Tank)
			return;
		const FCoords Axes = GlobalMath.UnitCoords / Tank->Rotation;
		Gun->RequestedAim = R;
		R.Yaw = LimitTankTopGunAngle(R.Yaw, Tank->Rotation.Yaw, Gun->YawLimit, TTopGunAim<TGun>::HalfTurn);
		R.Pitch = LimitTankTopGunAngle(R.Pitch, Tank->Rotation.Pitch, Gun->PitchLimit, TTopGunAim<TGun>::HalfTurn);
		Gun->SetRotation(R);
		// A range of 0 or less (a package's M10 may give one) counts as
		// centred rather than dividing by it.
		const FMountedGunPose Pose = MountedGunPose((GlobalMath.UnitCoords / Gun->Rotation).XAxis, Axes.YAxis, Axes.ZAxis,
			TTopGunAim<TGun>::YawRange(Gun), TTopGunAim<TGun>::PitchRange(Gun));
		BlendTopGunPose(Gun->UserPawn, Pose);
		BlendTopGunPose(Tank, Pose);
	}
}

void AWeapUSM10_50cal::AimAt(FRotator& R)
{
	AimTopGun(this, R);
}

void AWeapUSSherman50cal::AimAt(FRotator& R)
{
	AimTopGun(this, R);
}

void AWeapUSStuart30cal::AimAt(FRotator& R)
{
	AimTopGun(this, R);
}
