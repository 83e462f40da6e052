// The animated pawn's face: the facial blend channels, mouth shapes and
// lip sync while the pawn speaks.
#include "core/base/PlatformTime.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/AnimPawn.h"

#include <cmath>

namespace
{
	// The face's channels on the skeletal instance: the shape played now
	// (upper face, brow, jaw) and the shape blended toward (the same three).
	constexpr INT FaceUpperChannel = 30;
	constexpr INT JawChannel = 31;
	constexpr INT FaceUpperTargetChannel = 32;
	constexpr INT JawTargetChannel = 33;
	constexpr INT BrowChannel = 34;
	constexpr INT BrowTargetChannel = 35;
	constexpr FLOAT FaceBlendOutTime = 0.1f;

	// The mouth shape of each phoneme code: codes 0 to 9 are silence.
	constexpr INT PhonemeCount = 50;
	constexpr BYTE PhonemeShapes[PhonemeCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 6, 2, 1, 5, 9, 8, 8, 1, 10, 1, 4, 8, 1, 1, 3, 10, 8, 8, 5, 8,
		3, 6, 10, 5, 7, 8, 9, 8, 8, 10, 10, 4, 7, 8, 8, 9};
	// The phoneme whose shape closes the mouth when speech stops.
	constexpr INT RestPhoneme = 7;
	constexpr INT MouthShapeCount = 11;

	// Shape switches fall on steps of 1/30 s; a shape starts blending one
	// frame (1/60 s) before its switch, and one that would show for less
	// than 1/15 s comes in at half strength.
	constexpr FLOAT SwitchSteps = 30.f;
	constexpr FLOAT BlendLead = 1.f / 60.f;
	constexpr FLOAT ShortShape = 1.f / 15.f;
	// Shapes due within this much of now are skipped.
	constexpr FLOAT SkipWindow = 0.05f;

	FLOAT ClampAlpha(FLOAT Alpha, FLOAT Max)
	{
		return Alpha < 0.f ? 0.f : (Alpha < Max ? Alpha : Max);
	}

	FName FaceName(const TCHAR* Text) { return FName(Text, FNAME_Add); }
}

INT AAnimPawn::MouthShapeOfPhoneme(INT Code)
{
	// The codes come from speech data: one outside the table closes the
	// mouth rather than reading past it.
	return Code >= 0 && Code < PhonemeCount ? PhonemeShapes[Code] : 0;
}

FName AAnimPawn::MouthShapeSequence(INT Shape) const
{
	return Shape >= 0 && Shape < MouthShapeCount ? MouthShapes[Shape] : FName();
}

void AAnimPawn::SetChannelBlend(INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime)
{
	if (HasSkeletalMesh())
		MeshLink->SetAnimBlendParams(GetMeshInstance(), Channel, Bone, Option, Alpha, InTime, OutTime);
}

void AAnimPawn::BlendChannelTo(INT Channel, FLOAT Alpha, FLOAT Time)
{
	if (HasSkeletalMesh())
		MeshLink->AnimBlendToAlpha(GetMeshInstance(), Channel, Alpha, Time);
}

void AAnimPawn::StartFaceBlending()
{
	const FName Upper = FaceName("Bone53");
	const FName Brow = FaceName("Bone56");
	const FName Jaw = FaceName("jaw");
	UnsetSkeletalBranchExclusion(Upper);
	UnsetSkeletalBranchExclusion(Brow);
	UnsetSkeletalBranchExclusion(Jaw);
	SetChannelBlend(FaceUpperChannel, Upper, 0, 1.f, 0.f, 0.f);
	SetChannelBlend(BrowChannel, Brow, 0, 1.f, 0.f, 0.f);
	SetChannelBlend(JawChannel, Jaw, 0, 1.f, 0.f, 0.f);
	SetChannelBlend(FaceUpperTargetChannel, Upper, 0, 0.f, 0.f, 0.f);
	SetChannelBlend(BrowTargetChannel, Brow, 0, 0.f, 0.f, 0.f);
	SetChannelBlend(JawTargetChannel, Jaw, 0, 0.f, 0.f, 0.f);
}

void AAnimPawn::StopFaceBlending()
{
	for (INT Channel = FaceUpperChannel; Channel <= JawTargetChannel; Channel++)
		BlendChannelTo(Channel, 0.f, FaceBlendOutTime);
}

void AAnimPawn::SetFaceBlending(UBOOL bOn)
{
	const bool On = bOn != 0;
	if (On == ((AnimFlags & bFaceBlending) != 0))
		return;
	if (On)
	{
		AnimFlags |= bFaceBlending;
		StartFaceBlending();
	}
	else
	{
		AnimFlags &= ~bFaceBlending;
		StopFaceBlending();
	}
}

