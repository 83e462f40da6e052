/*
 * Gives the wargame HUD class its script side: a native declaration, its icon registration and a
 * table of defaults written as text, followed by the squad, button, mission panel, beacon and
 * objective icon parts that other modules add. AddWargameHUDScript runs these as one chain, with
 * the textures first and the class linked before its defaults are applied, and the first step that
 * fails ends it with false. WriteWargameHUDTexts stands apart: it needs no package and only puts
 * the localised strings into a config cache.
 */
#include "devkit/game/WargameHUDScript.h"
#include "devkit/game/SampleMissionPanels.h"
#include "core/config/ConfigCache.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/ButtonTextScript.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleObjectiveIcon.h"
#include "devkit/game/SampleHudTextures.h"
#include "devkit/game/SampleSquadHud.h"
#include "devkit/game/SampleUnitIcons.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"

namespace
{
	// A row is a class, a member and its value as text; an array takes one row per element, as
	// DamageFlashStyle[0] to [3] do. The row count comes from sizeof, so a new row needs no other
	// edit.
	const FScriptDefault WargameHUDDefaults[] = {
		{"WargameHUD", "BigFont", "jexBase.HUDFont"},
		{"WargameHUD", "HUDAtlas", "t_interface_mb.HUD.hud_atlas"},
		{"WargameHUD", "PlainTexture", "t_interface_mb.HUD.hud_plain"},
		{"WargameHUD", "FadeTexture", "t_interface_mb.HUD.hud_black"},
		{"WargameHUD", "CompassX", "540"},
		{"WargameHUD", "CompassY", "80"},
		{"WargameHUD", "CompassOffsetX", "64"},
		{"WargameHUD", "CompassOffsetY", "64"},
		{"WargameHUD", "DamageFlashWidth", "48"},
		{"WargameHUD", "DamageFlashDuration", "1.0"},
		{"WargameHUD", "DamageFlashStyle[0]", "5"},
		{"WargameHUD", "DamageFlashStyle[1]", "5"},
		{"WargameHUD", "DamageFlashStyle[2]", "5"},
		{"WargameHUD", "DamageFlashStyle[3]", "5"},
		{"WargameHUD", "DamageFlashColor[0]", "(R=200,G=16,B=16,A=160)"},
		{"WargameHUD", "DamageFlashColor[1]", "(R=200,G=16,B=16,A=160)"},
		{"WargameHUD", "DamageFlashColor[2]", "(R=200,G=16,B=16,A=160)"},
		{"WargameHUD", "DamageFlashColor[3]", "(R=200,G=16,B=16,A=160)"},
		{"WargameHUD", "ButtonGlyphScaleX", "1.0"},
		{"WargameHUD", "ButtonGlyphScaleY", "1.0"},
		{"WargameHUD", "IconGlyphScaleX", "1.0"},
		{"WargameHUD", "IconGlyphScaleY", "1.0"},
		{"WargameHUD", "ObjectiveDuration", "-1.0"},
		{"WargameHUD", "HintDuration", "-1.0"},
		{"WargameHUD", "InfoPanelEndTime", "4.0"},
	};

	// The 14 keys of section "WargameHUD" and their English texts.
	const TCHAR* const WargameHUDTexts[][2] = {
		{"strNewObj", "New objective"},
		{"strPrimaryObj", "Primary objective"},
		{"strSecondaryObj", "Secondary objective"},
		{"strObjComplete", "Objective completed"},
		{"strObjFailed", "Objective failed"},
		{"strFieldPromotion", "Field promotion"},
		{"strAutomaticallyPromote", "Promote automatically"},
		{"strNextSoldier", "Next soldier"},
		{"strPromote", "Promote"},
		{"strSpectating", "Spectating"},
		{"strLockCamera", "Lock camera"},
		{"strUnlockCamera", "Unlock camera"},
		{"strSwitchToSpectatingView", "Switch to spectating view"},
		{"strFreeLock", "Free lock"},
	};
} // namespace

bool AddWargameHUDScript(UObject* Package)
{
	// The sheets the defaults name, in the interface package.
	if (!BuildSampleHudSheets())
		return false;
	UClass* HUD = AWargameHUD::GetClassObject();
	// native function FetchBlackTexture(Texture T);
	AddGameNative(HUD, "FetchBlackTexture", [](UFunction* F) { AddGameParm(F, ObjectKind(), "T", 0, UTexture::GetClassObject()); })
		->SetFlags(OF_Importable);
	// Registration goes before the link below, so that what it adds to the class is there when the
	// class is linked.
	if (!AddHudIconRegistration(HUD))
		return false;
	FPlainTestArchive Plain;
	// Link returns no result that is read here: a failure shows in the archive's IsError, which
	// the return tests before anything else.
	HUD->Link(Plain, 1);
	// The operands run from left to right and stop at the first false, so a failed step leaves the
	// earlier ones applied and the later ones not run.
	return !Plain.IsError && ApplyScriptDefaults(Package, WargameHUDDefaults, (INT)(sizeof(WargameHUDDefaults) / sizeof(WargameHUDDefaults[0]))) &&
		AddSampleSquadHudDefaults(Package) &&
		AddButtonTextScript(Package) && AddSampleMissionPanels(HUD) && AddSampleBunkerBeacon(Package) && AddSampleObjectiveIcon(Package);
}

void WriteWargameHUDTexts(FConfigCache& Cache)
{
	// Text[0] is the key and Text[1] its value: "strPromote" becomes "Promote" in the section
	// "WargameHUD".
	for (const auto& Text : WargameHUDTexts)
		Cache.SetString("WargameHUD", Text[0], Text[1], "jexhud.int");
}
