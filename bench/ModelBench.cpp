// Zero-extent line checks against the two-room BSP model that devkit
// builds, against testing the line on every node polygon of the same model
// and keeping the nearest hit.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "devkit/bsp/BspBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Model.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace
{
	// One model and 256 pseudo-random lines are built on first use, before either timed loop
	// starts. The same lines then go through the model's own LineCheck and through a scan that
	// takes every node in turn, finds where the line crosses its plane and tests that point
	// against the polygon's edges.
	struct FModelLines
	{
		UModel* Model = nullptr;
		std::vector<std::pair<FVector, FVector>> Lines;
	};

	FModelLines& Scene()
	{
		static FModelLines S = [] {
			FModelLines Made;
			StartBenchEngine();
			UPackage* Map = UObject::CreatePackage(nullptr, "BenchRooms");
			Made.Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("Rooms", FNAME_Add));
			// Four rooms in a row joined by doorways, the last with a ramp.
			std::vector<FBspRoom> Rooms;
			for (INT i = 0; i < 4; i++)
			{
				// Rooms are 512 long and start 640 apart, so each doorway fills the 128 between
				// two: room 1 ends at 1152 and room 2 starts at 1280. Rooms take numbers 1 to 4
				// and doorways 5 to 7, so none repeats.
				const FLOAT X = 640.f * (FLOAT)i;
				if (i == 3)
					Rooms.push_back(MakeRampRoom(FVector(X, 0.f, 0.f), FVector(X + 512.f, 512.f, 256.f), 128.f, (BYTE)(i + 1)));
				else
					Rooms.push_back(MakeBoxRoom(FVector(X, 0.f, 0.f), FVector(X + 512.f, 512.f, 256.f), (BYTE)(i + 1)));
				if (i < 3)
					Rooms.push_back(MakeBoxRoom(FVector(X + 512.f, 192.f, 0.f), FVector(X + 640.f, 320.f, 128.f), (BYTE)(i + 5)));
			}
			BuildRoomsModel(*Made.Model, Rooms);
			uint32_t Seed = 12345;
			auto Next = [&Seed](FLOAT Low, FLOAT High) {
				// The unsigned product wraps by design. The top 24 bits fit a FLOAT exactly, and
				// dividing by 2^24 gives a fraction from 0 to just under 1.
				Seed = Seed * 1664525u + 1013904223u;
				return Low + (High - Low) * (FLOAT)(Seed >> 8) / 16777216.f;
			};
			for (INT i = 0; i < 256; i++)
			{
				// Starts stay inside the rooms' overall bounds, while ends may fall outside them,
				// so that lines can cross outer walls.
				const FVector A(Next(10.f, 2420.f), Next(10.f, 500.f), Next(10.f, 246.f));
				const FVector B(Next(-100.f, 2600.f), Next(-100.f, 600.f), Next(-100.f, 350.f));
				Made.Lines.emplace_back(A, B);
			}
			return Made;
		}();
		return S;
	}

	// The nearest time at which the line meets a node polygon, or 1.
	FLOAT NearestPolygonHit(const UModel& Model, const FVector& Start, const FVector& End)
	{
		const FVector D = End - Start;
		FLOAT Best = 1.f;
		for (const FModelNode& Node : Model.NodeList)
		{
			const FPlane& P = Node.Plane;
			const FLOAT Rate = D | P;
			// A zero rate means the line runs parallel to the plane, and the division below would
			// fail.
			if (Node.VertexCount < 3 || Rate == 0.f)
				continue;
			// For the plane X = 512, a line from X 500 to 548 has rate 48 and T = 12 / 48 = 0.25.
			const FLOAT T = (P.W - (Start | P)) / Rate;
			if (T < 0.f || T >= Best)
				continue;
			const FVector Hit = Start + D * T;
			const FVector N(P.X, P.Y, P.Z);
			bool Inside = true;
			// Starting from the last vertex makes the first edge tested the one that closes the
			// polygon.
			FVector Previous = Model.PointList[Model.VertexRefs[Node.FirstVertexRef + Node.VertexCount - 1].PointIndex];
			for (INT k = 0; k < Node.VertexCount && Inside; k++)
			{
				const FVector V = Model.PointList[Model.VertexRefs[Node.FirstVertexRef + k].PointIndex];
				// The point must not lie beyond any edge. The edge is not normalized, so the
				// distance that 0.01 allows shrinks as edges get longer.
				Inside = ((Hit - V) | (N ^ (V - Previous))) <= 0.01f;
				Previous = V;
			}
			if (Inside)
				Best = T;
		}
		return Best;
	}

	void BM_ModelLineCheck(benchmark::State& State)
	{
		FModelLines& S = Scene();
		const FVector Zero(0.f, 0.f, 0.f);
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
			{
				FCheckResult Hit;
				// B goes in ahead of A here, whereas the scan takes A first.
				benchmark::DoNotOptimize(S.Model->LineCheck(Hit, nullptr, B, A, Zero, 0, 0));
				benchmark::DoNotOptimize(Hit.Time);
			}
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
		State.counters["nodes"] = (double)S.Model->NodeList.Num;
	}
	BENCHMARK(BM_ModelLineCheck);

	void BM_PolygonLineScan(benchmark::State& State)
	{
		FModelLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
				benchmark::DoNotOptimize(NearestPolygonHit(*S.Model, A, B));
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
	}
	BENCHMARK(BM_PolygonLineScan);
	BENCH_RATIO(BM_ModelLineCheck, BM_PolygonLineScan);
}
