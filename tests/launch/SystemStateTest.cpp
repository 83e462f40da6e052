#include "tests/launch/LaunchFixture.h"
#include "engine/game_engine/GameEngineLink.h"
#include "frontend/FrontEndHost.h"
#include "launch/FrontEndHostLink.h"
#include "launch/SystemCallbacks.h"
#include "engine/framework/HudSpriteLink.h"
#include "render_psp/RenderDeviceLink.h"
#include "sound/AudioSubsystemLink.h"
#include "tests/launch/CacheFiles.h"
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
			ForgetDisplayListCache();
			DisplayListCache = nullptr;
			FPSPSystemState::Forget();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		FPSPDisplayListCache* MakeCache(DWORD GeometrySize, DWORD TextureSize)
		{
			GeometryBytes.resize(GeometrySize);
			TextureBytes.resize(TextureSize);
			for (DWORD i = 0; i < GeometrySize; i++)
				GeometryBytes[i] = (BYTE)(i * 7 + 1);
			for (DWORD i = 0; i < TextureSize; i++)
				TextureBytes[i] = (BYTE)(i * 13 + 5);
			WriteCacheFiles(&LaunchFileManager, "ON_MEMU.DSL", GeometryBytes, TextureBytes);

			FPSPSystemState* State = FPSPSystemState::Get();
			EXPECT_EQ(AcquireVolatileMemory(1), 0);
			State->Enable(&LaunchFileManager);
			State->SetCacheFileName("ON_MEMU.DSL");
			FPSPDisplayListCache* Cache = LoadDisplayListCache();
			if (Cache)
				State->SetReady();
			return Cache;
		}
	};
}

// Whether the state object is enabled before the first take or after it,
// as a boot pass enables it: the state is ready, with drawing and input on
// again after the last pass turned them off, and a suspend then gives the
// block back.
TEST_F(FSystemStateTest, FirstTakeMakesTheInitialStateReady)
{
	for (bool EnableFirst : {true, false})
	{
		SCOPED_TRACE(EnableFirst ? "enabled first" : "taken first");
		FPSPSystemState* State = FPSPSystemState::Get();
		EXPECT_EQ(State->State, SYSSTATE_Initial);
		SystemStateData.DrawingAllowed = SystemStateData.InputAllowed = 0;
		if (EnableFirst)
			State->Enable(&LaunchFileManager);
		ASSERT_EQ(AcquireVolatileMemory(1), 0);
		State->Enable(&LaunchFileManager);
		EXPECT_TRUE(PlatformVolatileBlockHeld());
		EXPECT_EQ(State->State, SYSSTATE_Ready);
		EXPECT_TRUE(SystemStateData.DrawingAllowed && SystemStateData.InputAllowed);

		ASSERT_EQ(ReleaseVolatileMemory(1), 0);
		EXPECT_EQ(State->State, SYSSTATE_Suspended);
		EXPECT_FALSE(PlatformVolatileBlockHeld());
		FPSPSystemState::Forget();
	}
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
	FPSPDisplayListCache* Cache = MakeCache(2500, 1100);
	ASSERT_NE(Cache, nullptr);
	ASSERT_TRUE(Cache->VolatileMode());
	// The texture arena's size counts its empty 64-byte lead.
	ASSERT_EQ(Cache->TextureArenaSize(), 64u + 1104u);
	FPSPSystemState* State = FPSPSystemState::Get();
	EXPECT_EQ(State->State, SYSSTATE_Ready);

	// Suspend through the power callback: the textures read the
	// placeholder, each keeping its buffer width.
	InstallSystemCallbacks();
	ASSERT_EQ(RegisterPowerCallback(), 0);
	OnPowerEvent(1, POWER_SUSPENDING, nullptr);
	EXPECT_EQ(State->State, SYSSTATE_Suspended);
	EXPECT_FALSE(PlatformVolatileBlockHeld());
	EXPECT_EQ(CacheTextureSlot(Cache)[0], 0xA0EB8100u);
	EXPECT_EQ(CacheTextureSlot(Cache)[1], 0xA8090008u);
	EXPECT_EQ(State->Tick(), SYSSTATE_Suspended);

	OnPowerEvent(1, POWER_RESUMING | POWER_RESUME_COMPLETE, nullptr);
	EXPECT_EQ(State->State, SYSSTATE_Reloading);
	EXPECT_EQ(Resuming, 1);
	// The new arenas come from the freshly taken block: poison until read.
	BYTE* Geometry = (BYTE*)PlatformPtr(Cache->VertexStart);
	BYTE* Texture = (BYTE*)PlatformPtr(Cache->TextureStart);
	ASSERT_TRUE(IsInVolatileBlock(Geometry));
	ASSERT_TRUE(IsInVolatileBlock(Texture));
	EXPECT_EQ(Geometry[0], VOLATILE_POISON_BYTE);

	// 1024, 1024 and 452 bytes of geometry; phase 2 starts on the third,
	// with the draw pointing at the new vertex arena.
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Remaining, 2500u - 1024u);
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Phase, 1);
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Phase, 2);
	const DWORD* Draw = (const DWORD*)PlatformPtr(Cache->ListStart + Cache->GeometryFixups[0].ListOffset);
	EXPECT_EQ(Draw[3], 0x01000000u | (Cache->VertexStart & 0xFFFFFF));
	EXPECT_EQ(State->Remaining, 1168u);
	EXPECT_FALSE(SystemStateData.DrawingAllowed);
	// 1024 and 144 bytes of texture; then the textures read their arena.
	EXPECT_EQ(State->Tick(), SYSSTATE_Reloading);
	EXPECT_EQ(State->Tick(), SYSSTATE_Ready);
	EXPECT_EQ(CacheTextureSlot(Cache)[0], 0xA0000000u | ((Cache->TextureStart + 64) & 0xFFFFFF));
	EXPECT_EQ(HudRefreshCount, 1);
	EXPECT_EQ(Resuming, 0);
	EXPECT_TRUE(SystemStateData.DrawingAllowed);
	EXPECT_TRUE(SystemStateData.InputAllowed);
	EXPECT_EQ(State->Reader, nullptr);
	EXPECT_EQ(memcmp(Geometry, GeometryBytes.data(), GeometryBytes.size()), 0);
	EXPECT_EQ(memcmp(Texture + 64, TextureBytes.data(), TextureBytes.size()), 0);
}

