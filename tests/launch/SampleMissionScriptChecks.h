#pragma once
// The sample mission's script on the stored walk (the sight boot test's
// run of M01_BEACH.input), which never presses Square: the watch notes
// after every frame whether the player's pawn touches the bunker trigger
// and which of the bunker objective's records the state line carries; the
// check then asks for the open objective from the end of the squad's walk
// at the mission's start (within its first two seconds, while the player
// stands) on and never the completed one, although the walk crosses the trigger: the
// script still waits for the squad's command (Fire blocked), so it awaits
// no bunker yet.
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
		bool bOpen = false;
		bool bReached = false;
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
		F.bOpen = std::string(Line).find(", objective ReachBunker 1") != std::string::npos;
		F.bReached = std::string(Line).find(", objective ReachBunker 2") != std::string::npos;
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
	// The squad's walk comes first; from its end on the objective is open.
	size_t Opened = 0;
	while (Opened < Frames.size() && !Frames[Opened].bOpen)
		Opened++;
	EXPECT_GT(Opened, 30u) << "the squad walks before the objective";
	EXPECT_LT(Opened, 120u) << "the walk takes the first two seconds";
	for (size_t i = 0; i < Frames.size(); i++)
	{
		if (i >= Opened)
		{
			EXPECT_TRUE(Frames[i].bOpen) << "the open objective's record, frame " << i;
		}
		EXPECT_FALSE(Frames[i].bReached) << "no bunker before the squad's command, frame " << i << " (touch at " << Touch << ")";
	}
	INT Records = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (auto* Manager = Cast<AjexMissionMan>(Level->Actors[i]))
			Records += Manager->Records.Num;
	EXPECT_EQ(Records, 1) << "one record a name";
	auto* Script = Cast<ATriggeredScript>(FMissionScriptWatch::FindNamed(Level, "MissionScript0"));
	ASSERT_NE(Script, nullptr);
	EXPECT_NE(Script->Tag, FName("BunkerReached", FNAME_Find)) << "no event awaited";
	ASSERT_NE(Script->StateFrame, nullptr);
	EXPECT_EQ(Script->StateFrame->LatentAction, LATENT_ScriptWaitForInterceptedKeys) << "the wait for the squad's command";
	EXPECT_EQ(Script->InterceptKeys, 0x40) << "the command's key, not yet pressed";
	EXPECT_LE(Script->SaveRequestTime, 0.f) << "no checkpoint before the command";
}
