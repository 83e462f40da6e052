#pragma once
// Test support for tests that hand files to a fresh process of their own
// test program and check what it finds.
#include "tests/support/WholeFile.h"

#include <filesystem>
#include <string>
#include <vector>

// Starts Program with Args, its output (stdout and stderr) in the file
// Output. Each of Settings ("NAME=value") takes the place of that name in
// the environment; "NAME=" alone only removes it. Answers the process id,
// 0 when it could not start.
int SpawnWithSettings(const std::string& Program, const std::vector<std::string>& Args,
	const std::vector<std::string>& Settings, const std::string& Output);

// Runs this test program again with only Test (a GoogleTest name), its
// output in Dir/child.log. Each of Settings ("NAME=value") takes the place
// of that name in the environment; "NAME=" alone only removes it. Answers
// the exit status (-1 when it could not run or did not exit).
int RunThisTestProgram(const char* Test, const std::string& Dir, const std::vector<std::string>& Settings);

// The frame pictures a process has written into Dir (QOR_FRAME_DIR), in
// order; Settled waits until the display has written all it has shown
// (no new picture for 20 ms, at most a second).
std::vector<std::filesystem::path> WrittenFramePictures(const std::filesystem::path& Dir);
std::vector<std::filesystem::path> SettledFramePictures(const std::filesystem::path& Dir);
