// The "LOADSAVE" fuzz target's seed corpus, replayed through its checks,
// and runs of several inputs in one process as the fuzzer makes them.
#include "tests/fuzz/LoadSaveCommandFuzzCheck.h"
#include "core/base/PoolAllocator.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

TEST(LoadSaveCommandFuzz, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("LoadSaveCommand");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("LoadSaveCommand");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunLoadSaveCommandFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
	StopPackageSystem();
}

namespace
{
	// What is wrong with the pool's free lists, or null: every link must
	// be a block of the pool's chunks, and no list may run on for ever.
	const char* LoadSaveFuzzPoolFault(const FPoolAllocator& Pool)
	{
		for (INT Class = 0; Class < FPoolAllocator::NumClasses; Class++)
		{
			INT Steps = 0;
			for (DWORD Block = Pool.FreeListHead(Class); Block; Block = *(const DWORD*)(uintptr_t)Block)
			{
				if (!Pool.OwnsBlock((const void*)(uintptr_t)Block) || Block % Pool.BlockAlignment() != 0)
					return "a free list links to a block outside the pool";
				if (++Steps > 1 << 20)
					return "a free list runs in a circle";
			}
		}
		return nullptr;
	}

	struct FLoadSaveFuzzRun
	{
		const char* Name;
		std::vector<std::string> Inputs;
	};
}

// Each input starts a fresh engine heap; what an input leaves in static
// texts must not reach into the next one's pools. The runs go in a child:
// a broken pool may crash.
TEST(LoadSaveCommandFuzz, InputsInOneProcessKeepTheStringPoolSound)
{
	const std::string NewAndLoad = "LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo\n"
								   "LOADSAVE PROFILE LOAD DEVICE=0 NAME=Bravo\n"
								   "LOADSAVE PROFILE DELETE DEVICE=0 NAME=Bravo CURRENT=0\n";
	const std::string LoadAble = "LOADSAVE PROFILE LOAD DEVICE=0 NAME=Able\n";
	const std::string LoadOnPad = "LOADSAVE PROFILE LOAD DEVICE=0 NAME=Able GAMEPADINDEX=0\n"
								  "LOADSAVE PROFILE UPDATENAMED NAME=Able\n";
	const FLoadSaveFuzzRun Runs[] = {
		{"a new profile loaded in two inputs", {NewAndLoad, NewAndLoad, NewAndLoad}},
		{"a profile loaded, loaded on a pad, loaded again", {LoadAble, LoadOnPad, LoadAble, NewAndLoad}},
	};
	for (const FLoadSaveFuzzRun& Run : Runs)
	{
		SCOPED_TRACE(Run.Name);
		EXPECT_TRUE(RunsInOrderInChild([&Run] {
			for (const std::string& Input : Run.Inputs)
			{
				const char* Fault = RunLoadSaveCommandFuzzInput((const uint8_t*)Input.data(), Input.size());
				if (!Fault)
					Fault = LoadSaveFuzzPoolFault(StringPool);
				if (Fault)
				{
					fprintf(stderr, "%s\n", Fault);
					_exit(3);
				}
			}
			StopPackageSystem();
		}));
	}
}
