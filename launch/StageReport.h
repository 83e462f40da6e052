#pragma once
#include "core/base/Types.h"

// The run's stages (QOR_STAGE_REPORT=1; nothing at all otherwise): once a
// frame of the main loop, after its tick, the watcher looks at what the
// state line reads too: the menus' top page, the level, the mission
// manager's records, the local player's squad order, the pawns' health,
// the end of a profile save; and around each movie the launcher plays. On
// each change it prints one line on standard output,
//   "Stage: frame N, <what>" and, with QOR_AUDIO_WAV, " (sound at sample S)"
// (S the stereo frames the run's sound file held then), and asks the
// display to write the next frame presented too (platform/Display.h),
// whose half-size copy it keeps for the contact sheet. The stages, in
// order:
//   "level <map>"               a level was booted or loaded
//   "page <page>"               a menu page came on top (MenuReport.h's names)
//   "mission won" / "mission lost"  the mission complete or failed page opened
//   "objective <name> <value>"  a record of the mission manager changed
//   "squad order at (x, y, z)"  the local player ordered his squad there
//   "killed <pawn>"             a living pawn's health fell to 0 or below
//   "profile <name> saved as save <slot>"  the profile store's save ended
//   "movie <name> started" / "movie <name> ended"
// The stages of a run that goes on in the other module (a module switch)
// go with it in the internal setting QOR_STAGE_RESUME (their pictures in a
// file beside the contact sheet), so that the report covers the whole run.
// At its end (FinishStageReport) the run writes the contact sheet when
// QOR_CONTACT_SHEET names a PNG file (launch/ContactSheet.h), and with the
// sound file prints each stage's loudness over its span of it
// (launch/StageLoudness.h): "Stage sound: frame N, <what>: <level> over
// <seconds> s".

enum EStageKind : INT
{
	STAGE_Page = 0,
	STAGE_Movie = 1,
	STAGE_Level = 2,
	STAGE_Order = 3,
	STAGE_Kill = 4,
	STAGE_Objective = 5,
	STAGE_MissionEnd = 6,
	STAGE_Save = 7,
};

// Whether QOR_STAGE_REPORT is "1".
bool StageReportOn();
// The main loop's look after frame Frame's tick.
void WatchStages(INT Frame);
// A movie the launcher plays (Path as it is played), as it starts and
// once it has ended.
void NoteMovieStage(const TCHAR* Path, UBOOL Started);
// Just before the process becomes the other module.
void HandOverStageReport();
// The run's end: the contact sheet and the stages' loudness.
void FinishStageReport();
// For tests: forgets every stage and what was watched.
void ResetStageReport();
