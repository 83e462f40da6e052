#pragma once
// The login's test world, shared by the login tests and the control-line
// fuzz target: an engine that records its progress messages, a net driver
// class for pending levels that joins the test transport, a listening
// level as its driver's notify object, and a system ini that names the
// driver.
#include "core/config/ConfigCache.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/Level.h"
#include "tests/support/TestNetTransport.h"

#include <memory>
#include <string>
#include <vector>

// An engine whose progress messages are kept as "message|title|seconds".
class ULoginTestEngine : public UEngine
{
	DECLARE_CLASS(ULoginTestEngine, UEngine, UObject)
public:
	// Kept outside the object: the engine heap holding it is not searched
	// for the blocks it points to, so the leak checker would count them as
	// lost. Each login test and fuzz input starts it empty.
	static std::vector<std::string> Progress;
	ULoginTestEngine() {}
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override;
	// Server and client answer alike, as the game engine's does.
	INT ChallengeResponse(INT Challenge) override { return (INT)((DWORD)Challenge * 31u + 7u); }
};

// The driver a pending level makes from "ini:Engine.Engine.NetworkDevice"
// in these tests: its connect takes over the client end of Peer (pending,
// as a transport's new server connection is); without a peer it fails.
class ULoginTestDriver : public UNetDriver
{
	DECLARE_CLASS(ULoginTestDriver, UNetDriver, UObject)
public:
	static FTestNetLink* Peer;
	ULoginTestDriver() {}
	UBOOL InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error) override;
};

// The server level as its driver's notify object: the level takes every
// line; which connections and channels a listening level accepts comes
// with listening, so the transport's server rules stand in for those.
class FServerLevelNotify : public FTestNetNotify
{
public:
	ULevel* Level = nullptr;
	void ReceivedText(UObject* Connection, const TCHAR* Text) override { Level->ReceivedText(Connection, Text); }
};

// A system ini ("game.ini") that names the test driver as the network
// device, installed while the object lives; the previous one comes back.
class FLoginTestIni
{
public:
	FLoginTestIni();
	~FLoginTestIni();

private:
	FConfigCacheIni* Config = nullptr;
	FConfigCache* SavedConfig = nullptr;
	UBOOL SavedStarted = 0;
	std::string SavedIni;
};
