// The game's player controller's tick and the assists it drives: auto
// pitch, auto turn, the soft lock (slower look near the aim target, the
// crosshair pulled toward it) and the aim assist (the view turns toward
// the target's centre once the crosshair has stayed on it). Screen points
// are in the 480 x 272 screen; rotations in 65536 units a turn.
#include "game/rules/JexPlayerController.h"
#include "core/containers/Name.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Interactions.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/game_engine/ClientLink.h"
#include "game/pawns/JexPawn.h"
#include "game/props/OracleCamera.h"
#include "game/rules/FireOrigins.h"
#include "net/service/JexBaseNames.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

// Seconds since the aim target last changed, or the parked value. It is static, so one clock
// serves every controller of this class.
ENGINE_IMAGE_DATA FLOAT AjexPlayerController::AutoPitchTimer = 0.f;

namespace
{
	constexpr FLOAT Pi = 3.14159265f;
	// Rotation units and degrees, as the aim code converts them.
	constexpr FLOAT UnitsPerDegree = 65535.f / 360.f;
	constexpr FLOAT DegreesPerUnit = 360.f / 65535.f;
	// A clock below every delay until the aim target changes again.
	constexpr FLOAT AutoPitchParked = -36000.f;
	// What the player object's input reading takes to end the frame.
	constexpr FLOAT EndOfFrameInput = -1.f;
	// The least role that reads the player's input (a simulated proxy).
	constexpr BYTE InputRole = 2;

	// Folds an angle into -32768..32767 so that differences have a sign: 65000 becomes -536, a
	// little below zero instead of almost a full turn.
	INT Signed16(INT V) { return (INT)(SWORD)(_WORD)(DWORD)V; }

	// The projecting routines' point arrays, made on first use and reused
	// every frame.
	TArray<FVector>& PointArray(TArray<FVector>& Points, INT Count)
	{
		// The array grows but never shrinks, so Num can exceed Count. Callers fill the entries
		// they need before use and pass their own count to ProjectPoints.
		if (Points.Num < Count)
			Points.AddZeroed(Count - Points.Num);
		return Points;
	}
	ENGINE_IMAGE_DATA TArray<FVector> SpeedWeightPoints;
	ENGINE_IMAGE_DATA TArray<FVector> ExtentPoints;
	ENGINE_IMAGE_DATA TArray<FVector> PullPoints;
	ENGINE_IMAGE_DATA TArray<FVector> AssistPoints;

	// Whether Actor is a game pawn (the game-pawn mark).
	bool IsGamePawn(const AActor* Actor) { return Actor && (Actor->ActorFlags1 & AActor::bCustomInterlace); }
}

void ForgetAssistPointArrays()
{
	// Builds empty arrays over the old ones without running their destructors, so the old storage
	// is neither read nor freed here. The next PointArray call allocates again.
	for (TArray<FVector>* Points : {&SpeedWeightPoints, &ExtentPoints, &PullPoints, &AssistPoints})
		new (Points) TArray<FVector>();
}

// Reads Pawn without a test, so callers check it first; Tick and RunAutoPitch run this only with a
// pawn.
FVector AjexPlayerController::PawnEyeLocation() const
{
	return Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight) + Pawn->ViewBobOffset;
}

FRotator AjexPlayerController::AssistViewRotation() const
{
	if (!Pawn)
		return Rotation;
	// The view belongs to whichever controller holds the pawn, which need not be this one; a pawn
	// without a controller gives its own rotation.
	return (Pawn->ActorFlags1 & AActor::bIsPawn) && Pawn->Controller ? Pawn->Controller->Rotation : Pawn->Rotation;
}

// Replaces the first Count points, given in world space, by their screen positions. Callers that
// still need the world position must keep a copy, as UpdateAimAssist does with Centre.
void AjexPlayerController::ProjectPoints(TArray<FVector>& Points, INT Count)
{
	if (UInteraction* Projection = ProjectionInteraction)
	{
		Projection->ProjectPointsToScreen(Points, Count);
		return;
	}
	// Nothing to project through (script may ask before the interaction
	// is made): every point at the centre, as a projection without a
	// camera gives, never a world position read as a pixel.
	for (INT i = 0; i < Count && i < Points.Num; i++)
		Points[i] = FVector(ScreenCentreX, ScreenCentreY, 0.f, 0.f);
}

