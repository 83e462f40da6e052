#pragma once

class UClass;

// The controller's answer to a fire mode asking whether it may fire:
// event AllowFire(out bool bAnswer) { bAnswer = true; }, added to the
// engine's script part of Controller (a game's controllers may refuse),
// and the first mode's fire wish bWantsFireMode0 made an input property
// that the controls' "Button" sets.
void AddControllerFireScript(UClass* Controller);