TEST_F(FSystemStateTest, SuspendDuringReloadClosesTheReader)
{
	FPSPDisplayListCache* Cache = MakeCache(3000, 100);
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
	EXPECT_EQ(memcmp(PlatformPtr(Cache->VertexStart), GeometryBytes.data(), GeometryBytes.size()), 0);
}

// A ".DSL" file that is not the cache's own (other arena sizes, or cut
// short, even in its head) cannot bring the arenas back: the game goes on
// without the cache instead of reading the wrong bytes or waiting for
// ever.
TEST_F(FSystemStateTest, ResumeWithAForeignCacheFileGoesOnWithoutTheCache)
{
	struct FCase
	{
		const char* What;
		DWORD Geometry, Texture;
		size_t Cut; // bytes kept of the other file (0: all)
	};
	const FCase Cases[] = {
		{"other geometry size", 2000, 100, 0},
		{"other texture size", 3000, 200, 0},
		{"cut in its head", 3000, 100, 6},
		{"cut in the geometry", 3000, 100, 1500},
		{"cut in the texture", 3000, 100, 3020},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ASSERT_NE(MakeCache(3000, 100), nullptr);
		std::vector<BYTE> G(C.Geometry, 1), T(C.Texture, 2);
		std::string Other;
		{
			// The other file, written aside (the cache stays as loaded).
			FPSPDisplayListCache* Loaded = GPSPDisplayListCache;
			WriteCacheFiles(&LaunchFileManager, "OTHER.DSL", G, T);
			GPSPDisplayListCache = Loaded;
			DisplayListCache = Loaded;
			Other = Get(HostDir + "/OTHER.DSL");
		}
		if (C.Cut)
			Other.resize(C.Cut);
		Put(HostDir + "/ON_MEMU.DSL", Other);
		FPSPSystemState* State = FPSPSystemState::Get();
		ASSERT_EQ(ReleaseVolatileMemory(1), 0);
		State->MarkResumed();
		ASSERT_EQ(AcquireVolatileMemory(1), 0);
		for (INT i = 0; i < 10 && State->Tick() != SYSSTATE_Ready; i++)
		{
		}
		EXPECT_EQ(State->State, SYSSTATE_Ready);
		EXPECT_EQ(DisplayListCache, nullptr);
		EXPECT_TRUE(SystemStateData.DrawingAllowed);
		EXPECT_EQ(State->Reader, nullptr);
	}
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

// The reload after a resume draws its busy picture unless a page hid the
// memory-stick indicator or, through the front end's host, held the
// resume picture back (the skirmish entry while it is open).
TEST_F(FSystemStateTest, TheResumePictureIsLeftOutWhileAPageHoldsItBack)
{
	class FCountingPictures : public FRenderDeviceLink
	{
	public:
		INT Copies = 0;
		void CopyToFrameBuffers(const BYTE*, INT, INT, INT) override { Copies++; }
	};
	struct
	{
		bool bHidden, bSuppressed;
		bool bDrawn;
	} Cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
	InstallFrontEndHost();
	InstallSystemCallbacks();
	ASSERT_EQ(RegisterPowerCallback(), 0);
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "hidden " << C.bHidden << ", held back " << C.bSuppressed);
		FPSPDisplayListCache* Cache = MakeCache(2500, 1100);
		ASSERT_NE(Cache, nullptr);
		FCountingPictures Pictures;
		SetRenderDeviceLink(&Pictures);
		FrontEndHost->SetIndicatorHidden(C.bHidden);
		FrontEndHost->SetSuppressResumePicture(C.bSuppressed);
		EXPECT_EQ(SystemStateData.SuppressResumePicture != 0, C.bSuppressed);
		OnPowerEvent(1, POWER_SUSPENDING, nullptr);
		OnPowerEvent(1, POWER_RESUMING | POWER_RESUME_COMPLETE, nullptr);
		FPSPSystemState* State = FPSPSystemState::Get();
		ASSERT_EQ(State->State, SYSSTATE_Reloading);
		while (State->Tick() == SYSSTATE_Reloading)
		{
		}
		EXPECT_EQ(Pictures.Copies > 0, C.bDrawn);
		SetRenderDeviceLink(nullptr);
		FrontEndHost->SetIndicatorHidden(false);
		FrontEndHost->SetSuppressResumePicture(false);
		ForgetDisplayListCache();
		DisplayListCache = nullptr;
		FPSPSystemState::Forget();
		PlatformReleaseVolatileBlock();
	}
	SetFrontEndHost(nullptr);
}
