// The trace, relative placement and bounds natives, run from assembled
// script in the box room (512 x 512 x 256 from the origin).
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/SolidBox.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	// The scripts call a native by number alone, so each number must be distinct and must also
	// stand in the table in SetUp that binds it to its function.
	constexpr INT NATIVE_TestTrace = 3301;
	constexpr INT NATIVE_TestFastTrace = 3302;
	constexpr INT NATIVE_TestSetRelativeLocation = 3303;
	constexpr INT NATIVE_TestSetRelativeRotation = 3304;
	constexpr INT NATIVE_TestRenderBoundingSphere = 3305;
	constexpr INT NATIVE_TestEncompasses = 3306;

	// The middle of the room leaves 256 units to each side wall, so a trace of 200 units along X
	// ends at 456, short of the wall at 512.
	const FVector Centre(256.f, 256.f, 128.f);
	const FVector TraceUp(0.f, 0.f, 1.f);

	// Every test gets a fresh room and a script class whose variables receive the natives'
	// outputs. The property pointers are kept because their offsets are how the tests reach those
	// variables in an instance.
	struct ActorTraces : public PhysicsRoom
	{
		UClass* TracerClass = nullptr;
		UProperty* HitLocation = nullptr;
		UProperty* HitNormal = nullptr;
		UProperty* HitMaterial = nullptr;
		UProperty* HitInfo = nullptr;
		UArrayProperty* Marks = nullptr;
		// Goes into the object names (Tracer0, Tracer1 and so on), so that no two tracers of a
		// test share one.
		INT Made = 0;

		void SetUp() override
		{
			// The base fixture goes first: the script class below is made in its Map and on top of
			// its ProbeClass.
			PhysicsRoom::SetUp();
			const std::pair<INT, const TCHAR*> Natives[] = {
				{NATIVE_TestTrace, "intAActorexecTrace"},
				{NATIVE_TestFastTrace, "intAActorexecFastTrace"},
				{NATIVE_TestSetRelativeLocation, "intAActorexecSetRelativeLocation"},
				{NATIVE_TestSetRelativeRotation, "intAActorexecSetRelativeRotation"},
				{NATIVE_TestRenderBoundingSphere, "intAActorexecGetRenderBoundingSphere"},
				{NATIVE_TestEncompasses, "intAVolumeexecEncompasses"},
			};
			// A failed bind ends SetUp here, and gtest then skips the test body, so no script runs
			// with an unbound number.
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.first, N.second)) << N.second;
			// A tracer keeps the natives' outputs in variables of its own.
			UStruct* Vector = MakeStruct(Map, "TraceVector");
			// Read and Fill treat the struct as three floats in a row, so the members have to be
			// added in the order X, Y, Z and nothing may come between them.
			for (const TCHAR* Axis : {"X", "Y", "Z"})
				AddProperty<UFloatProperty>(Vector, Axis);
			LinkStruct(Vector);
			TracerClass = MakeScriptClass(Map, "Tracer", ProbeClass);
			HitLocation = AddStructProperty(TracerClass, "HitLocation", Vector);
			HitNormal = AddStructProperty(TracerClass, "HitNormal", Vector);
			// The property accepts any UObject, which lets a test preload it with an unrelated
			// object and see whether the trace overwrites it.
			HitMaterial = AddProperty<UObjectProperty>(TracerClass, "HitMaterial");
			((UObjectProperty*)HitMaterial)->ObjectClass = UObject::GetClassObject();
			HitInfo = AddProperty<UIntProperty>(TracerClass, "HitInfo");
			Marks = AddArrayProperty(TracerClass, "Marks", UIntProperty::GetClassObject());
			// Comes after the last property is added; from here on the tests rely on each
			// property's Offset.
			FinishScriptClass(TracerClass);
		}

		// Makes the actor from TracerClass, so it carries the output variables; the cast holds
		// because that class derives from ProbeClass. Bits are the collision flags given to
		// Settle: 0 for a tracer that collides with nothing.
		APhysicsProbe* PlaceTracer(const FVector& Location, DWORD Bits)
		{
			const std::string Name = "Tracer" + std::to_string(Made++);
			auto* A = (APhysicsProbe*)UObject::ConstructObject(TracerClass, Map, FName(Name.c_str(), FNAME_Add), 0);
			A->Shape = Cylinder;
			Settle(A, Location, Bits, 10.f, 10.f);
			return A;
		}

		// Offset counts bytes from the start of the object, hence the step through BYTE. P must be
		// one of the vector properties, as the type is not checked.
		static FVector Read(AActor* A, UProperty* P)
		{
			const FLOAT* F = (const FLOAT*)((BYTE*)A + P->Offset);
			return FVector(F[0], F[1], F[2]);
		}
		// Puts a known value in all three members, so that a zero written by the native can be
		// told from a variable it never touched.
		static void Fill(AActor* A, UProperty* P, FLOAT V)
		{
			FLOAT* F = (FLOAT*)((BYTE*)A + P->Offset);
			F[0] = F[1] = F[2] = V;
		}

		// The result is written as raw bytes, so T must be a plain type of the size the native
		// returns: a pointer for Trace, UBOOL for FastTrace, four floats for the sphere. It starts
		// zeroed, which makes a script that returns nothing read as null or 0.
		template<class T> T Run(UObject* Self, FScriptAssembler& Code)
		{
			T Result{};
			RunScriptStatements(Self, Map, Code, 1, &Result, sizeof(Result));
			return Result;
		}

		// Trace(HitLocation, HitNormal, End, <the optional operands as given>).
		FScriptAssembler TraceTo(const FVector& End)
		{
			// The call is left open. The caller appends the optional operands in order (start,
			// actors, extent, material, two options, hit info, source, mode, pawns) and has to
			// finish with EndParms.
			FScriptAssembler Code;
			Code.Native(NATIVE_TestTrace).Instance(HitLocation).Instance(HitNormal).VectorConst(End.X, End.Y, End.Z);
			return Code;
		}
	};

	void Vector(FScriptAssembler& Code, const FVector& V) { Code.VectorConst(V.X, V.Y, V.Z); }
	void Bool(FScriptAssembler& Code, bool B) { Code.Token(B ? Tok::True : Tok::False); }
	// Marks an operand as left out, so the native uses its default while the operands after it
	// keep their places.
	void Skip(FScriptAssembler& Code) { Code.Token(Tok::Nothing); }
}

