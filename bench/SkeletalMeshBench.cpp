// Loading a skeletal mesh of 5,000 vertices (three LODs) and an animation
// set of 40 sequences with every codec type from a file, against reading
// the same file with fread.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// Shared by both benchmarks: the written file, the index tables that go with it, and the two
	// objects the load fills again in each iteration.
	struct FSkeletalFile
	{
		std::string Path;
		INT MeshBytes = 0;
		// Filled by the writer and handed to the reader. They stay in memory and are not part of
		// the file, so its bytes have to be read with these same tables.
		FIndexTables Tables;
		USkeletalMesh* Mesh = nullptr;
		UMeshAnimation* Anim = nullptr;
	};

	// Built on the first call and never freed, so the reference stays good until the process ends.
	// Both benchmarks call it before their loops, which keeps the building out of the timing.
	FSkeletalFile& File()
	{
		static FSkeletalFile* F = [] {
			auto* Made = new FSkeletalFile();
			StartBenchEngine();
			UPackage* Pack = UObject::CreatePackage(nullptr, "BenchSkeletal");
			USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Body", 24, 3, 5000);
			UMeshAnimation* Anim = BuildMeshAnimation(Pack, "Moves", 24, 40, 30);
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Made->Tables);
			// Mesh first, then animation, in one stream: the load has to serialize them in the
			// same order.
			Mesh->Serialize(Writer);
			Made->MeshBytes = Bytes.Num;
			Anim->Serialize(Writer);
			Made->Path = "/tmp/qor_bench_skeletal.bin";
			FILE* Out = fopen(Made->Path.c_str(), "wb");
			if (Out)
			{
				fwrite(Bytes.GetData(), 1, (size_t)Bytes.Num, Out);
				fclose(Out);
			}
			Made->Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), Pack, FName("Loaded", FNAME_Add));
			Made->Anim = (UMeshAnimation*)UObject::ConstructObject(UMeshAnimation::GetClassObject(), Pack, FName("LoadedMoves", FNAME_Add));
			return Made;
		}();
		return *F;
	}

	// Takes the size from the end position, then reads from the start; false on a failed open or a
	// short read. A caller that reuses Out pays for its allocation only once.
	bool ReadWhole(const std::string& Path, std::vector<BYTE>& Out)
	{
		FILE* In = fopen(Path.c_str(), "rb");
		if (!In)
			return false;
		fseek(In, 0, SEEK_END);
		Out.resize((size_t)ftell(In));
		fseek(In, 0, SEEK_SET);
		const bool Read = fread(Out.data(), 1, Out.size(), In) == Out.size();
		fclose(In);
		return Read;
	}
}

// The timed part includes the same ReadWhole as the fread benchmark, so the ratio shows what the
// copy and the two Serialize calls add.
static void BM_SkeletalMeshLoad(benchmark::State& State)
{
	FSkeletalFile& F = File();
	std::vector<BYTE> Bytes;
	for (auto _ : State)
	{
		if (!ReadWhole(F.Path, Bytes))
		{
			State.SkipWithError("no file");
			break;
		}
		// The reader takes an engine array: one copy of the bytes.
		TArray<BYTE> View;
		View.Add((INT)Bytes.size());
		memcpy(View.GetData(), Bytes.data(), Bytes.size());
		FIndexedReader Load(View, F.Tables);
		F.Mesh->Serialize(Load);
		F.Anim->Serialize(Load);
		benchmark::DoNotOptimize(F.Mesh->LodLevels.Num + F.Anim->MotionRecords.Num + Load.IsError);
	}
}
BENCHMARK(BM_SkeletalMeshLoad)->Unit(benchmark::kMillisecond);

static void BM_SkeletalMeshFread(benchmark::State& State)
{
	FSkeletalFile& F = File();
	std::vector<BYTE> Bytes;
	for (auto _ : State)
	{
		if (!ReadWhole(F.Path, Bytes))
		{
			State.SkipWithError("no file");
			break;
		}
		benchmark::DoNotOptimize(Bytes.data());
	}
}
BENCHMARK(BM_SkeletalMeshFread)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_SkeletalMeshLoad, BM_SkeletalMeshFread);
