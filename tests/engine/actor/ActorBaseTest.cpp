// Standing actors on bases: the attached lists, the events in their order,
// refused cycles, world geometry, the hard-attach transform; and which
// traces may hit which actors.
#include "core/base/HeapAllocator.h"
#include "engine/actor/StaticMeshActors.h"
#include "platform/MemoryMap.h"
#include "engine/actor/Triggers.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>

namespace
{
	// The floor normal handed to SetBase. Non-pawn riders in these tests give it no visible
	// effect; the pawn case passes a tilted one instead.
	const FVector Up(0.f, 0.f, 1.f);

	struct ActorBase : public ControllerWorld
	{
		UClass* Rider = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			// Instances of this class write each of the three events to Heard as the receiver's
			// name and the event's name. Attach and Detach carry the other actor as a parameter,
			// BaseChange carries none.
			Rider = RecordingClass("Rider", AActor::GetClassObject(),
				{{"Attach", UObjectProperty::GetClassObject()}, {"Detach", UObjectProperty::GetClassObject()}, {"BaseChange", nullptr}});
		}

		AActor* Make(const TCHAR* Name, const FVector& Location, const FRotator& Rotation = FRotator())
		{
			AActor* A = SpawnOf(Rider, Name);
			// Place and rotation are written straight into the fields, with no move and so no
			// collision or events. Heard is emptied afterwards, which also drops events not yet
			// taken: call Took before making another actor.
			A->Location = Location;
			A->Rotation = Rotation;
			Heard.clear();
			return A;
		}

		// Hands over the events heard so far and empties the list, so each check sees just what
		// happened since the one before.
		static std::vector<std::string> Took()
		{
			std::vector<std::string> Out = Heard;
			Heard.clear();
			return Out;
		}
	};

	using Events = std::vector<std::string>;

	// Copies the list so that its order and duplicates can be compared in one go.
	std::vector<AActor*> ListOf(const AActor* A) { return std::vector<AActor*>(A->Attached.begin(), A->Attached.end()); }
}

TEST_F(ActorBase, BaseChangesKeepTheListsAndSendTheirEventsInOrder)
{
	AActor* A = Make("A", FVector(10.f, 20.f, 30.f));
	AActor* B = Make("B", FVector(1.f, 2.f, 3.f));
	AActor* C = Make("C", FVector(0.f, 0.f, 0.f));

	A->SetBase(B, Up, 1);
	EXPECT_EQ(Took(), (Events{"B Attach", "A BaseChange"}));
	EXPECT_EQ(A->Base, B);
	EXPECT_EQ(ListOf(B), std::vector<AActor*>{A});
	// The offset is this actor's place less the base's: (10 - 1, 20 - 2, 30 - 3).
	EXPECT_EQ(A->RelativeLocation, FVector(9.f, 18.f, 27.f));

	A->SetBase(B, Up, 1);
	EXPECT_TRUE(Took().empty()) << "the same base again sends nothing";
	EXPECT_EQ(ListOf(B), std::vector<AActor*>{A});

	A->SetBase(C, Up, 1);
	// The old base is told first, then the new one, and the rider last, when both lists are
	// already settled.
	EXPECT_EQ(Took(), (Events{"B Detach", "C Attach", "A BaseChange"}));
	EXPECT_TRUE(B->Attached.Num == 0);
	EXPECT_EQ(ListOf(C), std::vector<AActor*>{A});

	A->SetBase(nullptr, Up, 0);
	EXPECT_EQ(Took(), (Events{"C Detach"})) << "no Attach for none, no BaseChange without notify";
	EXPECT_EQ(A->Base, nullptr);
	EXPECT_TRUE(C->Attached.Num == 0);

	// Every entry naming the actor leaves the old list, others stay.
	A->SetBase(B, Up, 0);
	// Written into the list directly, which gives B the entries A, C, A. Leaving must drop both
	// entries for A, and must not stop at the first.
	B->Attached.AddItem(C);
	B->Attached.AddItem(A);
	A->SetBase(nullptr, Up, 0);
	EXPECT_EQ(ListOf(B), std::vector<AActor*>{C});

	// A pawn records the floor under it first.
	APawn* P = Spawn<APawn>("Walker");
	// A unit normal unlike Up, so the check cannot pass on a default value.
	P->SetBase(B, FVector(0.f, 0.6f, 0.8f), 1);
	EXPECT_EQ(P->FloorNormal, FVector(0.f, 0.6f, 0.8f));
	EXPECT_EQ(P->Base, B);
}

