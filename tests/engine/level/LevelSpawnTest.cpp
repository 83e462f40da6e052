// Spawning and destroying actors: the refusals, the begin-play and
// destruction events in order (recorded by a script class over Actor),
// actors that destroy themselves inside those events, and the batched free
// with its sweep of references to destroyed actors.
#include "core/base/CoreGlobals.h"
#include "core/base/PoolAllocator.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/Volumes.h"
#include "engine/actor/RenderInfo.h"
#include "tests/support/RecordingAudio.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// RecordSpawnEvent(name Event, object Other): appends "Self Event;" or
	// "Self Event Other;".
	constexpr INT NATIVE_RecordSpawnEvent = 3111;
	// Shared by the native below and the tests. A test clears it just before the step it checks,
	// so that the expected string holds that step's events and no earlier ones.
	std::string SpawnLog;
	// The native is a free function and can't see the fixture, so SetUp leaves the level here for
	// it.
	ULevel* SpawnLevel = nullptr;
	// The event in which the named actor destroys itself (None: never).
	FName DestroyOnEvent;
	// Compared together with DestroyOnEvent: both the event and the actor's name must match before
	// the native destroys its caller.
	FName DestroyWho;

	// Reads its arguments in the order in which the handlers' code was assembled: the name, the
	// object, then the end token. The entry is written before the destroy, because DestroyActor
	// comes back into this native for Destroyed. That nesting gives "X BeginPlay;X Destroyed;" and
	// not the reverse.
	DWORD execRecordSpawnEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Other = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		SpawnLog += std::string(Self->GetName()) + " " + Event.ToText() + (Other ? std::string(" ") + Other->GetName() : "") + ";";
		// With DestroyOnEvent set to Destroyed this call is made from inside the destruction it
		// asks for. The recursion ends because the level answers a repeated destroy without
		// running the event again.
		if (Event == DestroyOnEvent && Self->GetFName() == DestroyWho)
			SpawnLevel->DestroyActor((AActor*)Self, 0);
		return NR_NoValue;
	}

	// The engine's default primitive and an audio subsystem that records.
	struct FSpawnEngine : public FGameEngineLink
	{
		UPrimitive* Primitive = nullptr;
		UPrimitive* GetDefaultPrimitive() override { return Primitive; }
	};

	// Gives a test a fresh package system and a level that looks as if play had begun: the level
	// info is actor 0, the default physics volume exists and an engine is set. No model is set and
	// the collision hash is not switched on; tests that need collision call SwitchActorCollision
	// themselves.
	struct LevelSpawn : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UClass* Recorder = nullptr;
		// An object reference that exists only as a script property. It shows whether the sweep of
		// references also reaches fields which no C++ member names.
		UProperty* Friend = nullptr;
		FSpawnEngine Engine;
		FRecordingAudioLink Audio;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordSpawnEvent, &execRecordSpawnEvent);
			ScriptingEnabled = 1;
			SpawnLog.clear();
			// These are globals that outlive a test, and some tests end with a name still set.
			// Left alone, a later test's actor of the same name would destroy itself.
			DestroyOnEvent = DestroyWho = FName();
			Map = UObject::CreatePackage(nullptr, "SpawnMap");
			Recorder = MakeRecorderClass();
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			SpawnLevel = Level;
			Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::GetClassObject(), FName("Info"), FVector(0.f, 0.f, 0.f), FRotator());
			ASSERT_NE(Info, nullptr);
			// Set by hand, since the tests don't start play on the level. The info itself was
			// spawned just above, before the flag was there.
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			// The level belongs to an engine: any object stands for it.
			Level->Engine = Map;
			Engine.Primitive = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("DefaultPrimitive"), 0);
			SetGameEngineLink(&Engine);
			URecordingAudio::Calls.clear();
			Audio.Audio = NewRecordingAudio();
			SetEngineAudioLink(&Audio);
			// The default physics volume, which the first zone update makes,
			// is there before the tests count actors.
			ASSERT_NE(Info->GetDefaultPhysicsVolume(), nullptr);
		}
		// The links point at Engine and Audio, which are members of the fixture, so they are taken
		// back before the fixture dies. BuildConfig is put back because two tests loop over the
		// builds and end on BUILD_Offline, which would otherwise carry over into the next test.
		void TearDown() override
		{
			SetGameEngineLink(nullptr);
			SetEngineAudioLink(nullptr);
			ScriptingEnabled = 0;
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}

		// A script class over Actor whose handlers record themselves, with an
		// object property Friend, a state Busy and an EndState handler.
		UClass* MakeRecorderClass()
		{
			// Properties, handlers and the state are all added between this call and
			// FinishScriptClass. The defaults object is touched only after that.
			UClass* C = MakeScriptClass(Map, "SpawnRecorder", AActor::GetClassObject());
			Friend = AddProperty<UObjectProperty>(C, "Friend");
			((UObjectProperty*)Friend)->ObjectClass = AActor::GetClassObject();
			// These handlers take no parameter, so NoObject is passed as the second argument. The
			// native then reads a null Other and writes the short form, as in "A BeginPlay;".
			for (const TCHAR* Event : {"PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState", "PostNetBeginPlay", "Destroyed",
					 "EndState"})
			{
				UFunction* F = MakeFunction(C, Event);
				LinkFunction(F);
				FScriptAssembler Code;
				Code.Native(NATIVE_RecordSpawnEvent).NameConst(Event).Token(Tok::NoObject).EndParms();
				Code.ReturnNothing();
				Code.Byte(0x53);
				Code.InstallInto(F);
			}
			// These handlers hand their own parameter on to the native, so the log names both
			// sides: "Owner GainedChild A;" means that Owner ran the event and A was its argument.
			for (const TCHAR* Event : {"LostChild", "UnTouch", "GainedChild"})
			{
				UFunction* F = MakeFunction(C, Event);
				UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
				Other->ObjectClass = AActor::GetClassObject();
				LinkFunction(F);
				FScriptAssembler Code;
				Code.Native(NATIVE_RecordSpawnEvent).NameConst(Event).Local(Other).EndParms();
				Code.ReturnNothing();
				Code.Byte(0x53);
				Code.InstallInto(F);
			}
			// An empty state without code. A test enters it so that leaving it on destruction has
			// an EndState to run.
			MakeState(C, "Busy");
			FinishScriptClass(C);
			// As the Actor script class's defaults have it.
			((AActor*)C->GetDefaultObject())->Role = AActor::ROLE_Authority;
			return C;
		}
		// Spawns at the exact place, without a search for a free spot, and with no template.
		// Location and rotation have different numbers in each component, so a mixed-up component
		// would show. A null Name passes the None name, which lets a test spawn many actors
		// without thinking of a name for each.
		AActor* Spawn(const TCHAR* Name, AActor* Owner = nullptr, UBOOL bRemoteOwned = 0)
		{
			return Level->SpawnActor(Recorder, Name ? FName(Name) : FName(), FVector(10.f, 20.f, 30.f), FRotator(1, 2, 3), nullptr, 1, bRemoteOwned, Owner);
		}
		// A change made through this reaches actors spawned afterwards. Those already in the level
		// keep what they were given.
		AActor* RecorderDefaults() { return (AActor*)Recorder->GetDefaultObject(); }
		// Finds the property by its byte offset in the object and returns a reference, so it can
		// be assigned to. The actor must be of the Recorder class: in another class that offset is
		// some other memory.
		AActor*& FriendOf(AActor* A) { return *(AActor**)((BYTE*)A + Friend->Offset); }
		// Walks the queue of destroyed actors up to a null link. It would not end on a chain that
		// loops, so the test with the damaged chain looks at FirstDeleted instead.
		INT DeletedCount() const
		{
			INT Count = 0;
			for (AActor* A = Level->FirstDeleted; A; A = A->DeletedNext)
				Count++;
			return Count;
		}
	};
}

