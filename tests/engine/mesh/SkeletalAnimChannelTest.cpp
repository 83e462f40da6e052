// Starting and advancing channels, driven through the update as the level
// does: rates, tweens, first starts, holds, one-frame sequences, the ends
// of play-once and looping channels, notifies in time order with the
// four-pass limit, blend alpha 0, disabled notifies, the speed floor, the
// skipped window of a set position, refusals, channels grown by a notify,
// and an owner that shows another actor's pose.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
	// Actor ends, notifies and the cases' own State calls all append to this one string, so a
	// comparison checks their order as well as their values. SetUp clears it.
	std::string ChannelLog;
	// Each entry ends in a space, which the expected texts must repeat. Three decimals hide the
	// small start offset: a position of 0.0001 is logged as 0.000.
	void LogEvent(const char* Kind, INT Channel, FLOAT Frame)
	{
		char Text[64];
		std::snprintf(Text, sizeof(Text), "%s%d@%.3f ", Kind, Channel, Frame);
		ChannelLog += Text;
	}

	// An owner that writes AnimEnd into the log.
	class AChannelLogActor : public AActor
	{
		DECLARE_CLASS(AChannelLogActor, AActor, UObject)
	public:
		AChannelLogActor() {}
		void NotifyAnimEnd(INT Channel) override
		{
			// The position is read during the call, so the log shows where the channel stood when
			// the end was reported. Without a skeletal instance in the slot the entry shows -9, a
			// position no case expects.
			USkeletalMeshInstance* I = Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(MeshInstance));
			LogEvent("end", Channel, I ? I->Channels[Channel].Frame : -9.f);
		}
	};
	IMPLEMENT_CLASS(AChannelLogActor, "EngineTest", "ChannelLogActor", 0)

	// A notify that writes its channel and position into the log, and may
	// start a loop on a channel far beyond the others.
	class UChannelLogNotify : public UAnimNotify
	{
		DECLARE_CLASS(UChannelLogNotify, UAnimNotify, UObject)
	public:
		static INT GrowChannel;
		UChannelLogNotify() {}
		void Notify(UMeshInstance* Instance, AActor* Owner) override
		{
			(void)Owner;
			// The cast is unchecked: this notify may only sit in animations played by a skeletal
			// mesh instance. NotifyChannel tells it which channel is firing.
			auto* I = (USkeletalMeshInstance*)Instance;
			LogEvent("n", I->NotifyChannel, I->Channels[I->NotifyChannel].Frame);
			// Logged first, started second: the start on GrowChannel can enlarge Channels while
			// the update is still working through them.
			if (GrowChannel > 0)
				I->PlayAnim(GrowChannel, FName("Idle"), 1, 0, 1.f, 0.f);
		}
	};
	IMPLEMENT_CLASS(UChannelLogNotify, "EngineTest", "ChannelLogNotify", 0)
	INT UChannelLogNotify::GrowChannel = 0;

	struct SkeletalAnimChannelTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "ChannelPack");
			Mesh = BuildSkeletalMesh(Pack, "Body", 3, 1, 8);
			// Idle: 10 frames at 30; Walk: 20 frames; Seq2: one frame; Seq3:
			// no frames. Notifies are set by each case.
			UMeshAnimation* A = BuildMeshAnimation(Pack, "Moves", 3, 4, 3);
			Mesh->DefaultAnim = A;
			const INT Frames[4] = {10, 20, 1, 0};
			for (INT s = 0; s < 4; s++)
			{
				// Positions run from 0 to 1 over a sequence, so these numbers set every expected
				// value. Idle advances at 30 / 10 = 3 a second and its last frame lies at 9 / 10 =
				// 0.9; Walk advances at 30 / 20 = 1.5 with its last frame at 19 / 20 = 0.95.
				A->SequenceRecords[s].NumFrames = Frames[s];
				A->SequenceRecords[s].Rate = 30.f;
				A->SequenceRecords[s].Notifys.Empty();
			}
			Owner = MakeOwner();
			// The instance comes from the mesh's hand-out for this owner, so the owner's slot,
			// which NotifyAnimEnd reads, holds the same object as I.
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			ASSERT_NE(I, nullptr);
			ChannelLog.clear();
			// A static outlives the fixture's objects, so a case that sets it would otherwise make
			// the notifies of later cases start channels too.
			UChannelLogNotify::GrowChannel = 0;
		}
		void TearDown() override { StopPackageSystem(); }
		AActor* MakeOwner()
		{
			auto* A = (AActor*)UObject::ConstructObject(AChannelLogActor::GetClassObject(), Pack, FName(), 0);
			A->Mesh = Mesh;
			A->DrawType = 2;
			return A;
		}
		// Idle's notifies at these times (null objects where negative).
		void SetNotifies(std::initializer_list<FLOAT> Times)
		{
			// The list belongs to the mesh's shared animation, not to a channel: it replaces
			// Idle's notifies for every channel. Times are stored in the order given, which lets a
			// case hand them over unsorted.
			TArray<FAnimNotifyEntry>& N = Mesh->DefaultAnim->SequenceRecords[0].Notifys;
			N.Empty();
			for (FLOAT t : Times)
			{
				FAnimNotifyEntry* E = new (N.AddNew()) FAnimNotifyEntry();
				E->Time = t < 0.f ? -t : t;
				E->Notify = t < 0.f ? nullptr : (UAnimNotify*)UObject::ConstructObject(UChannelLogNotify::GetClassObject(), Pack, FName(), 0);
			}
		}
		std::string State(INT Channel)
		{
			// Channel must already exist in Channels; a case names only channels that its run has
			// started.
			const FAnimChannel& C = I->Channels[Channel];
			char Text[160];
			std::snprintf(Text, sizeof(Text), "frame %.4f rate %.3f tween %.3f last %.3f", C.Frame, C.Rate, C.TweenRate, C.LastFrame);
			return Text;
		}
	};
}

