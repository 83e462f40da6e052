// Object lookup and creation against a standard map (with a
// case-insensitive hash and comparison, as object names are) and plain
// new/delete.
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "core/base/HeapAllocator.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
	// Folds ASCII letters, 'a' to 'A' (97 - 32 = 65), and leaves other bytes as they are.
	inline char FoldUpperCase(char C) { return (C >= 'a' && C <= 'z') ? (char)(C - 32) : C; }

	// Folds each byte before mixing it in, so texts that FNoCaseTextEqual calls equal, such as
	// "Item1" and "ITEM1", get the same hash. The map depends on that; change the folding in both
	// or in neither.
	struct FNoCaseTextHash
	{
		size_t operator()(std::string_view Text) const
		{
			uint64_t Hash = 1469598103934665603ull;
			for (char C : Text)
				Hash = (Hash ^ (uint8_t)FoldUpperCase(C)) * 1099511628211ull;
			return (size_t)Hash;
		}
	};

	struct FNoCaseTextEqual
	{
		bool operator()(std::string_view A, std::string_view B) const
		{
			// Besides being quick, this lets the loop index B with A's positions.
			if (A.size() != B.size())
				return false;
			for (size_t i = 0; i < A.size(); i++)
				if (FoldUpperCase(A[i]) != FoldUpperCase(B[i]))
					return false;
			return true;
		}
	};

	using FNoCaseObjectMap = std::unordered_map<std::string, UObject*, FNoCaseTextHash, FNoCaseTextEqual>;

	// Names[i] and Paths[i] belong to the same object. The maps hold plain pointers to engine
	// objects and don't own them, so an object in them must stay alive as long as the lookups run.
	struct FObjects
	{
		std::vector<std::string> Names;
		std::vector<std::string> Paths;
		FNoCaseObjectMap ByName;
		FNoCaseObjectMap ByPath;
		// One package of objects named "Item1" .. "Item10000": names that
		// differ only by their number.
		std::vector<std::string> NumberedNames;
		FNoCaseObjectMap ByNumberedName;
	};

	constexpr INT NumberedCount = 10000;

	// Can be called when the systems are already up, as each step checks first. Names are started
	// before objects, whose names are FNames. MaxObjects is raised but not lowered.
	void StartObjectSystem()
	{
		if (!NamesInitialized)
			FName::StaticInit();
		if (!ObjectSystemInitialized)
			UObject::InitObjectSystem();
		if (MaxObjects < 200000)
			MaxObjects = 200000;
	}

	// The object system with 64 packages of 64 text buffers each.
	FObjects& Objects()
	{
		// Built on the first call, whichever benchmark makes it, so any of them can be run alone.
		// It makes 64 * 64 + 10000 = 14096 text buffers.
		static FObjects O = [] {
			FObjects Made;
			StartObjectSystem();
			for (INT p = 0; p < 64; p++)
			{
				std::string Package = "BenchPackage" + std::to_string(p);
				UPackage* Pkg = UObject::CreatePackage(nullptr, Package.c_str());
				for (INT i = 0; i < 64; i++)
				{
					// The package number is part of the name, as in "Thing_3_17" of
					// "BenchPackage3", so names are unique across packages and no entry of ByName
					// overwrites another.
					std::string Name = "Thing_" + std::to_string(p) + "_" + std::to_string(i);
					UObject* Obj = UObject::ConstructObject(UTextBuffer::GetClassObject(), Pkg, FName(Name.c_str(), FNAME_Add));
					Made.Names.push_back(Name);
					Made.Paths.push_back(Package + "." + Name);
					Made.ByName[Name] = Obj;
					Made.ByPath[Package + "." + Name] = Obj;
				}
			}
			UPackage* Numbered = UObject::CreatePackage(nullptr, "BenchNumbered");
			for (INT i = 1; i <= NumberedCount; i++)
			{
				std::string Name = "Item" + std::to_string(i);
				UObject* Obj = UObject::ConstructObject(UTextBuffer::GetClassObject(), Numbered, FName(Name.c_str(), FNAME_Add));
				Made.NumberedNames.push_back(Name);
				Made.ByNumberedName[Name] = Obj;
			}
			return Made;
		}();
		return O;
	}

	void FindObject_ByName(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		// There are 4096 names, a power of two, so the mask wraps the index: after 4095 comes 0.
		// Changing the number of packages or objects means changing the mask in all four lookups.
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
		// No outer is given, so the object is found from the path alone, such as
		// "BenchPackage3.Thing_3_17".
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

	// Names of the "Item1" .. "Item10000" package, in a scattered order.
	void FindObject_NumberedNames(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		// 7919 has no factor in common with 10000, so the steps reach every name once before
		// repeating: indices 0, 7919, 5838, 3757 and so on. StdMap_NumberedNames walks the same
		// order.
		for (auto _ : State)
			benchmark::DoNotOptimize(UObject::FindObjectByName(nullptr, ANY_PACKAGE, O.NumberedNames[(i++ * 7919) % NumberedCount].c_str()));
	}
	void StdMap_NumberedNames(benchmark::State& State)
	{
		FObjects& O = Objects();
		size_t i = 0;
		for (auto _ : State)
			benchmark::DoNotOptimize(O.ByNumberedName.find(O.NumberedNames[(i++ * 7919) % NumberedCount]));
	}
	BENCHMARK(FindObject_NumberedNames);
	BENCHMARK(StdMap_NumberedNames);
	BENCH_RATIO(FindObject_NumberedNames, StdMap_NumberedNames);

	// Making a package of 10,000 objects named "Item1" .. "Item10000" and
	// deleting them again; each creation first looks for an object of its
	// name to reuse.
	void CreateObjects_NumberedNames(benchmark::State& State)
	{
		// Starts the object system and also leaves "Item1" to "Item10000" alive in another
		// package, so the objects made below share their names with existing ones.
		Objects();
		std::vector<FName> Names;
		// The FNames are made ahead of the loop, so turning text into names is not part of the
		// time.
		for (INT i = 1; i <= NumberedCount; i++)
			Names.push_back(FName(("Item" + std::to_string(i)).c_str(), FNAME_Add));
		UPackage* Package = UObject::CreatePackage(nullptr, "BenchNumberedChurn");
		std::vector<UObject*> Made(NumberedCount);
		for (auto _ : State)
		{
			for (INT i = 0; i < NumberedCount; i++)
				Made[i] = UObject::ConstructObject(UTextBuffer::GetClassObject(), Package, Names[i]);
			// Deleting is timed too, and empties the package so that the next iteration makes its
			// objects anew instead of finding them.
			for (UObject* O : Made)
				O->DeleteObject();
		}
		State.SetItemsProcessed(State.iterations() * NumberedCount);
	}
	// Plain counterpart of a text buffer: a virtual destructor, a string and two integers.
	struct FPlainNamedThing
	{
		virtual ~FPlainNamedThing() = default;
		std::string Text;
		int Pos = 0, Top = 0;
	};
	void StdMap_CreateNumberedNames(benchmark::State& State)
	{
		std::vector<std::string> Names;
		for (INT i = 1; i <= NumberedCount; i++)
			Names.push_back("Item" + std::to_string(i));
		std::unordered_map<std::string, FPlainNamedThing*, FNoCaseTextHash, FNoCaseTextEqual> Map;
		for (auto _ : State)
		{
			for (const std::string& Name : Names)
			{
				// Looks before adding, to match the engine's search for an object to reuse. The
				// names differ and the map starts each iteration empty, so the search finds
				// nothing.
				auto It = Map.find(Name);
				if (It == Map.end())
					Map.emplace(Name, new FPlainNamedThing());
			}
			for (auto& [Name, Thing] : Map)
				delete Thing;
			// The entries point at deleted things by now; without this the next iteration would
			// find them and delete them twice.
			Map.clear();
		}
		State.SetItemsProcessed(State.iterations() * NumberedCount);
	}
	BENCHMARK(CreateObjects_NumberedNames)->Unit(benchmark::kMillisecond);
	BENCHMARK(StdMap_CreateNumberedNames)->Unit(benchmark::kMillisecond);
	BENCH_RATIO(CreateObjects_NumberedNames, StdMap_CreateNumberedNames);

	// Create and destroy unnamed transient objects in batches of 64.
	void ObjectChurn_Engine(benchmark::State& State)
	{
		Objects();
		UObject* Batch[64];
		for (auto _ : State)
		{
			// The loop variable is a reference, so each new object is stored in Batch for the
			// deletion below.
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
			// Compilers may drop a new and delete pair whose result goes unused; this keeps the
			// allocation in the measurement.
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
