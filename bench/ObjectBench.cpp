// Object lookup and creation against a standard map and plain new/delete.
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "core/base/HeapAllocator.h"

#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
	struct FObjects
	{
		std::vector<std::string> Names;
		std::vector<std::string> Paths;
		std::unordered_map<std::string, UObject*> ByName;
		std::unordered_map<std::string, UObject*> ByPath;
	};

	// The object system with 64 packages of 64 text buffers each.
	FObjects& Objects()
	{
		static FObjects O = [] {
			FObjects Made;
			if (!NamesInitialized)
				FName::StaticInit();
			if (!ObjectSystemInitialized)
				UObject::InitObjectSystem();
			for (INT p = 0; p < 64; p++)
			{
				std::string Package = "BenchPackage" + std::to_string(p);
				UPackage* Pkg = UObject::CreatePackage(nullptr, Package.c_str());
				for (INT i = 0; i < 64; i++)
				{
					std::string Name = "Thing_" + std::to_string(p) + "_" + std::to_string(i);
					UObject* Obj = UObject::ConstructObject(UTextBuffer::GetClassObject(), Pkg, FName(Name.c_str(), FNAME_Add));
					Made.Names.push_back(Name);
					Made.Paths.push_back(Package + "." + Name);
					Made.ByName[Name] = Obj;
					Made.ByPath[Package + "." + Name] = Obj;
				}
			}
			return Made;
		}();
		return O;
	}

	void FindObject_ByName(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(UObject::FindObjectByName(nullptr, ANY_PACKAGE, O.Names[i++ & 4095].c_str()));
	}
	void StdMap_ByName(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(O.ByName.find(O.Names[i++ & 4095]));
	}
	void FindObject_ByPath(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(UObject::FindObjectByName(nullptr, nullptr, O.Paths[i++ & 4095].c_str()));
	}
	void StdMap_ByPath(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(O.ByPath.find(O.Paths[i++ & 4095]));
	}
	BENCHMARK(FindObject_ByName);
	BENCHMARK(StdMap_ByName);
	BENCHMARK(FindObject_ByPath);
	BENCHMARK(StdMap_ByPath);
	BENCH_RATIO(FindObject_ByName, StdMap_ByName);
	BENCH_RATIO(FindObject_ByPath, StdMap_ByPath);

	// Create and destroy unnamed transient objects in batches of 64.
	void ObjectChurn_Engine(benchmark::State& State)
	{
		Objects();
		UObject* Batch[64];
		for (auto _ : State)
		{
			for (UObject*& O : Batch)
				O = UObject::ConstructObject(UTextBuffer::GetClassObject(), UObject::GetTransientPackage(), FName());
			for (UObject* O : Batch)
				O->DeleteObject();
		}
	}
	struct FPlainThing
	{
		virtual ~FPlainThing() = default;
		std::string Text;
		int Pos = 0, Top = 0;
	};
	void ObjectChurn_NewDelete(benchmark::State& State)
	{
		FPlainThing* Batch[64];
		for (auto _ : State)
		{
			for (FPlainThing*& O : Batch)
				benchmark::DoNotOptimize(O = new FPlainThing());
			for (FPlainThing* O : Batch)
				delete O;
		}
	}
	BENCHMARK(ObjectChurn_Engine);
	BENCHMARK(ObjectChurn_NewDelete);
	BENCH_RATIO(ObjectChurn_Engine, ObjectChurn_NewDelete);
}
