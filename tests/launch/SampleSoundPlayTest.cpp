// The sample disc's sound events played through the audio subsystem as
// the engine makes it, with the maps file's entry of the map they belong to
// loaded: each lands in the output (the pumped WAV sink) as its own tones,
// the localised one in the tone of the language's folder, and the output
// goes to a movie and back between two runs of a sound.
#include "devkit/movie/MovieWriter.h"
#include "devkit/sound/SampleSound.h"
#include "engine/audio/Sound.h"
#include "platform/MovieSound.h"
#include "platform/SystemEvents.h"
#include "platform/audio/AudioOutput.h"
#include "tests/sound/TonePeak.h"
#include "tests/sound/audio/TumsaAudioFixture.h"
#include "tests/support/CurrentMap.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
	// The audio subsystem over the sample disc as built, with the bank map
	// name both sample maps take and the engine's current level on the
	// mission (the music's fix loads with any map).
	class FSampleSoundPlayTest : public FTumsaAudioTest
	{
	protected:
		std::optional<FCurrentMap> Map;

		void SetUp() override
		{
			FTumsaAudioTest::SetUp();
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
			ResetDevicePaths();
			SetDataRoot(DATA_ROOT_Disc);
			SndResetFileLayer();
			StrCopyBounded(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE, "menumap0");
			Map.emplace("M01_BEACH.jexmap");
		}
		void TearDown() override
		{
			FTumsaAudioTest::TearDown();
			Map.reset();
			SetDataRoot(DATA_ROOT_Disc);
			unsetenv("QOR_LANGUAGE");
		}

		// A "TumsaEvent" sound of the event, as a map's package holds it.
		static USound* EventSound(const FSampleSoundEvent& Event)
		{
			USound* Sound = (USound*)UObject::ConstructObject(
				USound::GetClassObject(), UObject::CreatePackage(nullptr, "Menumap0"), FName(Event.Name), 0);
			Sound->SetFileType(USound::EventType());
			Sound->EventId = (INT)Event.Id;
			return Sound;
		}

		// Frames of the output after Blocks frame steps of the subsystem,
		// one pumped block each.
		std::vector<int16_t> Hear(INT Blocks)
		{
			std::vector<int16_t> Heard;
			for (INT i = 0; i < Blocks; i++)
			{
				Audio->Update(nullptr);
				Pump(&Heard);
			}
			return Heard;
		}
	};

	std::vector<double> AllTones()
	{
		std::vector<double> Tones;
		for (const FSampleSoundEvent& E : SampleSoundEvents)
		{
			Tones.push_back(E.Tone);
			if (E.Bass > 0.0)
				Tones.push_back(E.Bass);
		}
		for (double T : SampleBirdCallTones)
			Tones.push_back(T);
		for (const char* Folder : {"INT", "FRA", "ESP"})
			Tones.push_back(SampleLocalisedTone(Folder));
		return Tones;
	}
}

// The menu ambience, as the menu map plays it: a loop whose tone is 220 Hz
// for as long as it plays, in the WAV file as in what was pumped.
TEST_F(FSampleSoundPlayTest, TheMenuAmbienceIsHeardAtItsTone)
{
	Map->Set("Menumap0.jexmap");
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	const FSampleSoundEvent* Ambience = FindSampleSoundEvent("MenuAmbience");
	ASSERT_NE(Ambience, nullptr);
	ASSERT_EQ(Audio->PlaySound(nullptr, 11, EventSound(*Ambience), 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 1), 1);
	// Three seconds: the loop runs many times over.
	const std::vector<int16_t> Heard = Hear(66);
	Audio->Destroy();
	const std::vector<int16_t> Wav = WavSamples();
	ASSERT_GE(Wav.size(), Heard.size());
	const size_t Second = 44100;
	for (size_t At : {Second, 2 * Second})
	{
		EXPECT_EQ(StrongestTone(Wav, AllTones(), At, Second), 220.0) << At;
		EXPECT_GT(ToneAmplitude(Wav, 220.0, At, Second), 1000.0) << At;
	}
	EXPECT_EQ(StrongestTone(Heard, AllTones(), Second, Second), 220.0);
}

