#include "devkit/game/SampleMissionList.h"
#include "core/config/ConfigCache.h"
#include "game/rules/MissionList.h"

void WriteSampleMissionList(FConfigCache& Cache)
{
	const TCHAR* Missions = MissionListFile;
	const TCHAR* List = MissionListSection;
	Cache.SetString(List, "MenuMapName4UMD", "MENUMAP0", Missions);
	Cache.SetString(List, "MenuMapName4PSP", "Menumap0", Missions);
	Cache.SetInt(List, "NumberOfStoryMission", 1, Missions);
	Cache.SetString(List, "StoryMissionNameList4UMD(0)", "M01_BEACH", Missions);
	Cache.SetString(List, "StoryMissionNameList4PSP(0)", "M01_BEACH", Missions);
	Cache.SetString(List, "StoryMovieNameList4PSP(0)", "-FM_M01.BIK", Missions);
	Cache.SetInt(List, "NumberOfSkrMission", 0, Missions);

	const TCHAR* Texts = "NewLocalize.int";
	const TCHAR* Story = "StoryMissionListData";
	Cache.SetString(Story, "NameLong(0)", "The Beach", Texts);
	Cache.SetString(Story, "Briefing(0)", "Get off the beach and clear the bunker room behind the ramp.", Texts);
	Cache.SetString(Story, "Image(0)", "M01_BEACH", Texts);
	Cache.SetString(Story, "Date(0)", "June 6, 1944", Texts);
}
