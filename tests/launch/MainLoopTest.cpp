#include "tests/launch/LaunchFixture.h"
#include "engine/game_engine/GameEngineLink.h"
#include "frontend/ProfileStoreLink.h"
#include "sound/AudioSubsystemLink.h"
#include "tests/launch/CacheFiles.h"
#include "launch/EngineStart.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/InputRecording.h"
#include "platform/VolatileMemory.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
	struct FTick
	{
		FLOAT Delta;
		uint64_t Delays; // delays taken before this tick since the last one
		INT State;
	};
	std::vector<FTick> Ticks;
	uint64_t DelaysAtLastTick;
	std::function<void(INT)> OnTick;
	INT ResumeSoundCount;

	void RecordTick(FLOAT Delta)
	{
		uint64_t Now = PlatformDelayCount();
		Ticks.push_back({Delta, Now - DelaysAtLastTick, FPSPSystemState::Get()->State});
		if (OnTick)
			OnTick((INT)Ticks.size());
		DelaysAtLastTick = PlatformDelayCount();
	}

	// The game engine ticks into the record; the pending-level test and
	// the joined start-up are the test's.
	class FRecordingEngine : public FGameEngineLink
	{
	public:
		std::function<UBOOL()> PendingLevel;
		std::function<void()> JoinedStartup;
		void Tick(FLOAT DeltaSeconds) override { RecordTick(DeltaSeconds); }
		UBOOL HasPendingLevel() override { return PendingLevel && PendingLevel(); }
		void FinishJoinedStartup() override
		{
			if (JoinedStartup)
				JoinedStartup();
		}
	};
	FRecordingEngine Engine;

	class FCountingAudio : public FAudioSubsystemLink
	{
	public:
		void Unpause() override { ResumeSoundCount++; }
	};
	FCountingAudio Audio;

	class FProfileStoreProbe : public FProfileStoreLink
	{
	public:
		std::function<void()> OnUpdate;
		void Update() override
		{
			if (OnUpdate)
				OnUpdate();
		}
	};
	FProfileStoreProbe ProfileStore;

	class FMainLoopTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
			Ticks.clear();
			OnTick = nullptr;
			ResumeSoundCount = 0;
			Engine = FRecordingEngine();
			SetGameEngineLink(&Engine);
			SetAudioSubsystemLink(&Audio);
			ProfileStore.OnUpdate = nullptr;
			SetProfileStoreLink(&ProfileStore);
			PlatformSetManualClock(true, 5000000);
			PlatformSetManualDelays(true);
			ResetSecondsClock();
			DelaysAtLastTick = PlatformDelayCount();
			PlatformReleaseVolatileBlock();
		}

		void TearDown() override
		{
			SetGameEngineLink(nullptr);
			SetAudioSubsystemLink(nullptr);
			SetProfileStoreLink(nullptr);
			OnTick = nullptr;
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			ResetSecondsClock();
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		// Each tick takes Micros of the clock; the loop ends after Count ticks.
		static void FramesOf(uint64_t Micros, INT Count)
		{
			OnTick = [Micros, Count](INT N) {
				PlatformAdvanceManualClock(Micros);
				if (N >= Count)
					ExitRequested = 1;
			};
		}
	};
}

TEST_F(FMainLoopTest, ShortFramesSleepOnceAndTickWithTheMinimum)
{
	FramesOf(4000, 5);
	MainLoop();
	ASSERT_EQ(Ticks.size(), 5u);
	for (size_t i = 1; i < Ticks.size(); i++)
	{
		EXPECT_EQ(Ticks[i].Delta, 0.01f) << i;
		EXPECT_EQ(Ticks[i].Delays, 1u) << i;
	}
	EXPECT_FALSE(EngineRunning);
	EXPECT_EQ(MainLoopFrameCount, 5);
}

TEST_F(FMainLoopTest, LongFramesAreClampedAndFramesPerSecondKept)
{
	FramesOf(500000, 4);
	MainLoop();
	ASSERT_EQ(Ticks.size(), 4u);
	for (size_t i = 1; i < Ticks.size(); i++)
	{
		EXPECT_EQ(Ticks[i].Delta, 0.2f) << i;
		EXPECT_EQ(Ticks[i].Delays, 0u) << i;
	}
	// The first update comes with the third frame, about 1.01 s after the
	// base: three frames in that time.
	EXPECT_NEAR(Engine.GetMeasuredTickRate(), 3.f / 1.01f, 0.05f);
}

