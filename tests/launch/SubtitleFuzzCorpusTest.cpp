// The subtitle fuzz target's corpus, replayed through the target's checks.
#include "tests/fuzz/SubtitleFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every seed keeps the target's rules.
TEST(FuzzCorpus, Subtitle)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Subtitle");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Subtitle");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunSubtitleFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Glyphs at the texture's far corner, and a box at the screen's edges,
// draw only what lies inside both (the frame and texture are exact-sized,
// so the sanitizer build sees any stray access).
TEST(FuzzCorpus, SubtitleGlyphsAtTheEdges)
{
	const std::string Input = std::string("00:00 --> 00:09\r\n000,272,\r\nXY\\XY^\r\n\r\n") + '\0' +
		"X-255,127,999,999\r\nY-000,000,999,001\r\n\\-000,000,000,999\r\n";
	EXPECT_EQ(RunSubtitleFuzzInput((const uint8_t*)Input.data(), Input.size()), nullptr);
}
