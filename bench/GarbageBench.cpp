// Garbage collection over 50,000 objects in one collection against the same
// number in ten collections of 5,000: with a collector that grows linearly
// the ratio stays near 1. Each run also reports its time per object.
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"

#include <benchmark/benchmark.h>
#include <cstddef>

namespace
{
	class UBenchNode : public UObject
	{
		DECLARE_CLASS(UBenchNode, UObject, UObject)
	public:
		UObject* Ref;
		UBenchNode() {}
		static void StaticConstructor(UObject* Defaults)
		{
			DeclareNativeProperty<UObjectProperty>(Defaults->Class, "Ref", offsetof(UBenchNode, Ref), 0, UObject::GetClassObject());
		}
	};
	IMPLEMENT_CLASS_FULL(UBenchNode, "BenchCore", "BenchNode", 0, "System", &UBenchNode::StaticConstructor)

	// The object system, with whatever other benchmarks made before kept
	// out of the collections: their objects rooted, their names native.
	UBenchNode* StartObjects()
	{
		static UBenchNode* Root = [] {
			if (!NamesInitialized)
				FName::StaticInit();
			if (!ObjectSystemInitialized)
				UObject::InitObjectSystem();
			if (MaxObjects < 200000)
				MaxObjects = 200000;
			for (INT i = 0; i < ObjectTable.Num; i++)
				if (ObjectTable[i])
					UObject::AddToRoot(ObjectTable[i]);
			for (INT i = 0; i < FName::GetMaxNames(); i++)
				if (FNameEntry* Entry = FName::GetEntry(i); Entry && Entry->Text)
					Entry->Flags |= NAMEFLAG_Native;
			UBenchNode* R = (UBenchNode*)UObject::ConstructObject(UBenchNode::GetClassObject(), UObject::GetTransientPackage(), FName("BenchRoot", FNAME_Add));
			UObject::AddToRoot(R);
			return R;
		}();
		return Root;
	}

	// Distinct texts without numbers, so that the objects spread over the
	// name hash instead of sharing one bucket.
	FName LetterName(INT i)
	{
		TCHAR Text[16] = "Node";
		INT At = 4;
		do
		{
			Text[At++] = (TCHAR)('a' + i % 26);
			i /= 26;
		} while (i);
		Text[At] = 0;
		return FName(Text, FNAME_Add);
	}

	// Count objects: every other one in a chain that the root reaches, the
	// rest in chains of garbage.
	void MakeObjects(UBenchNode* Root, INT Count)
	{
		UBenchNode* KeptTail = Root;
		UBenchNode* LostTail = nullptr;
		for (INT i = 0; i < Count; i++)
		{
			UBenchNode* N = (UBenchNode*)UObject::ConstructObject(UBenchNode::GetClassObject(), UObject::GetTransientPackage(), LetterName(i));
			if (i & 1)
			{
				if (LostTail)
					LostTail->Ref = N;
				LostTail = N;
			}
			else
			{
				KeptTail->Ref = N;
				KeptTail = N;
			}
		}
	}

	void RunCollections(benchmark::State& State, INT Count, INT Rounds)
	{
		UBenchNode* Root = StartObjects();
		for (auto _ : State)
		{
			for (INT r = 0; r < Rounds; r++)
			{
				State.PauseTiming();
				MakeObjects(Root, Count);
				State.ResumeTiming();
				UObject::CollectGarbage(OF_Native);
				State.PauseTiming();
				Root->Ref = nullptr;
				UObject::CollectGarbage(OF_Native);
				State.ResumeTiming();
			}
		}
		State.counters["per_object"] = benchmark::Counter((double)Count * Rounds,
			benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	}

	void CollectGarbage_50000(benchmark::State& State) { RunCollections(State, 50000, 1); }
	void CollectGarbage_5000x10(benchmark::State& State) { RunCollections(State, 5000, 10); }
}

BENCHMARK(CollectGarbage_50000)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectGarbage_5000x10)->Unit(benchmark::kMillisecond);
BENCH_RATIO(CollectGarbage_50000, CollectGarbage_5000x10);