TEST_F(ActorBase, ABaseThatStandsOnTheActorIsRefusedAndALoadedCycleEndsTheWalk)
{
	AActor* A = Make("A", FVector(0.f, 0.f, 0.f));
	AActor* B = Make("B", FVector(0.f, 0.f, 0.f));
	AActor* C = Make("C", FVector(0.f, 0.f, 0.f));
	AActor* D = Make("D", FVector(0.f, 0.f, 0.f));
	A->SetBase(B, Up, 1);
	B->SetBase(C, Up, 1);
	Heard.clear();

	// The walk from A along the bases reaches B at once, and for C in the next line it goes A, B,
	// C. Either change would close a loop, so both are refused before any list or event is
	// touched.
	B->SetBase(A, Up, 1);
	C->SetBase(A, Up, 1);
	EXPECT_EQ(B->Base, C) << "B keeps its base";
	EXPECT_EQ(C->Base, nullptr);
	EXPECT_TRUE(A->Attached.Num == 0);
	EXPECT_TRUE(Took().empty());
	// An actor is refused as its own base too, and a refusal leaves the current base in place.
	A->SetBase(A, Up, 1);
	EXPECT_EQ(A->Base, B);

	// A package can hold a chain that comes back on itself: X on Y on X.
	AActor* X = Make("X", FVector(0.f, 0.f, 0.f));
	AActor* Y = Make("Y", FVector(0.f, 0.f, 0.f));
	// The fields are set directly because SetBase would refuse the second link. The Attached lists
	// stay empty.
	X->Base = Y;
	Y->Base = X;
	// Walking from X gives Y, then X again, without ever meeting D. The walk has to notice that it
	// has come round, or this call would not return.
	D->SetBase(X, Up, 1);
	EXPECT_EQ(D->Base, X) << "an actor off the loop may stand on it";
	EXPECT_EQ(Took(), (Events{"X Attach", "D BaseChange"}));
	X->SetBase(D, Up, 1);
	EXPECT_EQ(X->Base, Y) << "D stands on X: refused";
}

