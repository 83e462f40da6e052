/*
 * Registers the controller classes with their native members, and holds the basic behaviour they
 * share. Construction sets the flag bits by which the rest of the engine tells players and
 * computers apart without a cast. SetPlayer then ties a player's controller to its viewport or
 * connection, and from there on the methods work on the pawn, which may be null at any time and is
 * tested first. The aim helpers at the end stand apart: they change only the rotation they are
 * given.
 */
#include "engine/pawn/Controllers.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Random.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/render/SceneNode.h"

#include <cmath>

// CF_NativeReplication stands on the two classes with a GetOptimizedRepList of their own, which
// asks HasNativeReplication before it adds anything.
IMPLEMENT_CLASS(AController, "Engine", "Controller", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS_ADDING(AAIController, "Engine", "AIController", CF_Config)
IMPLEMENT_CLASS_ADDING(APlayerController, "Engine", "PlayerController", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS_ADDING(ACamera, "Engine", "Camera", CF_Config)
IMPLEMENT_CLASS_ADDING(AScriptedController, "Engine", "ScriptedController", CF_Config)

#define NATIVE_MEMBER_CLASS AController
#define NATIVE_MEMBER_NAME "Controller"
#define NATIVE_MEMBER_FILE "engine/pawn/ControllerMembers.inc"
#define NATIVE_EVENT_FILE "engine/pawn/ControllerEvents.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AAIController
#define NATIVE_MEMBER_NAME "AIController"
#define NATIVE_MEMBER_FILE "engine/pawn/AIControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS APlayerController
#define NATIVE_MEMBER_NAME "PlayerController"
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerControllerMembers.inc"
#define NATIVE_EVENT_FILE "engine/pawn/PlayerControllerEvents.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(ACamera) == sizeof(APlayerController), "the camera adds no members");
// The list has no rows, which is right only while the assertion above holds.
const FNativeMemberList ACamera::MemberList = {"Camera", (INT)sizeof(ACamera), nullptr, 0};
NATIVE_EMPTY_MEMBER_LIST(AScriptedController, "ScriptedController")

void AAIController::AddConstructed(UObject* Object)
{
	((AAIController*)Object)->ActorFlags1 |= bIsAIController;
}

void APlayerController::AddConstructed(UObject* Object)
{
	auto* Player = (APlayerController*)Object;
	Player->ActorFlags3 |= bIsPlayerController;
	// The view's fog starts unfogged, at the renderer's far clip distance:
	// the first fogged zone it enters gives it its colour at once.
	Player->FogState.FogStart = Player->FogState.FogEnd = Player->FogState.CurrentFogEnd = RenderFarClip;
	// The look runs at full speed until a soft lock slows it (a class
	// whose defaults give no look speed at all gets the full one).
	if (Player->LookSpeedScaleYaw == 0.f && Player->LookSpeedScalePitch == 0.f)
		Player->LookSpeedScaleYaw = Player->LookSpeedScalePitch = 1.f;
}

// Links player and controller both ways, then applies the net speed and tells the input and audio
// sides. A null player changes nothing; it does not unlink the current one.
void APlayerController::SetPlayer(UObject* InPlayer)
{
	if (!InPlayer)
		return;
	// Must run before SetPlayerActor overwrites the back link, or the former controller would go
	// on pointing at a player it no longer has.
	if (APlayerController* Previous = Cast<APlayerController>(PawnLink->GetPlayerActor(InPlayer)))
		if (Previous != this)
			Previous->Player = nullptr;
	Player = InPlayer;
	PawnLink->SetPlayerActor(InPlayer, this);

	ALevelInfo* Info = Level;
	const bool Online = !IsOfflineBuild();
	if (Online && ConfiguredNetSpeed > MinAppliedNetSpeed && OwningLevel && OwningLevel->NetDriver)
		if (UObject* Server = NetDriverLink->GetServerConnection(OwningLevel->NetDriver))
		{
			const INT MaxRate = NetDriverLink->GetMaxClientRate(OwningLevel->NetDriver);
			// A configured 20000 under a maximum of 10000 is applied as 10000, to the server
			// connection and the player alike.
			const INT Speed = ConfiguredNetSpeed < MaxRate ? ConfiguredNetSpeed : MaxRate;
			PawnLink->SetPlayerNetSpeed(Server, Speed);
			PawnLink->SetPlayerNetSpeed(InPlayer, Speed);
		}
	// Input is set up only for a player at a viewport, not for one behind a net connection.
	if (ClientLink->IsViewport(InPlayer))
		SendEvent(FName("InitInputSystem"), nullptr);
	if (Online && Info && (Info->NetMode == ALevelInfo::NM_ListenServer || Info->NetMode == ALevelInfo::NM_Client))
		if (UAudioSubsystem* Audio = GetAudio())
			Audio->NotePlayerChange();
}

AActor* AController::GetViewTarget()
{
	// The result is never null here. LineOfSightTo relies on the pawn being returned to look from
	// its eyes instead of its centre.
	if (Pawn)
		return Pawn;
	return this;
}

void AController::RestorePawnView(FLOAT DeltaTime)
{
	(void)DeltaTime;
	if (!Pawn)
		return;
	// While some player still views through the pawn, its eye height is left alone. Without a
	// level no viewer can be found, and the view is restored.
	if (OwningLevel)
		for (INT i = 0; i < OwningLevel->Actors.Num; i++)
		{
			AActor* A = OwningLevel->Actors[i];
			if (!A || !(A->ActorFlags3 & bIsPlayerController))
				continue;
			APlayerController* Player = Cast<APlayerController>(A);
			if (Player && Player->ViewTarget == Pawn)
				return;
		}
	Pawn->PawnFlags1 &= ~APawn::bEyeHeightUpdates;
	Pawn->EyeHeight = Pawn->BaseEyeHeight;
}

UBOOL AController::AbortMove()
{
	if (!Pawn)
		return 0;
	// Bit 25 of the pawn's first flag word keeps a jumping pawn's move
	// from being stopped.
	constexpr DWORD bKeepsObstacleJumpOff = 1u << 25;
	// The move goes on only while the pawn can jump obstacles and bit 25 is clear; with the bit
	// set it can be stopped.
	if ((Pawn->PawnFlags1 & APawn::bCanJumpObstacles) && !(Pawn->PawnFlags1 & bKeepsObstacleJumpOff))
		return 0;
	// Returning 1 tells the caller that the move was stopped; 0 means that nothing was changed.
	MoveTimeLeft = -1.f;
	return 1;
}

void AController::AddFatigue(FLOAT Amount)
{
	// The result stays within 0 to 1: 0.9 plus 0.3 gives 1, and 0.2 plus -0.5 gives 0.
	FLOAT Value = Fatigue + Amount;
	// A value that is no number counts as rested.
	if (!(Value > 0.f))
		Value = 0.f;
	Fatigue = Value > 1.f ? 1.f : Value;
	// The pawn's weapon takes the new value once weapons exist.
}

UBOOL AController::IsSameTeam(AController* Other)
{
	APlayerReplicationInfo* Own = Cast<APlayerReplicationInfo>(PlayerReplicationInfo);
	if (!Own || !Other)
		return 0;
	APlayerReplicationInfo* Theirs = Cast<APlayerReplicationInfo>(Other->PlayerReplicationInfo);
	if (!Theirs || !Own->Team)
		return 0;
	AGameInfo* Game = Level ? Cast<AGameInfo>(Level->Game) : nullptr;
	if (!Game || !(Game->GameInfoFlags & AGameInfo::bTeamGame))
		return 0;
	// Only Other must be a player, so the answer can depend on who asks: a computer may get 1
	// about a player who gets 0 about the computer.
	if (!(Other->ActorFlags3 & bIsPlayerController) || !Theirs->Team)
		return 0;
	return Own->Team->TeamIndex == Theirs->Team->TeamIndex;
}

bool AController::IsPawnFacingDesired()
{
	if (!Pawn)
		return false;
	// The yaw as 16 bits, the desired yaw as it stands.
	const SQWORD Difference = (SQWORD)Pawn->DesiredRotation.Yaw - (SQWORD)(Pawn->Rotation.Yaw & 0xffff);
	// The second test covers the wrap past a full turn: desired 100 against a yaw of 65500 differs
	// by 65400, which is really 136 units. The 64-bit difference cannot overflow.
	const SQWORD D = Difference < 0 ? -Difference : Difference;
	return D < FacingTolerance || D >= 65536 - FacingTolerance;
}

void AController::EndClimbLadder()
{
	FStateFrame* Frame = StateFrame;
	// Acts only during a latent MoveToward with a goal; any other latent action is left running.
	if (!Frame || Frame->LatentAction != LATENT_MoveToward || !Pawn || !MoveGoal)
		return;
	// The anchor changes only if the pawn has reached the goal, but the latent move ends either
	// way.
	if (Pawn->IsOverlapping(MoveGoal, nullptr))
		Pawn->SetAnchor(Cast<UActorLite>(MoveGoal) ? MoveGoal : nullptr);
	Frame->LatentAction = 0;
}

UBOOL AAIController::IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds)
{
	constexpr BYTE OwnPeriodFrom = 2;
	// Only the low four bits count: 0x12 gives 2 and leaves the choice to the pawn, while 0x11
	// gives 1 and uses the controller's own.
	if (Pawn && (Pawn->InterlacedTick & 0x0f) >= OwnPeriodFrom)
		return Pawn->IsInterlacedTickFrame(Frame, DeltaSeconds);
	return AController::IsInterlacedTickFrame(Frame, DeltaSeconds);
}

namespace
{
	// Turns Rotation to the direction on the cone of half-angle Angle
	// around it, at the roll Roll (rotation units) about its axis.
	void TurnOnCone(FRotator& Rotation, INT Angle, FLOAT Roll)
	{
		// The cone's edge straight ahead, turned about the forward axis.
		const FVector Edge = (GlobalMath.UnitCoords / FRotator(Angle, 0, 0)).XAxis;
		// 65536 units make a full turn, so a roll of 16384 is a quarter turn.
		const FLOAT Radians = Roll * (2.f * ROTATOR_PI / 65536.f);
		const FLOAT C = cosf(Radians), S = sinf(Radians);
		// X is untouched, so the angle to the axis stays the same; a quarter turn carries the
		// edge's Z part over to -Y.
		const FVector Local(Edge.X, Edge.Y * C - Edge.Z * S, Edge.Y * S + Edge.Z * C);
		// Into the frame of the rotation.
		const FCoords Frame = GlobalMath.UnitCoords / Rotation;
		const FVector World = Frame.XAxis * Local.X + Frame.YAxis * Local.Y + Frame.ZAxis * Local.Z;
		// A direction holds no roll, so the roll that Rotation came in with is lost.
		Rotation = World.ToRotator();
	}
}

// Angle is the exact deviation, not a maximum: the result lies on the rim of the cone, and only
// the side it leans to is random.
void AController::RandomSpread(FRotator& Rotation, INT Angle)
{
	TurnOnCone(Rotation, Angle, RandomFloat() * 65535.f);
}

void AController::AddAimError(FRotator& Rotation, INT Angle)
{
	// Works as RandomSpread does, but with the roll cut to whole rotation units.
	TurnOnCone(Rotation, Angle, (FLOAT)FloatToIntTruncate(RandomFloat() * 65535.f));
}