TEST_F(ActorTraces, TraceReportsTheWallOrNothingWithItsOutputs)
{
	APhysicsProbe* Tracer = PlaceTracer(Centre, 0);

	// Nothing in the way and no actors: None, and zero hit location and
	// normal written over what the variables held.
	Fill(Tracer, HitLocation, 9.f);
	Fill(Tracer, HitNormal, 9.f);
	// The trace ends at X 356, well before the wall at 512.
	FScriptAssembler Open = TraceTo(Centre + FVector(100.f, 0.f, 0.f));
	Vector(Open, Centre);
	Bool(Open, false);
	Open.EndParms();
	EXPECT_EQ(Run<AActor*>(Tracer, Open), nullptr);
	EXPECT_EQ(Read(Tracer, HitLocation), FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Read(Tracer, HitNormal), FVector(0.f, 0.f, 0.f));

	// A box swept from the tracer's own place (the start left out) stops at
	// the +X wall; the material and hit info outputs are written.
	*(UObject**)((BYTE*)Tracer + HitMaterial->Offset) = Map;
	*(INT*)((BYTE*)Tracer + HitInfo->Offset) = 77;
	// The end lies far outside the room, so the wall has to cut the sweep short.
	FScriptAssembler Wall = TraceTo(FVector(1000.f, 256.f, 128.f));
	Skip(Wall);
	Bool(Wall, false);
	Vector(Wall, FVector(4.f, 4.f, 4.f));
	Wall.Instance(HitMaterial);
	Skip(Wall);
	Skip(Wall);
	Wall.Instance(HitInfo).EndParms();
	// A hit on the world returns the level's info actor, which tells it from the null of a clear
	// path.
	EXPECT_EQ(Run<AActor*>(Tracer, Wall), Info);
	// The box is 4 units to each side of its centre, so the centre stops at 512 - 4 = 508.
	EXPECT_NEAR(Read(Tracer, HitLocation).X, 508.f, 1.5f);
	EXPECT_NEAR(Read(Tracer, HitLocation).Y, 256.f, 1e-3f);
	EXPECT_NEAR(Read(Tracer, HitNormal).X, -1.f, 1e-3f);
	// It held Map before the call, so null here proves a write and not just an untouched variable;
	// the 77 in the hit info serves the same end.
	EXPECT_EQ(*(UObject**)((BYTE*)Tracer + HitMaterial->Offset), nullptr);
	EXPECT_EQ(*(INT*)((BYTE*)Tracer + HitInfo->Offset), 0);

	// An int variable given for the hit location is too small for a
	// vector: it is left alone rather than overrun.
	*(INT*)((BYTE*)Tracer + HitInfo->Offset) = 77;
	FScriptAssembler Small;
	// Assembled by hand because TraceTo always passes HitLocation first. HitInfo has 4 bytes and a
	// vector needs 12, so a careless write would run on into the 8 bytes behind it.
	Small.Native(NATIVE_TestTrace).Instance(HitInfo).Instance(HitNormal).VectorConst(1000.f, 256.f, 128.f);
	Skip(Small);
	Bool(Small, false);
	Vector(Small, FVector(4.f, 4.f, 4.f));
	Small.EndParms();
	EXPECT_EQ(Run<AActor*>(Tracer, Small), Info);
	EXPECT_EQ(*(INT*)((BYTE*)Tracer + HitInfo->Offset), 77);

	// A dynamic array's length names the array itself: no hit location is
	// written over the array.
	FArray& List = *(FArray*)((BYTE*)Tracer + Marks->Offset);
	List.AddZeroed(2, (INT)sizeof(INT));
	// Kept to show afterwards that the array still points at the same storage; a vector written at
	// the array's address would have spoilt its header.
	void* const Data = List.Data;
	FScriptAssembler Length;
	Length.Native(NATIVE_TestTrace).Token(Tok::DynArrayLength).Instance(Marks).Instance(HitNormal);
	Length.VectorConst(1000.f, 256.f, 128.f);
	Skip(Length);
	Bool(Length, false);
	Vector(Length, FVector(4.f, 4.f, 4.f));
	Length.EndParms();
	EXPECT_EQ(Run<AActor*>(Tracer, Length), Info);
	EXPECT_EQ(List.Data, Data);
	EXPECT_EQ(List.Num, 2);
	EXPECT_NEAR(Read(Tracer, HitNormal).X, -1.f, 1e-3f) << "the other outputs are written";
}

