// The actor's animation-channel, bone, root-motion and mesh-link natives
// run by script against an actor in a level that draws a small skeletal
// mesh (three bones, a tag on the last, "Idle" and "Walk"), and state
// code that waits in FinishAnim.
#include "core/math/MathGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cstring>

namespace
{
	constexpr BYTE DT_Mesh = 2;
	constexpr INT NATIVE_Base = 3600;
	const TCHAR* const NativeNames[] = {"PlayAnim", "LoopAnim", "TweenAnim", "IsAnimating", "HasAnim", "AnimLength",
		"StopAnimating", "FreezeAnimAt", "SetAnimFrame", "IsTweening", "GetAnimParams", "GetNextAnimName",
		"EnableChannelNotify", "GetNotifyChannel", "AnimBlendParams", "AnimBlendToAlpha", "SetBoneRotation",
		"SetBoneScale", "GetBoneRotation", "GetBoneCoords", "GetTagCoords", "GetRootRotationDelta", "LinkMesh",
		"GetSkelAnimByName", "UnlinkSkelAnimByName", "FinishAnim", "LockRootMotion", "PauseAnim", "ResumeAnim",
		"UnlinkSkelAnim", "DumpSkelAnim", "GetRootLocation"};

	INT Number(const TCHAR* Name)
	{
		for (INT i = 0; i < (INT)(sizeof(NativeNames) / sizeof(NativeNames[0])); i++)
			if (strcmp(NativeNames[i], Name) == 0)
				return NATIVE_Base + i;
		ADD_FAILURE() << Name;
		return 0;
	}

	struct ActorAnimNatives : public ControllerWorld
	{
		USkeletalMesh* Mesh = nullptr;
		UMeshAnimation* Moves = nullptr;
		AActor* A = nullptr;
		FStringOutputDevice Reports;
		FOutputDevice* SavedReports = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			for (const TCHAR* Name : NativeNames)
				ASSERT_TRUE(BindEngineNative(Number(Name), *(FString("intAActorexec") + Name))) << Name;
			Mesh = BuildSkeletalMesh(Map, "Body", 3, 1, 8);
			// Idle: 10 frames at 30 a second; Walk: 20 frames.
			Moves = BuildMeshAnimation(Map, "Moves", 3, 2, 3);
			for (INT s = 0; s < 2; s++)
			{
				Moves->SequenceRecords[s].NumFrames = s ? 20 : 10;
				Moves->SequenceRecords[s].Rate = 30.f;
				Moves->SequenceRecords[s].Notifys.Empty();
			}
			Mesh->DefaultAnim = Moves;
			A = Spawn<AActor>("Soldier");
			ASSERT_NE(A, nullptr);
			A->Mesh = Mesh;
			A->DrawType = DT_Mesh;
			SavedReports = ScriptReportDevice;
			ScriptReportDevice = &Reports;
		}
		void TearDown() override
		{
			ScriptReportDevice = SavedReports;
			ControllerWorld::TearDown();
		}
		USkeletalMeshInstance* Instance() { return Cast<USkeletalMeshInstance>(A->GetMeshInstance()); }
		FAnimChannel& Channel(INT C) { return Instance()->Channels[C]; }
		// Runs one call of Name with the operands Build adds; the result's
		// first Bytes go to Result.
		template<class F> void Run(AActor* Self, const TCHAR* Name, F Build, void* Result = nullptr, size_t Bytes = 0)
		{
			FScriptAssembler Code;
			Code.Native(Number(Name));
			Build(Code);
			Code.EndParms();
			RunScriptStatements(Self, Map, Code, 1, Result, Bytes);
		}
		UProperty* Field(const TCHAR* Name) { return FindField<UProperty>(AActor::GetClassObject(), Name); }
	};
	const auto None = [](FScriptAssembler&) {};
}

