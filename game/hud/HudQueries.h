#pragma once
#include "core/base/Types.h"

class AActor;
class AController;
class AHUD;
class APlayerController;
class UCanvas;
class UOracleCamera;

// What the wargame HUD's frame asks of the game's player controllers. The
// game's player controller answers these once it is built (it derives from
// this class and installs itself); until then no controller is one of the
// game's, so the frame draws as it does for the engine's controller: no
// tactical view, no aiming overlay, no squad elements.
class FHudPlayerQueries
{
public:
	virtual ~FHudPlayerQueries() = default;

	// Whether Controller is the game's player controller (or a wargame one).
	virtual bool IsGamePlayerController(AController* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual bool IsWargamePlayerController(APlayerController* Controller)
	{
		(void)Controller;
		return false;
	}
	// The player leads a sub-unit whose orders the HUD shows.
	virtual bool IsLeadSubUnitFlagged(APlayerController* Controller)
	{
		(void)Controller;
		return false;
	}
	// The controller's tactical-view camera, if it has one.
	virtual UOracleCamera* GetOracleCamera(APlayerController* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	// The wargame player controller's grenade and mortar aiming overlay:
	// its preparation, then its draw.
	virtual void PreDrawHUD(APlayerController* Controller) { (void)Controller; }
	virtual void DrawAimingOverlay(APlayerController* Controller, UCanvas* Canvas, AHUD* HUD)
	{
		(void)Controller;
		(void)Canvas;
		(void)HUD;
	}
};

// What the frame reads of an in-world icon and of a beacon's icon. The
// in-world icons answer these once they are built; until then no actor is
// an icon, so the HUD's icon list only loses its null and deleted entries
// and no beacon has an icon to show.
struct FInWorldIconInfo
{
	// The icon's kind word, and whether it is an order icon or an
	// objective icon.
	DWORD Kind = 0;
	bool bOrderIcon = false;
	bool bObjectiveIcon = false;

	// Kind bit 23: drawn whether or not the player leads a sub-unit.
	static constexpr DWORD bIgnoresSubUnit = 1u << 23;
};

class FInWorldIconQueries
{
public:
	virtual ~FInWorldIconQueries() = default;

	// Whether Actor is an in-world icon; when it is, Out describes it.
	virtual bool DescribeIcon(AActor* Actor, FInWorldIconInfo& Out)
	{
		(void)Actor;
		(void)Out;
		return false;
	}
	// The icon's draw over the world (its DrawJEXHud).
	virtual void DrawIcon(AActor* Icon, UCanvas* Canvas, AHUD* HUD, INT OverlayMode)
	{
		(void)Icon;
		(void)Canvas;
		(void)HUD;
		(void)OverlayMode;
	}
	// Whether Beacon is enabled, and its in-world icon (null: none yet).
	virtual bool IsBeaconEnabled(AActor* Beacon)
	{
		(void)Beacon;
		return false;
	}
	virtual AActor* GetBeaconIcon(AActor* Beacon)
	{
		(void)Beacon;
		return nullptr;
	}
	// Asks the beacon's icon to appear: an icon neither attached nor
	// manual, not already shown or showing, is wanted and sent to its
	// state "Appearing" at "Begin".
	virtual void ShowBeaconIcon(AActor* Icon) { (void)Icon; }
};

// The queries in use; never null.
extern FHudPlayerQueries* HudPlayerQueries;
extern FInWorldIconQueries* InWorldIconQueries;
// Install Queries (null: the answers above).
void SetHudPlayerQueries(FHudPlayerQueries* Queries);
void SetInWorldIconQueries(FInWorldIconQueries* Queries);
