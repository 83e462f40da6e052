#pragma once
#include "engine/framework/HUDIcon.h"
#include "game/hud/JexHUD.h"

class UOracleCamera;
class UTexture;

// A glyph of texts with buttons: its texel place and its layout size.
struct FHUDGlyph
{
	INT U, V, Width, Height;
};

// A word of texts with buttons and what it becomes: its replacement text,
// or (bit 0 of WordFlags) the glyph code in the low byte of Glyph.
struct FGlyphWord
{
	FString Word;
	FString Replacement;
	DWORD WordFlags;
	INT Glyph;
};

typedef BYTE FWargameFlashStyles[4];
typedef FLOAT FWargameFlashFloats[4];
typedef FColor FWargameFlashColours[4];
constexpr INT WargameBeaconMarkers = 21;
typedef FLOAT FWargameBeaconFloats[WargameBeaconMarkers];

// Once-only work of the whole program run: set at start, cleared when the
// work is done, never set again. Asking the level for the player
// character's name, the owner's key bindings, and the title card's texts.
// (The re-pointing of the HUD sprites' records, GRebindHUDSprites, is once
// per build of the sprite tables: game/hud/HudSprites.h.)
extern bool GFetchPlayerName;
extern bool GInitKeyBindings;
extern bool GLocalizeTitle;

// The HUD of the player in story missions and skirmishes ("WargameHUD" of
// "jexHUD"): the frame that draws, in a fixed order over the 3D view, the
// in-world icons, the compass and beacons, weapon panels and messages, the
// objective panel, damage flashes, the tactical overlay, the title card,
// fades and countdown callouts; partly here and partly through script
// events of the HUD and of other actors. The frame's order is in
// WargameHUDFrame.cpp, the layers in files of their own.
class AWargameHUD : public AjexHUD
{
	DECLARE_CLASS(AWargameHUD, AjexHUD, UObject)
public:
#define NATIVE_MEMBER_FILE "game/hud/WargameHUDMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Every own field starts zeroed and takes the script's default.
	AWargameHUD()
	{}
	// Frees the texts and arrays, then the game HUD base's part.
	void Destroy() override;

	// The frame, once per rendered frame.
	void DrawHUD(UCanvas* Canvas) override;
	// The gameplay HUD, called by the engine HUD's frame.
	void DrawPlayingHUD(UCanvas* Canvas) override;
	// While the owner field-promotes the script draws; nothing here.
	void DrawSpectatingHUD(UCanvas* Canvas) override { (void)Canvas; }
	// One text in a dark box centred on the screen.
	void DrawStatusText(UCanvas* Canvas, FString Text) override;
	// The objective panel, both passes (also while the HUD is hidden).
	void DrawStatusTexts(UCanvas* Canvas) override;
	// The selection panel of units.
	void DrawSelectionPanel(UCanvas* Canvas) override;

	// The objective panel for Pass (0 the box, 1 the texts, -1 both); its
	// first call loads the localised texts.
	void DrawObjectivePanel(UCanvas* Canvas, INT Pass);
	// The 14 texts of section "WargameHUD" of "jexhud", once per HUD.
	void LoadLocalizedTexts();
	// The countdown callouts of the game's remaining time: "TellTime" at
	// 30 s, each second from 10 down to 1 once below 31 s was seen, and
	// each whole minute below 301 s.
	void UpdateCountdown();

	// The HUD's reference layout scales: 480 / 640 across, 272 / 480 down.
	static constexpr FLOAT LayoutScaleX = 0.75f;
	static constexpr FLOAT LayoutScaleY = 0.56666666f;

private:
	// The tactical view's frame: overlay and hint per pass, inspectors, the
	// beacons' icons.
	void DrawTacticalFrame(UCanvas* Canvas, UOracleCamera* Camera);
	// The in-world icons over the world, dropping null and deleted entries.
	void DrawInWorldIcons(UCanvas* Canvas);
	// One pass of the gameplay layers (compass, panels, soldiers' own
	// elements, hint, multiplayer, timed icons, message slot).
	void DrawGameplayPass(UCanvas* Canvas, INT Pass);
	// The other soldiers of the owner's side and the extra actors, each
	// asked for its own HUD elements in Pass.
	void DrawSquadElements(UCanvas* Canvas, INT Pass);
	// A script event of the HUD whose one parameter is the canvas.
	void SendCanvasEvent(FName Event, UCanvas* Canvas);

	// The layers, each in the file of its own concern.
	void DrawCompass(UCanvas* Canvas, INT Pass);
	void DrawWeaponPanels(UCanvas* Canvas, INT Pass);
	void DrawWeaponPanelsAfter(UCanvas* Canvas);
	void DrawGrenadeMessage(UCanvas* Canvas);
	void DrawMessageSlot(UCanvas* Canvas, INT Pass);
	void DrawTacticalOverlay(UCanvas* Canvas, INT Pass);
	void DrawHintPanel(UCanvas* Canvas, INT Pass);
	void DrawDamageFlashes(UCanvas* Canvas);
	void DrawVoiceIcons(UCanvas* Canvas);
	void DrawTimedIcons(UCanvas* Canvas);
	void DrawFreeLockIndicator(UCanvas* Canvas);
	void CheckSharedCommand(UCanvas* Canvas);
	void DrawScreenFades(UCanvas* Canvas);
	void DrawTitleCard(UCanvas* Canvas);
	void DrawTextBox(UCanvas* Canvas);
	void DrawStatusLine(UCanvas* Canvas);
};