TEST_F(ActorAnimNatives, PlayingAndQueryingChannels)
{
	// PlayAnim with only a sequence: rate 1.0 on channel 0, no tween.
	Run(A, "PlayAnim", [](FScriptAssembler& C) { C.NameConst("Walk"); });
	EXPECT_EQ(Channel(0).Sequence, FName("Walk"));
	EXPECT_FLOAT_EQ(Channel(0).Rate, 30.f / 20.f);
	EXPECT_EQ(Channel(0).bLooping, 0);
	EXPECT_EQ(Channel(0).TweenRate, 0.f);
	UBOOL Answer = 7;
	Run(A, "IsAnimating", None, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 1);
	// TweenAnim passes rate 0 and its time as the tween.
	Run(A, "TweenAnim", [](FScriptAssembler& C) { C.NameConst("Idle").FloatConst(0.5f).IntConst(1); });
	EXPECT_EQ(Channel(1).Sequence, FName("Idle"));
	EXPECT_EQ(Channel(1).Rate, 0.f);
	EXPECT_GT(Channel(1).TweenRate, 0.f);
	Run(
		A, "IsTweening", [](FScriptAssembler& C) { C.IntConst(1); }, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 1);
	Run(A, "LoopAnim", [](FScriptAssembler& C) { C.NameConst("Idle").FloatConst(2.f).FloatConst(0.f).IntConst(2); });
	EXPECT_EQ(Channel(2).bLooping, 1);

	// Lengths: frames over rate; an unknown sequence is 0 without a word.
	const struct
	{
		const TCHAR* Sequence;
		FLOAT Length;
	} Lengths[] = {{"Idle", 10.f / 30.f}, {"Walk", 20.f / 30.f}, {"Crawl", 0.f}};
	for (const auto& L : Lengths)
	{
		FLOAT Length = -1.f;
		Run(
			A, "AnimLength", [&](FScriptAssembler& C) { C.NameConst(L.Sequence); }, &Length, sizeof(Length));
		EXPECT_FLOAT_EQ(Length, L.Length) << L.Sequence;
	}
	Run(
		A, "HasAnim", [](FScriptAssembler& C) { C.NameConst("Walk"); }, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 1);
	// A sequence that does not advance has no length.
	Moves->SequenceRecords[0].Rate = 0.f;
	FLOAT Still = -1.f;
	Run(
		A, "AnimLength", [](FScriptAssembler& C) { C.NameConst("Idle"); }, &Still, sizeof(Still));
	EXPECT_EQ(Still, 0.f);
	EXPECT_EQ(std::string(*Reports), "");

	// Channel parameters into the given outputs.
	Run(A, "GetAnimParams", [&](FScriptAssembler& C) {
		C.IntConst(0).Instance(Field("AttachTag")).Instance(Field("LightBrightness")).Instance(Field("LightRadius"));
	});
	EXPECT_EQ(A->AttachTag, FName("Walk"));
	EXPECT_FLOAT_EQ(A->LightRadius, 30.f / 20.f);
	// An invalid channel zeroes them.
	Run(A, "GetAnimParams", [&](FScriptAssembler& C) {
		C.IntConst(40).Instance(Field("AttachTag")).Token(Tok::Nothing).Instance(Field("LightRadius"));
	});
	EXPECT_EQ(A->AttachTag, FName());
	EXPECT_EQ(A->LightRadius, 0.f);

	// Names in the linked animation's order: the first for None, None
	// after the last.
	const struct
	{
		const TCHAR* Current;
		FName Next;
	} Names[] = {{"None", FName("Idle")}, {"Idle", FName("Walk")}, {"Walk", FName()}};
	for (const auto& N : Names)
	{
		A->AttachTag = FName("Stale", FNAME_Add);
		Run(A, "GetNextAnimName", [&](FScriptAssembler& C) { C.NameConst(N.Current).Instance(Field("AttachTag")); });
		EXPECT_EQ(A->AttachTag, N.Next) << N.Current;
	}

	// Freezing and setting frames are the instance's.
	Run(A, "FreezeAnimAt", [](FScriptAssembler& C) { C.FloatConst(10.f).IntConst(0); });
	EXPECT_FLOAT_EQ(Channel(0).Frame, 0.5f);
	EXPECT_EQ(Channel(0).Rate, 0.f);
	Run(A, "SetAnimFrame", [](FScriptAssembler& C) { C.FloatConst(19.f).IntConst(0).IntConst(1); });
	EXPECT_FLOAT_EQ(Channel(0).Frame, 1.f);
}

