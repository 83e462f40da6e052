// The seven tank gun controllers' classes and their two aim steps.
#include "game/vehicles/TankGuns.h"
#include "core/math/Coords.h"
#include "core/script/NativeOperands.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "game/rules/FireOrigins.h"

#include <cmath>

// Steps a tank's turret and main gun, or its bow gun, toward a world point and registers the
// script natives that ask for it. A native reads its operands off the script stack and calls the
// model's aim method, which checks the tank and controller references and then runs one of two
// shared steps. The step derives world angles from the hull's rotation and the angles stored in
// the tank, moves them at the turn rate, stores them back and turns the mesh's bones. Its outcome
// is left in bOnTarget, which the tick jobs read afterwards to decide on firing.
IMPLEMENT_CLASS(ATankM10MainGunController, "jexAI", "TankM10MainGunController", CF_Config)
IMPLEMENT_CLASS(ATankPanzerIVMainGunController, "jexAI", "TankPanzerIVMainGunController", CF_Config)
IMPLEMENT_CLASS(ATankShermanMainGunController, "jexAI", "TankShermanMainGunController", CF_Config)
IMPLEMENT_CLASS(ATankStuartMainGunController, "jexAI", "TankStuartMainGunController", CF_Config)
IMPLEMENT_CLASS(ATankPanzerIVBowGunController, "jexAI", "TankPanzerIVBowGunController", CF_Config)
IMPLEMENT_CLASS(ATankShermanBowGunController, "jexAI", "TankShermanBowGunController", CF_Config)
IMPLEMENT_CLASS(ATankStuartBowGunController, "jexAI", "TankStuartBowGunController", CF_Config)

