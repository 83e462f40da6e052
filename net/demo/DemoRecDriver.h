#pragma once
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"

class ULevel;

// A demo file (".dem") is a run of records, each a frame's delta time (a
// 32-bit float), its frame number and a byte count (32-bit signed), all
// little-endian, then that many bytes of one packet as the connection
// sends it. A recorded frame opens with an empty record; the packets of
// the frame follow with its number and delta.
namespace DemoFile
{
	constexpr INT HeaderBytes = 12;
	// The largest packet a recorder writes, and the playback buffer: a
	// record that claims more cannot be played and ends the demo.
	constexpr INT MaxPacketBytes = 512;
	constexpr INT PlaybackBufferBytes = 520;
	// The longest file name a demo keeps; a longer one is refused rather
	// than cut into another file's name.
	constexpr INT MaxFileNameChars = 255;
	// A recorded delta is held to this range before the pacing wait, so a
	// damaged file never stalls a frame.
	constexpr FLOAT MaxFrameDelta = 1.f;
}

// The demo driver's one connection: it talks to the file, not a socket.
// Recording, each packet it sends becomes a record; playing, it sends
// nothing (the driver feeds it the recorded packets). Always ready and
// self-acknowledged, 512-byte packets.
class UDemoRecConnection : public UNetConnection
{
	DECLARE_CLASS(UDemoRecConnection, UNetConnection, UObject)
public:
	UDemoRecConnection() {}
	// The connection's set-up for a driver and URL (the base's, then the
	// packet size and self-acknowledgement).
	void InitDemoConnection(UNetDriver* InDriver, const FURL& InURL);

	FString LowLevelGetRemoteAddress() override { return FString(); }
	FString LowLevelDescribe() override { return FString("Demo recording driver connection"); }
	void LowLevelSend(void* Data, INT Count) override;
	void FlushNet() override;
	INT IsNetReady(UBOOL Saturate) override
	{
		(void)Saturate;
		return 1;
	}
	// The base binding, then the controller is marked as the demo's own
	// (bDemoOwned).
	void HandleClientPlayer(UObject* Controller) override;
};

// A net driver whose only connection reads or writes a demo file.
// Recording (InitListen): the level listens on it, its connection is one
// more client of the local game, and the level's recording pass fills it.
// Playing (InitConnect): its connection is a server connection fed from
// the file at the recorded pace. It answers "DEMOREC", "DEMOPLAY" and
// "STOPDEMO" while it exists.
class UDemoRecDriver : public UNetDriver
{
	DECLARE_CLASS(UDemoRecDriver, UNetDriver, UObject)
public:
	FString DemoFilename;
	// The spectator class a recording server or single-player game spawns
	// (configuration).
	FString DemoSpectatorClass;
	FArchive* FileAr = nullptr;
	UBOOL bTimeDemo = 0;
	UBOOL bDemoEnded = 0;
	UBOOL bLoop = 0;
	FLOAT PlaybackStartTime = 0.f;
	FLOAT LastFrameTime = 0.f;
	INT FrameNum = 0;
	INT StartFrame = 0;
	FLOAT LastDeltaTime = 0.f;
	FURL LoopURL;
	FLOAT LastClientRecordTime = 0.f;
	FLOAT DemoFrameTime = 0.f;

	UDemoRecDriver() {}
	static void StaticConstructor(UObject* Defaults);

	// The file closes before the connection goes, so that a recording
	// ends with its last frame (not with the closing of its channels,
	// which would end the playback before the end of the file).
	void Destroy() override;
	void LowLevelDestroy() override;
	FString GetNetworkNumber() override { return FString(); }
	// Playback: a pending server connection on the file (1), or 0 with
	// "Couldn't open demo file %s for reading".
	UBOOL InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error) override;
	// Recording: an open client connection writing the file, welcomed by
	// the level with the demo's kind and tick rate, and the spectator (1);
	// 0 with "Couldn't open demo file %s for writing".
	UBOOL InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error) override;
	// Playback: the records of the current frame go to the server
	// connection (one a frame while it is pending); the end of the file,
	// a read error or a damaged record ends the demo.
	void TickDispatch(FLOAT DeltaSeconds) override;
	void TickFlush() override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	UBOOL IsDemoDriver() override { return 1; }

	// Once a frame before the dispatch. Playing: paces the frame to the
	// recorded delta, which replaces DeltaSeconds (0 answered). Recording:
	// true when a frame is recorded now (at most NetServerMaxTickRate a
	// second, every frame on a dedicated server), after its empty record.
	UBOOL UpdateDemoTime(FLOAT& DeltaSeconds);
	// The spectator of a recording server at the level's first player
	// start.
	void SpawnDemoRecSpectator(UNetConnection* Connection);

	// The level the driver serves (its notify object's), or null.
	ULevel* NotifyLevel() const;

private:
	void InitBase(const FURL& URL);
	void EndDemo();
	// One record's header fields, read in place; false at the end of the
	// file or on an error.
	bool ReadWord(void* Out);
};

// Where a demo of that name lies: a name with a device ("ms0:...") as it
// stands, any other in the save folder (the disc takes no files).
FString DemoFilePath(const FString& Name);

// Appends one record to a demo file.
void WriteDemoRecord(FArchive& Ar, FLOAT DeltaTime, INT Frame, const void* Data, INT Count);