UBOOL AjexPlayerController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// Comes first because the camera's tick event below is sent by one of these names.
	RegisterJexBaseNames();
	const BYTE NetMode = Level ? Level->NetPlayMode : ALevelInfo::NM_Standalone;
	// Repeated on each client tick until the projection interaction exists; the assists further
	// down are skipped without it.
	if (NetMode == ALevelInfo::NM_Client && !ProjectionInteraction)
		SendEvent(FName("PlayerGiven", FNAME_Add), nullptr);
	if (NetMode == ALevelInfo::NM_Client && Level->DifficultyLevel == 3)
		JexFlags |= bAuthenticDifficulty;
	// A real pause ends the tick here: no input is read, and the aim target and the assist clocks
	// stand still.
	if (Level && Level->Pauser)
		return 0;
	const bool Oracle = IsOracleViewActive();
	// The tactical view reads the player's input itself.
	auto ReadOracleInput = [&] {
		if (!Player || Role < InputRole || !Oracle)
			return;
		// Script makes the input object on demand, so it is cast again afterwards and may still be
		// missing.
		if (!PlayerInput)
			SendEvent(FName("InitInputSystem"), nullptr);
		if (UPlayerInput* Input = Cast<UPlayerInput>(PlayerInput))
		{
			ClientLink->ReadViewportInput(Player, DeltaSeconds);
			Input->ProcessInput(this, DeltaSeconds);
		}
	};
	UBOOL Result = 0;
	// In a network game the base tick runs even in the tactical view. Otherwise that view replaces
	// it, and while OraclePauser is set the base tick runs on odd frames only, at half rate.
	if (NetMode == ALevelInfo::NM_ListenServer || NetMode == ALevelInfo::NM_Client)
	{
		Result = APlayerController::Tick(TickType, DeltaSeconds);
		ReadOracleInput();
	}
	else if ((Level && Level->OraclePauser && (EngineFrameCounter & 1) == 0) || Oracle)
		ReadOracleInput();
	else
		Result = APlayerController::Tick(TickType, DeltaSeconds);
	// The base tick can run script that deletes this controller, so nothing below may touch its
	// members then.
	if (ActorFlags2 & bDeleted)
		return Result;

	if (OracleCamera)
	{
		if (StateListensTo(OracleCamera, JEXBASE_Tick))
		{
			struct
			{
				FLOAT DeltaTime;
			} Parms = {DeltaSeconds};
			CallEventWith(OracleCamera, JEXBASE_Tick, &Parms, (INT)sizeof(Parms));
		}
		Result = 1;
	}
	if (Player && Role >= InputRole && Oracle)
		ClientLink->ReadViewportInput(Player, EndOfFrameInput);

	// The old target must be kept before UpdateAimTarget looks for a new one, since RunAutoPitch
	// restarts its clock by comparing the two.
	LastAimTarget = AimTarget;
	if (Pawn)
		UpdateAimTarget(PawnEyeLocation());

	AimTargetState = 0;
	const AjexPawn* Game = IsGamePawn(Pawn) ? (AjexPawn*)Pawn : nullptr;
	// No assist runs while zoomed in these modes, without a pawn or projection, on a turret, in a
	// scene or under a special camera. Clearing the flags and the turn mode keeps the last frame's
	// assist from carrying on.
	if ((PlayerFlags2 & (bAimNoZoom | bAimZoom2 | bAimZoom3)) || !ProjectionInteraction || !Pawn ||
		(Game && (Game->PawnFlags & AjexPawn::bManningTurret)) || ActiveScene || (Pawn->PawnFlags3 & APawn::bSpecialCalcView))
	{
		JexFlags &= ~(bAimAssistTurning | bSoftLockOnTarget);
		AutoTurnMode = 0;
		return Result;
	}
	RunAutoPitch(DeltaSeconds);
	const bool NoAimAssist = (PlayerFlags2 & bAimZoom1) != 0;
	if (!NoAimAssist && AimTarget && AimTargetDistance < AimTraceRange)
		AimTargetState = 1;
	if (JexFlags & bSoftLockEnabled)
	{
		// The extent has to be measured first: UpdateSoftLockCrosshair takes both its aim offset
		// and its screen size from it.
		if (AimTarget)
			UpdateTargetScreenExtent(AimTarget);
		if (UpdateSoftLockCrosshair(DeltaSeconds))
			JexFlags |= bSoftLockOnTarget;
		else
			JexFlags &= ~bSoftLockOnTarget;
	}
	if (PlayerFlags3 & bAutoTurn)
	{
		// Worked out afresh each frame: 3 turns to the locked target, 1 and 2 turn toward the
		// focus point with the aim target beyond or within trace range, 0 does not turn.
		AutoTurnMode = 0;
		if (LockedTarget)
		{
			AutoTurnMode = 3;
			AimTargetState = 2;
		}
		else if (PlayerFlags1 & bAimTargetClear)
			AutoTurnMode = AimTargetDistance > AimTraceRange ? 1 : 2;
	}
	// A locked target already steers the view through mode 3, so the slower look and the aim
	// assist are left out.
	if (LockedTarget)
		return Result;
	if (PlayerFlags3 & bSoftLockSlowdown)
		ComputeSoftLockSpeedWeight(AimTarget);
	if (JexFlags & bAimAssistEnabled)
	{
		if (AimTarget && !NoAimAssist && AimTargetDistance <= AimTraceRange)
		{
			// UpdateAimAssist decides whether to turn and by how much; the turn is applied in the
			// same frame, and only while the flag it sets is up.
			UpdateAimAssist(AimTarget, DeltaSeconds);
			if (JexFlags & bAimAssistTurning)
				ApplyAimAssistDelta();
		}
		else
		{
			AimAssistTarget = nullptr;
			JexFlags &= ~bAimAssistTurning;
		}
	}
	return Result;
}

