#pragma once
#include "core/base/Types.h"
#include "core/config/URL.h"

class ULevel;
class ULevelBase;
class UNetConnection;
class FString;
class FOutputDevice;
class FURL;

// The level's network operations, which networking carries out for the
// level (engine/level/NetDriverLink.h hands them here).

// Makes the level a server: the driver the ini names ("NetworkDevice")
// listens on the level's URL, its rate is lowered for internet play unless
// "lanplay" is on the command line, the engine builds its master package
// map, the server actors of the ini ("ServerActors" of
// [Engine.GameEngine]) are spawned with their configuration settings, and
// the level info's net mode says a listen server (with a client) or a
// dedicated one. 1, or 0 with the reason in Error ("NetAlready",
// "NetListen" or the driver's).
INT ListenLevel(ULevel* Level, FString& Error);
// The network half of the level's commands: the net driver's own
// commands first, then "NETSPLIT GAMEPAD=n" (a split-screen player joins
// the game on the server connection). 1 when handled.
UBOOL ExecLevelNetCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar);

// The server's replication pass for one client connection: the actors
// due, by priority, through their actor channels until the connection is
// saturated; the number replicated. 0 for a child connection and when the
// connection has no player, cannot send, is not open or was not heard
// from within 1.5 seconds.
INT ReplicateActorsToConnection(ULevel* Level, UNetConnection* Connection);

// A client's step: a closed server connection, when no connection failure
// was flagged, takes this console out of the network game (the engine's
// matchmaking object's LeaveRoom).
void ClientNetStep(ULevel* Level);
// A server's step: the dirty actors' channels are marked, each client
// connection (last to first) gets its pass, and when anything went, a
// connection that asked for statistics hears "snd=%02.1f recv=%02.1f".
void ServerNetStep(ULevel* Level);
// The level tick's connection-failure checks on a level with a net
// driver: every 8th frame a timed-out connection sets the menus'
// connection-failed mark; once the network game has begun (the menus'
// IsNetworkGame: a two-console skirmish from its start page's START, the
// page watching the link itself until then) the WLAN switch turned off,
// a resume from standby, or (every 8th frame) a timed-out server
// connection or a lost ad hoc link opens the connection-failure page
// "P_CntFailed", once (GNetFailureReported).
void CheckConnectionFailures(ULevel* Level);
// Set once a connection failure was reported, with its reason in
// GNetFailureReason (what the connection failure page says).
extern BYTE GNetFailureReported;
extern INT GNetFailureReason;
constexpr INT NET_FAILURE_ConnectError = 0, NET_FAILURE_Lost = 1, NET_FAILURE_NetworkOff = 2;
// Set by the program when the console has resumed from a standby; the
// next check takes it: in a network game the failure page opens with the
// standby flag (bSkirmishStandby) set, the game cannot go on after the
// sleep. Outside a network game the check only clears it.
extern BYTE GNetResumed;
extern BYTE bSkirmishStandby;
// The channels of the actors flagged bNetDirty on every open connection
// with a player are marked dirty; the flags are cleared.
void MarkDirtyActorChannels(ULevel* Level);

// Six address bytes as "%02X.%02X.%02X.%02X.%02X.%02X", with ":%i" and the
// port (given in network byte order) when asked.
FString FormatNetAddress(const BYTE Address[6], _WORD NetworkOrderPort, bool bWithPort);
// After a memory image is restored: the socket of the level's ad hoc
// driver is made again for the boot's URL (a host's listen socket, or a
// client's socket and its server connection's address), as sockets do not
// survive in an image. Nothing happens when the socket cannot be made.
void RecreateAdhocSocket(ULevelBase* Level, FURL& URL);

// Demos (net/level/LevelDemo.cpp). The demo driver's own commands first,
// then "DEMOREC [name]" (a demo driver listens on the level and records to
// name, ".dem" added when missing, or to the first free "demo%04d.dem")
// and "DEMOPLAY name" (the engine's pending level becomes a demo's). 1 when
// handled.
UBOOL ExecLevelDemoCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar);
// The URL "DEMOPLAY" plays for a name: ".dem" (any case) taken out where
// it stands, the rest parsed as a URL, ".dem" added to its map.
FURL DemoPlayURL(const TCHAR* Name);
// One recorded frame: every replicated actor goes through its channel on
// the demo connection (a client demo swaps the roles for it, so it records
// the actors as the server sent them). Always 1.
INT TickDemoRecording(ULevel* Level);
// Playback's step: a demo whose connection closed leaves for the entry
// level ("?entry").
void DemoPlaybackStep(ULevel* Level);
