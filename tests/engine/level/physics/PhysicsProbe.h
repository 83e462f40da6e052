#pragma once
// The box room with a level info, and probe actors whose script part
// answers the physics events: each event is recorded with its parameters,
// and a "HitWall" handler can stop the actor.
#include "devkit/bsp/BspBuilder.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "tests/engine/level/ShapedActor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One event as the probe heard it.
struct FProbeEvent
{
	std::string Receiver;
	std::string Name;
	FVector Normal;
	UObject* Other = nullptr;
	INT Byte = -1;
};

// A probe: the events it hears, and switches the physics asks about.
class APhysicsProbe : public AShapedActor
{
	DECLARE_CLASS(APhysicsProbe, AShapedActor, UObject)
public:
	UBOOL bActsAsMover = 0;
	// Whether the "HitWall" handler stops the actor.
	UBOOL bStopOnHitWall = 1;
	// PassThroughHit answers true this many times, and takes the hit
	// actor's collision away (as a shrinking projectile would fly on;
	// world geometry stays).
	INT PassThroughs = 0;
	// Teleports 30 units along +X whenever something bumps into it.
	UBOOL bFleesBumps = 0;
	// The "HitWall" handler mirrors the velocity off the wall, as a
	// bouncing script does.
	UBOOL bMirrorsOffWalls = 0;
	// The handler of this event destroys the probe (after the above);
	// DestroyedAt is where it was then.
	FName DestroyOn;
	FVector DestroyedAt;
	// How deep its step-ups nested, now and at most.
	INT StepUpDepth = 0;
	INT MaxStepUpDepth = 0;
	APhysicsProbe() {}
	void StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit) override;
	void CallEvent(UFunction* Function, void* Parms) override;
	UBOOL IsMover() override { return bActsAsMover; }
	// The flags and source of the last check that asked whether it may
	// hit the probe.
	DWORD LastTraceFlags = 0;
	AActor* LastTraceSource = nullptr;
	// Acting as a mover, it answers the checks that ask for movers (0x2),
	// as a mover's own trace filter does.
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
	UBOOL PassThroughHit(AActor* HitActor) override;
};

// Every event the probes heard, in order.
extern std::vector<FProbeEvent> ProbeEvents;
// Runs, when set, after a probe heard an event and its handler ran (as a
// script reacting to it would); the room clears it.
extern std::function<void(APhysicsProbe*, const FProbeEvent&)> ProbeEventHook;
// The names of the events heard, joined by spaces.
std::string ProbeEventNames();

struct PhysicsRoom : public testing::Test
{
	UPackage* Map = nullptr;
	UClass* ProbeClass = nullptr;
	UClass* DecorationClass = nullptr;
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;
	UPrimitive* Cylinder = nullptr;
	static constexpr FLOAT Gravity = -950.f;

	void SetUp() override;
	void TearDown() override;
	// A fresh object system with the engine classes registered; a fixture
	// whose script reads engine properties loads their script parts here.
	virtual void StartObjects();
	// The rooms of the level's model: the box room unless a fixture builds
	// another map.
	virtual std::vector<FBspRoom> Rooms() const;
	// A probe standing in the room (zone and physics volume found), with
	// the room's gravity; Bits are added to its collision flags.
	APhysicsProbe* Place(const TCHAR* Name, const FVector& Location, DWORD Bits, FLOAT Radius = 20.f, FLOAT Height = 20.f);
	// A decoration of the script class over ADecoration, placed the same way.
	ADecoration* PlaceDecoration(const TCHAR* Name, const FVector& Location, FLOAT Radius, FLOAT Height);
	// Runs the actor's physics in steps of DeltaSeconds until it leaves
	// Mode or MaxSteps ran; answers the steps run.
	INT RunWhile(AActor* Actor, BYTE Mode, FLOAT DeltaSeconds, INT MaxSteps);
	void Settle(AActor* A, const FVector& Location, DWORD Bits, FLOAT Radius, FLOAT Height);
};

constexpr DWORD ProbeBlocking = AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld |
	AActor::bBlockExtentTraces | AActor::bBlockRayTraces;
