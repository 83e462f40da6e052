#pragma once
#include "core/base/Types.h"

// The weapons' first-person texture packages of the sample disc, beside
// the script packages where the ini's "../System/*.u" looks, which the
// infantry weapons load by name when they zoom out (game/weapons/
// WeaponViewModels.cpp): "T_View_model_us" as "T_View_model_us.u" with
// "View_weapons.view_bar", "view_m1", "view_m1_carbine", "view_m3a1",
// "view_springfield" and "view_thompson"; "T_View_model_de" as
// "T_View_model_de.u" with "View_weapons.view_fg42", "view_fg42_b",
// "view_hand", "view_k98", "view_stg44" and "view_m1_carbine_sight". Each
// is a small P8 pattern of 16 x 16 texels: stripes along the barrel in
// the weapon's two colours (wood and metal), the hand a skin tone, the
// sight a ring.
constexpr INT SampleViewModelTextureFileCount = 2;
extern const TCHAR* const SampleViewModelTextureFiles[SampleViewModelTextureFileCount];

// Makes the two packages (the engine's classes registered) and saves each
// to its file through the global file manager. False when one cannot be
// written.
bool SaveSampleViewModelTextures();