#define NATIVE_MEMBER_CLASS ATankM10MainGunController
#define NATIVE_MEMBER_NAME "TankM10MainGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10MainGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankPanzerIVMainGunController
#define NATIVE_MEMBER_NAME "TankPanzerIVMainGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVMainGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankShermanMainGunController
#define NATIVE_MEMBER_NAME "TankShermanMainGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMainGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankStuartMainGunController
#define NATIVE_MEMBER_NAME "TankStuartMainGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankStuartMainGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankPanzerIVBowGunController
#define NATIVE_MEMBER_NAME "TankPanzerIVBowGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVBowGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankShermanBowGunController
#define NATIVE_MEMBER_NAME "TankShermanBowGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanBowGunMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankStuartBowGunController
#define NATIVE_MEMBER_NAME "TankStuartBowGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankStuartBowGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Within this many rotation units of the wanted angle a gun is on
	// target; at an elevation limit this many (about 10 degrees) still
	// count.
	constexpr INT OnTargetWindow = 500;
	constexpr INT ElevationLimitWindow = 1820;
	// A Panzer IV's main-gun target this near (squared) counts as on
	// target at an elevation limit.
	constexpr FLOAT CloseMainGunTargetSq = 250000.f;

	// A rate (degrees a second) over DeltaTime, and a limit (degrees), in
	// rotation units, truncated toward zero.
	INT AngleStep(FLOAT DegreesPerSecond, FLOAT DeltaTime) { return (INT)(DegreesPerSecond * DeltaTime / 360.f * 65536.f); }
	// A full turn is 65536 units, so 15 degrees give 2730.67, cut to 2730.
	INT AngleLimit(FLOAT Degrees) { return (INT)(Degrees / 360.f * 65536.f); }
	// The wrapped difference of two angles, 0..32768.
	INT AngleGap(INT A, INT B)
	{
		// Masking brings negative and overgrown angles into 0..65535 first. The angles -100 and
		// 100 become 65436 and 100, 65336 apart, which is more than half a turn, so the answer is
		// the short way round, 200.
		INT D = std::abs((A & 0xFFFF) - (B & 0xFFFF));
		return D > 32768 ? 65536 - D : D;
	}
	// A 16-bit angle as a signed one.
	INT Signed16(INT A)
	{
		A &= 0xFFFF;
		// 65436 becomes -100, while 32767 stays and 32768 turns into -32768. The clamps below need
		// this form, as their lower limits are negative.
		return A > 32767 ? A - 65536 : A;
	}
	INT ClampInt(INT V, INT Lo, INT Hi) { return V < Lo ? Lo : (V > Hi ? Hi : V); }

	// Where an aim line starts: the origin of Bone in the world, the tank's
	// location without a skeletal mesh or such a bone (the mesh instance
	// made to exist on the way).
	FVector AimStart(ATank* Tank, FName Bone, bool& bHasMesh)
	{
		FCoords Frame;
		// The instance is asked for before the bone is looked up. bHasMesh tells the caller
		// whether there are bones to turn; the aim itself goes on without them.
		bHasMesh = Tank->Mesh && MeshLink->IsSkeletalMesh(Tank->Mesh) && MeshLink->GetInstance(Tank->Mesh, Tank);
		return FindActorBoneCoords(Tank, Bone, Frame) ? Frame.Origin : Tank->Location;
	}

	void TurnBone(ATank* Tank, FName Bone, const FRotator& Turn)
	{
		// Tank->Mesh is not tested here, so callers come this way only once AimStart has set
		// bHasMesh.
		if (UObject* Instance = MeshLink->GetInstance(Tank->Mesh, Tank))
			MeshLink->SetBoneRotation(Instance, Bone, Turn, 0, 1.f);
	}

	// How a model's bones take the turret's yaw and the gun's pitch.
	enum class EGunAxes
	{
		// Turret (yaw, 0, 0), gun (0, -pitch, 0): the M10 and the Sherman.
		PitchSlotYaw,
		// Turret (0, yaw, 0), gun (0, 0, pitch): the Panzer IV and the Stuart.
		YawSlotYaw,
	};

	// The model's references, when they are of its classes: the tank, and
	// the controller (none allowed when bNeedController is false).
	template<class TTank, class TController> bool ModelRefs(TTank* Tank, TController* Controller, bool bNeedController)
	{
		// TTank and TController are taken from the declared types of the gun's references, so one
		// template tests each model against its own classes. The run-time test matters because
		// script fills in those references.
		if (!Tank || !Tank->IsA(TTank::GetClassObject()))
			return false;
		// A missing controller passes when none is needed, but one of the wrong class fails in
		// either case.
		if (!Controller)
			return !bNeedController;
		return Controller->IsA(TController::GetClassObject());
	}

	// The main-gun aim step on Tank from Bone. Answers the wrapped yaw
	// difference left (for the traverse bit) or -1 when nothing ran.
	INT TrackMainGun(ATankGunController* Gun, ATank* Tank, FName Bone, FLOAT DeltaTime, const FVector& TargetLocation, EGunAxes Axes, bool bCloseTarget)
	{
		// TurretYaw is kept as hull yaw minus gun yaw. With the hull at 1000 and TurretYaw at 3000
		// the gun points at -2000, which wraps to 63536.
		const INT CurrentYaw = (Tank->Rotation.Yaw - Tank->TurretYaw) & 0xFFFF;
		// GunPitch has the opposite sense to TurretYaw: it is added to the hull's pitch, so a
		// positive value raises the gun.
		const INT CurrentPitch = (Tank->Rotation.Pitch + Tank->GunPitch) & 0xFFFF;
		bool bHasMesh = false;
		const FVector Start = AimStart(Tank, Bone, bHasMesh);
		const FRotator Wanted = (TargetLocation - Start).ToRotator();
		// The step is taken in world angles, so a turn of the hull since the last call is already
		// part of CurrentYaw. At 30 degrees a second and 0.02 s the step is 109 units; the
		// fraction is dropped, not carried over to the next call.
		const INT NewYaw = ATankGunController::GetNewRotation(CurrentYaw, Wanted.Yaw, AngleStep(Tank->TurretTurnRate, DeltaTime));
		const INT NewPitch = ATankGunController::GetNewRotation(CurrentPitch, Wanted.Pitch, AngleStep(Tank->GunElevationRate, DeltaTime));
		// Both gaps are what remains after this step, and DPitch is measured before the gun is
		// held to its elevation limits.
		const INT DYaw = AngleGap(NewYaw, Wanted.Yaw), DPitch = AngleGap(NewPitch, Wanted.Pitch);
		// The bit is cleared first because either of the two tests below may set it again.
		Gun->GunControllerFlags &= ~ATankGunController::bOnTarget;
		if (DYaw < OnTargetWindow && DPitch < OnTargetWindow)
			Gun->GunControllerFlags |= ATankGunController::bOnTarget;
		// The inverse of CurrentYaw's formula: hull 1000 and NewYaw 63536 give 3000 again. The two
		// lines have to change together, or the turret would jump from call to call.
		Tank->TurretYaw = (Tank->Rotation.Yaw - NewYaw) & 0xFFFF;
		const INT Low = -AngleLimit(Tank->MaxGunDepression), High = AngleLimit(Tank->MaxGunElevation);
		// The difference has to be signed before it is clamped. With the hull at 200 and NewPitch
		// at 65500 it is 65300, which means -236; left unsigned it would be clamped to High.
		Tank->GunPitch = ClampInt(Signed16(NewPitch - Tank->Rotation.Pitch), Low, High);
		// A target just beyond the gun's reach could otherwise never count as on target. With DYaw
		// at 100 and DPitch at 1200 the bit is set at a limit but not between the limits. A close
		// target waives the pitch test, never the yaw test.
		if (DYaw < OnTargetWindow && (Tank->GunPitch == Low || Tank->GunPitch == High) && (DPitch < ElevationLimitWindow || bCloseTarget))
			Gun->GunControllerFlags |= ATankGunController::bOnTarget;
		// Without a mesh instance the tank's angles are still stepped and stored; only the bones
		// are left alone.
		if (bHasMesh)
		{
			if (Axes == EGunAxes::PitchSlotYaw)
			{
				TurnBone(Tank, Tank->TurretBoneName, FRotator(Tank->TurretYaw, 0, 0));
				TurnBone(Tank, Tank->GunBoneName, FRotator(0, -Tank->GunPitch, 0));
			}
			else
			{
				TurnBone(Tank, Tank->TurretBoneName, FRotator(0, Tank->TurretYaw, 0));
				TurnBone(Tank, Tank->GunBoneName, FRotator(0, 0, Tank->GunPitch));
			}
		}
		// The gap lies in 0..32768, since callers have already returned when their references do
		// not fit.
		return DYaw;
	}

	// The bow-gun aim step on a tank of a model with a bow gun.
	template<class TTank> void TrackBowGun(
		ATankGunController* Gun, TTank* Tank, ATankController* Controller, FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor)
	{
		// Both bow angles are kept as hull minus gun, so BowGunPitch runs opposite to GunPitch: a
		// positive value lowers the gun.
		const INT CurrentPitch = (Tank->Rotation.Pitch - Tank->BowGunPitch) & 0xFFFF;
		const INT CurrentYaw = (Tank->Rotation.Yaw - Tank->BowGunYaw) & 0xFFFF;
		bool bHasMesh = false;
		const FVector Start = AimStart(Tank, Tank->BowGunBoneName, bHasMesh);
		const FRotator Wanted = (TargetLocation - Start).ToRotator();
		// One rate, and so one step, serves both axes.
		const INT Step = AngleStep(Tank->BowGunTurnRate, DeltaTime);
		const INT NewPitch = ATankGunController::GetNewRotation(CurrentPitch, Wanted.Pitch, Step);
		const INT NewYaw = ATankGunController::GetNewRotation(CurrentYaw, Wanted.Yaw, Step);
		Gun->GunControllerFlags &= ~ATankGunController::bOnTarget;
		// Judged on the stepped angles before the clamp below, and with no wider window at the
		// limits as the main gun has.
		if (AngleGap(NewPitch, Wanted.Pitch) < OnTargetWindow && AngleGap(NewYaw, Wanted.Yaw) < OnTargetWindow)
			Gun->GunControllerFlags |= ATankGunController::bOnTarget;
		const INT Limit = AngleLimit(Tank->BowGunMaxAngle);
		// The same limit holds to both sides on both axes. At 20 degrees it is 3640, so a signed
		// difference of 5000 is stored as 3640.
		Tank->BowGunPitch = ClampInt(Signed16(Tank->Rotation.Pitch - NewPitch), -Limit, Limit);
		Tank->BowGunYaw = ClampInt(Signed16(Tank->Rotation.Yaw - NewYaw), -Limit, Limit);
		Tank->BowGunRoll = 0;
		// Exact equality works because the clamp stores the limit itself. The bRotating test keeps
		// a turn in progress from being asked for again on each call. Only yaw calls for the hull,
		// since turning it cannot help the pitch.
		if ((Tank->BowGunYaw == Limit || Tank->BowGunYaw == -Limit) && !(Controller->TankFlags & ATankController::bRotating))
		{
			// TargetActor only picks the call and is not handed on: RotateTowardTarget works from
			// the controller's own state.
			if (TargetActor)
				Controller->RotateTowardTarget();
			else
				Controller->RotateTowardLocation(TargetLocation);
		}
		if (bHasMesh)
			TurnBone(Tank, Tank->BowGunBoneName, FRotator(Tank->BowGunYaw, Tank->BowGunPitch, 0));
	}
}