// Each case runs from a fresh instance and gives the log of AnimEnds and
// notifies it caused, then the state of the channel it names.
TEST_F(SkeletalAnimChannelTest, StartsAndAdvancesInOneTable)
{
	const FName Idle("Idle"), Walk("Walk"), One("Seq2"), Empty("Seq3");
	const struct
	{
		const char* Case;
		INT Channel;
		// The fixture is passed in because SetUp makes a new mesh, owner and instance for each
		// case; a pointer taken while the table is built would be stale by the time the case runs.
		std::function<void(SkeletalAnimChannelTest&)> Run;
		const char* Want;
	} Cases[] = {
		{"a loop of 10 frames at 30", 0, [&](auto& F) { F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f); },
			"| frame 0.0001 rate 3.000 tween 0.000 last 0.900"},
		{"a tween of 0.2 s, its rest of the tick played", 0,
			[&](auto& F) {
				// Walk is played first so that the next start is not the channel's first, which
				// would skip the tween. Idle then starts one frame early at -1 / 10 and covers 0.1
				// in 0.2 s, a tween rate of 0.5. Of the 0.25 s step 0.2 s reach 0 and the other
				// 0.05 s play at 3, giving 0.15.
				F.I->PlayAnim(0, Walk, 0, 0, 1.f, 0.f);
				F.I->PlayAnim(0, Idle, 0, 0, 1.f, 0.2f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.25f);
			},
			"frame -0.1000 rate 3.000 tween 0.500 last 0.900; | frame 0.1500 rate 3.000 tween 0.500 last 0.900"},
		{"a first play-once start does not tween", 1, [&](auto& F) { F.I->PlayAnim(1, Idle, 0, 0, 1.f, 0.2f); },
			"| frame 0.0010 rate 3.000 tween 0.000 last 0.900"},
		{"a first loop start tweens", 1, [&](auto& F) { F.I->PlayAnim(1, Idle, 1, 0, 1.f, 0.2f); },
			"| frame -0.1000 rate 3.000 tween 0.500 last 0.900"},
		{"a tween and hold ends once at 0", 0,
			[&](auto& F) {
				// Rate 0 means hold, and it tweens even on a fresh channel: from -1 / 20 at 0.05 /
				// 0.5 = 0.1 a second. The first step leaves -0.025, the second reaches 0 and ends,
				// the third must stay silent.
				F.I->PlayAnim(0, Walk, 0, 0, 0.f, 0.5f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.25f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.3f);
				F.I->UpdateAnimation(0.3f);
			},
			"frame -0.0500 rate 0.000 tween 0.100 last 0.000; frame -0.0250 rate 0.000 tween 0.100 last 0.000; end0@0.000 | "
			"frame 0.0000 rate 0.000 tween 0.100 last 0.000"},
		{"a one-frame sequence tweens in at 10 and ends at 0", 0,
			[&](auto& F) {
				// One frame puts the start at -1 / 1, and at 10 a second the tween takes 0.1 s.
				// The steps of 0.05 and 0.06 cross 0 together; although started as a loop, it
				// reports a single end.
				F.I->PlayAnim(0, One, 1, 0, 1.f, 0.f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.05f);
				F.I->UpdateAnimation(0.06f);
				F.I->UpdateAnimation(0.06f);
			},
			"frame -1.0000 rate 0.000 tween 10.000 last 0.000; end0@0.000 | frame 0.0000 rate 0.000 tween 10.000 last 0.000"},
		{"looping the running loop again changes only the speed", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				F.I->UpdateAnimation(0.1f);
				// The position 0.0001 + 0.1 * 3 = 0.3001 survives this call and the tween time of
				// 0.3 is ignored; only the rate doubles to 6.
				F.I->PlayAnim(0, Idle, 1, 0, 2.f, 0.3f);
			},
			"| frame 0.3001 rate 6.000 tween 0.000 last 0.900"},
		{"looping another sequence restarts", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				F.I->UpdateAnimation(0.1f);
				F.I->PlayAnim(0, Walk, 1, 0, 1.f, 0.f);
			},
			"| frame 0.0001 rate 1.500 tween 0.000 last 0.950"},
		{"a play-once jump from 0.8 to 1.3 ends once at the last frame", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 0, 0, 1.f, 0.f);
				// Setting the position directly avoids the start offset. The step then aims at 0.8
				// + 0.5 = 1.3, is held at 0.9 and sets the rate to 0, so the following update has
				// nothing left to end.
				F.I->Channels[0].Frame = 0.8f;
				F.I->UpdateAnimation(0.5f / 3.f);
				F.I->UpdateAnimation(0.1f);
			},
			"end0@0.900 | frame 0.9000 rate 0.000 tween 0.000 last 0.900"},
		{"a loop ends at the last frame, not at the wrap", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				// 0.85 + 0.1 = 0.95 crosses the last frame at 0.9 and reports the end. The next
				// step wraps to 0.05 silently, and the last one crosses 0.9 again in the new
				// cycle.
				F.I->Channels[0].Frame = 0.85f;
				F.I->UpdateAnimation(0.1f / 3.f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.1f / 3.f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.9f / 3.f);
			},
			"end0@0.950 frame 0.9500 rate 3.000 tween 0.000 last 0.900; frame 0.0500 rate 3.000 tween 0.000 last 0.900; end0@0.950 | "
			"frame 0.9500 rate 3.000 tween 0.000 last 0.900"},
		{"notifies fire in time order with their channel", 3,
			[&](auto& F) {
				F.SetNotifies({0.5f, 0.3f});
				F.I->PlayAnim(3, Idle, 1, 0, 1.f, 0.f);
				// Needed for the log: a channel other than 0 left at its starting alpha fires no
				// notifies, as the channel 2 case shows.
				F.I->Channels[3].BlendAlpha = 1.f;
				F.I->UpdateAnimation(0.2f);
			},
			"n3@0.300 n3@0.500 | frame 0.6001 rate 3.000 tween 0.000 last 0.900"},
		{"four passes a tick, the rest next tick", 0,
			[&](auto& F) {
				F.SetNotifies({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				// The step aims at 0.7001, but each notify takes one pass and the fourth leaves
				// the channel at 0.4. The unused time is dropped, not carried over: the next step
				// adds just 0.25 to 0.4.
				F.I->UpdateAnimation(0.7f / 3.f);
				ChannelLog += F.State(0) + "; ";
				F.I->UpdateAnimation(0.25f / 3.f);
			},
			"n0@0.100 n0@0.200 n0@0.300 n0@0.400 frame 0.4000 rate 3.000 tween 0.000 last 0.900; n0@0.500 n0@0.600 | "
			"frame 0.6500 rate 3.000 tween 0.000 last 0.900"},
		{"blend alpha 0 fires nothing but stops at the notify for a pass", 2,
			[&](auto& F) {
				// Four silent notifies still use up the four passes, so the channel halts at 0.45
				// instead of reaching 0.6001.
				F.SetNotifies({0.3f, 0.35f, 0.4f, 0.45f});
				F.I->PlayAnim(2, Idle, 1, 0, 1.f, 0.f);
				F.I->UpdateAnimation(0.2f);
			},
			"| frame 0.4500 rate 3.000 tween 0.000 last 0.900"},
		{"disabled notifies: nothing fires, the end still stops", 0,
			[&](auto& F) {
				F.SetNotifies({0.3f});
				F.I->PlayAnim(0, Idle, 0, 0, 1.f, 0.f);
				// This flag silences the owner's AnimEnd as well: the log stays empty although the
				// step of 3 runs past the last frame at 0.9 and stops there.
				F.I->Channels[0].bNotifiesDisabled = 1;
				F.I->UpdateAnimation(1.f);
			},
			"| frame 0.9000 rate 0.000 tween 0.000 last 0.900"},
		{"a negative rate on a standing owner moves at 0.3", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 1, 0, -1.f, 0.f);
				F.I->UpdateAnimation(0.5f);
			},
			"| frame 0.1501 rate -3.000 tween 0.000 last 0.900"},
		{"a negative rate scaled by the owner's speed", 0,
			[&](auto& F) {
				// The stored rate -6 times the speed 0.1 gives 0.6 a second, above the floor of
				// 0.3, so half a second adds 0.3.
				F.Owner->Velocity = FVector(0.f, 0.1f, 0.f);
				F.I->PlayAnim(0, Idle, 1, 0, -2.f, 0.f);
				F.I->UpdateAnimation(0.5f);
			},
			"| frame 0.3001 rate -6.000 tween 0.000 last 0.900"},
		{"a tween at the previous speed", 0,
			[&](auto& F) {
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				// A negative tween time takes the tween rate from what the channel was doing: here
				// Idle's 3.
				F.I->PlayAnim(0, Walk, 1, 0, 1.f, -1.f);
			},
			"| frame -0.0500 rate 1.500 tween 3.000 last 0.950"},
		{"a tween at the previous speed of a fresh channel", 4, [&](auto& F) { F.I->PlayAnim(4, Walk, 1, 0, 1.f, -1.f); },
			"| frame -0.0500 rate 1.500 tween 2.000 last 0.950"},
		{"a window of 0.2 before 0.1 covers the previous cycle's end", 0,
			[&](auto& F) {
				F.SetNotifies({0.05f, 0.1f, 0.3f, 0.5f, 0.95f});
				// The window reaches back from 0.1 past 0 to 0.9 and takes in 0.95, 0.05 and 0.1.
				// Notifies fire before the new position is stored, hence three entries at 0.000,
				// and 0.100 for the second call. The third call, with a window of 0, fires
				// nothing.
				F.I->SetAnimSequenceAt(Idle, 0, 0.1f, 0.2f);
				F.I->SetAnimSequenceAt(Idle, 0, 0.2f, -0.3f);
				F.I->SetAnimSequenceAt(Idle, 0, 0.5f, 0.f);
			},
			"n0@0.000 n0@0.000 n0@0.000 n0@0.100 | frame 0.5000 rate 0.000 tween 0.000 last 0.000"},
		{"a notify that grows the channels", 0,
			[&](auto& F) {
				F.SetNotifies({0.3f});
				UChannelLogNotify::GrowChannel = 40;
				F.I->PlayAnim(0, Idle, 1, 0, 1.f, 0.f);
				// Channel 40 comes into being during this update and still gets the whole step,
				// ending at 0.6001 like channel 0. Its own pass over the notify is silent because
				// its alpha is 0, so the start does not repeat.
				F.I->UpdateAnimation(0.2f);
				ChannelLog += F.State(40) + "; ";
			},
			"n0@0.300 frame 0.6001 rate 3.000 tween 0.000 last 0.900; | frame 0.6001 rate 3.000 tween 0.000 last 0.900"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		// The test framework has already run SetUp for the first case; the others restart the
		// package system to get a fresh instance.
		if (&C != &Cases[0])
		{
			TearDown();
			SetUp();
		}
		C.Run(*this);
		// The bar separates what the run logged from the channel's final state, so an unexpected
		// extra event fails the case even when the state is right.
		EXPECT_EQ(ChannelLog + "| " + State(C.Channel), C.Want);
	}
}

