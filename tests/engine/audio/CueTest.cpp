// Sound cues: how a sound is picked in each mode, and how pitch and volume
// vary, with the engine's random numbers seeded.
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "platform/VectorUnit.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
	struct CueTest : testing::Test
	{
		UPackage* Pkg = nullptr;
		std::vector<USound*> Sounds;

		void SetUp() override
		{
			StartPackageSystem();
			Pkg = UObject::CreatePackage(nullptr, "Cues");
			PlatformVfpuSeed(4242u);
		}
		void TearDown() override { StopPackageSystem(); }

		// A cue of Count sounds in Mode.
		UCue* NewCue(BYTE Mode, INT Count)
		{
			UCue* Cue = (UCue*)UObject::ConstructObject(UCue::GetClassObject(), Pkg, FName(), 0);
			Cue->Mode = Mode;
			Sounds.clear();
			for (INT i = 0; i < Count; i++)
			{
				USound* S = (USound*)UObject::ConstructObject(USound::GetClassObject(), Pkg, FName(), 0);
				Sounds.push_back(S);
				new (Cue->Sounds.AddNew()) FCueEntry{S, i};
			}
			return Cue;
		}
		INT IndexOf(USound* S) const
		{
			for (size_t i = 0; i < Sounds.size(); i++)
				if (Sounds[i] == S)
					return (INT)i;
			return -1;
		}
	};
}

TEST_F(CueTest, EachModePicksItsWay)
{
	EXPECT_EQ(NewCue(0, 0)->PickSound(), nullptr) << "no entries, no sound";
	UCue* One = NewCue(4, 1);
	EXPECT_EQ(One->PickSound(), Sounds[0]);

	// In sequence: the second entry first, then round.
	UCue* Sequence = NewCue(1, 3);
	std::vector<INT> Order;
	for (INT i = 0; i < 4; i++)
		Order.push_back(IndexOf(Sequence->PickSound()));
	EXPECT_EQ(Order, (std::vector<INT>{1, 2, 0, 1}));

	// Without repetition: every entry once before any repeats, then a
	// refill; a cue of 40 entries as well as one of 3.
	for (INT Count : {3, 40})
	{
		SCOPED_TRACE(Count);
		UCue* Cue = NewCue(0, Count);
		for (INT Round = 0; Round < 2; Round++)
		{
			std::set<INT> Seen;
			for (INT i = 0; i < Count; i++)
			{
				const INT Picked = IndexOf(Cue->PickSound());
				ASSERT_GE(Picked, 0);
				Seen.insert(Picked);
			}
			EXPECT_EQ((INT)Seen.size(), Count);
			EXPECT_EQ(Cue->PlayedCount, Count);
		}
	}

	// At random: any entry, repeats allowed.
	UCue* Random = NewCue(4, 3);
	std::set<INT> Seen;
	for (INT i = 0; i < 60; i++)
		Seen.insert(IndexOf(Random->PickSound()));
	EXPECT_EQ(Seen, (std::set<INT>{0, 1, 2}));
}

TEST_F(CueTest, PitchAndVolumeVaryWithinTheirBounds)
{
	UCue* Cue = NewCue(0, 2);
	Cue->Pitch = 1.f;
	Cue->Volume = 0.7f;
	EXPECT_EQ(Cue->GetRandomizedPitch(3.f), 1.f) << "no variation: the stored pitch";
	EXPECT_EQ(Cue->GetRandomizedVolume(0.2f), 0.7f) << "no variation: the stored volume";

	// The least and the most of 200 draws.
	FLOAT Low = 0.f, High = 0.f;
	auto Spread = [&](auto Draw) {
		Low = 10.f, High = -10.f;
		for (INT i = 0; i < 200; i++)
		{
			const FLOAT V = Draw();
			Low = V < Low ? V : Low;
			High = V > High ? V : High;
		}
	};
	Cue->bRandomPitch = 1;
	Cue->PitchLow = 0.f;
	Cue->PitchHigh = 3.f;
	Spread([Cue] { return Cue->GetRandomizedPitch(1.f); });
	EXPECT_EQ(Low, 0.5f);
	EXPECT_EQ(High, 2.f);

	Cue->bRandomVolume = 1;
	Cue->Volume = 0.f;
	Cue->VolumeLowDb = -6.f;
	Cue->VolumeHighDb = 0.f;
	Spread([Cue] { return Cue->GetRandomizedVolume(1.f); });
	EXPECT_GE(Low, 0.501f);
	EXPECT_LT(Low, 0.55f);
	EXPECT_LE(High, 1.f);
	EXPECT_GT(High, 0.95f);
	Cue->Volume = 3.f;
	Cue->VolumeLowDb = Cue->VolumeHighDb = 0.f;
	EXPECT_EQ(Cue->GetRandomizedVolume(0.f), 1.f) << "above 0 dB is full volume";
	Cue->Volume = -80.f;
	EXPECT_NEAR(Cue->GetRandomizedVolume(0.f), 0.00063f, 0.00001f) << "-64 dB at the least";
}
