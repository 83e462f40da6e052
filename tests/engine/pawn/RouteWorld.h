#pragma once
// A controller world with a possessed pawn and a hand-made route graph:
// navigation points and light records linked into the level's list, and
// reach edges made directly.
#include "engine/pawn/RouteSearch.h"
#include "tests/engine/pawn/ControllerWorld.h"

struct RouteWorld : public ControllerWorld
{
	APawn* Body = nullptr;
	AAIController* Mind = nullptr;
	INT Made = 0;

	void SetUp() override;
	// A navigation point (or light record) at Location, at the front of
	// the level's navigation list.
	ANavigationPoint* Point(FVector Location, UClass* Class = nullptr);
	UNavigationPointLite* Lite(FVector Location);
	// An edge From -> To (listed by both ends when two-way).
	UReachSpec* Edge(UActorLite* From, UActorLite* To, INT Distance, INT ReachFlags = 0);
	// Gives the pawn class Class the cylinder its pawns have.
	static void SizeClass(UClass* Class, FLOAT Radius, FLOAT Height);
	// A searching pawn stands where the tests put it and the search's
	// moves take it: it collides with nothing.
	static void StandApart(APawn* Pawn);
	// Puts the pawn on Anchor as its valid anchor.
	void StandOn(UActorLite* Anchor);
	// A search toward Goal with no weight function and no options.
	FLOAT SearchToward(UActorLite* Goal, FRouteSearchStats* Stats = nullptr);
};

// A place on the route tests' ground.
inline FVector Spot(FLOAT X, FLOAT Y = 0.f, FLOAT Z = 0.f)
{
	return FVector(X, Y, Z);
}
