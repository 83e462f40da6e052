#pragma once
#include "core/base/Types.h"

class UObject;
class ULevelBase;
class ULevel;
class FURL;
class UPackageMap;
class AActor;
class UFunction;
class FString;
class FOutputDevice;
class ULevel;
struct FFrame;

// What the level asks of the networking classes (net drivers, connections
// and their channels, in net/) before they exist. Networking installs its
// own link with SetNetDriverLink when it registers; until then the base
// answers as a game without network: no object is a network connection,
// no driver has a server connection, and notices go nowhere.
class FNetDriverLink
{
public:
	virtual ~FNetDriverLink() = default;

	// Whether Player (a player controller's Player) is a network
	// connection that has a control channel and is not closed.
	virtual bool IsOpenConnection(UObject* Player)
	{
		(void)Player;
		return false;
	}
	// Whether the level records a demo: it has a demo-recording driver
	// without a server connection.
	virtual bool IsRecordingDemo(const ULevel* Level) const
	{
		(void)Level;
		return false;
	}
	// Closes that connection's control channel.
	virtual void CloseControlChannel(UObject* Connection) { (void)Connection; }
	// Whether the net or demo driver has a server connection (it is a
	// client's).
	virtual bool HasServerConnection(UObject* Driver)
	{
		(void)Driver;
		return false;
	}
	// The driver's server connection (a client's driver has one), or
	// null, and the highest rate the driver lets a client use.
	virtual UObject* GetServerConnection(UObject* Driver)
	{
		(void)Driver;
		return nullptr;
	}
	// A connection's lag in seconds (its measured round trip); 0 without
	// one.
	virtual FLOAT GetConnectionLag(UObject* Connection)
	{
		(void)Connection;
		return 0.f;
	}
	virtual INT GetMaxClientRate(UObject* Driver)
	{
		(void)Driver;
		return 0;
	}
	// A connection's state (3: open), and a driver's master package map
	// (null without one).
	virtual INT GetConnectionState(UObject* Connection)
	{
		(void)Connection;
		return 0;
	}
	virtual UPackageMap* GetMasterPackageMap(UObject* Driver)
	{
		(void)Driver;
		return nullptr;
	}
	// The package map of Player when it is a network connection
	// (UNetConnection), through which classes it names load; null for any
	// other player.
	virtual UPackageMap* GetConnectionPackageMap(UObject* Player)
	{
		(void)Player;
		return nullptr;
	}
	// The first of a (demo) driver's client connections, or null.
	virtual UObject* GetFirstClientConnection(UObject* Driver)
	{
		(void)Driver;
		return nullptr;
	}
	// Whether Player is a network connection (UNetConnection), and the
	// parent of a child connection (null for any other).
	virtual bool IsNetConnection(UObject* Player)
	{
		(void)Player;
		return false;
	}
	virtual UObject* GetParentConnection(UObject* Connection)
	{
		(void)Connection;
		return nullptr;
	}
	// Whether the connection has its control channel (channel 0), whether
	// that channel is closing, and whether the connection may send now.
	virtual bool HasControlChannel(UObject* Connection)
	{
		(void)Connection;
		return false;
	}
	virtual bool IsControlChannelClosing(UObject* Connection)
	{
		(void)Connection;
		return false;
	}
	virtual bool IsReadyToSend(UObject* Connection)
	{
		(void)Connection;
		return false;
	}
	// Sends a call of Function on Actor over the connection: its
	// parameters come from Parms, or from the code of Stack when it is
	// given; bOpenChannel opens the actor's channel when it has none.
	virtual void SendRemoteFunction(AActor* Actor, UObject* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel)
	{
		(void)Actor;
		(void)Connection;
		(void)Function;
		(void)Parms;
		(void)Stack;
		(void)bOpenChannel;
	}
	// Readies the driver for a server travel (its pre-travel operation).
	virtual void PreTravel(UObject* Driver) { (void)Driver; }
	// The driver's network number as text (the ad hoc driver gives its
	// six-byte adapter address as "%02X.%02X.%02X.%02X.%02X.%02X");
	// empty when it has none.
	virtual void GetNetworkNumber(UObject* Driver, FString& Out)
	{
		(void)Driver;
		(void)Out;
	}
	// The driver forgets a destroyed actor.
	virtual void NotifyActorDestroyed(UObject* Driver, AActor* Actor)
	{
		(void)Driver;
		(void)Actor;
	}
	// Sends one line of text through the connection's control channel
	// (its text output); and whether the URL the connection was opened
	// with has the option (FURL::HasOption).
	virtual void SendConnectionText(UObject* Connection, const TCHAR* Text)
	{
		(void)Connection;
		(void)Text;
	}
	virtual bool ConnectionURLHasOption(UObject* Connection, const TCHAR* Option)
	{
		(void)Connection;
		(void)Option;
		return false;
	}
	// A connection's remote address as text; left empty when it has none.
	virtual void GetRemoteAddress(UObject* Connection, FString& Out)
	{
		(void)Connection;
		(void)Out;
	}

	// What the game engine's map loading and travel ask of a pending level
	// (a UNetPendingLevel, whose drivers ULevelBase holds) and its package
	// map:
	// - gets the package loader of each entry of the map (with the entry's
	//   GUID) and verifies them; answers the first entry's package (the
	//   map's parent), null for an empty map;
	virtual UObject* LinkPackageMapLoaders(UPackageMap* Map)
	{
		(void)Map;
		return nullptr;
	}
	// - whether the pending level plays alone (its lone-player state);
	virtual bool IsLonePlayer(UObject* PendingLevel)
	{
		(void)PendingLevel;
		return false;
	}
	// - recomputes the package map and tells the server connection the
	//   local generation of each entry whose generation differs ("HAVE
	//   GUID=%s GEN=%i");
	virtual void SendPackageGenerations(UPackageMap* Map, UObject* Connection)
	{
		(void)Map;
		(void)Connection;
	}
	// - makes Notify the driver's notify target;
	virtual void SetDriverNotify(UObject* Driver, class FLevelNetNotify* Notify)
	{
		(void)Driver;
		(void)Notify;
	}
	// - sends what is queued on a connection.
	virtual void FlushConnection(UObject* Connection) { (void)Connection; }
	// - the game ends right after its quit notices: a driver whose frames
	//   a peer paces tells the peer not to wait for its next one.
	virtual void NotifyGameEnds(UObject* Driver) { (void)Driver; }

