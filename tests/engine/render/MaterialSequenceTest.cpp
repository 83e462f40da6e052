// Material sequences and switches: the item shown at each time, the
// cross-fade through the shared combiner, looping, pausing, and the shared
// fade objects made again after a garbage collection.
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialSequences.h"
#include "engine/render/ShaderMaterials.h"
#include "tests/engine/render/MaterialFixture.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
	// Counts the times it is passed.
	class UTimedPicture : public UProxyBitmapMaterial
	{
		DECLARE_CLASS(UTimedPicture, UProxyBitmapMaterial, UObject)
	public:
		static const FNativeMemberList MemberList;
		INT Updates;
		FLOAT LastUpdate;
		UTimedPicture() : Updates(0),
						  LastUpdate(-1.f) {}
		void UpdateTime(FLOAT Time) override
		{
			Updates++;
			LastUpdate = Time;
		}
	};

	struct MaterialSequences : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UTimedPicture* A = nullptr;
		UTimedPicture* B = nullptr;
		UMaterialSequence* Seq = nullptr;
		void SetUp() override
		{
			Pkg = StartMaterialTest();
			A = NewMaterial<UTimedPicture>(Pkg, "PicA");
			B = NewMaterial<UTimedPicture>(Pkg, "PicB");
			A->USize = 16;
			B->USize = 32;
			Seq = NewMaterial<UMaterialSequence>(Pkg);
		}
		void TearDown() override { StopMaterialTest(); }
		void Items(BYTE ActionB, FLOAT TimeB, bool Loop)
		{
			Seq->SequenceItems.Empty();
			Seq->SequenceItems.AddItem({A, 1.f, 0});
			Seq->SequenceItems.AddItem({B, TimeB, ActionB});
			Seq->SequenceFlags = Loop ? UMaterialSequence::bLoop : 0;
			Seq->PostEditChange();
		}
		// The material shown with the position set to At.
		UMaterial* ShownAt(FLOAT At)
		{
			// The position is written straight into the sequence, so one call can jump anywhere
			// without playing up to it. With bLoop set, CurrentTime can differ from At afterwards,
			// because the update folds it back into the loop.
			Seq->CurrentTime = At;
			Seq->LastTime = 0.f; // the update only records the time
			Seq->UpdateTime(100.f);
			return Seq->Material;
		}
	};
}

IMPLEMENT_CLASS(UTimedPicture, "MatTest", "TimedPicture", 0)
EMPTY_NATIVE_MEMBER_LIST(UTimedPicture, "TimedPicture")

TEST_F(MaterialSequences, ItemShownAtEachPosition)
{
	Items(0, 1.f, false);
	EXPECT_EQ(Seq->TotalTime, 2.f);
	EXPECT_EQ(ShownAt(0.5f), A);
	EXPECT_EQ(ShownAt(1.5f), B);
	EXPECT_EQ(ShownAt(5.f), B) << "the last item stays without a loop";
	EXPECT_EQ(Seq->GetUSize(), 32) << "queries answer for the shown material";

	Items(0, 1.f, true);
	// The loop is 2 seconds long, so 2.5 is reduced to 0.5, which lies in the first item.
	EXPECT_EQ(ShownAt(2.5f), A);
	EXPECT_FLOAT_EQ(Seq->CurrentTime, 0.5f);
	// The previous check left A shown. B is put in by hand so that a sequence that picked its
	// first item again at exactly 2 would give A and fail.
	Seq->Material = B;
	EXPECT_EQ(ShownAt(2.f), B) << "exactly the total is not reduced, no item qualifies and the shown one stays";
	EXPECT_EQ(Seq->CurrentTime, 2.f);
	// Three whole loops of 2 seconds come off 7.25, leaving 1.25, inside the second item.
	EXPECT_EQ(ShownAt(7.25f), B);
	EXPECT_FLOAT_EQ(Seq->CurrentTime, 1.25f);
}

TEST_F(MaterialSequences, TimeAdvancesFromTheSecondUpdate)
{
	Items(0, 1.f, false);
	Seq->UpdateTime(10.f);
	EXPECT_EQ(Seq->CurrentTime, 0.f) << "the first update only records the time";
	EXPECT_EQ(Seq->Material, A);
	EXPECT_EQ(A->LastUpdate, 10.f) << "the shown material's own time runs";
	// The step is the difference of the two update times, 11.5 - 10 = 1.5, which is past the 1
	// second of A.
	Seq->UpdateTime(11.5f);
	EXPECT_EQ(Seq->CurrentTime, 1.5f);
	EXPECT_EQ(Seq->Material, B);
	Seq->UpdateTime(3.f);
	EXPECT_EQ(Seq->CurrentTime, 0.f) << "time going backwards restarts";
	EXPECT_EQ(Seq->Material, A);

	Seq->SequenceFlags |= UMaterialSequence::bPaused;
	// The count is read after the backwards update, so just the paused one is measured.
	const INT Before = A->Updates;
	// Unpaused, the step from 3 to 4.5 would move the position to 1.5 and show B.
	Seq->UpdateTime(4.5f);
	EXPECT_EQ(Seq->CurrentTime, 0.f) << "paused";
	EXPECT_EQ(Seq->Material, A);
	EXPECT_EQ(A->Updates, Before + 1) << "the shown material is still updated";
}

