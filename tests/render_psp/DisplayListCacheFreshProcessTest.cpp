// A scene recorded through the cache's own operations and saved as ".DSL"
// and ".DSX" files is loaded by a fresh process of this test program, as a
// replaying ("ll") boot loads it: relocated at that process's addresses,
// the same lists draw the same frame; recording the scene again there
// writes the same files byte for byte. The fresh process runs with a user
// partition too small to reach the placeholder texture's address, which
// is then mapped on its own.
#include "devkit/files/MemoryFileManager.h"
#include "platform/HostProcess.h"
#include "platform/graphics/GeMemory.h"
#include "tests/render_psp/CacheScene.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
	constexpr const char* CACHE_CHILD_SETTING = "QOR_CACHE_CHILD_DIR";

	// Records the scene, relocates it and saves it as Name through Files;
	// answers the cache (the caller deletes it).
	FPSPDisplayListCache* RecordAndSaveScene(FMemoryFileManager& Files, const TCHAR* Name, FCacheScene& Scene)
	{
		PlatformGfxListInit();
		FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
		Scene = RecordCacheScene(*Cache);
		Cache->EndRecording();
		Cache->RelocateAll();
		SetDisplayListCacheFileManager(&Files);
		SetDisplayListCacheFileName(Name);
		EXPECT_TRUE(Cache->Save(VOLATILE_SIZE));
		return Cache;
	}
}

TEST(DisplayListCacheFiles, SceneDrawsTheSameInAFreshProcess)
{
	FMemoryFileManager Files;
	FCacheScene Scene;
	FPSPDisplayListCache* Cache = RecordAndSaveScene(Files, "SCENE.DSL", Scene);
	DWORD Errors = 1;
	const std::vector<BYTE> Frame = DrawCacheFrame(Cache->ListStart + Scene.Top, &Errors);
	ASSERT_EQ(Errors, 0u);
	EngineDelete(Cache);
	SetDisplayListCacheFileManager(nullptr);

	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("qor_cache_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	WriteWholeFile(Dir / "SCENE.DSL", Files.GetFile("SCENE.DSL"));
	WriteWholeFile(Dir / "SCENE.DSX", Files.GetFile("SCENE.DSX"));
	WriteWholeFile(Dir / "frame.rgb", std::string(Frame.begin(), Frame.end()));
	WriteWholeFile(Dir / "top.txt", std::to_string(Scene.Top));
	const int Status = RunThisTestProgram("DisplayListCacheFiles.LoadsTheSceneItIsGiven", Dir.string(),
		{std::string(CACHE_CHILD_SETTING) + "=" + Dir.string(), "QOR_USER_MEMORY_MB=20", "QOR_EDRAM_FD="});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(DisplayListCacheFiles, LoadsTheSceneItIsGiven)
{
	const char* Dir = getenv(CACHE_CHILD_SETTING);
	if (!Dir)
		GTEST_SKIP() << "run by SceneDrawsTheSameInAFreshProcess in a fresh process";
	const std::filesystem::path Folder = Dir;
	const std::string Dsl = ReadWholeFile(Folder / "SCENE.DSL"), Dsx = ReadWholeFile(Folder / "SCENE.DSX");
	const std::string Expected = ReadWholeFile(Folder / "frame.rgb");
	const DWORD Top = (DWORD)std::stoul(ReadWholeFile(Folder / "top.txt"));
	ASSERT_FALSE(Dsl.empty());
	ASSERT_EQ(Expected.size(), (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);

	// The placeholder lies past this user partition: mapped on its own.
	uint32_t PlaceholderBase = 0, PlaceholderSize = 0;
	PlatformPlaceholderRegion(&PlaceholderBase, &PlaceholderSize);
	EXPECT_LT(USER_MEMORY_BASE + PlatformUserMemorySize(), DLC_PLACEHOLDER_ADDRESS);
	EXPECT_GT(PlaceholderSize, 0u);
	EXPECT_NE(PlatformGeBytes(DLC_PLACEHOLDER_ADDRESS, 512 * 512 * 4), nullptr);

	// The "ll" form: only the ".DSX" file is read.
	FMemoryFileManager Files;
	Files.SetFile("SCENE.DSX", Dsx);
	SetDisplayListCacheFileManager(&Files);
	SetDisplayListCacheFileName("SCENE.DSL");
	PlatformGfxListInit();
	FPSPDisplayListCache* Loaded = LoadDisplayListCache();
	ASSERT_NE(Loaded, nullptr);
	ASSERT_TRUE(Loaded->HoldsList(Top));
	DWORD Errors = 1;
	std::vector<BYTE> Frame = DrawCacheFrame(Loaded->ListBase() + Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_TRUE(std::string(Frame.begin(), Frame.end()) == Expected) << "the loaded lists draw another frame";

	// Textures away and back.
	Loaded->PointTexturesAtPlaceholder();
	DrawCacheFrame(Loaded->ListBase() + Top, &Errors);
	EXPECT_EQ(Errors, 0u) << "the placeholder can be read";
	Loaded->RelocateTextures();
	Frame = DrawCacheFrame(Loaded->ListBase() + Top, &Errors);
	EXPECT_TRUE(std::string(Frame.begin(), Frame.end()) == Expected);
	EngineDelete(Loaded);
	ForgetDisplayListCache();

	// A second recording here writes the same files.
	FMemoryFileManager Again;
	FCacheScene Scene;
	FPSPDisplayListCache* Recorded = RecordAndSaveScene(Again, "SCENE.DSL", Scene);
	EXPECT_EQ(Scene.Top, Top);
	EXPECT_TRUE(Again.GetFile("SCENE.DSL") == Dsl);
	EXPECT_TRUE(Again.GetFile("SCENE.DSX") == Dsx);
	EngineDelete(Recorded);
	SetDisplayListCacheFileManager(nullptr);
}
