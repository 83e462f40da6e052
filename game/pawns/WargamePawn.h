#pragma once
#include "game/pawns/JexPawn.h"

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
	// The squad HUD; drawn by the HUD's own issue, nothing yet.
	void DrawJEXHudC(UObject* Canvas, UObject* HUD, UObject* Third, UObject* Mode) override;
	// Keeps ViewPitch; a player's soldier turns as its controller's rate
	// limit says, an AI's is not turned at all.
	void FaceRotation(FRotator ViewRotation, FLOAT DeltaTime) override;
	// The overlay over the soldier (its status and hit marker); drawn by the
	// HUD's own issue, nothing yet.
	void DrawSelfForHUD(UCanvas* Canvas, AHUD* HUD, UObject* Unused, UObject* Selector) override;

	// The game pawn's walk bob, whatever a subclass makes of CheckBob.
	virtual void CallBaseCheckBob(FLOAT DeltaTime, FVector Axis);

	// Whether the tick fires the pending burst: drawn as a static mesh, or
	// flagged bTickBurst.
	bool NeedsTickBurst() const;
};
