#pragma once

class UClass;

// The engine weapon's script natives, declared on the engine's script part
// of Weapon so that script reaches them by name: StartFire(int Mode)
// returning bool, NativeServerStartFire(byte Mode), NeedsToReload()
// returning bool, WeaponModeDoFire(WeaponFire Mode), SetFatigue(float
// Fatigue), ChangeSkinZoomOut(), PlayZoomIn() and PlayZoomOut().
void AddWeaponScript(UClass* Weapon, UClass* WeaponFire);