void ATankM10MainGunController::TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation)
{
	// The main-gun step never touches the controller, so a tank without one can still aim.
	if (!ModelRefs(GunTank, GunTankController, false))
		return;
	const INT DYaw = TrackMainGun(this, GunTank, GunTank->GunBoneName, DeltaTime, TargetLocation, EGunAxes::PitchSlotYaw, false);
	// This bit follows the yaw alone, whatever the pitch. The M10's tick job reads it to shoot at
	// a close target before the gun has settled in elevation.
	GunFlags = DYaw < OnTargetWindow ? (GunFlags | bTraverseOnTarget) : (GunFlags & ~bTraverseOnTarget);
}

void ATankPanzerIVMainGunController::TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation)
{
	if (!ModelRefs(GunTank, GunTankController, false))
		return;
	// Closeness goes by the controller's main-gun target, not by TargetLocation; without a
	// controller or a target nothing is close.
	AActor* Close = GunTankController ? GunTankController->MainGunTarget : nullptr;
	// Squared lengths save the root. An offset of (300, 400, 0) gives exactly 250000 and is not
	// close, as the test is strict.
	const bool bClose = Close && (Close->Location - GunTank->Location).SizeSquared() < CloseMainGunTargetSq;
	const INT DYaw = TrackMainGun(this, GunTank, GunTank->GunBoneName, DeltaTime, TargetLocation, EGunAxes::YawSlotYaw, bClose);
	GunFlags = DYaw < OnTargetWindow ? (GunFlags | bTraverseOnTarget) : (GunFlags & ~bTraverseOnTarget);
}