TEST_F(FMainLoopTest, MidLengthFramesTickWithTheirOwnTime)
{
	FramesOf(50000, 3);
	MainLoop();
	ASSERT_EQ(Ticks.size(), 3u);
	EXPECT_NEAR(Ticks[2].Delta, 0.05f, 0.0001f);
	EXPECT_EQ(Ticks[2].Delays, 0u);
}

TEST_F(FMainLoopTest, NoTicksWhileSuspendedOrReloading)
{
	// A display-list cache in the volatile block, with its file.
	std::vector<BYTE> Geometry(2100, 0x42), Texture(300, 0x24);
	WriteCacheFiles(&LaunchFileManager, "ON_MEMU.DSL", Geometry, Texture);
	FPSPSystemState* State = FPSPSystemState::Get();
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	State->Enable(&LaunchFileManager);
	State->SetCacheFileName("ON_MEMU.DSL");
	FPSPDisplayListCache* Cache = LoadDisplayListCache();
	ASSERT_NE(Cache, nullptr);
	ASSERT_TRUE(Cache->VolatileMode());
	State->SetReady();
	MenuMapMode = 1;
	InstallSystemCallbacks();
	ASSERT_EQ(RegisterPowerCallback(), 0);

	// Tick 3 suspends (as SIGTSTP would); three frames later the system
	// resumes (SIGCONT), each stopped frame taking 100 ms.
	static INT SuspendedFrames, ReloadFrames;
	SuspendedFrames = ReloadFrames = 0;
	ProfileStore.OnUpdate = [] {
		INT Now = FPSPSystemState::Get()->State;
		if (Now == SYSSTATE_Suspended)
		{
			PlatformAdvanceManualClock(100000);
			if (++SuspendedFrames == 3)
				PlatformRaisePowerEvent(POWER_RESUMING | POWER_RESUME_COMPLETE);
		}
		if (Now == SYSSTATE_Reloading)
			ReloadFrames++;
	};
	OnTick = [](INT N) {
		PlatformAdvanceManualClock(16000);
		if (N == 3)
			PlatformRaisePowerEvent(POWER_SUSPENDING);
		if (N == 6)
			ExitRequested = 1;
	};
	MainLoop();
	ProfileStore.OnUpdate = nullptr;
	ASSERT_EQ(Ticks.size(), 6u);
	for (const FTick& T : Ticks)
		EXPECT_EQ(T.State, SYSSTATE_Ready);
	EXPECT_EQ(SuspendedFrames, 3);
	// 1024, 1024 and 52 bytes of geometry; the texture arena's 300 bytes
	// come on the frame that ends the reload, which ticks.
	EXPECT_EQ(ReloadFrames, 3);
	// The first tick after the pause gets the clamped step, and the sound
	// comes back once.
	EXPECT_EQ(Ticks[3].Delta, 0.2f);
	EXPECT_NEAR(Ticks[4].Delta, 0.016f, 0.0002f);
	EXPECT_EQ(ResumeSoundCount, 1);
	// The arenas are back, and the lists point at them.
	ASSERT_EQ(DisplayListCache, Cache);
	EXPECT_EQ(((const BYTE*)PlatformPtr(Cache->VertexStart))[2099], 0x42);
	EXPECT_EQ(((const BYTE*)PlatformPtr(Cache->TextureStart))[64 + 299], 0x24);
	EXPECT_EQ(CacheTextureSlot(Cache)[0], 0xA0000000u | ((Cache->TextureStart + 64) & 0xFFFFFF));
}

