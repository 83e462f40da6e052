// Playing animations with root motion carried over to the actor, and the
// animation natives that ask the mesh instance about groups, bone
// directions and linked skeletal animations, through a mesh link that
// plays a walk and a turn.
#include "core/script/NativeOperands.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cstdarg>
#include <cstdio>

namespace
{
	// Script numbers under which AnimationNatives binds the three engine natives; the assembled
	// scripts call them by these numbers, so binding has to come first.
	constexpr INT NATIVE_TestAnimIsInGroup = 3361;
	constexpr INT NATIVE_TestSetBoneDirection = 3362;
	constexpr INT NATIVE_TestLinkSkelAnim = 3363;
	// The channel the tests animate on. IsWalk reads this channel alone, so a sequence on another
	// one leaves the root position and yaw as they are.
	constexpr INT RootChannel = 1;

	// "Walk" carries the root 30 units forward and 1000 yaw units round at
	// any frame but its first; "Turn" holds it at 12 units and 700 with
	// root motion, at 5 and 200 without.
	struct FRootMesh : FMeshLink
	{
		// Handed out by GetInstance whatever mesh or actor is asked about. Tests point it at the
		// actor being animated.
		UObject* Instance = nullptr;
		bool Skeletal = true;
		FName Sequence[4];
		// One frame per channel. GetChannelSequence answers no name outside 0 to 3, while
		// GetChannelFrame and SetAnimFrame index directly and need a channel in that range.
		FLOAT Frame[4] = {};
		// Remembers the last RefreshBones request. The root position and yaw are read through it,
		// so the caller has to refresh with the wanted setting before asking for either.
		bool RootOn = false;
		INT Linked = 0;
		UObject* DefaultAnim = nullptr;
		UObject* DefaultAnimMesh = nullptr;
		// The noted calls in order, joined by semicolons. Tests compare the whole string, so an
		// extra, lost or reordered call fails them.
		std::string Log;

		// The format attribute counts the hidden this pointer as argument 1, which makes the
		// format argument 2 and the values start at 3.
		void Note(const char* Fmt, ...) __attribute__((format(printf, 2, 3)))
		{
			char Text[160];
			va_list Args;
			va_start(Args, Fmt);
			vsnprintf(Text, sizeof(Text), Fmt, Args);
			va_end(Args);
			Log += std::string(Log.empty() ? "" : ";") + Text;
		}
		bool IsSkeletalMesh(UObject*) override { return Skeletal; }
		UObject* GetInstance(UObject*, AActor*) override { return Instance; }
		FName GetChannelSequence(UObject*, INT C) override { return C >= 0 && C < 4 ? Sequence[C] : FName(); }
		FLOAT GetChannelFrame(UObject*, INT C) override { return Frame[C]; }
		void SetAnimFrame(UObject*, INT C, FLOAT F) override
		{
			Frame[C] = F;
			Note("frame %g", F);
		}
		void PlayAnim(UObject*, INT C, FName Seq, FLOAT Rate, FLOAT Tween, bool bLoop, INT Param) override
		{
			Sequence[C] = Seq;
			// A new animation starts at frame 4, not 0, so a "frame 4" in the log shows that the
			// code under test read this frame and put it back.
			Frame[C] = 4.f;
			Note("play %s rate %g tween %g loop %d param %d", Seq.ToText(), Rate, Tween, bLoop ? 1 : 0, Param);
		}
		void RefreshBones(UObject*, bool bRootMotion) override { RootOn = bRootMotion; }
		bool IsWalk() const { return Sequence[RootChannel] == FName("Walk", FNAME_Add); }
		FVector GetRootBonePosition(UObject*) override
		{
			// With root motion on, frame 10 answers 30 and frame 0 answers 0. Setting the frame to
			// 0 between two readings therefore yields the walk's travel of 30; with it off, both
			// readings are 0.
			if (IsWalk())
				return FVector(RootOn && Frame[RootChannel] != 0.f ? 30.f : 0.f, 0.f, 0.f);
			// The two answers differ by 7, the turn's own travel in the settled cases; the 5 is
			// what the carried-over cases subtract.
			return FVector(RootOn ? 12.f : 5.f, 0.f, 0.f);
		}
		INT GetRootBoneYaw(UObject*) override
		{
			if (IsWalk())
				return RootOn && Frame[RootChannel] != 0.f ? 1000 : 0;
			return RootOn ? 700 : 200;
		}
		bool IsAnimInGroup(UObject*, FName Seq, FName Group) override
		{
			return Seq == FName("Walk", FNAME_Add) && Group == FName("Moving", FNAME_Add);
		}
		void SetBoneDirection(UObject*, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space) override
		{
			Note("bone %s turn %d trans %g alpha %g space %d", Bone.ToText(), Turn.Yaw, Trans.X, Alpha, Space);
		}
		INT GetLinkedAnimCount(UObject*) override { return Linked; }
		UObject* GetDefaultAnim(UObject*) override { return DefaultAnim; }
		UObject* GetDefaultAnimMesh(UObject*) override { return DefaultAnimMesh; }
		bool LinkSkelAnim(UObject*, UObject* Anim, UObject* NewMesh) override
		{
			// Counts a null animation too, so after the first link the count is no longer zero and
			// the default animation is not linked again.
			Linked++;
			Note("link %s %s", Anim ? Anim->GetName() : "None", NewMesh ? NewMesh->GetName() : "None");
			return Anim != nullptr;
		}
	};

