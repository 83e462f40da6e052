#pragma once

class FConfigCache;
class UObject;

// The script of the HUD package ("jexHUD") beyond its classes' member
// lists: the wargame HUD's defaults (its fonts are the game HUD base's,
// its sheets HUDAtlas, PlainTexture and FadeTexture in the interface
// package, devkit/game/SampleHudTextures.h; its native FetchBlackTexture
// (Texture T); the compass's place on the 640 x 480 layout, the damage flashes' colours,
// styles, thickness and fade, the glyph scales, the info panel over the
// mission's first 4 seconds). The game HUD base's package must be built.
bool AddWargameHUDScript(UObject* Package);

// The wargame HUD's localised texts: section "WargameHUD" of "jexhud.int".
void WriteWargameHUDTexts(FConfigCache& Cache);
