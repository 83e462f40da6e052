// The unit controller's base behaviour and the unit's calls into it, on
// units and soldiers spawned into the loaded mission: the waypoint queue
// drains one point once every member has arrived, the arrival rule, the
// plain controller's empty answers, and what the unit tells its
// controller (or does not).
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"

#include <string>
#include <vector>

// A controller that records the calls the unit and the queue make.
class ARecordingUnitController : public AUnitController
{
	DECLARE_CLASS(ARecordingUnitController, AUnitController, UObject)
public:
	static const FNativeMemberList MemberList;
	ARecordingUnitController() {}
	// Static, so the records are shared by all instances and outlive them; SetUp clears both lists
	// before each test.
	static std::vector<std::string> Calls;
	static std::vector<UActorLite*> Moves;
	void ThreatRadiusGrown() override { Calls.push_back("grown"); }
	void EnemyUnitChanged() override { Calls.push_back("enemy"); }
	// Replaces the base's move and leaves the unit's Destination alone. The waypoint test depends
	// on that to see the same move issued twice.
	void ExecuteMove(UActorLite* Point) override { Moves.push_back(Point); }
	void NotifyFormationCenterChange() override { Calls.push_back("center"); }
};
IMPLEMENT_CLASS(ARecordingUnitController, "GameTest", "RecordingUnitController", 0)
NATIVE_EMPTY_MEMBER_LIST(ARecordingUnitController, "RecordingUnitController")
std::vector<std::string> ARecordingUnitController::Calls;
std::vector<UActorLite*> ARecordingUnitController::Moves;

namespace
{
	// Links a fresh unit and a recording controller in both directions: the controller reads
	// members and destination through Unit, and the unit reports its changes through
	// UnitController.
	struct SquadController : public FGamePawnTest
	{
		AUnit* Unit = nullptr;
		ARecordingUnitController* Recorder = nullptr;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			ARecordingUnitController::Calls.clear();
			ARecordingUnitController::Moves.clear();
			// A name of each test's own: a destroyed actor's name stays taken
			// until the objects are collected.
			static INT Serial = 0;
			Unit = Make<AUnit>(("ControlledUnit" + std::to_string(Serial++)).c_str());
			// Built directly in the transient package and not through Make, so TearDown unlinks it
			// by hand.
			Recorder = (ARecordingUnitController*)UObject::ConstructObject(ARecordingUnitController::GetClassObject(),
				UObject::GetTransientPackage(), FName(), 0);
			Recorder->Unit = Unit;
			Unit->UnitController = Recorder;
		}
		void TearDown() override
		{
			// The link is cut and the queue emptied before the base tear-down, so nothing it
			// handles still leads to the recorder and the recorder keeps no mission points.
			Unit->UnitController = nullptr;
			Recorder->WaypointQueue.Empty();
			FGamePawnTest::TearDown();
		}
	};
}

// Follows a queue of three points through a check that must wait, one that drains the first point,
// and one that repeats the move to the second.
TEST_F(SquadController, WaypointsDrainOneOnceEveryMemberHasArrived)
{
	AjexPawn* Members[3] = {Pawn("WayA"), Pawn("WayB"), Pawn("WayC")};
	ANavigationPoint* Points[3] = {World.Point("PathNodeB1"), World.Point("PathNodeB2"), World.Point("PathNodeB3")};
	for (AjexPawn* M : Members)
		Unit->Members[Unit->MemberCount++] = M;
	for (ANavigationPoint* P : Points)
		Recorder->WaypointQueue.AddItem(P);
	// The first point is drained because the unit's destination is the head of the queue; the last
	// check shows what happens when the two differ.
	Unit->Destination = Points[0];
	Unit->ThreatRadius = 100.f;
	// Set beforehand so that its clearing on arrival can be seen.
	Recorder->ControllerFlags |= AUnitController::bViaWaypoint;
	// Each member within 600 of its claimed point but the last, far from
	// its own and from the destination.
	AjexPawn* Claimed = Pawn("WayClaimed");
	// A pawn serves as the claimed point, so it can be placed at the origin without moving any of
	// the mission's navigation points.
	for (INT i = 0; i < 3; i++)
		Members[i]->ClaimedNavPoint = Claimed;
	Claimed->Location = FVector(0.f, 0.f, 0.f);
	// Exactly 600 from the claimed point still counts as arrived, as the successful check below
	// shows with this member unmoved. The third member, at 601, is what holds the queue.
	Members[0]->Location = FVector(600.f, 0.f, 0.f);
	Members[1]->Location = FVector(0.f, 300.f, 0.f);
	Members[2]->Location = FVector(0.f, 0.f, 601.f);
	EXPECT_FALSE(Recorder->AllMembersArrived()) << "two of three";
	Recorder->CheckWaypointArrival();
	EXPECT_EQ(Recorder->WaypointQueue.Num, 3);
	EXPECT_TRUE(ARecordingUnitController::Moves.empty());

	Members[2]->Location = FVector(0.f, 0.f, 0.f);
	Recorder->CheckWaypointArrival();
	// One arrival removes one point, from three to two, and the new head goes to ExecuteMove.
	ASSERT_EQ(Recorder->WaypointQueue.Num, 2);
	EXPECT_EQ(Recorder->WaypointQueue[0], Points[1]);
	EXPECT_FALSE(Recorder->ControllerFlags & AUnitController::bViaWaypoint);
	ASSERT_EQ(ARecordingUnitController::Moves.size(), 1u);
	EXPECT_EQ(ARecordingUnitController::Moves[0], Points[1]);
	// The destination is not the first waypoint (the move did not set it):
	// the same move is issued again.
	Recorder->CheckWaypointArrival();
	EXPECT_EQ(Recorder->WaypointQueue.Num, 2);
	ASSERT_EQ(ARecordingUnitController::Moves.size(), 2u);
	EXPECT_EQ(ARecordingUnitController::Moves[1], Points[1]);
	// The members let go of the claimed pawn before tear-down.
	for (AjexPawn* M : Members)
		M->ClaimedNavPoint = nullptr;
}

