#include "devkit/game/SampleMissionList.h"
#include "devkit/game/SampleCrossing.h"
#include "devkit/level/MissionMap.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "game/rules/MissionList.h"

void WriteSampleSkirmishMissions(FConfigCache& Cache)
{
	const TCHAR* Missions = MissionListFile;
	const TCHAR* List = MissionListSection;
	const TCHAR* Texts = "NewLocalize.int";
	const TCHAR* Skirmish = "SkrMissionListData";
	// The list's first two German maps and its first American one. A
	// boot on the map finds it as map 0, whose tour of duty goes on to
	// map 1.
	Cache.SetInt(List, "NumberOfSkrMission", 7, Missions);
	for (INT Index : {0, 1, 6})
	{
		TCHAR Key[64];
		const TCHAR* Lists[] = {"SkrMissionNameList4PSP", "SkrMissionNameList4UMD"};
		for (const TCHAR* Name : Lists)
		{
			FormatToBufferSized(Key, sizeof(Key), "%s(%d)", Name, Index);
			Cache.SetString(List, Key, "SKR_SAMPLE", Missions);
		}
		const bool German = Index < 6;
		const TCHAR* Rows[][2] = {{"NameLong", German ? "Sample field (German)" : "Sample field (American)"},
			{"Briefing", German ? "Hold the field against the landing." : "Take the field from its defenders."},
			{"Image", "M01_BEACH"}};
		for (const auto& Row : Rows)
		{
			FormatToBufferSized(Key, sizeof(Key), "%s(%d)", Row[0], Index);
			Cache.SetString(Skirmish, Key, Row[1], Texts);
		}
	}
	Cache.SetString(Skirmish, "BriefingTime", "Reach the objective before the time runs out.", Texts);
	Cache.SetString(Skirmish, "BriefingDefense", "Hold out until the enemy gives up.", Texts);
	Cache.SetString(Skirmish, "BriefingTourOfDuty", "Fight through every objective in turn.", Texts);
}

void WriteSampleMissionList(FConfigCache& Cache)
{
	const TCHAR* Missions = MissionListFile;
	const TCHAR* List = MissionListSection;
	Cache.SetString(List, "MenuMapName4UMD", "MENUMAP0", Missions);
	Cache.SetString(List, "MenuMapName4PSP", "Menumap0", Missions);
	// The beach first; the tank map second, where a profile that has
	// finished the beach goes on (the story page's Continue). Only the
	// offline module has the tanks' classes to play it.
	Cache.SetInt(List, "NumberOfStoryMission", 2, Missions);
	Cache.SetString(List, "StoryMissionNameList4UMD(0)", SampleMissionName, Missions);
	Cache.SetString(List, "StoryMissionNameList4PSP(0)", SampleMissionName, Missions);
	Cache.SetString(List, "StoryMovieNameList4PSP(0)", "-FM_M01.BIK", Missions);
	Cache.SetString(List, "StoryMissionNameList4UMD(1)", SampleCrossingName, Missions);
	Cache.SetString(List, "StoryMissionNameList4PSP(1)", SampleCrossingName, Missions);
	WriteSampleSkirmishMissions(Cache);

	const TCHAR* Texts = "NewLocalize.int";
	const TCHAR* Story = "StoryMissionListData";
	Cache.SetString(Story, "NameLong(0)", "The Beach", Texts);
	Cache.SetString(Story, "Briefing(0)", "Get off the beach and clear the bunker room behind the ramp.", Texts);
	Cache.SetString(Story, "Image(0)", SampleMissionName, Texts);
	Cache.SetString(Story, "Date(0)", "June 6, 1944", Texts);
	Cache.SetString(Story, "NameLong(1)", "The Crossing", Texts);
	Cache.SetString(Story, "Briefing(1)", "Cross the field with the Sherman and destroy the Panzer IV.", Texts);
	Cache.SetString(Story, "Image(1)", SampleCrossingName, Texts);
	Cache.SetString(Story, "Date(1)", "June 7, 1944", Texts);
}