TEST_F(LevelSpawn, RefusedClassesAndLevelsSpawnNothing)
{
	UClass* Abstract = MakeScriptClass(Map, "AbstractThing", AActor::GetClassObject());
	FinishScriptClass(Abstract);
	// The flags that cause a refusal are set after FinishScriptClass, on the finished class here
	// and on the finished defaults below.
	Abstract->ClassFlags |= CF_Abstract;
	UClass* Fixed = MakeScriptClass(Map, "FixedThing", AActor::GetClassObject());
	FinishScriptClass(Fixed);
	((AActor*)Fixed->GetDefaultObject())->ActorFlags2 |= AActor::bStatic;
	UClass* Kept = MakeScriptClass(Map, "KeptThing", AActor::GetClassObject());
	FinishScriptClass(Kept);
	((AActor*)Kept->GetDefaultObject())->ActorFlags2 |= AActor::bNoDestroy;

	const struct
	{
		const char* Case;
		UClass* Class;
	} Refused[] = {
		{"no class", nullptr},
		{"abstract", Abstract},
		{"not an actor", UPrimitive::GetClassObject()},
		{"static by default", Fixed},
		{"undeletable by default", Kept},
	};
	// Taken after the classes are made and before the first attempt. The same number at the end
	// shows that a refusal leaves not even an empty entry in the list.
	const INT Count = Level->Actors.Num;
	for (const auto& R : Refused)
		EXPECT_EQ(Level->SpawnActor(R.Class, FName(), FVector(0.f, 0.f, 0.f), FRotator()), nullptr) << R.Case;
	// Marks the level as a running collection would. The recorder class is otherwise spawnable, so
	// the null result can come only from the level's flag.
	Level->SetFlags(OF_Unreached);
	EXPECT_EQ(Spawn("Unreached"), nullptr) << "a level being collected";
	Level->ClearFlags(OF_Unreached);
	EXPECT_EQ(Level->Actors.Num, Count);
	// Of the classes tried, only Recorder has handlers that write here, so this speaks for the
	// spawn into the unreached level: no begin-play event ran before the refusal.
	EXPECT_EQ(SpawnLog, "");
}

