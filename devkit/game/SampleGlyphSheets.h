#pragma once

// The glyph sheets of the wargame HUD's texts with buttons, in the
// interface package's group "HUD" (t_interface_mb.HUD), 64 x 64 white
// sheets whose palette index is the alpha, drawn in the line's colour:
// - "hud_glyphs_a" (GlyphTextureA, and the level's HintGlyphTexture) and
//   "hud_glyphs_b" (GlyphTextureB), alike: the Circle key (0, 0, 32, 12),
//   the Triangle key (0, 12, 32, 12) and a picture hint's picture (0, 32,
//   32, 32), a ring round a cross;
// - "hud_glyphs_c": an arrow head (0, 0, 20, 18);
// - "hud_glyphs_d": two shoulder keys (0, 0, 40, 20) and (0, 20, 40, 20);
// - "hud_glyphs_e": the Square key (0, 41, 47, 12) and the Cross key (0,
//   53, 47, 12).
// Each key is a rounded outline round its symbol. Made once; false when
// one cannot be made.
bool BuildSampleGlyphSheets();

// The level info's hint sheet: "hud_glyphs_a" (the sheets made first).
class ALevelInfo;
bool SetSampleHintSheet(ALevelInfo* Info);
