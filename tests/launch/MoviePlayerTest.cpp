#include "launch/client/MoviePlayer.h"
#include "launch/client/Subtitles.h"
#include "core/base/Memory.h"
#include "tests/launch/ScreenFixture.h"
#include "devkit/movie/MovieWriter.h"
#include "render_psp/DisplayListCacheLink.h"
#include "platform/InputRecording.h"
#include "platform/audio/AudioOutput.h"
#include "launch/LaunchUtil.h"
#include "launch/RepeatableRun.h"
#include "platform/MovieKit.h"
#include "launch/ScreenLinks.h"
#include "tests/support/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
	// What a presented frame showed at a few places.
	struct FShown
	{
		uint64_t Index;
		double Seconds; // the manual clock
		DWORD Centre;   // middle of the picture (RGB packed, red low)
		DWORD Bar;      // left bar
		DWORD BoxOnBar; // in the subtitle box over the left bar
		DWORD Glyph;    // where the subtitle's first glyph goes
	};

	struct FRecorder
	{
		std::mutex Mutex;
		std::vector<FShown> Frames;
		uint64_t PressAt = ~0ull;  // press Cross when this present is made
		uint64_t RemoveAt = ~0ull; // take the disc out when this present is made
	};

	DWORD PixelAt(const FDisplayFrame& F, INT X, INT Y)
	{
		if (F.Format != DISPLAY_PSM_8888 || !F.Address)
			return 0xFFFFFFFFu;
		const BYTE* P = (const BYTE*)PlatformPtr(PlatformCachedAddr(F.Address)) + ((size_t)Y * F.Stride + X) * 4;
		return (DWORD)P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16);
	}

	void Record(uint64_t Index, const FDisplayFrame& F, void* Arg)
	{
		FRecorder* R = (FRecorder*)Arg;
		std::lock_guard<std::mutex> Lock(R->Mutex);
		R->Frames.push_back(FShown{Index, (double)PlatformSystemTime64() / 1e6, PixelAt(F, 240, 60), PixelAt(F, 20, 136),
			PixelAt(F, 60, 240), PixelAt(F, 52, 219)});
		if (Index == R->PressAt)
			PlatformCtrlSetButtons(PAD_CROSS);
		if (Index == R->RemoveAt)
			PlatformDiscSimulateRemoval(true);
	}

	std::atomic<int> BlanksSinceRemoval{-1};
	std::atomic<int> InsertAfter{180};

	// Puts the disc back a while after it was taken out.
	void InsertDiscLater(int, void*)
	{
		if (BlanksSinceRemoval.load() < 0)
		{
			if (!PlatformDiscPresent())
				BlanksSinceRemoval.store(0);
			return;
		}
		if (BlanksSinceRemoval.fetch_add(1) + 1 == InsertAfter.load())
			PlatformDiscSimulateRemoval(false);
	}

	DWORD Grey(INT Luma)
	{
		DWORD V = (DWORD)((Luma - 16) * 255 / 219);
		return V | (V << 8) | (V << 16);
	}

	bool NearColour(DWORD A, DWORD B, INT Tolerance = 3)
	{
		for (INT Shift = 0; Shift < 24; Shift += 8)
		{
			if (abs((INT)((A >> Shift) & 0xFF) - (INT)((B >> Shift) & 0xFF)) > Tolerance)
				return false;
		}
		return true;
	}

	constexpr DWORD BarColour = 0x302020;

	class MoviePlayerTest : public FScreenTest
	{
	protected:
		FRecorder Recorder;

		void SetUp() override
		{
			FScreenTest::SetUp();
			PlatformDisplaySetPresentHook(Record, &Recorder);
		}
		void TearDown() override
		{
			PlatformDisplaySetPresentHook(nullptr, nullptr);
			BlanksSinceRemoval.store(-1);
			FScreenTest::TearDown();
		}

		void Play(const TCHAR* Path, SubtitleManagerPreRendered* Subtitles = nullptr)
		{
			FMoviePlayer* Player = CreateMoviePlayer();
			ASSERT_NE(Player, nullptr);
			EXPECT_EQ(GetMoviePlayer(), Player);
			Player->SubtitleManager = Subtitles;
			Player->PlayMovieFile(Path);
			DestroyMoviePlayer();
			EXPECT_EQ(GetMoviePlayer(), nullptr);
		}

		std::vector<FShown> Shown()
		{
			std::lock_guard<std::mutex> Lock(Recorder.Mutex);
			return Recorder.Frames;
		}
	};
}

