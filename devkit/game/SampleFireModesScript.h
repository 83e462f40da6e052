#pragma once

class UObject;

// The script of the sample's other fire modes beside the M1's
// (devkit/game/SampleRifleScript.h), whose shots come from the instant
// fire's script (one DoTrace a bullet): the tuning of the carbine's
// "FireUSM1Carbine", the K98's "FireDEK98_" and the sub-machine guns'
// "FireSubMachineGun" (trace 10000; a player's damage 25 to 35 and
// everyone else's 10 to 20 for the rifles, 12 to 18 and 6 to 10 for the
// sub-machine guns; momentum 5000; the carbine a shot every 0.25 s, the
// K98 every 1.2 s, the sub-machine guns every 0.1 s with 0.05 s of burst
// jitter), and the sub-machine gun's event StopFiring, which ends the
// firing sequence's sound (FireLoopSoundStarted = 0), so that the next
// sequence is heard. The engine's script package and the inventory
// package's classes must be in memory.
bool AddSampleFireModesScript(UObject* Package);
