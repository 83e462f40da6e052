// A client's simulated copy of another player's pawn predicts its move in
// the box room: it walks on along its velocity, starts to fall off the
// ground, lands when a falling probe finds the floor, and flies or swims
// when it cannot walk.
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

namespace
{
	class ASimulatedPawn : public APawn
	{
		DECLARE_CLASS(ASimulatedPawn, APawn, UObject)
	public:
		// Null until the test sets it, which both tests do before Settle puts the pawn into the
		// level.
		UPrimitive* Shape = nullptr;
		ASimulatedPawn() {}
		UPrimitive* GetPrimitive(UBOOL bAlternate) override
		{
			(void)bAlternate;
			return Shape;
		}
	};
}
IMPLEMENT_CLASS(ASimulatedPawn, "EngineTest", "SimulatedPawn", 0)

TEST_F(PhysicsRoom, ASimulatedPawnWalksOnFallsOffTheGroundAndLands)
{
	constexpr FLOAT Radius = 20.f, Height = 40.f, Step = 0.1f;
	const struct
	{
		const char* Case;
		// Height of the pawn's centre. With a half height of 40, a Z of 45 leaves 5 units under
		// the feet, less than the 10 that a fall at 100 covers in one step of 0.1 s, so that case
		// lands. From 200 the same fall stays in the air.
		FLOAT Z;
		FVector Velocity;
		bool CanWalk;
		BYTE Physics;
		// Expected after the step. Walking off into the air gives 0.15 + 0.5 x 0.1 = 0.2 times
		// Gravity, while a pawn already falling at -100 gains only the 0.05. Landing clears the
		// speed, and rising keeps its 100.
		FLOAT VelocityZ;
	} Cases[] = {
		{"walking on the floor", Height + 1.f, FVector(100.f, 0.f, 0.f), true, PM_Walking, 0.f},
		{"walking in the air", 200.f, FVector(100.f, 0.f, 0.f), true, PM_Falling, 0.15f * Gravity + 0.5f * Step * Gravity},
		{"falling onto the floor", Height + 5.f, FVector(0.f, 0.f, -100.f), true, PM_Walking, 0.f},
		{"falling in the air", 200.f, FVector(0.f, 0.f, -100.f), true, PM_Falling, -100.f + 0.5f * Step * Gravity},
		{"rising", 200.f, FVector(0.f, 0.f, 100.f), true, PM_Walking, 100.f},
		{"unable to walk", 200.f, FVector(0.f, 0.f, 0.f), false, PM_Flying, 0.f},
	};
	for (const auto& Case : Cases)
	{
		auto* P = (ASimulatedPawn*)UObject::ConstructObject(ASimulatedPawn::GetClassObject(), Map, FName(), 0);
		P->Shape = Cylinder;
		Settle(P, FVector(256.f, 256.f, Case.Z), ProbeBlocking, Radius, Height);
		// Assigned whole, so no other flag of this word, such as crouched, plays a part.
		P->PawnFlags1 = Case.CanWalk ? APawn::bCanWalk : 0;
		P->Velocity = Case.Velocity;
		// Taken after Settle, so the check on X measures the tick's move alone: 10 units at a
		// speed of 100.
		const FVector Start = P->Location;
		P->TickSimulated(Step);
		EXPECT_EQ(P->Physics, Case.Physics) << Case.Case;
		EXPECT_NEAR(P->Velocity.Z, Case.VelocityZ, 1e-3f) << Case.Case;
		// The direction of the velocity before the tick, not after it: (0, 0, -1) for both falling
		// cases, and zero for the pawn that starts at rest.
		EXPECT_EQ(P->Acceleration, Case.Velocity.NormalOrZero()) << Case.Case;
		EXPECT_NEAR(P->Location.X, Start.X + Case.Velocity.X * Step, 0.01f) << Case.Case;
	}
}

TEST_F(PhysicsRoom, APawnAskedToEncroachAnswersWhetherItWouldBeBlockedThere)
{
	constexpr INT NATIVE_CheckEncroachment = 3283;
	FNativeRow* Row = FindControllerNative("intAPawnexecCheckEncroachment");
	ASSERT_NE(Row, nullptr);
	// Script code calls a native by number, so the routine found by name is registered under one
	// the test picks.
	RegisterNative(NATIVE_CheckEncroachment, Row->Routine);
	// A pawn whose script refuses every encroachment.
	UClass* Refusing = MakeScriptClass(Map, "RefusingPawn", ASimulatedPawn::GetClassObject());
	UFunction* F = MakeFunction(Refusing, "EncroachingOn");
	AddParm<UObjectProperty>(F, "Other")->ObjectClass = AActor::GetClassObject();
	AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
	FScriptAssembler Answer;
	// True refuses the move, so touching the post is enough for the pawn to count as blocked.
	Answer.Return().Byte(Tok::True);
	Answer.Byte(0x53);
	LinkFunction(F);
	Answer.InstallInto(F);
	FinishScriptClass(Refusing);
	auto* P = (ASimulatedPawn*)UObject::ConstructObject(Refusing, Map, FName("Walker"), 0);
	P->Shape = Cylinder;
	Settle(P, FVector(100.f, 256.f, 41.f), ProbeBlocking, 20.f, 40.f);
	APhysicsProbe* Post = Place("Post", FVector(300.f, 256.f, 41.f), ProbeBlocking, 20.f, 40.f);
	const struct
	{
		// Both cylinders have radius 20 and stand at the same height, so they overlap when their
		// centres are less than 40 apart: 330 is 30 from the post at 300, while 100 is 200 away.
		// The script would refuse there too, but it has nothing to refuse.
		FVector At;
		bool Encroaches;
	} Cases[] = {{Post->Location, true}, {FVector(330.f, 256.f, 41.f), true}, {FVector(100.f, 256.f, 41.f), false}};
	for (const auto& Case : Cases)
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_CheckEncroachment).VectorConst(Case.At.X, Case.At.Y, Case.At.Z).RotationConst(0, 0, 0).EndParms();
		// Starts as neither answer. If the native wrote nothing, -1 would read as true and fail
		// the last case.
		INT Result = -1;
		RunScriptStatements(P, Map, Code, 1, &Result, sizeof(Result));
		EXPECT_EQ(Result != 0, Case.Encroaches) << Case.At.X;
	}
}
