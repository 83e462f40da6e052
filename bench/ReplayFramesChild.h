#pragma once

// The replay benchmark's child run (ReplayFramesBench.cpp): qor_bench
// started again with --replay-frames-child runs this in place of the
// benchmarks and ends the process.
int ReplayFramesChild();
// This program, to start again.
const char* BenchProgramPath();
