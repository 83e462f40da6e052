// Replays the codec fuzz corpus through the fuzz target's checks: files
// named "valid-..." are streams the download chain must accept, files named
// "bad-..." streams it must refuse, anything else (inputs the fuzzer found)
// only has to be handled cleanly.
#include "tests/fuzz/CodecFuzzCheck.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(CodecCorpus, EveryFileIsHandledCleanly)
{
	const fs::path Corpus = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "codec";
	ASSERT_TRUE(fs::is_directory(Corpus)) << Corpus;
	INT Files = 0;
	for (const fs::directory_entry& Entry : fs::directory_iterator(Corpus))
	{
		if (!Entry.is_regular_file())
			continue;
		std::ifstream File(Entry.path(), std::ios::binary);
		std::vector<BYTE> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
		const std::string Name = Entry.path().filename().string();
		FCodecCheckResult Result = CheckCodecInput(Bytes.data(), (INT)Bytes.size());
		EXPECT_TRUE(Result.Consistent) << Name;
		EXPECT_TRUE(Result.RoundTripped) << Name;
		if (Name.rfind("valid-", 0) == 0)
		{
			EXPECT_TRUE(Result.ChainDecoded) << Name;
		}
		else if (Name.rfind("bad-", 0) == 0)
		{
			EXPECT_FALSE(Result.ChainDecoded) << Name;
		}
		Files++;
	}
	EXPECT_GT(Files, 0);
}
