#pragma once
#include "game/pawns/WargamePawn.h"

// The nine aim poses of a foot soldier.
typedef FName FAimPoseAnims[9];

// The foot soldier ("Infantry" of "jexCharacters"), the base of both
// nations' infantry and of the player's soldier: its upper body blends two
// of nine aim poses on channels 17 and 18 (from the spine up when asked),
// it holds its weapon at the hold bone the weapon asks for, a soldier on a
// mounted weapon turns the weapon and looks along it, a player's soldier
// aims ahead of its aim origin, its turns are checked (a big one breaks off
// an interruptible burst) and a fast turn tires its controller, at most
// once an interval.
class AInfantry : public AWargamePawn
{
	DECLARE_CLASS(AInfantry, AWargamePawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/pawns/InfantryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInfantry()
	{}

	// The aim poses' channels: the edge pose and the corner pose.
	static constexpr INT EdgePoseChannel = 17;
	static constexpr INT CornerPoseChannel = 18;
	static constexpr INT AimPoseCount = 9;
	// A weight at or below this leaves its channel's blend as it is.
	static constexpr FLOAT LeastPoseWeight = 0.01f;
	// Turn requests: above BigTurn a turn counts as big while the
	// controller moves toward nothing; below SmallTurn it is small, and at
	// SmallTurn or more it breaks off an interruptible burst.
	static constexpr INT BigTurn = 5000;
	static constexpr INT SmallTurn = 10000;
	// How far ahead a soldier on a mounted weapon looks, and a player's
	// soldier aims.
	static constexpr FLOAT MountedLookAhead = 1000.f;
	static constexpr FLOAT AimAhead = 60.f;

	// The wargame pawn's tick, then the turn fatigue.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// A game weapon's own hold bone when it (or the pawn's
	// bUseWeaponHoldBone) asks for it, else "rifle_hold_lefthand"; any other
	// weapon, or none, "rifle_hold".
	FName GetWeaponBoneName() override;
	void FaceRotation(FRotator ViewRotation, FLOAT DeltaTime) override;
	UBOOL IsInfantryPawn() override { return 1; }
	void NotifyTurnRequest(FRotator Rotation) override;
	// Loops the edge pose on channel 17 and the corner pose on 18 (a pose
	// outside 0..8 leaves its channel as it is) and blends each by its
	// weight, from "Bip01 Spine1" up with bFromSpine; the last two values
	// are not read.
	void SetUpperBodyBlend(INT EdgePose, INT CornerPose, UBOOL bFromSpine, FLOAT EdgeWeight, FLOAT CornerWeight, FLOAT ValueA,
		FLOAT ValueB) override;

	// The element of AimPoseAnims that aim pose Pose plays; -1 for a pose
	// outside 0..8.
	static INT AimPoseElement(INT Pose);
	// "Bip01 Spine1", the bone the aim poses blend from, registered once
	// per name table (native).
	static FName SpineBoneName();

private:
	// Loops aim pose Pose on Channel unless it loops there already.
	void LoopAimPose(INT Channel, INT Pose);
	// Adds turn fatigue to the controller when the soldier turns far and
	// its interval has passed.
	void CheckTurnFatigue();
};
