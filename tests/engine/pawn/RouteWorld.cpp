/*
 * Builds small navigation graphs by hand and gives route tests one pawn and one controller to
 * search them with. Points and lite records go into the level's navigation list, edges into the
 * Paths of the records they leave. A test places its points, joins them, puts the pawn on an
 * anchor and then searches; the search leaves its result on the records and the controller.
 */
#include "tests/engine/pawn/RouteWorld.h"

#include <string>

void RouteWorld::SetUp()
{
	ControllerWorld::SetUp();
	// A search without anchor fails for the rest of its frame: the clock
	// does not start at the pawn's default fail time.
	Info->TimeSeconds = 10.f;
	// The pawns are of the size their class gives them.
	SizeClass(APawn::GetClassObject(), 30.f, 60.f);
	Body = Spawn<APawn>("Body");
	Mind = Spawn<AAIController>("Mind");
	ASSERT_TRUE(Body && Mind);
	Mind->Possess(Body);
	StandApart(Body);
	Body->CollisionRadius = 30.f;
	Body->CollisionHeight = 60.f;
	// Not drawn lately: the route keeps its first point.
	Body->LastRenderedTime = -100.f;
}

ANavigationPoint* RouteWorld::Point(FVector Location, UClass* Class)
{
	// One counter serves points, lite records and edges, which keeps each name unique within the
	// map.
	const std::string Name = "RoutePoint" + std::to_string(Made++);
	auto* P = (ANavigationPoint*)UObject::ConstructObject(Class ? Class : ANavigationPoint::GetClassObject(), Map,
		FName(Name.c_str(), FNAME_Add), 0);
	P->LiteFlags |= UActorLite::bActorRecord;
	P->Level = Info;
	P->Location = Location;
	P->CollisionRadius = 40.f;
	P->CollisionHeight = 80.f;
	// New points go in at the front, so the list runs from the newest to the oldest.
	P->NextNavPoint = Info->NavigationPointList;
	Info->NavigationPointList = P;
	return P;
}

UNavigationPointLite* RouteWorld::Lite(FVector Location)
{
	const std::string Name = "RouteLite" + std::to_string(Made++);
	auto* L = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), Map, FName(Name.c_str(), FNAME_Add), 0);
	L->LiteFlags |= UActorLite::bLiteRecord;
	L->Location = Location;
	L->CollisionRadius = 40.f;
	L->CollisionHeight = 80.f;
	L->NextNavPoint = Info->NavigationPointList;
	Info->NavigationPointList = L;
	return L;
}

UReachSpec* RouteWorld::Edge(UActorLite* From, UActorLite* To, INT Distance, INT ReachFlags)
{
	const std::string Name = "RouteEdge" + std::to_string(Made++);
	auto* E = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName(Name.c_str(), FNAME_Add), 0);
	E->Start = From;
	E->End = To;
	E->Distance = Distance;
	E->CollisionRadius = 100;
	E->CollisionHeight = 1000;
	E->ReachFlags = ReachFlags;
	From->Paths.AddItem(E);
	// A two-way edge is one shared object in both lists. Seen from To, its End is the record
	// itself, so the flag must be checked to tell the direction.
	if (ReachFlags & UReachSpec::R_TwoWay)
		To->Paths.AddItem(E);
	return E;
}

void RouteWorld::SizeClass(UClass* Class, FLOAT Radius, FLOAT Height)
{
	auto* Defaults = (APawn*)Class->GetDefaultObject();
	Defaults->CollisionRadius = Radius;
	Defaults->CollisionHeight = Height;
}

void RouteWorld::StandApart(APawn* Pawn)
{
	Pawn->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bCollideWorld | AActor::bBlockActors | AActor::bBlockPlayers);
}

void RouteWorld::StandOn(UActorLite* Anchor)
{
	// Both are set, so the search can start from this anchor with no distance between it and the
	// pawn.
	Body->Location = Anchor->Location;
	Body->Anchor = Anchor;
}

FLOAT RouteWorld::SearchToward(UActorLite* Goal, FRouteSearchStats* Stats)
{
	return Body->FindRouteToward(Goal, Goal->Location, nullptr, 0, nullptr, 0, FVector(0.f, 0.f, 0.f), 0.f, 0.f, Stats);
}
