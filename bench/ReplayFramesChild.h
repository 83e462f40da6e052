#pragma once
#include "core/base/BuildConfig.h"

#include <functional>
#include <string>

// The replay benchmark's child run (ReplayFramesBench.cpp): qor_bench
// started again with --replay-frames-child runs this in place of the
// benchmarks and ends the process.
int ReplayFramesChild();
// The mission tick benchmark's child run (MissionCostBench.cpp), started
// with --mission-tick-child.
int MissionTickChild();
// This program, to start again.
const char* BenchProgramPath();

// Starts this program again with the child run's Flag, Environment (as
// the shell's env takes it) put before it, and answers the last line of
// its output that begins with Prefix; an empty text when the child did not
// end with status 0 or printed no such line.
std::string BenchChildLine(const char* Environment, const char* Flag, const char* Prefix);

// A child run's module as the replay tests run it: the sample disc, host
// and stick folders of its own in a fresh folder under /tmp (named after
// Name), the tests' seed and local time, the stored M01_BEACH input under
// the manual clock, and the module Config names booting M01_BEACH for
// Frames frames. Prepare, given the folder, sets the run's hooks just
// before the module starts. Answers the module's result, or -1 when the
// run could not start. The folder is removed once the module has ended; a
// hook that ends the process removes it itself.
int RunBeachChild(const char* Name, EBuildConfig Config, int Frames, const std::function<void(const std::string& Folder)>& Prepare);
