#pragma once
// The wargame HUD's objective panel and a full-screen fade in a booted
// mission's frames: the mission's script sets the panel's fields (a new
// objective for 5 s) and a 2 s fade to black; the panel shows at once,
// the frames darken as the fade goes on and are black once it has run.
// Run on a boot of the sample mission whose frames go to FrameDir, after
// its other checks (it shares their boot and leaves the screen black).
class APlayerController;
class UGameEngine;

void CheckObjectivePanelAndFadeFrames(UGameEngine* Engine, APlayerController* Player, const char* FrameDir);
