#include "tests/launch/LaunchFixture.h"
#include "engine/game_engine/GameEngineLink.h"
#include "game/HudSpriteLink.h"
#include "render_psp/RenderDeviceLink.h"
#include "sound/AudioSubsystemLink.h"
#include "launch/DisplayListCacheStandIn.h"
#include "launch/EngineStart.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "platform/Clock.h"
#include "platform/VolatileMemory.h"

#include <vector>

namespace
{
	INT PauseCount, ResumeSoundCount, HudRefreshCount, LevelResumeCount;
	UBOOL HaveLevel;
	class FCountingEngine : public FGameEngineLink
	{
	public:
		UBOOL HasLevel() override { return HaveLevel; }
		void ResumeLevel() override { LevelResumeCount++; }
	};
	FCountingEngine Engine;

	class FCountingAudio : public FAudioSubsystemLink
	{
	public:
		void Pause() override { PauseCount++; }
		void Unpause() override { ResumeSoundCount++; }
	};
	FCountingAudio Audio;

	class FCountingHud : public FHudSpriteLink
	{
	public:
		void RefreshSpriteTables() override { HudRefreshCount++; }
	};
	FCountingHud Hud;

	void InstallLinks(FGameEngineLink* InEngine, FAudioSubsystemLink* InAudio, FHudSpriteLink* InHud)
	{
		SetGameEngineLink(InEngine);
		SetAudioSubsystemLink(InAudio);
		SetHudSpriteLink(InHud);
		SetRenderDeviceLink(nullptr);
	}

	// A cache whose arenas live in the volatile block, with its ".DSL" head
	// on the host.
	class FSystemStateTest : public FLaunchTest
	{
	protected:
		std::vector<BYTE> GeometryBytes, TextureBytes;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
			PlatformReleaseVolatileBlock();
			PauseCount = ResumeSoundCount = HudRefreshCount = LevelResumeCount = 0;
			HaveLevel = 1;
			InstallLinks(&Engine, &Audio, &Hud);
			SystemStateData.DrawingAllowed = SystemStateData.InputAllowed = 1;
			SystemStateData.SwapSuppressed = SystemStateData.IndicatorHidden = 0;
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
		}

		void TearDown() override
		{
			InstallLinks(nullptr, nullptr, nullptr);
			DisplayListCache = nullptr;
			FPSPSystemState::Forget();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		FDisplayListCacheStandIn* MakeCache(DWORD GeometrySize, DWORD TextureSize)
		{
			GeometryBytes.resize(GeometrySize);
			TextureBytes.resize(TextureSize);
			for (DWORD i = 0; i < GeometrySize; i++)
				GeometryBytes[i] = (BYTE)(i * 7 + 1);
			for (DWORD i = 0; i < TextureSize; i++)
				TextureBytes[i] = (BYTE)(i * 13 + 5);
			std::vector<BYTE> Head(12 + GeometrySize + TextureSize + 64);
			DWORD Size = MakeDisplayListCacheHead(Head.data(), (DWORD)Head.size(), 1, GeometryBytes.data(), GeometrySize,
				TextureBytes.data(), TextureSize);
			Head.resize(Size + 64, 0xEE); // the rest of the cache stream
			Put(HostDir + "/ON_MEMU.DSL", std::string(Head.begin(), Head.end()));

			FPSPSystemState* State = FPSPSystemState::Get();
			EXPECT_EQ(AcquireVolatileMemory(1), 0);
			State->Enable(&LaunchFileManager);
			State->SetCacheFileName("ON_MEMU.DSL");
			return LoadDisplayListCacheStandIn(&LaunchFileManager, "ON_MEMU.DSL");
		}
	};
}

TEST_F(FSystemStateTest, FirstTakeMakesTheInitialStateReady)
{
	FPSPSystemState* State = FPSPSystemState::Get();
	EXPECT_EQ(State->State, SYSSTATE_Initial);
	State->Enable(&LaunchFileManager);
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	EXPECT_TRUE(PlatformVolatileBlockHeld());
	EXPECT_EQ(State->State, SYSSTATE_Ready);
}

TEST_F(FSystemStateTest, GivingBackFollowsTheState)
{
	FPSPSystemState* State = FPSPSystemState::Get();
	State->Enable(&LaunchFileManager);
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	ResumeComplete = 1;
	ASSERT_EQ(ReleaseVolatileMemory(0), 0);
	EXPECT_EQ(ResumeComplete, 0);
	EXPECT_EQ(State->State, SYSSTATE_Released);
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_FALSE(SystemStateData.DrawingAllowed);
	EXPECT_FALSE(SystemStateData.InputAllowed);
	EXPECT_EQ(PauseCount, 1);

	// Released already: a give-back for a suspend only marks it.
	EXPECT_EQ(ReleaseVolatileMemory(1), 0);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	EXPECT_EQ(PauseCount, 1);

	// The power callback's resuming event, then the take.
	State->MarkResumed();
	EXPECT_EQ(State->State, SYSSTATE_Resumed);
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	EXPECT_EQ(State->State, SYSSTATE_Reloading);
	EXPECT_EQ(LevelResumeCount, 1);

	// A refused lock changes nothing.
	ASSERT_EQ(ReleaseVolatileMemory(1), 0);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	PlatformRefuseVolatileLock(true);
	EXPECT_EQ(AcquireVolatileMemory(1), -1);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	PlatformRefuseVolatileLock(false);

	// A refused unlock answers -1 and leaves the block held.
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	PlatformRefuseVolatileUnlock(true);
	EXPECT_EQ(ReleaseVolatileMemory(0), -1);
	EXPECT_TRUE(PlatformVolatileBlockHeld());
	PlatformRefuseVolatileUnlock(false);
}

