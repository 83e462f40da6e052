#pragma once

class UClass;

// A pawn's death, added to the engine's script parts: the game info's
// event Killed(Controller Killer, Controller Killed, Pawn KilledPawn),
// empty here for the game's game infos to override, and the pawn's event
// TakeDamage(int Damage, Pawn InstigatedBy, vector HitLocation, vector
// Momentum, class<DamageType> DamageType, int HitCode), which lowers its
// health and, the first time that reaches 0 or less, tells the game info
// (the instigator's controller, its own, itself), then lays the pawn down:
// no physics, no collision, its controller left without a pawn. A dead
// pawn takes no more damage. False when a class lacks a member it needs.
bool AddPawnDeathScript(UClass* Pawn, UClass* GameInfo);
