#pragma once

class UObject;

// The script of the game's weapon classes in the inventory package beyond
// what their member lists give: the mounted guns' natives (the aim to
// face, the first-person zoom) and the fire modes' native event
// "PlayFiring" (their firing effects). The engine's script package and the
// inventory package's classes must be in memory.
bool AddWeaponClassesScript(UObject* Package);
