#pragma once
// Test support for actor replication: the engine's script package and a
// small package "NetProbe" (a script class over Actor with replicated values
// and calls) loaded from files, so that package maps name their classes,
// and levels as a listening server and a client see them.
#include "engine/actor/Actor.h"
#include "engine/level/Level.h"
#include "tests/support/TestNetTransport.h"

#include <string>

// The probe class "NetProbe": Score and Marks (an int and two ints, sent
// while Role is authority),
// Heard (int, local), bAllow (bool, local); the calls ServerTell(int) (to
// the server while Role is below authority), ClientHear(int) (simulated,
// to the client while Role is authority) and ServerRefused(int) (sent
// while bAllow), each storing its value in Heard; the replicated native
// ServerNote(int) (to the server while Role is below authority, never run
// here) and NoteAndMark(int Value), which calls ServerNote(Value) and then
// sets Heard to 5. Its defaults: remote role 2.
const std::string& NetProbePackageBytes();

// A fresh object system with the engine and network classes, "Core",
// "Engine" and "NetProbe" loaded from their files, the engine link's
// default primitive set and scripts enabled; the probe class, or null.
UClass* StartNetProbeWorld();
// Puts back the engine link and stops the object system.
void StopNetProbeWorld();
// Adds the loaded packages to a connection's package map, in the same
// order on every machine, and numbers them.
void ShareNetProbePackages(UPackageMap* Map);
// A level in a package of its own with its level info (the net mode
// given) that has begun play.
ULevel* MakeNetLevel(const TCHAR* Name, BYTE NetMode);

// A level as a listening level or a client sees it: spawned actors go to
// it, actor channels open, and (with bAccept) connections are accepted.
class FLevelTestNotify : public FTestNetNotify
{
public:
	ULevel* Level = nullptr;
	bool bAccept = false;
	ULevel* GetNotifyLevel() override { return Level; }
	INT CanAcceptConnection() override { return bAccept ? 1 : 0; }
};