TEST_F(LevelSpawn, SpawnFillsTheActorInAndRunsBeginPlayInOrder)
{
	// The level info is the first actor and its own level.
	EXPECT_EQ(Level->Actors[0], Info);
	EXPECT_EQ(Info->Level, Info);

	AActor* Owner = Spawn("Owner");
	SpawnLog.clear();
	// Changed after Owner was spawned, so Owner keeps the old collision flags and A gets the new
	// ones.
	RecorderDefaults()->ActorFlags4 |= AActor::bCollideActors;
	RecorderDefaults()->CollisionRadius = RecorderDefaults()->CollisionHeight = 10.f;
	// Collision goes on before A exists. A's octree nodes, checked below, must then come from the
	// spawn itself and not from the filing of actors already present.
	Level->SwitchActorCollision(1, 0);
	Level->TickParity = 1;
	AActor* A = Spawn("A", Owner);
	ASSERT_NE(A, nullptr);
	// The owner hears of its child before the child's own first event. SetInitialState falls
	// between PostBeginPlay and PostNetBeginPlay.
	EXPECT_EQ(SpawnLog, "Owner GainedChild A;A PreBeginPlay;A BeginPlay;A PostBeginPlay;A SetInitialState;A PostNetBeginPlay;");
	EXPECT_EQ(Level->Actors.Last(), A);
	EXPECT_TRUE(A->GetFlags() & OF_ActorMark);
	// Nothing set a tag, so the spawn used the name of the class.
	EXPECT_EQ(A->Tag, FName("SpawnRecorder"));
	EXPECT_EQ(A->Level, Info);
	EXPECT_EQ(A->OwningLevel, Level);
	EXPECT_EQ(A->Owner, Owner);
	// The level has no model to divide it into zones, so the level info stands for the zone and
	// the leaf is -1.
	EXPECT_EQ((AActor*)A->Region.Zone, (AActor*)Info);
	EXPECT_EQ(A->Region.Leaf, -1);
	EXPECT_EQ(A->Location.Z, 30.f);
	EXPECT_EQ(A->Rotation.Roll, 3);
	EXPECT_FALSE(A->ActorFlags2 & AActor::bTickedParity) << "not yet ticked in a frame of parity 1";
	EXPECT_NE(A->StateFrame, nullptr);
	// Filed in the octree through the engine's default primitive.
	EXPECT_GT(A->OctreeNodes.Num, 0);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));

	// For a network peer: the roles swap and PostNetBeginPlay is left out;
	// the template's brush is never shared.
	RecorderDefaults()->Role = AActor::ROLE_Authority;
	// Template is spawned after this and carries authority and 1. Remote is made from it for a
	// peer and must come out with 1 and authority.
	RecorderDefaults()->RemoteRole = 1;
	Level->TickParity = 0;
	SpawnLog.clear();
	AActor* Template = Spawn("Template");
	// Any non-null object serves here, because the test only asks whether the copy's pointer is
	// null.
	Template->Brush = (UModel*)Map;
	AActor* Remote = Level->SpawnActor(Recorder, FName("Remote"), FVector(0.f, 0.f, 0.f), FRotator(), Template, 1, 1);
	ASSERT_NE(Remote, nullptr);
	EXPECT_EQ(Remote->Role, 1);
	EXPECT_EQ(Remote->RemoteRole, AActor::ROLE_Authority);
	EXPECT_EQ(Remote->Brush, nullptr);
	// The frame's parity is now 0, so "not yet ticked" is the set bit. With parity 1, as for A
	// above, it was the clear bit. A spawn picks the value that differs from the parity.
	EXPECT_TRUE(Remote->ActorFlags2 & AActor::bTickedParity);
	EXPECT_EQ(SpawnLog.find("Remote PostNetBeginPlay"), std::string::npos) << SpawnLog;
}

TEST_F(LevelSpawn, ASpawnFromATemplateOwnsNoneOfTheTemplatesRuntimeState)
{
	AActor* Other = Spawn("Other");
	AActor* Template = Spawn("Template");
	// The call makes the template own a render record before the copy is taken. Without it both
	// pointers could be null and the comparison below would say nothing.
	ASSERT_NE(Template->GetRenderInfo(), nullptr);
	Template->MeshInstance = (UMeshInstance*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Instance"), 0);
	Template->CachedDisplayList = Template;
	Template->Base = Other;
	Template->Touching.AddItem(Other);
	Template->Attached.AddItem(Other);
	// The number 7 is just a marker. Collision is off, so the template has no nodes of its own,
	// and finding 7 in the copy would mean that the array had been copied.
	Template->OctreeNodes.AddItem(7);
	Template->DeletedNext = Other;

	AActor* Copy = Level->SpawnActor(Recorder, FName("Copy"), FVector(0.f, 0.f, 0.f), FRotator(), Template, 1);
	ASSERT_NE(Copy, nullptr);
	// The copy may have no record yet or one of its own. A record whose Actor is the template
	// would be shared, and would be freed twice when both actors go.
	EXPECT_TRUE(Copy->RenderInfo == nullptr || Copy->RenderInfo->Actor == Copy);
	EXPECT_NE(Copy->RenderInfo, Template->RenderInfo);
	EXPECT_EQ(Copy->MeshInstance, nullptr);
	EXPECT_EQ(Copy->CachedDisplayList, nullptr);
	EXPECT_EQ(Copy->Base, nullptr);
	EXPECT_EQ(Copy->DeletedNext, nullptr);
	EXPECT_EQ(Copy->Touching.Num, 0);
	EXPECT_EQ(Copy->Attached.Num, 0);
	EXPECT_FALSE(Copy->OctreeNodes.ContainsItem(7));
	EXPECT_EQ(Template->Touching.Num, 1) << "the template keeps its own";

	// Both freed in one batch: each record and instance goes once.
	Template->Base = nullptr;
	Template->Touching.Empty();
	Template->Attached.Empty();
	// The same field links the queue of destroyed actors. The planted value is taken out before
	// the template joins that queue, so that Other, which is alive, isn't reached through it.
	Template->DeletedNext = nullptr;
	EXPECT_TRUE(Level->DestroyActor(Template, 0));
	EXPECT_TRUE(Level->DestroyActor(Copy, 0));
	// Two actors are fewer than a batch, so the cleanup has to be forced to free them.
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Level->FirstDeleted, nullptr);
}

