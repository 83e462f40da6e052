#pragma once
#include "core/math/Color.h"
#include "engine/actor/Actor.h"

class APlayerController;
class AScoreBoard;
class UCanvas;
class UFont;
class UTexture;

// One timed message of the HUD; an empty text marks a free slot.
struct FHudMessage
{
	FString Text;
	FColor Colour;
	// Level time after which the message is removed.
	FLOAT EndTime = 0.f;
	// Kept with its message; script's own.
	INT MessageData = 0;
};
typedef FHudMessage FHudMessages[8];

// The heads-up display's base actor: once a frame it decides what kind of
// HUD the frame gets and draws what every game HUD shares (a status text,
// the weapon's overlay, the HUD effects, progress lines, the scoreboard,
// the timed messages). The game's HUD classes derive from it and fill in
// the empty hooks.
class AHUD : public AActor
{
	DECLARE_CLASS(AHUD, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/HUDMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AHUD()
	{}

	void Destroy() override;

	// The frame's HUD draw.
	virtual void DrawHUD(UCanvas* Canvas);
	// The timed messages above the message anchor; removes at most one
	// expired message a call.
	virtual void DrawMessages(UCanvas* Canvas);
	// Hooks of the game HUDs: the status text while the engine saves or
	// connects, and the HUD with and without a playing pawn.
	virtual void DrawStatusText(UCanvas* Canvas, FString Text)
	{
		(void)Canvas;
		(void)Text;
	}
	virtual void DrawPlayingHUD(UCanvas* Canvas) { (void)Canvas; }
	virtual void DrawSpectatingHUD(UCanvas* Canvas) { (void)Canvas; }

	// True when a status text went to DrawStatusText.
	bool DrawStatusOverlay(UCanvas* Canvas);
	// The owner's progress lines and the message of the day, centred on
	// the 640 x 480 layout; the caller makes sure the lines are due.
	void DisplayProgressMessages(UCanvas* Canvas);
	// The script event "InternalDisplayDebug" of this HUD; YL and YPos are
	// passed through it.
	void InternalDisplayDebug(AActor* Actor, UCanvas* Canvas, FLOAT& YL, FLOAT& YPos);

	// Bit 9 of HUDFlags, set by the game's HUDs: no overlays over actors
	// in the world (a pawn's rank caption).
	static constexpr DWORD bHideInWorldOverlay = 1u << 9;
	// What overlays drawn over actors in the world read of the HUD: the
	// scales of their screen positions and of their icons, and the
	// texture the icons come from (HUDScaleX, HUDScaleY, SpriteScaleX,
	// SpriteScaleY and HUDAtlas).
	struct FInWorldOverlay
	{
		FLOAT PosScaleX = 1.f;
		FLOAT PosScaleY = 1.f;
		FLOAT IconScaleX = 1.f;
		FLOAT IconScaleY = 1.f;
		UMaterial* IconTexture = nullptr;
	};
	virtual FInWorldOverlay GetInWorldOverlay();

	// Takes a line's two ends and colour and draws nothing.
	DECLARE_NATIVE(execDraw3DLine)

private:
	// Flushes the canvas's batcher when asked, then clears the depth
	// buffer of the canvas's viewport.
	void ClearDepth(UCanvas* Canvas, bool Flush);
	// Whether the owning player's progress lines are due this frame.
	bool ProgressDue() const;
};
