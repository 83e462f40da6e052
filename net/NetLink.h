#pragma once
#include "engine/level/NetDriverLink.h"

// Networking's answers to what the level and the game engine ask of the
// drivers and connections that exist now (connection and driver tests, the
// control channel, package maps, the flush). The pending level, the login
// and the actor channels answer through the base until they come.
FNetDriverLink* GetNetworkLink();
