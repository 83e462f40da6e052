// The HUD text fuzz target's seeds (the sample's texts among them) replayed
// through its checks on the sample's wargame HUD and its font.
#include "tests/fuzz/HudTextFuzzCheck.h"
#include "tests/game/hud/ButtonTextFixture.h"
#include "tests/support/FuzzCorpus.h"

#include <vector>

namespace
{
	using HudTextFuzzCorpus = FButtonTextTest;
} // namespace

TEST_F(HudTextFuzzCorpus, EverySeedKeepsTheTargetsRules)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("HudText");
	ASSERT_GE(Inputs.size(), 8u) << FuzzCorpusFolder("HudText");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunHudTextFuzzInput(*Wargame, *Canvas, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}