// The memory stick's dialog gives the volatile block back and takes it
// again between two frames (as a save does). With no cache in the block
// to read back, the next frame's state tick ends the resume at once; the
// sound, paused with the give-back, comes back on that frame, which ticks.
TEST_F(FMainLoopTest, AResumeWithNothingToReloadBringsTheSoundBack)
{
	BuildConfig = BUILD_Offline;
	FPSPSystemState* State = FPSPSystemState::Get();
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	State->Enable(&LaunchFileManager);
	State->SetReady();
	static INT SoundBackAtTick;
	SoundBackAtTick = 0;
	OnTick = [](INT N) {
		PlatformAdvanceManualClock(16000);
		if (ResumeSoundCount && !SoundBackAtTick)
			SoundBackAtTick = N;
		if (N == 2)
			ReleaseVolatileMemory(0);
		if (N == 3)
			AcquireVolatileMemory(0);
		if (N == 6)
			ExitRequested = 1;
	};
	MainLoop();
	ASSERT_EQ(Ticks.size(), 6u);
	EXPECT_EQ(Ticks[2].State, SYSSTATE_Released);
	EXPECT_EQ(Ticks[3].State, SYSSTATE_Ready);
	EXPECT_EQ(ResumeSoundCount, 1);
	EXPECT_EQ(SoundBackAtTick, 4);
}

TEST_F(FMainLoopTest, JoinedClientFinishesStartUpOnceTheMapIsIn)
{
	JoinedSwitch = 1;
	LinearLoadReplay = 1;
	static INT FinishedOnFrame;
	static INT Frames;
	FinishedOnFrame = 0;
	Frames = 0;
	// The server's map arrives on frame 40.
	Engine.PendingLevel = [] { return (UBOOL)(Frames < 40); };
	Engine.JoinedStartup = [] { FinishedOnFrame = Frames; };
	OnTick = [](INT N) {
		Frames = N;
		PlatformAdvanceManualClock(16000);
		if (N >= 50)
			ExitRequested = 1;
	};
	MainLoop();
	EXPECT_EQ(FinishedOnFrame, 45) << "checked after 15, 25, 35 and 45 ticked frames";
}

