/*
 * Builds a small level in memory and supplies actors that log the events physics sends them. SetUp
 * makes the script classes, the level and its info actor and switches collision on; only then can
 * Place and PlaceDecoration put actors in, both through Settle. An event reaches a probe in
 * CallEvent, which logs it, runs its script body, calls the hook and then applies the reactions
 * the test asked for. The log and the hook are globals shared by all probes, so SetUp clears the
 * log and TearDown drops the hook.
 */
#include "tests/engine/level/physics/PhysicsProbe.h"
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/support/PackageFixture.h"

#include <algorithm>

IMPLEMENT_CLASS(APhysicsProbe, "EngineTest", "PhysicsProbe", 0)

std::vector<FProbeEvent> ProbeEvents;
// Runs after the script body. The record it gets lives in ProbeEvents, so a hook that adds to or
// clears that list must not use the reference afterwards.
std::function<void(APhysicsProbe*, const FProbeEvent&)> ProbeEventHook;

namespace
{
	// StopPhysics(): the "HitWall" handler's way of ending a flight.
	constexpr INT NATIVE_StopPhysics = 3141;

	DWORD execStopPhysics(UObject* Self, FFrame& Stack, void* Result)
	{
		(void)Result;
		// Steps over the end mark that EndParms wrote in AddEvents, so the script goes on at its
		// next statement.
		Stack.SkipEndOfParms();
		if (((APhysicsProbe*)Self)->bStopOnHitWall)
			((AActor*)Self)->SetPhysics(PM_None, nullptr, FVector(0.f, 0.f, 1.f));
		return NR_NoValue;
	}

	// The events a probe class answers; HitWall stops the actor.
	void AddEvents(UClass* Class)
	{
		for (const TCHAR* Event : {"HitWall", "Landed", "FellOutOfWorld", "PostTouch", "EndedRotation", "PhysicsChangedFor", "Bump", "InterpolateEnd"})
		{
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			if (std::string(Event) == "HitWall")
				Code.Native(NATIVE_StopPhysics).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
	}

	// Reads the raw parameter block by event name, so the casts have to match the layout the
	// sender uses: for HitWall the normal, then the wall. Events not named here are logged without
	// details.
	void Record(AActor* Receiver, UFunction* Function, void* Parms)
	{
		FProbeEvent E;
		E.Receiver = Receiver->GetName();
		E.Name = Function->GetName();
		if (E.Name == "HitWall")
		{
			struct FHitWallParms
			{
				FVector HitNormal;
				AActor* Wall;
			};
			E.Normal = ((FHitWallParms*)Parms)->HitNormal;
			E.Other = ((FHitWallParms*)Parms)->Wall;
		}
		else if (E.Name == "Landed")
			E.Normal = *(FVector*)Parms;
		else if (E.Name == "FellOutOfWorld")
			E.Byte = *(BYTE*)Parms;
		else if (E.Name == "PostTouch" || E.Name == "PhysicsChangedFor" || E.Name == "InterpolateEnd")
			E.Other = *(UObject**)Parms;
		ProbeEvents.push_back(E);
	}
}

void APhysicsProbe::CallEvent(UFunction* Function, void* Parms)
{
	// Bumps are handled first and are neither logged nor passed to the script, so they do not turn
	// up in ProbeEventNames.
	if (Function->GetFName() == NAME_Bump)
	{
		if (bFleesBumps)
			OwningLevel->TeleportActor(this, Location + FVector(30.f, 0.f, 0.f), false, true, false);
		return;
	}
	// The script machine tells a destroyed actor nothing.
	if (IsPendingDelete())
		return;
	Record(this, Function, Parms);
	AShapedActor::CallEvent(Function, Parms);
	if (ProbeEventHook)
		ProbeEventHook(this, ProbeEvents.back());
	if (bMirrorsOffWalls && Function->GetFName() == NAME_HitWall)
	{
		// Turns round the part of the velocity along the normal: (1000, 0, 600) against the normal
		// (-1, 0, 0) becomes (-1000, 0, 600).
		const FVector N = ProbeEvents.back().Normal;
		Velocity = Velocity - N * (2.f * (Velocity | N));
	}
	if (DestroyOn != FName() && Function->GetFName() == DestroyOn)
	{
		// Noted before the actor is destroyed, and destroying comes last so that nothing here
		// touches the actor afterwards.
		DestroyedAt = Location;
		OwningLevel->DestroyActor(this, 0);
	}
}

void APhysicsProbe::StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit)
{
	// Calls can nest, so the depth is taken back on return while the maximum keeps the peak.
	StepUpDepth++;
	MaxStepUpDepth = std::max(MaxStepUpDepth, StepUpDepth);
	AShapedActor::StepUp(GravDir, DesiredDir, Delta, Hit);
	StepUpDepth--;
}

