#pragma once
#include <cstdlib>

// The smoke run (QOR_BENCH_SMOKE=1, as the documentation check runs the
// benchmarks): every benchmark runs and reports, but the ones that fix
// their own number of iterations run one, and the replay plays only a few
// frames past its first timed one. Its figures mean nothing.
inline bool BenchSmokeRun()
{
	const char* Value = getenv("QOR_BENCH_SMOKE");
	return Value && *Value && *Value != '0';
}

// Iterations for a benchmark that fixes them: one in the smoke run.
inline int BenchIterations(int Iterations)
{
	return BenchSmokeRun() ? 1 : Iterations;
}