void ATankShermanMainGunController::TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, UBOOL bCoaxial)
{
	// bCoaxial moves only the start of the aim line; the same turret and gun bones turn either
	// way. CoaxMainGunTick passes 0 for a main-gun target and 1 for a secondary one.
	if (ModelRefs(GunTank, GunTankController, false))
		TrackMainGun(this, GunTank, bCoaxial ? GunTank->CoaxAimBoneName : GunTank->GunBoneName, DeltaTime, TargetLocation, EGunAxes::PitchSlotYaw, false);
}

void ATankStuartMainGunController::TrackMainGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, UBOOL bCoaxial)
{
	// Differs from the Sherman's only in the rotator slots its bones take.
	if (ModelRefs(GunTank, GunTankController, false))
		TrackMainGun(this, GunTank, bCoaxial ? GunTank->CoaxAimBoneName : GunTank->GunBoneName, DeltaTime, TargetLocation, EGunAxes::YawSlotYaw, false);
}

void ATankPanzerIVBowGunController::TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor)
{
	// The controller is required here because the step may ask it to turn the hull. Without a bow
	// target the method returns early, and bOnTarget and the stored angles keep their last values.
	if (ModelRefs(GunTank, GunTankController, true) && GunTankController->BowGunTarget)
		TrackBowGun(this, GunTank, GunTankController, DeltaTime, TargetLocation, TargetActor);
}

