#pragma once
#include "engine/pawn/Pawn.h"

struct FNativeRow;

// The pawn with a skeletal body that the game's soldiers derive from. On
// top of the pawn it steers bones: the eyes and the head look at a target
// actor or point, two spine bones turn the upper body toward an aim, the
// legs lag behind the view and catch up in steps, and a head-turn yaw set
// by the game is smoothed onto a bone. The offline build applies the look
// and the aim to the bones each tick; the online build keeps the targets
// and points but leaves those bones alone.
class AAnimPawn : public APawn
{
	DECLARE_CLASS(AAnimPawn, APawn, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAnimPawn()
	{}

	// The legs: how far they may trail the view, and how fast they catch
	// up (yaw units per second) standing and moving.
	static constexpr INT LegTrailLimit = 5000;
	static constexpr FLOAT LegTurnRateStanding = 43000.f;
	static constexpr FLOAT LegTurnRateMoving = 62000.f;
	// The pawn's third flag word: 0x200000 stops the whole tick, 0x800000
	// the body turning and the look and aim.
	static constexpr DWORD bAnimTickOff = 1u << 21;
	static constexpr DWORD bBodyControlOff = 1u << 23;

	// The animated pawn's own operations, in table order.
	// Called at the end of the aim control with the aim rotation.
	virtual void AimApplied(FRotator AimRotation, FLOAT DeltaTime)
	{
		(void)AimRotation;
		(void)DeltaTime;
	}
	virtual void SetAimAtPoint(FVector Point, UBOOL bAim);
	virtual void SetLookAtPoint(FVector Point, UBOOL bEyes, UBOOL bHead);
	virtual void SetAimAtTarget(AActor* Target, UBOOL bAim);
	virtual void SetLookingAtTarget(AActor* Target, UBOOL bEyes, UBOOL bHead);
	virtual void StopLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim);

	// Drops the asked look and aim and points each asked channel 100 units
	// ahead at eye height.
	void ResetLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim);
	// Drops the look target at once and, with a mesh instance, removes the
	// asked bone controllers.
	void ResetLookAtImmediate(UBOOL bEyes, UBOOL bHead, UBOOL bAim);
	// Which way Direction goes relative to the facing: 0 forward (or no
	// horizontal movement), 1 backward, 2 left, 3 right.
	INT Get4WayDirection(FVector Direction);
	// Copies the surface bytes of the floor under the pawn, when a floor
	// within 512 units down carries them.
	void SampleFloor();

	// Pawn and actor operations.
	// The controller's answer, else the eye bone's origin, else the
	// pawn's own rule.
	FVector GetEyeLocation() override;
	FName GetWeaponBoneName() override;
	// Head-turn smoothing, body turning and the look and aim, then the
	// pawn's movement animation while the pawn walks, falls or flies.
	void UpdateMovementAnimation(FLOAT DeltaTime) override;
	void NotifyAnimEnd(INT Channel) override;
	void PostBeginPlay() override;
	void NotifySpawned() override;

	// The steps of the tick (engine/pawn/AnimPawnTurning.cpp and, the
	// look and aim, engine/pawn/AnimPawnLookControl.cpp).
	void SmoothHeadTurn(UObject* Instance, FLOAT DeltaTime);
	void TurnBody(FLOAT DeltaTime);
	void ExpireTargets();
	void ControlLookAndAim(UObject* Instance, FLOAT DeltaTime);

	// Script natives.
	DECLARE_NATIVE(execSetLookAtTarget)
	DECLARE_NATIVE(execSetAimAtTarget)
	DECLARE_NATIVE(execSetLookAtPoint)
	DECLARE_NATIVE(execSetAimAtPoint)
	DECLARE_NATIVE(execStopLookAt)
	DECLARE_NATIVE(execResetLookAt)
	DECLARE_NATIVE(execResetLookAtImmediate)
	DECLARE_NATIVE(execGet4WayDirection)
	DECLARE_NATIVE(execGet4WayDirectionVel)
};

// The natives of the animated pawn by their registered names, or null.
FNativeRow* FindAnimPawnNative(const TCHAR* Name);
