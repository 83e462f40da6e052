// The options-record fuzz target's corpus, replayed through the target's
// checks.
#include "tests/fuzz/OptionsRecordFuzzCheck.h"
#include "tests/frontend/saves/SavesFixture.h"
#include "tests/support/FuzzCorpus.h"
#include "core/base/OutputDevice.h"

#include <gtest/gtest.h>
#include <vector>

TEST(OptionsRecordCorpus, EverySeedComesOutCheckedAndInRange)
{
	FSavesWarnings Warnings;
	FFeedbackContext* Saved = GlobalWarn;
	GlobalWarn = &Warnings;
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("OptionsRecord");
	// With no inputs the loop below would check nothing and the test would still pass.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("OptionsRecord");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		// Null means that the input passed; otherwise the text names the fault. It is streamed
		// only when the expectation fails, so a null is not printed.
		const char* Fault = RunOptionsRecordFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
	GlobalWarn = Saved;
}