TEST_F(ActorAnimNatives, StoppingBlendingAndNotifies)
{
	Run(A, "LoopAnim", [](FScriptAssembler& C) { C.NameConst("Walk"); });
	Run(A, "PlayAnim", [](FScriptAssembler& C) { C.NameConst("Idle").FloatConst(1.f).FloatConst(0.f).IntConst(1); });
	ASSERT_EQ(Instance()->Channels.Num, 2);

	// Notifies on channel 5 of two grow the channels to six.
	Run(A, "EnableChannelNotify", [](FScriptAssembler& C) { C.IntConst(5).IntConst(0); });
	ASSERT_EQ(Instance()->Channels.Num, 6);
	EXPECT_EQ(Channel(5).bNotifiesDisabled, 1);
	Run(A, "EnableChannelNotify", [](FScriptAssembler& C) { C.IntConst(5); });
	EXPECT_EQ(Channel(5).bNotifiesDisabled, 0);
	Run(A, "EnableChannelNotify", [](FScriptAssembler& C) { C.IntConst(257); });
	EXPECT_EQ(Instance()->Channels.Num, 6);

	// Blend parameters: stage 0 refused; times capped at 1.0 only above.
	Channel(0).BlendAlpha = 0.25f;
	Run(A, "AnimBlendParams", [](FScriptAssembler& C) { C.IntConst(0).FloatConst(0.9f).FloatConst(0.5f); });
	EXPECT_EQ(Channel(0).BlendAlpha, 0.25f);
	Channel(1).bBlendToTarget = 1;
	Run(A, "AnimBlendParams", [](FScriptAssembler& C) {
		C.IntConst(1).FloatConst(1.5f).FloatConst(3.f).FloatConst(-2.f).NameConst("Bone2");
	});
	EXPECT_EQ(Channel(1).BlendAlpha, 1.5f);
	EXPECT_EQ(Channel(1).BlendInTime, 1.f);
	EXPECT_EQ(Channel(1).BlendOutTime, -2.f);
	EXPECT_EQ(Channel(1).StartBone, 2);
	EXPECT_EQ(Channel(1).bBlendToTarget, 0);
	Run(A, "AnimBlendParams", [](FScriptAssembler& C) { C.IntConst(1).FloatConst(0.5f).FloatConst(0.f).FloatConst(0.f).NameConst("Tail"); });
	EXPECT_EQ(Channel(1).StartBone, 0);
	// Blending to an alpha: only channels that exist.
	Run(A, "AnimBlendToAlpha", [](FScriptAssembler& C) { C.IntConst(1).FloatConst(0.75f).FloatConst(4.f); });
	EXPECT_EQ(Channel(1).BlendTarget, 0.75f);
	EXPECT_EQ(Channel(1).BlendTime, 4.f);
	Run(A, "AnimBlendToAlpha", [](FScriptAssembler& C) { C.IntConst(9).FloatConst(0.75f).FloatConst(4.f); });
	EXPECT_EQ(Instance()->Channels.Num, 6);

	// Stopping all but the base: channel 0 keeps its sequence, stopped;
	// the others are emptied, and the controllers go.
	Run(A, "SetBoneRotation", [](FScriptAssembler& C) { C.NameConst("Bone1"); });
	ASSERT_EQ(Instance()->BoneControllers.Num, 1);
	Run(A, "StopAnimating", [](FScriptAssembler& C) { C.Token(Tok::True); });
	EXPECT_EQ(Channel(0).Sequence, FName("Walk"));
	EXPECT_EQ(Channel(0).Rate, 0.f);
	EXPECT_EQ(Channel(1).Sequence, FName());
	EXPECT_EQ(Channel(1).BlendAlpha, 0.f);
	EXPECT_EQ(Instance()->BoneControllers.Num, 0);
}

