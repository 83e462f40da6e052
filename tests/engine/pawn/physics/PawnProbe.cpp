/*
 * Builds two script classes at run time over native probe classes, so that pawn physics tests can
 * read back which events were raised and with what wall data. SetUp has to run first, since
 * PlacePawn and Possess construct from the classes it stores. Both CallEvent overrides record the
 * call and answer it natively, without running the script function.
 */
#include "tests/engine/pawn/physics/PawnProbe.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Volumes.h"

IMPLEMENT_CLASS(AProbePawn, "EngineTest", "ProbePawn", 0)
IMPLEMENT_CLASS(AProbeController, "EngineTest", "ProbeController", 0)

namespace
{
	// Laid over the raw Parms block of the wall events, so field order and types must match what
	// the caller passes.
	struct FWallParms
	{
		FVector HitNormal;
		AActor* Wall;
		UBOOL ReturnValue;
	};

	void AddEvents(UClass* Class, std::initializer_list<const TCHAR*> Events)
	{
		for (const TCHAR* Event : Events)
		{
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
	}

	FProbeEvent Heard(AActor* Receiver, UFunction* Function, void* Parms)
	{
		FProbeEvent E;
		E.Receiver = Receiver->GetName();
		E.Name = Function->GetName();
		// Parms is read for these two names only; other events may carry a different layout or
		// none.
		if (E.Name == "HitWall" || E.Name == "NotifyHitWall")
		{
			E.Normal = ((FWallParms*)Parms)->HitNormal;
			E.Other = ((FWallParms*)Parms)->Wall;
		}
		return E;
	}
}

void AProbePawn::CallEvent(UFunction* Function, void* Parms)
{
	if (IsPendingDelete())
		return;
	ProbeEvents.push_back(Heard(this, Function, Parms));
	// Physics changes inside the call, so the code that raised the event resumes with the new mode
	// already set.
	if (Function->GetFName() == FName("PlayWaiting") && ModeOnPlayWaiting != PM_None)
		Physics = ModeOnPlayWaiting;
}

void AProbeController::CallEvent(UFunction* Function, void* Parms)
{
	ProbeEvents.push_back(Heard(this, Function, Parms));
	if (Function->GetFName() == FName("NotifyHitWall"))
		((FWallParms*)Parms)->ReturnValue = bTakesHitWall;
}

void AProbeController::NotifyPawnHitWall(FVector HitNormal, AActor* HitActor)
{
	(void)HitActor;
	PawnHitWallCount++;
	PawnHitWallNormal = HitNormal;
}

void PawnPhysicsRoom::SetUp()
{
	PhysicsRoom::SetUp();
	PawnClass = MakeScriptClass(Map, "Walker", AProbePawn::GetClassObject());
	AddEvents(PawnClass, {"HitWall", "PlayWaiting", "Falling"});
	FinishScriptClass(PawnClass);
	ControllerClass = MakeScriptClass(Map, "Mind", AProbeController::GetClassObject());
	AddEvents(ControllerClass, {"NotifyHitWall", "NotifyJumpApex"});
	FinishScriptClass(ControllerClass);
	if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
		Volume->WalkingFriction = 0.f;
}

AProbePawn* PawnPhysicsRoom::PlacePawn(const TCHAR* Name, const FVector& Location, BYTE Mode, FLOAT Radius, FLOAT Height)
{
	auto* P = (AProbePawn*)UObject::ConstructObject(PawnClass, Map, FName(Name), 0);
	P->Shape = Cylinder;
	P->ActorFlags1 |= AActor::bIsPawn;
	P->ActorFlags5 |= AActor::bLivingCharacter;
	P->Health = 100;
	P->Mass = 100.f;
	P->GroundSpeed = 600.f;
	P->AccelRate = 2048.f;
	P->SpeedScale = 1.f;
	Settle(P, Location, ProbeBlocking, Radius, Height);
	// Set after Settle, so the requested mode is the one that stands.
	P->Physics = Mode;
	return P;
}

AProbeController* PawnPhysicsRoom::Possess(AProbePawn* Pawn, bool bPlayer)
{
	auto* C = (AProbeController*)UObject::ConstructObject(ControllerClass, Map, FName(), 0);
	C->OwningLevel = Level;
	C->Level = Info;
	if (bPlayer)
	{
		C->ActorFlags1 &= ~AActor::bIsAIController;
		C->ActorFlags3 |= AActor::bIsPlayerController;
	}
	else
		C->ActorFlags1 |= AActor::bIsAIController;
	// Plain assignments link both ways, so possessing adds nothing to ProbeEvents.
	C->Pawn = Pawn;
	Pawn->Controller = C;
	return C;
}