TEST_F(ActorTraces, ActorsAreTracedWhenTheTracerCollidesUnlessToldOtherwise)
{
	// With a radius of 20 around X 356 the blocker spans 336 to 376 on the tracer's line.
	APhysicsProbe* Blocker = Place("Blocker", Centre + FVector(100.f, 0.f, 0.f), ProbeBlocking, 20.f, 20.f);
	const FVector End = Centre + FVector(200.f, 0.f, 0.f);
	APhysicsProbe* Colliding = PlaceTracer(Centre, AActor::bCollideActors);
	FScriptAssembler Defaults = TraceTo(End);
	Defaults.EndParms();
	EXPECT_EQ(Run<AActor*>(Colliding, Defaults), Blocker);
	// No extent is given, so the trace is a line and stops at the near side: 100 - 20 = 80 units
	// from the start.
	EXPECT_NEAR(Read(Colliding, HitLocation).X, Centre.X + 80.f, 0.5f);
	EXPECT_EQ(Blocker->LastTraceSource, Colliding) << "the tracer is the source";

	APhysicsProbe* Ghost = PlaceTracer(Centre + FVector(0.f, 50.f, 0.f), 0);
	FScriptAssembler Passes = TraceTo(End + FVector(0.f, 50.f, 0.f));
	Passes.EndParms();
	// The line runs 50 units beside the blocker's centre, out of reach of the old radius. At 80 it
	// is met near X 294, since 80² - 50² leaves about 62 before the centre. The start, about 112
	// units away, is still outside.
	Blocker->CollisionRadius = 80.f;
	// The hash filed the blocker at its old size, so it is taken out and added again for the new
	// radius to count.
	Level->Hash->RemoveActor(Blocker);
	Level->Hash->AddActor(Blocker);
	EXPECT_EQ(Run<AActor*>(Ghost, Passes), nullptr) << "a tracer without collision traces the world alone";
	FScriptAssembler Asked = TraceTo(End + FVector(0.f, 50.f, 0.f));
	Skip(Asked);
	Bool(Asked, true);
	Asked.EndParms();
	EXPECT_EQ(Run<AActor*>(Ghost, Asked), Blocker);
}