void AjexPlayerController::RunAutoPitch(FLOAT DeltaTime)
{
	// A new target, or losing one, starts the delay again and also ends the parked state.
	if (LastAimTarget != AimTarget)
		AutoPitchTimer = 0.f;
	AutoPitchTimer += DeltaTime;
	UPlayerInput* Input = Cast<UPlayerInput>(PlayerInput);
	auto TakeOver = [&] {
		// Cuts the input's hold time down to AutoPitchHold and drops the auto pitch flag, which
		// stops GetMoveAssistTurn from turning until the flag is raised again.
		if (Input && Input->HoldTime > AutoPitchHold)
			Input->HoldTime = AutoPitchHold;
		PlayerFlags3 &= ~bAutoPitch;
	};
	if (AutoPitchTimer > AutoPitchDelay)
	{
		if (AimTarget)
		{
			const FVector Middle = AimTarget->Location + FVector(0.f, 0.f, AimTarget->CollisionHeight * 0.5f);
			const FRotator Toward = (Middle - PawnEyeLocation()).ToRotator();
			AutoPitchTarget = (FLOAT)Toward.Pitch * DegreesPerUnit;
			// Brings the pitch into the signed range AimPitch uses: 60000 units are about 329.6
			// degrees, which becomes -30.4.
			if (AutoPitchTarget > 180.f)
				AutoPitchTarget -= 360.f;
			// True only in the frame in which the clock passes the delay, so the take-over happens
			// once per target while the pitch goes on following it.
			if (AutoPitchTimer - DeltaTime <= AutoPitchDelay)
				TakeOver();
		}
		else
		{
			const AjexPlayerController* Defaults = (const AjexPlayerController*)GetClass()->GetDefaultObject();
			// With no target the pitch returns to the class default. Parking the clock makes this
			// happen once, not every frame.
			AutoPitchTarget = Defaults ? Defaults->AimPitch : 0.f;
			TakeOver();
			AutoPitchTimer = AutoPitchParked;
		}
	}
	// AimPitch moves at half of AutoPitchRate and lands exactly on the goal when less than a step
	// is left: a rate of 40 over 0.05 s gives a step of 1 degree.
	const FLOAT Step = AutoPitchRate * 0.5f * DeltaTime;
	const FLOAT Left = AutoPitchTarget - AimPitch;
	AimPitch = std::fabs(Left) < Step ? AutoPitchTarget : AimPitch + (Left > 0.f ? Step : -Step);
}