TEST_F(ActorAnimNatives, GuardsWithoutAMesh)
{
	A->Mesh = nullptr;
	UBOOL Answer = 7;
	Run(
		A, "IsTweening", [](FScriptAssembler& C) { C.IntConst(0); }, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 0);
	Run(
		A, "HasAnim", [](FScriptAssembler& C) { C.NameConst("Walk"); }, &Answer, sizeof(Answer));
	EXPECT_EQ(Answer, 0);
	FLOAT Length = -1.f;
	Run(
		A, "AnimLength", [](FScriptAssembler& C) { C.NameConst("Walk"); }, &Length, sizeof(Length));
	EXPECT_EQ(Length, 0.f);
	A->AttachTag = FName("Stale", FNAME_Add);
	Run(A, "GetNextAnimName", [&](FScriptAssembler& C) { C.NameConst("None").Instance(Field("AttachTag")); });
	EXPECT_EQ(A->AttachTag, FName());
	EXPECT_EQ(std::string(*Reports), "HasAnim: No meshHasAnim: No meshGetNextAnimName: No mesh");
	// Coordinate and vector results stay as the machine gave them.
	BYTE Result[64];
	Run(
		A, "GetBoneCoords", [](FScriptAssembler& C) { C.NameConst("Bone1"); }, Result, sizeof(Result));
	for (BYTE B : Result)
		EXPECT_EQ(B, 0);
	INT Notify = 7;
	Run(A, "GetNotifyChannel", None, &Notify, sizeof(Notify));
	EXPECT_EQ(Notify, 0);
}

