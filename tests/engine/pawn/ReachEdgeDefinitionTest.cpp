// Defining one route edge with the scout: the scout's path-building
// setup, where it is placed, the fields its reachability answer fills, and
// the hooks of both ends, which run whether the definition works or not.
#include "engine/pawn/PawnKinds.h"
#include "tests/engine/pawn/NavigationRooms.h"

#include <string>
#include <vector>

namespace
{
	std::vector<std::string> PathHookLog;
}

// A scout whose reachability answer is set by the test; it notes where it
// stood when asked.
class AAnswerScout : public AScout
{
	DECLARE_CLASS(AAnswerScout, AScout, UObject)
public:
	UPrimitive* Shape = nullptr;
	INT Answer = 1;
	INT Asked = 0;
	FVector AskedAt;
	AAnswerScout() {}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
	INT ActorReachable(AActor* Goal, UBOOL bKnownVisible, UBOOL bSkipAnchorCheck) override
	{
		(void)Goal;
		EXPECT_TRUE(bKnownVisible && bSkipAnchorCheck);
		Asked++;
		AskedAt = Location;
		return Answer;
	}
};
IMPLEMENT_CLASS(AAnswerScout, "EngineTest", "AnswerScout", 0)

// A path node that logs the hooks around a definition.
class AHookedPathNode : public APathNode
{
	DECLARE_CLASS(AHookedPathNode, APathNode, UObject)
public:
	AHookedPathNode() {}
	void PrePathDefinition() override { PathHookLog.push_back(std::string("pre ") + GetName()); }
	void PostPathDefinition() override { PathHookLog.push_back(std::string("post ") + GetName()); }
};
IMPLEMENT_CLASS(AHookedPathNode, "EngineTest", "HookedPathNode", 0)

namespace
{
	struct ReachEdgeDefinition : public NavigationRooms
	{
		AAnswerScout* Scout = nullptr;
		UReachSpec* Spec = nullptr;
		void SetUp() override
		{
			NavigationRooms::SetUp();
			PathHookLog.clear();
			Scout = (AAnswerScout*)UObject::ConstructObject(AAnswerScout::GetClassObject(), Map, FName("Scout"), 0);
			Scout->Shape = Cylinder;
			Settle(Scout, FVector(900.f, 400.f, 100.f), AActor::bCollideWorld, 10.f, 10.f);
			Spec = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName("Spec"), 0);
		}
		ANavigationPoint* Hooked(const TCHAR* Name, FLOAT X, FLOAT Y) { return PlaceNode(Name, X, Y, AHookedPathNode::GetClassObject()); }
	};
}

TEST_F(ReachEdgeDefinition, TheScoutsAnswerFillsTheEdgeAndBit4DoublesItsLength)
{
	ANavigationPoint* From = Hooked("From", 100.f, 100.f);
	ANavigationPoint* To = Hooked("To", 400.f, 300.f);
	Scout->PawnFlags1 = APawn::bCanFly | APawn::bCanSwim | APawn::bCanJump | APawn::bCanJumpObstacles | APawn::bCanUseReachFlag64 |
		APawn::bCanCrouch;
	const INT Straight = (INT)(To->Location - From->Location).Size();
	const struct
	{
		INT Answer;
		INT Distance;
	} Cases[] = {{1, Straight}, {1 | 0x10, Straight * 2}, {8 | 0x10 | 0x20, Straight * 2}};
	for (const auto& C : Cases)
	{
		Scout->Answer = C.Answer;
		Spec->Clear();
		ASSERT_EQ(Spec->DefineFor(From, To, Scout), 1) << C.Answer;
		EXPECT_EQ(Spec->Start, From);
		EXPECT_EQ(Spec->End, To);
		EXPECT_EQ(Spec->ReachFlags, C.Answer);
		EXPECT_EQ(Spec->Distance, C.Distance) << C.Answer;
		EXPECT_EQ(Spec->CollisionRadius, 28);
		EXPECT_EQ(Spec->CollisionHeight, 90);
		EXPECT_EQ(Spec->LandingSpeed, 0);
	}
	// The scout as path building wants it; capabilities other than moving
	// stay.
	EXPECT_EQ(Scout->PawnFlags1, APawn::bCanWalk | APawn::bCanCrouch);
	EXPECT_EQ(Scout->Physics, PM_Walking);
	EXPECT_EQ(Scout->GroundSpeed, 600.f);
	EXPECT_EQ(Scout->JumpZ, 420.f);
	EXPECT_EQ(Scout->MaxFallSpeed, 2500.f);
	EXPECT_EQ(Scout->CollisionRadius, 28.f);
	EXPECT_EQ(Scout->CollisionHeight, 90.f);
}

