/*
 * Builds the fixture that pawn tests run in: a script class with event handlers that do nothing,
 * controlled pawns made from it, and water volumes. SetUp must come first, since PlaceWalker
 * constructs its pawns from the class made there. Run then steps a pawn, and events raised on the
 * way pass through CallEvent, which logs them and may switch the physics mode.
 */
#include "tests/engine/pawn/physics/PawnWalkRoom.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/level/CollisionHash.h"
#include "tests/engine/level/SolidBox.h"

IMPLEMENT_CLASS(APhysicsTestPawn, "EngineTest", "PhysicsTestPawn", 0)
IMPLEMENT_CLASS(APhysicsTestController, "EngineTest", "PhysicsTestController", 0)

void APhysicsTestPawn::CallEvent(UFunction* Function, void* Parms)
{
	if (IsPendingDelete())
		return;
	FProbeEvent E;
	E.Receiver = GetName();
	E.Name = Function->GetName();
	// Parms is cast by event name, so the first parameter must be a byte for FellOutOfWorld and a
	// vector for HitWall.
	if (E.Name == "FellOutOfWorld")
		E.Byte = *(BYTE*)Parms;
	else if (E.Name == "HitWall")
		E.Normal = *(FVector*)Parms;
	// Logged before the handler runs, so an event raised inside it is listed after its cause.
	ProbeEvents.push_back(E);
	APawn::CallEvent(Function, Parms);
	if (bFliesWhenFalling && Function->GetFName() == NAME_Falling)
		SetPhysics(PM_Flying, nullptr, FVector(0.f, 0.f, 1.f));
	if (bFallsAtWalls && Function->GetFName() == NAME_HitWall)
		SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
}

void PawnWalkRoom::SetUp()
{
	PhysicsRoom::SetUp();
	PawnClass = MakeScriptClass(Map, "Walker", APhysicsTestPawn::GetClassObject());
	for (const TCHAR* Event : {"Falling", "FellOutOfWorld", "HitWall", "Landed", "PlayWaiting"})
	{
		UFunction* F = MakeFunction(PawnClass, Event, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	FinishScriptClass(PawnClass);
	// The standing size a pawn gets back when it stands up.
	APawn* Defaults = (APawn*)PawnClass->GetDefaultObject();
	Defaults->CollisionRadius = Radius;
	Defaults->CollisionHeight = Height;
	// With the walkers' BrakeRate of 100, friction 8 brakes by 800 units/s per second: 200 drops
	// to 192 in 0.01 s.
	if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
		Volume->WalkingFriction = 8.f;
}

APhysicsTestPawn* PawnWalkRoom::PlaceWalker(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT FloorZ, FLOAT FloorGap, DWORD Bits)
{
	auto* P = (APhysicsTestPawn*)UObject::ConstructObject(PawnClass, Map, FName(Name), 0);
	P->Shape = Cylinder;
	// Location is the cylinder's centre and Height its half height: floor 0 with a gap of 2.15
	// gives Z 42.15.
	Settle(P, FVector(X, Y, FloorZ + Height + FloorGap), Bits, Radius, Height);
	P->ActorFlags1 |= AActor::bIsPawn;
	P->GroundSpeed = 300.f;
	P->AirSpeed = 300.f;
	P->WaterSpeed = 200.f;
	P->AccelRate = 1000.f;
	P->BrakeRate = 100.f;
	P->SpeedScale = 1.f;
	P->m_flEncumberance = 1.f;
	P->SpeedPenalty = 1.f;
	P->SideSpeedScale = 0.8f;
	P->BackSpeedScale = 0.6f;
	P->CrouchedSpeedScale = 0.5f;
	P->Mass = 100.f;
	P->Health = 100;
	std::string ControllerName = std::string(Name) + "Controller";
	auto* C = (APhysicsTestController*)UObject::ConstructObject(APhysicsTestController::GetClassObject(), Map,
		FName(ControllerName.c_str()), 0);
	C->Pawn = P;
	P->Controller = C;
	P->Physics = PM_Walking;
	return P;
}

INT PawnWalkRoom::Run(APawn* Pawn, INT Frames, BYTE Mode, FLOAT DeltaTime)
{
	INT Ran = 0;
	// The mode is tested before each step, so the step that changes it still counts, and a pawn
	// starting in another mode returns 0.
	while (Ran < Frames && Pawn->Physics == Mode && !Pawn->IsPendingDelete())
	{
		Pawn->PerformPhysics(DeltaTime);
		Ran++;
	}
	return Ran;
}

APhysicsVolume* PawnWalkRoom::PlaceWater(const FVector& Min, const FVector& Max)
{
	auto* V = (APhysicsVolume*)UObject::ConstructObject(APhysicsVolume::GetClassObject(), Map, FName("Water"), 0);
	V->OwningLevel = Level;
	V->Level = Info;
	Level->Actors.AddItem(V);
	V->Brush = SolidBox(Map, Min, Max);
	SetUnitDrawScale(V);
	V->Priority = 10;
	V->PhysicsVolumeFlags |= APhysicsVolume::bWaterVolume;
	V->Gravity = FVector(0.f, 0.f, Gravity);
	V->TerminalVelocity = 4000.f;
	V->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces | AActor::bBlockRayTraces;
	// Filed in the hash last, once the brush and collision flags are set.
	Level->Hash->AddActor(V);
	return V;
}