// Runs the arrival rule over a table of cases with a destination at X 1000 and a threat radius of
// 250. The member claims no point here, so distance to the destination decides.
TEST_F(SquadController, ArrivalByClaimedPointOrThreatRadius)
{
	AjexPawn* Member = Pawn("ArriveA");
	AActor* Destination = Pawn("ArriveDest");
	Destination->Location = FVector(1000.f, 0.f, 0.f);
	Unit->ThreatRadius = 250.f;
	const struct
	{
		const char* What;
		// The value given to MemberCount, which may be more than the slots that exist.
		INT Members;
		bool bEmptySlot;
		bool bDestination;
		FVector At;
		bool Arrived;
	} Cases[] = {
		{"no members", 0, false, true, FVector(), true},
		{"exactly at the threat radius", 1, false, true, FVector(1000.f, 250.f, 0.f), true},
		{"just outside it", 1, false, true, FVector(1000.f, 250.1f, 0.f), false},
		{"an empty slot has nobody to wait for", 2, true, true, FVector(1000.f, 0.f, 0.f), true},
		{"no claimed point and no destination", 1, false, false, FVector(1000.f, 0.f, 0.f), false},
		{"more slots than the unit has", 40, false, true, FVector(1000.f, 0.f, 0.f), true},
	};
	for (const auto& Case : Cases)
	{
		Unit->MemberCount = Case.Members;
		// Every slot is filled whatever the count, so the count has to limit the walk. With a
		// count of 0 the member stands at the origin, 1000 from the destination, and would fail
		// the case if he were looked at; with 40 the walk has to end at MaxMembers.
		for (INT i = 0; i < AUnit::MaxMembers; i++)
			Unit->Members[i] = Case.bEmptySlot && i == 1 ? nullptr : Member;
		// Without a destination or a claimed point there is nothing to measure against, so a
		// present member counts as not arrived.
		Unit->Destination = Case.bDestination ? Destination : nullptr;
		Member->Location = Case.At;
		EXPECT_EQ(Recorder->AllMembersArrived(), Case.Arrived) << Case.What;
	}
	// The same pawn sits in all the slots, so they are emptied before tear-down.
	for (APawn*& M : Unit->Members)
		M = nullptr;
	Unit->MemberCount = 0;
}

TEST_F(SquadController, ThePlainControllerAnswersFalseAndMovesNothing)
{
	// An instance of the base class itself, so the base virtuals run and not the recorder's
	// overrides.
	auto* Plain = Make<AUnitController>("PlainUnitController");
	EXPECT_FALSE(Plain->IsSuppressed());
	EXPECT_FALSE(Plain->IgnoresSuppression());
	ANavigationPoint* Point = World.Point("PathNodeB1");
	Plain->Unit = Unit;
	Plain->WaypointQueue.AddItem(Point);
	Plain->ExecuteMove(Point);
	// A unit without members counts as arrived, but its null destination is not the queued point.
	// The check therefore asks for the move again instead of draining, and the plain ExecuteMove
	// does nothing with it.
	Plain->CheckWaypointArrival();
	EXPECT_EQ(Unit->Destination, nullptr);
	EXPECT_EQ(Plain->WaypointQueue.Num, 1);
	// TearDown empties the recorder's queue only, so this one is emptied here.
	Plain->WaypointQueue.Empty();
	// A unit without a controller answers false.
	Unit->UnitController = nullptr;
	EXPECT_FALSE(Unit->IsSuppressed());
	EXPECT_FALSE(Unit->IgnoresSuppression());
	// With a controller present the unit passes the question on, and the plain controller's false
	// comes back.
	Unit->UnitController = Plain;
	EXPECT_FALSE(Unit->IsSuppressed());
}