FRotator AjexPlayerController::GetAutoPitchDelta(FLOAT DeltaTime)
{
	if (!Pawn)
		return FRotator(0, 0, 0);
	// Returns the change for this frame, not a new rotation. Both pitches are made signed first,
	// so a view just below level does not look almost a full turn away from one just above it.
	const INT Current = Signed16(AssistViewRotation().Pitch);
	const INT Desired = Signed16((INT)(AimPitch * UnitsPerDegree));
	const INT Step = Signed16((INT)(DeltaTime * AutoPitchMaxRate * UnitsPerDegree));
	const INT D = Desired - Current;
	const INT Pitch = std::abs(D) < Step ? D : D <= 0 ? -Step
													  : Step;
	return FRotator(Pitch, 0, 0);
}

FRotator AjexPlayerController::GetAutoTurnYaw()
{
	if (!Pawn || AutoTurnMode < 1 || AutoTurnMode > 3)
		return FRotator(0, 0, 0);
	// Dropping Z before normalising leaves only the heading, so a height difference has no effect
	// on the yaw.
	auto Flat = [](FVector V) {
		V.Z = 0.f;
		return V.NormalOrZero();
	};
	const FVector F = Flat((GlobalMath.UnitCoords / AssistViewRotation()).XAxis);
	auto YawTo = [&](const FVector& D) {
		// The clamp keeps rounding from handing acos a value outside -1..1, which would give no
		// number. A right angle comes out as 16384 units; the sign of the cross product's Z gives
		// the direction.
		const FLOAT Angle = std::acos(std::clamp(F | D, -1.f, 1.f)) * 65536.f / 6.283185f;
		return (F ^ D).Z <= 0.f ? -Angle : Angle;
	};
	FLOAT Yaw = 0.f;
	if (AutoTurnMode == 3)
	{
		if (!LockedTarget)
			return FRotator(0, 0, 0);
		Yaw = YawTo(Flat(LockedTarget->Location - Pawn->Location));
	}
	else
	{
		const FVector D = Flat(FocusPoint - Pawn->Location);
		const FVector T = AimTarget ? Flat(AimTarget->Location - Pawn->Location) : FVector(0.f, 0.f, 0.f);
		// Turns only when the focus point's heading is nearer the target than the view already is.
		// Without an aim target T is zero, both products are 0, and there is no turn.
		if ((F | T) >= (D | T))
			return FRotator(0, 0, 0);
		// Mode 1 covers nine tenths of the angle, mode 2 all of it.
		Yaw = YawTo(D) * (AutoTurnMode == 1 ? 0.9f : 1.f);
	}
	return FRotator(0, (INT)Yaw, 0);
}

void AjexPlayerController::ComputeSoftLockSpeedWeight(AActor* Target)
{
	const FLOAT W = SoftLockZoneWidth / 2.f;
	const FLOAT H = SoftLockZoneHeight / 2.f;
	const FLOAT Inner = SoftLockInnerFraction;
	const FLOAT Least = SoftLockMinSpeedWeight;
	if (Target)
	{
		TArray<FVector>& Points = PointArray(SpeedWeightPoints, 1);
		Points[0] = Target->Location;
		ProjectPoints(Points, 1);
		const FLOAT X = Points[0].X, Y = Points[0].Y;
		const FLOAT Dx = std::fabs(X - ScreenCentreX), Dy = std::fabs(Y - ScreenCentreY);
		if (Dx < W && Dy < H)
		{
			SoftLockScreenX = (INT)X;
			SoftLockScreenY = (INT)Y;
			// From the inner part's edge the weight grows to 1 at the box's;
			// an inner part as wide as the box keeps the least weight.
			auto Weight = [&](FLOAT D, FLOAT Half) {
				// With Half 100, Inner 0.2 and Least 0.4 the edge is at 20: a distance of 10 gives
				// 0.4, 60 gives 0.4 + 0.6 * 40 / 80 = 0.7, and 100 would give 1.
				const FLOAT Edge = Half * Inner;
				const FLOAT Span = Half - Edge;
				if (D < Edge || Span <= 0.f)
					return Least;
				return Least + (1.f - Least) * (D - Edge) / Span;
			};
			LookSpeedScaleYaw = Weight(Dx, W);
			LookSpeedScalePitch = Weight(Dy, H);
			return;
		}
	}
	// No target, or one outside the box: look speed returns to normal and the screen position
	// reads 0, 0.
	SoftLockScreenX = SoftLockScreenY = 0;
	LookSpeedScaleYaw = LookSpeedScalePitch = 1.f;
}

