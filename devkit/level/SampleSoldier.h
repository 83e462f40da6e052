#pragma once
#include "core/base/Types.h"

class UMeshAnimation;
class UObject;
class USkeletalMesh;

// The sample disc's soldier: a skeletal mesh and its animation set in a
// package of their own ("SampleSoldier", saved as "SampleSoldier.u" beside
// the script packages), which the engine's pawn class wears.

extern const TCHAR SampleSoldierPackageName[];
extern const TCHAR SampleSoldierFile[];
// The mesh ("Soldier": a chain of eight bones with a hand tag, three LODs
// of weighted vertices) and its default animation set ("SoldierAnims").
// The bones are named as the game's code asks for them: the pelvis, the
// spine from "Bip01 Spine1" (the second bone, where the aim poses blend
// from), the two hand bones "rifle_hold" and "rifle_hold_lefthand", the
// neck and the head (SampleSoldierHeadBone). Its tag SampleSoldierRifleTag
// hangs from "rifle_hold", a bone's length below it.
extern const TCHAR SampleSoldierMeshName[];
extern const TCHAR SampleSoldierRifleTag[];
extern const TCHAR SampleSoldierAnimsName[];
// The forward walk's notify of the soldier's own (the game adds its
// footsteps, devkit/game/SampleStepSound.h): at SampleHandMarkerTime of each cycle it
// spawns an actor of the package's class "SoldierHandMarker" at the hand
// bone, tagged "HandMarker", owned by the walker, living
// SampleHandMarkerLifetime seconds.
extern const TCHAR SampleHandMarkerClassName[];
extern const TCHAR SampleHandMarkerTag[];
extern const FLOAT SampleHandMarkerTime;
extern const FLOAT SampleHandMarkerLifetime;

constexpr INT SampleSoldierBoneCount = 8;
extern const TCHAR* const SampleSoldierBones[SampleSoldierBoneCount];
extern const TCHAR SampleSoldierHeadBone[];
// The animation set's sequences in order: the idle, the four directional
// walks, the two turns in place, the nine aim poses, the mortar crew's
// three (the gunner's adjust, the first and the second loader's shot,
// devkit/game/SampleMortar.h) and the anti-tank gun crew's two (the
// gunner's shot, the loader's reload, devkit/game/SampleCrossingPak36.h).
constexpr INT SampleSoldierSequenceCount = 21;
extern const TCHAR* const SampleSoldierSequences[SampleSoldierSequenceCount];
// The nine aim poses in the order the weapons' aim grid numbers them (up
// left, up, up right, left, centre, right, down left, down, down right):
// each a short loop in which every bone from "Bip01 Spine1" up bends
// toward the pose (up or down, to the left or the right), the pelvis
// still.
constexpr INT SampleAimPoseCount = 9;
extern const TCHAR* const SampleAimPoses[SampleAimPoseCount];
// Which of them each pawn's MovementAnims names: entries 4 to 7 the
// directional channels', 12 the left turn, 13 the right turn.
struct FSampleMovementAnim
{
	INT Slot;
	const TCHAR* Sequence;
};
constexpr INT SampleMovementAnimCount = 6;
extern const FSampleMovementAnim SampleMovementAnims[SampleMovementAnimCount];

// Builds the package in memory: the mesh with the animation set as its
// default animation. The engine classes must be registered.
USkeletalMesh* BuildSampleSoldier();

// Dresses the engine's pawn class (and so every pawn) as the soldier: its
// defaults draw Mesh (draw type mesh) and name the movement sequences, and
// its begin play links the mesh's animation set to the pawn's instance;
// the forward walk gets its hand-marker notify and the marker class. The
// classes must carry their script parts. False when a member is not
// there.
bool DressSamplePawns(USkeletalMesh* Mesh);

// The soldier is an extended skeletal mesh with the attach point
// SampleHeadPointName on its head bone and the attachable mesh
// SampleHelmetMeshName: a helmet on the same skeleton, wholly on the head
// bone.
extern const TCHAR SampleHelmetMeshName[];
extern const TCHAR SampleHeadPointName[];
// The package's dancer class ("SoldierDancer"): an actor that wears the
// mesh and whose state code first hangs the helmet at the head point on a
// spawned actor of the class SampleHelmetCarrierClassName
// (ExtendedAttachment), then loops SampleDancerBaseSequence on channel 0
// and, over and over, blends SampleDancerBlendSequence in on channel 1
// (AnimBlendParams, PlayAnim) and waits for it to end (FinishAnim).
// DressSamplePawns builds it.
extern const TCHAR SampleDancerClassName[];
extern const TCHAR SampleHelmetCarrierClassName[];
extern const TCHAR SampleDancerBaseSequence[];
extern const TCHAR SampleDancerBlendSequence[];
bool BuildSampleDancer(USkeletalMesh* Mesh);

// Saves the package built by BuildSampleSoldier to Filename through the
// global file manager.
UBOOL SaveSampleSoldierPackage(const TCHAR* Filename);