TEST_F(SquadController, TheUnitTellsItsControllerOfChangesOnly)
{
	ANavigationPoint* A = World.Point("PathNodeB1");
	ANavigationPoint* B = World.Point("PathNodeB2");
	Unit->SetDestination(A);
	EXPECT_EQ(Unit->Destination, A);
	// There was no destination before the first one, so none is remembered.
	EXPECT_EQ(Unit->PreviousDestination, nullptr);
	// The same destination again: no dummy threat, no call.
	Unit->DummyThreatLocation = FVector(5.f, 5.f, 5.f);
	// The marker (5, 5, 5) would be overwritten if either of these calls worked out a new dummy
	// threat.
	Unit->SetDestination(A);
	Unit->SetDestination(nullptr);
	EXPECT_EQ(Unit->DummyThreatLocation, FVector(5.f, 5.f, 5.f));
	Unit->SetDestination(B);
	// Had the null call been taken, the previous destination would now be null; A shows it was
	// ignored. The two "center" entries belong to A and B.
	EXPECT_EQ(Unit->PreviousDestination, A);
	EXPECT_EQ(ARecordingUnitController::Calls, (std::vector<std::string>{"center", "center"}));

	// An enemy unit of none: the time, no event, no call.
	ARecordingUnitController::Calls.clear();
	World.Info->TimeSeconds = 42.f;
	Unit->SetEnemyUnit(nullptr);
	// The time is stamped even though the enemy stays none, so the stamp does not prove that an
	// enemy was set.
	EXPECT_FLOAT_EQ(Unit->EnemyUnitTime, 42.f);
	EXPECT_TRUE(ARecordingUnitController::Calls.empty());
	auto* Enemy = Make<AUnit>("EnemyOfControlledUnit");
	Unit->SetEnemyUnit(Enemy);
	EXPECT_EQ(Unit->EnemyUnit, Enemy);
	EXPECT_EQ(ARecordingUnitController::Calls, (std::vector<std::string>{"enemy"}));
	// Growth told, the top not.
	ARecordingUnitController::Calls.clear();
	Unit->ThreatRadius = 100.f;
	Unit->MaxThreatRadius = 150.f;
	// A growth of 100 is more than the 50 left below the maximum, so the first call reaches the
	// top and the second finds nothing to grow.
	Unit->ThreatRadiusGrowth = 100.f;
	EXPECT_TRUE(Unit->GrowThreatRadius());
	EXPECT_FALSE(Unit->GrowThreatRadius());
	EXPECT_EQ(ARecordingUnitController::Calls, (std::vector<std::string>{"grown"}));
}

// Calls each native through assembled bytecode. Every block has its own assembler, since one
// assembler holds the code of one call.
TEST_F(SquadController, TheNativesRunAsScriptCallsThem)
{
	auto Bound = [](UClass* Class, const TCHAR* Name) {
		UFunction* F = FindObject<UFunction>(Class, Name);
		// A declared function is not enough: NativeEntry must be set, or the class has the name
		// without the C++ code behind it.
		EXPECT_TRUE(F && F->NativeEntry) << Name;
		return F;
	};
	AjexPawn* Member = Pawn("NativeSquadMember");
	Unit->Members[0] = Member;
	Unit->MemberCount = 1;
	Member->Location = FVector(700.f, 250.f, 46.f);
	{
		FScriptAssembler Code;
		Code.FinalCall(Bound(AUnit::GetClassObject(), "CalculateUnitCentroid")).EndParms();
		// The result is the number of members counted, and with one member the centroid is his own
		// location.
		EXPECT_EQ(RunScriptCall<INT>(Unit, Code), 1);
		EXPECT_NEAR(Unit->Centroid.X, 700.f, 1e-3f);
	}
	{
		FScriptAssembler Code;
		Code.FinalCall(Bound(AUnit::GetClassObject(), "GetNumLivingMembers")).Token(Tok::True).EndParms();
		EXPECT_EQ(RunScriptCall<INT>(Unit, Code), 1);
	}
	{
		// A point that is no navigation record: the scan has none.
		Unit->DummyThreatLocation = FVector(1.f, 2.f, 3.f);
		FScriptAssembler Code;
		Code.FinalCall(Bound(AUnit::GetClassObject(), "CalculateDummyThreat")).Token(Tok::NoObject).EndParms();
		RunScriptCall<INT>(Unit, Code);
		// The non-zero vector set above is replaced, which tells a computed zero from a threat
		// location left untouched.
		EXPECT_EQ(Unit->DummyThreatLocation, FVector(0.f, 0.f, 0.f));
	}
	{
		FScriptAssembler Code;
		Code.FinalCall(Bound(AUnitController::GetClassObject(), "ExecuteMove")).ObjectConst(World.Point("PathNodeB1")).EndParms();
		// The function is looked up on the base class but run on the recorder, so the recorded
		// move shows that the native goes through the virtual call and reaches overrides.
		RunScriptCall<INT>(Recorder, Code);
		ASSERT_EQ(ARecordingUnitController::Moves.size(), 1u);
		EXPECT_EQ(ARecordingUnitController::Moves[0], World.Point("PathNodeB1"));
	}
	{
		FScriptAssembler Code;
		Code.FinalCall(Bound(AUnitController::GetClassObject(), "NotifyFormationCenterChange")).EndParms();
		RunScriptCall<INT>(Recorder, Code);
		EXPECT_EQ(ARecordingUnitController::Calls, (std::vector<std::string>{"center"}));
	}
	Unit->Members[0] = nullptr;
	Unit->MemberCount = 0;
}

