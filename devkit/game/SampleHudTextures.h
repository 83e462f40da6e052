#pragma once
#include "core/base/Types.h"

// The HUD's texture packages of the sample disc, beside the script
// packages where the ini's "../System/*.u" looks:
// - "WXTexture" as "WXTexture.u", which map loading reads: "t_dirt" (the
//   dirt splats) and "misc.t_splats" (the blood splats), 64 x 64 texels of
//   4 x 4 cells, a soft blob in each, brown and red;
// - the interface package "t_interface_mb" as "t_interface_mb.u", the one
//   writer of it (later HUD parts add their textures here):
//   "screen_effects.t_splats_finalbl", the blood effect's material, a
//   final blend (blending 2, two-sided) over "screen_effects.t_splats",
//   the menu font's pages in group "HUD" ("HUD.MENU_0",
//   devkit/menu/SampleMenus.h), and the wargame HUD's sheets in that
//   group: "HUD.hud_atlas" (its HUDAtlas), "HUD.hud_plain" (its
//   PlainTexture), "HUD.hud_black" (its FadeTexture) and "HUD.finalhud01"
//   (the HUD sprite tables' texture), with the squad HUD's two sheets
//   (devkit/game/SampleSquadHud.h).
extern const TCHAR WXTextureFile[];
extern const TCHAR InterfaceTextureFile[];
constexpr INT SampleHudTextureFileCount = 2;
extern const TCHAR* const SampleHudTextureFiles[SampleHudTextureFileCount];

// Makes the wargame HUD's sheets in "t_interface_mb.HUD" unless they are
// there, so that the HUD script's defaults can name them before the
// package is saved. False when one cannot be made.
bool BuildSampleHudSheets();

// Makes the two packages (the engine's classes registered) and saves each
// to its file through the global file manager. False when one cannot be
// written.
bool SaveSampleHudTextures();
