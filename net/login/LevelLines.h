#pragma once
#include "core/base/Types.h"

class ULevel;
class UNetConnection;

// A loaded level's side of the control channel (net/login/LevelLines.cpp):
// on a server (its driver has no server connection) the login of each
// client from "HELLO" to "JOIN", the split-screen players and the quits;
// on a client in the game the server's lines during play. Reached through
// the level's network link (FNetDriverLink::LevelReceivedText).
void LevelReceivedText(ULevel* Level, UNetConnection* Connection, const TCHAR* Text);

// The server's welcome of a logged-in connection: a server package map
// copied from the driver's master map and the package-list stage, with
// Extra as the welcome's own text (net/login/ServerWelcome.cpp).
void WelcomeConnection(ULevel* Level, UNetConnection* Connection, const TCHAR* Extra);
// The package-list stage of the server's tick of one client connection:
// at most eight "USES" lines a tick, then "WELCOME" once the control
// channel has nothing unacknowledged. True when the connection's tick ends
// here (a child connection, or the stage is still running or just ended);
// false when replication goes on.
bool ServerTickPackageStage(ULevel* Level, UNetConnection* Connection);
