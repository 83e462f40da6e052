#pragma once

class UClass;

// The game replication info's script part beyond its native members:
// "bMatchHasBegun", the replicated flag a client watches to learn that the
// host's game has begun (the skirmish start page starts the client's game
// on it), in the script-only word after the goal score, sent from the
// authority whenever it changes. The class's copies go to every client
// (simulated, always relevant). False when the word's member is missing or
// the flag would not fit it.
bool AddGameReplicationScript(UClass* GameReplicationInfo);