TEST_F(LevelSpawn, AnActorDestroyedByItsOwnBeginPlayIsNotReturned)
{
	const struct
	{
		const char* Event;
		const char* Log;
	} Cases[] = {
		{"PreBeginPlay", "X PreBeginPlay;X Destroyed;"},
		{"BeginPlay", "X PreBeginPlay;X BeginPlay;X Destroyed;"},
		{"PostBeginPlay", "X PreBeginPlay;X BeginPlay;X PostBeginPlay;X Destroyed;"},
	};
	for (const auto& C : Cases)
	{
		// Frees the X of the case before. Until then its name is taken, and the next spawn of X
		// would be refused for that reason and not for the one under test.
		Level->CleanupDestroyed(1);
		SpawnLog.clear();
		DestroyOnEvent = FName(C.Event);
		DestroyWho = FName("X");
		// Counted after the cleanup, which compacts the list and so changes its length.
		const INT Count = Level->Actors.Num;
		EXPECT_EQ(Spawn("X"), nullptr) << C.Event;
		EXPECT_EQ(SpawnLog, C.Log) << C.Event;
		// The actor was appended before its events ran and its destruction only nulls the entry.
		// The list therefore stays one longer, with a hole at its end, until it is next compacted.
		ASSERT_EQ(Level->Actors.Num, Count + 1);
		EXPECT_EQ(Level->Actors.Last(), nullptr) << "its entry is cleared";
		ASSERT_NE(Level->FirstDeleted, nullptr);
		EXPECT_TRUE(Level->FirstDeleted->ActorFlags2 & AActor::bDeleted);
	}
	// Just the X of the last case; the two before it were freed at the top of the loop.
	EXPECT_EQ(DeletedCount(), 1);
	// The name stays taken until the actor is freed: a spawn under it is
	// refused rather than rebuilding the destroyed actor in place.
	DestroyOnEvent = FName();
	// The destroying event was switched off first, so the null can't come from X destroying itself
	// again. The unchanged count shows that no second actor was made and queued.
	EXPECT_EQ(Spawn("X"), nullptr);
	EXPECT_EQ(DeletedCount(), 1);
	Level->CleanupDestroyed(1);
	EXPECT_NE(Spawn("X"), nullptr);
}

TEST_F(LevelSpawn, ASpawnInsideTheTickJoinsTheDeferredList)
{
	// The records of the deferred list come from frame memory. The mark gives them back at the end
	// of the test.
	FMemMark Mark(GetFrameMem());
	Level->InTick = 1;
	AActor* A = Spawn("A");
	AActor* B = Spawn("B");
	Level->InTick = 0;
	Spawn("Later");
	ASSERT_NE(Level->DeferredTicks, nullptr);
	// New records go in at the head, so the list runs from B, the last spawned, to A. Later was
	// spawned with InTick at 0 and must not be in it.
	EXPECT_EQ(Level->DeferredTicks->Actor, B);
	ASSERT_NE(Level->DeferredTicks->Next, nullptr);
	EXPECT_EQ(Level->DeferredTicks->Next->Actor, A);
	EXPECT_EQ(Level->DeferredTicks->Next->Next, nullptr);
	EXPECT_EQ((uintptr_t)Level->DeferredTicks % 16, 0u);
	// Cleared before the mark is popped, since the level would otherwise keep a pointer into
	// memory that has been given back.
	Level->DeferredTicks = nullptr;
	Mark.Pop();
}

TEST_F(LevelSpawn, DestroyEndsStateTouchesAndOwnershipThenQueuesTheActor)
{
	AActor* Owner = Spawn("Owner");
	AActor* A = Spawn("A", Owner);
	AActor* B = Spawn("B");
	AActor* C = Spawn("C");
	A->ActorFlags4 |= AActor::bCollideActors;
	A->CollisionRadius = A->CollisionHeight = 10.f;
	// A was spawned while collision was off, so here the switch has to file an actor that is
	// already in the level.
	Level->SwitchActorCollision(1, 0);
	ASSERT_GT(A->OctreeNodes.Num, 0);
	// B touches A both ways; A lists C, which does not list A.
	AActor::BeginMutualTouch(A, B);
	// A one-sided touch and an empty entry. C must get no UnTouch, as it never listed A, and the
	// null must be passed over. Both show in the log, where B alone is untouched.
	A->Touching.AddItem(C);
	A->Touching.AddItem(nullptr);
	// The class listens to every probe event but EndState, which reaches
	// a destroyed actor's state all the same.
	Recorder->ProbeEventMask = ~((QWORD)1 << (NAME_EndState - 300));
	ASSERT_EQ(A->GotoState(FName("Busy")), 1);
	// Looked up while A is still listed. Afterwards the entry is null and A can't be found any
	// more.
	const INT Index = Level->Actors.FindItem(A);
	SpawnLog.clear();
	URecordingAudio::Calls.clear();

	EXPECT_TRUE(Level->DestroyActor(A, 0));
	// The state ends first, while A can still run its handler, then Destroyed runs, and only then
	// do the actors around it hear of it: the one that touched it and its owner. A itself gets no
	// UnTouch for B or C.
	EXPECT_EQ(SpawnLog, "A EndState;A Destroyed;B UnTouch A;Owner LostChild A;");
	EXPECT_EQ(Level->Actors[Index], nullptr);
	EXPECT_TRUE(A->ActorFlags2 & AActor::bDeleted);
	EXPECT_TRUE(A->ActorFlags3 & AActor::bHashExcluded);
	EXPECT_EQ(Level->FirstDeleted, A);
	EXPECT_EQ(B->Touching.Num, 0);
	EXPECT_EQ(A->OctreeNodes.Num, 0);
	EXPECT_TRUE(Level->Hash->VerifyTree());
	// The audio subsystem hears of the destruction before it is told to stop the actor's sounds,
	// and hears each once.
	EXPECT_EQ(URecordingAudio::Calls, (std::vector<std::string>{"NoteActorDestroyed A", "StopActorSounds A 0"}));

	// A second destroy answers true at once, without events.
	SpawnLog.clear();
	EXPECT_TRUE(Level->DestroyActor(A, 0));
	EXPECT_EQ(SpawnLog, "");
	EXPECT_EQ(DeletedCount(), 1);
	// Destroyed again inside its own Destroyed event: the event runs once,
	// the actor is queued once.
	DestroyOnEvent = FName("Destroyed");
	DestroyWho = FName("C");
	SpawnLog.clear();
	EXPECT_TRUE(Level->DestroyActor(C, 0));
	EXPECT_EQ(SpawnLog, "C Destroyed;");
	// The two are A from the first part and C. Had the nested destroy queued C as well, this would
	// be 3.
	EXPECT_EQ(DeletedCount(), 2);
}

