#pragma once
// A server level and a client level in one object system, joined by the
// test transport: the engine's script package and a small package
// "NetProbe" (a script class over Actor with replicated values and calls)
// are loaded from files, so that both connections' package maps name
// their classes.
#include "engine/actor/Actor.h"
#include "engine/level/Level.h"
#include "net/channel/ActorChannel.h"
#include "tests/support/TestNetTransport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// The probe class "NetProbe": Score (int, sent while Role is authority),
// Heard (int, local), bAllow (bool, local); the calls ServerTell(int) (to
// the server while Role is below authority), ClientHear(int) (to the
// client while Role is authority) and ServerRefused(int) (sent while
// bAllow), each storing its value in Heard. Its defaults: remote role 2.
const std::string& NetProbePackageBytes();

// A level as a listening level or a client sees it: spawned actors go to
// it, actor channels open.
class FLevelTestNotify : public FTestNetNotify
{
public:
	ULevel* Level = nullptr;
	ULevel* GetNotifyLevel() override { return Level; }
};

class ActorChannelTest : public ::testing::Test
{
protected:
	std::unique_ptr<FTestNetLink> Link;
	FLevelTestNotify ServerNotify, ClientNotify;
	ULevel* ServerLevel = nullptr;
	ULevel* ClientLevel = nullptr;
	UClass* ProbeClass = nullptr;

	void SetUp() override;
	void TearDown() override;

	// A level in a package of its own with its info (the net mode given).
	ULevel* MakeLevel(const TCHAR* Name, BYTE NetMode);
	// A probe spawned on the server.
	AActor* SpawnProbe(const FVector& Location = FVector(0.f, 0.f, 0.f));
	// The server's channel for the actor, opened and bound.
	UActorChannel* OpenServerChannel(AActor* Actor);
	// The client's channel at an index and its actor.
	UActorChannel* ClientChannel(INT Index);
	// Frames of the transport (each: dispatch, delivery, flush).
	void Steps(INT Count = 2);
	// Property and function of the probe class by name.
	UProperty* ProbeProperty(const TCHAR* Name);
	INT& IntOf(AActor* Actor, const TCHAR* Name);
};
