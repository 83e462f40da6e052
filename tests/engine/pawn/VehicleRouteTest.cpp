// The route search with a vehicle for the pawn: every edge size fits it,
// no claim-guarded edge lets it through.
#include "engine/pawn/PawnKinds.h"
#include "tests/engine/pawn/RouteWorld.h"

// One controller, Mind, serves two pawns: the base's walking Body and the Car. The base's helpers
// work on Body, so a test that searches with the car has to possess it and also point Body at it.
struct VehicleRoute : public RouteWorld
{
	AVehicle* Car = nullptr;
	void SetUp() override
	{
		RouteWorld::SetUp();
		SizeClass(AVehicle::GetClassObject(), 30.f, 60.f);
		Car = Spawn<AVehicle>("Car");
		ASSERT_NE(Car, nullptr);
		Mind->Possess(Car);
		StandApart(Car);
		Car->CollisionRadius = 30.f;
		Car->CollisionHeight = 60.f;
		Car->LastRenderedTime = -100.f;
	}
};

TEST_F(VehicleRoute, ItsMoveFlagsIgnoreSizesAndLackTheClaimGuardedBits)
{
	Car->PawnFlags1 |= APawn::bCanWalk | APawn::bCanJump;
	Body->PawnFlags1 |= APawn::bCanWalk | APawn::bCanJump;
	// Both share 0x109. The walker adds 0x400 and 0x800, the two claim-guarded bits; the car has
	// neither and carries 0x1000 instead.
	EXPECT_EQ(Body->GetReachFlags(), 0xd09);
	EXPECT_EQ(Car->GetReachFlags(), 0x1109);
}

TEST_F(VehicleRoute, EveryEdgeSizeFitsButNoClaimGuardedEdge)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(500.f));
	UReachSpec* AB = Edge(A, B, 500);
	const struct
	{
		const char* Case;
		INT Radius, Height, Flags;
		bool bPawnFinds, bCarFinds;
	} Cases[] = {
		{"a wide edge", 100, 1000, 0, true, true},
		{"narrower than both", 10, 1000, 0, false, true},
		{"lower than both", 100, 20, 0, false, true},
		{"claim-guarded", 100, 1000, 0x400, true, false},
		{"the other claim-guarded bit", 100, 1000, 0x800, true, false},
	};
	APawn* Walker = Body;
	for (const auto& Case : Cases)
	{
		// The same edge is rewritten for each case. An edge with flag 0x400 lets through the
		// walker, whose 0xd09 holds that bit, but not the car, whose 0x1109 does not.
		AB->CollisionRadius = Case.Radius;
		AB->CollisionHeight = Case.Height;
		AB->ReachFlags = Case.Flags;
		// The walker, then the car, searching from A.
		Mind->Possess(Walker);
		Body = Walker;
		// The anchor belongs to the pawn and a search may move it, so each search starts by
		// standing on A again.
		StandOn(A);
		EXPECT_EQ(SearchToward(B), Case.bPawnFinds ? 1.f : 0.f) << Case.Case;
		Mind->Possess(Car);
		Body = Car;
		StandOn(A);
		EXPECT_EQ(SearchToward(B), Case.bCarFinds ? 1.f : 0.f) << Case.Case;
	}
	Body = Walker;
}