// Every event of the sample's maps plays its own tones, the loops and
// themes on and on, the one-shots once; the localised blip is the one of
// the system language's folder. The mission's ambience is the wind's tone
// under bird calls drawn one by one.
TEST_F(FSampleSoundPlayTest, EachEventPlaysItsOwnTones)
{
	struct FCase
	{
		const FSampleSoundEvent* Event;
		const char* Language;
		double Tone;
	};
	std::vector<FCase> Cases;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
		if (strcmp(E.Map, "Menumap01"))
			Cases.push_back({&E, "1", E.Tone});
	for (const FSampleSoundEvent& E : SampleLocalisedEvents)
		Cases.push_back({&E, E.Map[0] == 'M' && E.Map[1] == '0' ? "2" : "3", 0.0});
	for (FCase& C : Cases)
	{
		const char* Folder = !strcmp(C.Language, "2") ? "FRA" : (!strcmp(C.Language, "3") ? "ESP" : "INT");
		if (C.Tone == 0.0)
			C.Tone = SampleLocalisedTone(Folder);
		SCOPED_TRACE(std::string(C.Event->Name) + " of " + C.Event->Map + " in " + Folder);
		setenv("QOR_LANGUAGE", C.Language, 1);
		Map->Set(!strcmp(C.Event->Map, "Fix") ? "M01_BEACH.jexmap" : (std::string(C.Event->Map) + ".jexmap").c_str());
		Make();
		ASSERT_EQ(Audio->Init(), 1);
		ASSERT_EQ(Audio->PlaySound(nullptr, 11, EventSound(*C.Event), 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 1), 1);
		// Four seconds: the first half second holds the tone (the blip's
		// quarter whole); by the last second a one-shot has ended, and a
		// loop or theme goes on (its last part straight after the one
		// before).
		const std::vector<int16_t> Heard = Hear(88);
		Audio->Destroy();
		Audio = nullptr;
		const size_t Half = 22050, Tenth = 4410, Last = Heard.size() / 2 - 44100;
		// A theme's stream is read from its file on the file layer's own
		// time, so its first blocks may be silent: it is looked at from
		// where it is first heard.
		size_t First = 0;
		if (C.Event->Kind == ESampleSoundKind::Theme)
			while (First + Half < 2 * 44100 && ToneAmplitude(Heard, C.Tone, First, Tenth) < 1000.0)
				First += Tenth;
		EXPECT_EQ(StrongestTone(Heard, AllTones(), First, Half), C.Tone);
		EXPECT_GT(ToneAmplitude(Heard, C.Tone, First, Half), 100.0);
		if (C.Event->Bass > 0.0)
		{
			EXPECT_GT(ToneAmplitude(Heard, C.Event->Bass, First, Half), 100.0) << "the theme's second track";
		}
		if (C.Event->Seconds > 0.0)
			EXPECT_LT(ToneAmplitude(Heard, C.Tone, Last, 44100), 10.0) << "a one-shot ends";
		else
			EXPECT_GT(ToneAmplitude(Heard, C.Tone, Last, 44100), 1000.0) << "a loop goes on";
		if (C.Event->Kind == ESampleSoundKind::Ambience)
		{
			INT Calls = 0;
			for (double T : SampleBirdCallTones)
				if (ToneAmplitude(Heard, T, 0, Heard.size() / 2) > 20.0)
					Calls++;
			EXPECT_GE(Calls, 2) << "the bird calls are drawn at random";
		}
	}
}

// A movie takes the output over: the menu ambience plays, the audio object
// is destroyed (as before a movie), a movie with a tone of its own plays
// its sound, the audio object starts again and the ambience plays again.
// The WAV file holds the three in turn.
TEST_F(FSampleSoundPlayTest, AMovieTakesTheOutputBetweenTwoRunsOfTheAmbience)
{
	constexpr double MovieTone = 700.0;
	FTestMovieSpec Spec;
	Spec.Frames = 8;
	Spec.Rate = 8;
	Spec.AudioTones = {MovieTone};
	ASSERT_TRUE(WriteTestMovie(Root + "/host/tone.bik", Spec));
	const FSampleSoundEvent* Ambience = FindSampleSoundEvent("MenuAmbience");
	ASSERT_NE(Ambience, nullptr);
	USound* Sound = EventSound(*Ambience);

	// Blocks of 2,048 frames: the ambience's, the movie's (its second is
	// 21.5 blocks), then the ambience's again.
	constexpr INT Before = 40, During = 20, After = 40;
	Map->Set("Menumap0.jexmap");
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	ASSERT_EQ(Audio->PlaySound(nullptr, 11, Sound, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 1), 1);
	Hear(Before);
	Audio->Destroy();
	EXPECT_FALSE(PlatformAudioReserved());

	FMovieSound* Movie = PlatformMovieSoundOpen("host0:tone.bik", 0, false);
	ASSERT_NE(Movie, nullptr);
	PlatformMovieSoundSetVolume(Movie, 32768);
	PlatformMovieSoundStart(Movie);
	for (INT i = 0; i < During; i++)
		Pump(nullptr);
	PlatformMovieSoundClose(Movie);

	ASSERT_EQ(Audio->Init(), 1);
	ASSERT_EQ(Audio->PlaySound(nullptr, 11, Sound, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 2), 1);
	Hear(After);
	Audio->Destroy();

	const std::vector<int16_t> Wav = WavSamples();
	const size_t Block = 2048;
	ASSERT_EQ(Wav.size(), (size_t)(Before + During + After) * Block * 2);
	const std::vector<double> Tones = {Ambience->Tone, MovieTone};
	struct FPart
	{
		const char* Name;
		INT First, Last;
		double Tone;
	} Parts[] = {
		{"the ambience", Before / 2, Before, Ambience->Tone},
		{"the movie", Before + 2, Before + During - 2, MovieTone},
		{"the ambience again", Before + During + After / 2, Before + During + After, Ambience->Tone},
	};
	for (const FPart& P : Parts)
	{
		SCOPED_TRACE(P.Name);
		const size_t First = (size_t)P.First * Block, Frames = (size_t)(P.Last - P.First) * Block;
		EXPECT_EQ(StrongestTone(Wav, Tones, First, Frames), P.Tone);
		EXPECT_GT(ToneAmplitude(Wav, P.Tone, First, Frames), 1000.0);
	}
}
