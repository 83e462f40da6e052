#pragma once
// A server level and a client level in one object system, joined by the
// test transport: the engine's script package and a small package
// "NetProbe" (a script class over Actor with replicated values and calls)
// are loaded from files, so that both connections' package maps name
// their classes.
#include "engine/actor/Actor.h"
#include "engine/level/Level.h"
#include "net/channel/ActorChannel.h"
#include "tests/support/ActorChannelWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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
