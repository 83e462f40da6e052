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

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
	constexpr const char* CACHE_CHILD_SETTING = "QOR_CACHE_CHILD_DIR";

	std::string ReadCacheChildFile(const std::filesystem::path& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		std::stringstream S;
		S << In.rdbuf();
		return S.str();
	}

	void WriteCacheChildFile(const std::filesystem::path& Path, const std::string& Bytes)
	{
		std::ofstream(Path, std::ios::binary) << Bytes;
	}

	// Runs this program again with only Test, Dir named in the setting and
	// the user partition set to UserMb; answers its exit status.
	int RunCacheChild(const char* Test, const std::string& Dir, int UserMb)
	{
		char Self[4096];
		if (PlatformExecutablePath(Self, sizeof(Self)) <= 0)
			return -1;
		const std::string Filter = std::string("--gtest_filter=") + Test;
		const std::string Output = Dir + "/child.log";
		std::vector<std::string> Env;
		for (char** E = environ; *E; E++)
			if (strncmp(*E, CACHE_CHILD_SETTING, strlen(CACHE_CHILD_SETTING)) != 0 &&
				strncmp(*E, "QOR_USER_MEMORY_MB=", 19) != 0 && strncmp(*E, "QOR_EDRAM_FD=", 13) != 0)
				Env.push_back(*E);
		Env.push_back(std::string(CACHE_CHILD_SETTING) + "=" + Dir);
		Env.push_back("QOR_USER_MEMORY_MB=" + std::to_string(UserMb));
		std::vector<char*> EnvP;
		for (std::string& E : Env)
			EnvP.push_back(E.data());
		EnvP.push_back(nullptr);
		const char* Args[] = {Self, Filter.c_str(), nullptr};
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		posix_spawn_file_actions_adddup2(&Actions, 1, 2);
		pid_t Pid = 0;
		const int Spawned = posix_spawn(&Pid, Self, &Actions, nullptr, (char* const*)Args, EnvP.data());
		posix_spawn_file_actions_destroy(&Actions);
		if (Spawned != 0)
			return -1;
		int Status = 0;
		if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status))
			return -1;
		return WEXITSTATUS(Status);
	}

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
	WriteCacheChildFile(Dir / "SCENE.DSL", Files.GetFile("SCENE.DSL"));
	WriteCacheChildFile(Dir / "SCENE.DSX", Files.GetFile("SCENE.DSX"));
	WriteCacheChildFile(Dir / "frame.rgb", std::string(Frame.begin(), Frame.end()));
	WriteCacheChildFile(Dir / "top.txt", std::to_string(Scene.Top));
	const int Status = RunCacheChild("DisplayListCacheFiles.LoadsTheSceneItIsGiven", Dir.string(), 20);
	const std::string Log = ReadCacheChildFile(Dir / "child.log");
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
	const std::string Dsl = ReadCacheChildFile(Folder / "SCENE.DSL"), Dsx = ReadCacheChildFile(Folder / "SCENE.DSX");
	const std::string Expected = ReadCacheChildFile(Folder / "frame.rgb");
	const DWORD Top = (DWORD)std::stoul(ReadCacheChildFile(Folder / "top.txt"));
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
