#pragma once

class UClass;

// The engine weapon's script natives, declared on the engine's script part
// of Weapon so that script reaches them by name: StartFire(int Mode)
// returning bool, NativeServerStartFire(byte Mode), NeedsToReload()
// returning bool, WeaponModeDoFire(WeaponFire Mode), SetFatigue(float
// Fatigue), ChangeSkinZoomOut(), PlayZoomIn() and PlayZoomOut(); and the
// replicated ServerStartFire(byte Mode), sent to the server while Role is
// below authority, which calls NativeServerStartFire(Mode). False when the
// call cannot be made.
bool AddWeaponScript(UClass* Weapon, UClass* WeaponFire);
