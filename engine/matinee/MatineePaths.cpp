// The action list's walks, the path segments and their samples, and the
// lookups from a scene position to an action, a progress and a point.
#include "engine/matinee/MatineeUtil.h"
#include "engine/matinee/SceneManager.h"

#include <cmath>

// Walks the cubic by forward differences, so each sample costs three vector additions. Samples are
// appended, not replaced, and both ends are included. The result is the sum of the straight steps
// between samples, not the exact arc length.
FLOAT FPathCurve::SampleInto(INT Count, TArray<FVector>& Samples) const
{
	if (Count <= 0)
		return 0.f;
	// B(t) = P0 + c t + b t^2 + a t^3.
	const FVector C = (P1 - P0) * 3.f;
	const FVector B = (P0 - P1 * 2.f + P2) * 3.f;
	const FVector A = P3 - P2 * 3.f + P1 * 3.f - P0;
	// Count samples span Count - 1 steps: 11 samples give 0.1. A single sample has no step, and
	// the test avoids dividing by zero.
	const FLOAT H = Count > 1 ? 1.f / (FLOAT)(Count - 1) : 0.f;
	const FLOAT H2 = H * H;
	const FLOAT H3 = H2 * H;
	// First, second and third differences at t = 0; the third is constant for a cubic. With B = 1,
	// A = C = 0 and H = 0.5, D1 is 0.25 and D2 is 0.5, giving 0, 0.25 and 1.
	FVector D1 = C * H + B * H2 + A * H3;
	FVector D2 = B * (2.f * H2) + A * (6.f * H3);
	const FVector D3 = A * (6.f * H3);
	FVector P = P0;
	Samples.AddItem(P);
	FLOAT Length = 0.f;
	for (INT k = 1; k < Count; k++)
	{
		const FVector Previous = P;
		// Each line needs the value the next one is about to change, so the order matters.
		P += D1;
		D1 += D2;
		D2 += D3;
		const FVector Step = P - Previous;
		Length += std::sqrt(Step | Step);
		Samples.AddItem(P);
	}
	return Length;
}

INT FMatineeUtil::GetActionIndex(const ASceneManager* Scene, const UMatAction* Action)
{
	if (!Scene)
		return -1;
	for (INT i = 0; i < Scene->ActionList.Num; i++)
		if (Scene->ActionList[i] == Action)
			return i;
	return -1;
}

UMatAction* FMatineeUtil::GetNextAction(const ASceneManager* Scene, const UMatAction* Action)
{
	if (!Scene || Scene->ActionList.Num == 0)
		return nullptr;
	const INT Index = GetActionIndex(Scene, Action);
	// The last action wraps to the first, and so does one that is not in the list.
	if (Index < 0 || Index + 1 >= Scene->ActionList.Num)
		return Scene->ActionList[0];
	return Scene->ActionList[Index + 1];
}

UMatAction* FMatineeUtil::GetPrevAction(const ASceneManager* Scene, const UMatAction* Action)
{
	if (!Scene || Scene->ActionList.Num == 0)
		return nullptr;
	const INT Index = GetActionIndex(Scene, Action);
	// Index -1 (not found) ends at the last action, just as the first action does.
	if (Index <= 0)
		return Scene->ActionList[Scene->ActionList.Num - 1];
	return Scene->ActionList[Index - 1];
}

bool FMatineeUtil::IsCurvedSegment(const UMatAction* Action)
{
	if (!Action || Action->IsA(UActionPause::GetClassObject()) || !Action->IsA(UActionMoveCamera::GetClassObject()))
		return false;
	return ((const UActionMoveCamera*)Action)->PathShape != 0;
}