void AAnimPawn::PlayMouthShape(FName Sequence, FLOAT Rate, FLOAT TweenTime, FLOAT Alpha)
{
	SetChannelBlend(JawChannel, FaceName("jaw"), 0, ClampAlpha(Alpha * MouthAlphaMax, MouthAlphaMax), 0.f, 0.f);
	PlayAnim(JawChannel, Sequence, 1, 0, 0, Rate, TweenTime);
}

void AAnimPawn::BlendMouthShape(FName Sequence, FLOAT Rate, FLOAT TweenTime, FLOAT Alpha)
{
	SetChannelBlend(JawTargetChannel, FaceName("jaw"), 0, ClampAlpha(Alpha, MouthAlphaMax), 0.f, 0.f);
	PlayAnim(JawTargetChannel, Sequence, 0, 0, 0, Rate, TweenTime);
}

void AAnimPawn::SetLipSync(INT ByteCount, const void* Data, FLOAT Offset)
{
	LipSyncData = (const FLipSyncEntry*)Data;
	LipSyncCount = ByteCount / (INT)sizeof(FLipSyncEntry);
	LipSyncOffset = Offset;
	LipSyncIndex = 0;
}

const FLipSyncEntry* AAnimPawn::GetLipSyncEntry(INT Index) const
{
	return LipSyncData && Index >= 0 && Index < LipSyncCount ? &LipSyncData[Index] : nullptr;
}

void AAnimPawn::StartLipSync()
{
	SetFaceBlending(1);
	// A speech without entries holds the closed mouth: the shape of
	// silence for no time.
	const FLipSyncEntry* Entry = GetLipSyncEntry(LipSyncIndex);
	CurrentShape = Entry ? MouthShapeOfPhoneme(Entry->Phoneme) : 0;
	const FLOAT Now = GetSecondsSinceStart() - LipSyncOffset;
	const FLOAT Duration = Entry ? (FLOAT)Entry->Time / 1000.f : 0.f;
	LipSyncBase = Now;
	NextShapeTime = Now + Duration * 0.5f;
	ShapeStartTime = Now - BlendLead;
	ShapeEndTime = Now + Duration;
	ShapeDuration = Duration;
	PlayMouthShape(MouthShapes[0], 1.f, 0.f, 1.f);
}

void AAnimPawn::AdvanceLipSync(FLOAT Now, bool bFirstOfTick)
{
	const FLipSyncEntry* Previous = GetLipSyncEntry(LipSyncIndex);
	const FLipSyncEntry* Entry = GetLipSyncEntry(LipSyncIndex + 1);
	if (!Previous || !Entry)
		return;
	LipSyncIndex++;
	CurrentShape = MouthShapeOfPhoneme(Entry->Phoneme);
	FLOAT Duration = (FLOAT)(Entry->Time - Previous->Time) / 1000.f;
	if (bFirstOfTick && LipSyncIndex == LipSyncCount - 1)
		Duration *= 2.f;
	NextShapeTime = LipSyncBase + truncf((ShapeEndTime + Duration * 0.5f - (LipSyncBase + LipSyncOffset)) * SwitchSteps) / SwitchSteps;
	ShapeStartTime = Now - LipSyncOffset - BlendLead;
	ShapeEndTime += Duration;
	ShapeDuration = Duration;
}

void AAnimPawn::TickLipSync()
{
	const FLOAT Now = GetSecondsSinceStart();
	if (Now >= NextShapeTime)
	{
		const FLOAT Alpha = NextShapeTime - ShapeStartTime < ShortShape ? 0.5f : 1.f;
		PlayMouthShape(MouthShapeSequence(CurrentShape), 1.f, 0.f, Alpha);
		if (GetLipSyncEntry(LipSyncIndex + 1))
		{
			AdvanceLipSync(Now, true);
			while (Now + SkipWindow >= NextShapeTime && GetLipSyncEntry(LipSyncIndex + 1))
				AdvanceLipSync(Now, false);
		}
	}
	if (ShapeDuration > 0.f)
	{
		FLOAT Progress = (Now - (ShapeStartTime + LipSyncOffset)) / ShapeDuration;
		Progress = Progress < 0.f ? 0.f : (Progress > 1.f ? 1.f : Progress);
		BlendMouthShape(MouthShapeSequence(CurrentShape), 1.f, 0.f, Progress);
	}
}

void AAnimPawn::StopLipSync()
{
	const FName Rest = MouthShapeSequence(MouthShapeOfPhoneme(RestPhoneme));
	PlayMouthShape(Rest, 1.f, 0.f, 1.f);
	BlendMouthShape(Rest, 1.f, 0.f, 0.f);
	SetFaceBlending(0);
}