TEST_F(ActorAnimNatives, BonesFramesAndLinks)
{
	// Bone controllers with their defaults.
	Run(A, "SetBoneRotation", [](FScriptAssembler& C) { C.NameConst("Bone1"); });
	ASSERT_EQ(Instance()->BoneControllers.Num, 1);
	const FBoneController& Turn = Instance()->BoneControllers[0];
	EXPECT_EQ(Turn.BoneIndex, 1);
	EXPECT_EQ(Turn.Rotation.Yaw, 0);
	EXPECT_EQ(Turn.Space, 0);
	EXPECT_EQ(Turn.RotationAlpha, 1.f);
	Run(A, "SetBoneScale", [](FScriptAssembler& C) { C.IntConst(3).VectorConst(2.f, 2.f, 2.f).NameConst("Bone2"); });
	ASSERT_GT(Instance()->BoneScales.Num, 3);
	EXPECT_EQ(Instance()->BoneScales[3].BoneIndex, 2);
	Run(A, "SetBoneScale", [](FScriptAssembler& C) { C.IntConst(3); });
	EXPECT_EQ(Instance()->BoneScales[3].BoneIndex, -1);

	// Missing bones: the zero rotator and the identity frame.
	FRotator Rotation(5, 5, 5);
	Run(
		A, "GetBoneRotation", [](FScriptAssembler& C) { C.NameConst("Tail"); }, &Rotation, sizeof(Rotation));
	EXPECT_EQ(Rotation, FRotator(0, 0, 0));
	FCoords Frame;
	Run(
		A, "GetBoneCoords", [](FScriptAssembler& C) { C.NameConst("Tail"); }, &Frame, sizeof(Frame));
	EXPECT_EQ(Frame.XAxis, FVector(1.f, 0.f, 0.f));
	EXPECT_EQ(Frame.ZAxis, FVector(0.f, 0.f, 1.f));
	// The tag is placed off the last bone; an unknown one is the identity.
	FCoords Tag, Last;
	Run(
		A, "GetTagCoords", [](FScriptAssembler& C) { C.NameConst("HandTag"); }, &Tag, sizeof(Tag));
	Run(
		A, "GetBoneCoords", [](FScriptAssembler& C) { C.NameConst("Bone2"); }, &Last, sizeof(Last));
	EXPECT_NE(Tag.Origin, FVector(0.f, 0.f, 0.f));
	EXPECT_NE(Last.Origin, FVector(0.f, 0.f, 0.f));
	Run(
		A, "GetTagCoords", [](FScriptAssembler& C) { C.NameConst("FootTag"); }, &Tag, sizeof(Tag));
	EXPECT_EQ(Tag.Origin, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Tag.YAxis, FVector(0.f, 1.f, 0.f));
	Rotation = FRotator(5, 5, 5);
	Run(A, "GetRootRotationDelta", None, &Rotation, sizeof(Rotation));
	EXPECT_EQ(Rotation, FRotator(0, 0, 0));
	// A mesh that is not skeletal with the skeletal instance still held
	// gives bone 0's frame; with no instance, nothing.
	USkeletalMeshInstance* Held = Instance();
	A->Mesh = (UMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName("Plain"), 0);
	A->MeshInstance = reinterpret_cast<decltype(A->MeshInstance)>(Held);
	Run(
		A, "GetTagCoords", [](FScriptAssembler& C) { C.NameConst("HandTag"); }, &Tag, sizeof(Tag));
	EXPECT_EQ(Tag.Origin, Held->GetBoneCoords(0).Origin);
	A->Mesh = Mesh;

	// Linked animations by name.
	UObject* Found = nullptr;
	Run(
		A, "GetSkelAnimByName", [](FScriptAssembler& C) { C.StringConst("Moves"); }, &Found, sizeof(Found));
	EXPECT_EQ(Found, Moves);
	Run(
		A, "GetSkelAnimByName", [](FScriptAssembler& C) { C.StringConst("Dance"); }, &Found, sizeof(Found));
	EXPECT_EQ(Found, nullptr);
	INT Unlinked = 7;
	Run(
		A, "UnlinkSkelAnimByName", [](FScriptAssembler& C) { C.StringConst("Moves"); }, &Unlinked, sizeof(Unlinked));
	EXPECT_EQ(Unlinked, 0);
	Run(A, "UnlinkSkelAnim", [&](FScriptAssembler& C) { C.ObjectConst(Moves); });
	Run(A, "DumpSkelAnim", None);
	EXPECT_EQ(Instance()->LinkedAnims.Num, 1);

	// LinkMesh: the same mesh changes nothing; another, kept animating,
	// re-targets the instance and empties its cached pose.
	A->ActorFlags2 &= ~AActor::bNetDirty;
	Run(A, "LinkMesh", [&](FScriptAssembler& C) { C.ObjectConst(Mesh).Token(Tok::True); });
	EXPECT_EQ(A->ActorFlags2 & AActor::bNetDirty, 0u);
	Run(A, "PlayAnim", [](FScriptAssembler& C) { C.NameConst("Walk"); });
	Run(
		A, "GetBoneCoords", [](FScriptAssembler& C) { C.NameConst("Bone2"); }, &Last, sizeof(Last));
	USkeletalMeshInstance* Before = Instance();
	ASSERT_GT(Before->CachedPose.Num, 0);
	USkeletalMesh* Other = BuildSkeletalMesh(Map, "Other", 3, 1, 8);
	Other->DefaultAnim = Moves;
	Run(A, "LinkMesh", [&](FScriptAssembler& C) { C.ObjectConst(Other).Token(Tok::True); });
	EXPECT_EQ(A->Mesh, Other);
	EXPECT_NE(A->ActorFlags2 & AActor::bNetDirty, 0u);
	EXPECT_EQ(Before->GetMesh(), Other);
	EXPECT_EQ(Before->CachedPose.Num, 0);
	EXPECT_EQ(Before->Channels[0].Sequence, FName("Walk"));
}

TEST_F(ActorAnimNatives, LinkMeshOnAPawnReappliesItsHeadScale)
{
	// A pawn class whose script declares the head scale and hears
	// "SetHeadScale".
	UClass* Heads = RecordingClass("HeadPawn", APawn::GetClassObject(), {{"SetHeadScale", UFloatProperty::GetClassObject()}});
	UClass* C = MakeScriptClass(Map, "ScaledPawn", Heads);
	AddScriptProperty(C, UFloatProperty::GetClassObject(), "HeadScale");
	FinishScriptClass(C);
	UProperty* HeadScale = FindField<UProperty>(C, "HeadScale");
	ASSERT_NE(HeadScale, nullptr);
	APawn* P = (APawn*)SpawnOf(C, "Head");
	ASSERT_NE(P, nullptr);
	P->Mesh = Mesh;
	USkeletalMesh* Other = BuildSkeletalMesh(Map, "Other", 3, 1, 8);
	const struct
	{
		FLOAT Scale;
		UObject* NewMesh;
		size_t Events;
	} Cases[] = {{1.5f, Mesh, 0}, {1.f, Other, 0}, {1.5f, Mesh, 1}};
	for (const auto& Case : Cases)
	{
		memcpy((BYTE*)P + HeadScale->Offset, &Case.Scale, sizeof(FLOAT));
		Heard.clear();
		Run(P, "LinkMesh", [&](FScriptAssembler& Code) { Code.ObjectConst(Case.NewMesh); });
		EXPECT_EQ(P->Mesh, Case.NewMesh);
		EXPECT_EQ(Heard.size(), Case.Events) << Case.Scale;
	}
}

