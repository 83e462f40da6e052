#pragma once
#include "core/containers/Array.h"
#include "core/containers/String.h"
#include "core/math/Vector.h"

class ASceneManager;
class UMatAction;

// One path segment: a Bezier curve of degree three through P0 and P3 with
// inner control points P1 and P2.
struct FPathCurve
{
	FVector P0, P1, P2, P3;

	// Appends Count samples at t = k / (Count - 1), computed by forward
	// differences, and answers the length of the polyline through them.
	FLOAT SampleInto(INT Count, TArray<FVector>& Samples) const;
};

// The walks over a scene manager's ActionList (the list wraps round) and
// the segment build.
struct FMatineeUtil
{
	// Samples per segment.
	static constexpr INT SegmentSampleCount = 100;

	// The action's index, -1 when it is not listed or there is no scene.
	static INT GetActionIndex(const ASceneManager* Scene, const UMatAction* Action);
	// The entry after the action (the first after the last, and for an
	// action not listed); null for no scene or an empty list.
	static UMatAction* GetNextAction(const ASceneManager* Scene, const UMatAction* Action);
	// The entry before it (the last before the first, and for an action
	// not listed); null for no scene or an empty list.
	static UMatAction* GetPrevAction(const ASceneManager* Scene, const UMatAction* Action);
	// Whether the segment ending at Action is curved: only a camera move
	// with a PathShape other than 0.
	static bool IsCurvedSegment(const UMatAction* Action);
	// Appends the samples of the segment from Action's TargetPoint to the
	// next action's, and sets the next action's PathLength. Nothing when
	// either is missing or has no TargetPoint, or the next is Action.
	static void BuildSegmentSamples(ASceneManager* Scene, UMatAction* Action, TArray<FVector>& Samples);
	// The display name of an orientation mode ("Face Path", ...); "None"
	// for a value outside 1 to 4.
	static FString GetOrientationName(INT Mode);
};
