#pragma once

// Declares that the benchmark Subject is compared with Baseline: after the
// run, the time of Subject divided by the time of Baseline is printed
// (below 1 means the subject is faster).
void AddBenchRatio(const char* Subject, const char* Baseline);

#define BENCH_RATIO(Subject, Baseline) \
	static const bool BenchRatio_##Subject##_##Baseline = (AddBenchRatio(#Subject, #Baseline), true)