	struct ActorAnimPlay : public ControllerWorld
	{
		FRootMesh Meshes;
		AActor* A = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			// The link points at a member of this fixture, so TearDown clears it before the world
			// goes and no engine code is left holding it.
			SetMeshLink(&Meshes);
			A = Spawn<AActor>("Walker");
			ASSERT_NE(A, nullptr);
			// A primitive cast to a mesh is enough, because the overrides in FRootMesh ignore the
			// mesh they are given.
			A->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("BodyMesh"), 0);
			Meshes.Instance = A;
		}
		void TearDown() override
		{
			SetMeshLink(nullptr);
			ControllerWorld::TearDown();
		}
		// The actor walking at frame 10, at (100, 0, 0) facing Yaw.
		void Walking(AActor* Actor, INT Yaw)
		{
			Meshes.Sequence[RootChannel] = FName("Walk", FNAME_Add);
			Meshes.Frame[RootChannel] = 10.f;
			Meshes.Log.clear();
			Actor->ActorFlags3 |= AActor::bMovable;
			Level->TeleportActor(Actor, FVector(100.f, 0.f, 0.f), false, true, false);
			FCheckResult Hit;
			// A move of zero length that just sets the yaw. The check after it proves the yaw is
			// stored as given, without wrapping, which the cases beginning at MAXINT - 99 and
			// -66500 rely on.
			Level->MoveActor(Actor, FVector(0.f, 0.f, 0.f), FRotator(0, Yaw, 0), Hit);
			ASSERT_EQ(Actor->Rotation.Yaw, Yaw);
			// Any value but zero would do: PlayAnim has to bring it back to 0, and a value left
			// alone would show.
			Actor->PoseUpdateSkip = 7;
		}
	};
}

