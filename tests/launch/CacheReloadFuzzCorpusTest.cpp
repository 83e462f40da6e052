// The cache-reload fuzz target's corpus, replayed through the target's
// checks, and the writer of its seeds.
#include "tests/fuzz/CacheReloadFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

TEST(CacheReloadFuzzCorpus, Replays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("CacheReload");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("CacheReload");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunCacheReloadFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
	FPSPSystemState::Forget();
}

// The seeds: the target's own cache file read back whole, cut in its head
// and in each arena, and a file of other arena sizes; and the sample mission's cache
// as a recording boot saves it, loaded and read back.
// QOR_WRITE_CACHE_RELOAD_CORPUS=1 writes them into the corpus.
TEST(CacheReloadFuzzCorpus, WriteSeeds)
{
	if (!getenv("QOR_WRITE_CACHE_RELOAD_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_CACHE_RELOAD_CORPUS to write the corpus";
	const std::string Own = RecordedCacheFile(2500, 1100);
	const std::string Other = RecordedCacheFile(2000, 100);
	ASSERT_FALSE(Own.empty());
	std::string Sample;
	for (const FCorpusInput& Input : ReadFuzzCorpus("DisplayListCache"))
		if (Input.Name == "sample-mission-dsl")
			Sample.assign(Input.Bytes.begin(), Input.Bytes.end());
	ASSERT_FALSE(Sample.empty());
	const std::pair<const char*, std::string> Seeds[] = {
		{"own-file", std::string(1, '\1') + Own},
		{"own-cut-in-head", std::string(1, '\1') + Own.substr(0, 6)},
		{"own-cut-in-geometry", std::string(1, '\1') + Own.substr(0, 1500)},
		{"own-cut-in-texture", std::string(1, '\1') + Own.substr(0, 2600)},
		{"other-sizes", std::string(1, '\1') + Other},
		{"loaded-from-itself", std::string(1, '\0') + Own},
		{"sample-mission", std::string(1, '\0') + Sample},
	};
	for (const auto& Seed : Seeds)
	{
		std::ofstream Out(FuzzCorpusFolder("CacheReload") / Seed.first, std::ios::binary | std::ios::trunc);
		Out.write(Seed.second.data(), (std::streamsize)Seed.second.size());
	}
}