TEST(MovieTables, ConversionTablesAndTheirPassesGiveTheColours)
{
	DWORD T[6 * 256];
	BuildMovieColourTables(T);
	EXPECT_EQ(T[15], 0u);
	EXPECT_EQ(T[16], 0u);           // black
	EXPECT_EQ(T[235], 0xFFFFFFFFu); // white
	EXPECT_EQ(T[255], 0xFFFFFFFFu);
	EXPECT_EQ(T[126], Grey(126));
	EXPECT_EQ(T[256 + 0], 0xFF000000u | (104u << 8)); // red difference 0: green + 104
	EXPECT_EQ(T[256 + 255], 0xFF000000u | 202u);      // red difference 255: red + 202
	EXPECT_EQ(T[512 + 0], 0xFF000000u | 204u);
	EXPECT_EQ(T[768 + 255], 0xFF000000u | (255u << 16)); // blue clamped at 255
	EXPECT_EQ(T[1024 + 0], 0xFF000000u | (255u << 16));
	EXPECT_EQ(T[1280 + 7], 7u << 24);

	// A flat picture through the passes: luma 81, blue difference 90, red
	// difference 240 is red 253 (75 + 178), green and blue clamped at 0.
	FMovieFrameLayout L{};
	L.Kit.TotalFrames = 1;
	L.Kit.LumaWidth = L.Kit.LumaHeight = 16;
	L.Kit.ChromaWidth = L.Kit.ChromaHeight = 8;
	static BYTE Planes[3][256];
	memset(Planes[0], 81, 256);
	memset(Planes[1], 90, 64);
	memset(Planes[2], 240, 64);
	FMovieFrameBuffer P{};
	P.Luma = {1, PlatformAddr32(Planes[0]), 16};
	P.CbPlane = {1, PlatformAddr32(Planes[1]), 8};
	P.CrPlane = {1, PlatformAddr32(Planes[2]), 8};
	std::vector<BYTE> Frame(512 * 272 * 4);
	FLOAT Scale = MovieFitScale(16, 16);
	EXPECT_FLOAT_EQ(Scale, 17.f);
	DrawMovieFrame(L, P, T, Scale, Frame.data(), 512);
	auto Px = [&](INT X, INT Y) { const BYTE* B = &Frame[((size_t)Y * 512 + X) * 4]; return (DWORD)B[0] | (B[1] << 8) | (B[2] << 16); };
	EXPECT_EQ(Px(240, 136), 253u);
	EXPECT_EQ(Px(103, 136), BarColour); // 272 x 272 from x = 104
	EXPECT_EQ(Px(104, 0), 253u);
	EXPECT_EQ(Px(375, 271), 253u);
	EXPECT_EQ(Px(376, 136), BarColour);
}

TEST_F(MoviePlayerTest, AnAlphaPlaneDarkensWhatLiesUnderThePicture)
{
	// Alpha 128 over the bars: each channel keeps 127/255 of the bar, then
	// adds the luma (40: grey 27).
	FTestMovieSpec Spec;
	Spec.Codec = "ffv1";
	Spec.Frames = 2;
	Spec.Alpha = 128;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/movie.bik", Spec));
	Play("host0:movie");
	std::vector<FShown> F = Shown();
	ASSERT_EQ(F.size(), 3u);
	DWORD Expected = (32 * 127 / 255 + 27) | ((32 * 127 / 255 + 27) << 8) | ((48 * 127 / 255 + 27) << 16);
	EXPECT_TRUE(NearColour(F[1].Centre, Expected, 1)) << std::hex << F[1].Centre;
	EXPECT_EQ(F[1].Bar, BarColour);
}