TEST_F(ActorTraces, TheOptionsMakeTheFlagsAndTheSource)
{
	APhysicsProbe* Witness = Place("Witness", Centre + FVector(100.f, 0.f, 0.f), ProbeBlocking, 20.f, 20.f);
	APhysicsProbe* Tracer = PlaceTracer(Centre, AActor::bCollideActors);
	// Stands 100 units off the traced line without collision, so it can only appear as the source
	// a row asks for.
	APhysicsProbe* Other = PlaceTracer(Centre + FVector(0.f, 100.f, 0.f), 0);
	const struct
	{
		const char* What;
		INT Actors; // -1 left out
		bool Option1, Option2;
		// 0 adds TRACE_Movement, 1 adds TRACE_Sight, and 3 adds neither.
		INT Mode;  // -1 left out
		INT Pawns; // -1 left out
		bool bSource;
		// The flags the witness should have seen, without TRACE_SingleResult, which the check
		// masks out.
		DWORD Flags;
	} Cases[] = {
		{"defaults", -1, false, false, -1, -1, false, 0xBF | TRACE_Material},
		{"world only", 0, false, false, -1, -1, false, TRACE_World | TRACE_Material},
		{"first option", -1, true, false, -1, -1, false, 0xBF | TRACE_Material | TRACE_CallerOption},
		{"second option", -1, false, true, -1, -1, false, 0xBF | TRACE_Material | TRACE_Touches},
		{"movement mode", -1, false, false, 0, -1, false, 0xBF | TRACE_Material | TRACE_Movement},
		{"sight mode", -1, false, false, 1, -1, false, 0xBF | TRACE_Material | TRACE_Sight},
		{"plain mode", -1, false, false, 3, -1, false, 0xBF | TRACE_Material},
		{"no pawns", -1, false, false, -1, 0, false, 0xBE | TRACE_Material},
		{"another source", -1, false, false, -1, 1, true, 0xBF | TRACE_Material},
	};
	for (const auto& C : Cases)
	{
		// Cleared for each row, so that values from the row before cannot pass for this one's.
		// Even the world only row expects the witness to have been asked.
		Witness->LastTraceFlags = 0;
		Witness->LastTraceSource = nullptr;
		FScriptAssembler Code = TraceTo(Centre + FVector(200.f, 0.f, 0.f));
		Vector(Code, Centre);
		if (C.Actors < 0)
			Skip(Code);
		else
			Bool(Code, C.Actors != 0);
		Skip(Code); // extent
		Skip(Code); // material
		Bool(Code, C.Option1);
		Bool(Code, C.Option2);
		Skip(Code); // hit info
		// Without another source a null object is passed, and the tracer itself must still come
		// out as the source.
		if (C.bSource)
			Code.ObjectConst(Other);
		else
			Code.Token(Tok::NoObject);
		if (C.Mode < 0)
			Skip(Code);
		else
			Code.ByteConst((BYTE)C.Mode);
		// The last operand needs no Skip: EndParms simply closes the list before it.
		if (C.Pawns >= 0)
			Bool(Code, C.Pawns != 0);
		Code.EndParms();
		Run<AActor*>(Tracer, Code);
		EXPECT_EQ(Witness->LastTraceFlags & ~(DWORD)TRACE_SingleResult, C.Flags) << C.What;
		EXPECT_EQ(Witness->LastTraceSource, C.bSource ? (AActor*)Other : (AActor*)Tracer) << C.What;
	}

	// A controller traces as its pawn, so never hits that pawn; without a
	// pawn it is the source itself.
	auto* Mind = (AController*)UObject::ConstructObject(AController::GetClassObject(), Map, FName("Mind"), 0);
	auto* Body = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName("Body"), 0);
	// The controller is constructed directly and not placed by the fixture, so its level, level
	// info and location are filled in by hand. The location matters because the start operand is
	// left out below.
	Mind->OwningLevel = Level;
	Mind->Level = Info;
	Mind->Location = Centre;
	Mind->Pawn = Body;
	FScriptAssembler AsPawn;
	AsPawn.Native(NATIVE_TestTrace).Token(Tok::Nothing).Token(Tok::Nothing).VectorConst(Centre.X + 200.f, Centre.Y, Centre.Z);
	Skip(AsPawn);
	Bool(AsPawn, true);
	AsPawn.EndParms();
	// Run takes its assembler by non-const reference, so the second run gets a copy made before
	// the first.
	FScriptAssembler Again = AsPawn;
	Run<AActor*>(Mind, AsPawn);
	EXPECT_EQ(Witness->LastTraceSource, Body);
	Mind->Pawn = nullptr;
	Run<AActor*>(Mind, Again);
	EXPECT_EQ(Witness->LastTraceSource, Mind);
}

