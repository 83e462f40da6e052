#pragma once
#include "engine/framework/HUD.h"

class AActor;
class APawn;
class APlayerReplicationInfo;
class UMaterial;
class UViewport;

// One splat of the HUD's blood or dirt pool: active while bit 0 of
// SplatFlags is set, the cell Frame of its texture's grid drawn about
// (X, Y) in screen pixels, fading from its spawn time over its lifetime.
struct FHUDSplat
{
	DWORD SplatFlags;
	INT Frame;
	INT X, Y;
	FLOAT SpawnTime;
	FLOAT Lifetime;
	FLOAT Scale;

	static constexpr DWORD bActive = 1u << 0;
};

// One timed message of the game HUD: in use while Key is non-zero; it
// expires at EndTime unless its Duration is -1.0. Bit 0 of SlotFlags
// travels with the message when it moves; the data words are script's.
struct FHUDMessageSlot
{
	DWORD Key;
	DWORD Data[3];
	FLOAT EndTime;
	FLOAT Duration;
	DWORD SlotFlags;
	INT Data2;
	FString Text;
	FColor TextColor;
	FLOAT Data3;
	DWORD Data4[2];

	static constexpr DWORD bTravelling = 1u << 0;
	// Empty: no key, no text, opaque white.
	void Clear();
};

constexpr INT HUDMessageSlotCount = 10;
typedef FHUDMessageSlot FHUDMessageSlots[HUDMessageSlotCount];
typedef AActor* FJexHUDBeacons[20];

// The game's HUD base ("jexHUD" of "jexBase"): the per-frame set-up every
// layer of the wargame HUD relies on (frame time, the viewed pawn and its
// replication info, canvas defaults, scales), the canvas handed to a
// turret weapon in the player's view, the blood and dirt splats
// (HudSplats.cpp), a warning while the map's paths are out of date, ten
// timed message slots, the info panel and the ring sector
// (HudWedges.cpp).
class AjexHUD : public AHUD
{
	DECLARE_CLASS(AjexHUD, AHUD, UObject)
public:
#define NATIVE_MEMBER_FILE "game/hud/JexHUDMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexHUD()
	{}
	void Destroy() override;

	// The frame: the package's names, SetupHUDFrame, "PostRender" on a
	// turret weapon of the viewed pawn, the splats (dirt first), the
	// engine HUD's frame, then the path check.
	void DrawHUD(UCanvas* Canvas) override;
	void DrawStatusText(UCanvas* Canvas, FString Text) override
	{
		(void)Canvas;
		(void)Text;
	}
	void DrawPlayingHUD(UCanvas* Canvas) override { (void)Canvas; }
	// SetupHUDFrame, then the selection panel in HUD mode 3.
	void DrawSpectatingHUD(UCanvas* Canvas) override;
	// The wargame HUD's layers.
	virtual void DrawStatusTexts(UCanvas* Canvas) { (void)Canvas; }
	virtual void DrawSelectionPanel(UCanvas* Canvas) { (void)Canvas; }

	// The per-frame set-up: the frame time, PawnOwner and PawnOwnerPRI,
	// the canvas's flag, spacing, colour, font and style, unit scales and
	// the 640 x 480 reference. Without an owner only the frame time.
	void SetupHUDFrame(UCanvas* Canvas);
	// Expires the message slots due at the level's time (never those of
	// duration -1.0), then moves every message after an empty slot one
	// place forward: a gap of n slots closes in n calls.
	void NativeTimer();
	// The info panel of centred lines; 0 in mode 2, else 1 plus the lines
	// drawn.
	INT DrawInfoPanel(UCanvas* Canvas);
	// The developer warning while some navigation point needs its paths
	// built again: the points are looked at in the first frame; the two
	// lines show for 3 s from 15 s later and again every 63 s.
	void DrawPathWarning(UCanvas* Canvas);

	// The splat pools (HudSplats.cpp): Count records activated at random
	// places in Viewport, as many as are free; expiry; drawing.
	void SpawnBloods(INT Count, UViewport* Viewport);
	void SpawnDirts(INT Count, UViewport* Viewport);
	void ExpireBloods();
	void ExpireDirts();
	void DrawBloods(UCanvas* Canvas);
	void DrawDirts(UCanvas* Canvas);


	// The ring sector of the beacons: DrawArcImpl (game/hud/HudWedges.h)
	// with the same arguments.
	void DrawArc(UMaterial* M, const FVector& Centre, INT Segments, INT Yaw, const FColor& Colour, AHUD* HUD, UCanvas* C, BYTE Style, FLOAT U,
		FLOAT V, FLOAT Unused, FLOAT VL, FLOAT Radius, FLOAT Fraction);

	// The texts of the path warning and where they go.
	static constexpr FLOAT PathWarningDelay = 15.f;
	static constexpr FLOAT PathWarningShown = 3.f;
	static constexpr FLOAT PathWarningRepeat = 60.f;

	DECLARE_NATIVE(execNativeTimer)
	DECLARE_NATIVE(execFindAndRegisterInWorldIcons)
	DECLARE_NATIVE(execSpawnBloods)
	DECLARE_NATIVE(execSpawnDirts)

private:
	// The info panel's line K (from 1) and the counter after it.
	void DrawInfoLine(UCanvas* Canvas, INT& K, FLOAT LineHeight, const FString& Text);
};

// The name every text of the info panel gives the player's character.
extern const TCHAR PlayerCharacterName[];
