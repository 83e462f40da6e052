// A scene path segment's 100 samples by forward differences (three vector
// additions a sample) against the same curve evaluated at each t from its
// Bernstein form, the plain alternative.
#include "bench/BenchRatio.h"
#include "engine/matinee/MatineeUtil.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
	const FPathCurve Curve = {FVector(0.f, 0.f, 0.f), FVector(100.f, 300.f, 0.f), FVector(400.f, -200.f, 50.f), FVector(600.f, 0.f, 100.f)};

	void BM_PathCurveForwardDifferences(benchmark::State& State)
	{
		TArray<FVector> Samples;
		for (auto _ : State)
		{
			Samples.Empty(100);
			benchmark::DoNotOptimize(Curve.SampleInto(100, Samples));
			benchmark::DoNotOptimize(Samples[99]);
		}
	}

	void BM_PathCurveBernstein(benchmark::State& State)
	{
		TArray<FVector> Samples;
		for (auto _ : State)
		{
			Samples.Empty(100);
			FLOAT Length = 0.f;
			FVector Previous = Curve.P0;
			for (INT k = 0; k < 100; k++)
			{
				const FLOAT T = (FLOAT)k / 99.f, U = 1.f - T;
				const FVector P = Curve.P0 * (U * U * U) + Curve.P1 * (3.f * U * U * T) + Curve.P2 * (3.f * U * T * T) + Curve.P3 * (T * T * T);
				const FVector Step = P - Previous;
				Length += std::sqrt(Step | Step);
				Previous = P;
				Samples.AddItem(P);
			}
			benchmark::DoNotOptimize(Length);
			benchmark::DoNotOptimize(Samples[99]);
		}
	}
}

BENCHMARK(BM_PathCurveForwardDifferences);
BENCHMARK(BM_PathCurveBernstein);
BENCH_RATIO(BM_PathCurveForwardDifferences, BM_PathCurveBernstein);