TEST_F(LevelSpawn, ActorsThatMayNotBeDestroyedStay)
{
	AActor* A = Spawn("A");
	const struct
	{
		const char* Case;
		// Added to a fresh actor's flags. The rows with bNetForce at 1 show that forcing gets past
		// a missing authority but not past bStatic or bNoDestroy.
		DWORD Flags2;
		BYTE Role;
		UBOOL bNetForce;
		bool Destroyed;
	} Cases[] = {
		{"static", AActor::bStatic, AActor::ROLE_Authority, 1, false},
		{"undeletable", AActor::bNoDestroy, AActor::ROLE_Authority, 1, false},
		{"not authority", 0, 2, 0, false},
		{"not authority, forced", 0, 2, 1, true},
		{"not authority, client destroyable", AActor::bClientDestroyable, 2, 0, true},
	};
	for (const auto& C : Cases)
	{
		AActor* B = Spawn(nullptr);
		B->ActorFlags2 |= C.Flags2;
		B->Role = C.Role;
		SpawnLog.clear();
		EXPECT_EQ(Level->DestroyActor(B, C.bNetForce) != 0, C.Destroyed) << C.Case;
		// A refusal must come before the events run: the log is filled exactly in the cases where
		// the actor went.
		EXPECT_EQ(!SpawnLog.empty(), C.Destroyed) << C.Case;
		B->ActorFlags2 &= ~(AActor::bStatic | AActor::bNoDestroy);
	}
	EXPECT_FALSE(A->ActorFlags2 & AActor::bDeleted);
}

namespace
{
	// One open connection, a client's demo driver, and the notices.
	struct FSpawnNet : public FNetDriverLink
	{
		UObject* Connection = nullptr;
		UObject* ClientDriver = nullptr;
		std::vector<std::string> Calls;
		// Connection is set before the link is used, so a null player, which the test sets later,
		// doesn't pass for an open connection.
		bool IsOpenConnection(UObject* Player) override { return Player == Connection; }
		void CloseControlChannel(UObject*) override { Calls.push_back("close"); }
		// Answers true for the demo driver alone, which marks it as a client's. The level has to
		// leave such a driver out when it reports a destroyed actor.
		bool HasServerConnection(UObject* Driver) override { return Driver == ClientDriver; }
		void NotifyActorDestroyed(UObject* Driver, AActor* Actor) override
		{
			Calls.push_back(std::string(Driver->GetName()) + " forgets " + Actor->GetName());
		}
	};
	// Gives the same Player for whichever actor is asked about, so one assignment in the test
	// connects or disconnects the controller.
	struct FSpawnPawns : public FPawnLink
	{
		UObject* Player = nullptr;
		std::vector<AActor*> Pending;
		UObject* GetPlayer(AActor*) override { return Player; }
		void SetPendingDestroy(AActor* Controller) override { Pending.push_back(Controller); }
	};
}

TEST_F(LevelSpawn, NetworkPlayersWaitForTheirConnectionAndDriversForgetTheDestroyed)
{
	FSpawnNet Net;
	FSpawnPawns Pawns;
	// Both links point at locals of this test and are cleared at its end, before the locals go.
	SetNetDriverLink(&Net);
	SetPawnLink(&Pawns);
	Net.Connection = Pawns.Player = UObject::CreatePackage(Map, "Connection");
	Level->NetDriver = UObject::CreatePackage(Map, "NetDriver");
	Level->DemoRecDriver = Net.ClientDriver = UObject::CreatePackage(Map, "ClientDemo");
	for (const EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		Net.Calls.clear();
		Pawns.Pending.clear();
		AActor* Controller = Spawn(nullptr);
		Controller->ActorFlags3 |= AActor::bIsPlayerController;
		const bool Online = Build == BUILD_Online;
		// Online, a controller with an open connection is only marked as pending and its
		// connection closed, so the call answers false. Offline the connection is not waited for
		// and the actor goes at once.
		EXPECT_EQ(Level->DestroyActor(Controller, 0) != 0, !Online);
		EXPECT_EQ(Pawns.Pending.size(), Online ? 1u : 0u);
		// Once its connection is gone it goes, and the net driver (not the
		// client's demo driver) forgets it.
		Pawns.Player = nullptr;
		// Online this is the call that succeeds. Offline the controller is already destroyed, and
		// the call does nothing more.
		Level->DestroyActor(Controller, 0);
		// The name can still be read here, because a destroyed actor is only queued and keeps its
		// memory until a cleanup.
		const std::string Forgets = std::string("NetDriver forgets ") + Controller->GetName();
		// Online, "close" comes from the first attempt and the notice from the second. Offline
		// neither driver is told, although both are set.
		EXPECT_EQ(Net.Calls, Online ? (std::vector<std::string>{"close", Forgets}) : std::vector<std::string>{});
		// Connects the player again for the next build.
		Pawns.Player = Net.Connection;
	}
	SetNetDriverLink(nullptr);
	SetPawnLink(nullptr);
}

