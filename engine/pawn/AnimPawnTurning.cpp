// The animated pawn's tick: the smoothed head turn, the legs that lag
// behind the view and catch up, the expiry of destroyed targets, the look
// and aim of the offline build, and the movement animation.
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/AnimPawnAngles.h"
#include "engine/pawn/Controllers.h"

#include <algorithm>

namespace
{
	// The physics mode of root-motion walking.
	constexpr BYTE PM_RootWalking = 12;
	// Below this squared horizontal speed a walking pawn stands.
	constexpr FLOAT StandingSpeedSquared = 1000.f;

	bool OnGround(BYTE Physics) { return Physics == PM_Walking || Physics == PM_RootWalking; }

	bool IsGone(AActor* Actor) { return !Actor || (Actor->Flags & OF_Destroyed); }
}

// The order matters: SmoothHeadTurn comes first because ControlLookAndAim measures the aim from
// HeadTurnRot, and ExpireTargets comes before ControlLookAndAim because that reads the targets'
// positions.
void AAnimPawn::UpdateMovementAnimation(FLOAT DeltaTime)
{
	if ((Level && Level->NetMode == ALevelInfo::NM_DedicatedServer) || (PawnFlags3 & bAnimTickOff))
		return;
	if (!Mesh)
		return;
	UObject* Instance = GetMeshInstance();
	if (!Instance)
		return;

	if (!Controller || !(Controller->ControllerFlags & AController::bDirectLook))
	{
		SmoothHeadTurn(Instance, DeltaTime);
		if (!(PawnFlags3 & bBodyControlOff))
		{
			TurnBody(DeltaTime);
			ExpireTargets();
			if (IsOfflineBuild())
				ControlLookAndAim(Instance, DeltaTime);
		}
	}

	// LastTickPhysics still holds the previous tick's mode here, so a change of physics lifts the
	// suspension and the movement animation can resume.
	if ((AnimFlags & bMoveAnimPhase) && Physics != LastTickPhysics)
		AnimFlags &= ~bMoveAnimSuspended;
	if (!(AnimFlags & bMoveAnimSuspended) &&
		(OnGround(Physics) || Physics == PM_Falling || Physics == PM_Flying))
		APawn::UpdateMovementAnimation(DeltaTime);
	if (!OnGround(Physics))
		AnimFlags &= ~bMoveAnimPhase;

	LastTickPhysics = Physics;
	LastVelocity = Velocity;
	SavedYaw = Rotation.Yaw;
	SavedLegYaw = LegYaw;
}

void AAnimPawn::SmoothHeadTurn(UObject* Instance, FLOAT DeltaTime)
{
	const FRotator Smoothed = SmoothRotatorToward(HeadTurnRot, FRotator(0, HeadTurnYaw, 0), AimRate, DeltaTime);
	const FRotator Stored(ToAngle16(Smoothed.Pitch), ToAngle16(Smoothed.Yaw), ToAngle16(Smoothed.Roll));
	if (Stored != HeadTurnRot)
		MeshLink->SetBoneDirection(Instance, HeadTurnBone, Stored, FVector(0.f, 0.f, 0.f), 1.f, 0);
	HeadTurnRot = Stored;
}

void AAnimPawn::TurnBody(FLOAT DeltaTime)
{
	const bool PlayerView = Controller && (Controller->ActorFlags3 & bIsPlayerController);
	const INT ViewYaw = PlayerView ? Controller->Rotation.Yaw : Rotation.Yaw;
	// The limit is a speed of about 31.6 units a second: a velocity of (30, 0) gives 900 and
	// stands, (32, 0) gives 1024 and moves.
	const bool Standing =
		Velocity.X * Velocity.X + Velocity.Y * Velocity.Y < StandingSpeedSquared && OnGround(Physics);
	INT Gap = AngleGap(ViewYaw, LegYaw);

	if (Standing && !(AnimFlags & bStandingStill))
	{
		AnimFlags |= bStandingStill;
		// Coming to a stop snaps the legs under the body, and the zero gap ends any turn still
		// running below.
		LegYaw = Rotation.Yaw;
		Gap = 0;
	}
	else if (!Standing && (AnimFlags & bStandingStill))
	{
		AnimFlags &= ~bStandingStill;
		// Without this flag the last block would snap the legs to the body at once; with it they
		// catch up over later ticks.
		AnimFlags |= bTurningLegs;
	}

	if (AnimFlags & bTurningLegs)
	{
		// The legs never trail by more than the limit and catch up at
		// the turn rate.
		const INT Step = (INT)((Standing ? LegTurnRateStanding : LegTurnRateMoving) * DeltaTime);
		if (Gap > LegTrailLimit)
			LegYaw = Rotation.Yaw - LegTrailLimit;
		else if (Gap > 0)
			LegYaw += std::min(Step, Gap);
		else if (Gap < -LegTrailLimit)
			LegYaw = Rotation.Yaw + LegTrailLimit;
		else if (Gap < 0)
			LegYaw -= std::min(Step, -Gap);
		// Gap was measured before the step, so the turn ends a tick after the legs arrive: a gap
		// of 300 with a step of 400 moves 300 now, and the flag clears next tick if the view holds
		// still.
		if (Gap == 0)
			AnimFlags &= ~bTurningLegs;
		LegYaw = ToAngle16(LegYaw);
	}

	if (!(AnimFlags & bTurningLegs))
	{
		// Moving legs follow the body, standing ones stay planted until the gap exceeds the limit:
		// with a limit of 8000, a gap of 8000 does nothing and 8001 starts a turn, whose first
		// step comes next tick.
		if (!(AnimFlags & bStandingStill))
			LegYaw = ToAngle16(Rotation.Yaw);
		else if ((AnimFlags & bTurnInPlace) && (Gap > LegTrailLimit || Gap < -LegTrailLimit))
		{
			TurnDirection = Gap > 0 ? 1 : -1;
			AnimFlags |= bTurningLegs;
		}
	}
}

void AAnimPawn::ExpireTargets()
{
	if ((AnimFlags & bAimAtTarget) && IsGone(AimTarget))
	{
		// The aim goes off with its target, or it would hold on at the last AimPoint.
		AnimFlags &= ~(bAims | bAimAtTarget);
		AimTarget = nullptr;
	}
	if ((AnimFlags & bLookAtTarget) && IsGone(LookTarget))
	{
		AnimFlags &= ~(bEyesLook | bHeadLooks | bLookAtTarget);
		LookTarget = nullptr;
	}
}
