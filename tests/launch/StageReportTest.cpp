// The stages a module hands over to the module it starts in its place:
// the next module's report goes on with them, so that the run's end sums
// up the whole run.
#include "launch/StageReport.h"
#include "platform/Display.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

TEST(StageReportTest, TheStagesGoOnInTheNextModule)
{
	const std::string Sheet = testing::TempDir() + "qor_stage_sheet_" + std::to_string(getpid()) + ".png";
	setenv("QOR_STAGE_REPORT", "1", 1);
	setenv("QOR_CONTACT_SHEET", Sheet.c_str(), 1);
	unsetenv("QOR_AUDIO_WAV");
	ResetStageReport();
	PlatformDisplayReset();

	testing::internal::CaptureStdout();
	NoteMovieStage("disc0:/PSP_GAME/USRDIR/SYSTEM/LOGO", 1);
	NoteMovieStage("disc0:/PSP_GAME/USRDIR/SYSTEM/LOGO", 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stage: frame 0, movie LOGO started\nStage: frame 0, movie LOGO ended\n");
	HandOverStageReport();
	ASSERT_NE(getenv("QOR_STAGE_RESUME"), nullptr);
	EXPECT_TRUE(std::filesystem::exists(Sheet + ".stages"));

	// The next module: nothing of this one's memory, the setting's stages.
	ResetStageReport();
	testing::internal::CaptureStdout();
	FinishStageReport();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Contact sheet: " + Sheet + " (0 of 2 stages)\n");
	EXPECT_EQ(getenv("QOR_STAGE_RESUME"), nullptr) << "taken once";
	EXPECT_FALSE(std::filesystem::exists(Sheet + ".stages")) << "the pictures' file is removed once read";
	EXPECT_TRUE(std::filesystem::exists(Sheet));

	// Off, nothing is watched or written.
	setenv("QOR_STAGE_REPORT", "0", 1);
	ResetStageReport();
	std::filesystem::remove(Sheet);
	testing::internal::CaptureStdout();
	NoteMovieStage("disc0:LOGO", 1);
	FinishStageReport();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_FALSE(std::filesystem::exists(Sheet));

	unsetenv("QOR_STAGE_REPORT");
	unsetenv("QOR_CONTACT_SHEET");
	ResetStageReport();
	PlatformDisplayReset();
}