UBOOL APhysicsProbe::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	LastTraceFlags = TraceFlags;
	LastTraceSource = Source;
	if (bActsAsMover)
		return (TraceFlags & TRACE_Movers) != 0;
	return AShapedActor::AcceptsTraceFrom(Source, TraceFlags);
}

UBOOL APhysicsProbe::PassThroughHit(AActor* HitActor)
{
	if (PassThroughs <= 0 || !HitActor)
		return 0;
	// Spent only on a hit with an actor. Unless that actor is world geometry, it also loses its
	// collision, so it no longer blocks later moves.
	PassThroughs--;
	if (!HasBits(HitActor->ActorFlags2, AActor::bWorldGeometry))
		HitActor->SetCollision(false, false, false);
	return 1;
}

std::string ProbeEventNames()
{
	std::string Names;
	for (const FProbeEvent& E : ProbeEvents)
		Names += (Names.empty() ? "" : " ") + E.Name;
	return Names;
}

void PhysicsRoom::StartObjects()
{
	StartPackageSystem();
	RegisterEngineClasses();
}

void PhysicsRoom::SetUp()
{
	StartObjects();
	RegisterNative(NATIVE_StopPhysics, &execStopPhysics);
	ScriptingEnabled = 1;
	ProbeEvents.clear();
	Map = UObject::CreatePackage(nullptr, "PhysicsMap");
	ProbeClass = MakeScriptClass(Map, "Probe", APhysicsProbe::GetClassObject());
	AddEvents(ProbeClass);
	FinishScriptClass(ProbeClass);
	DecorationClass = MakeScriptClass(Map, "Crate", ADecoration::GetClassObject());
	FinishScriptClass(DecorationClass);

	Level = MakeRoomsLevel(Map, Rooms());
	Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Info->ActorFlags2 |= AActor::bWorldGeometry;
	Info->KillHeight = -100000.f;
	Info->OwningLevel = Level;
	Info->Level = Info;
	Level->Actors.AddItem(Info);
	Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
	Level->SwitchActorCollision(1, 0);
	if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
	{
		Volume->Gravity = FVector(0.f, 0.f, Gravity);
		Volume->TerminalVelocity = 4000.f;
	}
}

std::vector<FBspRoom> PhysicsRoom::Rooms() const
{
	return BoxRoomFixture();
}

void PhysicsRoom::TearDown()
{
	ProbeEventHook = nullptr;
	// Collision goes off while the level still exists, before the package system stops.
	Level->SwitchActorCollision(0, 0);
	ScriptingEnabled = 0;
	StopPackageSystem();
}

void PhysicsRoom::Settle(AActor* A, const FVector& Location, DWORD Bits, FLOAT Radius, FLOAT Height)
{
	A->OwningLevel = Level;
	A->Level = Info;
	A->Location = Location;
	A->CollisionRadius = Radius;
	A->CollisionHeight = Height;
	A->Role = AActor::ROLE_Authority;
	A->ActorFlags3 |= AActor::bMovable;
	A->ActorFlags4 |= Bits;
	// Location and size are set before the hash gets the actor, since it files actors by the space
	// they take up.
	Level->Actors.AddItem(A);
	if (HasBits(Bits, AActor::bCollideActors))
		Level->Hash->AddActor(A);
	A->SetZone(0, 1);
}

APhysicsProbe* PhysicsRoom::Place(const TCHAR* Name, const FVector& Location, DWORD Bits, FLOAT Radius, FLOAT Height)
{
	auto* A = (APhysicsProbe*)UObject::ConstructObject(ProbeClass, Map, FName(Name), 0);
	A->Shape = Cylinder;
	Settle(A, Location, Bits, Radius, Height);
	return A;
}

ADecoration* PhysicsRoom::PlaceDecoration(const TCHAR* Name, const FVector& Location, FLOAT Radius, FLOAT Height)
{
	auto* A = (ADecoration*)UObject::ConstructObject(DecorationClass, Map, FName(Name), 0);
	Settle(A, Location, ProbeBlocking, Radius, Height);
	return A;
}

// The mode is checked before each step, so an actor in another mode gives 0. A result of MaxSteps
// does not tell whether the mode ended, so callers check Physics.
INT PhysicsRoom::RunWhile(AActor* Actor, BYTE Mode, FLOAT DeltaSeconds, INT MaxSteps)
{
	INT Steps = 0;
	while (Actor->Physics == Mode && Steps < MaxSteps)
	{
		Actor->PerformPhysics(DeltaSeconds);
		Steps++;
	}
	return Steps;
}
