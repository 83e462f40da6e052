#pragma once
// The wargame HUD's texts with buttons in a booted mission's frames: the
// hint the script puts up, "Press %actionCommandPressd to command your
// squad" as the mission's opening hint reads, boxed with the Square key's
// picture inside the sentence (a kept picture), and a context-use message
// the HUD's script answers with "Press %actionFire to fire", shown with
// the R button's name and converted once while its text stays. Run on a
// boot of the sample mission whose frames go to FrameDir, after its other
// checks (it shares their boot).
class APlayerController;
class UGameEngine;

void CheckHintAndContextFrames(UGameEngine* Engine, APlayerController* Player, const char* FrameDir);