TEST_F(ActorTraces, FastTraceSeesOnlyTheWorld)
{
	APhysicsProbe* Tracer = PlaceTracer(Centre, AActor::bCollideActors);
	FScriptAssembler Self;
	// With no second operand the trace starts at the tracer's own location, which is also the end
	// given here. A result of 1 means the way is clear.
	Self.Native(NATIVE_TestFastTrace).VectorConst(Centre.X, Centre.Y, Centre.Z).EndParms();
	EXPECT_EQ(Run<UBOOL>(Tracer, Self), 1u) << "a point to itself in open space";

	APhysicsProbe* Crate = Place("Crate", Centre + FVector(100.f, 0.f, 0.f), ProbeBlocking, 20.f, 20.f);
	FScriptAssembler Past;
	Past.Native(NATIVE_TestFastTrace).VectorConst(Centre.X + 200.f, Centre.Y, Centre.Z).EndParms();
	EXPECT_EQ(Run<UBOOL>(Tracer, Past), 1u) << "an ordinary actor is no obstacle";
	// Only this flag changes between the two results; the crate stays where it is.
	Crate->ActorFlags2 |= AActor::bWorldGeometry;
	FScriptAssembler Blocked;
	Blocked.Native(NATIVE_TestFastTrace).VectorConst(Centre.X + 200.f, Centre.Y, Centre.Z).EndParms();
	EXPECT_EQ(Run<UBOOL>(Tracer, Blocked), 0u) << "level geometry is";
	FScriptAssembler Beside;
	// This line passes 100 units beside the centre of a crate with a radius of 20, so it is clear
	// although the crate still blocks the line from the tracer.
	Beside.Native(NATIVE_TestFastTrace).VectorConst(Centre.X + 200.f, Centre.Y + 100.f, Centre.Z);
	Beside.VectorConst(Centre.X, Centre.Y + 100.f, Centre.Z).EndParms();
	EXPECT_EQ(Run<UBOOL>(Tracer, Beside), 1u) << "from a given start";
}

