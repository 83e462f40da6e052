#pragma once

class FConfigCache;

// The sample's mission list "MissionLin.ini" (section "qorPSPMissionList")
// and its texts in "NewLocalize.int": the menu map "MENUMAP0" on the disc
// and "Menumap0" on the development host, one story mission M01_BEACH with
// its movie "-FM_M01.BIK" and its title, briefing, picture and date; no
// skirmish map. Written into Cache, which must admit any file name.
void WriteSampleMissionList(FConfigCache& Cache);
