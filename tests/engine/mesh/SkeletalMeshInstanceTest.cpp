// The skeletal instance's channels and sequence queries: channels grow to
// at most 257 and never shrink, invalid channels answer neutral values,
// blend steps, freezing and frame setting, pausing, the sequence walk over
// the linked animations (the mesh's default linked on first need) and the
// material order.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshClasses.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/render/ConstantMaterials.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
	// Each test gets its own package system, mesh, owner and instance, so a test may change the
	// mesh's animation data or the owner's skins without touching the next one.
	struct SkeletalInstanceTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		AActor* Owner = nullptr;
		USkeletalMeshInstance* Instance = nullptr;
		// The order matters: the package system and the class registration come before the first
		// object is made, and the owner has its mesh and the mesh its default animation before the
		// instance is asked for.
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "InstancePack");
			Mesh = BuildSkeletalMesh(Pack, "Body", 3, 1, 8);
			// Idle 31 frames, Walk 1 frame, Seq2 unnamed in the walk.
			Mesh->DefaultAnim = BuildMeshAnimation(Pack, "Moves", 3, 3, 3);
			// With 31 frames, position 15 comes out differently by the two setters: FreezeAnimAt
			// divides by the frame count (15 / 31), while SetAnimFrame in frames divides by the
			// last frame's number (15 / 30 = 0.5).
			Mesh->DefaultAnim->SequenceRecords[0].NumFrames = 31;
			// A rate of 31 differs from the fallback of 30, so a failed lookup cannot pass for
			// Idle's own rate.
			Mesh->DefaultAnim->SequenceRecords[0].Rate = 31.f;
			Mesh->DefaultAnim->SequenceRecords[1].NumFrames = 1;
			Mesh->DefaultAnim->SequenceRecords[2].Rate = 0.f;
			Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			Owner->Mesh = Mesh;
			Instance = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			// A fatal failure in SetUp keeps the test body from running, so the tests can use the
			// instance without a null check; TearDown still runs.
			ASSERT_NE(Instance, nullptr);
		}
		void TearDown() override { StopPackageSystem(); }
	};
}

