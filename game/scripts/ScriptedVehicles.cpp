// The triggered script's vehicle actions: a tank turned toward what its
// controller looks at, waited for at a destination, sent along a path of
// navigation points named by tags, and asked whether it arrived. Only the
// offline build carries their work; online they read their operands and
// return (VehicleIsAtDestination false), so one script package runs in
// both builds.
#include "core/base/BuildConfig.h"
#include "core/base/OutputDevice.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"
#include "game/vehicles/JexVehicle.h"
#include "game/vehicles/TankController.h"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{

	AjexSVehicle* AsTank(UObject* O)
	{
		AjexSVehicle* V = Cast<AjexSVehicle>(O);
		return V && V->Controller ? V : nullptr;
	}

	void StopVehicle(APawn* P)
	{
		if (AjexVehicle* V = Cast<AjexVehicle>(P))
		{
			V->Throttle = 0.f;
			V->Steering = 0.f;
		}
	}

	bool AtNode(APawn* V, UActorLite* Node) { return V->ReachedDestination(Node->Location - V->Location, (AActor*)Node) != 0; }

	FVehiclePath* FindPath(ALevelInfo* Info, const APawn* V)
	{
		if (!Info)
			return nullptr;
		for (FVehiclePath& Path : Info->VehiclePaths)
			if (Path.Vehicle == V)
				return &Path;
		return nullptr;
	}

	const TCHAR* TagText(FName Tag) { return Tag.GetText(); }

	// A tank wait's actor that is no longer there: never given, or
	// destroyed (its references are cleared only at the level's clean-up,
	// which may come frames later).
	bool Gone(AActor* A) { return !A || A->IsPendingDelete(); }

	// The waited tank, while it is there and still driven by a controller.
	APawn* DrivenTank(APawn* V) { return Gone(V) || Gone(V->Controller) ? nullptr : V; }
}

void ATriggeredScript::FollowVehiclePath(APawn* Vehicle, TArray<FName>* Tags)
{
	if (!Vehicle || !Tags)
	{
		GlobalLog->Logf("ERROR!!! ACTION_VehicleFollowPath - MyVehicle is NULL or VehiclePathTags is NULL!");
		return;
	}
	if (!Vehicle->Controller)
	{
		GlobalLog->Logf("ERROR!!! ACTION_VehicleFollowPath - MyVehicle %s Controller is NULL!", Vehicle->GetName());
		return;
	}
	if (Tags->Num == 0)
	{
		GlobalLog->Logf("ERROR!!! ACTION_VehicleFollowPath - MyVehicle %s VehiclePathTags array is empty!", Vehicle->GetName());
		return;
	}
	if (!Level)
		return;
	FVehiclePath* Path = FindPath(Level, Vehicle);
	if (Path && !Path->bDone)
		return;
	if (!Path)
		Path = &Level->VehiclePaths[Level->VehiclePaths.Add()];
	*Path = FVehiclePath();
	Path->Vehicle = Vehicle;
	Path->Tags = Tags;
	Path->Owner = this;
	UActorLite* First = FindNavPointMatchingTag((*Tags)[0]);
	if (!First)
		GlobalLog->Logf("ERROR!!! %s - Can't find PathNode for Vehicle %s with Tag = %s", GetName(), Vehicle->GetName(), TagText((*Tags)[0]));
	else
	{
		Path->CurrentNode = First;
		UActorLite* Last = FindNavPointMatchingTag((*Tags)[Tags->Num - 1]);
		if (!Last)
			GlobalLog->Logf("ERROR!!! %s - Can't find PathNode for Vehicle with Tag = %s", GetName(), TagText((*Tags)[Tags->Num - 1]));
		else
		{
			Path->LastNode = Last;
			if (!AtNode(Vehicle, Last))
				return;
		}
	}
	StopVehicle(Vehicle);
	Path->bDone = 1;
}

