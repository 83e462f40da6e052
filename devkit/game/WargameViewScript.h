#pragma once

class UClass;

// The wargame player controller's view part in the sample: the natives
// ToggleWeapon () (Select's command), ClientChangeView (optional int Mode) and
// ControllerRestoreView (optional Object RecoilPawn, optional float
// DeltaTime), the command Zoom () of L (ClientChangeView (2): in, or out
// again), and the events they send: "ChangeView" (int Mode) zooms by
// ClientChangeView; "PushDelayedAction" (byte Kind, int Value),
// "RestoreDefaultAngle" (int Mode), "SetHand" (int Hand) and
// "ServerChangeView" (bool bZoomIn) only answer (a single player has no
// server to tell, and the sample queues no delayed action).
void AddWargameViewScript(UClass* Controller);
