#include "engine/pawn/Pawn.h"

namespace
{
	// Slices shorter than this do no work, and a frame's chain of mode steps
	// and sub-steps stops after this many.
	constexpr FLOAT ShortestPhysicsSlice = 0.0003f;
	constexpr INT MaxPhysicsIterations = 8;
} // namespace

void APawn::DispatchPhysics(FLOAT DeltaTime, INT Iterations)
{
	if (DeltaTime < ShortestPhysicsSlice || Iterations >= MaxPhysicsIterations)
		return;
	switch (Physics)
	{
	case PM_Walking:
		PhysWalking(DeltaTime, Iterations);
		break;
	case PM_Falling:
		PhysFalling(DeltaTime, Iterations);
		break;
	case PM_Swimming:
		PhysSwimming(DeltaTime, Iterations);
		break;
	case PM_Flying:
		PhysFlying(DeltaTime);
		break;
	case PM_Spider:
		PhysSpider(DeltaTime, Iterations);
		break;
	case PM_RootMotion:
		PhysRootMotion(DeltaTime);
		break;
	default:
		// A pawn on a ladder does not move; other modes have no pawn step.
		break;
	}
}