TEST_F(LevelSpawn, DestroyedActorsAreFreedInBatchesAfterTheReferenceSweep)
{
	for (const EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		// The two builds free at different sizes, so the counts below are worked out from Batch
		// and not written as numbers.
		const INT Batch = Build == BUILD_Offline ? ULevel::DESTROYED_BATCH_OFFLINE : ULevel::DESTROYED_BATCH;
		Level->CompactActors();
		AActor* Keeper = Spawn("Keeper");
		// Keeper is the last actor at this point, so this is the index of the first doomed one.
		// Once those are gone, Keeper is last again and the index equals the length of the list.
		Level->FirstDrawnActor = Level->Actors.Num;
		std::vector<AActor*> Doomed;
		for (INT i = 0; i < Batch; i++)
			Doomed.push_back(Spawn(nullptr));
		FriendOf(Keeper) = Doomed[0];
		const INT Listed = Level->Actors.Num;
		for (INT i = 0; i < Batch - 1; i++)
			Level->DestroyActor(Doomed[i], 0);

		// One short of a batch: the list is compacted, nothing is freed.
		Level->CleanupDestroyed(0);
		// Batch - 1 destroyed actors left as many null entries, and compacting drops exactly
		// those, while the actors themselves stay queued.
		EXPECT_EQ(Level->Actors.Num, Listed - (Batch - 1));
		EXPECT_EQ(Level->Actors.FindItem(nullptr), INDEX_NONE);
		EXPECT_EQ(DeletedCount(), Batch - 1);
		EXPECT_EQ(FriendOf(Keeper), Doomed[0]);

		// A full batch waits while a walk over the actors is open.
		Level->DestroyActor(Doomed[Batch - 1], 0);
		Level->IteratorDepth = 1;
		Level->CleanupDestroyed(0);
		EXPECT_EQ(DeletedCount(), Batch);
		Level->IteratorDepth = 0;

		const INT Objects = UObject::GetObjectCount();
		INT Live = 0;
		// The object table may hold empty slots, so the objects are counted and not the slots. The
		// difference below must be the batch exactly: one object gone for each actor and nothing
		// else with them.
		for (INT i = 0; i < Objects; i++)
			Live += UObject::GetObjectAt(i) != nullptr;
		GarbageCollectionDue = 0;
		Level->CleanupDestroyed(0);
		EXPECT_EQ(Level->FirstDeleted, nullptr);
		EXPECT_EQ(GarbageCollectionDue, 1) << "a freed batch asks for a collection";
		GarbageCollectionDue = 0;
		EXPECT_EQ(FriendOf(Keeper), nullptr) << "the sweep ran before the free";
		INT LiveAfter = 0;
		for (INT i = 0; i < UObject::GetObjectCount(); i++)
			LiveAfter += UObject::GetObjectAt(i) != nullptr;
		EXPECT_EQ(LiveAfter, Live - Batch);
		EXPECT_EQ(Level->Actors.Last(), Keeper);
		// Entries dropped before it leave the first drawn actor in place.
		EXPECT_EQ(Level->FirstDrawnActor, Level->Actors.Num);
		// Frees the name Keeper for the pass with the other build. A single actor is also far from
		// a batch, which is what the forced cleanup needs to show.
		Level->DestroyActor(Keeper, 0);
		Level->CleanupDestroyed(1);
		EXPECT_EQ(Level->FirstDeleted, nullptr) << "a forced cleanup frees any number";
		EXPECT_EQ(GarbageCollectionDue, 0) << "its caller collects when it wants to";
	}
}

TEST_F(LevelSpawn, OnlyThisLevelsDestroyedActorsAreFreedFromADamagedChain)
{
	ULevel* OtherLevel = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("OtherLevel"), 0);
	// Which object follows the first destroyed actor, and the second one
	// after it (or the first again, closing a loop).
	enum EFollower
	{
		Second,
		LiveActor,
		NotAnActor,
		OtherLevelsActor
	};
	const struct
	{
		EFollower Follower;
		// Whether D2 leads back to D1. The case {LiveActor, true} makes D1, Live, D2 and D1 again,
		// so a cleanup that simply followed the links would not end, or would free D1 twice.
		bool bLoop;
	} Cases[] = {{Second, true}, {LiveActor, false}, {LiveActor, true}, {NotAnActor, false}, {OtherLevelsActor, false}};
	for (const auto& Case : Cases)
	{
		AActor* D1 = Spawn(nullptr);
		AActor* D2 = Spawn(nullptr);
		AActor* Live = Spawn(nullptr);
		AActor* Foreign = Spawn(nullptr);
		// The destroys put D1 and D2 in the queue in the normal way; the links are then
		// overwritten by hand to build the damaged chain.
		Level->DestroyActor(D1, 0);
		Level->DestroyActor(D2, 0);
		UObject* Follower = Case.Follower == Second ? (UObject*)D2
			: Case.Follower == LiveActor            ? (UObject*)Live
			: Case.Follower == NotAnActor           ? (UObject*)Map
													: (UObject*)Foreign;
		// Foreign also gets the deleted flag, so that its owning level is the one thing that sets
		// it apart from an actor which may be freed.
		Foreign->OwningLevel = OtherLevel;
		Foreign->ActorFlags2 |= AActor::bDeleted;
		Level->FirstDeleted = D1;
		D1->DeletedNext = (AActor*)Follower;
		if (Follower == Live)
			Live->DeletedNext = D2;
		D2->DeletedNext = Case.bLoop ? D1 : nullptr;
		// Set in each case, whether or not Foreign is in the chain, so the check after the cleanup
		// holds for all of them.
		Foreign->DeletedNext = D2;

		Level->CleanupDestroyed(1);
		EXPECT_EQ(Level->FirstDeleted, nullptr);
		EXPECT_TRUE(UObject::IsValidObject(Live));
		EXPECT_EQ(Live->DeletedNext, nullptr) << "a live actor of this level is let go of the chain";
		EXPECT_TRUE(UObject::IsValidObject(Map));
		EXPECT_TRUE(UObject::IsValidObject(Foreign));
		// Only the address is compared, as D2 may have been freed by now.
		EXPECT_EQ(Foreign->DeletedNext, D2) << "another level's actor is not written";
		// Makes Foreign an ordinary live actor of this level again, so that it can be destroyed
		// here with Live and the next case starts with an empty queue.
		Foreign->OwningLevel = Level;
		Foreign->ActorFlags2 &= ~AActor::bDeleted;
		Foreign->DeletedNext = nullptr;
		Level->DestroyActor(Live, 0);
		Level->DestroyActor(Foreign, 0);
		Level->CleanupDestroyed(1);
	}
}