TEST_F(ActorAnimPlay, RootMotionModes)
{
	// Modes 1 and 3 change place and yaw, 2 and 4 the place alone. For mode 1 from yaw 65000: 100
	// + 30 - 5 = 125 and 65000 + 800 = 65800, which leaves 265 modulo 65535. For mode 3 from
	// 65100: 100 + 7 = 107 and 65100 + 500 = 65600, which leaves 65. In all four the requested
	// tween of 0.4 reaches the link as 0.
	const struct
	{
		BYTE Mode;
		bool Walking;
		INT Yaw;
		FLOAT X;
		INT NewYaw;
		const char* Log;
	} Cases[] = {
		// Carried over: the walk's 30 units, less the turn's root offset of
		// 5 without root motion; the yaw gains 1000 - 200 modulo 65535.
		{1, true, 65000, 125.f, 265, "frame 0;play Turn rate 1.5 tween 0 loop 1 param 3"},
		{2, true, 65000, 125.f, 65000, "frame 0;play Turn rate 1.5 tween 0 loop 1 param 3"},
		// The sum wraps round at 32 bits, and a negative sum leaves a
		// negative remainder.
		{1, true, MAXINT - 99, 125.f, -32068, "frame 0;play Turn rate 1.5 tween 0 loop 1 param 3"},
		{1, true, -66500, 125.f, -165, "frame 0;play Turn rate 1.5 tween 0 loop 1 param 3"},
		// Settled: the turn's own root travel (12 - 5, 700 - 200), its frame
		// kept.
		{3, true, 65100, 107.f, 65, "play Turn rate 1.5 tween 0 loop 1 param 3;frame 4"},
		{4, true, 65100, 107.f, 65100, "play Turn rate 1.5 tween 0 loop 1 param 3;frame 4"},
		// No root motion: played as asked.
		{0, true, 300, 100.f, 300, "play Turn rate 1.5 tween 0.4 loop 1 param 3"},
		// Nothing on the channel to carry over: played as asked.
		{1, false, 300, 100.f, 300, "play Turn rate 1.5 tween 0.4 loop 1 param 3"},
	};
	for (const auto& C : Cases)
	{
		Walking(A, C.Yaw);
		// Frame 10 stays on the channel, so the missing sequence name is what decides that there
		// is nothing to carry over.
		if (!C.Walking)
			Meshes.Sequence[RootChannel] = FName();
		EXPECT_EQ(A->PlayAnim(RootChannel, FName("Turn", FNAME_Add), 1, 3, C.Mode, 1.5f, 0.4f), 1);
		EXPECT_EQ(Meshes.Log, C.Log) << (INT)C.Mode;
		EXPECT_NEAR(A->Location.X, C.X, 1e-3f) << (INT)C.Mode;
		EXPECT_EQ(A->Rotation.Yaw, C.NewYaw) << (INT)C.Mode;
		EXPECT_EQ(A->Rotation.Pitch, 0);
		// Holds for each row, mode 0 and the empty channel included: starting an animation clears
		// the skip count even when the actor does not move.
		EXPECT_EQ(A->PoseUpdateSkip, 0) << (INT)C.Mode;
	}

	// Without a mesh nothing plays.
	A->Mesh = nullptr;
	Meshes.Log.clear();
	EXPECT_EQ(A->PlayAnim(RootChannel, FName("Turn", FNAME_Add), 0, 0, 1, 1.f, 0.f), 0);
	EXPECT_EQ(Meshes.Log, "");
}

TEST_F(ActorAnimPlay, PawnsControllerTurnsWithIt)
{
	APawn* Body = Spawn<APawn>("Body");
	AController* Mind = Spawn<AAIController>("Mind");
	ASSERT_TRUE(Body && Mind);
	Body->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("BodyMesh"), 0);
	// Set by hand on the pawn's side; PlayAnim has to find the controller through this pointer to
	// turn it.
	Body->Controller = Mind;
	Mind->ActorFlags3 |= AActor::bMovable;
	Meshes.Instance = Body;
	Walking(Body, 1000);
	Body->PlayAnim(RootChannel, FName("Turn", FNAME_Add), 0, 0, 1, 1.f, 0.f);
	// The walk's 1000 units less the turn's 200 are added to the starting 1000. The controller
	// must end at the same yaw, though Walking was called for the body alone.
	EXPECT_EQ(Body->Rotation.Yaw, 1800);
	EXPECT_EQ(Mind->Rotation.Yaw, 1800);
}

