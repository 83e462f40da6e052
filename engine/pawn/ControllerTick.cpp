// The controller's tick: its own script and timers, the sight work the
// level scheduled, turning its pawn toward the focus, and watching a
// monitored pawn.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	constexpr BYTE ROLE_SimulatedProxy = 1;
	constexpr INT TICK_Viewports = 1;
	constexpr INT TICK_All = 2;
	// A monitored pawn alarms when it leaves half the monitor range around
	// the start point, or runs off faster than this share of its ground
	// speed toward somewhere other than the start point.
	constexpr FLOAT MonitorOriginShare = 0.25f;
	constexpr FLOAT MonitorSpeedShare = 0.6f;
}

bool StateListensTo(UObject* Object, FName Event)
{
	const FStateFrame* Frame = Object->StateFrame;
	if (!Frame || !IsProbeEventName(Event))
		return true;
	return ((Frame->ProbeMask >> (Event.GetIndex() - 300)) & 1) != 0;
}

bool AController::IsPausedUnseen()
{
	return Pawn && Pawn->IsSkippedUnseen();
}

bool AController::MonitoredPawnAlarms()
{
	APawn* Watched = MonitoredPawn;
	const FVector Own = Pawn->Location;
	const FLOAT Range = MonitorRange;
	const FLOAT FromOwn = (Watched->Location - Own).SizeSquared();
	if (FromOwn > Range)
		return true;
	if ((Watched->Location - MonitorOrigin).SizeSquared() > MonitorOriginShare * Range)
		return true;
	if (Watched->Velocity.SizeSquared() <= MonitorSpeedShare * Watched->GroundSpeed)
		return false;
	if ((Watched->Velocity | (MonitorRunOffPoint() - Own)) <= 0.f)
		return false;
	return FromOwn > MonitorOriginShare * Range;
}

bool AController::PassesTickOver(INT TickType)
{
	return (ActorFlags2 & bSkipTickWhenUnseen) || TickType == TICK_Viewports || IsPausedUnseen();
}

UBOOL AController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	MarkTicked();
	if (PassesTickOver(TickType))
		return 1;
	if (Role > ROLE_SimulatedProxy)
		TickAuthoritative(DeltaSeconds);
	if (Role == ROLE_Authority && TickType == TICK_All)
	{
		if ((ControllerFlags & bSightCheckThisTick) && StateListensTo(this, FName(NAME_EnemyNotVisible)))
			CheckEnemyVisible();
		if (Pawn && !(Pawn->ActorFlags2 & bHidden))
			RevealToControllers();
	}
	// The script of this tick may have ended the controller.
	if (IsPendingDelete())
		return 1;
	if (Pawn)
	{
		if (Pawn->ActorFlags4 & bRotateToDesired)
			Pawn->RotateTowardFocus(Focus, FocalPoint);
		Rotation = Pawn->Rotation;
	}
	if (!MonitoredPawn)
		return 1;
	if (!Pawn || MonitoredPawn->IsPendingDelete() || !MonitoredPawn->Controller || MonitoredPawnAlarms())
		SendEvent(FName("MonitoredPawnAlert"), nullptr);
	return 1;
}
