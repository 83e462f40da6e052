#pragma once

class UObject;

// The script of the game weapon base ("jexWeapon" of "jexBase") beyond its
// member list: its native OffsetWeaponCollision (vector Location, vector
// Direction), GetFireOrigin (where its shots start, a vector) and
// GetFireAim (which way, a rotator); and the turret weapon's PointIsInMyConeOfFire (vector
// Point, bool bStrict) and TargetIsInMyConeOfFire (Actor Target, bool
// bStrict), both answering a bool. False when the engine's vector or
// rotator is missing.
bool AddJexWeaponScript(UObject* Package);