TEST_F(LevelSpawn, TheFreeWaitsForTheTickAndLeavesNoLevelListHoldingTheFreed)
{
	AActor* A = Spawn("A");
	AActor* Kept = Spawn("Kept");
	// These lists hold plain pointers to actors outside the main list. A freed actor left in one
	// of them would be a dangling pointer.
	for (TArray<AActor*>* List : {&Level->TimerQueue, &Level->SkyMeshActors, &Level->SkyZoneActors})
	{
		List->AddItem(A);
		List->AddItem(Kept);
	}
	Level->DestroyActor(A, 0);
	// Called from a handler while the tick runs: the actor being ticked
	// may be the destroyed one.
	Level->InTick = 1;
	// The argument forces a cleanup below the batch size, but an open tick still holds it back.
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Level->FirstDeleted, A);
	Level->InTick = 0;
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Level->FirstDeleted, nullptr);
	for (TArray<AActor*>* List : {&Level->TimerQueue, &Level->SkyMeshActors, &Level->SkyZoneActors})
	{
		// One entry, not two with a null: the freed actor is taken out of the list and leaves no
		// hole.
		ASSERT_EQ(List->Num, 1);
		EXPECT_EQ((*List)[0], Kept);
	}
}

TEST_F(LevelSpawn, ACollectionKeepsTheWholeChainOfDestroyedActors)
{
	AActor* Kept = Spawn("Kept");
	for (const TCHAR* Name : {"D1", "D2", "D3"})
		Level->DestroyActor(Spawn(Name), 0);
	// The level is made a root so that the collection starts from it. The destroyed actors'
	// entries in the list are null, which leaves the chain from FirstDeleted as the way to reach
	// them. If it weren't followed to its end, the later ones would be collected while still
	// linked.
	UObject::AddToRoot(Level);
	UObject::CollectGarbage(0);
	UObject::RemoveFromRoot(Level);
	EXPECT_EQ(DeletedCount(), 3);
	for (AActor* A = Level->FirstDeleted; A; A = A->DeletedNext)
		EXPECT_TRUE(UObject::IsValidObject(A));
	Level->CleanupDestroyed(1);
	EXPECT_TRUE(UObject::IsValidObject(Kept));
}

TEST_F(LevelSpawn, PrimitivesAndSoundsComeFromTheEngine)
{
	AActor* A = Spawn("A");
	EXPECT_EQ(A->GetPrimitive(0), Engine.Primitive);
	URecordingAudio::Calls.clear();
	A->StopSoundsOfActor(7, 0.5f);
	EXPECT_EQ(URecordingAudio::Calls, (std::vector<std::string>{"StopSound 7 0.5"}));
	URecordingAudio::Calls.clear();
	// Takes away the level's engine while the links stay set, so the nulls and the silence below
	// come from the missing engine and not from a missing link.
	Level->Engine = nullptr;
	EXPECT_EQ(A->GetPrimitive(1), nullptr) << "no engine, no default primitive";
	// Without an engine nothing reaches the audio subsystem.
	Level->DestroyActor(A, 0);
	EXPECT_TRUE(URecordingAudio::Calls.empty());
}

TEST_F(LevelSpawn, TheDefaultPhysicsVolumeAndBrushesAreSpawnedWhereTheyBelong)
{
	// The fixture asked for it first; a second ask finds the same one.
	APhysicsVolume* Volume = Info->PhysicsVolume;
	ASSERT_NE(Volume, nullptr);
	EXPECT_EQ(Volume->GetClass(), ADefaultPhysicsVolume::GetClassObject());
	EXPECT_EQ(Info->PhysicsVolume, Volume);
	EXPECT_EQ(Volume->Priority, APhysicsVolume::DefaultVolumePriority);
	EXPECT_EQ(Info->GetDefaultPhysicsVolume(), Volume) << "made once";
	// The second argument is the force that gets past a missing authority. It doesn't help here.
	EXPECT_FALSE(Level->DestroyActor(Volume, 1)) << "it stays for the level's life";
	EXPECT_EQ(Spawn("A")->PhysicsVolume, Volume);

	AActor* Brush = Level->SpawnBrush();
	ASSERT_NE(Brush, nullptr);
	EXPECT_TRUE(Brush->IsA(ABrush::GetClassObject()));
	EXPECT_EQ(Brush->Location.X, 0.f);
	EXPECT_EQ(Brush->Rotation.Yaw, 0);
}

