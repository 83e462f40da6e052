/*
 * Packs the state of a playing animation into the small fields of SimAnim for replication and
 * unpacks it again. SetSimAnim clamps and scales, and the three getters undo the same scales, so
 * both sides have to change together. Apart from that, it keeps a list of excluded bone indices as
 * bytes without duplicates, and computes a linear fade over distance.
 */
#include "engine/actor/Actor.h"

void AActor::SetSimAnim(bool bSkip, FName Sequence, bool bLoop, FLOAT Rate, FLOAT Frame, FLOAT TweenRate, FLOAT PlaySpeed)
{
	if (!(ActorFlags3 & bReplicateAnimations) || bSkip)
		return;
	// 124 stands for rate 0 and 31 steps make one unit: rate 1 is stored as 155 and read back as
	// (155 - 124) / 31 = 1.
	FLOAT EncodedRate;
	if (PlaySpeed == 0.f)
		EncodedRate = 124.f;
	else if (Rate < -4.f)
		EncodedRate = 0.f;
	else if (Rate < 4.f)
		EncodedRate = (Rate + 4.f) * 31.f;
	else
		EncodedRate = 248.f;
	const BYTE Loop = (BYTE)bLoop;
	if (!(Sequence == SimAnim.Sequence) || (FLOAT)SimAnim.Rate != EncodedRate || SimAnim.bLoop != Loop)
		SetNetDirty();
	SimAnim.Sequence = Sequence;
	SimAnim.bLoop = Loop;
	SimAnim.Rate = (BYTE)EncodedRate;
	SimAnim.Frame = Frame < -1.f ? 0 : Frame < 1.f ? (BYTE)((Frame + 1.f) * 127.f)
												   : 254;
	SimAnim.TweenRate = TweenRate < 0.f ? 0 : TweenRate < 63.f ? (BYTE)(TweenRate * 4.f)
															   : 252;
}

FLOAT AActor::GetSimAnimRate() const
{
	return (SimAnim.Rate - 124.f) / 31.f;
}

FLOAT AActor::GetSimAnimFrame() const
{
	return (SimAnim.Frame - 127.f) / 127.f;
}

FLOAT AActor::GetSimAnimTweenTime() const
{
	// A stored 0 is a tween rate below a quarter: play without a tween.
	return SimAnim.TweenRate ? 4.f / SimAnim.TweenRate : 0.f;
}

bool AActor::AddExcludedBranch(INT BoneIndex)
{
	if (BoneIndex < 0 || BoneIndex > 255)
		return false;
	for (INT i = 0; i < ExcludedBranches.Num; i++)
		if (ExcludedBranches[i] == (BYTE)BoneIndex)
			return true;
	ExcludedBranches.AddItem((BYTE)BoneIndex);
	return true;
}

bool AActor::RemoveExcludedBranch(INT BoneIndex)
{
	if (BoneIndex < 0 || BoneIndex > 255)
		return false;
	INT Kept = 0;
	const INT Count = ExcludedBranches.Num;
	for (INT i = 0; i < Count; i++)
		if (ExcludedBranches[i] != (BYTE)BoneIndex)
			ExcludedBranches[Kept++] = ExcludedBranches[i];
	if (Kept < Count)
		ExcludedBranches.Remove(Kept, Count - Kept);
	return true;
}

FLOAT AActor::ComputeAttenuation(FLOAT Ratio, FLOAT Distance, FLOAT Radius, bool bRising)
{
	const FLOAT Inner = Radius * Ratio;
	if (bRising)
	{
		if (Distance >= Inner)
			return 1.f;
		if (Distance < 0.f)
			return 0.f;
		return Distance / Inner;
	}
	if (Distance >= Radius)
		return 0.f;
	if (Distance <= Inner)
		return 1.f;
	// Radius 100 and Ratio 0.25 at distance 40 give 60 / 75 = 0.8. With Ratio 1 the tests above
	// have already returned, so the divisor is not 0.
	return (Radius - Distance) / (Radius - Inner);
}
