#pragma once

class UClass;

// The controller's answer to a fire mode asking whether it may fire:
// event AllowFire(out bool bAnswer) { bAnswer = true; }, added to the
// engine's script part of Controller (a game's controllers may refuse),
// and the fire wishes of the first mode (bWantsFireMode0, fire) and of the
// third (bWantsFireMode2, the secondary item's throw) made input
// properties that the controls' "Button" sets.
void AddControllerFireScript(UClass* Controller);
