#pragma once
#include "game/pawns/JexPawn.h"

class AjexHUD;
class AUnit;
struct FNativeRow;

// The radar's cached ring positions (see RadarCacheX).
typedef FLOAT FRadarCache[3];

// The game's soldier ("WargamePawn" of "jexCharacters"), between the game
// pawn and the infantry: the squad HUD the player's own soldier draws and
// the overlay any soldier draws over itself, a turn-rate limit for
// player-controlled soldiers, and a tick that counts down the unit icon's
// pulse, lets the recovery climb back to 1 and fires a pending burst for
// soldiers whose animation does not (drawn as a static mesh, or flagged
// bTickBurst). Its defaults come from its script class.
class AWargamePawn : public AjexPawn
{
	DECLARE_CLASS(AWargamePawn, AjexPawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/pawns/WargamePawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargamePawn()
	{}

	// The player's turn rate while its controller limits it, in rotation
	// units a second.
	static constexpr FLOAT TurnRateLimit = 13000.f;
	// The recovery's climb, a second.
	static constexpr FLOAT RecoveryRate = 0.05f;

	// The game pawn's tick, then the pulse, the recovery and the burst.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The squad HUD (game/pawns/SquadHud.cpp), drawn by the player's own
	// soldier: in mode 0 the health figure and the ring of the sub-units'
	// icons, in any other mode the context line. Nothing unless the
	// controller is a player's whose pawn is a game pawn with a unit, HUD
	// is a game HUD and the pawn has a level info. Third is not read; Mode
	// is an integer in an object-sized slot.
	void DrawJEXHudC(UObject* Canvas, UObject* HUD, UObject* Third, UObject* Mode) override;
	// Keeps ViewPitch; a player's soldier turns as its controller's rate
	// limit says, an AI's is not turned at all.
	void FaceRotation(FRotator ViewRotation, FLOAT DeltaTime) override;
	// The overlay over the soldier (game/pawns/SoldierOverlay.cpp), fading
	// out over 0.75 s after its status is shown: the rank name above the
	// head (Selector, the mode, not 0) or the unit icon in the health
	// colour and the hit marker (mode 0). Unused is not read.
	void DrawSelfForHUD(UCanvas* Canvas, AHUD* HUD, UObject* Unused, UObject* Selector) override;

	// The ring's centre and radius on the 640 x 480 layout, the near test
	// of a network client, the cache's life, and the largest radar slot the
	// ring cache holds (a map's larger slot is not cached).
	static constexpr FLOAT RingCentreX = 38.f;
	static constexpr FLOAT RingCentreY = 37.f;
	static constexpr FLOAT RingRadius = 48.f;
	static constexpr FLOAT NearPlayerDistance = 500.f;
	static constexpr FLOAT RadarCacheLife = 0.06f;
	static constexpr INT MaxRadarSlot = 2;
	// The icon of sub-unit Index of the player's unit on the ring.
	void DrawUnitRadarIcon(UCanvas* Canvas, AjexHUD* HUD, INT Index);
	// Unit's icon tile at (X, Y) in the draw colour (kind 1 blinking on the
	// controller's requests), 30 x 30 in sprite scale, larger while it
	// pulses in network play.
	void DrawUnitIcon(UCanvas* Canvas, AjexHUD* HUD, FLOAT X, FLOAT Y, AUnit* Unit);
	// The ring position (38 + 48 d.Y, 37 - 48 d.X) of Target seen from the
	// pawn with the HUD's heading: d the flat direction, zero when the two
	// stand together (Z is 0).
	FVector RingPosition(AjexHUD* HUD, AUnit* SubUnit, bool bClient) const;

	DECLARE_NATIVE(execDrawJEXHudC)

	// The game pawn's walk bob, whatever a subclass makes of CheckBob.
	virtual void CallBaseCheckBob(FLOAT DeltaTime, FVector Axis);

	// Whether the tick fires the pending burst: drawn as a static mesh, or
	// flagged bTickBurst.
	bool NeedsTickBurst() const;
};

// The jexCharacters package's natives (the squad HUD's).
FNativeRow* FindWargamePawnNative(const TCHAR* Key);
