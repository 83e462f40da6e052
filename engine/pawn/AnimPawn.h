#pragma once
#include "core/math/Geometry.h"
#include "engine/pawn/Pawn.h"

struct FNativeRow;
class AHUD;
class UCanvas;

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

// The pawn with a skeletal body that the game's soldiers derive from. On
// top of the pawn it steers bones: the eyes and the head look at a target
// actor or point, two spine bones turn the upper body toward an aim, the
// legs lag behind the view and catch up in steps, and a head-turn yaw set
// by the game is smoothed onto a bone. The offline build applies the look
// and the aim to the bones each tick; the online build keeps the targets
// and points but leaves those bones alone. Its face follows timed lip-sync
// data while it speaks, on mouth channels over three facial bones, and it
// can show its rank (or a small marker) above itself on the HUD for a
// moment after each stamp.
class AAnimPawn : public APawn
{
	DECLARE_CLASS(AAnimPawn, APawn, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAnimPawn()
	{}

	// The legs: how far they may trail the view, and how fast they catch
	// up (yaw units per second) standing and moving.
	static constexpr INT LegTrailLimit = 5000;
	static constexpr FLOAT LegTurnRateStanding = 43000.f;
	static constexpr FLOAT LegTurnRateMoving = 62000.f;
	// The pawn's third flag word: 0x200000 stops the whole tick, 0x800000
	// the body turning and the look and aim.
	static constexpr DWORD bAnimTickOff = 1u << 21;
	static constexpr DWORD bBodyControlOff = 1u << 23;
	// How long a stamped caption or marker shows, and when it starts to
	// fade.
	static constexpr FLOAT CaptionShowTime = 0.75f;
	static constexpr FLOAT CaptionFadeStart = 0.5f;

	// The animated pawn's own operations, in table order.
	// Called at the end of the aim control with the aim rotation.
	virtual void AimApplied(FRotator AimRotation, FLOAT DeltaTime)
	{
		(void)AimRotation;
		(void)DeltaTime;
	}
	virtual void SetAimAtPoint(FVector Point, UBOOL bAim);
	virtual void SetLookAtPoint(FVector Point, UBOOL bEyes, UBOOL bHead);
	virtual void SetAimAtTarget(AActor* Target, UBOOL bAim);
	virtual void SetLookingAtTarget(AActor* Target, UBOOL bEyes, UBOOL bHead);
	virtual void StopLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim);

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
	// A player's weapon aims at the pawn (HitLocation where its aim trace
	// meets it, Shooter the aiming pawn): stamps the caption (and the
	// marker when bMarker) with the level's time; false, stamping nothing,
	// when captions are not allowed or the game is networked (NetPlayMode).
	// The game's soldiers know the caption as their status and the marker
	// as their hit marker: StatusShownTime is CaptionTime, HitMarkerTime is
	// MarkerTime and bStatusOnAim is bRankCaptionAllowed.
	virtual UBOOL NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker);
	// A controller asks the pawn to turn to Rotation; nothing here (the
	// infantry checks its turns).
	virtual void NotifyTurnRequest(FRotator Rotation) { (void)Rotation; }
	// Stamps the caption (and the marker when bMarker) with the level's
	// time.
	void StampCaption(UBOOL bMarker);
	// The pawn's script function "GetCharacterRankName"; empty without it.
	FString GetCharacterRankName();

	// The mouth shape of a phoneme code (0..49); 0, the closed mouth, for a
	// code outside the table.
	static INT MouthShapeOfPhoneme(INT Code);


	// Drops the asked look and aim and points each asked channel 100 units
	// ahead at eye height.
	void ResetLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim);
	// Drops the look target at once and, with a mesh instance, removes the
	// asked bone controllers.
	void ResetLookAtImmediate(UBOOL bEyes, UBOOL bHead, UBOOL bAim);
	// Which way Direction goes relative to the facing: 0 forward (or no
	// horizontal movement), 1 backward, 2 left, 3 right.
	INT Get4WayDirection(FVector Direction);
	// Copies the surface bytes of the floor under the pawn, when a floor
	// within 512 units down carries them.
	void SampleFloor();

	// Pawn and actor operations.
	// The controller's answer, else the eye bone's origin, else the
	// pawn's own rule.
	FVector GetEyeLocation() override;
	FName GetWeaponBoneName() override;
	// Head-turn smoothing, body turning and the look and aim, then the
	// pawn's movement animation while the pawn walks, falls or flies.
	void UpdateMovementAnimation(FLOAT DeltaTime) override;
	void NotifyAnimEnd(INT Channel) override;
	void PostBeginPlay() override;
	void NotifySpawned() override;

	// The steps of the tick (engine/pawn/AnimPawnTurning.cpp and, the
	// look and aim, engine/pawn/AnimPawnLookControl.cpp).
	void SmoothHeadTurn(UObject* Instance, FLOAT DeltaTime);
	void TurnBody(FLOAT DeltaTime);
	void ExpireTargets();
	void ControlLookAndAim(UObject* Instance, FLOAT DeltaTime);
	// Out is Desired with its yaw and pitch held within the aim limits
	// about Reference (the yaw limits swapped unless bMirror); an offset
	// equal to a limit passes, a held component is Reference plus or less
	// the limit, unfolded. Roll passes unchanged.
	void ClampAimRotation(FRotator& Out, const FRotator& Desired, const FRotator& Reference, BYTE bMirror) const;

	// Script natives.
	DECLARE_NATIVE(execSetLookAtTarget)
	DECLARE_NATIVE(execSetAimAtTarget)
	DECLARE_NATIVE(execSetLookAtPoint)
	DECLARE_NATIVE(execSetAimAtPoint)
	DECLARE_NATIVE(execStopLookAt)
	DECLARE_NATIVE(execResetLookAt)
	DECLARE_NATIVE(execResetLookAtImmediate)
	DECLARE_NATIVE(execGet4WayDirection)
	DECLARE_NATIVE(execGet4WayDirectionVel)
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
};

// The natives of the animated pawn by their registered names, or null.
FNativeRow* FindAnimPawnNative(const TCHAR* Name);
// The natives of the animated pawn's caption and rank by their registered
// names, or null.
FNativeRow* FindAnimPawnFaceNative(const TCHAR* Name);