TEST_F(ReachEdgeDefinition, AFailedDefinitionSetsOnlyTheEndsAndStillRunsTheHooks)
{
	ANavigationPoint* From = Hooked("From", 100.f, 100.f);
	ANavigationPoint* To = Hooked("To", 400.f, 300.f);
	Scout->Answer = 0;
	Spec->Distance = 7;
	Spec->ReachFlags = 9;
	Spec->CollisionRadius = 11;
	EXPECT_EQ(Spec->DefineFor(From, To, Scout), 0);
	EXPECT_EQ(Spec->Start, From);
	EXPECT_EQ(Spec->End, To);
	EXPECT_EQ(Spec->Distance, 7);
	EXPECT_EQ(Spec->ReachFlags, 9);
	EXPECT_EQ(Spec->CollisionRadius, 11);
	const std::vector<std::string> Expected = {"pre From", "pre To", "post From", "post To"};
	EXPECT_EQ(PathHookLog, Expected);

	// A start inside the wall between the rooms: the scout fits nowhere
	// there and is never asked.
	PathHookLog.clear();
	Scout->Answer = 1;
	ANavigationPoint* Walled = Hooked("Walled", 576.f, 64.f);
	Walled->Base = nullptr;
	EXPECT_EQ(Spec->DefineFor(Walled, To, Scout), 0);
	EXPECT_EQ(Scout->Asked, 1) << "only the first definition asked";
	EXPECT_EQ(PathHookLog.size(), 4u);
}

TEST_F(ReachEdgeDefinition, TheScoutStandsOnTheFloorExceptInWater)
{
	PlaceWater(FVector(640.f, 0.f, 0.f), FVector(1152.f, 512.f, 256.f));
	const struct
	{
		const char* Where;
		FLOAT X;
		FLOAT AskedZ;
	} Cases[] = {
		// Room A: teleported to the start's location, then swept down by
		// the start's height (44).
		{"dry", 300.f, 106.f},
		// Room B is under water: the scout stays where it was put.
		{"water", 900.f, 150.f},
	};
	for (const auto& C : Cases)
	{
		ANavigationPoint* From = PlaceNode(C.Where, C.X, 200.f);
		From->Base = nullptr;
		From->Location.Z = 150.f;
		ANavigationPoint* To = PlaceNode((std::string(C.Where) + "To").c_str(), C.X + 100.f, 200.f);
		ASSERT_EQ(Spec->DefineFor(From, To, Scout), 1) << C.Where;
		EXPECT_NEAR(Scout->AskedAt.Z, C.AskedZ, 1.f) << C.Where;
		EXPECT_EQ(Scout->AskedAt.X, C.X) << C.Where;
	}
}

TEST_F(ReachEdgeDefinition, ClearZeroesTheDefinitionAndKeepsTheOtherFlagBits)
{
	ANavigationPoint* From = PlaceNode("From", 100.f, 100.f);
	Spec->Start = From;
	Spec->End = From;
	Spec->Distance = 3;
	Spec->CollisionRadius = 4;
	Spec->CollisionHeight = 5;
	Spec->ReachFlags = 6;
	Spec->LandingSpeed = 7;
	Spec->ReachSpecWord[0] = 8;
	Spec->ReachSpecFlags = UReachSpec::bForcedSpec | 0x6;
	Spec->Clear();
	EXPECT_EQ(Spec->Start, nullptr);
	EXPECT_EQ(Spec->End, nullptr);
	EXPECT_EQ(Spec->Distance + Spec->CollisionRadius + Spec->CollisionHeight + Spec->ReachFlags + Spec->LandingSpeed, 0);
	EXPECT_EQ(Spec->ReachSpecWord[0], 0);
	EXPECT_EQ(Spec->ReachSpecFlags, 0x6u);
}

// Widening a defined edge sends the scout again at the larger size: an
// answer takes the size and keeps the flags and length, no answer keeps
// the scout's size; a forced edge and one already as wide are not tried.
TEST_F(ReachEdgeDefinition, WideningTriesTheLargerScoutAndKeepsTheEdgeWhenItFails)
{
	ANavigationPoint* From = Hooked("From", 100.f, 100.f);
	ANavigationPoint* To = Hooked("To", 400.f, 300.f);
	ASSERT_EQ(Spec->DefineFor(From, To, Scout), 1);
	const INT Length = Spec->Distance;
	Scout->Answer = 0;
	EXPECT_EQ(Spec->WidenFor(Scout, 34.f, 90.f), 0);
	EXPECT_EQ(Spec->CollisionRadius, 28);
	EXPECT_EQ(Scout->Asked, 2);
	Scout->Answer = 5;
	EXPECT_EQ(Spec->WidenFor(Scout, 34.f, 90.f), 1);
	EXPECT_EQ(Spec->CollisionRadius, 34);
	EXPECT_EQ(Spec->CollisionHeight, 90);
	EXPECT_EQ(Spec->ReachFlags, 1) << "the first size's answer stays";
	EXPECT_EQ(Spec->Distance, Length);
	EXPECT_EQ(Scout->CollisionRadius, 34.f);
	EXPECT_EQ(Spec->WidenFor(Scout, 34.f, 90.f), 0);
	Spec->ReachSpecFlags |= UReachSpec::bForcedSpec;
	EXPECT_EQ(Spec->WidenFor(Scout, 40.f, 90.f), 0);
	EXPECT_EQ(Scout->Asked, 3) << "neither the as-wide nor the forced edge asked";
	EXPECT_EQ(PathHookLog.size(), 12u) << "hooks around each sending";
}
