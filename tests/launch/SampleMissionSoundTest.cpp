// The sample mission's sound as the offline executable plays it, in this
// process: the stored walk from the player start through the doorway into
// the second room, heard through the WAV output (pumped block by block as
// the game's clock runs). The sound engine's own counters show what
// played: the maps file's entries, both ADPCM decoders, the streamed
// music, the theme's switches, the ambience's random and sequence in its
// multilayer, voices placed around the microphone and a hardware voice.
// The WAV holds the menu's theme fading into the calm theme, and the tense
// theme, louder, once the player has walked into the second room.
#include "tests/launch/LaunchFixture.h"
#include "devkit/sound/SampleSound.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "frontend/ProfileStoreLink.h"
#include "frontend/options/OptionsRecord.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/base/SndCounters.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "tests/sound/TonePeak.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FreshProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	const char MissionSoundChildSetting[] = "QOR_MISSION_SOUND_CHILD";
	constexpr INT BlockFrames = 2048;
	constexpr size_t Window = AUDIO_OUTPUT_RATE / 2;
	// The stored walk until the player has walked a little way into the
	// second room, in frames of three times its own, then idle frames of a
	// fifth of a second (the level's longest step; the music's
	// switch takes a part or two), so that few frames are drawn.
	constexpr INT WalkFrames = 330;
	constexpr INT IdleFrames = 40;

	// Each frame of the main loop: the output pumped as far as the level's
	// time has run (a block of 2,048 frames per 2,048 / 44,100 s; the
	// recorded frames' steps are the level's, while the platform's clock
	// moves a display frame a frame), and the sound's time when the
	// player's pawn first stood in the second room.
	class FPumpingProbe : public FProfileStoreLink
	{
	public:
		double Start = -1.0;
		uint64_t Pumped = 0;
		double SecondRoomAt = -1.0;
		void Update() override
		{
			UViewport* Viewport = GameEngineObject && GameEngineObject->Client ? FirstViewportOf(GameEngineObject->Client) : nullptr;
			APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
			if (!Player || !Player->Level)
				return;
			const double Now = Player->Level->TimeSeconds;
			if (Start < 0.0)
				Start = Now;
			while ((double)(Pumped + 1) * BlockFrames <= (Now - Start) * AUDIO_OUTPUT_RATE && PlatformAudioPump(nullptr))
				Pumped++;
			if (SecondRoomAt < 0.0 && Player->Pawn && Player->Pawn->Location.X > 640.f)
				SecondRoomAt = (double)Pumped * BlockFrames / AUDIO_OUTPUT_RATE;
		}
	};

	class FSampleMissionSoundTest : public FLaunchTest
	{
	protected:
		FPumpingProbe Probe;
		std::string Input, Wav;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
			const std::string Stem = (std::filesystem::temp_directory_path() / ("qor-mission-sound-" + std::to_string(getpid()))).string();
			Input = Stem + ".input";
			Wav = Stem + ".wav";
			SetProfileStoreLink(&Probe);
		}
		void TearDown() override
		{
			SetProfileStoreLink(nullptr);
			unsetenv("QOR_RUN_FRAMES");
			unsetenv("QOR_AUDIO_WAV");
			std::remove(Input.c_str());
			std::remove(Wav.c_str());
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			PlatformDisplayReset();
			PlatformGfxInit();
			FLaunchTest::TearDown();
		}

		// The stored walk's first frames, each third one taken for three
		// (its controller state held for 0.05 s), then the idle ones.
		INT WriteInput()
		{
			std::ifstream In(std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input");
			std::ofstream Out(Input, std::ios::trunc);
			std::string Line;
			INT Read = 0, Frames = 0;
			std::getline(In, Line);
			Out << Line << "\n";
			while (std::getline(In, Line) && Read < WalkFrames)
			{
				if (Read++ % 3)
					continue;
				std::istringstream Fields(Line);
				std::string Number, Step, Rest;
				Fields >> Number >> Step;
				std::getline(Fields, Rest);
				Out << Frames++ << " 0.0500000007" << Rest << "\n";
			}
			for (INT i = 0; i < IdleFrames; i++)
				Out << Frames++ << " 0.200000003 0x00000000 0 128 128\n";
			return Frames;
		}

		// qoroff on the mission for the input's frames, its output pumped by
		// the probe and written to the WAV file.
		void Run(INT Frames)
		{
			BuildConfig = BUILD_Offline;
			setenv("QOR_RUN_FRAMES", std::to_string(Frames).c_str(), 1);
			setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
			std::string Why;
			ASSERT_TRUE(PlatformInputStartReplay(Input.c_str(), Why)) << Why;
			PlatformAudioSetManualPump(true);
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap"};
			testing::internal::CaptureStdout();
			EXPECT_EQ(RunUserMain(2, Args, &LaunchMain), 0);
			testing::internal::GetCapturedStdout();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			PlatformAudioSetManualPump(false);
			PlatformInputStop();
		}
	};
}

