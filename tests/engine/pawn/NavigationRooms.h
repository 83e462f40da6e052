#pragma once
// Two BSP rooms joined by a doorway, with path nodes placed on their floors
// and the route graph built by devkit's path builder (the engine's own path
// building with a scout). The map checks the building files are recorded.
#include "core/base/OutputDevice.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <string>
#include <vector>

// One map check as filed.
struct FMapCheckEntry
{
	INT Severity;
	UObject* Object;
	std::string Text;
};

// A feedback context that keeps the map checks (installed as GlobalWarn
// while it lives).
class FMapCheckRecorder : public FFeedbackContext
{
public:
	std::vector<FMapCheckEntry> Entries;
	FMapCheckRecorder() : Saved(GlobalWarn) { GlobalWarn = this; }
	~FMapCheckRecorder() override { GlobalWarn = Saved; }
	void Serialize(const TCHAR* Text, EName Event) override
	{
		(void)Text;
		(void)Event;
	}
	UBOOL YesNo(const TCHAR* Question) override
	{
		(void)Question;
		return 1;
	}
	void AddMapCheck(INT Severity, UObject* Object, const TCHAR* Text) override { Entries.push_back({Severity, Object, Text}); }
	// How many entries have this text (and, when given, this object).
	INT Count(const std::string& Text, UObject* Object = nullptr) const;

private:
	FFeedbackContext* Saved;
};

// Room A: x 0 to 512, y 0 to 512; a doorway x 512 to 640, y 192 to 320,
// 224 high; room B: x 640 to 1152. Floors at z 0, rooms 256 high.
struct NavigationRooms : public PawnWalkRoom
{
	static constexpr FLOAT NodeRadius = 40.f;
	static constexpr FLOAT NodeHeight = 44.f;
	static constexpr FLOAT DoorMinX = 512.f, DoorMaxX = 640.f, DoorMinY = 192.f, DoorMaxY = 320.f, DoorHeight = 224.f;
	// The two rooms, joined by the doorway when bWithDoorway.
	static std::vector<FBspRoom> TwoRooms(bool bWithDoorway);
	// The path nodes the route tests share: A1 (128, 128), A2 (384, 256)
	// and A3 (384, 448) in room A, D (576, 256) in the doorway, B1
	// (768, 256), B2 (1024, 128) and B3 (768, 448) in room B.
	struct FStandardNode
	{
		const TCHAR* Name;
		FLOAT X, Y;
	};
	static const std::vector<FStandardNode>& StandardNodes();
	// The point of Nodes named Name, or null.
	static ANavigationPoint* FindNode(const std::vector<ANavigationPoint*>& Nodes, const char* Name);
	// A navigation point of Class (a path node when null) in Level, standing
	// on the floor at (X, Y), based on the world, its zone known.
	static ANavigationPoint* PlaceNodeIn(UObject* Outer, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, FLOAT X, FLOAT Y,
		UClass* Class = nullptr);
	FMapCheckRecorder* Checks = nullptr;
	// Without the doorway the rooms are two closed boxes (set it before
	// SetUp, e.g. in a derived fixture's constructor).
	bool bDoorway = true;

	std::vector<FBspRoom> Rooms() const override;
	void SetUp() override;
	void TearDown() override;
	// A navigation point of Class standing on the floor at (X, Y), based on
	// the world, its zone known.
	ANavigationPoint* PlaceNode(const TCHAR* Name, FLOAT X, FLOAT Y, UClass* Class = nullptr);
	// Places the standard nodes.
	void PlaceStandardNodes();
	// Links the navigation list and builds the paths; answers the edges.
	INT BuildPaths();
	ANavigationPoint* Node(const char* Name) const { return FindNode(Nodes, Name); }
	// The edge From -> To, or null.
	static UReachSpec* Edge(ANavigationPoint* From, ANavigationPoint* To) { return From->GetReachSpecTo(To); }

	std::vector<ANavigationPoint*> Nodes;
};
