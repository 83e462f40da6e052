#pragma once

class UClass;

// The player's HUD in the sample's story rules and the HUD's answer to a
// hit on the player's own soldier:
// - the story rules' function "GivePlayerHUD" (PlayerController NewPlayer),
//   which their PostLogin calls once the player has its pawn: a jexHUD
//   owned by the player as its HUD, and a blood effect (initialised with
//   its preset, the player its owner) as the first of its HUD effects;
// - the player's pawn's event "TakeDamage" (int Damage, Pawn
//   EventInstigator, vector HitLocation, vector Momentum, class
//   DamageType, int HitWord): three blood splats on the player's HUD in
//   its viewport, the wargame HUD's damage flash on the side of the hit
//   (devkit/game/SampleDamageFlash.h) and three particles of its blood
//   effect, then the pawn
//   class's own damage event when its parent declares one alike.
// False when a member they need is missing. Run before the story rules'
// PostLogin is written.
bool AddGivePlayerHUD(UClass* Game);
bool AddPlayerPawnDamage(UClass* PlayerPawn);
