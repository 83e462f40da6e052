#pragma once
// A skeletal mesh as the animation tests see it: a mesh link that keeps
// each channel's sequence, blend alpha, rate and frame, the bones it
// knows and the last direction set on each, and pawns of script classes
// that record the animation events they hear with their value.
#include "engine/mesh/MeshLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <map>
#include <string>
#include <vector>

constexpr INT NATIVE_AnimRigRecord = 3650;

struct FAnimRigChannel
{
	FName Sequence;
	FLOAT Alpha = 0.f;
	FLOAT Rate = 0.f;
	FLOAT Frame = 0.f;
	FLOAT FrameRate = 30.f;
};

struct FAnimRigBone
{
	FRotator Turn;
	FLOAT Alpha = 0.f;
	INT Calls = 0;
};

struct FAnimRigMesh : FMeshLink
{
	static constexpr INT ChannelCount = 16;
	UObject* Instance = nullptr;
	FAnimRigChannel Channels[ChannelCount];
	// The bones the skeleton has, with their world frames.
	std::map<std::string, FCoords> Skeleton;
	// The last direction set on each bone.
	std::map<std::string, FAnimRigBone> Directions;
	std::vector<std::string> Log;

	bool IsSkeletalMesh(UObject*) override { return true; }
	UObject* GetInstance(UObject*, AActor*) override { return Instance; }
	bool IsSkeletalInstance(UObject* I) override { return I != nullptr; }
	void PlayAnim(UObject*, INT C, FName Seq, FLOAT Rate, FLOAT Tween, bool bLoop, INT Param) override;
	FName GetChannelSequence(UObject*, INT C) override { return Channels[C].Sequence; }
	void SetAnimFrame(UObject*, INT C, FLOAT F) override { Channels[C].Frame = F; }
	FLOAT GetChannelBlendAlpha(UObject*, INT C) override { return Channels[C].Alpha; }
	void StepChannelBlendAlpha(UObject*, INT C, FLOAT Target, FLOAT Step) override;
	void SetChannelBlendAlpha(UObject*, INT C, FLOAT Alpha) override;
	FLOAT GetChannelAnimRate(UObject*, INT C) override { return Channels[C].FrameRate; }
	void SetChannelRate(UObject*, INT C, FLOAT Rate) override { Channels[C].Rate = Rate; }
	void SetChannelSequence(UObject*, INT C, FName Seq) override;
	void CopyChannel(UObject*, INT From, INT To) override;
	void ResetChannelFrame(UObject*, INT C) override { Channels[C].Frame = 0.f; }
	INT FindBoneIndex(UObject*, FName Bone) override;
	bool GetBoneCoords(UObject*, FName Bone, FCoords& Out) override;
	void SetBoneDirection(UObject*, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space) override;
};

struct AnimRigWorld : public ControllerWorld
{
	FAnimRigMesh Meshes;
	// "Event" or "Event value" for every animation event heard.
	static std::vector<std::string> Events;

	void SetUp() override;
	void TearDown() override;
	// A pawn of a script class over Super that records the movement
	// animation's events, with a mesh whose instance is Meshes'.
	APawn* SpawnAnimated(UClass* Super, const TCHAR* Name);
	// Gives Actor a mesh of its own.
	void GiveMesh(AActor* Actor);
};
