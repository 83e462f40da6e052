#pragma once
// The login's tests: a pending level over the test transport, and a
// listening server level whose driver's one client connection is the
// transport's server end (tests/support/LoginWorld.h).
#include "net/login/NetPendingLevel.h"
#include "tests/support/LoginWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class LoginTest : public ::testing::Test
{
protected:
	std::unique_ptr<FTestNetLink> Link;
	std::unique_ptr<FLoginTestIni> Ini;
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
