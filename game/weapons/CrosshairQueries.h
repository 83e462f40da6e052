#pragma once
#include "core/math/Rotator.h"

class AController;

// What the wargame weapon's crosshair reads of the game's player
// controller, and the one field it writes back (the aim offset it works
// out from the screen offset). The game's player controller answers these
// once it is built (it derives from this class and installs itself);
// until then no controller is the game's player controller, so the
// crosshair draws as it does without one.
struct FCrosshairControllerState
{
	// The crosshair hidden by either of the controller's two wishes, or
	// blocked (non-zero) by something on screen.
	bool bHideCrosshairA = false;
	bool bHideCrosshairB = false;
	INT CrosshairBlock = 0;
	// The screen-space aim offset (pixels), used only when the controller
	// has an aim-offset source and bScreenAimOffset is set.
	bool bHasAimOffsetSource = false;
	bool bScreenAimOffset = false;
	FLOAT ScreenAimOffsetX = 0.0f;
	FLOAT ScreenAimOffsetY = 0.0f;
	FLOAT ViewFieldOfView = 90.0f;
	// The style (2: side pieces), no crosshair at all, and its colours.
	INT CrosshairStyle = 0;
	bool bNoCrosshair = false;
	bool bCrosshairColours = false;
	INT CrosshairHighlight = 0;
	bool bCrosshairAmber = false;
	// The soft lock's pull: while set the crosshair sits at
	// (SoftLockCrosshairX, SoftLockCrosshairY) pixels from the screen
	// centre.
	bool bSoftLockCrosshair = false;
	FLOAT SoftLockCrosshairX = 0.0f;
	FLOAT SoftLockCrosshairY = 0.0f;
};

class FCrosshairQueries
{
public:
	virtual ~FCrosshairQueries() = default;

	// Whether Controller is the game's player controller; when it is, Out
	// holds its crosshair fields.
	virtual bool ReadCrosshairState(AController* Controller, FCrosshairControllerState& Out)
	{
		(void)Controller;
		(void)Out;
		return false;
	}
	// Writes the game's player controller's AimOffsetRotation (nothing for
	// any other controller).
	virtual void SetAimOffsetRotation(AController* Controller, const FRotator& Rotation)
	{
		(void)Controller;
		(void)Rotation;
	}
};

// The queries in use; never null.
extern FCrosshairQueries* CrosshairQueries;
// Installs Queries (null: the answers above).
void SetCrosshairQueries(FCrosshairQueries* Queries);
