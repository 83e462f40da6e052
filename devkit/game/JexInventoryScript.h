#pragma once

class UObject;

// The script of the inventory package ("jexInventory") beyond its classes'
// member lists: the instant fire's natives "DoTrace" (vector Start,
// rotator Direction) and "Tick" (float DeltaTime), and the sample rifle
// (devkit/game/SampleRifleScript.h). The engine's script package must be
// in memory.
bool AddJexInventoryScript(UObject* Package);