// The edge cases of the channel operations, each from a fresh channel 1
// playing Idle (31 frames) unless it says otherwise.
TEST_F(SkeletalInstanceTest, ChannelOperationsInOneTable)
{
	// A lambda cannot capture a member by name, so the pointer is copied to a local that each case
	// captures.
	USkeletalMeshInstance* I = Instance;
	// In the one-line cases the comma operator runs the calls from left to right and yields the
	// last one. The blend steps show the stop at the target: 0.9 + 0.25 ends at 1, 0.5 + 0.25
	// gives 0.75, and 0.1 - 0.25 ends at 0.
	const struct
	{
		const char* Case;
		// Stored and not run while the table is built, so each case starts after the loop has
		// reset channel 1. Returning FLOAT lets yes-or-no answers share the column as 1 and 0.
		std::function<FLOAT()> Run;
		FLOAT Want;
	} Cases[] = {
		{"a channel past 256 is refused", [I] { return (FLOAT)I->ValidateChannel(257); }, 0.f},
		{"a negative channel is refused", [I] { return (FLOAT)I->ValidateChannel(-1); }, 0.f},
		{"a refused channel's rate is 30", [I] { return I->GetChannelAnimRate(300); }, 30.f},
		{"an unknown sequence's rate is 30",
			[I] {
				I->SetChannelSequence(1, FName("Nothing"), 0);
				return I->GetChannelAnimRate(1);
			},
			30.f},
		{"a zero rate gives 30",
			[I] {
				I->SetChannelSequence(1, FName("Seq2"), 0);
				return I->GetChannelAnimRate(1);
			},
			30.f},
		{"a known sequence's rate", [I] { return I->GetChannelAnimRate(1); }, 31.f},
		{"the cycle rate is rate over frames",
			[I] {
				I->SetChannelRate(1, 2.f);
				return I->GetChannelRate(1);
			},
			2.f},
		{"a step up to the target", [I] { return (I->SetChannelBlendAlpha(1, 0.9f), I->StepChannelBlendAlpha(1, 1.f, 0.25f), I->GetChannelBlendAlpha(1)); }, 1.f},
		{"a step toward the target", [I] { return (I->SetChannelBlendAlpha(1, 0.5f), I->StepChannelBlendAlpha(1, 1.f, 0.25f), I->GetChannelBlendAlpha(1)); }, 0.75f},
		{"a step down to the target", [I] { return (I->SetChannelBlendAlpha(1, 0.1f), I->StepChannelBlendAlpha(1, 0.f, 0.25f), I->GetChannelBlendAlpha(1)); }, 0.f},
		{"alpha is clamped", [I] { return (I->SetChannelBlendAlpha(1, 3.f), I->GetChannelBlendAlpha(1)); }, 1.f},
		{"freezing at 15 of 31", [I] { return (I->FreezeAnimAt(1, 15.f), I->GetChannelFrame(1)); }, 15.f / 31.f},
		{"freezing stops the channel", [I] { return (I->FreezeAnimAt(1, 15.f), I->GetChannelRate(1)); }, 0.f},
		{"freezing past the end", [I] { return (I->FreezeAnimAt(1, 40.f), I->GetChannelFrame(1)); }, 1.f},
		{"freezing before the start", [I] { return (I->FreezeAnimAt(1, -2.f), I->GetChannelFrame(1)); }, 0.f},
		{"frame 15 of 31 in frames", [I] { return (I->SetAnimFrame(1, 15.f, 1), I->GetChannelFrame(1)); }, 0.5f},
		{"a position as it is", [I] { return (I->SetAnimFrame(1, 0.3f, 0), I->GetChannelFrame(1)); }, 0.3f},
		{"frames of a one-frame sequence are stored as they are",
			[I] {
				I->SetChannelSequence(1, FName("Walk"), 0);
				// Walk's last frame number is 0, which cannot serve as a divisor, so the 4 is
				// stored unscaled.
				I->SetAnimFrame(1, 4.f, 1);
				return I->GetChannelFrame(1);
			},
			4.f},
		{"an invalid channel keeps its frame", [I] { return (I->SetAnimFrame(200, 0.5f, 0), I->GetChannelFrame(200)); }, 0.f},
		{"an invalid channel does not loop", [I] { return (FLOAT)I->IsAnimLooping(99); }, 0.f},
		{"stopping an invalid channel's loop fails", [I] { return (FLOAT)I->StopLooping(99); }, 0.f},
		{"a blend on an invalid channel fails", [I] { return (FLOAT)I->AnimBlendToAlpha(99, 1.f, 1.f); }, 0.f},
		{"copying to a refused channel fails", [I] { return (FLOAT)I->CopyChannel(1, 257); }, 0.f},
		{"a copy carries the frame",
			[I] {
				I->SetAnimFrame(1, 0.25f, 0);
				// This leaves a channel 5 behind that the loop's reset does not touch; the checks
				// after the loop write to it directly and so rely on this case.
				I->CopyChannel(1, 5);
				return I->GetChannelFrame(5);
			},
			0.25f},
		{"paused and resumed rates come back",
			[I] {
				// The fields are set directly to get a channel with both rates non-zero. The
				// negative frame is what marks it as tweening.
				I->Channels[1].Rate = 1.5f;
				I->Channels[1].TweenRate = 2.5f;
				I->Channels[1].Frame = -0.5f;
				I->PauseAnim();
				// Read between the pause and the resume, as the resume sets the channel moving
				// again.
				const bool Stopped = !I->IsAnimating(1);
				I->ResumeAnim();
				// The sum 2.5 + 1.5 = 4 needs both rates restored; -1 reports that the channel did
				// not stop or did not return to its tween.
				return Stopped && I->IsTweening(1) ? I->Channels[1].TweenRate + I->Channels[1].Rate : -1.f;
			},
			4.f},
		{"a channel without a sequence is idle",
			[I] {
				// The rate stays at 1, so only the missing sequence can make the channel idle.
				I->Channels[1].Sequence = FName();
				I->Channels[1].Rate = 1.f;
				return (FLOAT)I->IsAnimating(1);
			},
			0.f},
		{"past the last frame",
			[I] {
				I->Channels[1].LastFrame = 0.9f;
				// Frame equals LastFrame exactly, which pins the boundary: reaching the last frame
				// already counts as past the end.
				I->Channels[1].Frame = 0.9f;
				return (FLOAT)I->IsAnimPastEnd(1);
			},
			1.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		// The channel must exist before its address is taken below.
		ASSERT_TRUE(I->ValidateChannel(1));
		// Clears the whole record, so no value from the case before reaches this one. It has to
		// come before SetChannelSequence, whose name it would wipe.
		std::memset((void*)&I->Channels[1], 0, sizeof(FAnimChannel));
		I->SetChannelSequence(1, FName("Idle"), 0);
		// The comparison allows a few units of rounding, for quotients such as 15 / 31, and a
		// failure lets the remaining cases run.
		EXPECT_FLOAT_EQ(C.Run(), C.Want);
	}
	// Channels grow to 257 at most, new ones zero, and never shrink.
	I->Channels[5].Rate = 3.f;
	// Index 256 is the highest valid one, which makes 257 channels counting from 0. Channel 5's
	// rate of 3 must survive the growth.
	ASSERT_TRUE(I->ValidateChannel(256));
	EXPECT_EQ(I->Channels.Num, 257);
	EXPECT_EQ(I->Channels[256].Rate, 0.f);
	EXPECT_EQ(I->Channels[200].Sequence, FName());
	EXPECT_EQ(I->Channels[5].Rate, 3.f);
	EXPECT_FALSE(I->ValidateChannel(257));
	EXPECT_EQ(I->Channels.Num, 257);
	ASSERT_TRUE(I->ValidateChannel(2));
	EXPECT_EQ(I->Channels.Num, 257);
	// Before this call channel 5 has rate 3 and channel 1 still has Idle from the last case, so
	// both checks below see a real change.
	I->StopAllChannels(1);
	EXPECT_EQ(I->Channels[5].Rate, 0.f);
	EXPECT_EQ(I->Channels[1].Sequence, FName());
}

// Sequences over the linked animations, the default animation linked on
// first need; notify indices outside the sequence answer neutral values.
TEST_F(SkeletalInstanceTest, SequenceQueriesLinkTheDefaultAnimation)
{
	// Must be read before any query, since CountSequences already links the default animation.
	EXPECT_EQ(Instance->LinkedAnims.Num, 0);
	EXPECT_EQ(Instance->CountSequences(), 3);
	ASSERT_EQ(Instance->LinkedAnims.Num, 1);
	EXPECT_EQ(Instance->LinkedAnims[0].Animation, Mesh->DefaultAnim);
	EXPECT_EQ(Instance->GetFirstSequence(), FName("Idle"));
	EXPECT_EQ(Instance->GetNextSequence(FName("Idle")), FName("Walk"));
	EXPECT_EQ(Instance->GetNextSequence(FName("Seq2")), FName()) << "the last one";
	// An unknown name gives the same empty name as the last sequence, so a caller cannot tell the
	// two apart.
	EXPECT_EQ(Instance->GetNextSequence(FName("Run")), FName());
	FAnimSequenceRecord* Walk = Instance->HasAnim(FName("Walk"));
	ASSERT_NE(Walk, nullptr);
	// The lookups by name and by index return the same pointer, not two copies of the record.
	EXPECT_EQ(Instance->GetSequenceByIndex(1), Walk);
	EXPECT_EQ(Instance->GetSequenceByIndex(3), nullptr);
	EXPECT_EQ(Instance->GetSequenceGroup(Walk), FName("MovingGroup"));
	EXPECT_TRUE(Instance->IsSequenceInGroup(Walk, FName("MovingGroup")));
	EXPECT_FALSE(Instance->IsSequenceInGroup(nullptr, FName("MovingGroup")));
	EXPECT_EQ(Instance->GetNotifyCount(Walk), 2);
	EXPECT_EQ(Instance->GetNotifyTime(Walk, 1), 0.75f);
	EXPECT_EQ(std::string(Instance->GetNotifyText(Walk, 1)), "Landed");
	EXPECT_NE(Instance->GetNotifyObject(Walk, 0), nullptr);
	// Walk has two notifies, so -1 and 2 are the nearest indices outside either end.
	for (INT Bad : {-1, 2})
	{
		EXPECT_EQ(Instance->GetNotifyTime(Walk, Bad), 0.f);
		// Building a std::string compares the characters and not the pointers; it also requires a
		// non-null text for a bad index.
		EXPECT_EQ(std::string(Instance->GetNotifyText(Walk, Bad)), "");
		EXPECT_EQ(Instance->GetNotifyObject(Walk, Bad), nullptr);
	}
	EXPECT_EQ(Instance->FindAnimationForSequence(FName("Seq2")), Mesh->DefaultAnim);
	EXPECT_EQ(Instance->FindAnimationForSequence(FName("Run")), nullptr);
	EXPECT_EQ(Instance->GetChannelAnimation(40), Mesh->DefaultAnim);
}

// Skins first, then the mesh's material at a non-zero index, the first
// skin, and the mesh's list with its first material past the end.
TEST_F(SkeletalInstanceTest, MaterialsComeInTheirOrder)
{
	auto* A = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pack, FName("A"), 0);
	auto* B = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pack, FName("B"), 0);
	auto* Skin = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pack, FName("Skin"), 0);
	Mesh->MaterialList.AddItem(A);
	Mesh->MaterialList.AddItem(B);
	// Checked while the owner has no skins; the same call at the end of the test returns the first
	// skin.
	EXPECT_EQ(Instance->GetMaterial(-1, Owner), nullptr);
	EXPECT_EQ(Instance->GetMaterial(7, nullptr), A);
	EXPECT_EQ(Instance->GetMaterial(1, nullptr), B);
	EXPECT_EQ(Instance->GetMaterial(0, nullptr), A);
	Owner->Skins.AddItem(Skin);
	EXPECT_EQ(Instance->GetMaterial(0, Owner), Skin);
	// The single skin does not cover index 1, and the mesh's own material there wins over falling
	// back to the first skin.
	EXPECT_EQ(Instance->GetMaterial(1, Owner), B);
	EXPECT_EQ(Instance->GetMaterial(-1, Owner), Skin);
}

