#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "tests/sound/audio/TumsaAudioFixture.h"

#include <cmath>
#include <cstring>

namespace
{
	class FTumsaAudioFadesTest : public FTumsaAudioTest
	{
	protected:
		void SetUp() override
		{
			FTumsaAudioTest::SetUp();
			WriteProject({});
			Make();
			ASSERT_EQ(Audio->Init(), 1);
		}
	};
}

// A fade shorter than a frame ends at the next update, the category's
// type at the fade's level; once no category fades the fades go idle.
TEST_F(FTumsaAudioFadesTest, ShortFadeEndsAtTheNextUpdate)
{
	Audio->FadeSound(50, 11, 0.015f);
	EXPECT_EQ(Audio->bFadesIdle, 0);
	Audio->UpdateFades(nullptr, 0.033f);
	EXPECT_FLOAT_EQ(Audio->FadeLevel[11], 50.f);
	EXPECT_NEAR(SND_fn_xGetSoundObjectTypeVolume(11), 20.f * std::log10(0.5f), 0.01f);
	EXPECT_EQ(Audio->bFadesIdle, 0);
	Audio->UpdateFades(nullptr, 0.033f);
	EXPECT_EQ(Audio->bFadesIdle, 1);
}

// A long fade runs in steps; a frame above 0.2 s is skipped; a fade to 0
// is -96 dB.
TEST_F(FTumsaAudioFadesTest, FadesRunByTheFrame)
{
	Audio->FadeSound(0, 4, 1.f);
	Audio->UpdateFades(nullptr, 0.5f);
	EXPECT_FLOAT_EQ(Audio->FadeLevel[4], 100.f) << "a frame over 0.2 s";
	Audio->UpdateFades(nullptr, 0.1f);
	EXPECT_NEAR(Audio->FadeLevel[4], 90.f, 0.001f);
	for (INT i = 0; i < 10; i++)
		Audio->UpdateFades(nullptr, 0.1f);
	EXPECT_FLOAT_EQ(Audio->FadeLevel[4], 0.f);
	EXPECT_FLOAT_EQ(SND_fn_xGetSoundObjectTypeVolume(4), -96.f);
}

// Out of range categories (script passes any byte) are ignored.
TEST_F(FTumsaAudioFadesTest, CategoriesOutsideTheTablesAreIgnored)
{
	for (INT Category : {-1, 0, 20, 255})
	{
		Audio->FadeSound(10, Category, 1.f);
		Audio->FadeOutAndStop(Category, 1.f);
		Audio->SetCategoryVolume(Category, 10);
		Audio->AdjustCategoryVolume(Category, -3.f);
	}
	EXPECT_EQ(Audio->bFadesIdle, 1);
}

// SaveFadeValue twice keeps the first values; RestoreFadeValue without a
// save does nothing; with one it fades every category in from 0.
TEST_F(FTumsaAudioFadesTest, SavedFadesKeepTheFirstValues)
{
	Audio->RestoreFadeValue(2.f);
	EXPECT_EQ(Audio->bFadesIdle, 1) << "no save: nothing";
	Audio->FadeSound(40, 5, 2.f);
	Audio->UpdateFades(nullptr, 0.1f);
	Audio->SaveFadeValue();
	EXPECT_FLOAT_EQ(Audio->SavedTarget[5], 40.f);
	EXPECT_NEAR(Audio->SavedRemaining[5], 1.9f, 0.0001f);
	EXPECT_EQ(Audio->bFadesSaved, 1);
	Audio->FadeSound(0, 5, 0.f);
	Audio->SaveFadeValue();
	EXPECT_FLOAT_EQ(Audio->SavedTarget[5], 40.f) << "the second save keeps the first";
	Audio->RestoreFadeValue(0.5f);
	EXPECT_EQ(Audio->bFadesSaved, 0);
	EXPECT_FLOAT_EQ(Audio->FadeLevel[5], 0.f);
	EXPECT_FLOAT_EQ(Audio->FadeTarget[5], 100.f);
	EXPECT_NEAR(Audio->FadeDuration[5], 1.9f, 0.0001f);
	EXPECT_FLOAT_EQ(Audio->FadeDuration[6], 0.5f);
	Audio->RestoreFadeValue(0.5f);
	EXPECT_NEAR(Audio->FadeDuration[5], 1.9f, 0.0001f) << "a second restore does nothing";
}

// The volume groups each category sets.
TEST_F(FTumsaAudioFadesTest, CategoryVolumesSetTheirGroups)
{
	struct FCase
	{
		INT Category, Percent;
		INT Group;
		FLOAT Db;
	} Cases[] = {
		{13, 0, 0, -96.f},
		{5, 100, 1, 0.f},
		{11, 50, 2, 20.f * std::log10(0.5f)},
		{1, 50, -1, 0.f},
	};
	for (const FCase& C : Cases)
	{
		for (SndVolumeGroup* G : Audio->VolumeGroups)
			SND_fn_vSetVolumeGroupVolume(G, 0.f);
		Audio->SetCategoryVolume(C.Category, C.Percent);
		for (INT G = 0; G < 4; G++)
		{
			const bool Set = G == C.Group || (C.Group == 2 && G == 3);
			EXPECT_NEAR(Audio->VolumeGroups[G]->Volume / 65536.f, Set ? C.Db : 0.f, 0.01f) << C.Category << " group " << G;
		}
	}
}

// Once the sound engine is shut down its volume groups are freed blocks of
// the engine heap: a category volume set afterwards (the options applied
// by a menu that outlives the sound engine) must not write into them.
TEST_F(FTumsaAudioFadesTest, CategoryVolumesAfterTheShutDownWriteNothing)
{
	SndVolumeGroup* Groups[4];
	for (INT G = 0; G < 4; G++)
		Groups[G] = Audio->VolumeGroups[G];
	Audio->Destroy();
	// The heap is one region of our own: its freed blocks stay readable.
	BYTE Before[4][sizeof(SndVolumeGroup)];
	for (INT G = 0; G < 4; G++)
		memcpy(Before[G], Groups[G], sizeof(SndVolumeGroup));
	for (INT Category : {13, 5, 11})
		Audio->SetCategoryVolume(Category, 60);
	for (INT G = 0; G < 4; G++)
		EXPECT_EQ(memcmp(Before[G], Groups[G], sizeof(SndVolumeGroup)), 0) << "freed group " << G << " written";
}
