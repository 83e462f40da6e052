/*
 * Builds a small walkable level and its route graph for tests. SetUp installs the map check
 * recorder and then the world, nodes are placed into the level and remembered in Nodes, and
 * BuildPaths turns them into edges. Nodes therefore have to be placed before BuildPaths is called.
 * Rooms takes its shape from bDoorway, so that flag has to be set before SetUp.
 */
#include "tests/engine/pawn/NavigationRooms.h"
#include "devkit/level/PathBuilder.h"

INT FMapCheckRecorder::Count(const std::string& Text, UObject* Object) const
{
	INT N = 0;
	for (const FMapCheckEntry& E : Entries)
		if (E.Text == Text && (!Object || E.Object == Object))
			N++;
	return N;
}

std::vector<FBspRoom> NavigationRooms::TwoRooms(bool bWithDoorway)
{
	std::vector<FBspRoom> Out = {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(DoorMinX, 512.f, 256.f), 1),
		MakeBoxRoom(FVector(DoorMaxX, 0.f, 0.f), FVector(1152.f, 512.f, 256.f), 2)};
	if (bWithDoorway)
		Out.push_back(MakeBoxRoom(FVector(DoorMinX, DoorMinY, 0.f), FVector(DoorMaxX, DoorMaxY, DoorHeight), 3));
	return Out;
}

std::vector<FBspRoom> NavigationRooms::Rooms() const
{
	return TwoRooms(bDoorway);
}

void NavigationRooms::SetUp()
{
	// Comes before the base SetUp so that map checks filed while the world is built are recorded
	// too.
	Checks = new FMapCheckRecorder();
	PawnWalkRoom::SetUp();
}

void NavigationRooms::TearDown()
{
	PawnWalkRoom::TearDown();
	// Deleting the recorder puts the earlier GlobalWarn back, so it waits until the base has
	// finished its own teardown.
	delete Checks;
	Checks = nullptr;
	Nodes.clear();
}

ANavigationPoint* NavigationRooms::PlaceNodeIn(UObject* Outer, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, FLOAT X, FLOAT Y,
	UClass* Class)
{
	auto* Point = (ANavigationPoint*)UObject::ConstructObject(Class ? Class : APathNode::GetClassObject(), Outer, FName(Name, FNAME_Add), 0);
	Point->OwningLevel = Level;
	Point->Level = Info;
	// The centre is at z 44 + 1 = 45, which leaves the node's cylinder one unit clear of the floor
	// at z 0.
	Point->Location = FVector(X, Y, NodeHeight + 1.f);
	Point->CollisionRadius = NodeRadius;
	Point->CollisionHeight = NodeHeight;
	Point->Base = Info;
	Point->LiteFlags |= UActorLite::bActorRecord;
	Level->Actors.AddItem(Point);
	Point->SetZone(0, 1);
	return Point;
}

ANavigationPoint* NavigationRooms::PlaceNode(const TCHAR* Name, FLOAT X, FLOAT Y, UClass* Class)
{
	ANavigationPoint* Point = PlaceNodeIn(Map, Level, Info, Name, X, Y, Class);
	Nodes.push_back(Point);
	return Point;
}

const std::vector<NavigationRooms::FStandardNode>& NavigationRooms::StandardNodes()
{
	static const std::vector<FStandardNode> List = {{"A1", 128.f, 128.f}, {"A2", 384.f, 256.f}, {"A3", 384.f, 448.f}, {"D", 576.f, 256.f},
		{"B1", 768.f, 256.f}, {"B2", 1024.f, 128.f}, {"B3", 768.f, 448.f}};
	return List;
}

ANavigationPoint* NavigationRooms::FindNode(const std::vector<ANavigationPoint*>& Nodes, const char* Name)
{
	for (ANavigationPoint* P : Nodes)
		if (std::string(P->GetName()) == Name)
			return P;
	return nullptr;
}

void NavigationRooms::PlaceStandardNodes()
{
	for (const FStandardNode& N : StandardNodes())
		PlaceNode(N.Name, N.X, N.Y);
}

INT NavigationRooms::BuildPaths()
{
	// The path builder works on the linked list, so linking comes first.
	LinkNavigationList(Level, Info);
	return BuildLevelPaths(Level, Info);
}
