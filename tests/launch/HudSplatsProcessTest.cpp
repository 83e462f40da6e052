// The game HUD's blood splats in a fresh process of this test program,
// booted on the sample disc as qoroff boots the mission, its frames written
// as pictures: the story rules give the player the game HUD and a blood
// effect; a hit on the player's soldier at frame 60 puts three red splats
// on the screen from the next frame, which fade and are gone within their
// lifetime, and starts the blood effect's particles. The HUD's sprite
// tables of that boot lie in its display-list cache. The same boot then
// shows the wargame HUD's hint and context message (HudHintFrames.h),
// then its objective panel and a fade to black (HudFadeFrames.h).
#include "tests/launch/LaunchFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/base/HeapAllocator.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Material.h"
#include "engine/render/RenderInterface.h"
#include "game/hud/HudEffects.h"
#include "game/hud/HudSprites.h"
#include "game/hud/JexHUD.h"
#include "game/hud/WargameHUD.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "tests/launch/HudFadeFrames.h"
#include "tests/launch/HudHintFrames.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	const char HudSplatsChildSetting[] = "QOR_HUD_SPLATS_CHILD";
	constexpr int HudFrameWidth = 480, HudFrameHeight = 272;

	void TickHudFrames(UGameEngine* Engine, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			Engine->Tick(1.f / 60.f);
	}

	// The frames the graphics pipeline has in flight: a frame drawn shows
	// at most this many frames later.
	constexpr size_t HudPipelineFrames = 6;

	struct FHudPicture
	{
		std::vector<uint8_t> Rgb;
		const uint8_t* At(int X, int Y) const { return &Rgb[((size_t)Y * HudFrameWidth + (size_t)X) * 3]; }
		// The sample's blood colour, near opaque.
		bool Bloody(int X, int Y) const
		{
			const uint8_t* P = At(X, Y);
			return P[0] > 120 && P[0] > 3 * P[1] && P[0] > 3 * P[2];
		}
	};
	FHudPicture ReadHudFrame(const std::filesystem::path& Path)
	{
		FHudPicture P;
		EXPECT_TRUE(ReadGoldenPng(Path.string(), HudFrameWidth, HudFrameHeight, &P.Rgb)) << Path;
		return P;
	}

	unsigned long long FreeHeapBytes()
	{
		unsigned long long Bytes = 0;
		for (DWORD B = EngineHeap.FirstFreeBlock(); B; B = FHeapAllocator::FreeBlockNext(B))
			Bytes += FHeapAllocator::FreeBlockSize(B);
		return Bytes;
	}
} // namespace