TEST_F(SquadController, AnEnemyUnitIsShownToTheMembersControllersAsSeenSoldiers)
{
	// A controller class whose script keeps every pawn it is shown:
	// event SeePlayer(Pawn Seen) { Enemy = Seen; Heard++; }
	static UClass* Watcher = nullptr;
	// Kept with Watcher across runs in one process, so a repeated test reuses the class instead of
	// making a second one of the same name.
	static UIntProperty* Heard = nullptr;
	if (!Watcher)
	{
		Watcher = MakeScriptClass(UObject::CreatePackage(nullptr, "SquadTestClasses"), "SeeingController", AAIController::GetClassObject());
		Heard = AddProperty<UIntProperty>(Watcher, "Heard");
		UFunction* F = MakeFunction(Watcher, "SeePlayer", FF_Event);
		UProperty* Seen = AddGameParm(F, UObjectProperty::GetClassObject(), "Seen", 0, APawn::GetClassObject());
		// The parameter is added before the function is linked, since linking lays out the
		// parameters that the code then addresses; the class is finished last, once its property
		// and event exist.
		LinkFunction(F);
		FScriptAssembler Code;
		// Let takes the destination first and the value second, so this is Enemy = Seen.
		Code.Token(Tok::Let).Instance(FindScriptMember(AController::GetClassObject(), "Enemy")).Local(Seen);
		Code.Native(GameNative::PostIncrementInt).Instance(Heard).EndParms();
		FinishGameScript(Code, F);
		FinishScriptClass(Watcher);
	}
	AjexPawn* Mine = Pawn("SeeingMember");
	AjexPawn* Blind = Pawn("UncontrolledMember");
	// The member without a controller comes first, so the walk has to continue past him to reach
	// the one who can see.
	Unit->Members[0] = Blind;
	Unit->Members[1] = Mine;
	Unit->MemberCount = 2;
	AController* C = (AController*)World.Possess(Mine, Watcher);
	// The controller is handed to the fixture's list so that it goes with the test's other actors.
	Made.push_back(C);
	auto* Enemy = Make<AUnit>("SeenEnemyUnit");
	AjexPawn* First = Pawn("SeenFirst");
	AjexPawn* Second = Pawn("SeenSecond");
	Enemy->Members[0] = First;
	// Slot 1 stays empty, and the count of 3 covers slots 0 to 2, so a walk that stopped at the
	// gap would miss the second soldier.
	Enemy->Members[2] = Second;
	Enemy->MemberCount = 3;
	Unit->SetEnemyUnit(Enemy);
	// Each enemy soldier in slot order (past the empty slot): the last
	// seen stays; the member without a controller is passed over.
	INT Count = 0;
	// Heard exists only as a script property with no C++ member, so its value is read at the
	// property's offset in the object.
	memcpy(&Count, (BYTE*)C + Heard->Offset, sizeof(Count));
	// One controller shown two soldiers makes two calls.
	EXPECT_EQ(Count, 2);
	EXPECT_EQ(C->Enemy, Second);
	EXPECT_EQ(ARecordingUnitController::Calls, (std::vector<std::string>{"enemy"}));
	for (APawn*& M : Unit->Members)
		M = nullptr;
	Unit->MemberCount = 0;
}
