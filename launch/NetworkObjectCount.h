#pragma once
#include "core/base/Types.h"

class ULevel;

// What the network code made for the level's host that outlives a frame:
// its connections of every state, their package maps and channels (but the
// actor channels of an open connection, which come and go with the actors
// its player sees), and the player controllers in the level with the pawns
// they drive. A datagram that begins no login leaves the count as it was,
// and so does a console that joined and quit, whatever the mission spawns
// and collects meanwhile.
INT CountNetworkObjects(ULevel* Level);
