#include "engine/pawn/Controllers.h"
#include "core/base/CoreGlobals.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"

IMPLEMENT_CLASS(AController, "Engine", "Controller", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS_ADDING(AAIController, "Engine", "AIController", CF_Config)
IMPLEMENT_CLASS_ADDING(APlayerController, "Engine", "PlayerController", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS_ADDING(ACamera, "Engine", "Camera", CF_Config)

#define NATIVE_MEMBER_CLASS AController
#define NATIVE_MEMBER_NAME "Controller"
#define NATIVE_MEMBER_FILE "engine/pawn/ControllerMembers.inc"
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
const FNativeMemberList ACamera::MemberList = {"Camera", (INT)sizeof(ACamera), nullptr, 0};

void AAIController::AddConstructed(UObject* Object)
{
	((AAIController*)Object)->ActorFlags1 |= bIsAIController;
}

void APlayerController::AddConstructed(UObject* Object)
{
	((APlayerController*)Object)->ActorFlags3 |= bIsPlayerController;
}

void APlayerController::SetPlayer(UObject* InPlayer)
{
	if (!InPlayer)
		return;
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
			const INT Speed = ConfiguredNetSpeed < MaxRate ? ConfiguredNetSpeed : MaxRate;
			PawnLink->SetPlayerNetSpeed(Server, Speed);
			PawnLink->SetPlayerNetSpeed(InPlayer, Speed);
		}
	if (ClientLink->IsViewport(InPlayer))
		SendEvent(FName("InitInputSystem"), nullptr);
	if (Online && Info && (Info->NetMode == ALevelInfo::NM_ListenServer || Info->NetMode == ALevelInfo::NM_Client))
		EngineAudioLink->NoteNetworkPlayer();
}
