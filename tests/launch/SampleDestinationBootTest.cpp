// The sample soldiers' destination decisions as qoroff boots the mission
// and plays a walk of the test's own (M01_BEACH_flank.input, written by
// tests/launch/replay/make-flank.py): the stored walk's way into room B
// onto the bunker's trigger, a wait behind the ramp while the riflemen
// walk to their unit's new formation places, then on along the room's
// middle past German1's corner (CornerB0, behind the ramp's high end) to
// where that corner no longer covers him, and back. German1, who took
// that corner at his first contact, finds it no longer valid and runs for
// another corner point that covers him from the player's new place; the
// riflemen stand on distinct places of their unit's formation cache, none
// taken as cover.
#include "tests/launch/SampleRunFixture.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "launch/EngineStart.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
	AActor* Named(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
				return Level->Actors[i];
		return nullptr;
	}

	// German1's claim and place and the player's place after every frame
	// while the player's pawn lives, and the state line after the last.
	struct FLook
	{
		FLOAT Time = 0.f;
		FVector Player = FVector(0.f, 0.f, 0.f);
		FVector German = FVector(0.f, 0.f, 0.f);
		UActorLite* Claimed = nullptr;
	};
	struct FDestinationWatch : FRunFrameWatch
	{
		INT LastFrame = 0;
		std::vector<FLook> Frames;
		std::string LastLine;
		void AfterFrame(INT Frame) override
		{
			if (Frame == LastFrame)
			{
				TCHAR Line[4096];
				DescribeStateLine(Line, sizeof(Line));
				LastLine = Line;
			}
			ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
			if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor || !Client->Viewports[0]->Actor->Pawn)
				return;
			auto* German = Cast<AjexPawn>(Named(Level, "German1"));
			if (!German)
				return;
			FLook& Look = Frames.emplace_back();
			Look.Time = Level->GetLevelInfo()->TimeSeconds;
			Look.Player = Client->Viewports[0]->Actor->Pawn->Location;
			Look.German = German->Location;
			Look.Claimed = German->ClaimedNavPoint;
		}
	};

	FLOAT Flat(const FVector& Gap)
	{
		return FVector(Gap.X, Gap.Y, 0.f).Size();
	}

	class FSampleDestinationBootTest : public FSampleRunTest
	{};
}