TEST_F(ActorTraces, RelativeLocationIsTakenInTheBasesTurnedFrame)
{
	APhysicsProbe* Base = PlaceTracer(FVector(256.f, 256.f, 100.f), 0);
	// A full turn is 65536 units, so this is a quarter turn of yaw.
	Base->Rotation = FRotator(0, 16384, 0);
	APhysicsProbe* Rider = PlaceTracer(FVector(200.f, 200.f, 100.f), 0);
	Rider->SetBase(Base, TraceUp, 0);
	FScriptAssembler Move;
	// The result is measured from the base and not from the rider's old place: (10, 0, 0) turns
	// into (0, 10, 0) in the world, and 256 + 10 gives Y 266.
	Move.Native(NATIVE_TestSetRelativeLocation).VectorConst(10.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Run<UBOOL>(Rider, Move), 1u);
	EXPECT_NEAR(Rider->Location.X, 256.f, 1e-3f);
	EXPECT_NEAR(Rider->Location.Y, 266.f, 1e-3f) << "the base's X axis points along world Y";
	EXPECT_NEAR(Rider->Location.Z, 100.f, 1e-3f);
	EXPECT_NEAR(Rider->RelativeLocation.Y, 10.f, 1e-3f) << "kept as a world-space difference";

	// With neither a base nor a bone there is no frame to place it in, so the call returns 0 and
	// moves nothing.
	APhysicsProbe* Loose = PlaceTracer(FVector(100.f, 100.f, 100.f), 0);
	FScriptAssembler Nowhere;
	Nowhere.Native(NATIVE_TestSetRelativeLocation).VectorConst(10.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Run<UBOOL>(Loose, Nowhere), 0u);
	EXPECT_EQ(Loose->Location, FVector(100.f, 100.f, 100.f));

	// A bone name is enough for the call to succeed without a base. The value is then only
	// recorded as given, and the world location stays.
	Loose->AttachmentBone = FName("Hand", FNAME_Add);
	FScriptAssembler OnBone;
	OnBone.Native(NATIVE_TestSetRelativeLocation).VectorConst(1.f, 2.f, 3.f).EndParms();
	EXPECT_EQ(Run<UBOOL>(Loose, OnBone), 1u);
	EXPECT_EQ(Loose->RelativeLocation, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(Loose->Location, FVector(100.f, 100.f, 100.f));
}

TEST_F(ActorTraces, RelativeRotationTurnsByTheBaseOrStandsAlone)
{
	auto Turn = [&](AActor* A, const FRotator& R) {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestSetRelativeRotation).RotationConst(R.Pitch, R.Yaw, R.Roll).EndParms();
		return Run<UBOOL>(A, Code);
	};
	APhysicsProbe* Loose = PlaceTracer(FVector(100.f, 100.f, 100.f), 0);
	EXPECT_EQ(Turn(Loose, FRotator(0, 4096, 0)), 1u);
	EXPECT_EQ(Loose->Rotation, FRotator(0, 4096, 0)) << "no base: as SetRotation";

	APhysicsProbe* Base = PlaceTracer(FVector(256.f, 256.f, 100.f), 0);
	// Placed 10 units along world Y from the base; the hard attach check at the end of the test
	// depends on this offset.
	APhysicsProbe* Rider = PlaceTracer(FVector(256.f, 266.f, 100.f), 0);
	Rider->SetBase(Base, TraceUp, 0);
	EXPECT_EQ(Turn(Rider, FRotator(0, 8192, 0)), 1u);
	EXPECT_EQ(Rider->Rotation, FRotator(0, 8192, 0)) << "an unturned base adds nothing";

	// A turned base carries the relative turn with it, and the relative
	// rotation recorded afterwards is the one asked for.
	auto Near = [](INT A, INT B) {
		// Angles wrap at 65536, so the difference is cut to 16 signed bits: 65535 against 0 gives
		// -1 and counts as near.
		const INT D = (INT)(SWORD)(_WORD)(A - B);
		return D >= -2 && D <= 2;
	};
	Base->Rotation = FRotator(0, 16384, 0);
	// Each row pairs the relative rotation asked for with the world rotation expected. In the
	// second, 8192 on top of the base's 16384 makes 24576.
	const FRotator Cases[][2] = {
		{FRotator(0, 0, 0), FRotator(0, 16384, 0)},
		{FRotator(0, 8192, 0), FRotator(0, 24576, 0)},
		{FRotator(4096, 0, 0), FRotator(4096, 16384, 0)},
	};
	for (const auto& C : Cases)
	{
		// The rider still has the rotation of the row before, so these rows also show that a turn
		// replaces the old one and does not add to it.
		EXPECT_EQ(Turn(Rider, C[0]), 1u);
		const FRotator& W = Rider->Rotation;
		EXPECT_TRUE(Near(W.Pitch, C[1].Pitch) && Near(W.Yaw, C[1].Yaw) && Near(W.Roll, C[1].Roll))
			<< "relative yaw " << C[0].Yaw << " pitch " << C[0].Pitch << ": world " << W.Pitch << "," << W.Yaw << "," << W.Roll;
		const FRotator& R = Rider->RelativeRotation;
		EXPECT_TRUE(Near(R.Pitch, C[0].Pitch) && Near(R.Yaw, C[0].Yaw) && Near(R.Roll, C[0].Roll))
			<< "recorded " << R.Pitch << "," << R.Yaw << "," << R.Roll;
	}

	// Flagged for a hard attach after it was based: the relative transform
	// is made from where it stands, then turned.
	Base->Rotation = FRotator(0, 16384, 0);
	// Same yaw as the base, so the relative rotation made from it is the identity, which is what
	// the 1 in M[0][0] checks.
	Rider->Rotation = FRotator(0, 16384, 0);
	Rider->ActorFlags3 |= AActor::bHardAttach;
	ASSERT_EQ(Rider->HardAttachMatrix, nullptr);
	EXPECT_EQ(Turn(Rider, FRotator(0, 0, 0)), 1u);
	ASSERT_NE(Rider->HardAttachMatrix, nullptr);
	EXPECT_NEAR(Rider->HardAttachMatrix->M[3][0], 10.f, 1e-3f) << "10 units along the base's X axis";
	EXPECT_NEAR(Rider->HardAttachMatrix->M[0][0], 1.f, 1e-3f);
	// The mask folds a negative or wrapped yaw into 0 to 65535 before it is compared as a number.
	EXPECT_NEAR((FLOAT)(Rider->Rotation.Yaw & 0xFFFF), 16384.f, 2.f) << "turned with the base";

	// The base and the hard attach are still in place here, so this also shows that the bone takes
	// precedence over them.
	Rider->AttachmentBone = FName("Hand", FNAME_Add);
	EXPECT_EQ(Turn(Rider, FRotator(0, 100, 0)), 1u);
	EXPECT_EQ(Rider->RelativeRotation, FRotator(0, 100, 0));
	EXPECT_NEAR((FLOAT)(Rider->Rotation.Yaw & 0xFFFF), 16384.f, 2.f) << "on a bone nothing moves";
}