TEST_F(MaterialSequences, LoopReductionEndsWhenTheTotalIsBelowTheRoundingStep)
{
	// Near 3e30 neighbouring floats lie more than 1e23 apart, so taking 1e-6 off changes nothing
	// and a loop of plain subtractions would never finish.
	Seq->SequenceItems.AddItem({A, 1e-6f, 0});
	Seq->SequenceFlags = UMaterialSequence::bLoop;
	Seq->PostEditChange();
	Seq->CurrentTime = 3e30f;
	// A LastTime other than 0 makes the next update advance the position instead of only recording
	// the time.
	Seq->LastTime = 1.f;
	Seq->UpdateTime(2.f);
	EXPECT_TRUE(std::isfinite(Seq->CurrentTime));
	// A quotient past the float range still leaves a position in the loop.
	Seq->TotalTime = 1e-30f;
	// 1e10 / 1e-30 is 1e40, above the largest float of about 3.4e38. TotalTime is written
	// directly, with no PostEditChange after it.
	Seq->CurrentTime = 1e10f;
	Seq->UpdateTime(3.f);
	EXPECT_GE(Seq->CurrentTime, 0.f);
	EXPECT_LE(Seq->CurrentTime, Seq->TotalTime);
}

TEST_F(MaterialSequences, CrossFadeThroughTheSharedCombiner)
{
	// B starts at 1 and fades in over its whole 2 seconds, so position 2 is halfway.
	Items(1, 2.f, false);
	EXPECT_EQ(ShownAt(2.f), UMaterialSequence::FadeCombiner());
	UCombiner* Fade = UMaterialSequence::FadeCombiner();
	EXPECT_EQ(Fade->CombineOp, CO_AlphaBlend_With_Mask);
	EXPECT_EQ(Fade->Mask, UMaterialSequence::FadeMask());
	EXPECT_EQ(Fade->Material1, A);
	EXPECT_EQ(Fade->Material2, B);
	// Halfway through, 0.5 * 255 is 127.5, which is stored as 128.
	EXPECT_EQ(UMaterialSequence::FadeMask()->Color, FColor(255, 255, 255, 128));
	ShownAt(1.f);
	EXPECT_EQ(UMaterialSequence::FadeMask()->Color.A, 0) << "alpha 0 as the item starts";
	EXPECT_EQ(ShownAt(3.f), B) << "past the end of the last item it is shown plainly";
	// Every ordered comparison with a NaN is false, so this length reaches the fade as neither
	// positive, zero nor negative.
	Items(1, std::nanf(""), false);
	EXPECT_EQ(ShownAt(1.5f), Fade);
	EXPECT_EQ(UMaterialSequence::FadeMask()->Color.A, 255) << "a fade of no usable length shows its item";
	Items(1, 2.f, false);

	// A fade on the first item of a loop fades from the last item.
	Seq->SequenceItems[0].Action = 1;
	Seq->SequenceFlags = UMaterialSequence::bLoop;
	// The first item lasts 1 second, so 0.5 is again half of the fade. Its predecessor is B, the
	// last item, which therefore takes the place of Material1.
	EXPECT_EQ(ShownAt(0.5f), Fade);
	EXPECT_EQ(Fade->Material1, B);
	EXPECT_EQ(Fade->Material2, A);
	EXPECT_EQ(UMaterialSequence::FadeMask()->Color.A, 128);

	// A collection clears the shared references; the next fade makes new
	// objects.
	Seq->Material = nullptr;
	// The sequence still pointed at the combiner from the last fade, so that reference is dropped
	// before the collection.
	UObject::CollectGarbage(OF_Importable); // keeps the test's own materials
	// A new object may land at the address of the old one, so comparing it with Fade would prove
	// nothing. The settings are checked instead, which shows that a combiner made again is also
	// set up again.
	UCombiner* Again = UMaterialSequence::FadeCombiner();
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->CombineOp, CO_AlphaBlend_With_Mask);
	EXPECT_EQ(Again->Mask, UMaterialSequence::FadeMask());
	EXPECT_EQ(ShownAt(0.5f), Again);
}

TEST_F(MaterialSequences, SwitchShowsTheEntryChosenOnEdit)
{
	UMaterialSwitch* W = NewMaterial<UMaterialSwitch>(Pkg);
	W->Materials.AddItem(A);
	W->Materials.AddItem(B);
	// The two bad indices lie directly below and above the valid range of 0 to 1. They come after
	// valid ones on the same switch, so a null result also shows that the earlier choice was
	// dropped.
	const struct
	{
		INT Current;
		UMaterial* Shown;
		INT USize;
	} Cases[] = {{0, A, 16}, {1, B, 32}, {-1, nullptr, 0}, {2, nullptr, 0}};
	for (const auto& C : Cases)
	{
		W->Current = C.Current;
		W->PostEditChange();
		EXPECT_EQ(W->Material, C.Shown) << C.Current;
		EXPECT_EQ(W->GetUSize(), C.USize) << C.Current;
	}
}
