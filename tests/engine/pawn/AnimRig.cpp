/*
 * Stands in for the mesh animation system, so that tests can see what a pawn asks of it without
 * real skeletons or sequences. SetUp links the fake mesh and registers a recording native; the
 * mesh then keeps channel state, bone turns and a text log of calls. SpawnAnimated gives the pawn
 * a script subclass whose animation events call that native, which appends to the static Events
 * list. TearDown undoes the link before the base fixture goes.
 */
#include "tests/engine/pawn/AnimRig.h"
#include "core/script/NativeOperands.h"
#include "engine/level/Primitive.h"

#include <algorithm>
#include <cstdio>

std::vector<std::string> AnimRigWorld::Events;

void FAnimRigMesh::PlayAnim(UObject*, INT C, FName Seq, FLOAT Rate, FLOAT Tween, bool bLoop, INT Param)
{
	Channels[C].Sequence = Seq;
	Channels[C].Rate = Rate;
	// Playing restarts the frame but leaves the channel's Alpha, so the blend weight has to be set
	// separately.
	Channels[C].Frame = 0.f;
	char Text[160];
	snprintf(Text, sizeof(Text), "play %d %s rate %g tween %g loop %d param %d", C, Seq.ToText(), Rate, Tween, bLoop ? 1 : 0, Param);
	Log.push_back(Text);
}

void FAnimRigMesh::StepChannelBlendAlpha(UObject*, INT C, FLOAT Target, FLOAT Step)
{
	FLOAT& Alpha = Channels[C].Alpha;
	// Stops at the target instead of overshooting: from 0.9 toward 1 by 0.2 gives 1, not 1.1.
	Alpha = Alpha < Target ? std::min(Target, Alpha + Step) : std::max(Target, Alpha - Step);
}

void FAnimRigMesh::SetChannelBlendAlpha(UObject*, INT C, FLOAT Alpha)
{
	Channels[C].Alpha = std::clamp(Alpha, 0.f, 1.f);
}

void FAnimRigMesh::SetChannelSequence(UObject*, INT C, FName Seq)
{
	Channels[C].Sequence = Seq;
	Log.push_back("sequence " + std::to_string(C) + " " + Seq.ToText());
}

void FAnimRigMesh::CopyChannel(UObject*, INT From, INT To)
{
	Channels[To] = Channels[From];
	Log.push_back("copy " + std::to_string(From) + " " + std::to_string(To));
}

INT FAnimRigMesh::FindBoneIndex(UObject*, FName Bone)
{
	auto Found = Skeleton.find(Bone.ToText());
	// The index is the entry's position in Skeleton, so adding a bone can shift the indices of
	// others.
	return Found == Skeleton.end() ? -1 : (INT)std::distance(Skeleton.begin(), Found);
}

bool FAnimRigMesh::GetBoneCoords(UObject*, FName Bone, FCoords& Out)
{
	auto Found = Skeleton.find(Bone.ToText());
	if (Found == Skeleton.end())
		return false;
	Out = Found->second;
	return true;
}

void FAnimRigMesh::SetBoneDirection(UObject*, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space)
{
	(void)Trans;
	(void)Space;
	FAnimRigBone& B = Directions[Bone.ToText()];
	B.Turn = Turn;
	B.Alpha = Alpha;
	// Counts repeated calls with the same turn too, which lets a test prove that an unchanged turn
	// was not sent again.
	B.Calls++;
}

namespace
{
	DWORD execAnimRigRecord(UObject*, FFrame& Stack, void*)
	{
		// The reads must match the operand order that SpawnAnimated emits: name, bool, float.
		// Events without a parameter still pass a 0 float, so one sequence of reads serves both.
		const FName Event = Stack.ReadNameParm();
		const UBOOL bValue = Stack.ReadBoolParm();
		const FLOAT Value = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		char Text[96];
		if (bValue)
			snprintf(Text, sizeof(Text), "%s %g", Event.ToText(), Value);
		else
			snprintf(Text, sizeof(Text), "%s", Event.ToText());
		AnimRigWorld::Events.push_back(Text);
		return NR_NoValue;
	}
}

void AnimRigWorld::SetUp()
{
	ControllerWorld::SetUp();
	RegisterNative(NATIVE_AnimRigRecord, &execAnimRigRecord);
	SetMeshLink(&Meshes);
	Events.clear();
}

void AnimRigWorld::TearDown()
{
	Events = {};
	SetMeshLink(nullptr);
	ControllerWorld::TearDown();
}

void AnimRigWorld::GiveMesh(AActor* Actor)
{
	Actor->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("RigMesh", FNAME_Add), 0);
	// Only the first actor given a mesh becomes the instance.
	if (!Meshes.Instance)
		Meshes.Instance = Actor;
}

APawn* AnimRigWorld::SpawnAnimated(UClass* Super, const TCHAR* Name)
{
	const std::string ClassName = std::string("Recording") + Super->GetName();
	// A second spawn from the same Super finds the class by name and skips building its functions
	// again.
	UClass* Class = FindObject<UClass>(Map, ClassName.c_str());
	if (!Class)
	{
		Class = MakeScriptClass(Map, ClassName.c_str(), Super);
		const std::pair<const TCHAR*, bool> Recorded[] = {{"PlayMoving", false}, {"PlayWaiting", false}, {"PlayFalling", false},
			{"PlayJump", true}, {"PlayLandingAnimation", true}, {"ChangeAnimation", false}};
		for (const auto& E : Recorded)
		{
			UFunction* F = MakeFunction(Class, E.first, FF_Event);
			UProperty* Parm = nullptr;
			if (E.second)
			{
				Parm = (UProperty*)UObject::ConstructObject(UFloatProperty::GetClassObject(), F, FName("SpeedZ", FNAME_Add), 0);
				Parm->ArrayCount = 1;
				Parm->PropFlags |= PF_Parm;
				F->FirstChild = Parm;
			}
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(NATIVE_AnimRigRecord).NameConst(E.first);
			if (Parm)
				Code.Token(Tok::True).Local(Parm);
			else
				Code.Token(Tok::False).FloatConst(0.f);
			Code.EndParms().ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		FinishScriptClass(Class);
	}
	APawn* Pawn = (APawn*)SpawnOf(Class, Name);
	if (Pawn)
		GiveMesh(Pawn);
	return Pawn;
}
