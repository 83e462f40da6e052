#pragma once
// Latent moves in a room: a walker of the pawn room driven by a plain AI
// controller (whose move timer is the real MoveTimeLeft), the MoveTo and
// MoveToward natives run as script runs them, and ticks of the pawn's
// physics followed by the poll of the controller's latent action. The
// doorway map (two rooms joined by a narrow doorway) serves the moves
// along a route.
#include "engine/pawn/NavigationPoints.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <string>
#include <vector>

// An AI controller that records the events it hears ("Self Event").
class AMoveTestController : public AAIController
{
	DECLARE_CLASS(AMoveTestController, AAIController, UObject)
public:
	AMoveTestController() {}
	void CallEvent(UFunction* Function, void* Parms) override;
};

constexpr INT NATIVE_TestMoveTo = 3301;
constexpr INT NATIVE_TestMoveToward = 3302;

struct PawnMoveRoom : public PawnWalkRoom
{
	// Room A (x 0 to 512), the doorway (x 512 to 576, y 224 to 288,
	// 128 high) and room B (x 576 to 1088), all 512 wide and 256 high
	// but the doorway.
	static constexpr FLOAT DoorMinX = 512.f, DoorMaxX = 576.f, DoorMinY = 224.f, DoorMaxY = 288.f;
	static std::vector<FBspRoom> DoorwayRooms();
	// The events the controllers heard; a script class over the test
	// controller that hears "NotifyMissedJump" and "PrepareForMove".
	static std::vector<std::string> Heard;
	UClass* MindClass = nullptr;

	void SetUp() override;
	// The engine classes with their script parts, so that the level's
	// sweep clears references to destroyed actors as in a game.
	void StartObjects() override;
	// An AI controller (of MindClass) possessing the walker, with a state frame for
	// its latent actions, at full desired speed.
	AAIController* Drive(APawn* Pawn);
	// Runs the natives as script calls them; ViewFocus left out.
	void MoveTo(AController* C, const FVector& Destination);
	void MoveToward(AController* C, AActor* Target, FLOAT GoalOffset = 0.f);
	// One tick: the pawn's physics, then the poll of the running latent
	// action (none when it has ended).
	void Tick(AController* C, FLOAT DeltaTime = Frame);
	// Ticks until the latent action ends or MaxTicks ran; answers the ticks
	// run (MaxTicks + 1 when it never ended).
	INT RunMove(AController* C, INT MaxTicks);
	INT LatentAction(AController* C) { return C->StateFrame ? C->StateFrame->LatentAction : 0; }
	// A navigation point standing on the floor at (X, Y) (no collision).
	ANavigationPoint* PlacePoint(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT FloorZ = 0.f);
	// A world-geometry block filling the doorway (line checks see it too).
	APhysicsProbe* BlockDoorway();
};