TEST(MovieTables, ScaleStripsAndVolume)
{
	EXPECT_FLOAT_EQ(MovieFitScale(480, 272), 1.f);
	EXPECT_FLOAT_EQ(MovieFitScale(320, 240), 272.f / 240.f);
	FMovieStrip S[8];
	ASSERT_EQ(LayoutMovieStrips(600, 0.8f, 0, S, 8), 3);
	EXPECT_EQ(S[0].Texels, 256);
	EXPECT_EQ(S[1].Column, 256);
	EXPECT_EQ(S[2].Texels, 88);
	EXPECT_EQ(S[1].ScreenX, S[0].ScreenWidth);
	FLOAT Scale = MovieFitScale(320, 240);
	ASSERT_EQ(LayoutMovieStrips(320, Scale, 58, S, 8), 2);
	EXPECT_EQ(S[0].ScreenWidth, 290);
	EXPECT_EQ(S[1].ScreenX, 58 + 290);
	EXPECT_EQ(S[1].ScreenWidth, 72);

	MovieLogoMode = 0;
	const INT Volumes[][2] = {{3, 19660}, {5, 32768}, {0, 0}, {1, 6553}};
	for (const auto& V : Volumes)
	{
		MovieVolumeLevel = V[0];
		EXPECT_EQ(MovieVolume(), V[1]);
	}
	MovieLogoMode = 1;
	EXPECT_EQ(MovieVolume(), MOVIE_LOGO_VOLUME);
	MovieLogoMode = 0;
	MovieVolumeLevel = 3;
}

TEST_F(MoviePlayerTest, TheSkipCheckLooksEvery100msForNewPresses)
{
	struct FStep
	{
		BYTE Logo;
		uint32_t Buttons;
		uint64_t AdvanceMs;
		UBOOL Skip;
	} Steps[] = {
		{0, 0, 0, 0},
		{0, PAD_CROSS, 50, 0},  // too soon after the last check
		{0, PAD_CROSS, 50, 1},  // newly pressed
		{0, PAD_CROSS, 100, 0}, // held: skips once
		{0, 0, 100, 0},
		{1, PAD_CROSS, 100, 0}, // the logo ignores Cross
		{1, PAD_CROSS | PAD_LTRIGGER, 100, 0},
		{1, PAD_CROSS | PAD_LTRIGGER | PAD_RTRIGGER, 100, 0}, // L was already down
		{1, 0, 100, 0},
		{1, PAD_LTRIGGER | PAD_RTRIGGER, 100, 1}, // both in one check
	};
	for (const FStep& S : Steps)
	{
		MovieLogoMode = S.Logo;
		PlatformCtrlSetButtons(S.Buttons);
		PlatformAdvanceManualClock(S.AdvanceMs * 1000);
		EXPECT_EQ(MovieSkipCheck(), S.Skip) << S.Buttons << " logo " << (int)S.Logo;
	}
}

TEST_F(MoviePlayerTest, FortyEightFramesAreShownWithTheBarsAroundThem)
{
	FTestMovieSpec Spec; // 32 x 32: scaled by 8.5 to 272 x 272 at x = 104
	ASSERT_TRUE(WriteTestMovie(HostDir + "/movie.bik", Spec));
	Play("host0:movie");
	std::vector<FShown> F = Shown();
	ASSERT_EQ(F.size(), 49u); // the cleared screen, then every frame
	for (INT i = 0; i < 48; i++)
	{
		const FShown& S = F[(size_t)i + 1];
		EXPECT_TRUE(NearColour(S.Centre, Grey(TestMovieLuma(i)))) << i << ": " << std::hex << S.Centre;
		EXPECT_EQ(S.Bar, BarColour) << i;
	}
	// Frames come at the movie's rate (4 a second): 47 steps take 11.75 s.
	EXPECT_NEAR(F[48].Seconds - F[1].Seconds, 11.75, 0.05);
	// The display is set up again for the game: 32-bit draw buffer at 0,
	// the graphics-memory blocks all given back.
	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.Format, DISPLAY_PSM_8888);
	EXPECT_EQ(B.DrawOffset, 0u);
	EXPECT_EQ(B.ScissorX1, 512);
	EXPECT_EQ(GfxBlockHeader(GfxArena.Begin)->Size, (DWORD)(GfxArena.End - GfxArena.Begin));
	EXPECT_EQ(PendingFrames.load(), 0);
}

