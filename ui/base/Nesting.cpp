#include "ui/base/Nesting.h"
#include "platform/ImageSection.h"

namespace
{
	// How deep each walk is; all 0 whenever no walk runs.
	ENGINE_IMAGE_DATA INT WalkDepths[ORVEL_WALK_COUNT] = {};

	INT WalkBound(EOrvelWalk Walk) { return Walk == ORVEL_WALK_ACTIONS ? ORVEL_MAX_ACTION_NESTING : ORVEL_MAX_NESTING; }
}

OrvelNestingGuard::OrvelNestingGuard(EOrvelWalk InWalk) : Walk(InWalk),
														  Inside(WalkDepths[InWalk] < WalkBound(InWalk))
{
	if (Inside)
		WalkDepths[Walk]++;
}

OrvelNestingGuard::~OrvelNestingGuard()
{
	if (Inside)
		WalkDepths[Walk]--;
}