TEST_F(FSampleDestinationBootTest, AGermanWhoseCornerNoLongerCoversRunsForAnotherAndTheRiflemenStandOnDistinctFormationPlaces)
{
	// The riflemen stand on their places from about 9 s; the walk's stop
	// past the corner comes at about 11 s, and the run ends at 12.7 s,
	// German1 on his new corner and the player on his way back west.
	constexpr INT Frames = 760;
	constexpr FLOAT PastCornerX = 955.f;
	const std::string Walk = std::string(QOR_REPLAY_DIR) + "/M01_BEACH_flank.input";
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	FDestinationWatch Watch;
	Watch.LastFrame = Frames;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Walk, Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ASSERT_EQ(Watch.Frames.size(), (size_t)Frames) << "the player lives through the run";

	size_t Stop = 0;
	while (Stop < Watch.Frames.size() && Watch.Frames[Stop].Player.X < PastCornerX)
		Stop++;
	ASSERT_LT(Stop, Watch.Frames.size()) << "the walk passes the corner";
	auto* First = Cast<ACornerPoint>(Watch.Frames[Stop].Claimed);
	ASSERT_NE(First, nullptr) << "German1 holds a corner point when the player passes it";

	// Within 4 s German1 claims another corner point, one that covers him
	// crouched from where the player then stands, which his first no
	// longer does.
	size_t Moved = Stop;
	while (Moved < Watch.Frames.size() && Watch.Frames[Moved].Claimed == First)
		Moved++;
	ASSERT_LT(Moved, Watch.Frames.size()) << "German1 leaves " << First->GetName();
	const FLook& Decided = Watch.Frames[Moved];
	EXPECT_LE(Decided.Time, Watch.Frames[Stop].Time + 4.f);
	auto* Next = Cast<ACornerPoint>(Decided.Claimed);
	ASSERT_NE(Next, nullptr) << "German1's new point is a corner point";
	EXPECT_TRUE(Next->ProvidesCoverFrom(Decided.Player, AjexPawn::POSTURE_Crouched)) << Next->GetName();
	EXPECT_FALSE(First->ProvidesCoverFrom(Decided.Player, AjexPawn::POSTURE_Crouched)) << First->GetName();

	// He keeps it, holds it as his cover and runs for it.
	auto* German = Cast<AjexPawn>(Named(Level, "German1"));
	ASSERT_NE(German, nullptr);
	AMind* Mind = Cast<AMind>(German->Controller);
	ASSERT_NE(Mind, nullptr);
	ASSERT_NE(Mind->NavigationController, nullptr);
	for (size_t f = Moved; f < Watch.Frames.size(); f++)
		EXPECT_EQ(Watch.Frames[f].Claimed, Next) << "at " << Watch.Frames[f].Time;
	EXPECT_EQ(Next->ClaimedBy, German);
	EXPECT_EQ(German->CoverPoint, Next);
	EXPECT_EQ(First->ClaimedBy, nullptr);
	const bool bArrived = Flat(Watch.Frames.back().German - Next->Location) <= 2.f * German->CollisionRadius;
	if (!bArrived)
	{
		EXPECT_EQ(Mind->NavigationController->Goal, Next);
	}
	EXPECT_LT(Flat(Watch.Frames.back().German - Next->Location), Flat(Decided.German - Next->Location) - 50.f);
	EXPECT_TRUE(Mind->LastDestDecision == 3 || Mind->LastDestDecision == 7) << (INT)Mind->LastDestDecision;

	// The player touched the bunker's trigger on his way in: the riflemen's
	// unit moved on to PathNodeB1, and each rifleman claimed a place of the
	// unit's formation cache around it (not as cover), walked there and
	// stands on it (his walk ended within two radii of it, flat), the two
	// places distinct.
	auto* Leader = Cast<AjexPawn>(Named(Level, "Rifleman0"));
	auto* Mate = Cast<AjexPawn>(Named(Level, "Rifleman1"));
	ASSERT_TRUE(Leader && Mate && Leader->Unit && Leader->Unit == Mate->Unit);
	ASSERT_NE(Leader->Unit->Destination, nullptr);
	EXPECT_STREQ(Leader->Unit->Destination->GetName(), "PathNodeB1");
	auto* UnitController = Cast<AUnitControllerAI>(Leader->Unit->UnitController);
	ASSERT_NE(UnitController, nullptr);
	auto Cached = [&](UActorLite* Point) {
		for (const FFormationNavPoint& Entry : UnitController->FormationNavPointCache)
			if (Entry.NavPoint == Point)
				return true;
		return false;
	};
	for (AjexPawn* Rifleman : {Leader, Mate})
	{
		ASSERT_GT(Rifleman->Health, 0) << Rifleman->GetName();
		auto* Place = Cast<ANavigationPoint>(Rifleman->ClaimedNavPoint);
		ASSERT_NE(Place, nullptr) << Rifleman->GetName();
		EXPECT_EQ(Place->ClaimedBy, Rifleman) << Rifleman->GetName();
		EXPECT_EQ(Rifleman->CoverPoint, nullptr) << Rifleman->GetName();
		EXPECT_TRUE(Cached(Place)) << Place->GetName();
		EXPECT_LE(Flat(Rifleman->Location - Place->Location), 2.f * Rifleman->CollisionRadius) << Rifleman->GetName() << " at " << Place->GetName();
		auto* RiflemanMind = Cast<AMind>(Rifleman->Controller);
		ASSERT_TRUE(RiflemanMind && RiflemanMind->NavigationController) << Rifleman->GetName();
		EXPECT_FALSE(RiflemanMind->NavigationController->IsManeuvering()) << Rifleman->GetName();
	}
	EXPECT_NE(Leader->ClaimedNavPoint, Mate->ClaimedNavPoint);

	// The state line's squads part names each unit's destination.
	EXPECT_TRUE(std::regex_search(Watch.LastLine, std::regex("squads: UnitUSA0 2/2 at \\([^)]*\\) dest PathNodeB1 "))) << Watch.LastLine;
	EXPECT_TRUE(std::regex_search(Watch.LastLine, std::regex(", UnitGerman0 [0-9]/3 at \\([^)]*\\) dest PathNodeB2 "))) << Watch.LastLine;
}
