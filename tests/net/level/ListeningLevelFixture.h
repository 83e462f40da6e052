#pragma once
// A map read from its package file that listens through its own Listen on
// the ad hoc driver over loopback, as a host's level does; other consoles
// are PDP sockets of the same instance (FAdhocProbe), whose first datagram
// opens a client connection on the level's driver. Each test names its own
// instance, so that tests on loopback run side by side.
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/connection/NetConnection.h"
#include "tests/support/AdhocInstance.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class ListeningLevelTest : public ::testing::Test
{
protected:
	UClass* ProbeClass = nullptr;
	ULevel* Level = nullptr;
	std::unique_ptr<FAdhocInstance> Adhoc;
	std::unique_ptr<FConfigCacheIni> Cache;
	FConfigCache* SavedCache = nullptr;
	FFileManager* SavedPlatform = nullptr;
	FFileManager* SavedGlobal = nullptr;

	// The driver's settings of the ini the world starts with.
	static std::string DefaultIni();
	// The world (engine, network and "IpDrv" classes, the probe package),
	// the ini, the ad hoc session on Instance, and the loaded map (not yet
	// listening).
	void StartWorld(const char* Instance, const std::string& Ini = DefaultIni());
	void TearDown() override;

	UTcpNetDriver* Driver() const { return Cast<UTcpNetDriver>(Level->NetDriver); }
	// Listens; false when Listen refused (the reason in Error).
	bool Listen(FString& Error);
	// A client connection opened by the probe's first datagram, sharing the
	// probe package, with a player controller at the origin looking along
	// +X (a logged-in player, as the login leaves it).
	UNetConnection* Join(FAdhocProbe& Probe);
	// One level frame of Seconds; the probe is heard from first.
	void Frame(FAdhocProbe& Probe, FLOAT Seconds);
	AActor* SpawnProbe(const FVector& Location);

private:
	INT NextPacket = 1;
};
