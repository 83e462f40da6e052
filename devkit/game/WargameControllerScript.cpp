#include "devkit/game/WargameControllerScript.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleHudTextures.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSquadOrders.h"
#include "game/hud/WargameHUD.h"
#include "devkit/game/SampleControllerButtons.h"
#include "devkit/game/SamplePauseMenu.h"
#include "devkit/game/WargameViewScript.h"
#include "devkit/level/SampleAmbience.h"
#include "core/containers/String.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/rules/WargamePlayerController.h"

namespace
{
	const FScriptDefault WargameControllerDefaults[] = {
		{"WargamePlayerController", "WeaponPitchLimit", "8000"},
		{"WargamePlayerController", "RestoreRate3", "300.0"},
		{"WargamePlayerController", "RestoreRateLow", "200.0"},
		{"WargamePlayerController", "RestoreRateHigh", "600.0"},
		{"WargamePlayerController", "FocusOffsetDistance", "200.0"},
		{"WargamePlayerController", "FocusStartDistance", "1000.0"},
		{"WargamePlayerController", "FocusSwingSpeed", "2.0"},
		{"WargamePlayerController", "FocusEaseRatio", "0.25"},
		{"WargamePlayerController", "FocusPitchLeash", "2048"},
		{"WargamePlayerController", "FocusYawLeash", "4096"},
		{"WargamePlayerController", "FreeLookPitchLimit", "3000"},
		{"WargamePlayerController", "FreeLookYawLimit", "6000"},
		{"WargamePlayerController", "LockOnAllowed", "0"},
		// The view turns by the look input in rotation units a second: the
		// sample's sticks and pad give the engine controller's units, which
		// it turns by 32 times over, so the input is scaled by as much.
		{"WargamePlayerController", "bScaleLookInput", "True"},
		{"WargamePlayerController", "AimTurnScale", "32.0"},
		{"WargamePlayerController", "AimLookUpScale", "32.0"},
	};
}

bool AddWargameControllerScript(UObject* Package)
{
	// native final function AssignTickRate(name ClassName, byte Rate,
	// optional name ActorTag);
	AddGameNative(AWargamePlayerController::GetClassObject(), "AssignTickRate", [](UFunction* F) {
		AddGameParm(F, NameKind(), "ClassName");
		AddGameParm(F, UByteProperty::GetClassObject(), "Rate");
		AddGameParm(F, NameKind(), "ActorTag", PF_OptionalParm);
	});
	AddWargameViewScript(AWargamePlayerController::GetClassObject());
	// Circle's use action takes and leaves the usable gun (not without the
	// inventory package's script).
	AddSampleUseKey(AWargamePlayerController::GetClassObject());
	// A client's own HUD, which draws its shared commands.
	if (!AddSampleClientHUD(AWargamePlayerController::GetClassObject(), AWargameHUD::GetClassObject()))
		return false;
	// START's pause menu, and the game standing still under it.
	if (!AddSamplePauseMenu(AWargamePlayerController::GetClassObject()))
		return false;
	// The mission script's pause and the buttons' held bytes.
	if (!AddSampleControllerButtons(AWargamePlayerController::GetClassObject()))
		return false;
	// The aiming overlay's icon comes from the HUD's sheet; the zoom's
	// sounds are the mission bank's events "ZoomIn" and "ZoomOut".
	const FScriptDefault GrenadeIcon = {"WargamePlayerController", "GrenadeIconTexture", "t_interface_mb.HUD.finalhud01"};
	const FString In = FString::Printf("%s.ZoomIn", Package->GetName());
	const FString Out = FString::Printf("%s.ZoomOut", Package->GetName());
	const FScriptDefault ZoomSounds[] = {{"WargamePlayerController", "ZoomInSound", *In}, {"WargamePlayerController", "ZoomOutSound", *Out}};
	return BuildSampleHudSheets() && MakeSampleEventSound(Package, "ZoomIn") && MakeSampleEventSound(Package, "ZoomOut") &&
		ApplyScriptDefaults(Package, WargameControllerDefaults, (INT)(sizeof(WargameControllerDefaults) / sizeof(WargameControllerDefaults[0]))) &&
		ApplyScriptDefaults(Package, &GrenadeIcon, 1) && ApplyScriptDefaults(Package, ZoomSounds, 2);
}