TEST_F(FMainLoopTest, ReplayedInputTicksWithTheRecordedSteps)
{
	const std::string File = testing::TempDir() + "qor_mainloop_input_" + std::to_string(getpid()) + ".txt";
	const uint32_t Presses[] = {0, PAD_CROSS, PAD_CROSS, 0, PAD_HOME | PAD_CIRCLE, 0};
	std::vector<uint32_t> Seen;
	// Each tick reads the controller as the viewport would; the next
	// frame's buttons are set for the next frame.
	auto Frames = [&](uint64_t Micros, bool Press) {
		Seen.clear();
		OnTick = [&, Micros, Press](INT N) {
			FPadSample Pad;
			PlatformCtrlPeekBufferPositive(&Pad, 1);
			Seen.push_back(Pad.Buttons);
			PlatformAdvanceManualClock(Micros + 7919 * (uint64_t)N);
			if (Press && N < 6)
				PlatformCtrlSetButtons(Presses[N]);
			if (N >= 6)
				ExitRequested = 1;
		};
	};

	std::string Why;
	ASSERT_TRUE(PlatformInputStartRecording(File.c_str(), Why)) << Why;
	PlatformCtrlSetButtons(Presses[0]);
	Frames(20000, true);
	MainLoop();
	PlatformInputStop();
	PlatformCtrlSetButtons(0);
	const std::vector<FTick> Recorded = Ticks;
	const std::vector<uint32_t> RecordedButtons = Seen;
	ASSERT_EQ(Recorded.size(), 6u);
	EXPECT_EQ(RecordedButtons, std::vector<uint32_t>(std::begin(Presses), std::end(Presses)));

	// Replayed on frames of another length, the ticks take the recorded steps.
	Ticks.clear();
	ExitRequested = 0;
	ASSERT_TRUE(PlatformInputStartReplay(File.c_str(), Why)) << Why;
	Frames(150000, false);
	MainLoop();
	PlatformInputStop();
	ASSERT_EQ(Ticks.size(), Recorded.size());
	for (size_t i = 0; i < Ticks.size(); i++)
		EXPECT_EQ(Ticks[i].Delta, Recorded[i].Delta) << i;
	EXPECT_EQ(Seen, RecordedButtons);

	// With QOR_REPLAY_NO_WAIT=1 the replayed frames shorter than the
	// loop's floor tick at once, with the same steps and buttons; the
	// frames after the file's last line wait again.
	{
		FSettingScope NoWait("QOR_REPLAY_NO_WAIT", "1");
		Ticks.clear();
		Seen.clear();
		ExitRequested = 0;
		ASSERT_TRUE(PlatformInputStartReplay(File.c_str(), Why)) << Why;
		OnTick = [&](INT N) {
			FPadSample Pad;
			PlatformCtrlPeekBufferPositive(&Pad, 1);
			Seen.push_back(Pad.Buttons);
			PlatformAdvanceManualClock(1000);
			if (N >= 8)
				ExitRequested = 1;
		};
		MainLoop();
		PlatformInputStop();
		ASSERT_EQ(Ticks.size(), 8u);
		for (size_t i = 0; i < Recorded.size(); i++)
		{
			EXPECT_EQ(Ticks[i].Delta, Recorded[i].Delta) << i;
			EXPECT_EQ(Ticks[i].Delays, 0u) << i;
		}
		EXPECT_EQ(std::vector<uint32_t>(Seen.begin(), Seen.begin() + 6), RecordedButtons);
		for (size_t i = Recorded.size(); i < Ticks.size(); i++)
		{
			EXPECT_EQ(Ticks[i].Delta, 0.01f) << i;
			EXPECT_EQ(Ticks[i].Delays, 1u) << i;
		}
	}

	// With QOR_REPLAY_REAL_TIME=1 frames that take 1 ms each begin only
	// once the clock has passed the recorded steps before them, so the
	// host's clock keeps the replay's time (a lobby polled on the host's
	// clock sees as many frames go by as the recording did); they tick
	// with the same steps, and the frames after the file's last line wait
	// out the floor alone.
	{
		FSettingScope RealTime("QOR_REPLAY_REAL_TIME", "1");
		Ticks.clear();
		ExitRequested = 0;
		std::vector<uint64_t> Began;
		const uint64_t Start = PlatformSystemTime64();
		ASSERT_TRUE(PlatformInputStartReplay(File.c_str(), Why)) << Why;
		OnTick = [&](INT N) {
			Began.push_back(PlatformSystemTime64() - Start);
			PlatformAdvanceManualClock(1000);
			if (N >= 8)
				ExitRequested = 1;
		};
		MainLoop();
		PlatformInputStop();
		ASSERT_EQ(Ticks.size(), 8u);
		uint64_t Played = 0;
		for (size_t i = 0; i < Recorded.size(); i++)
		{
			EXPECT_EQ(Ticks[i].Delta, Recorded[i].Delta) << i;
			EXPECT_GE(Began[i], Played) << i;
			// Past the first two (whose steps are the floor's) the frame
			// begins just as the clock reaches the replay's time.
			if (i >= 2)
			{
				EXPECT_EQ(Began[i], Played) << i;
			}
			Played += (uint64_t)((double)Recorded[i].Delta * 1e6);
		}
		for (size_t i = Recorded.size(); i < Ticks.size(); i++)
		{
			EXPECT_EQ(Ticks[i].Delta, 0.01f) << i;
			EXPECT_EQ(Ticks[i].Delays, 1u) << i;
		}
	}

	// With QOR_REPLAY_CLOCK_START as well the replay's time 0 is that moment
	// of the host's steady clock (here a little after the loop starts), not
	// the loop's start, whichever clock the loop's own steps read: no frame
	// begins before it plus the recorded steps before the frame.
	{
		FSettingScope RealTime("QOR_REPLAY_REAL_TIME", "1");
		const uint64_t Start = PlatformHostSteadyMicros() + 60000;
		const std::string StartText = std::to_string(Start);
		FSettingScope ClockStart("QOR_REPLAY_CLOCK_START", StartText.c_str());
		Ticks.clear();
		ExitRequested = 0;
		std::vector<uint64_t> Began;
		ASSERT_TRUE(PlatformInputStartReplay(File.c_str(), Why)) << Why;
		OnTick = [&](INT N) {
			Began.push_back(PlatformHostSteadyMicros());
			PlatformAdvanceManualClock(1000);
			if (N >= 8)
				ExitRequested = 1;
		};
		MainLoop();
		PlatformInputStop();
		ASSERT_EQ(Ticks.size(), 8u);
		uint64_t Played = 0;
		for (size_t i = 0; i < Recorded.size(); i++)
		{
			EXPECT_EQ(Ticks[i].Delta, Recorded[i].Delta) << i;
			EXPECT_GE(Began[i], Start + Played) << i;
			Played += (uint64_t)((double)Recorded[i].Delta * 1e6);
		}
	}
	remove(File.c_str());
}
