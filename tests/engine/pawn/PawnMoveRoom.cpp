/*
 * Runs latent moves by hand, one tick at a time. SetUp must come first, because it builds the
 * script class that Drive gives to a pawn's new controller and binds the natives that MoveTo and
 * MoveToward call. Such a call may leave an action number in the controller's state frame, and
 * Tick polls it until the number is cleared. Every test controller writes its events into the one
 * static list, which SetUp empties so that no test hears the one before.
 */
#include "tests/engine/pawn/PawnMoveRoom.h"
#include "core/script/ScriptTokens.h"
#include "engine/pawn/NavigationPoints.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"

IMPLEMENT_CLASS(AMoveTestController, "EngineTest", "MoveTestController", 0)

std::vector<std::string> PawnMoveRoom::Heard;

void AMoveTestController::CallEvent(UFunction* Function, void* Parms)
{
	// Recorded before the base class runs the event, so anything it sets off in turn comes later
	// in the list.
	PawnMoveRoom::Heard.push_back(std::string(GetName()) + " " + Function->GetName());
	AAIController::CallEvent(Function, Parms);
}

std::vector<FBspRoom> PawnMoveRoom::DoorwayRooms()
{
	return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(DoorMinX, 512.f, 256.f), 1),
		MakeBoxRoom(FVector(DoorMinX, DoorMinY, 0.f), FVector(DoorMaxX, DoorMaxY, 128.f), 1),
		MakeBoxRoom(FVector(DoorMaxX, 0.f, 0.f), FVector(DoorMaxX + 512.f, 512.f, 256.f), 1)};
}

void PawnMoveRoom::StartObjects()
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
}

void PawnMoveRoom::SetUp()
{
	PawnWalkRoom::SetUp();
	Heard.clear();
	MindClass = MakeScriptClass(Map, "Mind", AMoveTestController::GetClassObject());
	for (const TCHAR* Event : {"NotifyMissedJump", "PrepareForMove"})
	{
		UFunction* F = MakeFunction(MindClass, Event, FF_Event);
		if (std::string(Event) == "PrepareForMove")
		{
			AddParm<UObjectProperty>(F, "Point");
			AddParm<UObjectProperty>(F, "Spec");
		}
		LinkFunction(F);
		FScriptAssembler Code;
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	FinishScriptClass(MindClass);
	ASSERT_TRUE(BindEngineNative(NATIVE_TestMoveTo, "intAControllerexecMoveTo"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestMoveToward, "intAControllerexecMoveToward"));
}

AAIController* PawnMoveRoom::Drive(APawn* Pawn)
{
	auto* C = (AAIController*)UObject::ConstructObject(MindClass, Map,
		FName((std::string(Pawn->GetName()) + "Mind").c_str(), FNAME_Add), 0);
	C->OwningLevel = Level;
	C->Level = Info;
	C->Role = AActor::ROLE_Authority;
	C->ActorFlags3 |= AActor::bMovable;
	Level->Actors.AddItem(C);
	// Without a state frame LatentAction answers 0, and RunMove would stop after one tick as if
	// the move were over.
	C->CreateStateFrame();
	C->Pawn = Pawn;
	Pawn->Controller = C;
	Pawn->FullDesiredSpeed = 1.f;
	Pawn->DesiredSpeed = 1.f;
	return C;
}

void PawnMoveRoom::MoveTo(AController* C, const FVector& Destination)
{
	FScriptAssembler Code;
	Code.Native(NATIVE_TestMoveTo).VectorConst(Destination.X, Destination.Y, Destination.Z).Byte(EX_Nothing).Byte(EX_Nothing).EndParms();
	RunScriptStatements(C, Map, Code);
}

void PawnMoveRoom::MoveToward(AController* C, AActor* Target, FLOAT GoalOffset)
{
	FScriptAssembler Code;
	// EX_Nothing holds the place of an argument left out, which keeps GoalOffset in third
	// position.
	Code.Native(NATIVE_TestMoveToward).ObjectConst(Target).Byte(EX_Nothing).FloatConst(GoalOffset).Byte(EX_Nothing).Byte(EX_Nothing).EndParms();
	RunScriptStatements(C, Map, Code);
}

void PawnMoveRoom::Tick(AController* C, FLOAT DeltaTime)
{
	if (C->Pawn)
		C->Pawn->PerformPhysics(DeltaTime);
	Info->TimeSeconds += DeltaTime;
	// Read after the physics, so an action that the physics ended is not polled again.
	const INT Action = LatentAction(C);
	if (Action > 0)
	{
		// The poll takes the time step through the pointer that otherwise receives a native's
		// result.
		FLOAT Step = DeltaTime;
		NativeTable[Action](C, *C->StateFrame, &Step);
	}
}

INT PawnMoveRoom::RunMove(AController* C, INT MaxTicks)
{
	for (INT Ticks = 1; Ticks <= MaxTicks; ++Ticks)
	{
		// One tick runs before the first check, so a move already over when RunMove starts still
		// answers 1.
		Tick(C);
		if (!LatentAction(C))
			return Ticks;
	}
	return MaxTicks + 1;
}

ANavigationPoint* PawnMoveRoom::PlacePoint(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT FloorZ)
{
	auto* Point = (ANavigationPoint*)UObject::ConstructObject(APathNode::GetClassObject(), Map, FName(Name), 0);
	Settle(Point, FVector(X, Y, FloorZ + Height), 0, 40.f, 40.f);
	return Point;
}

APhysicsProbe* PawnMoveRoom::BlockDoorway()
{
	// Half is (288 - 224) / 2 = 32, so the block around (544, 256, 64) reaches x 512 to 576, y 224
	// to 288 and z 0 to 128.
	const FLOAT Half = (DoorMaxY - DoorMinY) / 2.f;
	APhysicsProbe* Block = Place("DoorBlock", FVector((DoorMinX + DoorMaxX) / 2.f, DoorMinY + Half, 64.f), ProbeBlocking, Half, 64.f);
	Block->ActorFlags2 |= AActor::bWorldGeometry;
	return Block;
}