void ATriggeredScript::DriveVehiclePaths()
{
	if (!IsOfflineBuild() || !Level)
		return;
	TArray<FVehiclePath>& Paths = Level->VehiclePaths;
	for (INT i = Paths.Num - 1; i >= 0; i--)
	{
		FVehiclePath& Path = Paths[i];
		if (Path.bDone)
			continue;
		APawn* V = Path.Vehicle;
		// A destroyed vehicle is still an object until the next collection:
		// its record goes at the first pass after.
		if (!V || V->IsPendingDelete())
		{
			Paths.Remove(i);
			continue;
		}
		if (!V->Controller || !Path.LastNode || !Path.CurrentNode || !Path.Tags)
		{
			StopVehicle(V);
			Paths.Remove(i);
			continue;
		}
		if (!V->MoveTowardGoal(Path.CurrentNode->Location, nullptr))
			continue;
		if (Path.CurrentNode == Path.LastNode)
		{
			StopVehicle(V);
			Path.bDone = 1;
			continue;
		}
		// The tags are read within their current count: the script may
		// have shortened its array meanwhile.
		if (Path.TagIndex + 1 >= Path.Tags->Num)
			continue;
		Path.TagIndex++;
		const FName Tag = (*Path.Tags)[Path.TagIndex];
		Path.CurrentNode = FindNavPointMatchingTag(Tag);
		if (Path.CurrentNode)
			V->MoveTowardGoal(Path.CurrentNode->Location, nullptr);
		else
		{
			GlobalLog->Logf("ERROR!!! %s - Can't find PathNode for Vehicle %s with Tag = %s", GetName(), V->GetName(), TagText(Tag));
			StopVehicle(V);
			Path.bDone = 1;
		}
	}
}

void ATriggeredScript::FinishOwnVehiclePaths()
{
	if (!Level)
		return;
	TArray<FVehiclePath>& Paths = Level->VehiclePaths;
	for (INT i = Paths.Num - 1; i >= 0; i--)
		if (Paths[i].Owner == this)
		{
			APawn* V = Paths[i].Vehicle;
			if (V && !V->IsPendingDelete())
				StopVehicle(V);
			Paths.Remove(i);
		}
}

bool ATriggeredScript::VehicleIsAtDestination(APawn* Vehicle)
{
	if (!IsOfflineBuild() || !Vehicle)
		return false;
	FVehiclePath* Path = FindPath(Level, Vehicle);
	if (!Path || Path->bDone)
		return true;
	if (Path->LastNode && AtNode(Vehicle, Path->LastNode))
	{
		Path->bDone = 1;
		return true;
	}
	return false;
}

DWORD ATriggeredScript::execACTION_WaitForTankMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	UObject* Tank = Stack.ReadObjectParm();
	AActor* Destination = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	AjexSVehicle* V = AsTank(Tank);
	if (!IsOfflineBuild() || !V || !Destination)
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->WaitPawn = V;
	Self->WaitDestination = Destination;
	StartScriptWait(Self, LATENT_ScriptWaitForTankMoveTo);
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForTankMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (!IsOfflineBuild())
		return NR_NoValue;
	// A tank or target destroyed, or a tank that lost its controller,
	// ends the wait.
	APawn* V = DrivenTank(Self->WaitPawn);
	if (!V || Gone(Self->WaitDestination))
	{
		EndScriptWait(Self);
		return NR_NoValue;
	}
	if (ATankController* C = Cast<ATankController>(V->Controller))
		if (C->TankFlags & ATankController::bMoving)
			return NR_NoValue;
	const FLOAT Dx = V->Location.X - Self->WaitDestination->Location.X;
	const FLOAT Dy = V->Location.Y - Self->WaitDestination->Location.Y;
	if (Dx * Dx + Dy * Dy <= 600.f * 600.f)
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForTankRotateToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	AjexSVehicle* V = AsTank(Stack.ReadObjectParm());
	P_FINISH;
	if (!IsOfflineBuild() || !V)
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->WaitPawn = V;
	StartScriptWait(Self, LATENT_ScriptWaitForTankRotateToward);
	return NR_NoValue;
}

bool ATriggeredScript::TurnTankTowardFocus(AjexVehicle* V)
{
	FVector D = V->Controller->FocalPoint - V->Location;
	D.Z = 0.f;
	D = D.NormalOrZero();
	const FVector X = (GlobalMath.UnitCoords / V->Rotation).XAxis;
	V->Steering = 0.f;
	if ((X | D) >= 0.999f)
		return false;
	V->Steering = (X ^ D).Z < 0.f ? 1.f : -1.f;
	return true;
}

DWORD ATriggeredScript::PollWaitForTankRotateToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (!IsOfflineBuild())
		return NR_NoValue;
	// A tank destroyed, one that lost its controller (or is no vehicle)
	// ends the wait.
	AjexVehicle* V = Cast<AjexVehicle>(DrivenTank(Self->WaitPawn));
	if (!V || !TurnTankTowardFocus(V))
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_VehicleFollowPath(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	APawn* V = Cast<APawn>(Stack.ReadObjectParm());
	TArray<FName>* Tags = (TArray<FName>*)Stack.ReadVariableParm();
	P_FINISH;
	if (IsOfflineBuild())
		((ATriggeredScript*)Context)->FollowVehiclePath(V, Tags);
	return NR_NoValue;
}

DWORD ATriggeredScript::execVehicleIsAtDestination(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	APawn* V = Cast<APawn>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((ATriggeredScript*)Context)->VehicleIsAtDestination(V));
}