TEST_F(ActorAnimPlay, AnimationNatives)
{
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Natives[] = {
		{NATIVE_TestAnimIsInGroup, "intAActorexecAnimIsInGroup"},
		{NATIVE_TestSetBoneDirection, "intAActorexecSetBoneDirection"},
		{NATIVE_TestLinkSkelAnim, "intAActorexecLinkSkelAnim"},
	};
	for (const auto& N : Natives)
		ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
	const auto InGroup = [&](INT Channel, const TCHAR* Group) {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestAnimIsInGroup).IntConst(Channel).NameConst(Group).EndParms();
		// Neither 0 nor 1, so a native that leaves its result unwritten cannot pass for an answer.
		UBOOL Answer = 7;
		RunScriptStatements(A, Map, Code, 1, &Answer, sizeof(Answer));
		return Answer;
	};
	Meshes.Sequence[RootChannel] = FName("Walk", FNAME_Add);
	EXPECT_EQ(InGroup(RootChannel, "Moving"), 1);
	EXPECT_EQ(InGroup(RootChannel, "Idle"), 0);
	EXPECT_EQ(InGroup(0, "Moving"), 0) << "a channel playing nothing";

	// Bone directions: the optional operands left out take their
	// defaults; a mesh that is not skeletal takes none.
	FScriptAssembler Bone;
	// Three Nothing tokens stand where translation, alpha and space would be. The log below shows
	// what they become: no translation, alpha 1, space 0.
	Bone.Native(NATIVE_TestSetBoneDirection).NameConst("Head").RotationConst(0, 500, 0).Token(Tok::Nothing).Token(Tok::Nothing);
	Bone.Token(Tok::Nothing).EndParms();
	RunScriptStatements(A, Map, Bone);
	FScriptAssembler Full;
	Full.Native(NATIVE_TestSetBoneDirection).NameConst("Head").RotationConst(0, 500, 0).VectorConst(3.f, 0.f, 0.f).FloatConst(0.25f);
	Full.IntConst(1).EndParms();
	RunScriptStatements(A, Map, Full);
	EXPECT_EQ(Meshes.Log, "bone Head turn 500 trans 0 alpha 1 space 0;bone Head turn 500 trans 3 alpha 0.25 space 1");

	// Linking: the mesh's default animation goes first, once.
	Meshes.Log.clear();
	// Packages serve as animation and mesh because the link reads nothing from them but their
	// names.
	Meshes.DefaultAnim = UObject::CreatePackage(Map, "DefaultAnim");
	Meshes.DefaultAnimMesh = UObject::CreatePackage(Map, "DefaultMesh");
	UObject* Extra = UObject::CreatePackage(Map, "ExtraAnim");
	const auto Link = [&](UObject* Anim) {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestLinkSkelAnim).ObjectConst(Anim).Token(Tok::Nothing).EndParms();
		UBOOL Answer = 7;
		RunScriptStatements(A, Map, Code, 1, &Answer, sizeof(Answer));
		return Answer;
	};
	// No animation is linked yet, so this one call makes two links: the default with its own mesh,
	// then the extra one with none. The next call finds a count of 2 and makes just its own link.
	EXPECT_EQ(Link(Extra), 1);
	EXPECT_EQ(Link(nullptr), 0) << "the link's own answer";
	EXPECT_EQ(Meshes.Log, "link DefaultAnim DefaultMesh;link ExtraAnim None;link None None");

	Meshes.Skeletal = false;
	Meshes.Log.clear();
	EXPECT_EQ(Link(Extra), 0);
	// Runs the earlier bone script again. With the mesh no longer skeletal, neither this nor the
	// link call may reach the mesh link, so the log stays empty.
	RunScriptStatements(A, Map, Full);
	EXPECT_EQ(Meshes.Log, "");
	A->Mesh = nullptr;
	// "Walk" is still on the channel and would be in the group, so the 0 comes from the missing
	// mesh.
	EXPECT_EQ(InGroup(RootChannel, "Moving"), 0);
}