TEST_F(ActorBase, WorldGeometryBasesKeepNoListAndClearTheBone)
{
	AActor* World = Make("World", FVector(5.f, 5.f, 5.f));
	World->ActorFlags2 |= AActor::bWorldGeometry;
	AActor* A = Make("A", FVector(10.f, 0.f, 0.f));
	A->AttachmentBone = FName("Spine", FNAME_Add);
	A->RelativeLocation = FVector(1.f, 2.f, 3.f);

	// Were a relative place recorded, it would become (5, -5, -5); the old (1, 2, 3) has to
	// survive. The bone name is dropped although the base did change.
	A->SetBase(World, Up, 1);
	EXPECT_EQ(Took(), (Events{"A BaseChange"}));
	EXPECT_TRUE(World->Attached.Num == 0);
	EXPECT_EQ(A->RelativeLocation, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(A->AttachmentBone, FName());
	A->SetBase(nullptr, Up, 1);
	EXPECT_EQ(Took(), (Events{"A BaseChange"})) << "no Detach from world geometry";

	// The tidy-up runs when nothing changes too, but not on a client.
	A->AttachmentBone = FName("Spine", FNAME_Add);
	// The base is already none, so there is no event to send, yet the leftover bone name is
	// cleared all the same.
	A->SetBase(nullptr, Up, 1);
	EXPECT_TRUE(Took().empty());
	EXPECT_EQ(A->AttachmentBone, FName());
	// On a client the bone name must stay, even when the new base is world geometry. The mode is
	// put back before the next part, which expects the standalone behaviour.
	Info->NetMode = ALevelInfo::NM_Client;
	A->AttachmentBone = FName("Spine", FNAME_Add);
	A->SetBase(World, Up, 1);
	EXPECT_EQ(A->AttachmentBone, FName("Spine"));
	Info->NetMode = ALevelInfo::NM_Standalone;

	// On a bone of an ordinary base: listed and told, but no relative
	// placement is recorded; the bone stays.
	AActor* Holder = Make("Holder", FVector(100.f, 0.f, 0.f));
	AActor* Gun = Make("Gun", FVector(110.f, 0.f, 0.f));
	Gun->AttachmentBone = FName("Hand", FNAME_Add);
	// The gun stands 10 units from its holder, but with a bone named that offset is not recorded
	// and stays zero. Notify is 0, so the holder's Attach is the one event.
	Gun->SetBase(Holder, Up, 0);
	EXPECT_EQ(Took(), (Events{"Holder Attach"}));
	EXPECT_EQ(Gun->RelativeLocation, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Gun->AttachmentBone, FName("Hand"));
}

TEST_F(ActorBase, HardAttachRecordsTheTransformToTheBase)
{
	// The base turned a quarter to the left; the rider 50 units along the
	// base's own X axis, turned with it.
	AActor* Base = Make("Turret", FVector(100.f, 0.f, 0.f), FRotator(0, 16384, 0));
	// This local hides the fixture's class of the same name inside the test; Make still spawns
	// from the class.
	AActor* Rider = Make("Gunner", FVector(100.f, 50.f, 0.f), FRotator(0, 16384, 0));
	Rider->ActorFlags3 |= AActor::bHardAttach;
	Rider->SetBase(Base, Up, 1);
	ASSERT_NE(Rider->HardAttachMatrix, nullptr);
	const FMatrix& M = *Rider->HardAttachMatrix;
	// A yaw of 16384 is a quarter of the full 65536, which points the base's X axis along world Y.
	// The rider's 50 units of world Y thus become 50 on the base's X, held in the last row. Both
	// actors are turned alike, so the upper rows are the identity.
	const FLOAT Expected[4][4] = {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {50.f, 0.f, 0.f, 1.f}};
	for (INT i = 0; i < 4; i++)
		for (INT j = 0; j < 4; j++)
			EXPECT_NEAR(M.M[i][j], Expected[i][j], 1e-3f) << i << "," << j;
	// Unlike the matrix, the relative location is the plain difference in world axes and is not
	// turned into the base's frame.
	EXPECT_EQ(Rider->RelativeLocation, FVector(0.f, 50.f, 0.f)) << "the authority records its place";

	// Not the authority: the old relative location stays, the matrix is
	// made afresh (the same record, overwritten).
	const FMatrix* Record = Rider->HardAttachMatrix;
	// Any role but the authority's keeps RelativeLocation at the 7s written below, where the
	// authority would have stored (0, -10, 0).
	Rider->Role = 2;
	Rider->RelativeLocation = FVector(7.f, 7.f, 7.f);
	AActor* Other = Make("Other", FVector(100.f, 60.f, 0.f), FRotator(0, 16384, 0));
	Rider->SetBase(Other, Up, 1);
	EXPECT_EQ(Rider->RelativeLocation, FVector(7.f, 7.f, 7.f));
	// The matrix is allocated once per actor and reused, so a change of base alters its contents
	// while the pointer stays the same.
	EXPECT_EQ(Rider->HardAttachMatrix, Record);
	// The rider is at Y 50 and the new base at Y 60 with its X axis along world Y, hence 10 units
	// behind it.
	EXPECT_NEAR(Rider->HardAttachMatrix->M[3][0], -10.f, 1e-3f);
	EXPECT_NEAR(Rider->HardAttachMatrix->M[3][1], 0.f, 1e-3f);
}

TEST_F(ActorBase, AMatrixMadeForADestroyedActorGoesWithIt)
{
	AActor* Turret = Make("Turret", FVector(100.f, 0.f, 0.f));
	AActor* Gunner = Make("Gunner", FVector(100.f, 50.f, 0.f));
	Gunner->ActorFlags3 |= AActor::bHardAttach;
	ASSERT_TRUE(Level->DestroyActor(Gunner, 0));
	// A script bases the destroyed actor before it is freed: its destroy
	// step has already given back its records.
	Gunner->SetBase(Turret, Up, 0);
	// The pointer has to be taken now: after the cleanup the actor that holds it must not be read.
	const FMatrix* Made = Gunner->HardAttachMatrix;
	ASSERT_NE(Made, nullptr);
	Level->CleanupDestroyed(1);
	const DWORD At = PlatformAddr32(Made);
	bool Freed = false;
	// Walks the heap's free list until a block covers the matrix's old address. A range is tested,
	// not equality, because a freed record may have been merged into a larger free block that
	// starts before it.
	for (DWORD Block = EngineHeap.FirstFreeBlock(); Block && !Freed; Block = FHeapAllocator::FreeBlockNext(Block))
		Freed = At >= Block && At < Block + FHeapAllocator::FreeBlockSize(Block);
	EXPECT_TRUE(Freed);
}

namespace
{
	// Destroys the actor its Detach handler is told about.
	constexpr INT NATIVE_DestroyOther = 3391;
	// Self is the base that received Detach and the operand is the actor that left it. Both the
	// operand and the end marker are read before anything is destroyed, so the script stream is
	// past the call whatever happens next. A null operand destroys nothing.
	DWORD execDestroyOther(UObject* Self, FFrame& Stack, void*)
	{
		AActor* Other = Cast<AActor>(Stack.ReadObjectParm());
		Stack.SkipEndOfParms();
		if (Other)
			((AActor*)Self)->OwningLevel->DestroyActor(Other, 0);
		return NR_NoValue;
	}
}

TEST_F(ActorBase, AnActorDestroyedByItsOldBasesDetachIsBasedNowhere)
{
	// The number must be registered before the Detach script assembled below runs, as the script
	// names the native by number alone.
	RegisterNative(NATIVE_DestroyOther, &execDestroyOther);
	UClass* Ejector = MakeScriptClass(Map, "Ejector", AActor::GetClassObject());
	UFunction* Detach = MakeFunction(Ejector, "Detach", FF_Event);
	// The parameter is declared and linked before the code is assembled, since the code refers to
	// it as a local.
	UObjectProperty* Other = AddParm<UObjectProperty>(Detach, "Other");
	Other->ObjectClass = AActor::GetClassObject();
	LinkFunction(Detach);
	FScriptAssembler Code;
	Code.Native(NATIVE_DestroyOther).Local(Other).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	Code.InstallInto(Detach);
	FinishScriptClass(Ejector);

	// Spawned from the Ejector class and not through Make, which would give it the recording class
	// without the destroying handler.
	AActor* Seat = SpawnOf(Ejector, "Seat");
	AActor* Next = Make("Next", FVector(0.f, 0.f, 0.f));
	AActor* Passenger = Make("Passenger", FVector(0.f, 0.f, 0.f));
	Passenger->ActorFlags3 |= AActor::bHardAttach;
	Passenger->SetBase(Seat, Up, 1);
	ASSERT_NE(Passenger->HardAttachMatrix, nullptr);

	// Seat's Detach runs in the middle of this call and destroys the passenger. When the event
	// returns, SetBase has to see that its own actor is gone and stop before it sets Base, joins
	// Next's list or makes a new matrix.
	Passenger->SetBase(Next, Up, 1);
	// Asserted first, because without the destruction the checks below would say nothing about it.
	ASSERT_TRUE(Passenger->IsPendingDelete());
	EXPECT_EQ(Passenger->Base, nullptr);
	EXPECT_EQ(Passenger->HardAttachMatrix, nullptr) << "no record made again after the destruction gave it back";
	EXPECT_TRUE(Next->Attached.Num == 0) << "a destroyed actor joins no list";
	EXPECT_TRUE(Seat->Attached.Num == 0);
}

namespace
{
	enum class EKind
	{
		Plain,
		StaticMesh,
		Pawn,
		Volume
	};
	// Who performs the trace. PawnsOnly is an ordinary actor that itself carries
	// bOnlyPawnsOverlap, unlike rows that put this flag on the target.
	enum class ESource
	{
		None,
		Plain,
		Pawn,
		PawnsOnly
	};

	// One target, one source and one set of trace flags, with the expected answer. Flags2, Flags4
	// and Flags5 go into the target's ActorFlags fields of the same number; bDrawn gives it a
	// static mesh.
	struct FAcceptCase
	{
		const char* What;
		EKind Kind;
		DWORD Flags2, Flags4, Flags5;
		bool bDrawn;
		ESource Source;
		DWORD Trace;
		bool bAccepts;
	};

	constexpr DWORD WorldGeo = AActor::bWorldGeometry;
	constexpr DWORD PawnsOnly = AActor::bOnlyPawnsOverlap;
	// For a projectile check both bits are needed: the row with bBlockActors alone is refused, the
	// row with the pair is accepted.
	constexpr DWORD BothBlock = AActor::bBlockActors | AActor::bBlockPlayers;
	constexpr DWORD Other = TRACE_Others;

	// Rows come in near pairs that differ in one flag, so a failure points at one rule. Some
	// combine flags to fix the order of the rules: a special target is accepted for TRACE_Touches
	// although the projectile check asked for in the same trace would refuse it, and
	// TRACE_SkipModel refuses even a special, drawn target. Static meshes, pawns and volumes have
	// rules of their own first; the never-traced static mesh shows that the common actor rules
	// still apply after them.
	const FAcceptCase AcceptCases[] = {
		{"0x80000 refuses whatever else", EKind::Plain, 0, AActor::bSpecialTraceTarget, 0, true, ESource::None,
			Other | TRACE_VisibleGeometry | TRACE_HitZones | TRACE_SkipModel, false},
		{"never traced", EKind::Plain, 0, AActor::bNeverTraced, 0, false, ESource::None, Other, false},
		{"0x100 without the flag", EKind::Plain, 0, 0, 0, false, ESource::None, Other | TRACE_ShadowCast, false},
		{"0x100 with the flag", EKind::Plain, 0, AActor::bFlag100TraceTarget, 0, false, ESource::None, TRACE_ShadowCast, true},
		{"a source that affects pawns only", EKind::Plain, 0, 0, 0, false, ESource::PawnsOnly, Other, false},
		{"pawns only, other source", EKind::Plain, PawnsOnly, 0, 0, false, ESource::Plain, Other, false},
		{"pawns only, pawn source", EKind::Plain, PawnsOnly, 0, 0, false, ESource::Pawn, Other, true},
		{"pawns only, no source", EKind::Plain, PawnsOnly, 0, 0, false, ESource::None, Other, true},
		{"world geometry without 0x80", EKind::Plain, WorldGeo, 0, 0, false, ESource::None, Other, false},
		{"world geometry with 0x80", EKind::Plain, WorldGeo, 0, 0, false, ESource::None, TRACE_World, true},
		{"drawn world geometry, visible check", EKind::Plain, WorldGeo, 0, 0, true, ESource::None, TRACE_VisibleGeometry, true},
		{"undrawn, visible check", EKind::Plain, 0, 0, 0, false, ESource::None, TRACE_VisibleGeometry, false},
		{"ordinary actor", EKind::Plain, 0, 0, 0, false, ESource::None, Other, true},
		{"world checks pass ordinary actors", EKind::Plain, 0, 0, 0, false, ESource::None, TRACE_World, false},
		{"projectile check, no target", EKind::Plain, 0, AActor::bBlockActors, 0, false, ESource::None, Other | TRACE_OnlyProjActor, false},
		{"projectile target", EKind::Plain, 0, AActor::bProjTarget, 0, false, ESource::None, Other | TRACE_OnlyProjActor, true},
		{"blocks actors and players", EKind::Plain, 0, BothBlock, 0, false, ESource::None, Other | TRACE_OnlyProjActor, true},
		{"special before projectile", EKind::Plain, 0, AActor::bSpecialTraceTarget, 0, false, ESource::None,
			Other | TRACE_OnlyProjActor | TRACE_Touches, true},
		{"blocking check, no source", EKind::Plain, 0, AActor::bBlockActors, 0, false, ESource::None, Other | TRACE_Blocking, false},
		{"blocking check, blocks the source", EKind::Plain, 0, AActor::bBlockActors, 0, false, ESource::Plain, Other | TRACE_Blocking,
			true},
		{"blocking check, does not block", EKind::Plain, 0, 0, 0, false, ESource::Plain, Other | TRACE_Blocking, false},
		{"0x2000000 special", EKind::Plain, 0, AActor::bSpecialTraceTarget, 0, false, ESource::None, TRACE_HitZones, true},
		{"0x2000000 plain", EKind::Plain, 0, 0, 0, false, ESource::None, TRACE_HitZones, false},

		{"static mesh, 0x80000", EKind::StaticMesh, 0, 0, 0, false, ESource::None, Other | TRACE_SkipModel, false},
		{"static mesh, movement check, not blocking players", EKind::StaticMesh, WorldGeo, AActor::bBlockSight, 0, true, ESource::None,
			TRACE_World | TRACE_VisibleGeometry | TRACE_Movement, false},
		{"static mesh, movement check, blocking players", EKind::StaticMesh, WorldGeo, AActor::bBlockPlayers, 0, false, ESource::None,
			TRACE_World | TRACE_Movement, true},
		{"static mesh, sight check, not blocking sight", EKind::StaticMesh, 0, 0, 0, false, ESource::None, Other | TRACE_Sight, false},
		{"static mesh, sight check, blocking sight", EKind::StaticMesh, 0, AActor::bBlockSight, 0, false, ESource::None,
			Other | TRACE_Sight, true},
		{"static mesh, 0x4000 unflagged", EKind::StaticMesh, 0, 0, 0, false, ESource::None, Other | TRACE_Projectile, false},
		{"static mesh, 0x4000 flagged", EKind::StaticMesh, 0, 0, AActor::bFlag4000TraceTarget, false, ESource::None, TRACE_Projectile,
			true},
		{"static mesh, 0x4000000 flagged", EKind::StaticMesh, 0, 0, AActor::bFlag4000000TraceTarget, false, ESource::None,
			TRACE_FlaggedStaticMeshes, true},
		{"static mesh, 0x4000000 unflagged", EKind::StaticMesh, 0, 0, 0, false, ESource::None, Other | TRACE_FlaggedStaticMeshes, false},
		{"static mesh, as any actor", EKind::StaticMesh, 0, AActor::bNeverTraced, 0, false, ESource::None, Other, false},

		{"pawn, pawn check", EKind::Pawn, 0, 0, 0, false, ESource::None, TRACE_Pawns, true},
		{"pawn, other actors only", EKind::Pawn, 0, 0, 0, false, ESource::None, Other, false},
		{"pawn, 0x100 unflagged", EKind::Pawn, 0, 0, 0, false, ESource::None, TRACE_Pawns | TRACE_ShadowCast, false},
		{"pawn, 0x100 flagged", EKind::Pawn, 0, AActor::bFlag100TraceTarget, 0, false, ESource::None, TRACE_Pawns | TRACE_ShadowCast,
			true},
		{"pawn, pawns only, other source", EKind::Pawn, PawnsOnly, 0, 0, false, ESource::Plain, TRACE_Pawns, false},

		{"volume, volume check", EKind::Volume, 0, 0, 0, false, ESource::None, TRACE_Volumes, true},
		{"volume, world check", EKind::Volume, 0, 0, 0, false, ESource::None, TRACE_World, false},
		{"geometry volume, world check", EKind::Volume, WorldGeo, 0, 0, false, ESource::None, TRACE_World, true},
		{"volume, blocking check, no source", EKind::Volume, 0, 0, 0, false, ESource::None, TRACE_Volumes | TRACE_Blocking, false},
	};
}

TEST_F(ActorBase, TracesHitTheActorsTheirFlagsAskFor)
{
	// Builds the actor without spawning it, so the two level pointers that spawning would supply
	// are filled in by hand.
	auto Construct = [&](UClass* Class, const char* Name) {
		AActor* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
		A->Level = Info;
		A->OwningLevel = Level;
		return A;
	};
	AActor* PlainSource = Construct(AActor::GetClassObject(), "PlainSource");
	// The source has to collide and block as well, so that the row "blocking check, blocks the
	// source" finds two actors that block each other.
	PlainSource->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors;
	AActor* PawnSource = Construct(APawn::GetClassObject(), "PawnSource");
	AActor* PawnsOnlySource = Construct(AActor::GetClassObject(), "PawnsOnlySource");
	PawnsOnlySource->ActorFlags2 |= AActor::bOnlyPawnsOverlap;
	// Any object stands in for the drawn static mesh: only its presence
	// is read.
	UStaticMesh* Drawn = (UStaticMesh*)(UObject*)Map;

	INT Index = 0;
	for (const FAcceptCase& C : AcceptCases)
	{
		UClass* Class = C.Kind == EKind::StaticMesh ? AStaticMeshActor::GetClassObject()
			: C.Kind == EKind::Pawn                 ? APawn::GetClassObject()
			: C.Kind == EKind::Volume               ? AVolume::GetClassObject()
													: AActor::GetClassObject();
		// A running number gives each target its own name, so no row gets an object that an
		// earlier row has set up.
		const std::string Name = "Target" + std::to_string(Index++);
		AActor* A = Construct(Class, Name.c_str());
		// Bits that a class may switch on by default are cleared before the row's own are added;
		// otherwise a static mesh or a volume could bring in world geometry or blocking that its
		// row does not mention. Flags outside these masks keep their class defaults.
		A->ActorFlags2 = (A->ActorFlags2 & ~(WorldGeo | PawnsOnly)) | C.Flags2;
		A->ActorFlags4 = (A->ActorFlags4 & ~(BothBlock | AActor::bProjTarget | AActor::bBlockSight)) | C.Flags4;
		A->ActorFlags5 |= C.Flags5;
		A->StaticMesh = C.bDrawn ? Drawn : nullptr;
		// Set together with the mesh pointer, so a row is either drawn in both respects or in
		// neither.
		A->DrawType = C.bDrawn ? 8 : 0;
		AActor* Source = C.Source == ESource::Plain ? PlainSource
			: C.Source == ESource::Pawn             ? PawnSource
			: C.Source == ESource::PawnsOnly        ? PawnsOnlySource
													: nullptr;
		// The answer is compared with zero first, since the call may report acceptance by any
		// non-zero value.
		EXPECT_EQ(A->AcceptsTraceFrom(Source, C.Trace) != 0, C.bAccepts) << C.What;
	}
}

// A volume's own switches: excluded from the traces that exclude volumes,
// level geometry for a level-geometry trace without the volume flag, and
// its linked actor's refusal of a toucher for volume checks.
TEST_F(ActorBase, VolumesHonourTheirExclusionGeometryAndLinkedActor)
{
	auto Construct = [&](UClass* Class, const char* Name) {
		AActor* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
		A->Level = Info;
		A->OwningLevel = Level;
		return A;
	};
	AActor* Source = Construct(AActor::GetClassObject(), "VolumeSource");
	ATrigger* Gate = (ATrigger*)Construct(ATrigger::GetClassObject(), "Gate");
	// With both gate bits set this trigger turns away the plain source, which makes it the
	// refusing actor for the linked rows.
	Gate->TriggerFlags |= ATrigger::bTouchGateA | ATrigger::bTouchGateB;
	// The last two rows share the refusing link and differ in the trace: the volume check asks the
	// linked actor and is refused, while the geometry trace is accepted on bWorldGeometry without
	// asking. Likewise the exclusion counts just when the trace carries TRACE_ExcludeVolumes, so
	// an excluded volume still accepts a plain volume check.
	struct
	{
		const char* What;
		bool bGeometry, bExcluded, bLinked;
		DWORD Trace;
		bool bAccepts;
	} Cases[] = {
		{"geometry, 0x80 without 0x8", true, false, false, TRACE_LevelGeometry, true},
		{"not geometry, 0x80 without 0x8", false, false, false, TRACE_LevelGeometry, false},
		{"excluded, excluding trace", true, true, false, TRACE_LevelGeometry | TRACE_Volumes | TRACE_ExcludeVolumes, false},
		{"excluded, other trace", false, true, false, TRACE_Volumes, true},
		{"linked actor refuses, volume check", false, false, true, TRACE_Volumes, false},
		{"linked actor refuses, geometry trace", true, false, true, TRACE_LevelGeometry, true},
	};
	for (const auto& C : Cases)
	{
		// The row's description doubles as the object's name, so descriptions have to differ from
		// one another.
		AVolume* V = (AVolume*)Construct(AVolume::GetClassObject(), C.What);
		// The geometry bit is forced both ways and VolumeFlags is assigned outright, so the result
		// depends on the row and not on the defaults of the volume class.
		V->ActorFlags2 = C.bGeometry ? V->ActorFlags2 | AActor::bWorldGeometry : V->ActorFlags2 & ~AActor::bWorldGeometry;
		V->VolumeFlags = C.bExcluded ? AVolume::bTraceExcluded : 0;
		V->LinkedActor = C.bLinked ? Gate : nullptr;
		EXPECT_EQ(V->AcceptsTraceFrom(Source, C.Trace) != 0, C.bAccepts) << C.What;
	}
}