TEST_F(LevelSpawn, SharedRecordsLoseTheLevelsReference)
{
	auto NewRecord = [](INT Count) {
		FLevelSharedRecord* R = (FLevelSharedRecord*)EngineNewBlock(sizeof(FLevelSharedRecord));
		R->Header = 0;
		R->RefCount = Count;
		return R;
	};
	// One record belongs to the level alone and one is also held by the test. Destroying the level
	// takes one from each count: 1 goes to 0 and the record is released, 2 goes to 1 and it stays.
	// The null entry must be passed over.
	FLevelSharedRecord* Shared = NewRecord(2);
	Level->SharedRecords.AddItem(NewRecord(1));
	Level->SharedRecords.AddItem(Shared);
	Level->SharedRecords.AddItem(nullptr);
	UObject::DestroyOnce(Level);
	EXPECT_EQ(Shared->RefCount, 1);
	EXPECT_EQ(Level->SharedRecords.Num, 0);
	// The last reference is the test's own, so the test frees the block.
	EngineDeleteBlock(Shared);
}

namespace
{
	// A hash holding nothing that records the trace flags of its point
	// checks.
	struct FFlagsHash : public FCollisionHash
	{
		std::vector<DWORD> PointFlags;
		void Tick() override {}
		void AddActor(AActor*) override {}
		void RemoveActor(AActor*) override {}
		FCheckResult* LineCheckActors(FMemStack&, const FVector&, const FVector&, const FVector&, DWORD, DWORD, AActor*) override
		{
			return nullptr;
		}
		FCheckResult* PointCheckActors(FMemStack&, const FVector&, const FVector&, DWORD TraceFlags, DWORD, UBOOL) override
		{
			// Null means that nothing was hit, so no actor is in the way and the world alone
			// decides whether a spot is free.
			PointFlags.push_back(TraceFlags);
			return nullptr;
		}
		FCheckResult* ActorsInRadius(FMemStack&, const FVector&, DWORD, FLOAT) override { return nullptr; }
		FCheckResult* EncroachedActors(FMemStack&, AActor*, const FVector&, const FRotator&, DWORD, DWORD) override { return nullptr; }
		FCheckResult* ActorsInBox(FMemStack&, AActor*, const FBox&) override { return nullptr; }
		void VerifyActorReleased(AActor*) override {}
		bool VerifyTree() override { return true; }
		bool VerifyActorPlacement(ULevel*) override { return true; }
	};
}

struct LevelSpawnRooms : public ModelRoomsTest
{};

TEST_F(LevelSpawnRooms, AFreeSpotIsSoughtForTheClassWithoutATemplate)
{
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	ASSERT_NE(Level->SpawnActor(ALevelInfo::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator()), nullptr);
	Level->Model = NewModel(BoxRoomFixture());
	FFlagsHash Hash;
	// A local object, so it is taken out of the level again at the end, before the function
	// returns and the pointer goes stale.
	Level->Hash = &Hash;
	// The search knows it fits a pawn from the class's defaults.
	const struct
	{
		const TCHAR* Name;
		UClass* Super;
		bool Pawn;
	} Cases[] = {{"Soldier", APawn::GetClassObject(), true}, {"Crate", AActor::GetClassObject(), false}};
	for (const auto& C : Cases)
	{
		UClass* Class = MakeScriptClass(Map, C.Name, C.Super);
		FinishScriptClass(Class);
		AActor* Defaults = (AActor*)Class->GetDefaultObject();
		Defaults->ActorFlags4 |= AActor::bCollideWorld;
		Defaults->CollisionRadius = Defaults->CollisionHeight = 20.f;
		Hash.PointFlags.clear();
		// Neither a template nor exact placement is passed, so the spawn has to search, and the
		// class's defaults are all it can learn the kind of actor from.
		ASSERT_NE(Level->SpawnActor(Class, FName(), FVector(256.f, 256.f, 100.f), FRotator()), nullptr) << C.Name;
		ASSERT_FALSE(Hash.PointFlags.empty()) << C.Name;
		EXPECT_EQ((Hash.PointFlags[0] & TRACE_SourcePawn) != 0, C.Pawn) << C.Name;
	}
	Level->Hash = nullptr;
}

TEST_F(LevelSpawnRooms, ASpawnIntoAWallMovesToAFreeSpotUnlessPlacedExactly)
{
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	ASSERT_NE(Level->SpawnActor(ALevelInfo::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator()), nullptr);
	Level->Model = NewModel(BoxRoomFixture());
	UClass* Walker = MakeScriptClass(Map, "WallWalker", AActor::GetClassObject());
	FinishScriptClass(Walker);
	AActor* Defaults = (AActor*)Walker->GetDefaultObject();
	Defaults->ActorFlags4 |= AActor::bCollideWorld;
	Defaults->CollisionRadius = Defaults->CollisionHeight = 20.f;

	// With a radius of 20 the actor would reach from -15 to 25 in X, which puts it into the wall.
	const FVector InWall(5.f, 256.f, 100.f);
	AActor* Exact = Level->SpawnActor(Walker, FName(), InWall, FRotator(), nullptr, 1);
	ASSERT_NE(Exact, nullptr);
	EXPECT_EQ(Exact->Location.X, InWall.X);

	AActor* Moved = Level->SpawnActor(Walker, FName(), InWall, FRotator());
	ASSERT_NE(Moved, nullptr);
	EXPECT_GT(Moved->Location.X, InWall.X);
	FCheckResult Hit;
	// Checks the new place with a box as large as the actor: it must fit there whole and not just
	// have its centre in the open.
	EXPECT_FALSE(Level->PointCheckFirstHit(Hit, Moved->Location, FVector(20.f, 20.f, 20.f), 0, Level->GetLevelInfo(), nullptr));

	// Where nothing fits, nothing is spawned.
	const INT Count = Level->Actors.Num;
	EXPECT_EQ(Level->SpawnActor(Walker, FName(), FVector(-300.f, 256.f, 100.f), FRotator()), nullptr);
	// The failed search leaves no trace in the list, not even an empty entry.
	EXPECT_EQ(Level->Actors.Num, Count);
}
