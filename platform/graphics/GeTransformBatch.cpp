/*
 * Transforms a batch of vertices through the AVX2 or the base form of the same lane routine,
 * chosen on each call; both take identical arguments.
 */
#include "platform/graphics/GeClip.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeState.h"

#include <cmath>

// Must be defined before GeLaneForms.inc is included.
#define GE_LANE_ROUTINES "platform/graphics/GeTransformLanes.inc"
#include "platform/graphics/GeLaneForms.inc"

void PlatformGeTransformBatch(const FGeState& S, const FGeDrawRecord& R, const FGeVertexFormat& F, const FGeVertex* In, uint32_t Count, float* Clip, uint32_t* Codes, FGeScreenVertex* Screen)
{
	if (PlatformGeAvx2())
		GeAvx2Lanes::FLaneForm::Transform(S, R, F, In, Count, Clip, Codes, Screen);
	else
		GeBaseLanes::FLaneForm::Transform(S, R, F, In, Count, Clip, Codes, Screen);
}