void ATankShermanBowGunController::TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor)
{
	if (ModelRefs(GunTank, GunTankController, true) && GunTankController->BowGunTarget)
		TrackBowGun(this, GunTank, GunTankController, DeltaTime, TargetLocation, TargetActor);
}

void ATankStuartBowGunController::TrackBowGunTarget(FLOAT DeltaTime, const FVector& TargetLocation, AActor* TargetActor)
{
	// No bow target is asked for, so TargetLocation alone is enough to aim this gun.
	if (ModelRefs(GunTank, GunTankController, true))
		TrackBowGun(this, GunTank, GunTankController, DeltaTime, TargetLocation, TargetActor);
}

namespace
{
	// TrackMainGunTarget (float DeltaTime, vector TargetLocation).
	template<class TGun> DWORD MainGunNative(UObject* Context, FFrame& Stack)
	{
		// Each read moves the script stack on, so the operands have to be taken in the order
		// script declares them and the end mark skipped before the aim step runs.
		const FLOAT DeltaTime = Stack.ReadFloatParm();
		const FVector At = ReadVectorParm(Stack);
		Stack.SkipEndOfParms();
		((TGun*)Context)->TrackMainGunTarget(DeltaTime, At);
		return NR_NoValue;
	}
	// TrackMainGunTarget (float DeltaTime, vector TargetLocation, bool bCoaxial).
	template<class TGun> DWORD CoaxGunNative(UObject* Context, FFrame& Stack)
	{
		const FLOAT DeltaTime = Stack.ReadFloatParm();
		const FVector At = ReadVectorParm(Stack);
		// Any nonzero operand is brought to 1.
		const UBOOL bCoaxial = Stack.ReadIntParm() != 0;
		Stack.SkipEndOfParms();
		((TGun*)Context)->TrackMainGunTarget(DeltaTime, At, bCoaxial);
		return NR_NoValue;
	}
	// TrackBowGunTarget (float DeltaTime, vector TargetLocation, Actor TargetActor).
	template<class TGun> DWORD BowGunNative(UObject* Context, FFrame& Stack)
	{
		const FLOAT DeltaTime = Stack.ReadFloatParm();
		const FVector At = ReadVectorParm(Stack);
		// An object that is not an actor becomes null, and a hull turn then goes toward
		// TargetLocation instead.
		AActor* Actor = Cast<AActor>(Stack.ReadObjectParm());
		Stack.SkipEndOfParms();
		((TGun*)Context)->TrackBowGunTarget(DeltaTime, At, Actor);
		return NR_NoValue;
	}
}

// The class is handed to the template, which casts Context to it unchecked, so each native must
// run only on objects of its own class.
#define TANK_GUN_NATIVE(TClass, TForm, TName) \
	DWORD TClass::exec##TName(UObject* Context, FFrame& Stack, void* Result) \
	{ \
		(void)Result; \
		return TForm<TClass>(Context, Stack); \
	}
// The form has to match the method's script parameters: CoaxGunNative here would read a bCoaxial
// operand that the M10's and the Panzer IV's calls do not carry.
TANK_GUN_NATIVE(ATankM10MainGunController, MainGunNative, TrackMainGunTarget)
TANK_GUN_NATIVE(ATankPanzerIVMainGunController, MainGunNative, TrackMainGunTarget)
TANK_GUN_NATIVE(ATankShermanMainGunController, CoaxGunNative, TrackMainGunTarget)
TANK_GUN_NATIVE(ATankStuartMainGunController, CoaxGunNative, TrackMainGunTarget)
TANK_GUN_NATIVE(ATankPanzerIVBowGunController, BowGunNative, TrackBowGunTarget)
TANK_GUN_NATIVE(ATankShermanBowGunController, BowGunNative, TrackBowGunTarget)
TANK_GUN_NATIVE(ATankStuartBowGunController, BowGunNative, TrackBowGunTarget)
#undef TANK_GUN_NATIVE

