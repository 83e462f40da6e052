#pragma once
#include "core/base/Types.h"

class ULevel;

// A 64-bit digest of what moves in a level: for every slot of its actor
// list in order, whether it holds an actor and then that actor's class
// name, object name, location, rotation and velocity. Two levels whose
// actors stand, face and move the same way, bit for bit, give the same
// digest; a repeated run that drifts anywhere gives another. Null gives 0.
// The digest is FNV-1a over those fields; it is a check, not a fingerprint
// kept across versions.
QWORD DigestLevelState(ULevel* Level);
