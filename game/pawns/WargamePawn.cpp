// The wargame pawn: its class, its tick (the unit icon's pulse, the
// recovery, the pending burst) and its turning rule.
#include "game/pawns/WargamePawn.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/AnimPawnAngles.h"
#include "engine/pawn/Controllers.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>

// Registers the wargame pawn and supplies its per-frame upkeep and its turning. The tick runs the
// parent's first and then, for a living pawn, moves the timers on and fires a burst that is
// waiting. FaceRotation chooses between the engine's turning, an immediate turn and a rate-limited
// one, according to flags on the controller and the pawn.
IMPLEMENT_CLASS_ADDING(AWargamePawn, "jexCharacters", "WargamePawn", CF_Config)

#define NATIVE_MEMBER_CLASS AWargamePawn
#define NATIVE_MEMBER_NAME "WargamePawn"
#define NATIVE_MEMBER_FILE "game/pawns/WargamePawnMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr BYTE DT_StaticMesh = 8;
	constexpr INT FullTurn = 65536;
}

bool AWargamePawn::NeedsTickBurst() const
{
	return DrawType == DT_StaticMesh || (AnimPawnFlags & bTickBurst);
}

UBOOL AWargamePawn::Tick(INT TickType, FLOAT DeltaSeconds)
{
	const UBOOL Result = AjexPawn::Tick(TickType, DeltaSeconds);
	if (!Result)
		return 0;
	// Tested after the parent's tick, which may itself have killed or removed the pawn; such a
	// pawn must not fire.
	if (IsPendingDelete() || Health <= 0)
		return Result;
	if (RadarPulseTime != 0.f)
		RadarPulseTime = std::max(0.f, RadarPulseTime - DeltaSeconds);
	// At 0.05 a second, a recovery from 0 to 1 takes 20 seconds.
	if (Recovery < 1.f)
		Recovery = std::min(1.f, Recovery + DeltaSeconds * RecoveryRate);
	if ((WargameFlags & bFireBurstPending) && NeedsTickBurst())
	{
		// The event's name must be registered before it is used in the call below.
		RegisterJexBaseNames();
		struct
		{
			INT bBurst;
		} Parms = {1};
		CallEventWith(this, JEXBASE_FireWeaponBurst, &Parms, sizeof(Parms));
		// Cleared after the event so that one request fires one burst.
		WargameFlags &= ~bFireBurstPending;
	}
	return Result;
}

void AWargamePawn::FaceRotation(FRotator ViewRotation, FLOAT DeltaTime)
{
	// Stored before the controller test, so pawns without a player keep their view pitch as well.
	ViewPitch = ViewRotation.Pitch;
	APlayerController* Player = Cast<APlayerController>(Controller);
	if (!Player)
		return;
	if (!(Player->PlayerControllerFlags & APlayerController::bTurnRateLimited))
	{
		APawn::FaceRotation(ViewRotation, DeltaTime);
		return;
	}
	// On the ground or falling the body stays upright; in other physics modes it takes the view's
	// pitch.
	if (Physics == PM_Walking || Physics == PM_Falling || Physics == PM_RootMotion)
		ViewRotation.Pitch = 0;
	if (!(AnimPawnFlags & bTurnLimited))
	{
		SetRotation(ViewRotation);
		return;
	}
	if (!(AnimPawnFlags & bTurnToward))
		return;
	const INT Delta = AngleGap(ViewRotation.Yaw, Rotation.Yaw);
	// A step that is no number, or beyond a turn, is held to a turn.
	const FLOAT Reach = DeltaTime * TurnRateLimit;
	// In a frame of 0.02 s the reach is 260 units. A negative or NaN reach fails the test and
	// gives no turn; the cap keeps the conversion to an integer in range.
	const INT Step = Reach > 0.f ? (INT)std::min(Reach, (FLOAT)FullTurn) : 0;
	// The sum is done unsigned so that it cannot overflow as a signed one. From yaw 65500, a gap
	// of 200 gives 65700, which wraps to 164. One correction is enough while the old yaw lies
	// within a turn, as the step is never more than one.
	INT Yaw = (INT)((DWORD)Rotation.Yaw + (DWORD)std::clamp(Delta, -Step, Step));
	if (Yaw < 0)
		Yaw += FullTurn;
	else if (Yaw >= FullTurn)
		Yaw -= FullTurn;
	SetRotation(FRotator(ViewRotation.Pitch, Yaw, ViewRotation.Roll));
}

void AWargamePawn::CallBaseCheckBob(FLOAT DeltaTime, FVector Axis)
{
	AjexPawn::CheckBob(DeltaTime, Axis);
}
