#pragma once
// The sample mission's two squads as a run of the executables leaves
// them after Frames frames: both listed in the level info's Units with
// their soldiers, each centroid the mean of its living soldiers' standing
// places, UnitGerman0 standing on its own, both driven by the unit AI's
// infantry controller; the American one working off its waypoints (the
// riflemen stand within the threat radius of each), the German one at its
// destination with the formation cache around it (the point first, with
// its sight, and the room's four corner points in it), put at 0.6 by its
// soldiers' surprise at the player and recovered to 0 by frame 360; and
// the state line ending in their part.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "launch/EngineStart.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectSampleSquadsOnTheirCentroids(ULevel* Level, INT Frames, AActor* (*Find)(ULevel*, const char*))
{
	ALevelInfo* Info = Level->GetLevelInfo();
	const struct
	{
		const char* Name;
		const char* Members[3];
		INT Count;
		const char* Destination;
		bool bStandsOnCentroid;
	} Squads[] = {{"UnitUSA0", {"Rifleman0", "Rifleman1"}, 2, "PathNodeB1", false}, {"UnitGerman0", {"German0", "German1", "German2"}, 3, "PathNodeB2", true}};
	std::string Expected = "; squads: ";
	for (const auto& S : Squads)
	{
		SCOPED_TRACE(S.Name);
		auto* Unit = Cast<AUnit>(Find(Level, S.Name));
		ASSERT_NE(Unit, nullptr);
		EXPECT_TRUE(Info->Units.ContainsItem(Unit));
		ASSERT_EQ(Unit->MemberCount, S.Count);
		FVector Sum(0.f, 0.f, 0.f);
		std::string Walking;
		for (INT i = 0; i < S.Count; i++)
		{
			auto* Member = Cast<AjexPawn>(Find(Level, S.Members[i]));
			ASSERT_NE(Member, nullptr) << S.Members[i];
			EXPECT_EQ(Unit->Members[i], Member);
			EXPECT_EQ(Member->Unit, Unit);
			Sum += AUnit::StandingLocation(Member);
			if (IsSoldierOnHisWay(Member))
			{
				char Place[96];
				snprintf(Place, sizeof(Place), "%s%s (%.1f, %.1f)", Walking.empty() ? " walking " : " ", S.Members[i], Member->Location.X,
					Member->Location.Y);
				Walking += Place;
			}
		}
		const FVector Mean = Sum * (1.f / (FLOAT)S.Count);
		// The unit's AI places the centroid at its half-second beat: while a
		// member walks (the squad's walk at the mission's start), it stands
		// where the members were then, within half a second's walk.
		const FLOAT Near = Walking.empty() ? 0.05f : 0.5f * 400.f / (FLOAT)S.Count;
		EXPECT_NEAR(Unit->Centroid.X, Mean.X, Near);
		EXPECT_NEAR(Unit->Centroid.Y, Mean.Y, Near);
		EXPECT_NEAR(Unit->Centroid.Z, Mean.Z, Near);
		EXPECT_EQ(Unit->IsA(AUnitCentroid::GetClassObject()), S.bStandsOnCentroid);
		if (S.bStandsOnCentroid)
		{
			EXPECT_EQ(Unit->Location, Unit->Centroid);
		}
		ASSERT_NE(Unit->Destination, nullptr);
		auto* Controller = Cast<AUnitControllerAIInfantry>(Unit->UnitController);
		ASSERT_NE(Controller, nullptr);
		EXPECT_EQ(Controller->Unit, Unit);
		// The Americans' queue: the doorway node (until the next second's
		// check; PathNodeB1 waits for the bunker's trigger), then empty.
		const std::string Destination = Unit->Destination->GetName();
		if (S.bStandsOnCentroid)
		{
			EXPECT_EQ(Destination, S.Destination);
			EXPECT_EQ(Controller->WaypointQueue.Num, 0);
			const TArray<FFormationNavPoint>& Cache = Controller->FormationNavPointCache;
			ASSERT_GT(Cache.Num, 4);
			EXPECT_EQ(Cache[0].NavPoint, Unit->Destination);
			EXPECT_EQ(Cache[0].Flags, 1u);
			INT Corners = 0;
			for (INT i = 0; i < Cache.Num; i++)
				Corners += Cache[i].NavPoint && Cache[i].NavPoint->IsA(ACornerPoint::GetClassObject());
			EXPECT_EQ(Corners, 4);
			// The surprise at the player put the unit at 0.6 within the first
			// tenth of a second, the surprises at the riflemen on the minds'
			// first look beat (half a second) again; it recovers at 0.5 a
			// second to 0.
			if (Frames >= 360)
			{
				EXPECT_EQ(Controller->SuppressionLevel, 0.f);
				EXPECT_GT(Controller->SuppressionEndTime, 0.f);
			}
			else
			{
				EXPECT_GT(Controller->SuppressionLevel, 0.f);
				EXPECT_LT(Controller->SuppressionLevel, 0.6f - 0.5f * 0.4f);
			}
		}
		else if (Destination == "PathNodeDoor")
			EXPECT_EQ(Controller->WaypointQueue.Num, 1) << "PathNodeB1 held back for the bunker's trigger";
		else
		{
			EXPECT_EQ(Destination, S.Destination);
			EXPECT_LE(Controller->WaypointQueue.Num, 1);
		}
		char Part[224];
		// The Germans' minds know the player from their first look on, and
		// the two riflemen German0 sees in room A; the riflemen know German0.
		const INT Targets = S.bStandsOnCentroid ? 3 : 1;
		const FVector At = Walking.empty() ? Mean : Unit->Centroid;
		snprintf(Part, sizeof(Part), "%s%s %d/%d at (%.1f, %.1f, %.1f) dest %s %d target%s suppression %.2f cache %d", S.bStandsOnCentroid ? ", " : "",
			S.Name, S.Count, S.Count, At.X, At.Y, At.Z, Destination.c_str(), Targets, Targets == 1 ? "" : "s",
			(double)Controller->SuppressionLevel, Controller->FormationNavPointCache.Num);
		Expected += Part;
		Expected += Walking;
	}
	TCHAR Line[1280];
	DescribeGameState(Line, sizeof(Line));
	// The squads' part, which the minds' and the mission's parts follow.
	std::string Text = Line;
	size_t Mission = Text.rfind("; minds: ");
	if (Mission == std::string::npos)
		Mission = Text.rfind("; mission ");
	if (Mission != std::string::npos)
		Text.resize(Mission);
	ASSERT_GE(Text.size(), Expected.size());
	EXPECT_EQ(Text.substr(Text.size() - Expected.size()), Expected) << Line;
}
