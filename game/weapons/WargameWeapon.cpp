// The wargame weapon's class and the movement of its first-person model:
// the lag behind turns of the view and the zoomed random sway.
#include "game/weapons/WargameWeapon.h"
#include "core/base/Random.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexInventoryNatives.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_ADDING(AWargameWeapon, "jexInventory", "WargameWeapon", CF_Config)

#define NATIVE_MEMBER_CLASS AWargameWeapon
#define NATIVE_MEMBER_NAME "WargameWeapon"
#define NATIVE_MEMBER_FILE "game/weapons/WargameWeaponMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The view lag: its step a call, its limit, and the yaw's share of a
	// turn.
	constexpr FLOAT LagStep = 15.f;
	constexpr INT LagLimit = 2000;
	constexpr INT LagYawFactor = 4;
	constexpr FLOAT LongestSwayStep = 0.1f;

	// A turn as a signed 16-bit angle.
	INT SignedTurn(INT Value)
	{
		Value &= 0xffff;
		return Value > 32767 ? Value - 65536 : Value;
	}

	// One view-lag component: the target from the controller's turn (the
	// rest kept while the view stands still), then the step toward it.
	void LagComponent(INT Current, INT Desired, INT& Rest, INT Factor, INT& Target, FLOAT& Step, INT& Offset)
	{
		if (Current != Desired)
		{
			const INT Turn = SignedTurn((INT)((DWORD)Current - (DWORD)Rest));
			if (Turn < 0)
			{
				Step = LagStep;
				Target = std::min(-Factor * Turn, LagLimit);
			}
			else
			{
				Step = -LagStep;
				Target = std::max(-Factor * Turn, -LagLimit);
			}
		}
		else
		{
			Target = 0;
			Step = SignedTurn(Offset) >= 0 ? -LagStep : LagStep;
			Rest = Current;
		}
	}
	void StepLag(INT& Offset, INT Target, FLOAT Step)
	{
		if (Offset == Target)
			return;
		INT Value = std::clamp(FloatToIntTruncate((FLOAT)Offset + Step), -LagLimit, LagLimit);
		if (Target == 0 && ((Step < 0.f && Value < 0) || (Step > 0.f && Value > 0)))
			Value = 0;
		Offset = Value;
	}

	// One random-sway component toward Target, its speed changing by at
	// most Limit x K a step.
	void StepSway(INT& Value, INT Target, INT Start, FLOAT Rate, FLOAT& Speed, FLOAT Limit, FLOAT K, FLOAT Since, INT Amplitude)
	{
		if (Value == Target)
			return;
		const FLOAT Error = Rate - Speed;
		const INT Change = Error <= 0.f ? std::max(FloatToIntTruncate(-Limit), FloatToIntTruncate(Error)) : std::min(FloatToIntTruncate(Limit), FloatToIntTruncate(Error));
		Speed += (FLOAT)Change * K;
		INT Next = std::clamp(FloatToIntTruncate((FLOAT)Start + Speed * Since), -Amplitude, Amplitude);
		if (Target == 0 && ((Speed < 0.f && Next < 0) || (Speed > 0.f && Next > 0)))
			Next = 0;
		Value = Next;
	}

	// The planned rate from From to To: a rate that is not a number
	// (nothing to go, no time) counts as 0. The distance is taken in
	// floats, since a scaled target may lie at the integers' limits.
	FLOAT PlannedRate(INT From, INT To, FLOAT Period)
	{
		const FLOAT Rate = ((FLOAT)To - (FLOAT)From) / Period;
		return std::isnan(Rate) ? 0.f : Rate;
	}
}

UBOOL AWargameWeapon::PlayZoomOut()
{
	const UBOOL Played = AjexWeapon::PlayZoomOut();
	ChangeSkinZoomOut();
	return Played;
}

void AWargameWeapon::AdjustWeaponAngle(INT Amplitude)
{
	if (JexWeaponFlags & bZoomed)
	{
		RandomSway(std::max(Amplitude, 0));
		return;
	}
	APawn* Holder = Instigator && Instigator->IsPawn() ? (APawn*)Instigator : nullptr;
	if (Holder && Holder->Controller)
		LagBehindView(Holder->Controller);
}

void AWargameWeapon::LagBehindView(AController* C)
{
	LagComponent(C->Rotation.Pitch, C->DesiredRotation.Pitch, RestViewPitch, 1, SwayTarget.Pitch, LagRollStep, SwayRotation.Roll);
	LagComponent(C->Rotation.Yaw, C->DesiredRotation.Yaw, RestViewYaw, LagYawFactor, SwayTarget.Yaw, LagYawStep, SwayRotation.Yaw);
	SwayTargetTime = Level ? Level->TimeSeconds : 0.f;
	StepLag(SwayRotation.Roll, SwayTarget.Pitch, LagRollStep);
	StepLag(SwayRotation.Yaw, SwayTarget.Yaw, LagYawStep);
	ApplyToBone(LagBoneName);
}

void AWargameWeapon::RandomSway(INT A)
{
	if (SwayFlags & bSwayFrozen)
		return;
	const FLOAT T = Level ? Level->TimeSeconds : 0.f;
	if (SwayRotation == SwayTarget || T - SwayTargetTime > SwayPeriod)
	{
		if (A == 0)
			SwayTarget.Yaw = SwayTarget.Roll = 0;
		else
		{
			SwayTarget.Roll = FloatToIntTruncate((FLOAT)(RandomInt() % A - A / 2) * SwayScale);
			SwayTarget.Yaw = FloatToIntTruncate((FLOAT)(RandomInt() % A - A / 2) * SwayScale);
		}
		SwayRollRate = PlannedRate(SwayRotation.Roll, SwayTarget.Roll, SwayPeriod);
		SwayYawRate = PlannedRate(SwayRotation.Yaw, SwayTarget.Yaw, SwayPeriod);
		SwayTargetTime = T;
		SwayStart = SwayRotation;
	}
	FLOAT Step = T - LastSwayTime;
	if (Step >= LongestSwayStep)
		Step = LongestSwayStep;
	LastSwayTime = T;
	const FLOAT K = 10.f * Step;
	const FLOAT Limit = (FLOAT)std::min(FloatToIntTruncate(SwayAccel), A) * K;
	const FLOAT Since = T - SwayTargetTime;
	StepSway(SwayRotation.Roll, SwayTarget.Roll, SwayStart.Roll, SwayRollRate, SwayRollSpeed, Limit, K, Since, A);
	StepSway(SwayRotation.Yaw, SwayTarget.Yaw, SwayStart.Yaw, SwayYawRate, SwayYawSpeed, Limit, K, Since, A);
	ApplyToBone(SwayBoneName);
}

void AWargameWeapon::ApplyToBone(FName Bone)
{
	if (!Mesh || !MeshLink->IsSkeletalMesh(Mesh))
		return;
	if (UObject* Instance = MeshLink->GetInstance(Mesh, this))
		MeshLink->SetBoneRotation(Instance, Bone, SwayRotation, 0, 1.f);
}

DWORD AWargameWeapon::execAdjustWeaponAngle(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Amplitude = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((AWargameWeapon*)Context)->AdjustWeaponAngle(Amplitude);
	return NR_NoValue;
}

namespace
{
	FNativeRow WargameWeaponNatives[] = {
		{"intAWargameWeaponexecAdjustWeaponAngle", &AWargameWeapon::execAdjustWeaponAngle, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAWargameWeapon(const TCHAR* Key)
{
	return FindNativeRow(WargameWeaponNatives, Key);
}