TEST_F(FSampleMissionSoundTest, TheStoredWalkHearsTheMissionsSound)
{
	// Played in a fresh process of this program with a larger engine heap
	// (the module's entry takes more of the user partition than the test
	// program's 16 MiB, which is too small for the mission with both of its
	// music's stream rings).
	if (!getenv(MissionSoundChildSetting))
	{
		const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor-mission-sound-child-" + std::to_string(getpid()));
		std::filesystem::create_directories(Dir);
		const int Status = RunThisTestProgram("FSampleMissionSoundTest.TheStoredWalkHearsTheMissionsSound", Dir.string(),
			{std::string(MissionSoundChildSetting) + "=1", "QOR_TEST_ENGINE_HEAP_MB=20"});
		const std::string Log = ReadWholeFile(Dir / "child.log");
		std::filesystem::remove_all(Dir);
		EXPECT_EQ(Status, 0) << Log;
		EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
		return;
	}
	// What it checks is the sound: the frames go undrawn.
	const FRemovedFolder Disc{CopySampleDiscWithoutDrawing("qor_mission_sound_disc")};
	ASSERT_FALSE(Disc.Path.empty());
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.Path.string().c_str());
	Run(WriteInput());
	ASSERT_GT(Probe.SecondRoomAt, 0.0) << "the walk reaches the second room";

	// What the sound engine played.
	const SndPlayCounters& C = GSndPlayCounters;
	EXPECT_EQ(C.MapsLoaded, 2) << "the fix and the mission's entry";
	EXPECT_GT(C.Decoders[SND_DECODER_ADPCM], 0);
	EXPECT_GT(C.Decoders[SND_DECODER_IMA_ADPCM], 0);
	EXPECT_GT(C.StreamsOpened, 0);
	EXPECT_GT(C.MultiTrackSources, 0);
	EXPECT_EQ(C.TransitionVoices, 1) << "the music's one voice";
	EXPECT_EQ(C.ThemeSwitches, 2) << "the menu's theme to the calm one, the calm to the tense";
	EXPECT_GT(C.MultiLayers, 0);
	EXPECT_GT(C.SequenceElements, 1);
	EXPECT_GT(C.RandomDraws, 0);
	EXPECT_GT(C.Spatialised, 0);
	EXPECT_GT(C.HardwareVoices, 0) << "the chime";

	const std::vector<int16_t> Heard = WavFileSamples(Wav);
	const FSampleSoundEvent* Menu = FindSampleSoundEvent("MenuTheme");
	const FSampleSoundEvent* Calm = FindSampleSoundEvent("CalmTheme");
	const FSampleSoundEvent* Tense = FindSampleSoundEvent("TenseTheme");
	ASSERT_TRUE(Menu && Calm && Tense);
	// The in-game menus apply the options' music volume (the defaults'
	// level when the boot copy holds none) to the music's group.
	const double Music = OPTIONS_DEFAULT_VOLUME_LEVEL * 20 / 100.0;
	// The level of each theme's tone in each half second of the left channel.
	const std::vector<double> M = ToneByWindow(Heard, Menu->Tone, Window), K = ToneByWindow(Heard, Calm->Tone, Window),
							  T = ToneByWindow(Heard, Tense->Tone, Window);
	const size_t Windows = M.size();
	ASSERT_GE(Windows, (size_t)20) << Heard.size() / 2 << " frames";

	// The menu's theme first, then faded into the calm one: its level goes
	// down through half its own over a window or more while the calm theme
	// comes up, and neither is cut off.
	const size_t MenuPeak = (size_t)(std::max_element(M.begin(), M.begin() + 8) - M.begin());
	EXPECT_GT(M[MenuPeak], 0.8 * Menu->Amplitude * Music);
	size_t Fading = 0;
	for (size_t w = MenuPeak; w < Windows; w++)
		if (M[w] > 0.15 * M[MenuPeak] && M[w] < 0.85 * M[MenuPeak])
			Fading++;
	EXPECT_GE(Fading, (size_t)1) << "a fade, not a cut";
	const size_t CalmFirst = (size_t)(std::find_if(K.begin(), K.end(), [&](double V) { return V > 0.5 * Calm->Amplitude * Music; }) - K.begin());
	ASSERT_LT(CalmFirst, Windows) << "the calm theme is heard";
	EXPECT_GT(CalmFirst, MenuPeak);
	EXPECT_LT(M[CalmFirst], 0.1 * M[MenuPeak]) << "the menu's theme has faded out";

	// In the first room the calm theme; once the player is in the second,
	// the tense one takes over at a part's end, louder: the calm one goes.
	const size_t Entered = (size_t)(Probe.SecondRoomAt * AUDIO_OUTPUT_RATE / Window);
	ASSERT_LT(CalmFirst, Entered);
	for (size_t w = CalmFirst; w < Entered; w++)
		EXPECT_LT(T[w], 0.05 * Tense->Amplitude * Music) << "window " << w;
	const size_t Last = Windows - 1;
	EXPECT_GT(T[Last], 0.8 * Tense->Amplitude * Music);
	EXPECT_LT(K[Last], 0.15 * Calm->Amplitude * Music);
	EXPECT_LT(M[Last], 0.1 * Menu->Amplitude * Music);
	// The music of the second room is louder than the first room's was:
	// measured on the themes' tones, as the riflemen's and the Germans'
	// shots around the doorway sound in the same windows.
	EXPECT_GT(T[Last], 1.3 * K[Entered - 1]) << "the second room is louder";
}
