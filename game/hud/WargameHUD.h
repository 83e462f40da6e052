#pragma once
#include "engine/framework/Canvas.h"
#include "engine/framework/HUDIcon.h"
#include "game/hud/JexHUD.h"

class UOracleCamera;
class APawn;
class APlayerController;
class UMaterial;
struct FSharedCommand;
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

	// Texts with buttons (ButtonizedText.cpp). A buttonized text is a
	// plain text in which byte 27 and the byte after it form a glyph code
	// (27 + 1, 3, 2: left, centre, right from this line on; 27 + 10..79
	// a button glyph of ButtonGlyphs; 27 + 81..127 an icon glyph of
	// IconGlyphs; any other code takes no room) and "|" breaks the line.
	// The markup becomes one in place: "%icon" + an action's name its
	// binding's icon text, "%action" + an action's name its button's name
	// in section "Training_PSP" of "TrainingButtons", the words of
	// GlyphWords and IconWords their glyphs or replacements, "%newline%" a
	// bar (the spaces after it dropped). Each replacement loop stops after
	// ButtonizedReplacementLimit replacements, and the text is held to
	// ButtonizedTextLimit characters, so that data bringing its own token
	// or word back cannot run on.
	FString& ConvertToButtonizedMessage(FString& Text);
	void ReplaceIconTokens(FString& Text, const TCHAR* Prefix);
	void ReplaceActionTokens(FString& Text, const TCHAR* Prefix);
	static constexpr INT ButtonizedReplacementLimit = 256;
	static constexpr INT ButtonizedTextLimit = 4095;

	// Buttonized text laid out in a box and drawn (GlyphText.cpp). The
	// box (X, Y, W, H) is read and receives the box the lines took; W <= 0
	// draws one line unwrapped; H > 0 stops at the first line past the
	// box's bottom. Pass 1 draws the glyphs, pass 2 the characters, any
	// other pass nothing (0 or less measures only).
	void DrawTextBoundedWithButtons(UCanvas* Canvas, const TCHAR* Text, BYTE HorizontalJustify, BYTE VerticalJustify, FLOAT& X, FLOAT& Y,
		FLOAT& W, FLOAT ScaleX, FLOAT ScaleY, FLOAT& H, INT DrawPass);
	// Text in lines no wider than Width, Separator forcing a break; Tallest
	// receives the tallest character or glyph.
	void WrapButtonText(UCanvas* Canvas, const TCHAR* Text, TArray<FString>& Lines, INT& Tallest, TCHAR Separator, FLOAT ScaleX, FLOAT ScaleY,
		FLOAT Width);
	// One line's width and height in whole pixels (no font: 0 by 0).
	void MeasureButtonLine(UCanvas* Canvas, UFont* Font, INT& Width, INT& Height, const TCHAR* Line, FLOAT ScaleX, FLOAT ScaleY);
	// One line (at most 4095 characters) justified in the rectangle (X0,
	// Y0) to (X1, Y1), LineHeight high, in DrawPass.
	void DrawButtonLine(UCanvas* Canvas, INT Justify, INT LineHeight, INT DrawPass, INT X0, INT Y0, INT X1, INT Y1, FLOAT ScaleX, FLOAT ScaleY,
		const TCHAR* Line);
	// One pass of a line from the cursor (CursorX, CursorY) from the
	// canvas's origin, characters up to position LastIndex; the advance in
	// pixels (0 without a viewport).
	INT DrawButtonGlyphs(UCanvas* Canvas, UFont* Font, const TCHAR* Line, INT LastIndex, INT CursorX, INT CursorY, INT LineHeight, FLOAT ScaleX,
		FLOAT ScaleY, INT DrawPass, const FCanvasColour& Colour, UBOOL Clip);
	// The context-use message: pass 0 its box and glyphs, pass 1 its
	// characters; its text asked of the script ("GetContextMessage") and
	// converted only when it changed.
	void DrawContextMessage(UCanvas* Canvas, INT Pass);

	// The tactical view's overlay (TacticalOverlay.cpp): pass 0 the bars
	// and the footer row, pass 1 the title and caption; the cursor is left
	// for the next drawer.
	void DrawTacticalOverlay(UOracleCamera* Camera, UCanvas* Canvas, INT Pass);
	// One footer unit's backdrop at Scale and its type icon Lower below
	// (types 1 and 2 at WideScale in the backdrop's colour), both at Alpha;
	// nothing for a type or variant the icons lack. X and Y are left at
	// the last icon's centre.
	void DrawFooterUnit(UCanvas* Canvas, UOracleCamera* Camera, UObject* Unit, FLOAT& X, FLOAT& Y, FLOAT Scale, FLOAT Lower, FLOAT WideScale,
		BYTE Alpha);
	// The hint panel: pass 0 its box (and picture) and glyphs, pass 1 its
	// characters, -1 both; drawn with the HUD scales at 1 (put back after).
	void DrawHintPanel(UCanvas* Canvas, INT Pass);
	void DrawHintPanelUnscaled(UCanvas* Canvas, INT Pass);

	// The compass and its beacons' markers (Compass.cpp), pass 0 only; the
	// heading smoothed, with its overshoot after a large turn; one beacon's
	// tip and ring sector (Index 0 to 19 the Beacons, 20 the HUD's own),
	// the rose's corner at (CornerX, CornerY).
	void DrawCompass(UCanvas* Canvas, INT Pass);
	void UpdateCompassHeading();
	void DrawBeaconMarker(UCanvas* Canvas, AActor* Beacon, INT Index, FLOAT CornerX, FLOAT CornerY);

	// The player-status layers (PlayerPanels.cpp). The grenade panel for
	// Pass (0 its box and icon, 1 its count, red below two grenades); the
	// pickup offer ("SetPickupMessage" 29 with the item's localised name,
	// 30 without) boxed at the top; the ten message slots as centred
	// lines, every "|" splitting a slot's text into the next slot (the
	// later ones pushed down, the last lost) and an expired slot ending the
	// walk of that frame.
	void DrawGrenadePanel(UCanvas* Canvas, INT Pass);
	void DrawPickupMessage(UCanvas* Canvas, INT Pass);
	void DrawMessageList(UCanvas* Canvas, INT Pass);
	void SplitMessageLines();
	// The lines that show this frame (an expired slot removed, the walk
	// stopped there) and the widest of them at scale 1.
	INT ExpireMessageLines(UCanvas* Canvas, FLOAT& Widest);
	// The mission's texts and full-screen layers (MissionTexts.cpp): the
	// objective panel's end (message, kind, times and flags cleared), the
	// overlay picture within the fades.
	void EndObjectivePanel();
	void DrawScreenFades(UCanvas* Canvas);
	void DrawOverlay(UCanvas* Canvas);
	void DrawTitleCard(UCanvas* Canvas);
	void DrawTextBox(UCanvas* Canvas);
	// The indicators (HudIndicators.cpp): the damage flashes, drawn unless
	// bNoDraw or HUDMode is not 0, their timers running either way; the
	// voice icons and one of them (0, 1 or 2); the timed icons; the
	// free-lock reticle in the current draw colour.
	void DrawDamageFlashes(UCanvas* Canvas, UBOOL bNoDraw);
	void DrawVoiceIcons(UCanvas* Canvas);
	void DrawVoiceIcon(UCanvas* Canvas, INT Which);
	void DrawTimedIcons(UCanvas* Canvas);
	void DrawFreeLockIndicator(UCanvas* Canvas);
	// The shared commands of co-operative play, each frame: the received
	// one (the host's record while hosting, the client's otherwise) shown
	// by HUDBeacon and fulfilled when reached, taken out or suppressed (a
	// client asks the server and keeps the beacon until the record
	// changes); the sent one marked open.
	void UpdateSharedCommands(UCanvas* Canvas);
	static bool IsPawnNear(APawn* Pawn, const FVector& Point, FLOAT Distance);
	void ClearSharedCmdSent();
	void HideSharedCmdBeacon();
	void ShowSharedCmdBeacon(const FVector& Where);
	void FulfilSharedCommand(APlayerController* PC, FSharedCommand& In);
	// A tile of Material in the canvas's draw colour (nothing without one).
	static void DrawColouredTile(UCanvas* Canvas, UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);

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
	void DrawWeaponPanels(UCanvas* Canvas, INT Pass);
	void DrawWeaponPanelsAfter(UCanvas* Canvas);
	void DrawGrenadeMessage(UCanvas* Canvas);
	void DrawStatusLine(UCanvas* Canvas);
};
