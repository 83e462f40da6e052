#pragma once

// Installs the launcher's answers to what the mission end and the credits
// ask around the engine (engine/game_engine/MissionEndLink.h): the frame
// finished, a movie played, the drawing state put back, the volatile block
// cycled. The command line's movies are not named through it yet.
void InstallMissionEndLink();
