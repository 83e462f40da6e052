#pragma once
#include "core/base/Types.h"

class ULevel;

// A 64-bit digest of what moves in a level: for every actor of its list,
// in the order a saved game's load puts them (actors 0 and 1, then the
// static ones, the dynamic ones that draw nothing and those that draw,
// each group in list order; empty slots left out), that actor's class
// name, object name, location, rotation and velocity. Two levels whose
// actors stand, face and move the same way, bit for bit, give the same
// digest; a repeated run that drifts anywhere gives another. Null gives 0.
// The digest is FNV-1a over those fields; it is a check, not a fingerprint
// kept across versions.
QWORD DigestLevelState(ULevel* Level);

// A 64-bit digest of what a saved game holds of a level: each actor's
// class, name, location, rotation and velocity and the text of every
// property a package keeps (object references by name, so the digest of
// the same state is the same in another run). The actors are taken
// without regard to their order in the level's list. The BSP model, the
// random state, the held keys, the static-mesh flags of the saved-game
// store, the actors' places in the collision hash (which a load makes
// again), the level info's wall-clock fields (which every load sets from
// the local time) and the movers' marker positions (which a save and a
// load set) are left out. Null gives 0.
QWORD DigestSavedLevelState(ULevel* Level);
