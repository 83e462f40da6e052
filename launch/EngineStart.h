#pragma once
#include "core/Types.h"

class PSPFileManager;
class PSPErrorDevice;
class PSPFeedbackContext;

// Engine start-up and the main loop of a boot pass.

// The launcher's plain file manager and its error and warning devices.
extern PSPFileManager     LaunchFileManager;
extern PSPErrorDevice     LaunchErrorDevice;
extern PSPFeedbackContext LaunchWarnDevice;

// The ini files of the build, appended to the command line once.
const TCHAR* IniSwitchesText();

// Brings the engine up for the main loop: the ini switches go onto the
// command line, every native class is registered and the core starts with
// the plain file manager; then the system language is read again.
void InitEngine(INT ArgC, const TCHAR* const* ArgV);

// What the main loop runs every frame with the frame's time; the game
// engine installs its tick here.
extern void (*GameTickHook)(FLOAT DeltaTime);

// Runs frames until the engine's request-exit flag is set: each frame
// lasts at least 0.01 s (slept in 10 ms steps), its time is clamped to
// 0.2 s, the system's callbacks are served and the tick runs.
void MainLoop();