	// What travel asks for a URL on a server: a new pending level (a
	// UNetPendingLevel in the transient package) that connects Engine to
	// it, or null when there is no network at all; and the text of what
	// went wrong in a pending level (left empty when nothing did).
	virtual ULevelBase* CreatePendingLevel(UObject* Engine, const FURL& URL)
	{
		(void)Engine;
		(void)URL;
		return nullptr;
	}
	virtual void GetPendingLevelError(ULevelBase* PendingLevel, FString& Out)
	{
		(void)PendingLevel;
		(void)Out;
	}
	// After a memory image restore: the socket of a level's net driver (a
	// listening level, or a pending level's connection) is made again for
	// URL, as sockets do not survive in an image.
	virtual void ReopenLevelNetSocket(ULevelBase* Level, const FURL& URL)
	{
		(void)Level;
		(void)URL;
	}

	// What the game engine's commands ask of a driver and a pending level:
	// the driver's client connections (a host's), by index from 0, and the
	// pending level's skip operation (true when the file it is receiving
	// can be skipped, which it then does).
	virtual INT GetClientConnectionCount(UObject* Driver)
	{
		(void)Driver;
		return 0;
	}
	virtual UObject* GetClientConnection(UObject* Driver, INT Index)
	{
		(void)Driver;
		(void)Index;
		return nullptr;
	}
	virtual bool SkipPendingFile(ULevelBase* PendingLevel)
	{
		(void)PendingLevel;
		return false;
	}
	// What the game engine's tick asks of a pending level each frame: its
	// tick; whether it is ready to join (the connection succeeded, no file
	// is still needed and the join has not been sent); and sending the
	// join.
	virtual void TickPendingLevel(ULevelBase* PendingLevel, FLOAT DeltaSeconds)
	{
		(void)PendingLevel;
		(void)DeltaSeconds;
	}
	virtual bool IsReadyToJoin(ULevelBase* PendingLevel)
	{
		(void)PendingLevel;
		return false;
	}
	virtual void SendJoin(ULevelBase* PendingLevel) { (void)PendingLevel; }

	// The level's network halves whose bodies are networking's
	// (net/login/): a control-channel line that reached a loaded level (a
	// server's login and split-screen lines, or a joined client's lines
	// from its server); and the server's tick of one client connection,
	// whose package list and welcome come before replication (the count of
	// actors replicated).
	virtual void LevelReceivedText(ULevel* Level, UObject* Connection, const TCHAR* Text)
	{
		(void)Level;
		(void)Connection;
		(void)Text;
	}
	virtual INT ServerTickConnection(ULevel* Level, UObject* Connection, FLOAT DeltaSeconds)
	{
		(void)Level;
		(void)Connection;
		(void)DeltaSeconds;
		return 0;
	}
	// The level's own network operations, whose bodies are networking's
	// (net/level/): listening (1, or 0 with Error set), the network half of
	// the level's commands (the drivers first, then "NETSPLIT"; 1 when
	// handled), the client's and the server's per-frame steps, and the driver's dispatch and flush around the
	// level's tick.
	virtual INT ListenLevel(ULevel* Level, FString& Error)
	{
		(void)Level;
		(void)Error;
		return 0;
	}
	virtual UBOOL ExecLevelCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Level;
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	virtual void ClientNetStep(ULevel* Level) { (void)Level; }
	virtual void ServerNetStep(ULevel* Level) { (void)Level; }
	virtual void TickDispatch(UObject* Driver, FLOAT DeltaSeconds)
	{
		(void)Driver;
		(void)DeltaSeconds;
	}
	virtual void TickFlush(UObject* Driver) { (void)Driver; }
	// The level tick's connection-failure checks (the WLAN switch turned
	// off, a timed-out server, a lost ad hoc link): the connection-failure
	// page opens once.
	virtual void CheckConnectionFailures(ULevel* Level) { (void)Level; }
	// Demos (the level tick's demo halves): the demo driver's frame clock
	// (a player's: the recorded delta replaces DeltaSeconds; a recorder's:
	// true when this frame is recorded), the recording pass over the
	// level's actors, and playback's step after the driver's dispatch (a
	// demo that ended leaves for the entry level).
	virtual bool UpdateDemoTime(UObject* Driver, FLOAT& DeltaSeconds)
	{
		(void)Driver;
		(void)DeltaSeconds;
		return false;
	}
	virtual void DemoRecordStep(ULevel* Level) { (void)Level; }
	virtual void DemoPlaybackStep(ULevel* Level) { (void)Level; }
	// A channel's type (CHANNEL_*), its index and whether its connection's
	// driver is a client's; false for an object that is no channel.
	virtual bool DescribeChannel(UObject* Channel, INT& Type, INT& Index, bool& bClient)
	{
		(void)Channel;
		(void)Type;
		(void)Index;
		(void)bClient;
		return false;
	}
};

// The link as the level reaches it; never null.
extern FNetDriverLink* NetDriverLink;
// Installs a link; null puts the do-nothing base back.
void SetNetDriverLink(FNetDriverLink* Link);