void AjexPlayerController::UpdateTargetScreenExtent(AActor* Target)
{
	FLOAT Height = Target->CollisionHeight;
	if (IsGamePawn(Target) && GetStateName() == FName("s_PlayerSniping", FNAME_Add))
		Height /= 3.f;
	TArray<FVector>& Points = PointArray(ExtentPoints, 3);
	Points[0] = GetActorOffsetPoint(Target, FVector(0.f, 0.f, Height));
	Points[1] = Target->Location;
	Points[2] = (Points[0] + Points[1]) * 0.5f;
	// Must be taken before ProjectPoints, which overwrites the world positions with screen ones.
	SoftLockAimOffset = Points[2] - Target->Location;
	ProjectPoints(Points, 3);
	const FLOAT Size = Points[0].Y - Points[1].Y;
	TargetScreenSizeSq = Size * Size;
}

bool AjexPlayerController::UpdateSoftLockCrosshair(FLOAT DeltaTime)
{
	FLOAT A = 0.f, B = 0.f;
	bool Pulls = false;
	if (AimTarget && !DirectAimTarget)
	{
		TArray<FVector>& Points = PointArray(PullPoints, 1);
		Points[0] = AimTarget->Location + SoftLockAimOffset;
		ProjectPoints(Points, 1);
		A = Points[0].X - ScreenCentreX;
		B = Points[0].Y - ScreenCentreY;
		const FLOAT V = A * A + B * B;
		// A target of no screen size pulls nothing.
		if (V > 0.f && V < TargetScreenSizeSq)
		{
			// The pull fades smoothly with the squared distance V: close to the centre the share
			// nears 1, at half of TargetScreenSizeSq it is 0.5, and at the full size 0.
			const FLOAT W = std::cos(Pi + Pi * (TargetScreenSizeSq - V) / TargetScreenSizeSq);
			// The square root term limits the pulled offset to a length of sqrt(SoftLockPullArea):
			// with an area of 400, a target 40 pixels away gets at most 20 / 40 = 0.5.
			const FLOAT Share = std::min({(W + 1.f) / 2.f, std::sqrt(SoftLockPullArea / V), 1.f});
			A *= Share;
			B *= Share;
			Pulls = true;
		}
		else
			A = B = 0.f;
	}
	FLOAT Reach = SoftLockCrosshairSpeed * DeltaTime;
	// With nothing to pull toward, the crosshair goes back to the centre at twice the speed.
	if (!Pulls && !DirectAimTarget)
		Reach *= 2.f;
	const FLOAT Dx = A - SoftLockCrosshairOffset.X, Dy = B - SoftLockCrosshairOffset.Y;
	const FLOAT Gap = std::sqrt(Dx * Dx + Dy * Dy);
	if (Gap < Reach)
	{
		SoftLockCrosshairOffset.X = A;
		SoftLockCrosshairOffset.Y = B;
	}
	else
	{
		SoftLockCrosshairOffset.X += Dx / Gap * Reach;
		SoftLockCrosshairOffset.Y += Dy / Gap * Reach;
	}
	SoftLockCrosshairOffset.Z = 0.f;
	return Pulls;
}