TEST_F(MoviePlayerTest, CrossPressedAtFrameTenEndsTheMovie)
{
	FTestMovieSpec Spec;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/movie.bik", Spec));
	Recorder.PressAt = 10;
	Play("host0:movie");
	EXPECT_GE(Shown().size(), 11u);
	EXPECT_LE(Shown().size(), 13u);

	// In logo mode Cross does not skip (it is held from before: released first).
	PlatformCtrlSetButtons(0);
	{
		std::lock_guard<std::mutex> Lock(Recorder.Mutex);
		Recorder.Frames.clear();
		Recorder.PressAt = 5;
	}
	MovieLogoMode = 1;
	Play("host0:movie");
	EXPECT_EQ(Shown().size(), 49u);
}

TEST_F(MoviePlayerTest, SubtitlesShowBetweenTheirTimes)
{
	FTestMovieSpec Spec;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/movie.bik", Spec));
	Put(HostDir + "/movie.ST2", "00:05 --> 00:09\r\n040,050,\r\nA^\r\n\r\n");
	Put(HostDir + "/SUBTITLEHASHMAP.INI", "A-000,000,008,008\r\n");
	std::string Texture(SUBTITLE_TEXTURE_BYTES, '\0');
	for (INT y = 0; y < 8; y++)
		for (INT x = 0; x < 8; x++)
			Texture.replace(((size_t)y * SUBTITLE_TEXTURE_WIDTH + x) * 4, 4, "\xff\xff\xff\xff");
	Put(HostDir + "/SUBTITLETEXTURE.RAW", Texture);
	ScriptedScreens().LanguageAnswer = [] { return 2; };

	void* Block = GlobalAllocator->Malloc(sizeof(SubtitleManagerPreRendered), "");
	SubtitleManagerPreRendered* Subtitles = new (Block) SubtitleManagerPreRendered();
	Play("host0:movie", Subtitles);
	GlobalAllocator->Free(Block);

	std::vector<FShown> F = Shown();
	ASSERT_EQ(F.size(), 49u);
	INT Visible = 0;
	for (size_t i = 1; i < F.size(); i++)
	{
		double At = F[i].Seconds - F[1].Seconds;
		bool Dark = F[i].BoxOnBar == 0x211616; // the bars times 176/255
		if (At > 5.55 && At < 8.95)
		{
			EXPECT_TRUE(Dark) << At;
			EXPECT_EQ(F[i].Glyph, 0xFFFFFFu) << At;
		}
		if (At < 5.0 || At > 9.6)
		{
			EXPECT_EQ(F[i].BoxOnBar, BarColour) << At;
		}
		Visible += Dark;
	}
	EXPECT_GE(Visible, 14);
	EXPECT_LE(Visible, 17);
}

TEST_F(MoviePlayerTest, AnUnreadableDiscIsWaitedForAndTheMovieGoesOnAtTheSameFrame)
{
	FTestMovieSpec Spec;
	Spec.Width = 64;
	Spec.Height = 64;
	Spec.Noise = true;
	ASSERT_TRUE(WriteTestMovie(DiscDir + "/MOVIE.BIK", Spec));
	ASSERT_EQ(PlatformVblankRegister(5, InsertDiscLater, nullptr), DISPLAY_OK);
	PlatformVblankEnable(5);
	InsertAfter.store(180);
	// Late enough that the packets read ahead at the open are used up.
	Recorder.RemoveAt = 30;
	double Start = ClockSeconds();
	Play("disc0:/MOVIE");
	std::vector<FShown> F = Shown();
	// Every frame once, in order; the gap of 3 s lies between two of them.
	std::vector<DWORD> Frames;
	for (size_t i = 1; i < F.size(); i++)
		if (Frames.empty() || !NearColour(F[i].Centre, Frames.back(), 1))
			Frames.push_back(F[i].Centre);
	ASSERT_EQ(Frames.size(), 48u);
	for (INT i = 0; i < 48; i++)
		EXPECT_TRUE(NearColour(Frames[(size_t)i], Grey(TestMovieLuma(i)))) << i;
	// The wait shows as one long gap between two frames.
	double Gap = 0;
	for (size_t i = 2; i < F.size(); i++)
		Gap = std::max(Gap, F[i].Seconds - F[i - 1].Seconds);
	EXPECT_GT(Gap, 1.0);
	EXPECT_GT(ClockSeconds() - Start, 11.75 + Gap - 0.3);
	PlatformVblankRelease(5);
}

