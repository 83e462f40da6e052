#include "engine/audio/Sound.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "tests/sound/audio/TumsaAudioFixture.h"

namespace
{
	// The subsystem started over a bank whose event 0x10001 plays a second
	// of silence; sounds of that event are played through PlaySound.
	class FTumsaAudioPlayingTest : public FTumsaAudioTest
	{
	protected:
		USound* Sound = nullptr;

		void SetUp() override
		{
			FTumsaAudioTest::SetUp();
			WriteProject({"MENU_NL"});
			Make();
			ASSERT_EQ(Audio->Init(), 1);
			Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::CreatePackage(nullptr, "Menu"), FName("Tone"), 0);
			Sound->EventId = 0x10001;
		}

		// Plays the sound in each category with handle ids 1, 2, ...
		std::vector<INT> PlayIn(const std::vector<INT>& Categories)
		{
			std::vector<INT> Ids;
			INT Handle = 1;
			for (INT C : Categories)
			{
				EXPECT_EQ(Audio->PlaySound(nullptr, C, Sound, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, Handle++), 1) << C;
				Ids.push_back(Audio->PlayingSounds[Audio->PlayingSounds.Num - 1]->PlayingId);
			}
			return Ids;
		}

		std::vector<INT> Categories() const
		{
			std::vector<INT> Out;
			for (INT i = 0; i < Audio->PlayingSounds.Num; i++)
				Out.push_back(Audio->PlayingSounds[i]->Category);
			return Out;
		}
	};
}

TEST_F(FTumsaAudioPlayingTest, PlayingWithoutSoundOrActorAnswersNo)
{
	EXPECT_EQ(Audio->PlaySound(nullptr, 5, nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 1), 0);
	EXPECT_EQ(Audio->PlayHeardSound(nullptr, Sound, 0, 1, 0, 0), 0) << "no actor";
	USound* Unknown = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Unknown->EventId = 0x7777;
	EXPECT_EQ(Audio->PlaySound(nullptr, 5, Unknown, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 1), 0) << "no event";
	EXPECT_EQ(Audio->PlayingSounds.Num, 0);
	EXPECT_EQ(Audio->StopSound(0, 1.f), 1) << "handle 0";
	EXPECT_EQ(Audio->StopSound(5, 1.f), 0);
}

// The stops and what each keeps: StopAllSounds keeps music and category
// 16; StopNonMusicSounds stops category 16 but keeps its record until the
// update sees it ended.
TEST_F(FTumsaAudioPlayingTest, StopsKeepTheMusicCategories)
{
	const std::vector<INT> Ids = PlayIn({5, 13, 16, 11});
	Audio->StopAllSounds(0.f);
	EXPECT_EQ(Categories(), (std::vector<INT>{13, 16}));
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[0]), 0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 1);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[2]), 1);

	Audio->StopNonMusicSounds();
	EXPECT_EQ(Categories(), (std::vector<INT>{13, 16}));
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 1);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[2]), 0);
	Audio->Update(nullptr);
	EXPECT_EQ(Categories(), (std::vector<INT>{13}));

	Audio->ClearMusicCategory();
	EXPECT_EQ(Audio->PlayingSounds.Num, 0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 0);
}

TEST_F(FTumsaAudioPlayingTest, StopsByHandleAndName)
{
	PlayIn({5, 6, 7});
	EXPECT_EQ(Audio->StopSound(2, 0.5f), 1);
	EXPECT_EQ(Categories(), (std::vector<INT>{5, 7}));
	EXPECT_EQ(Audio->StopSoundByName("menu.tone"), 1);
	EXPECT_EQ(Categories(), (std::vector<INT>{7}));
	EXPECT_EQ(Audio->StopSoundByName("Menu"), 0);
	EXPECT_EQ(Audio->StopActorSound(nullptr, Sound), 1);
	EXPECT_EQ(Audio->PlayingSounds.Num, 0);
}

// A sound that plays stays loaded while nothing else holds it; once its
// record goes, the collector may take it.
TEST_F(FTumsaAudioPlayingTest, PlayingSoundsAreReferences)
{
	UObject::AddToRoot(Audio);
	UPackage* Music = UObject::CreatePackage(nullptr, "Music");
	USound* Theme = (USound*)UObject::ConstructObject(USound::GetClassObject(), Music, FName("Theme"), 0);
	Theme->EventId = 0x10001;
	ASSERT_EQ(Audio->PlaySound(nullptr, 13, Theme, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 9), 1);
	UObject::CollectGarbage(0);
	EXPECT_EQ(UObject::FindObjectByName(USound::GetClassObject(), Music, "Theme"), Theme);
	Audio->ClearMusicCategory();
	UObject::CollectGarbage(0);
	EXPECT_EQ(UObject::FindObjectByName(USound::GetClassObject(), ANY_PACKAGE, "Theme"), nullptr);
	UObject::RemoveFromRoot(Audio);
}
