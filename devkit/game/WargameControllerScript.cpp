#include "devkit/game/WargameControllerScript.h"
#include "devkit/script/EngineScriptDefaults.h"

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
	};
}

bool AddWargameControllerScript(UObject* Package)
{
	return ApplyScriptDefaults(Package, WargameControllerDefaults, (INT)(sizeof(WargameControllerDefaults) / sizeof(WargameControllerDefaults[0])));
}
