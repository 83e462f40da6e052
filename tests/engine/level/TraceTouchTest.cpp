// Trace touches: a line check tells the touched actors' script handlers
// after its walk, those up to its first blocking hit, with the parameters
// in order; a check started from a handler tells its own touches and leaves
// the outer check's still to come.
#include "core/base/CoreGlobals.h"
#include "core/base/PoolAllocator.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

	// SetUp registers the handler under this number and writes the same number into the script
	// code, so both uses must agree.
	constexpr INT NATIVE_RecordTraceTouch = 3111;
	std::string TouchLog;
	// The handler of this actor starts one check of its own along Nested.
	AActor* StartsNestedCheck = nullptr;
	// The native handler is a free function that cannot reach the fixture, so SetUp leaves the
	// hash and memory stack here for its nested check.
	FCollisionHash* TouchHash = nullptr;
	FMemStack* TouchMem = nullptr;

	// Runs as the body of the script function TraceTouch. Operands come in the order SetUp
	// assembled them: Tracer, HitLocation, HitNormal, TraceEnd, TraceStart, Extent, TraceFlags.
	// The reads whose values are dropped still have to happen, because each one moves the stream
	// on to the next operand.
	DWORD execRecordTraceTouch(UObject* Self, FFrame& Stack, void*)
	{
		UObject* Tracer = Stack.ReadObjectParm();
		const FVector HitLocation = ReadVectorParm(Stack);
		ReadVectorParm(Stack);
		const FVector TraceEnd = ReadVectorParm(Stack);
		ReadVectorParm(Stack);
		ReadVectorParm(Stack);
		const INT Flags = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		// The casts cut off fractions, so a hit a little short of 80 is logged as 79 and the
		// expected strings need no exact floats.
		TouchLog += std::string(Self->GetName()) + " by " + (Tracer ? Tracer->GetName() : "None") + " at " +
			std::to_string((INT)HitLocation.X) + " to " + std::to_string((INT)TraceEnd.X) + " flags " + std::to_string(Flags) + ";";
		if (Self == StartsNestedCheck)
		{
			// Cleared before the check starts, so one setting gives one nested check even though
			// later checks touch the same actor again.
			StartsNestedCheck = nullptr;
			// The nested results go on the same stack as the outer check's, so only what lies
			// above this mark is released.
			FMemMark Mark(*TouchMem);
			// The end comes before the start. This line runs at y 300, where only Aside stands,
			// and its null tracer is logged as None.
			TouchHash->LineCheckActors(*TouchMem, FVector(500.f, 300.f, 0.f), FVector(0.f, 300.f, 0.f), FVector(0.f, 0.f, 0.f),
				TRACE_AllColliding | TRACE_Touches, 0, nullptr);
			Mark.Pop();
		}
		return NR_NoValue;
	}

	struct TraceTouch : public testing::Test
	{
		UPackage* Map = nullptr;
		UClass* Recorder = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UPrimitive* Cylinder = nullptr;
		FMemStack Mem;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordTraceTouch, &execRecordTraceTouch);
			ScriptingEnabled = 1;
			TouchLog.clear();
			Map = UObject::CreatePackage(nullptr, "TouchMap");
			UStruct* Vector = MakeStruct(Map, "Vector");
			for (const TCHAR* Axis : {"X", "Y", "Z"})
				AddProperty<UFloatProperty>(Vector, Axis);
			LinkStruct(Vector);
			// Deriving from AShapedActor gives recorders the Shape field, which Place relies on
			// when it casts.
			Recorder = MakeScriptClass(Map, "TouchRecorder", AShapedActor::GetClassObject());
			UFunction* F = MakeFunction(Recorder, "TraceTouch");
			UObjectProperty* Tracer = AddParm<UObjectProperty>(F, "Tracer");
			Tracer->ObjectClass = AActor::GetClassObject();
			FScriptAssembler Code;
			// The function's code is a single native call that passes on the function's own
			// parameters. Adding each parameter and its operand together keeps the declared order
			// and the read order the same.
			Code.Native(NATIVE_RecordTraceTouch).Local(Tracer);
			for (const TCHAR* Name : {"HitLocation", "HitNormal", "TraceEnd", "TraceStart", "Extent"})
			{
				UStructProperty* P = (UStructProperty*)AddStructProperty(F, Name, Vector, PF_Parm);
				Code.Local(P);
			}
			Code.Local(AddParm<UIntProperty>(F, "TraceFlags")).EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			LinkFunction(F);
			Code.InstallInto(F);
			FinishScriptClass(Recorder);

			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Level->Actors.AddItem(Info);
			Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
			// Collision has to be on before Level->Hash is copied below and before Place adds
			// actors to it.
			Level->SwitchActorCollision(1, 0);
			Mem.Init(65536);
			TouchHash = Level->Hash;
			TouchMem = &Mem;
		}
		void TearDown() override
		{
			Level->SwitchActorCollision(0, 0);
			FMemMark(Mem).Pop();
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		// Class must be AShapedActor or derive from it, since the result is cast to that type.
		// Location, size and flags are set before AddActor, so the hash receives the actor as it
		// will stand during the checks. All actors share one primitive and differ only in their
		// own fields.
		AActor* Place(UClass* Class, const TCHAR* Name, const FVector& Location, DWORD Bits)
		{
			auto* A = (AShapedActor*)UObject::ConstructObject(Class, Map, FName(Name), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			A->Shape = Cylinder;
			A->Location = Location;
			A->CollisionRadius = 20.f;
			A->CollisionHeight = 20.f;
			A->ActorFlags4 |= AActor::bCollideActors | Bits;
			Level->Actors.AddItem(A);
			Level->Hash->AddActor(A);
			return A;
		}
	};
}

