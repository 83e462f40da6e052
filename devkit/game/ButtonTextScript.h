#pragma once

#include <string>

class UObject;

// The sample's texts with buttons.
// - AddButtonTextScript ("jexHUD"): the wargame HUD's natives
//   ConvertToButtonizedMessage (string Msg) returning a string,
//   DrawTextBoundedWithButtons (Canvas C, string Text, byte
//   HorizontalJustify, byte VerticalJustify, out float X, Y, W, H, float
//   ScaleX, ScaleY, int DrawPass) and DrawContextUseMessage (Canvas C, int
//   Pass); its word tables (GlyphWords "[X]", "[O]", "[]", "[^]" to button
//   glyphs 0 to 3, IconWords "[obj]" to icon glyph 1), its glyph records
//   and its glyph sheets A to E (devkit/game/SampleGlyphSheets.h).
// - AddSampleActionBindings ("jexBase"): the game player controller's
//   bindings, the sample's controls: Fire on R, ThrowGrenade on Triangle,
//   Zoom on L, ToggleWeapon on Select, CommandPressd on Square.
// - WriteTrainingButtonsFile: "TRAININGBUTTONS.INT" in Folder, its
//   section "Training_PSP" the buttons' names as hints show them (the face
//   buttons their glyph words, written as they stand: the configuration
//   cache's writer drops brackets from the values it is given).
bool AddButtonTextScript(UObject* Package);
bool AddSampleActionBindings(UObject* Package);
bool WriteTrainingButtonsFile(const std::string& Folder);
