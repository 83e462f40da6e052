// A walker finding its way between the two navigation rooms: the graph built
// by the engine's own path building, each leg asked of FindPathToward and
// walked with MoveToward, as an AI's state code does.
#include "devkit/level/PathBuilder.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/NavigationRooms.h"
#include "tests/engine/pawn/PawnMoveRoom.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
	constexpr INT NATIVE_FollowFindPathToward = 3421;

	struct RouteFollowing : public PawnMoveRoom
	{
		bool bDoorway = true;
		std::vector<ANavigationPoint*> Nodes;

		std::vector<FBspRoom> Rooms() const override { return NavigationRooms::TwoRooms(bDoorway); }
		void SetUp() override
		{
			PawnMoveRoom::SetUp();
			ASSERT_TRUE(BindEngineNative(NATIVE_FollowFindPathToward, "intAControllerexecFindPathToward"));
			// A search fails at once at the time of the last failed one,
			// which starts at zero.
			Info->TimeSeconds = 1.f;
			for (const NavigationRooms::FStandardNode& N : NavigationRooms::StandardNodes())
				Nodes.push_back(NavigationRooms::PlaceNodeIn(Map, Level, Info, N.Name, N.X, N.Y));
		}
		void BuildPaths()
		{
			FMapCheckRecorder Checks;
			LinkNavigationList(Level, Info);
			ASSERT_GT(BuildLevelPaths(Level, Info), 0);
		}
		// A walker that walks routes (the script defaults of a game's pawn).
		APhysicsTestPawn* PlaceRouteWalker(FLOAT X, FLOAT Y)
		{
			APhysicsTestPawn* P = PlaceWalker("Walker", X, Y);
			P->PawnFlags1 |= APawn::bCanWalk;
			return P;
		}
		ANavigationPoint* Node(const char* Name) const { return NavigationRooms::FindNode(Nodes, Name); }
		AActor* FindPathToward(AController* C, AActor* Goal)
		{
			FScriptAssembler Code;
			Code.Native(NATIVE_FollowFindPathToward).ObjectConst(Goal).IntConst(0).EndParms();
			UObject* Result = nullptr;
			RunScriptStatements(C, Map, Code, 1, &Result, sizeof(Result));
			return (AActor*)Result;
		}
	};

	FLOAT FlatDistance(const FVector& A, const FVector& B)
	{
		return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y));
	}
}

// From the far corner of room A to B2: every leg the route search answers is
// walked to its point, the legs pass the doorway point, and the walk takes
// the time the route's length gives at the walker's ground speed.
TEST_F(RouteFollowing, LegsFromTheRouteSearchLeadThroughTheDoorwayToTheGoal)
{
	BuildPaths();
	ANavigationPoint* Goal = Node("B2");
	APhysicsTestPawn* P = PlaceRouteWalker(96.f, 448.f);
	AAIController* C = Drive(P);
	std::vector<std::string> Legs;
	FLOAT Length = 0.f;
	FVector From = P->Location;
	INT Ticks = 0;
	for (INT Leg = 0; Leg < 10 && P->Anchor != Goal; ++Leg)
	{
		AActor* Next = FindPathToward(C, Goal);
		ASSERT_NE(Next, nullptr) << "leg " << Leg;
		Legs.push_back(Next->GetName());
		Length += FlatDistance(From, Next->Location);
		From = Next->Location;
		MoveToward(C, Next);
		Ticks += RunMove(C, 300);
		ASSERT_EQ(P->Anchor, Next) << Next->GetName();
	}
	ASSERT_EQ(P->Anchor, Goal);
	std::string Route;
	for (const std::string& L : Legs)
		Route += L + " ";
	EXPECT_NE(Route.find("D "), std::string::npos) << Route;
	EXPECT_EQ(Legs.back(), "B2") << Route;
	EXPECT_GT(P->Location.X, NavigationRooms::DoorMaxX);
	// Each leg ends within the goal's reach, short of its centre, and the
	// walker speeds up from rest once (0.3 s at 1000 an acceleration).
	const FLOAT Seconds = Ticks * PawnWalkRoom::Frame;
	EXPECT_GE(Seconds, (Length - 60.f * Legs.size()) / 300.f) << Route << Length;
	EXPECT_LE(Seconds, Length / 300.f + 0.6f) << Route << Length;
}

// The doorway filled by a block of world geometry when the paths are built:
// no edge crosses it and the route search answers none for the other room,
// while a goal in the walker's own room is still found.
TEST_F(RouteFollowing, ABlockedDoorwayLeavesNoRouteToTheOtherRoom)
{
	const FLOAT Half = (NavigationRooms::DoorMaxY - NavigationRooms::DoorMinY) / 2.f;
	APhysicsProbe* Block = Place("DoorBlock", FVector(576.f, NavigationRooms::DoorMinY + Half, NavigationRooms::DoorHeight / 2.f),
		ProbeBlocking, Half, NavigationRooms::DoorHeight / 2.f);
	Block->ActorFlags2 |= AActor::bWorldGeometry;
	BuildPaths();
	APhysicsTestPawn* P = PlaceRouteWalker(96.f, 448.f);
	AAIController* C = Drive(P);
	EXPECT_EQ(FindPathToward(C, Node("B2")), nullptr);
	EXPECT_NE(FindPathToward(C, Node("A2")), nullptr);
}

// The rooms without their doorway: the same.
struct ClosedRouteFollowing : public RouteFollowing
{
	ClosedRouteFollowing() { bDoorway = false; }
};

TEST_F(ClosedRouteFollowing, NoDoorwayNoRoute)
{
	BuildPaths();
	APhysicsTestPawn* P = PlaceRouteWalker(96.f, 448.f);
	AAIController* C = Drive(P);
	EXPECT_EQ(FindPathToward(C, Node("B2")), nullptr);
	EXPECT_NE(FindPathToward(C, Node("A2")), nullptr);
}
