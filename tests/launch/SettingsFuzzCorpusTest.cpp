// The settings fuzz target's corpus, replayed through the target's checks,
// and the writer of its seeds.
#include "tests/fuzz/SettingsFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <fstream>

TEST(SettingsFuzzCorpus, Replays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Settings");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Settings");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunSettingsFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// The seeds: for each setting the texts the README gives or the sample's
// runs use, and one refused text; QOR_WRITE_SETTINGS_CORPUS=1 writes them
// into the corpus.
TEST(SettingsFuzzCorpus, WriteSeeds)
{
	if (!getenv("QOR_WRITE_SETTINGS_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SETTINGS_CORPUS to write the corpus";
	const char* const Texts[][2] = {
		{"21", "0"},
		{"12.34", "1.2.3"},
		{"1", "12"},
		{"00112233445566778899AABBCCDDEEFF", "0011"},
		{"0x1234ABCD", "99999999999"},
		{"2007-03-01 12:00:00", "2007-02-29 12:00:00"},
		{"300", "-1"},
		{"30", "0"},
		{"333", "1001"},
		{"1", "yes"},
		{"0", "off"},
		{"host", "../../etc"},
	};
	static_assert(sizeof(Texts) / sizeof(Texts[0]) == SettingsFuzz::Count, "texts for every setting");
	for (size_t i = 0; i < SettingsFuzz::Count; i++)
		for (INT Which = 0; Which < 2; Which++)
		{
			const std::string Name = std::string(SettingsFuzz::Settings[i].Name) + (Which ? "-refused" : "");
			std::ofstream Out(FuzzCorpusFolder("Settings") / Name, std::ios::binary | std::ios::trunc);
			Out.put((char)i);
			Out << Texts[i][Which];
		}
}