namespace
{
	// Each key is "int", the class name, "exec" and the function name run together, and has to
	// match the requested key. FindNativeRow is given no row count, so the row of nulls has to
	// stay last. A new native of these classes needs its own row.
	FNativeRow TankGunNatives[] = {
		{"intATankGunControllerexecFriendlyInTheWayFromLocation", &ATankGunController::execFriendlyInTheWayFromLocation, nullptr},
		{"intATankGunControllerexecApproveShot", &ATankGunController::execApproveShot, nullptr},
		{"intATankGunControllerexecHasClearShot", &ATankGunController::execHasClearShot, nullptr},
		{"intATankGunControllerexecGetNewRotation", &ATankGunController::execGetNewRotation, nullptr},
		{"intATankGunControllerexecAddTarget", &ATankGunController::execAddTarget, nullptr},
		{"intATankGunControllerexecDoDeadLock", &ATankGunController::execDoDeadLock, nullptr},
		{"intATankGunControllerexecGetTargetExposureToTankNative", &ATankGunController::execGetTargetExposureToTankNative, nullptr},
		{"intATankGunControllerexecTankGunControllerCanSee", &ATankGunController::execTankGunControllerCanSee, nullptr},
		{"intATankGunControllerexecFindTargetInQueue", &ATankGunController::execFindTargetInQueue, nullptr},
		{"intATankGunControllerexecPrioritizeTargets", &ATankGunController::execPrioritizeTargets, nullptr},
		{"intATankGunControllerexecTankGunControllerTimerNative", &ATankGunController::execTankGunControllerTimerNative, nullptr},
		{"intATankM10MainGunControllerexecTrackMainGunTarget", &ATankM10MainGunController::execTrackMainGunTarget, nullptr},
		{"intATankPanzerIVMainGunControllerexecTrackMainGunTarget", &ATankPanzerIVMainGunController::execTrackMainGunTarget, nullptr},
		{"intATankShermanMainGunControllerexecTrackMainGunTarget", &ATankShermanMainGunController::execTrackMainGunTarget, nullptr},
		{"intATankStuartMainGunControllerexecTrackMainGunTarget", &ATankStuartMainGunController::execTrackMainGunTarget, nullptr},
		{"intATankPanzerIVBowGunControllerexecTrackBowGunTarget", &ATankPanzerIVBowGunController::execTrackBowGunTarget, nullptr},
		{"intATankShermanBowGunControllerexecTrackBowGunTarget", &ATankShermanBowGunController::execTrackBowGunTarget, nullptr},
		{"intATankStuartBowGunControllerexecTrackBowGunTarget", &ATankStuartBowGunController::execTrackBowGunTarget, nullptr},
		{"intATankM10MainGunControllerexecTankM10_MainGunTickJob", &ATankM10MainGunController::execTankM10_MainGunTickJob, nullptr},
		{"intATankPanzerIVMainGunControllerexecTankPanzerIVMainGunTickJob", &ATankPanzerIVMainGunController::execTankPanzerIVMainGunTickJob, nullptr},
		{"intATankShermanMainGunControllerexecTankShermanMainGunTickJob", &ATankShermanMainGunController::execTankShermanMainGunTickJob, nullptr},
		{"intATankStuartMainGunControllerexecTankStuartMainGunTickJob", &ATankStuartMainGunController::execTankStuartMainGunTickJob, nullptr},
		{"intATankPanzerIVBowGunControllerexecTankPanzerIVBowGunTickJob", &ATankPanzerIVBowGunController::execTankPanzerIVBowGunTickJob, nullptr},
		{"intATankShermanBowGunControllerexecTankShermanBowGunTickJob", &ATankShermanBowGunController::execTankShermanBowGunTickJob, nullptr},
		{"intATankStuartBowGunControllerexecTankStuartBowGunTickJob", &ATankStuartBowGunController::execTankStuartBowGunTickJob, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

// One lookup serves the base gun controller and the model classes alike, as their rows share the
// table.
FNativeRow* FindNativeForATankGunController(const TCHAR* Key)
{
	return FindNativeRow(TankGunNatives, Key);
}