TEST_F(FSystemStateTest, ResumeReloadsBothArenasOneKiBPerFrame)
{
	FDisplayListCacheStandIn* Cache = MakeCache(2500, 1100);
	ASSERT_NE(Cache, nullptr);
	FPSPSystemState* State = FPSPSystemState::Get();
	EXPECT_EQ(State->State, SYSSTATE_Ready);

	// Suspend through the power callback.
	InstallSystemCallbacks();
	ASSERT_EQ(RegisterPowerCallback(), 0);
	OnPowerEvent(1, POWER_SUSPENDING, nullptr);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_EQ(Cache->PlaceholderCalls, 1);
	EXPECT_EQ(State->Tick(), SYSSTATE_Suspended);

	OnPowerEvent(1, POWER_RESUMING | POWER_RESUME_COMPLETE, nullptr);
	EXPECT_EQ(State->State, SYSSTATE_Reloading);
	EXPECT_EQ(Resuming, 1);
	// The new arenas come from the freshly taken block: poison until read.
	ASSERT_TRUE(IsInVolatileBlock(Cache->Geometry));
	ASSERT_TRUE(IsInVolatileBlock(Cache->Texture));
	EXPECT_EQ(Cache->Geometry[0], VOLATILE_POISON_BYTE);

	// 1024, 1024 and 452 bytes of geometry; phase 2 starts on the third.
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Remaining, 2500u - 1024u);
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Phase, 1);
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Phase, 2);
	EXPECT_EQ(Cache->GeometryRelocations, 1);
	EXPECT_EQ(State->Remaining, 1100u);
	EXPECT_FALSE(SystemStateData.DrawingAllowed);
	// 1024 and 76 bytes of texture.
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Tick(), SYSSTATE_Ready);
	EXPECT_EQ(Cache->TextureRelocations, 1);
	EXPECT_EQ(HudRefreshCount, 1);
	EXPECT_EQ(Resuming, 0);
	EXPECT_TRUE(SystemStateData.DrawingAllowed);
	EXPECT_TRUE(SystemStateData.InputAllowed);
	EXPECT_EQ(State->Reader, nullptr);
	EXPECT_EQ(memcmp(Cache->Geometry, GeometryBytes.data(), GeometryBytes.size()), 0);
	EXPECT_EQ(memcmp(Cache->Texture, TextureBytes.data(), TextureBytes.size()), 0);
}

TEST_F(FSystemStateTest, SuspendDuringReloadClosesTheReader)
{
	FDisplayListCacheStandIn* Cache = MakeCache(3000, 100);
	ASSERT_NE(Cache, nullptr);
	FPSPSystemState* State = FPSPSystemState::Get();
	ASSERT_EQ(ReleaseVolatileMemory(1), 0);
	State->MarkResumed();
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	ASSERT_NE(State->Reader, nullptr);
	ASSERT_EQ(ReleaseVolatileMemory(1), 0);
	EXPECT_EQ(State->Reader, nullptr);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	EXPECT_EQ(PlatformIoOpenCount(), 0);
	// The next resume reads the arenas from the start again.
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	for (INT i = 0; i < 10 && State->Tick() != SYSSTATE_Ready; i++)
	{
	}
	EXPECT_EQ(State->State, SYSSTATE_Ready);
	EXPECT_EQ(memcmp(Cache->Geometry, GeometryBytes.data(), GeometryBytes.size()), 0);
}

TEST_F(FSystemStateTest, IndicatorPicturesHaveOneToThreeBlocks)
{
	FPSPSystemState* State = FPSPSystemState::Get();
	for (INT N = 1; N <= 3; N++)
	{
		const BYTE* Picture = State->IndicatorPicture(N);
		ASSERT_NE(Picture, nullptr);
		INT WhitePixels = 0;
		for (INT i = 0; i < FPSPSystemState::IndicatorRowBytes * FPSPSystemState::IndicatorRows; i += 2)
			WhitePixels += Picture[i] == 0xFF && Picture[i + 1] == 0xFF;
		EXPECT_EQ(WhitePixels, N * 100) << N;
		// The first block spans x = 400 to 409 on every row.
		EXPECT_EQ(Picture[400 * 2], 0xFF);
		EXPECT_EQ(Picture[409 * 2], 0xFF);
		EXPECT_EQ(Picture[410 * 2], 0x00);
	}
	EXPECT_EQ(State->IndicatorPicture(4), nullptr);
}