void AjexPlayerController::UpdateAimAssist(AActor* Target, FLOAT DeltaTime)
{
	AimAssistDelta = FRotator(0, 0, 0);
	// Starts the wait again, so the crosshair must stay on the target for the whole AimAssistDelay
	// before the view turns.
	auto Restart = [&] {
		AimAssistTimer = 0.f;
		JexFlags &= ~bAimAssistTurning;
	};
	if (DirectAimTarget)
	{
		AimAssistTarget = nullptr;
		Restart();
		return;
	}
	if (Target != AimAssistTarget)
	{
		AimAssistTarget = Target;
		Restart();
	}
	const FLOAT Height = Target->CollisionHeight;
	const FVector Top = GetActorOffsetPoint(Target, FVector(0.f, 0.f, Height));
	const FVector Centre = (Top + Target->Location) * 0.5f;
	TArray<FVector>& Points = PointArray(AssistPoints, 3);
	// The first point lies one collision height above Centre, so their distance on screen shows
	// how large the target looks.
	Points[0] = GetActorOffsetPoint(Target, FVector(0.f, 0.f, 1.5f * Height));
	Points[1] = Centre;
	ProjectPoints(Points, 2);
	TargetCentreScreenPos[0] = Points[1].X;
	TargetCentreScreenPos[1] = Points[1].Y;
	TargetCentreScreenPos[2] = Points[1].Z;
	TargetCentreScreenPos[3] = Points[1].W;
	TargetScreenHeight = Points[1].Y - Points[0].Y;
	TargetScreenHeightSq = TargetScreenHeight * TargetScreenHeight;
	const FLOAT Cx = Points[1].X - ScreenCentreX, Cy = Points[1].Y - ScreenCentreY;
	// The crosshair counts as on the target inside a circle of that size: with 60 pixels between
	// the points, a centre 50 pixels away holds and one 60 away restarts the wait. Squares avoid a
	// root.
	if (Cx * Cx + Cy * Cy >= TargetScreenHeightSq)
	{
		Restart();
		return;
	}
	AimAssistTimer += DeltaTime;
	if (AimAssistTimer > AimAssistDelay)
		JexFlags |= bAimAssistTurning;
	else
	{
		JexFlags &= ~bAimAssistTurning;
		return;
	}
	// The turn ramps up over AimAssistRampTime (none: the full rate at once).
	const FLOAT Ramp = std::clamp(AimAssistTimer - AimAssistDelay, 0.f, std::max(AimAssistRampTime, 0.f));
	const FLOAT Share = AimAssistRampTime > 0.f ? Ramp / AimAssistRampTime : 1.f;
	// The largest turn this frame, in radians. A delay of 0.5 s, a ramp of 1 s and a clock at 0.75
	// s give a quarter of the full rate.
	const FLOAT Step = DeltaTime * AimAssistTurnRate * Share * Pi / 180.f;
	if (!Pawn)
		return;
	const FVector F = (GlobalMath.UnitCoords / AssistViewRotation()).XAxis.NormalOrZero();
	const FVector Eye = Pawn->Location + Pawn->GetEyeOffset();
	const FVector C = (Centre - Eye).NormalOrZero();
	AimAssistDelta = AimAssistTurn(F, C, Step);
}

FRotator AjexPlayerController::AimAssistTurn(const FVector& F, const FVector& C, FLOAT Step)
{
	const FLOAT Angle = std::fabs(std::acos(std::clamp(F | C, -1.f, 1.f)));
	const FRotator R1r = F.ToRotator(), R2r = C.ToRotator();
	const INT P1 = Signed16(R1r.Pitch), Y1 = Signed16(R1r.Yaw);
	const INT P2 = Signed16(R2r.Pitch), Y2 = Signed16(R2r.Yaw);
	// Within one step of the goal the whole difference is returned. This also catches an angle of
	// 0, which the division below could not take.
	if (!(Step < Angle))
		return FRotator(Signed16(P2 - P1), Signed16(Y2 - Y1), 0);
	const FLOAT T = Step / Angle;
	const INT Pitch = P1 + (INT)((FLOAT)(P2 - P1) * T);
	INT A = Y1, B = Y2;
	// Through the smaller angle: the yaws meet on the same side.
	if (std::abs(A - B) > 32768)
	{
		// Yaws 32000 and -32000 lie 64000 apart as numbers; the second becomes 33536, so the turn
		// covers 1536 units across the seam and not the long way round.
		if (A < 0)
			A += 65536;
		if (B < 0)
			B += 65536;
	}
	const INT Yaw = A + (INT)((FLOAT)(B - A) * T);
	return FRotator(Signed16(Pitch - P1), Signed16(Yaw - Y1), 0);
}

void AjexPlayerController::ApplyAimAssistDelta()
{
	// Folding after each sum keeps the rotation within the signed range however often deltas are
	// added.
	Rotation.Pitch = Signed16(Rotation.Pitch + AimAssistDelta.Pitch);
	Rotation.Yaw = Signed16(Rotation.Yaw + AimAssistDelta.Yaw);
	Rotation.Roll = Signed16(Rotation.Roll + AimAssistDelta.Roll);
}
