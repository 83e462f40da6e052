#pragma once
// The sample mission's script on the stored walk (the sight boot test's
// run of M01_BEACH.input): the watch notes after every frame whether the
// player's pawn touches the bunker trigger and whether the state line
// carries the mission script's objective record; the check then asks
// for no record while the player walks room A and the record from the
// script's tick after the pawn first touches the trigger on, with the
// script's event wait over and its Tag given back.
#include "engine/actor/Actor.h"
#include "engine/actor/Triggers.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/MissionManager.h"
#include "game/scripts/TriggeredScript.h"
#include "launch/EngineStart.h"
#include "launch/RepeatableRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct FMissionScriptWatch : FRunFrameWatch
{
	struct FFrame
	{
		bool bTouching = false;
		bool bRecord = false;
		FLOAT PlayerX = 0.f;
	};
	std::vector<FFrame> Frames;

	static AActor* FindNamed(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
				return Level->Actors[i];
		return nullptr;
	}

	void AfterFrame(INT Frame) override
	{
		(void)Frame;
		FFrame& F = Frames.emplace_back();
		UGameEngine* Engine = GameEngineObject;
		ULevel* Level = Engine ? Engine->CurrentLevel : nullptr;
		APlayerController* Player = Engine && Engine->Client && Engine->Client->Viewports.Num ? Engine->Client->Viewports[0]->Actor : nullptr;
		AActor* Trigger = Level ? FindNamed(Level, "BunkerTrigger0") : nullptr;
		if (Player && Player->Pawn && Trigger)
		{
			F.PlayerX = Player->Pawn->Location.X;
			for (INT i = 0; i < Trigger->Touching.Num; i++)
				F.bTouching |= Trigger->Touching[i] == (AActor*)Player->Pawn;
		}
		TCHAR Line[2048];
		DescribeStateLine(Line, sizeof(Line));
		F.bRecord = std::string(Line).find(", objective ReachBunker 2") != std::string::npos;
	}
};

inline void ExpectSampleMissionScriptRan(const FMissionScriptWatch& Watch, ULevel* Level)
{
	const std::vector<FMissionScriptWatch::FFrame>& Frames = Watch.Frames;
	ASSERT_FALSE(Frames.empty());
	size_t Touch = 0;
	while (Touch < Frames.size() && !Frames[Touch].bTouching)
		Touch++;
	ASSERT_LT(Touch, Frames.size()) << "the walk reaches the bunker trigger";
	EXPECT_GT(Frames[Touch].PlayerX, 640.f) << "in room B, past the doorway";
	// The touch comes in the player's move, after the script's own tick of
	// that frame: the trigger gives the script its Tag back at once, and
	// the script's next tick (the next frame) ends the wait and writes the
	// record.
	for (size_t i = 0; i <= Touch; i++)
		EXPECT_FALSE(Frames[i].bRecord) << "no record up to the touch, frame " << i;
	for (size_t i = Touch + 1; i < Frames.size(); i++)
		EXPECT_TRUE(Frames[i].bRecord) << "the record from the script's tick after the touch on, frame " << i << " (touch at " << Touch << ")";
	INT Records = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (auto* Manager = Cast<AjexMissionMan>(Level->Actors[i]))
			Records += Manager->Records.Num;
	EXPECT_EQ(Records, 1) << "the script writes its record once";
	auto* Script = Cast<ATriggeredScript>(FMissionScriptWatch::FindNamed(Level, "MissionScript0"));
	ASSERT_NE(Script, nullptr);
	EXPECT_EQ(Script->Tag, Script->SavedTag) << "the trigger gave the script its Tag back";
	ASSERT_NE(Script->StateFrame, nullptr);
	EXPECT_EQ(Script->StateFrame->LatentAction, 0) << "the event wait is over";
}
