#pragma once

class FConfigCache;

// The sample's mission list "MissionLin.ini" (section "qorPSPMissionList")
// and its texts in "NewLocalize.int": the menu map "MENUMAP0" on the disc
// and "Menumap0" on the development host, one story mission M01_BEACH with
// its movie "-FM_M01.BIK" and its title, briefing, picture and date, and
// the skirmish maps. Written into Cache, which must admit any file name.
void WriteSampleMissionList(FConfigCache& Cache);
// The skirmish map "SKR_SAMPLE" as skirmish maps 0 and 1 (German: a tour
// of duty's first two) and 6 (American) with their titles, briefings and picture, and the three
// modes' briefings (section "SkrMissionListData").
void WriteSampleSkirmishMissions(FConfigCache& Cache);