namespace
{
	// Receives the native's result from Run as raw floats: the centre in the first three, the
	// radius in the fourth.
	struct FSphereOut
	{
		FLOAT V[4];
	};

	// A mesh whose instance places its owner 3 times larger at (1, 2, 3).
	struct FPlacingMeshes : FMeshLink
	{
		// Not owned. It is compared as a pointer and handed back, so any object will do for it.
		UObject* Instance = nullptr;
		UObject* GetInstance(UObject* Mesh, AActor* Owner) override
		{
			(void)Mesh;
			(void)Owner;
			return Instance;
		}
		bool GetMeshToWorld(UObject* In, FMatrix& Out) override
		{
			if (In != Instance)
				return false;
			// The 3s on the diagonal are the scale, and the last row is the translation.
			Out = FMatrix(3.f, 0.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 0.f, 3.f, 0.f, 1.f, 2.f, 3.f, 1.f);
			return true;
		}
	};
}

TEST_F(ActorTraces, RenderBoundingSphereIsTheShapesSphereInTheWorld)
{
	APhysicsProbe* A = PlaceTracer(FVector(100.f, 200.f, 50.f), 0);
	// The sphere around a cylinder of radius 3 and height 4 has the radius 5, from 9 + 16 = 25.
	// The yaw set below must not change it.
	A->CollisionRadius = 3.f;
	A->CollisionHeight = 4.f;
	A->DrawScale = 2.f;
	A->DrawScale3D = FVector(1.f, 1.f, 1.f);
	A->Rotation = FRotator(0, 5000, 0);
	auto Sphere = [&]() {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestRenderBoundingSphere).EndParms();
		const FSphereOut Out = Run<FSphereOut>(A, Code);
		return FPlane(Out.V[0], Out.V[1], Out.V[2], Out.V[3]);
	};
	FPlane S = Sphere();
	EXPECT_NEAR(S.X, 100.f, 1e-3f);
	EXPECT_NEAR(S.Y, 200.f, 1e-3f);
	EXPECT_NEAR(S.Z, 50.f, 1e-3f);
	EXPECT_NEAR(S.W, 10.f, 1e-3f) << "radius 5 scaled by 2";

	// Drawn as a mesh: the instance's own placement counts.
	FPlacingMeshes Meshes;
	Meshes.Instance = Map;
	SetMeshLink(&Meshes);
	A->DrawType = 2;
	A->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("BodyMesh"), 0);
	S = Sphere();
	// The link and the actor's mesh fields are reset before the checks, because Meshes is a local
	// that must not stay installed once the test ends.
	A->Mesh = nullptr;
	A->MeshInstance = nullptr;
	SetMeshLink(nullptr);
	EXPECT_NEAR(S.X, 1.f, 1e-3f);
	EXPECT_NEAR(S.Y, 2.f, 1e-3f);
	EXPECT_NEAR(S.Z, 3.f, 1e-3f);
	// The unscaled radius 5 times the instance's scale of 3. DrawScale is not applied on top,
	// which would give 30, and the centre is the instance's translation, not the actor's location.
	EXPECT_NEAR(S.W, 15.f, 1e-3f);
}

