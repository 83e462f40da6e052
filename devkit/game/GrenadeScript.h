#pragma once

class UObject;

// The script of the grenade ("jexGrenade" of "jexBase") beyond its member
// list: its natives CalculateLobVector (vector Target, out vector
// Velocity, out float Time, answering a bool) and ThrowGrenade (vector
// Velocity); and the weapon pickup's ("jexWeaponPickup"): CheckIfPickupValid
// (Pawn P, answering a bool) and GetPickupPoint (answering the nearest
// navigation point, an ActorLite). False when the engine's vector is
// missing.
bool AddGrenadeScript(UObject* Package);
