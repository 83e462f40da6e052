// Loading the sample soldier's skeletal mesh with its skinning batches
// built and recorded into a display-list cache, against loading it as a
// replaying boot does, with the batch lists read back from the load stream.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/files/LinearLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/SkeletalMesh.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPSkinBatches.h"

#include <benchmark/benchmark.h>

namespace
{
	// The cache's link as a recording or replaying boot has it: the
	// console's builder, and a load stream in memory.
	class FSkinBenchCache : public FCachedDisplayLists
	{
	public:
		FPSPSkinBatchLink Builder;
		// Stays null while batches are built. The replaying benchmark points it at a reader local
		// to each iteration, so it must not be used once that iteration has ended.
		FArchive* Reader = nullptr;
		FSkinBatchBuilder* GetSkinBatchBuilder() override { return &Builder; }
		FArchive* GetStreamReader() override { return Reader; }
	};

	struct FSkinBench
	{
		// Shared by both writers and every reader: the indexes stored in the packages have meaning
		// only with the tables they were written against.
		FIndexTables Tables;
		// Package is written with LinearLoadReplay off and ShortPackage with it on. Stream stays
		// empty until RecordLists fills it.
		TArray<BYTE> Package, ShortPackage, Stream;
		FSkinBenchCache Link;
		UPackage* Pack = nullptr;
	};

	// Serialises the soldier once into both packages, so building the source mesh stays out of the
	// timed loops.
	FSkinBench& Bench()
	{
		static FSkinBench* B = [] {
			auto* Made = new FSkinBench();
			StartBenchEngine();
			PlatformGfxListInit();
			Made->Pack = UObject::CreatePackage(nullptr, "BenchSkin");
			USkeletalMesh* Source = BuildSampleSoldier();
			FIndexedWriter Writer(Made->Package, Made->Tables);
			Writer.IsPersistent = 1;
			Source->Serialize(Writer);
			// Serialize runs under this flag, so it is raised for the second write only and
			// lowered again at once. Each package is later read with the flag as it was when
			// written.
			LinearLoadReplay = 1;
			FIndexedWriter ShortWriter(Made->ShortPackage, Made->Tables);
			ShortWriter.IsPersistent = 1;
			Source->Serialize(ShortWriter);
			LinearLoadReplay = 0;
			return Made;
		}();
		return *B;
	}

	// Makes a new unnamed mesh on each call, which the caller has to delete. The flag and the
	// cache link must be set beforehand, as they decide how the load gets its batches.
	USkeletalMesh* LoadInto(FSkinBench& B, const TArray<BYTE>& Bytes)
	{
		auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), B.Pack, FName());
		FIndexedReader Reader(Bytes, B.Tables);
		Reader.IsPersistent = 1;
		Mesh->Serialize(Reader);
		return Mesh;
	}

	// A loaded mesh's batch lists, as a recording boot saves them.
	void RecordLists(FSkinBench& B)
	{
		FPSPDisplayListCache* Cache = CreateDisplayListCache();
		SetCachedDisplayLists(&B.Link);
		USkeletalMesh* Mesh = LoadInto(B, B.Package);
		FBufferWriter Writer(B.Stream);
		Mesh->SaveSkinBatchLists(Writer);
		// The mesh goes first, while the cache that its lists were recorded into still exists.
		UObject::DeleteObject(Mesh);
		ForgetDisplayListCache();
		EngineDelete(Cache);
		SetCachedDisplayLists(nullptr);
	}
}

static void BM_SkinnedMeshLoadBuildingBatches(benchmark::State& State)
{
	FSkinBench& B = Bench();
	for (auto _ : State)
	{
		// Each iteration gets a fresh cache, made outside the timing, so every load records into
		// the same empty state and the cache does not fill up over the iterations.
		State.PauseTiming();
		FPSPDisplayListCache* Cache = CreateDisplayListCache();
		SetCachedDisplayLists(&B.Link);
		State.ResumeTiming();
		USkeletalMesh* Mesh = LoadInto(B, B.Package);
		benchmark::DoNotOptimize(Mesh->SkinBatchLists.Num);
		State.PauseTiming();
		UObject::DeleteObject(Mesh);
		ForgetDisplayListCache();
		EngineDelete(Cache);
		State.ResumeTiming();
	}
	SetCachedDisplayLists(nullptr);
}
BENCHMARK(BM_SkinnedMeshLoadBuildingBatches)->Unit(benchmark::kMicrosecond);

static void BM_SkinnedMeshLoadReplayingBatches(benchmark::State& State)
{
	FSkinBench& B = Bench();
	// The library may call this function several times while it settles on an iteration count; the
	// check keeps the lists from being recorded into Stream again.
	if (B.Stream.Num == 0)
		RecordLists(B);
	if (B.Stream.Num == 0)
	{
		State.SkipWithError("no recorded lists");
		return;
	}
	// No cache is created here, because the lists come from Reader.
	SetCachedDisplayLists(&B.Link);
	LinearLoadReplay = 1;
	for (auto _ : State)
	{
		// Loading consumes the stream, so every iteration needs a reader that starts at the first
		// byte.
		FBufferReader Reader(B.Stream.GetData(), B.Stream.Num);
		B.Link.Reader = &Reader;
		USkeletalMesh* Mesh = LoadInto(B, B.ShortPackage);
		benchmark::DoNotOptimize(Mesh->SkinBatchLists.Num);
		State.PauseTiming();
		UObject::DeleteObject(Mesh);
		State.ResumeTiming();
	}
	// Reader still points at the last iteration's reader, which is gone by now. The flag and the
	// link are put back too, so that later benchmarks in this process load normally.
	B.Link.Reader = nullptr;
	LinearLoadReplay = 0;
	SetCachedDisplayLists(nullptr);
}
BENCHMARK(BM_SkinnedMeshLoadReplayingBatches)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_SkinnedMeshLoadReplayingBatches, BM_SkinnedMeshLoadBuildingBatches);
