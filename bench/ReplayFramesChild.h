#pragma once

// The replay benchmark's child run (ReplayFramesBench.cpp): qor_bench
// started again with --replay-frames-child runs this in place of the
// benchmarks and ends the process.
int ReplayFramesChild();
// The mission tick benchmark's child run (MissionCostBench.cpp), started
// with --mission-tick-child.
int MissionTickChild();
// This program, to start again.
const char* BenchProgramPath();