TEST_F(TraceTouch, TouchesUpToTheFirstBlockAreToldAfterTheWalk)
{
	// The checks run along the x axis from 0 to 500. First, Second, Wall and Beyond stand on that
	// line in this order, Aside is 300 units off it, and Tracer is 500 units above it.
	AActor* First = Place(Recorder, "First", FVector(100.f, 0.f, 0.f), AActor::bTraceTouch);
	Place(Recorder, "Second", FVector(200.f, 0.f, 0.f), AActor::bTraceTouch);
	AActor* Wall = Place(AShapedActor::GetClassObject(), "Wall", FVector(300.f, 0.f, 0.f), AActor::bBlockRayTraces);
	Place(Recorder, "Beyond", FVector(400.f, 0.f, 0.f), AActor::bTraceTouch);
	Place(Recorder, "Aside", FVector(200.f, 300.f, 0.f), AActor::bTraceTouch);
	AActor* Tracer = Place(AShapedActor::GetClassObject(), "Tracer", FVector(0.f, 0.f, 500.f), 0);
	// PendingTouches is read through the octree type, so the level's hash must be an
	// FCollisionOctree.
	FCollisionOctree* Octree = (FCollisionOctree*)Level->Hash;
	const DWORD Flags = TRACE_AllColliding | TRACE_Touches;

	// The wall is the one result; the touches before it are told, in the
	// order found, and the list is empty afterwards.
	FMemMark Mark(Mem);
	FCheckResult* Hits = Octree->LineCheckActors(Mem, FVector(500.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), Flags, 0, Tracer);
	ASSERT_NE(Hits, nullptr);
	// Touched actors are reported through their handlers alone and do not appear among the
	// results.
	EXPECT_EQ(Hits->Next, nullptr);
	// With a radius of 20, First at x 100 is entered at 80 and Second at 200 is entered at 180.
	// The reported points lie just short of these surfaces, which gives 79 and 179.
	const std::string Told = "First by Tracer at 79 to 500 flags " + std::to_string(Flags) + ";Second by Tracer at 179 to 500 flags " +
		std::to_string(Flags) + ";";
	EXPECT_EQ(TouchLog, Told);
	EXPECT_EQ(Octree->PendingTouches.Num, 0);

	// A handler's own check tells its touches and leaves the outer check's
	// second touch to be told after it.
	TouchLog.clear();
	// First is told before Second, so its nested check runs while Second's touch is still waiting.
	// The log must therefore read First, Aside, Second.
	StartsNestedCheck = First;
	Hits = Octree->LineCheckActors(Mem, FVector(500.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), Flags, 0, Tracer);
	ASSERT_NE(Hits, nullptr);
	EXPECT_EQ(Hits->Next, nullptr) << "the outer check keeps its results";
	EXPECT_EQ(TouchLog, "First by Tracer at 79 to 500 flags " + std::to_string(Flags) + ";Aside by None at 179 to 500 flags " + std::to_string(Flags) + ";Second by Tracer at 179 to 500 flags " + std::to_string(Flags) + ";");
	EXPECT_EQ(Octree->PendingTouches.Num, 0);

	// Without a blocking result every touch is told.
	TouchLog.clear();
	// Wall leaves only the octree; the actor itself stays in the level and is added again below.
	Octree->RemoveActor(Wall);
	EXPECT_EQ(Octree->LineCheckActors(Mem, FVector(500.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), Flags, 0, nullptr),
		nullptr);
	EXPECT_EQ(TouchLog, "First by None at 79 to 500 flags " + std::to_string(Flags) + ";Second by None at 179 to 500 flags " + std::to_string(Flags) + ";Beyond by None at 379 to 500 flags " + std::to_string(Flags) + ";");

	// Two blockers: touches past the nearer one are left out, whichever of
	// the two the results list first.
	Place(AShapedActor::GetClassObject(), "NearWall", FVector(150.f, 0.f, 0.f), AActor::bBlockRayTraces);
	// NearWall's surface is at 130 and Wall's at 280. First, entered at 80, lies before both,
	// while Second, entered at 180, lies between them. Second would be logged if the farther wall
	// set the limit.
	Octree->AddActor(Wall);
	TouchLog.clear();
	Hits = Octree->LineCheckActors(Mem, FVector(500.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), Flags, 0, nullptr);
	ASSERT_NE(Hits, nullptr);
	// Both blockers must be in the list, or the case would not test the choice between them.
	ASSERT_NE(Hits->Next, nullptr);
	EXPECT_EQ(TouchLog, "First by None at 79 to 500 flags " + std::to_string(Flags) + ";");
	// Releases the results of all the checks above, so Hits must not be read after this.
	Mark.Pop();
}