TEST_F(MoviePlayerTest, ADiscThatNeverComesBackIsGivenUp)
{
	FTestMovieSpec Spec;
	Spec.Width = 64;
	Spec.Height = 64;
	Spec.Noise = true;
	ASSERT_TRUE(WriteTestMovie(DiscDir + "/MOVIE.BIK", Spec));
	Recorder.RemoveAt = 30;
	double Start = ClockSeconds();
	Play("disc0:/MOVIE");
	EXPECT_LT(Shown().size(), 48u);
	double Took = ClockSeconds() - Start;
	EXPECT_GT(Took, MOVIE_REOPEN_LIMIT_MS / 1000.0);
	EXPECT_LT(Took, MOVIE_REOPEN_LIMIT_MS / 1000.0 + 12.0);
}

TEST_F(MoviePlayerTest, AMissingMovieShowsNothingAndTheExitRequestEndsTheGame)
{
	Play("host0:nothing");
	EXPECT_EQ(Shown().size(), 1u); // only the cleared screen of the set-up
	Play(nullptr);

	FTestMovieSpec Spec;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/movie.bik", Spec));
	static std::atomic<int> Ended{0};
	static std::atomic<bool> Exit{false};
	Ended.store(0);
	Exit.store(true);
	ScriptedScreens().ExitAnswer = [] { return (UBOOL)Exit.load(); };
	ScriptedScreens().EndGame = [] { Ended.fetch_add(1); };
	{
		std::lock_guard<std::mutex> Lock(Recorder.Mutex);
		Recorder.Frames.clear();
	}
	Play("host0:movie");
	EXPECT_EQ(Ended.load(), 1);
	EXPECT_EQ(Shown().size(), 1u);
	// A path too long for the player is not played.
	std::string Long = "host0:" + std::string(200, 'm');
	Exit.store(false);
	Play(Long.c_str());
	EXPECT_EQ(Ended.load(), 1);
}

// A movie's buffers lie over the display-list cache's graphics-memory
// window (the mission-end movie plays with a map up): once it has played,
// the cache is told, so that it reads the window back or stops drawing
// from it.
TEST_F(MoviePlayerTest, APlayedMovieTellsTheCacheItsWindowIsGone)
{
	class FWindowWatch : public FDisplayListCacheLink
	{
	public:
		INT Told = 0;
		UBOOL VolatileMode() override { return 0; }
		DWORD GeometryArenaSize() override { return 0; }
		DWORD TextureArenaSize() override { return 0; }
		void SetArenas(BYTE*, BYTE*) override {}
		void RelocateGeometry() override {}
		void RelocateTextures() override {}
		void PointTexturesAtPlaceholder() override {}
		void EdramWindowOverwritten() override { Told++; }
	};
	FWindowWatch Watch;
	DisplayListCache = &Watch;
	FTestMovieSpec Spec;
	Spec.Frames = 4;
	ASSERT_TRUE(WriteTestMovie(HostDir + "/end.bik", Spec));
	Play("host0:end");
	DisplayListCache = nullptr;
	EXPECT_EQ(Watch.Told, 1);
}

