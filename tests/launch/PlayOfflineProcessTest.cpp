// The offline build's whole run (PlayOffline.input, tests/launch/replay/
// make-play-offline.py): qoroff started without arguments on a stick whose
// profile has finished the beach goes from the title through the main
// menu and the story page's Continue into the story's second mission, the
// tank map M02_CROSSING, where the player's Bazooka and the Sherman bring
// the Panzer IV down past the Pak36's and the Panzerfaust's crews, and the
// mission complete page opens. Every 60th state line is stored
// (PlayOffline.qoroff.digests; QOR_REPLAY_UPDATE=1 writes them afresh).
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "frontend/options/OptionsRecord.h"
#include "tests/support/ProfileSaves.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	constexpr int PlayOfflineFrames = 1515;
	constexpr int PlayOfflineDigestEvery = 60;
	constexpr int PlayOfflineMissionBoot = 315;
	constexpr const char* PlayOfflineProfile = "Tank Tess";

	class FPlayOfflineProcessTest : public TProfileSavesTest<FLaunchTest>
	{
	protected:
		// The profile a player has after the beach's complete page saved
		// it: the first story mission finished at NORMAL.
		void SaveFinishedBeach()
		{
			const INT Status = SaveProfileToSlot(0, [](FOptionsRecord& Record) {
				strcpy(Record.ProfileName, PlayOfflineProfile);
				Record.Difficulty = 1;
				Record.HighestStoryMission = 0;
				Record.ChapterDifficulty[0] = 1;
			});
			ASSERT_EQ(Status, 2);
		}

		// qoroff without arguments playing the input; every frame's line.
		std::vector<std::string> Play()
		{
			const std::string Out = Root + "/play-offline.txt";
			const std::vector<std::string> Settings = {std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_MS0=" + MsDir,
				std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/PlayOffline.input", "QOR_STATE_EVERY=1",
				"QOR_RUN_FRAMES=" + std::to_string(PlayOfflineFrames), "QOR_FRAME_DIR=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=",
				"QOR_AUDIO_WAV=", "QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-07 12:00:00", ReplayNoWaitSetting()};
			EXPECT_TRUE(RunModuleToEnd(BuiltProgram("qoroff"), {}, Settings, Out)) << ReadWholeFile(Out);
			return StateLines(ReadWholeFile(Out));
		}
	};
}

TEST_F(FPlayOfflineProcessTest, TheTitleLeadsIntoTheCrossingWhoseFallenPanzerOpensTheCompletePage)
{
	SaveFinishedBeach();
	const std::vector<std::string> States = Play();
	ASSERT_EQ(States.size(), (size_t)PlayOfflineFrames);

	std::vector<std::string> Got;
	for (size_t Line = PlayOfflineDigestEvery; Line <= States.size(); Line += PlayOfflineDigestEvery)
		Got.push_back(States[Line - 1]);
	EXPECT_TRUE(MatchStoredLines(std::string(QOR_REPLAY_DIR) + "/PlayOffline.qoroff.digests", Got));

	// The pages in order, then the mission: the story's second, at the
	// profile's difficulty.
	const std::string Profile = std::string(", profile ") + PlayOfflineProfile;
	const int Main = FirstLineWith(States, 0, {"; menu P_MainMenu" + Profile});
	const int Story = FirstLineWith(States, Main, {"; menu P_Story" + Profile});
	const int Crossing = FirstLineWith(States, Story, {"; level M02_CROSSING,"});
	ASSERT_GE(Main, 0);
	ASSERT_GT(Story, Main);
	ASSERT_GT(Crossing, Story);
	EXPECT_EQ(FirstLineWith(States, 0, {"; menu P_Difficulty"}), -1) << "Continue starts the mission at the profile's difficulty";
	EXPECT_NE(States[Crossing].find("; mission story 1 M02_CROSSING difficulty 1,"), std::string::npos) << States[Crossing];
	EXPECT_NE(States[Crossing].find("; menu none" + Profile), std::string::npos) << States[Crossing];
	// The mission boots on the frame the input's mission part begins
	// (make-play-offline.py's MISSION_BOOT), the frame after the Cross's
	// release and three updates.
	EXPECT_EQ(Crossing + 1, PlayOfflineMissionBoot);
	// The objective opens with the mission; a second in, the tanks' guns
	// have their targets: the Panzer's main gun the Sherman, its bow gun
	// the friend, while the German on the rise and the Panzerfaust's
	// soldier fire at the Sherman.
	const int Open = FirstLineWith(States, Crossing, {"objective DestroyPanzer 1"});
	ASSERT_GT(Open, 0);
	EXPECT_LT(Open, Crossing + 30);
	const std::string& Fight = States[Open + 60];
	for (const char* Part : {"SampleShermanMainGun0 on GermanOnRise0", "SamplePanzerMainGun0 on Sherman0", "SamplePanzerBowGun0 on Friend0",
			 "PanzerfaustGun0 of PanzerfaustSoldier0", "MP40Gun0 of GermanOnRise0", "CrossingScript0 waits 573 on Sherman0"})
		EXPECT_NE(Fight.find(Part), std::string::npos) << Part << " in " << Fight;
	// The Panzer's end: its health at 0 or below, then the objective done,
	// the mission won and its complete page, which stays.
	int Fallen = -1;
	for (int i = Open; i < (int)States.size() && Fallen < 0; i++)
	{
		const size_t At = States[i].find("PanzerIV0 at");
		const size_t Health = At == std::string::npos ? At : States[i].find(" health ", At);
		if (Health != std::string::npos && std::atoi(States[i].c_str() + Health + 8) <= 0)
			Fallen = i;
	}
	ASSERT_GT(Fallen, Open) << "the Panzer falls";
	const int Done = FirstLineWith(States, Open, {"objective DestroyPanzer 2"});
	EXPECT_GE(Done, Fallen);
	EXPECT_LE(Done, Fallen + 20) << "the mission looks at the Panzer four times a second";
	const int Won = FirstLineWith(States, Done, {"objective Mission 2"});
	const int Completed = FirstLineWith(States, Done, {"; menu P_Completed" + Profile});
	ASSERT_GT(Won, Done);
	ASSERT_GT(Completed, Done);
	EXPECT_GE(Won - Done, 230) << "the done objective's panel shows four seconds first";
	EXPECT_EQ(FirstLineWith(States, 0, {"objective Mission 3"}), -1) << "never lost";
	EXPECT_EQ(FirstLineWith(States, 0, {"; menu P_Failed"}), -1);
	EXPECT_NE(States.back().find("; menu P_Completed" + Profile), std::string::npos) << States.back();
}