TEST_F(ActorTraces, EncompassesNeedsABrushAndAnActor)
{
	auto* Volume = (AVolume*)UObject::ConstructObject(AVolume::GetClassObject(), Map, FName("Zone"), 0);
	SetUnitDrawScale(Volume);
	APhysicsProbe* Inside = PlaceTracer(FVector(100.f, 100.f, 100.f), 0);
	// Differs from Inside in X alone, where 400 lies past the brush.
	APhysicsProbe* Outside = PlaceTracer(FVector(400.f, 100.f, 100.f), 0);
	auto Ask = [&](AActor* Other) {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestEncompasses);
		if (Other)
			Code.ObjectConst(Other);
		else
			Code.Token(Tok::NoObject);
		Code.EndParms();
		return Run<UBOOL>(Volume, Code);
	};
	// Has to be asked before the brush is assigned below; the same actor is inside as soon as
	// there is one.
	EXPECT_EQ(Ask(Inside), 0u) << "no brush";
	Volume->Brush = SolidBox(Map, FVector(0.f, 0.f, 0.f), FVector(200.f, 200.f, 200.f));
	EXPECT_EQ(Ask(Inside), 1u);
	EXPECT_EQ(Ask(Outside), 0u);
	EXPECT_EQ(Ask(nullptr), 0u) << "no actor is inside anything";
}
