#pragma once
// The login's test world: an engine that records its progress messages,
// a net driver class for pending levels that joins the test transport,
// and a listening server level whose driver's one client connection is
// the transport's server end.
#include "core/config/ConfigCache.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/Level.h"
#include "net/login/NetPendingLevel.h"
#include "tests/support/TestNetTransport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// An engine whose progress messages are kept as "message|title|seconds".
class ULoginTestEngine : public UEngine
{
	DECLARE_CLASS(ULoginTestEngine, UEngine, UObject)
public:
	std::vector<std::string> Progress;
	ULoginTestEngine() {}
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override;
	// Server and client answer alike, as the game engine's does.
	INT ChallengeResponse(INT Challenge) override { return Challenge * 31 + 7; }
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

class LoginTest : public ::testing::Test
{
protected:
	std::unique_ptr<FTestNetLink> Link;
	std::unique_ptr<FConfigCacheIni> Config;
	FConfigCache* SavedConfig = nullptr;
	UBOOL SavedStarted = 0;
	std::string SavedIni;
	ULoginTestEngine* Engine = nullptr;
	ULevel* ServerLevel = nullptr;
	FServerLevelNotify ServerLevelNotify;

	void SetUp() override;
	void TearDown() override;

	// A pending level made as travel makes it, for the URL text.
	UNetPendingLevel* MakePending(const TCHAR* URLText);
	UNetPendingLevel* MakePending(const FURL& URL);
	// One frame of the pending level as the engine's tick runs it, then
	// the server's side of the transport.
	void PendingFrame(UNetPendingLevel* Pending, FLOAT DeltaSeconds);
	// Lines the server end sends the client, delivered within a frame.
	void ServerSays(UNetPendingLevel* Pending, const std::vector<std::string>& Lines);

	// The listening level takes the server end's lines (its driver's
	// notify object), the transport's client keeps what it hears.
	void MakeServerLevel();
	// Frames of the transport with the server level's package stage
	// ticked as the server's network step ticks it.
	void ServerFrames(INT Count);
	// Lines sent from the client end to the server level, with the frames
	// that carry them and the answers back.
	void ClientSays(const std::vector<std::string>& Lines, INT Frames = 3);
	// The lines the client end heard from the server, and forgets them.
	std::vector<std::string> TakeClientLines();
	// The client's "LOGIN" line with the right answer to the server's
	// challenge (after a "HELLO").
	std::string GoodLogin(const std::string& URL = "M01?Name=P");
	// Adds Count packages to the server driver's master map.
	void AddServerPackages(INT Count);
};