// The movie's sound: the track of the system language plays at the movie
// volume for as long as the movie, and the output is free again after it.
TEST_F(MoviePlayerTest, TheLanguagesTrackPlaysAtTheMovieVolume)
{
	FTestMovieSpec Spec;
	Spec.Frames = 12;
	Spec.AudioTones = {300, 700, 1100};
	ASSERT_TRUE(WriteTestMovie(HostDir + "/tones.bik", Spec));
	const std::string Wav = HostDir + "/movie-sound.wav";
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	PlatformAudioSetManualPump(true);
	struct FCase
	{
		const char* Language;
		INT Level;
		double Tone;
		double Gain;
	};
	const FCase Cases[] = {{"1", 3, 700, 19660.0 / 32768.0}, {"2", 5, 1100, 1.0}, {"2", 0, 0, 0.0}};
	// The language as the launcher reads it, from the console's setting.
	struct FLanguageHost : FScreenHost
	{
		INT Language() override { return GetSystemLanguage(); }
	} Host;
	SetScreenHost(&Host);
	for (const FCase& C : Cases)
	{
		setenv("QOR_LANGUAGE", C.Language, 1);
		MovieVolumeLevel = C.Level;
		// Each movie's own recording (the file would go on from the last).
		unlink(Wav.c_str());
		std::atomic<bool> Done{false};
		std::thread Pumper([&] {
			while (!Done.load())
				if (!PlatformAudioPump(nullptr, false))
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
		});
		Play("host0:tones");
		Done.store(true);
		Pumper.join();
		EXPECT_FALSE(PlatformAudioReserved());

		const std::string Bytes = ReadWholeFile(Wav);
		ASSERT_GT(Bytes.size(), 44u);
		std::vector<int16_t> S((Bytes.size() - 44) / 2);
		memcpy(S.data(), Bytes.data() + 44, S.size() * 2);
		const double Frames = (double)S.size() / 2;
		const double MovieFrames = 44100.0 * Spec.Frames / Spec.Rate;
		EXPECT_LE(std::fabs(Frames - MovieFrames), 2048.0) << C.Language << "/" << C.Level;
		if (C.Gain == 0.0)
		{
			EXPECT_EQ(std::count(S.begin(), S.end(), (int16_t)0), (std::ptrdiff_t)S.size());
			continue;
		}
		// The strongest of the three tones, and the level in the middle.
		double Best = 0, BestPower = -1, Sum = 0;
		size_t Count = 0;
		for (double Tone : {300.0, 700.0, 1100.0})
		{
			double Re = 0, Im = 0;
			for (size_t i = 0; i < S.size(); i += 2)
			{
				Re += S[i] * std::cos(2 * M_PI * Tone * (double)(i / 2) / 44100.0);
				Im += S[i] * std::sin(2 * M_PI * Tone * (double)(i / 2) / 44100.0);
			}
			if (Re * Re + Im * Im > BestPower)
				BestPower = Re * Re + Im * Im, Best = Tone;
		}
		EXPECT_EQ(Best, C.Tone);
		for (size_t i = S.size() / 4; i < S.size() * 3 / 4; i++, Count++)
			Sum += (double)S[i] * S[i];
		const double Amplitude = std::sqrt(Sum / (double)Count) * std::sqrt(2.0);
		EXPECT_NEAR(20 * std::log10(Amplitude / (Spec.AudioAmplitude * C.Gain)), 0.0, 0.1) << Amplitude;
	}
	SetScreenHost(nullptr);
	MovieVolumeLevel = 3;
	unsetenv("QOR_LANGUAGE");
	unsetenv("QOR_AUDIO_WAV");
	PlatformAudioSetManualPump(false);
	EXPECT_EQ(PlatformAudioReserve(2048), AUDIO_OK);
	PlatformAudioRelease();
}

// A movie opened while the output is held plays without sound.
TEST_F(MoviePlayerTest, AMovieWhileTheOutputIsHeldIsSilent)
{
	FTestMovieSpec Spec;
	Spec.Frames = 4;
	Spec.AudioTones = {300, 700};
	ASSERT_TRUE(WriteTestMovie(HostDir + "/tones.bik", Spec));
	ASSERT_EQ(PlatformAudioReserve(2048), AUDIO_OK);
	testing::internal::CaptureStderr();
	Play("host0:tones");
	EXPECT_NE(testing::internal::GetCapturedStderr().find("plays without sound"), std::string::npos);
	EXPECT_EQ(Shown().size(), 5u);
	EXPECT_TRUE(PlatformAudioReserved());
	PlatformAudioRelease();
}