void FMatineeUtil::BuildSegmentSamples(ASceneManager* Scene, UMatAction* Action, TArray<FVector>& Samples)
{
	UMatAction* Next = GetNextAction(Scene, Action);
	// In a list of one action the wrap gives the action itself, which has no segment.
	if (!Action || !Next || Next == Action || !Action->TargetPoint || !Next->TargetPoint)
		return;
	FPathCurve Curve;
	Curve.P0 = Action->TargetPoint->Location;
	Curve.P3 = Next->TargetPoint->Location;
	// The segment belongs to the action it ends at, so Next decides its shape and receives its
	// length.
	if (IsCurvedSegment(Next))
	{
		Curve.P1 = Curve.P0 + Action->LeaveControlOffset;
		Curve.P2 = Curve.P3 + Next->ArriveControlOffset;
	}
	else
	{
		// Inner points at the thirds space the samples evenly on the line.
		const FVector D = Curve.P3 - Curve.P0;
		const FLOAT Length = std::sqrt(D | D);
		// Points that nearly coincide skip the division by a length close to zero.
		const FVector U = (D | D) >= 1e-7f ? D * (1.f / Length) : D;
		// For a length of 30 the inner points lie at 10 and 20, which makes the quadratic and
		// cubic terms zero.
		Curve.P1 = Curve.P0 + U * (Length / 3.f);
		Curve.P2 = Curve.P3 - U * (Length / 3.f);
	}
	Next->PathLength = Curve.SampleInto(SegmentSampleCount, Samples);
}

FString FMatineeUtil::GetOrientationName(INT Mode)
{
	switch (Mode)
	{
	case 1:
		return FString("Look at Actor");
	case 2:
		return FString("Face Path");
	case 3:
		return FString("Interpolation");
	case 4:
		return FString("Dolly");
	default:
		return FString("None");
	}
}

void ASceneManager::BuildPaths()
{
	PathSamples.Empty();
	for (INT i = 0; i < ActionList.Num; i++)
	{
		UMatAction* A = ActionList[i];
		if (!A)
			continue;
		A->SegmentSamples.Empty();
		UMatAction* Prev = FMatineeUtil::GetPrevAction(this, A);
		// Built twice: once onto the whole path, once for the action alone. The first action's
		// segment starts at the last action's point, because the list wraps.
		FMatineeUtil::BuildSegmentSamples(this, Prev, PathSamples);
		FMatineeUtil::BuildSegmentSamples(this, Prev, A->SegmentSamples);
		// Must follow the sampling, which sets PathLength: 600 at a speed of 200 lasts 3. A zero
		// speed keeps the stored Duration.
		if ((A->ActionFlags & UMatAction::bDurationFromSpeed) && A->PathSpeed != 0.f)
			A->Duration = A->PathLength / A->PathSpeed;
	}
}

UMatAction* ASceneManager::FindActionAt(FLOAT Position) const
{
	// Takes the first match, so it relies on the list being in order of EndPct. A position exactly
	// on a boundary belongs to the earlier action.
	for (INT i = 0; i < ActionList.Num; i++)
		if (UMatAction* A = ActionList[i])
			if (A->EndPct >= Position)
				return A;
	return nullptr;
}

FLOAT ASceneManager::GetActionProgress(FLOAT Position)
{
	// Looked up only while null: an action already set stays in use even when Position is outside
	// its window.
	if (!ActiveAction)
		ActiveAction = FindActionAt(Position);
	if (!ActiveAction)
		return Position;
	const FLOAT Span = ActiveAction->SpanPct != 0.f ? ActiveAction->SpanPct : 1.f;
	FLOAT T = (Position - ActiveAction->StartPct) / Span;
	// Written as a negated test so that NaN also ends as 0.0001.
	if (!(T >= 0.0001f))
		T = T > 100.f ? 100.f : 0.0001f;
	if (T > 100.f)
		T = 100.f;
	return T;
}

FLOAT ASceneManager::SampleSegment(const TArray<FVector>& Samples, FLOAT Position, FVector& Out)
{
	const FLOAT T = GetActionProgress(Position);
	// With no samples Out is left untouched, so the caller must have given it a value.
	const INT Last = Samples.Num - 1;
	if (Last < 0)
		return T;
	// Five samples and T = 0.625 give A = 2.5: halfway between samples 2 and 3. A T above 1 stays
	// on the last sample, with no read past the end.
	const FLOAT A = (FLOAT)Last * T;
	INT I = FloatToIntTruncate(A);
	if (I > Last)
		I = Last;
	if (I < 0)
		I = 0;
	Out = Samples[I];
	const FLOAT F = A - (FLOAT)I;
	if (F != 0.f && I < Last)
		Out = Samples[I] + (Samples[I + 1] - Samples[I]) * F;
	return T;
}
