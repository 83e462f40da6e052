// The mission manager in the loaded mission: the story rules spawned one
// as the level started, and a manager holding records and texts releases
// every one of them when it goes (the sanitizer build sees a leak or a
// double release).
#include "game/rules/MissionManager.h"
#include "engine/game_engine/GameEngineShared.h"
#include "game/rules/GameInfos.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	using MissionManager = FGamePawnTest;

	INT CountManagers(ULevel* Level)
	{
		INT Count = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
			Count += Cast<AjexMissionMan>(Level->Actors[i]) != nullptr;
		return Count;
	}
}

TEST_F(MissionManager, TheStoryRulesSpawnOneAndAManagerReleasesEveryText)
{
	// The mission's level names the story rules, whose start made one.
	ASSERT_NE(Cast<AWargameGameInfo>(World.Info->Game), nullptr);
	EXPECT_EQ(CountManagers(World.Level), 1);
	EXPECT_EQ(AjexMissionMan::GetClassObject()->GetOuter()->GetName(), std::string("Engine"));

	auto* Manager = Make<AjexMissionMan>("MissionManTest");
	ASSERT_NE(Manager, nullptr);
	EXPECT_EQ(Manager->Records.Num, 0);
	INT Empty = 0;
	for (const FMissionTexts* List : {&Manager->TextList0, &Manager->TextList1, &Manager->TextList2, &Manager->TextList3, &Manager->TextList4,
			 &Manager->TextList5})
		for (const FString& Text : *List)
			Empty += Text.Len() == 0;
	EXPECT_EQ(Empty, 120);
	for (INT i = 0; i < 3; i++)
	{
		FMissionRecord Record;
		Record.Name = FString::Printf("Objective%d", i);
		Record.Text = FString::Printf("Reach room %d", i);
		Record.Value = i;
		Manager->Records.AddItem(Record);
	}
	Manager->TextList5[19] = "the last text of the last list";
	Manager->MissionText = "a mission text";
	World.Destroy(Manager);
	// The garbage collection a level runs frees it with everything it
	// held.
	CollectGarbageKeepingAssets();
	EXPECT_EQ(CountManagers(World.Level), 1);
}
