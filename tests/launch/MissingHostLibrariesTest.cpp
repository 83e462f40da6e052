// The real module on a machine without FFmpeg and SDL2: both are opened
// only when their facility starts, so the module loads and boots without
// them, says once what it goes without, and carries on headless with the
// movies skipped. Broken files of the libraries' sonames, found first
// through the loader's path, stand for the missing libraries.
#include "tests/launch/LaunchFixture.h"
#include "platform/DisplayWindow.h"
#include "platform/FfmpegLibrary.h"

#include <sys/wait.h>
#include <filesystem>
#include <fstream>

TEST_F(FLaunchTest, WithoutFfmpegAndSdlTheFirstStartSkipsTheLogoMovieAndRunsHeadless)
{
	const std::string Broken = Root + "/broken_libraries";
	std::filesystem::create_directories(Broken);
	for (const char* Soname : FFMPEG_SONAMES)
		std::ofstream(Broken + "/" + Soname) << "not a library";
	std::ofstream(Broken + "/" + DISPLAY_WINDOW_LIBRARY) << "not a library";

	// No arguments: the first start, which plays the logo movie.
	const std::string Output = Root + "/without_libraries.txt";
	const pid_t Pid = SpawnModule(BuiltProgram("qoroff"), {},
		{"QOR_DISC0=" + std::string(QOR_SAMPLE_DISC0), "LD_LIBRARY_PATH=" + Broken, "QOR_WINDOW=1", "QOR_RUN_FRAMES=1",
			"QOR_FRAME_DIR="},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
	const std::string Out = Get(Output);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << "\n"
															   << Out;
	const std::string Ffmpeg = "movies: cannot open FFmpeg (" + Broken + "/";
	const std::string Sdl = "display: no window (" + Broken + "/" + DISPLAY_WINDOW_LIBRARY;
	EXPECT_NE(Out.find(Ffmpeg), std::string::npos) << Out;
	EXPECT_EQ(Out.find(Ffmpeg), Out.rfind(Ffmpeg)) << "told once: " << Out;
	EXPECT_NE(Out.find(Sdl), std::string::npos) << Out;
	EXPECT_NE(Out.find("Engine state:"), std::string::npos) << Out;
}
