#pragma once
// The sample mission's two squads as a run of the executables leaves
// them: both listed in the level info's Units with their soldiers, each
// centroid the mean of its living soldiers' standing places, UnitGerman0
// standing on its own, their controllers still holding both waypoints
// (nothing drains them yet), and the state line ending in their part.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "launch/EngineStart.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectSampleSquadsOnTheirCentroids(ULevel* Level, AActor* (*Find)(ULevel*, const char*))
{
	ALevelInfo* Info = Level->GetLevelInfo();
	const struct
	{
		const char* Name;
		const char* Members[3];
		INT Count;
		const char* Destination;
		bool bStandsOnCentroid;
	} Squads[] = {{"UnitUSA0", {"Rifleman0", "Rifleman1"}, 2, "PathNodeA1", false}, {"UnitGerman0", {"German0", "German1", "German2"}, 3, "PathNodeB2", true}};
	std::string Expected = "; squads: ";
	for (const auto& S : Squads)
	{
		SCOPED_TRACE(S.Name);
		auto* Unit = Cast<AUnit>(Find(Level, S.Name));
		ASSERT_NE(Unit, nullptr);
		EXPECT_TRUE(Info->Units.ContainsItem(Unit));
		ASSERT_EQ(Unit->MemberCount, S.Count);
		FVector Sum(0.f, 0.f, 0.f);
		for (INT i = 0; i < S.Count; i++)
		{
			auto* Member = Cast<AjexPawn>(Find(Level, S.Members[i]));
			ASSERT_NE(Member, nullptr) << S.Members[i];
			EXPECT_EQ(Unit->Members[i], Member);
			EXPECT_EQ(Member->Unit, Unit);
			Sum += AUnit::StandingLocation(Member);
		}
		const FVector Mean = Sum * (1.f / (FLOAT)S.Count);
		EXPECT_NEAR(Unit->Centroid.X, Mean.X, 0.05f);
		EXPECT_NEAR(Unit->Centroid.Y, Mean.Y, 0.05f);
		EXPECT_NEAR(Unit->Centroid.Z, Mean.Z, 0.05f);
		EXPECT_EQ(Unit->IsA(AUnitCentroid::GetClassObject()), S.bStandsOnCentroid);
		if (S.bStandsOnCentroid)
			EXPECT_EQ(Unit->Location, Unit->Centroid);
		ASSERT_NE(Unit->Destination, nullptr);
		EXPECT_STREQ(Unit->Destination->GetName(), S.Destination);
		ASSERT_NE(Unit->UnitController, nullptr);
		EXPECT_EQ(Unit->UnitController->Unit, Unit);
		EXPECT_EQ(Unit->UnitController->WaypointQueue.Num, 2);
		char Part[160];
		// The Germans' minds know the player from their first look on; the
		// Americans' know no foe.
		const INT Targets = S.bStandsOnCentroid ? 1 : 0;
		snprintf(Part, sizeof(Part), "%s%s %d/%d at (%.1f, %.1f, %.1f) dest %s %d target%s", S.bStandsOnCentroid ? ", " : "", S.Name, S.Count,
			S.Count, Mean.X, Mean.Y, Mean.Z, S.Destination, Targets, Targets == 1 ? "" : "s");
		Expected += Part;
	}
	TCHAR Line[768];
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
