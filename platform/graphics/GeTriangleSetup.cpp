/*
 * Gives the level-of-detail and triangle set-up routines of GeTriangleSetup.inc callable names
 * outside this unit, passing the arguments straight through.
 */
#include "platform/graphics/GeTriangleSetup.h"

#include "platform/graphics/GeTriangleSetup.inc"

float PlatformGeLevelOfDetail(const FGeState& S, float TexelStep, float W)
{
	return LevelOfDetail(S, TexelStep, W);
}

void PlatformGeSetUpTriangle(const FGeState& S, const FGeFragmentSetup& F, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C, FGeSpan* Spans, FGeTriangleSetup* Out)
{
	SetUpTriangle(S, F, A, B, C, Spans, Out);
}