// Under a replayed input the movie's own frames keep its time: every
// picture is shown, its sound goes out exactly as long as the pictures
// (the same bytes on every run), and with QOR_REPLAY_NO_WAIT no picture
// waits for the host's clock (the manual clock, which a wait would move
// on, stands still); without it the pictures keep the movie's rate.
TEST_F(MoviePlayerTest, UnderAReplayTheMoviesFramesPaceItsPicturesAndItsSound)
{
	FTestMovieSpec Spec;
	Spec.Frames = 14;                  // 3.5 s: its last block of sound is let out in part
	Spec.AudioTones = {440, 440, 440}; // a track for each language
	ASSERT_TRUE(WriteTestMovie(HostDir + "/tone.bik", Spec));
	Put(HostDir + "/run.input", std::string(INPUT_FILE_HEADER) + "\n0 0.0333333351 0x00000000 0 128 128\n");
	const std::string Wav = HostDir + "/movie.wav";
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	MovieVolumeLevel = 5;
	const size_t HeaderBytes = 44;
	const size_t MovieSamples = (size_t)(44100.0 * Spec.Frames / Spec.Rate);
	for (const char* NoWait : {"1", "0"})
	{
		setenv("QOR_REPLAY_NO_WAIT", NoWait, 1);
		// Read once at the boot's start, as the launcher does.
		PlatformMovieSetReplayClockWait(!ReplayWithoutWait());
		std::string First;
		for (int Run = 0; Run < 2; Run++)
		{
			std::string Why;
			ASSERT_TRUE(PlatformInputStartReplay((HostDir + "/run.input").c_str(), Why)) << Why;
			unlink(Wav.c_str());
			{
				std::lock_guard<std::mutex> Lock(Recorder.Mutex);
				Recorder.Frames.clear();
			}
			const uint64_t Delays = PlatformDelayCount(), Waits = PlatformClockWaitsEnded();
			const double Start = ClockSeconds();
			Play("host0:tone");
			const double Took = ClockSeconds() - Start;
			PlatformInputStop();
			PlatformAudioPaceByFrames(false);
			EXPECT_FALSE(PlatformAudioReserved());

			std::vector<FShown> F = Shown();
			ASSERT_EQ(F.size(), (size_t)Spec.Frames + 1) << NoWait; // the cleared screen, then every picture
			for (INT i = 0; i < Spec.Frames; i++)
				EXPECT_TRUE(NearColour(F[(size_t)i + 1].Centre, Grey(TestMovieLuma(i)))) << NoWait << " picture " << i;
			if (NoWait[0] == '1')
			{
				EXPECT_EQ(Took, 0.0);
				EXPECT_EQ(PlatformDelayCount(), Delays);
				EXPECT_EQ(PlatformClockWaitsEnded(), Waits);
			}
			else
			{
				EXPECT_NEAR(Took, (Spec.Frames - 1) / (double)Spec.Rate, 0.1);
			}
			const std::string Bytes = Get(Wav);
			ASSERT_GE(Bytes.size(), HeaderBytes);
			EXPECT_EQ((Bytes.size() - HeaderBytes) / 4, MovieSamples) << NoWait;
			std::vector<int16_t> S((Bytes.size() - HeaderBytes) / 2);
			memcpy(S.data(), Bytes.data() + HeaderBytes, S.size() * 2);
			EXPECT_GT(*std::max_element(S.begin(), S.end()), Spec.AudioAmplitude * 9 / 10);
			if (Run == 0)
				First = Bytes;
			else
				EXPECT_EQ(Bytes, First) << NoWait << ": the second run's sound differs";
		}
	}
	unsetenv("QOR_REPLAY_NO_WAIT");
	unsetenv("QOR_AUDIO_WAV");
	MovieVolumeLevel = 3;
}
