#include "ui/base/Nesting.h"
#include "platform/ImageSection.h"

namespace
{
	// How deep each walk is; all 0 whenever no walk runs.
	ENGINE_IMAGE_DATA INT WalkDepths[ORVEL_WALK_COUNT] = {};
}

OrvelNestingGuard::OrvelNestingGuard(EOrvelWalk InWalk) : Walk(InWalk),
														  Inside(WalkDepths[InWalk] < ORVEL_MAX_NESTING)
{
	if (Inside)
		WalkDepths[Walk]++;
}

OrvelNestingGuard::~OrvelNestingGuard()
{
	if (Inside)
		WalkDepths[Walk]--;
}