TEST_F(ActorAnimNatives, FinishAnimWaitsForTheChannelsLastFrame)
{
	UClass* C = MakeScriptClass(Map, "Waiter", AActor::GetClassObject());
	const auto AddState = [&](const TCHAR* Name, INT WaitChannel) {
		UState* State = MakeState(C, Name, 0);
		FScriptAssembler Code;
		Code.Native(Number("LoopAnim")).NameConst("Idle").EndParms();
		Code.Native(Number("FinishAnim")).IntConst(WaitChannel).EndParms();
		Code.Native(NATIVE_RecordEvent).NameConst("Done").EndParms();
		Code.Token(Tok::Stop);
		AddLabelTable(Code, State, {{"Begin", 0}});
		Code.InstallInto(State);
	};
	AddState("Looping", 0);
	AddState("Idle", 3);
	FinishScriptClass(C);
	AActor* W = SpawnOf(C, "Watcher");
	ASSERT_NE(W, nullptr);
	W->Mesh = Mesh;
	W->DrawType = DT_Mesh;
	W->CreateStateFrame();

	// A channel that plays nothing: no wait.
	ASSERT_EQ(W->GotoStateAndLabel(FName("Idle", FNAME_Add), FName()), 1);
	W->RunStateCode(0.f);
	EXPECT_EQ(Heard, std::vector<std::string>{"Watcher Done"});
	Heard.clear();

	// The loop is let run out; the code resumes on the tick the channel
	// passes its last frame.
	ASSERT_EQ(W->GotoStateAndLabel(FName("Looping", FNAME_Add), FName()), 1);
	W->RunStateCode(0.f);
	USkeletalMeshInstance* I = Cast<USkeletalMeshInstance>(W->GetMeshInstance());
	ASSERT_NE(I, nullptr);
	EXPECT_EQ(I->Channels[0].bLooping, 0);
	EXPECT_EQ(W->StateFrame->LatentAction, AActor::LATENT_FinishAnim);
	INT PastEndTick = -1;
	INT ResumedTick = -1;
	for (INT Tick = 0; Tick < 20 && ResumedTick < 0; Tick++)
	{
		W->AdvanceAnimation(0.05f);
		if (PastEndTick < 0 && I->IsAnimPastEnd(0))
			PastEndTick = Tick;
		W->RunStateCode(0.05f);
		if (!Heard.empty())
			ResumedTick = Tick;
	}
	EXPECT_GT(PastEndTick, 2);
	EXPECT_EQ(ResumedTick, PastEndTick);
}

TEST_F(ActorAnimNatives, RenderRecordTakesTheInstancesMeshToWorld)
{
	// The mesh is offset and turned in its own frame, so its placement
	// differs from the actor's.
	Mesh->Offset = FVector(0.f, 0.f, 40.f);
	Mesh->Rotation = FRotator(0, 16384, 0);
	A->Location = FVector(100.f, 0.f, 0.f);
	A->RenderRevision = FActorRenderInfo::NEVER_BUILT;
	FActorRenderInfo* Info = A->GetRenderInfo();
	A->UpdateRenderData();
	const FMatrix MeshToWorld = Instance()->GetMeshToWorld();
	EXPECT_EQ(Info->LocalToWorld, MeshToWorld);
	EXPECT_NE(Info->LocalToWorld, A->GetLocalToWorldMatrix());

	// Any other draw type keeps the actor's own matrix.
	A->DrawType = 1;
	A->MarkRenderDataDirty();
	A->UpdateRenderData();
	EXPECT_EQ(A->GetRenderInfo()->LocalToWorld, A->GetLocalToWorldMatrix());
}
