/*
 * Answers questions about pawns, controllers, cameras and player seats for callers that hold only
 * AActor or UObject pointers. Most methods cast the argument to the class that owns the member,
 * then read it, write it or forward the call. An argument of another class is no error: getters
 * give null, zero or false, and setters do nothing. FEnginePawnLink adds no data of its own, so
 * the state stays in the actors and players, and GetEnginePawnLink hands out the one shared
 * object.
 */
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverPoint.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/pawn/Player.h"

namespace
{
	// The controller's own bIsPlayerController: bit 1 of its flag word,
	// which its script sets (the actor's player-controller kind flag is
	// another bit).
	constexpr DWORD ControllerIsPlayer = 1u << 1;

	// What the level and actor code ask of pawns and controllers, answered
	// from the classes' own members. Navigation entries keep the base's
	// answers.
	class FEnginePawnLink : public FPawnLink
	{
	public:
		void HearSound(AActor* Controller, const FSoundBroadcast& Sound) override
		{
			if (AController* C = Cast<AController>(Controller))
				C->HearSound(Sound);
		}
		void CoverSourceDestroyed(DWORD CoverId) override { ACoverPoint::DestructibleDestroyed(CoverId); }
		DWORD GetShowFlags(AActor* Controller) override
		{
			APlayerController* Player = Cast<APlayerController>(Controller);
			return Player ? Player->ShowFlags : 0;
		}
		UObject* GetPlayer(AActor* Controller) override
		{
			APlayerController* Player = Cast<APlayerController>(Controller);
			return Player ? Player->Player : nullptr;
		}
		UObject* GetPlayerReplicationInfo(AActor* Controller) override
		{
			AController* C = Cast<AController>(Controller);
			return C ? C->PlayerReplicationInfo : nullptr;
		}
		// Writes the controller's half of the pair only; SetPlayerActor writes the player's Actor.
		// Linking the two through this class takes both calls.
		void SetPlayer(AActor* Controller, UObject* InPlayer) override
		{
			if (APlayerController* Player = Cast<APlayerController>(Controller))
				Player->Player = InPlayer;
		}
		void SetPendingDestroy(AActor* Controller) override
		{
			// The flag is or-ed in, so the other bits survive, and nothing is destroyed here.
			if (APlayerController* Player = Cast<APlayerController>(Controller))
				Player->PlayerControllerFlags |= APlayerController::bPendingDestroy;
		}
		AActor* GetController(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body ? Body->Controller : nullptr;
		}
		bool FollowsFloorSlope(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body && Body->FollowsFloorSlope();
		}
		FLOAT GetEyeHeight(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body ? Body->EyeHeight : 0.f;
		}
		AActor* GetWeapon(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body ? Body->Weapon : nullptr;
		}
		BYTE GetTeam(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body ? Body->PawnTeam : 0;
		}
		INT GetHealth(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body ? Body->Health : 0;
		}
		bool IsFirstPersonLocalView(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			return Body && Body->IsFirstPersonLocalView();
		}
		AActor* GetPawn(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind ? Mind->Pawn : nullptr;
		}
		bool IsFlaggedPlayer(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			// Goes by the script's bit, not by the class: a player controller whose bit is clear
			// answers false here, though GetShowFlags would still accept it.
			return Mind && (Mind->ControllerFlags & ControllerIsPlayer);
		}
		// The test is on the class object, so no instance is needed. APawn itself passes as well
		// as its subclasses, and a null class gives false.
		bool IsPawnClass(UClass* Class) override { return Class && Class->IsChildOf(APawn::GetClassObject()); }
		bool CarriesObjective(AActor* Pawn) override
		{
			APawn* Body = Cast<APawn>(Pawn);
			// The question is asked in the negative, so the null test has to stay apart from it:
			// no pawn must give false, not true.
			return Body && !Body->LacksObjectiveItem();
		}
		DWORD GetFireWishes(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			if (!Mind)
				return 0;
			// One bit for each fire mode: wishes for modes 0 and 2 give 1 | 4 = 5.
			return (Mind->bWantsFireMode0 ? 1u : 0u) | (Mind->bWantsFireMode1 ? 2u : 0u) | (Mind->bWantsFireMode2 ? 4u : 0u);
		}
		// Start of the controller chain; a caller goes on with GetNextController until it gives
		// null, which it also does for an entry that is not an AController.
		AActor* GetFirstController(AActor* LevelInfo) override
		{
			ALevelInfo* Info = Cast<ALevelInfo>(LevelInfo);
			return Info ? Info->FirstController : nullptr;
		}
		AActor* GetNextController(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind ? Mind->NextControllerLink : nullptr;
		}
		bool IsLocalPlayerController(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind && Mind->IsLocalPlayerController();
		}
		AActor* GetViewTarget(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind ? Mind->GetViewTarget() : nullptr;
		}
		bool AllowsReload(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind && (Mind->ControllerFlags & AController::bAllowReload);
		}
		bool CanReloadNow(AActor* Controller) override
		{
			AController* Mind = Cast<AController>(Controller);
			return Mind && Mind->CanReloadNow();
		}
		void EndRootMotion(AActor* Pawn, FLOAT DeltaSeconds, const FVector& OldLocation) override
		{
			if (APawn* Body = Cast<APawn>(Pawn))
				Body->EndRootMotion(DeltaSeconds, OldLocation);
		}
		bool IsCamera(AActor* Actor) override { return Cast<ACamera>(Actor) != nullptr; }
		void UpdateSightChecks(AActor* Info, FLOAT DeltaSeconds) override
		{
			AController::ScheduleSightChecks(Cast<ALevelInfo>(Info), DeltaSeconds);
		}
		UClass* GetPlayerInputClass() override { return UPlayerInput::GetClassObject(); }
		void ProcessPausedInput(AActor* Controller, FLOAT DeltaSeconds) override
		{
			APlayerController* Player = Cast<APlayerController>(Controller);
			// Input runs only if the controller is a player's and its PlayerInput is a
			// UPlayerInput; the conditional keeps a null Player from being read.
			if (UPlayerInput* Input = Player ? Cast<UPlayerInput>(Player->PlayerInput) : nullptr)
				Input->ProcessInput(Player, DeltaSeconds);
		}
		AActor* GetPlayerActor(UObject* Player) override
		{
			UPlayer* Seat = Cast<UPlayer>(Player);
			return Seat ? Seat->Actor : nullptr;
		}
		void SetPlayerActor(UObject* Player, AActor* Controller) override
		{
			// A Controller that is null or no APlayerController stores null, which empties the
			// seat.
			if (UPlayer* Seat = Cast<UPlayer>(Player))
				Seat->Actor = Cast<APlayerController>(Controller);
		}
		void SetPlayerNetSpeed(UObject* Player, INT Speed) override
		{
			if (UPlayer* Seat = Cast<UPlayer>(Player))
				Seat->CurrentNetSpeed = Speed;
		}
		INT GetPlayerNetSpeed(UObject* Player) override
		{
			UPlayer* Seat = Cast<UPlayer>(Player);
			return Seat ? Seat->CurrentNetSpeed : 0;
		}
	};

	FEnginePawnLink EnginePawns;
}

FPawnLink* GetEnginePawnLink()
{
	return &EnginePawns;
}