// Refusals: a bad channel or sequence, a sequence without frames and a
// negative play-once rate; the last two keep the animation index and the
// root-motion value they stored.
TEST_F(SkeletalAnimChannelTest, RefusalsKeepWhatTheyStored)
{
	EXPECT_EQ(I->PlayAnim(-1, FName("Idle"), 0, 0, 1.f, 0.f), 0);
	EXPECT_EQ(I->PlayAnim(257, FName("Idle"), 0, 0, 1.f, 0.f), 0);
	EXPECT_EQ(I->PlayAnim(0, FName("Nothing"), 0, 0, 1.f, 0.f), 0);
	EXPECT_EQ(I->SetAnimSequenceAt(FName("Nothing"), 0, 0.5f, 0.f), 0);
	// Set to a wrong value first, so that the 0 found below proves the refused call wrote it.
	I->Channels[0].AnimIndex = -1;
	EXPECT_EQ(I->PlayAnim(0, FName("Seq3"), 1, 5, 1.f, 0.f), 0);
	EXPECT_EQ(I->Channels[0].AnimIndex, 0);
	EXPECT_EQ(I->Channels[0].RootMotionMode, 5);
	// Only play-once refuses a negative rate; the table above starts loops with one.
	EXPECT_EQ(I->PlayAnim(0, FName("Idle"), 0, 3, -1.f, 0.f), 0);
	EXPECT_EQ(I->Channels[0].RootMotionMode, 3);
	EXPECT_EQ(I->Channels[0].Sequence, FName());

	// A channel outside the linked animations does not advance, nor does
	// its blend step.
	ASSERT_EQ(I->PlayAnim(0, FName("Idle"), 1, 0, 1.f, 0.f), 1);
	I->Channels[0].AnimIndex = -1;
	// A blend time of 0 would reach alpha 1 at the next step. The alpha still being 0 after the
	// update shows that the blend is applied there and skipped along with the channel.
	I->AnimBlendToAlpha(0, 1.f, 0.f);
	I->UpdateAnimation(0.1f);
	EXPECT_FLOAT_EQ(I->Channels[0].Frame, 0.0001f);
	EXPECT_EQ(I->Channels[0].BlendAlpha, 0.f);
}

