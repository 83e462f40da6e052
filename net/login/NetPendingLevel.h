#pragma once
#include "engine/level/PendingLevel.h"

class UNetConnection;
class UNetDriver;

// The client's side of the login: a pending level whose net driver (the
// class "ini:Engine.Engine.NetworkDevice" names) connects to the server of
// its URL, says "HELLO" (or "GETMAPFILE"), answers the challenge with its
// speed and "LOGIN", collects the server's packages from its "USES" lines
// and is welcomed; the engine then loads the map, and the pending level
// sends "JOIN" and hands its drivers to the new level. While one exists
// only control bunches open channels (GNetPendingLevelActive).
class UNetPendingLevel : public UPendingLevel
{
	DECLARE_CLASS(UNetPendingLevel, UPendingLevel, UObject)
public:
	// Seconds spent while the server connection is pending; past this the
	// login gives up.
	FLOAT ConnectSeconds = 0.f;
	static constexpr FLOAT PendingTimeOutSeconds = 30.f;

	UNetPendingLevel() {}
	// Makes and connects the driver; NetDriver stays null when that fails
	// (the driver's text, if any, in ErrorText). Then the first line.
	void Connect(UObject* InEngine, const FURL& InURL);
	void Destroy() override;

	UNetDriver* GetDriver() const;
	UNetConnection* GetServerConnection() const;
	// Once a frame from the engine's tick: the connect time, the failure
	// checks, the driver's receive pass and flush.
	void Tick(FLOAT DeltaSeconds);
	void SendJoin();
	// Skips the file being received when its download agrees.
	UBOOL TrySkipFile();
	// Whether the engine may load the map now.
	bool IsReadyToJoin() const { return Welcomed && PackagesNeeded == 0 && !JoinSent && ErrorText.IsEmpty(); }

	// The driver's notify object: no connections or channels accepted, the
	// server's lines, the downloads' results.
	INT CanAcceptConnection() override { return 0; }
	UBOOL CanOpenChannel(UObject* Channel) override
	{
		(void)Channel;
		return 0;
	}
	void ReceivedText(UObject* Connection, const TCHAR* Text) override;
	void FileReceived(UObject* Connection, INT PackageIndex, const TCHAR* Error, UBOOL bSkipped) override;

private:
	// Starts the first needed package of the server connection's map;
	// without one ends any download object.
	void RequestNextPackage(UNetConnection* Connection);
	// The line handlers that need more than a few words.
	void ReceivedUses(UNetConnection* Connection, const TCHAR* Rest);
	void ReceivedChallenge(UNetConnection* Connection, const TCHAR* Rest);
	void ReceivedDownloadMethod(UNetConnection* Connection, const TCHAR* Rest);
};

// Whether a pending level exists now (1 while a UNetPendingLevel lives).
extern BYTE GNetPendingLevelActive;
