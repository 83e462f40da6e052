#pragma once
#include "core/base/Types.h"

class APlayerController;
class ULevel;

// The weapons' part of the state line (QOR_STATE_REPORT), appended to Out
// (OutSize characters with the terminator):
//   "; weapon WeapUSM1_ clip 8 reserve 40 sway 0/0 grenades 2, German0
//   health 100, shots 0/0 team one 0/0"
// the local player's pawn's weapon ("weapon none" without one) with its
// clip and its first ammunition's rounds (and for a wargame weapon the yaw
// and roll its first-person model's bones are turned by), the uses left of
// its secondary item (the hand grenades, left out without one) and where
// the first thrown grenade of the level flies (" grenade at (x, y, z)",
// left out when none flies), the sample's armed German's
// health (left out when the level has none), each offline-only infantry
// weapon another soldier carries (", MP40Gun0 of GermanOnRise0 clip 32
// burst 1": its clip, whether its mode is in a burst), and the level's shot
// counters (fired/hit) of the player and of team one. Nothing without a
// level.
void DescribeWeapons(ULevel* Level, APlayerController* Player, TCHAR* Out, INT OutSize);
