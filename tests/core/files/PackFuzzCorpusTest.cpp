#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// Feeds every file of a fuzz target's seed corpus through its entry.
	void ReplayCorpus(const char* Target, int (*Entry)(const uint8_t*, size_t))
	{
		fs::path Folder = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / Target;
		ASSERT_TRUE(fs::is_directory(Folder)) << Folder;
		int Files = 0;
		for (const fs::directory_entry& File : fs::directory_iterator(Folder))
		{
			std::ifstream In(File.path(), std::ios::binary);
			std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
			SCOPED_TRACE(File.path().filename().string());
			EXPECT_EQ(Entry(Bytes.data(), Bytes.size()), 0);
			Files++;
		}
		EXPECT_GT(Files, 0);
	}
}

TEST(FuzzCorpus, PackDirectory)
{
	ReplayCorpus("PackDirectory", FuzzPackDirectory);
}

TEST(FuzzCorpus, LinearLoad)
{
	ReplayCorpus("LinearLoad", FuzzLinearLoad);
}
