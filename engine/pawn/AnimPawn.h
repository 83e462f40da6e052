#pragma once
#include "core/math/Geometry.h"
#include "engine/pawn/Pawn.h"

class AHUD;
class UCanvas;
struct FNativeRow;

// One entry of a pawn's lip-sync data as the speech lays it out: the time
// the entry ends, in milliseconds from the start of the speech, and its
// phoneme code.
struct FLipSyncEntry
{
	INT Time;
	INT Phoneme;
};

// The animation sequence of each of the eleven mouth shapes.
typedef FName FMouthShapeNames[11];

// The character rank value that scripts set (SetCharacterRank), four
// components of 0..1, (0, 0, 0, 35/255) at start-up. Nothing in the
// engine reads it; it is kept for whatever draws with it.
extern FPlane GCharacterRank;

// The pawn with a skeletal body that the game's soldiers derive from. Its
// face follows timed lip-sync data while it speaks, on mouth channels over
// three facial bones, and it can show its rank (or a small marker) above
// itself on the HUD for a moment after each stamp.
class AAnimPawn : public APawn
{
	DECLARE_CLASS(AAnimPawn, APawn, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAnimPawn()
	{}

	// How long a stamped caption or marker shows, and when it starts to
	// fade.
	static constexpr FLOAT CaptionShowTime = 0.75f;
	static constexpr FLOAT CaptionFadeStart = 0.5f;

	// Face and lip sync (AnimPawnFace.cpp).
	// A channel's blend set-up and a channel's blend toward Alpha on the
	// skeletal instance; nothing without a skeletal mesh.
	virtual void SetChannelBlend(INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime);
	virtual void BlendChannelTo(INT Channel, FLOAT Alpha, FLOAT Time);
	// Frees the three facial bones from the excluded branches and sets up
	// the six face channels: the first three fully in, the others out.
	virtual void StartFaceBlending();
	// Blends channels 30 to 33 out over a tenth of a second.
	virtual void StopFaceBlending();
	// Starts or stops face blending when bOn differs from the current state.
	virtual void SetFaceBlending(UBOOL bOn);
	// Plays a mouth shape on the jaw channel 31 (looping), blended by
	// Alpha times MouthAlphaMax.
	virtual void PlayMouthShape(FName Sequence, FLOAT Rate, FLOAT TweenTime, FLOAT Alpha);
	// Plays the shape being blended toward on the jaw channel 33, blended by
	// Alpha up to MouthAlphaMax.
	virtual void BlendMouthShape(FName Sequence, FLOAT Rate, FLOAT TweenTime, FLOAT Alpha);
	// Takes the lip-sync entries of a speech (ByteCount bytes at Data,
	// owned by the caller for the length of the speech) and its offset.
	virtual void SetLipSync(INT ByteCount, const void* Data, FLOAT Offset);
	virtual void StartLipSync();
	// Closes the mouth, blends the target channel out and stops face
	// blending.
	virtual void StopLipSync();
	// One frame of speech: switches shapes on their 1/30 s steps, skipping
	// those too short to show, and blends toward the current one.
	virtual void TickLipSync();

	// Rank caption (AnimPawnCaption.cpp). Draws, for a while after its
	// stamp, the rank caption above CaptionBone (Selector not null) or the
	// marker icon at AimBone1 (Selector null). Unused is not read.
	virtual void DrawSelfForHUD(UCanvas* Canvas, AHUD* HUD, UObject* Unused, UObject* Selector);
	// Stamps the caption (and the marker when bMarker) with the level's
	// time; false, stamping nothing, when captions are not allowed or the
	// level is networked.
	virtual UBOOL StampCaption(UBOOL bMarker);

	// The mouth shape of a phoneme code (0..49); 0, the closed mouth, for a
	// code outside the table.
	static INT MouthShapeOfPhoneme(INT Code);

	DECLARE_NATIVE(execDrawSelfForJEXHudC)
	DECLARE_NATIVE(execSetCharacterRank)

private:
	// Entry Index of the data, or null when there is none.
	const FLipSyncEntry* GetLipSyncEntry(INT Index) const;
	// Moves to the next entry; the last entry lasts twice as long when it
	// is reached by the first advance of a tick.
	void AdvanceLipSync(FLOAT Now, bool bFirstOfTick);
	// The sequence of a mouth shape (None outside 0..10).
	FName MouthShapeSequence(INT Shape) const;
	// The pawn's script function "GetCharacterRankName"; empty without it.
	FString GetCharacterRankName();
};

// The natives of the animated pawn's caption and rank by their registered
// names, or null.
FNativeRow* FindAnimPawnFaceNative(const TCHAR* Name);
