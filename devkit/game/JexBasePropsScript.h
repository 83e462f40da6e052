#pragma once

class UObject;

// The script of the game base package's small classes ("jexBase") beyond
// their member lists:
// - OracleCamera: its five natives (TraceTerrain, PS2StartDesaturate,
//   PS2SetDesaturate, PS2EndDesaturate, PS2EndTacticView) and the function
//   "GetUnitFooterIconType" (out int Type, out int Variant, Object Member),
//   which gives every member the infantry icon (Type 1) on the first state
//   backdrop (Variant 0).
// - VoiceType: GetGroupMember (Object Group) and FindSpeechSoundInfo
//   (Object Sound), natives.
// - AISpeechManager: the event "PlaySpeech" (Pawn Speaker, name Speech,
//   Object Third, float A, Actor Unit, float B, float C), which records each
//   line it is asked for in SpokenSpeech.
// - ImpactManager: the event "HandleBulletImpact" (Pawn Instigator,
//   Material Surface, bool bFlag, vector HitLocation, rotator HitRotation,
//   int ImpactParam), which shows nothing yet.
// - jexUsableItem: the event "Prepare", which readies nothing in the base.
// - the defaults: the voice starts with no remembered record, the camera
//   opens in half a second, the dressing and managers draw nothing.
// The engine's script package must be in memory. False when a member or
// struct is missing.
bool AddJexBasePropsScript(UObject* Package);