// The mesh classes' link answers from a skeletal instance and with the
// base's values for anything else.
TEST_F(SkeletalInstanceTest, TheLinkAnswersFromTheInstance)
{
	FMeshClassesLink Link;
	Instance->ValidateChannel(1);
	Link.SetChannelSequence(Instance, 1, FName("Idle"));
	EXPECT_EQ(Link.GetChannelSequence(Instance, 1), FName("Idle"));
	EXPECT_TRUE(Link.HasAnim(Instance, FName("Walk")));
	// The count is already 1 because the sequence queries above linked the default animation.
	EXPECT_EQ(Link.GetLinkedAnimCount(Instance), 1);
	EXPECT_EQ(Link.GetChannelAnimRate(Instance, 1), 31.f);
	Link.SetChannelBlendAlpha(Instance, 1, 0.5f);
	Link.StepChannelBlendAlpha(Instance, 1, 1.f, 0.25f);
	EXPECT_EQ(Link.GetChannelBlendAlpha(Instance, 1), 0.75f);
	// The link's setter takes a position and not a frame number: 0.5 is read back unscaled.
	Link.SetAnimFrame(Instance, 1, 0.5f);
	EXPECT_EQ(Link.GetChannelFrame(Instance, 1), 0.5f);
	Link.ResetChannelFrame(Instance, 1);
	EXPECT_EQ(Link.GetChannelFrame(Instance, 1), 0.f);
	EXPECT_TRUE(Link.IsAnimInGroup(Instance, FName("Walk"), FName("MovingGroup")));
	Link.SetAnimBlendParams(Instance, 3, FName("Bone2"), 1, 0.5f, 0.1f, 0.2f);
	// The bone name has been resolved to its index in the mesh. Channel 3 is indexed directly
	// here, so the call above must have left it in place.
	EXPECT_EQ(Instance->Channels[3].StartBone, 2);
	UMeshAnimation* More = BuildMeshAnimation(Pack, "More", 3, 1, 3);
	// The second animation is added beside the default one and does not replace it, hence the
	// count of 2.
	EXPECT_TRUE(Link.LinkSkelAnim(Instance, More, nullptr));
	EXPECT_EQ(Link.GetLinkedAnimCount(Instance), 2);
	EXPECT_EQ(Link.GetDefaultAnim(Mesh), Mesh->DefaultAnim);
	// Not a skeletal instance: the base's answers.
	EXPECT_EQ(Link.GetChannelAnimRate(Mesh, 1), 30.f);
	// The mesh's default animation does contain Walk; the answer is still no because the object
	// passed is the mesh and not an instance.
	EXPECT_FALSE(Link.HasAnim(Mesh, FName("Walk")));
	EXPECT_FALSE(Link.LinkSkelAnim(Mesh, More, nullptr));
}