TEST(HudSplatsProcess, AHitOnThePlayerPutsFadingSplatsOnTheScreen)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_hud_splats_" + std::to_string(getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir / "frames");
	const int Status = RunThisTestProgram("HudSplatsProcess.ChildIsHitAtFrameSixty", Dir.string(),
		{std::string(HudSplatsChildSetting) + "=1", std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_FRAME_DIR=" + (Dir / "frames").string(),
			"QOR_FRAME_EVERY=", "QOR_EDRAM_FD=", "QOR_TEST_ENGINE_HEAP_MB=20"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(HudSplatsProcess, ChildIsHitAtFrameSixty)
{
	const char* FrameDir = getenv("QOR_FRAME_DIR");
	if (!getenv(HudSplatsChildSetting) || !FrameDir)
		GTEST_SKIP() << "run by AHitOnThePlayerPutsFadingSplatsOnTheScreen in a fresh process";
	BuildConfig = BUILD_Offline;
	const TCHAR* Args[] = {"qoroff", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
	ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
	UGameEngine* Engine = GameEngineObject;
	ASSERT_NE(Engine, nullptr);
	UViewport* Viewport = FirstViewportOf(Engine->Client);
	ASSERT_TRUE(Viewport && Viewport->Actor);
	APlayerController* Player = Viewport->Actor;
	// The mission's title card (black for its first 1.5 s) is put away, so
	// that the frames show the view the splats lie over.
	if (ALevelInfo* Info = Player->Level)
		Info->TitleCardState = 0;
	// The frames are drawn as the main loop draws them.
	EngineRunning = 1;
	TickHudFrames(Engine, 60);

	// The story rules gave the player the game HUD and a blood effect with
	// the interface package's material.
	auto* HUD = Cast<AjexHUD>(Player->HUD);
	ASSERT_NE(HUD, nullptr);
	EXPECT_EQ(HUD->PlayerOwner, Player);
	auto* Blood = Cast<UHudEffectBlood>(Player->HudEffects[0]);
	ASSERT_NE(Blood, nullptr);
	ASSERT_NE(Blood->Material, nullptr);
	EXPECT_STREQ(Blood->Material->GetPathName(), UHudEffectBlood::PresetMaterial);
	EXPECT_NE(HudEffectTextures[1], nullptr) << "map loading found the splat texture";
	APawn* Soldier = Player->Pawn;
	ASSERT_NE(Soldier, nullptr);

	// Frame 60: the hit, as a shot raises it on the soldier.
	const size_t Before = SettledFramePictures(FrameDir).size();
	ASSERT_GE(Before, 60u);
	UFunction* Damage = Soldier->FindScriptFunction(FName("TakeDamage", FNAME_Find));
	ASSERT_NE(Damage, nullptr);
	std::vector<BYTE> Parms(Damage->ParamsSize + 16, 0);
	*(INT*)Parms.data() = 10;
	// The shot lands ahead of the soldier: the wargame HUD's top band
	// (2) flashes, at its full time, and no other.
	UProperty* HitLocation = FindObject<UProperty>(Damage, "HitLocation");
	ASSERT_NE(HitLocation, nullptr);
	const FLOAT Yaw = (FLOAT)(Soldier->Rotation.Yaw & 0xFFFF) * 6.2831853f / 65536.f;
	*(FVector*)(Parms.data() + HitLocation->Offset) = Soldier->Location + FVector(std::cos(Yaw) * 200.f, std::sin(Yaw) * 200.f, 0.f);
	const INT HealthBefore = Soldier->Health;
	Soldier->CallEvent(Damage, Parms.data());
	EXPECT_EQ(Soldier->Health, HealthBefore - 10) << "the soldier's damage event goes on to the engine pawn's";
	auto* Wargame = Cast<AWargameHUD>(HUD);
	ASSERT_NE(Wargame, nullptr);
	for (INT Band = 0; Band < 4; Band++)
		EXPECT_FLOAT_EQ(Wargame->DamageFlashTime[Band], Band == 2 ? Wargame->DamageFlashDuration : 0.f) << "band " << Band;
	INT Active = 0;
	for (INT i = 0; i < HUD->BloodSplats.Num; i++)
		Active += (HUD->BloodSplats[i].SplatFlags & FHUDSplat::bActive) != 0;
	EXPECT_EQ(Active, 3);
	EXPECT_EQ(Blood->LiveParticles.Num, 3) << "the blood effect's particles started";
	std::vector<FHUDSplat> Shown;
	for (INT i = 0; i < HUD->BloodSplats.Num; i++)
		if (HUD->BloodSplats[i].SplatFlags & FHUDSplat::bActive)
			Shown.push_back(HUD->BloodSplats[i]);

	// The frame drawn after the hit covers each splat's centre in blood,
	// once the graphics pipeline has shown it (a few frames later); the
	// frame before it does not.
	TickHudFrames(Engine, HudPipelineFrames + 2);
	const std::vector<std::filesystem::path> Frames = SettledFramePictures(FrameDir);
	ASSERT_GE(Frames.size(), Before + HudPipelineFrames + 2);
	auto AllBloody = [&](const FHudPicture& P) {
		bool All = true;
		for (const FHUDSplat& S : Shown)
			All = All && P.Bloody(S.X, S.Y);
		return All;
	};
	size_t First = Before;
	while (First < Frames.size() && !AllBloody(ReadHudFrame(Frames[First])))
		First++;
	ASSERT_LT(First, Frames.size()) << "no frame shows the splats";
	EXPECT_LE(First, Before + HudPipelineFrames) << Frames[First];
	const FHudPicture Clean = ReadHudFrame(Frames[First - 1]);
	for (const FHUDSplat& S : Shown)
		EXPECT_FALSE(Clean.Bloody(S.X, S.Y)) << "before the hit at " << S.X << ", " << S.Y;
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_three_splats", ReadHudFrame(Frames[First]).Rgb, HudFrameWidth, HudFrameHeight);

	// Within the longest lifetime (4 s) every splat has gone, and the
	// screen shows no blood where they were; nothing was kept for them.
	const unsigned long long FreeAfterHit = FreeHeapBytes();
	TickHudFrames(Engine, 4 * 60 + 2);
	for (INT i = 0; i < HUD->BloodSplats.Num; i++)
		EXPECT_FALSE(HUD->BloodSplats[i].SplatFlags & FHUDSplat::bActive) << i;
	const FHudPicture Faded = ReadHudFrame(SettledFramePictures(FrameDir).back());
	for (const FHUDSplat& S : Shown)
		EXPECT_FALSE(Faded.Bloody(S.X, S.Y)) << S.X << ", " << S.Y;
	EXPECT_GE(FreeHeapBytes() + 16 * 1024, FreeAfterHit) << "the splats' frames keep no memory";

	// A second hit ahead of the soldier, now that the gameplay HUD is on
	// (after the info panel's first seconds; the hint's frames below show
	// its blood): the top band flashes red
	// along the screen's top edge once the pipeline shows the frame.
	const FHudPicture Unhurt = ReadHudFrame(SettledFramePictures(FrameDir).back());
	Soldier->CallEvent(Damage, Parms.data());
	EXPECT_FLOAT_EQ(Wargame->DamageFlashTime[2], Wargame->DamageFlashDuration);
	TickHudFrames(Engine, HudPipelineFrames + 2);
	{
		const FHudPicture Flash = ReadHudFrame(SettledFramePictures(FrameDir).back());
		// Redder than before the hit all along the top rows.
		auto Redness = [](const FHudPicture& P, int X, int Y) { return (int)P.At(X, Y)[0] - (int)P.At(X, Y)[1]; };
		int Redder = 0, Samples = 0;
		for (int x = 4; x < HudFrameWidth; x += 8, Samples++)
			Redder += Redness(Flash, x, 4) > Redness(Unhurt, x, 4) + 20;
		EXPECT_GT(Redder, Samples * 3 / 4) << "the band runs along the top edge";
		CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_damage_flash", Flash.Rgb, HudFrameWidth, HudFrameHeight);
	}

	// The HUD's sprite tables, built by the game engine's init and recorded
	// by the display-list cache, were pointed into the cache by the first
	// gameplay frame: every sprite's vertices lie in it, and the canvas has
	// a recorded list to play.
	EXPECT_FALSE(GRebindHUDSprites);
	for (INT Which = 0; Which < 2; Which++)
	{
		const FHudSpriteTable Table = GetHUDSpriteTable(Which);
		ASSERT_EQ(Table.Count, HudSpriteCount);
		for (INT i = 0; i < Table.Count; i++)
		{
			const FHudSpriteCacheRecord* Record = Table.Entries[i].Sprite->CacheRecord;
			ASSERT_NE(Record, nullptr) << Which << " " << i;
			const DWORD Bytes = (DWORD)sizeof(FScreenVertex) * (Table.Entries[i].Kind == 1 ? 6 : 2);
			EXPECT_TRUE(Record->VertexAddress && CachedDisplayLists->HoldsGeometry(Record->VertexAddress, Bytes)) << Which << " " << i;
		}
	}
	DWORD ListOffset = 0;
	EXPECT_TRUE(HudSpriteLink->GetChosenTableList(ListOffset) && CachedDisplayLists->HoldsList(ListOffset));

	// The wargame HUD's hint and context message on the same boot.
	CheckHintAndContextFrames(Engine, Player, FrameDir);
	// Last, as it leaves the screen black: the objective panel and a 2 s
	// fade.
	CheckObjectivePanelAndFadeFrames(Engine, Player, FrameDir);
}
