// What the game pawn, the wargame weapon's crosshair and the wargame HUD
// ask of the game's player controller, answered from its members (and
// what the pawn asks of its AI controller).
#include "game/ai/sight/JexAIController.h"
#include "game/hud/HudQueries.h"
#include "game/pawns/PawnQueries.h"
#include "game/rules/JexPlayerController.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/CrosshairQueries.h"

namespace
{
	// Answers the pawn from its controller. A controller of another class gives false or a zero
	// rotation, so pawns run by an AI get no view assist through here.
	class FPlayerControllerPawnQueries : public FPawnQueries
	{
	public:
		bool IsViewLocked(AController* Controller) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			return Player && (Player->PlayerFlags2 & APlayerController::bFreezeControl);
		}
		// Auto turn: modes 1 and 2 while the pawn moves, mode 3 always.
		FRotator GetViewAssistTurn(AController* Controller, bool bPawnMoving) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			// The flag is tested as well as the mode, because Tick leaves AutoTurnMode as it was
			// while auto turn is off.
			if (!Player || !(Player->PlayerFlags3 & APlayerController::bAutoTurn))
				return FRotator(0, 0, 0);
			// (GetAutoTurnYaw turns in modes 1 to 3 only.)
			if (Player->AutoTurnMode != 3 && !bPawnMoving)
				return FRotator(0, 0, 0);
			return Player->GetAutoTurnYaw();
		}
		// Auto pitch (the pawn asks while it moves).
		FRotator GetMoveAssistTurn(AController* Controller, FLOAT DeltaTime) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			if (!Player || !(Player->PlayerFlags3 & APlayerController::bAutoPitch))
				return FRotator(0, 0, 0);
			// Returns the step toward AimPitch, which RunAutoPitch moves in the controller's own
			// tick; nothing in the controller changes here, so the pawn has to apply the result.
			return Player->GetAutoPitchDelta(DeltaTime);
		}
		// The game's AI controller answers whether it navigates.
		bool IsNavigating(AController* Controller) override
		{
			AjexAIController* AI = Cast<AjexAIController>(Controller);
			return AI && AI->IsNavigating();
		}
	};

	// Copies the crosshair state out field by field, so the weapon's code needs no knowledge of
	// the controller's layout or flag bits.
	class FPlayerControllerCrosshairQueries : public FCrosshairQueries
	{
	public:
		bool ReadCrosshairState(AController* Controller, FCrosshairControllerState& Out) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			// Out is left as it was on false, so the caller must look at the result before reading
			// it.
			if (!Player)
				return false;
			// One copy of the flag word serves the tests below; the soft lock's switch lives in
			// JexFlags and is read separately.
			const DWORD Flags = Player->CrosshairFlags;
			Out.bHideCrosshairA = (Flags & AjexPlayerController::bHideCrosshairA) != 0;
			Out.bHideCrosshairB = (Flags & AjexPlayerController::bHideCrosshairB) != 0;
			Out.CrosshairBlock = Player->CrosshairBlock;
			Out.bHasAimOffsetSource = Player->AimOffsetSource != nullptr;
			Out.bScreenAimOffset = (Flags & AjexPlayerController::bScreenAimOffset) != 0;
			Out.ScreenAimOffsetX = Player->ScreenAimOffset[0];
			Out.ScreenAimOffsetY = Player->ScreenAimOffset[1];
			Out.ViewFieldOfView = Player->CurrentFOV;
			Out.CrosshairStyle = Player->CrosshairStyle;
			Out.bNoCrosshair = (Flags & AjexPlayerController::bNoCrosshair) != 0;
			Out.bCrosshairColours = (Flags & AjexPlayerController::bCrosshairColours) != 0;
			Out.CrosshairHighlight = Player->CrosshairHighlight;
			Out.bCrosshairAmber = (Flags & AjexPlayerController::bCrosshairAmber) != 0;
			// Needs both the setting and a target. With the target gone this turns false at once,
			// although UpdateSoftLockCrosshair may still be moving the offset back to the centre.
			Out.bSoftLockCrosshair = (Player->JexFlags & AjexPlayerController::bSoftLockEnabled) && Player->AimTarget;
			Out.SoftLockCrosshairX = Player->SoftLockCrosshairOffset.X;
			Out.SoftLockCrosshairY = Player->SoftLockCrosshairOffset.Y;
			return true;
		}
		void SetAimOffsetRotation(AController* Controller, const FRotator& Rotation) override
		{
			// The one query here that writes to the controller; a controller of another class is
			// left alone.
			if (AjexPlayerController* Player = Cast<AjexPlayerController>(Controller))
				Player->AimOffsetRotation = Rotation;
		}
	};

	// The HUD's questions, and the wargame player controller's aiming
	// overlay it has prepared and drawn.
	class FPlayerControllerHudQueries : public FHudPlayerQueries
	{
	public:
		// The cast also accepts derived classes, so this asks for the game's controller or
		// anything built on it.
		bool IsGamePlayerController(AController* Controller) override { return Cast<AjexPlayerController>(Controller) != nullptr; }
		bool IsWargamePlayerController(APlayerController* Controller) override
		{
			return Cast<AWargamePlayerController>(Controller) != nullptr;
		}
		// Does nothing for a controller that is not the wargame's, so the HUD may call this and
		// DrawAimingOverlay without asking for the class first.
		void PreDrawHUD(APlayerController* Controller) override
		{
			if (AWargamePlayerController* Player = Cast<AWargamePlayerController>(Controller))
				Player->PreDrawHUD();
		}
		void DrawAimingOverlay(APlayerController* Controller, UCanvas* Canvas, AHUD* HUD) override
		{
			if (AWargamePlayerController* Player = Cast<AWargamePlayerController>(Controller))
				Player->DrawAimingOverlay(Canvas, HUD);
		}
		bool IsLeadSubUnitFlagged(APlayerController* Controller) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			return Player && Player->IsLeadSubUnitFlagged();
		}
		UOracleCamera* GetOracleCamera(APlayerController* Controller) override
		{
			AjexPlayerController* Player = Cast<AjexPlayerController>(Controller);
			// May be null for a game controller too, whenever it holds no camera; the pointer is
			// lent and stays the controller's.
			return Player ? Player->OracleCamera : nullptr;
		}
	};

	// These objects hold no data of their own and last as long as the program, so the pointers
	// handed out below stay valid.
	FPlayerControllerPawnQueries PlayerPawnQueries;
	FPlayerControllerCrosshairQueries PlayerCrosshairQueries;
	FPlayerControllerHudQueries PlayerHudQueries;
}

void InstallPlayerControllerQueries()
{
	// Connects all three sets together; the pawn, crosshair and HUD code reach the controller
	// through these pointers without including its class.
	SetPawnQueries(&PlayerPawnQueries);
	SetCrosshairQueries(&PlayerCrosshairQueries);
	SetHudPlayerQueries(&PlayerHudQueries);
}
