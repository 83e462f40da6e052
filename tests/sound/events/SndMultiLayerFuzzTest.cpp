#include "tests/fuzz/MultiLayerFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	struct FMultiLayerSeed
	{
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// The seeds: a multilayer of two layers (a volume curve of three
	// points, a pan curve of two), then the same with a count or an offset
	// damaged.
	std::vector<FMultiLayerSeed> MultiLayerSeeds()
	{
		std::vector<DWORD> W = {0x70001, SND_RESOURCE_MULTILAYER, 0, 28, 0, (DWORD)(-3 * 65536), 2};
		// Two layers at 28: resource id, curves, curve offset, on-off index,
		// inverted, two words the load fills.
		const DWORD Curves = 28 + 2 * 28;
		for (DWORD L = 0; L < 2; L++)
			for (DWORD V : {0x20001 + L, 1u, Curves + 24 * L, L ? 3u : 0xFFFFFFFFu, 0u, 0u, 0u})
				W.push_back(V);
		const DWORD Points = Curves + 2 * 24;
		for (DWORD V : {0u, 0u, 3u, Points, 0u, 0u, 2u, 1u, 2u, Points + 24, 0u, 0u})
			W.push_back(V);
		for (INT V : {0, -20 * 65536, 50, -6 * 65536, 100, 0, 0, 0, 100, 128})
			W.push_back((DWORD)V);
		std::vector<FMultiLayerSeed> Seeds;
		auto Add = [&](const std::string& Name, const std::vector<DWORD>& Words) {
			std::vector<uint8_t> Bytes = {0x5A, (uint8_t)Seeds.size(), 0x13, 0x7F};
			const uint8_t* P = (const uint8_t*)Words.data();
			Bytes.insert(Bytes.end(), P, P + Words.size() * 4);
			Seeds.push_back({Name, Bytes});
		};
		Add("two-layers", W);
		const struct
		{
			const char* Name;
			size_t Word;
			DWORD Value;
		} Damage[] = {{"layer-count", 6, 17}, {"layer-offset", 3, 0xFFFFFFF0u}, {"curve-count", 7 + 7 + 1, 0x40000000u},
			{"curve-offset", 7 + 2, 0x7FFFFFFFu}, {"point-count", 21 + 2, 2000}, {"point-offset", 21 + 6 + 3, 0xFFFFFFFFu},
			{"parameter", 21 + 1, 40}, {"target", 21 + 6, 9}};
		for (const auto& D : Damage)
		{
			std::vector<DWORD> Copy = W;
			Copy[D.Word] = D.Value;
			Add(D.Name, Copy);
		}
		std::vector<DWORD> Cut(W.begin(), W.begin() + 20);
		Add("cut", Cut);
		return Seeds;
	}
}

// Replays the seed corpus of the multilayer fuzz target.
TEST(FuzzCorpus, MultiLayer)
{
	SndMemInit();
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MultiLayer");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MultiLayer");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunMultiLayerFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
		// The undamaged seed loads; the damaged counts and offsets do not.
		const size_t BlockSize = Input.Bytes.size() - 4;
		BYTE* Block = (BYTE*)SndMalloc(BlockSize);
		memcpy(Block, Input.Bytes.data() + 4, BlockSize);
		SndResource Runtime = {};
		const bool Damaged = Input.Name.find("count") != std::string::npos || Input.Name.find("offset") != std::string::npos ||
			Input.Name == "cut";
		EXPECT_EQ(SndLoadMultiLayer(Block, (DWORD)BlockSize, 0, &Runtime, SndResourceLookup()), Damaged ? 0 : 1);
		SndFree(Block);
	}
}

// Writes the seeds: QOR_WRITE_MULTILAYER_CORPUS=1 refreshes
// tests/fuzz/corpus/MultiLayer.
TEST(FuzzCorpus, WriteMultiLayerCorpus)
{
	if (!getenv("QOR_WRITE_MULTILAYER_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MULTILAYER_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("MultiLayer");
	std::filesystem::create_directories(Folder);
	for (const FMultiLayerSeed& Seed : MultiLayerSeeds())
	{
		std::ofstream Out(Folder / Seed.Name, std::ios::binary);
		Out.write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
	}
}
