// The player controller's tick.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	constexpr BYTE ROLE_SimulatedProxy = 1;
	constexpr BYTE ROLE_AutonomousProxy = 3;
	constexpr INT TICK_All = 2;
	// A camera ticks only while its view flags show this bit.
	constexpr DWORD CameraTicksFlag = 1u << 11;
	// The input read's call that ends the frame.
	constexpr FLOAT EndOfFrameInput = -1.f;

	void SendDeltaEvent(AActor* Actor, FName Event, FLOAT DeltaSeconds)
	{
		struct
		{
			FLOAT DeltaTime;
		} Parms = {DeltaSeconds};
		Actor->SendEvent(Event, &Parms);
	}

	// The script and timers of the controller's own frame.
	void RunOwnFrame(APlayerController* Self, FLOAT DeltaSeconds)
	{
		if (Self->StateFrame)
			Self->RunStateCode(DeltaSeconds);
		if (Self->TimerInterval > 0.f)
			Self->UpdateTimer(DeltaSeconds);
	}
}

UBOOL APlayerController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	MarkTicked();
	PlayerTime += DeltaSeconds;
	// The view's fog fades by game time since its zone last changed.
	FogState.TransitionClock += DeltaSeconds;
	AActor* Target = GetViewTarget();

	if (RemoteRole == ROLE_AutonomousProxy && !IsLocalPlayerController())
	{
		// A remote client's controller on the server: what it watches.
		APawn* Watched = Target ? Target->GetPawn() : nullptr;
		if (Watched && Watched != Pawn)
		{
			TargetViewRotation = Watched->Rotation;
			TargetEyeHeight = Watched->EyeHeight;
		}
		if (Role == ROLE_Authority)
			SendDeltaEvent(this, FName("ServerPlayerTick"), DeltaSeconds);
		RunOwnFrame(this, DeltaSeconds);
	}
	else if (Role > ROLE_SimulatedProxy)
	{
		if (ACamera* Camera = Cast<ACamera>(this))
			if (!(Camera->ShowFlags & CameraTicksFlag))
				return 1;
		if (Player)
		{
			if (!PlayerInput)
				SendEvent(FName("InitInputSystem"), nullptr);
			else
			{
				ClientLink->ReadViewportInput(Player, DeltaSeconds);
				if (StateListensTo(this, FName(NAME_PlayerTick)))
					SendDeltaEvent(this, FName(NAME_PlayerTick), DeltaSeconds);
				ClientLink->ReadViewportInput(Player, EndOfFrameInput);
			}
		}
		if (Role == ROLE_Authority)
			SendDeltaEvent(this, FName("ServerPlayerTick"), DeltaSeconds);
		RunOwnFrame(this, DeltaSeconds);
		if (ActorFlags2 & bDeleted)
			return 1;
		if (Physics != PM_None && Role != ROLE_AutonomousProxy)
			PerformPhysics(DeltaSeconds);
	}
	if (Role == ROLE_Authority && TickType == TICK_All && Pawn && !(ActorFlags2 & bDeleted))
		RevealToControllers();
	return 1;
}