// Through the actor as the level drives it: the actor's play reaches the
// channel, its animation step advances it and channel 0 goes to the
// replicated animation; an owner showing another skeletal actor's pose
// advances nothing.
TEST_F(SkeletalAnimChannelTest, TheActorsPlayAndStep)
{
	Owner->ActorFlags3 |= AActor::bReplicateAnimations;
	ASSERT_TRUE(Owner->PlayAnim(0, FName("Idle"), 1, 0, 0, 1.f, 0.f));
	I->AnimBlendToAlpha(0, 1.f, 0.5f);
	Owner->AdvanceAnimation(0.1f);
	// The position gains 0.1 * 3 over the loop's start at 0.0001, and the alpha gains 0.1 / 0.5 =
	// 0.2 from the same step.
	EXPECT_FLOAT_EQ(I->Channels[0].Frame, 0.3001f);
	EXPECT_FLOAT_EQ(I->Channels[0].BlendAlpha, 0.2f);
	EXPECT_EQ(Owner->SimAnim.Sequence, FName("Idle"));
	EXPECT_EQ(Owner->SimAnim.bLoop, 1);
	// The updating mark must be gone after the step, or a later change of mesh would defer the
	// instance's removal instead of destroying it at once.
	EXPECT_EQ(I->GetStatus(), 0);

	AActor* Source = MakeOwner();
	Owner->AnimSource = Source;
	Owner->ActorFlags5 |= AActor::bUseAnimSource;
	Owner->AdvanceAnimation(0.1f);
	EXPECT_FLOAT_EQ(I->Channels[0].Frame, 0.3001f);
	// Clearing the flag alone resumes the channel, with AnimSource still set. The next step adds a
	// single 0.3, so time spent showing the other pose is not caught up.
	Owner->ActorFlags5 &= ~AActor::bUseAnimSource;
	Owner->AdvanceAnimation(0.1f);
	EXPECT_FLOAT_EQ(I->Channels[0].Frame, 0.6001f);
}
