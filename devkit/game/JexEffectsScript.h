#pragma once

class UObject;

// The script of the effects package ("jexEffects") beyond its classes'
// member lists: the defaults of the muzzle flashes (they are not started,
// carry no records and are drawn for as long as the weapon holds them) and
// of the material impact (it draws nothing of its own). The engine's
// script package must be in memory.
bool AddJexEffectsScript(UObject* Package);
