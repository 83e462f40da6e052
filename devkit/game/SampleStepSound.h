#pragma once

class UObject;

// The soldiers' footsteps of the sample disc: the sample soldier's
// "WalkForward" (devkit/level/SampleSoldier.h) carries a step-sound notify
// at each footfall (SampleStepTimes of the cycle), of the script class
// "SampleStepSound" of the soldier's package, whose "Notify" event plays
// the bank's "StepTone" (devkit/sound/SampleSound.h) from the walking
// actor. The game base package's script parts must be in memory; without
// the sample soldier nothing is added. False when the bank lacks the tone.
bool AddSampleStepSound();

// Where in the walk's cycle (0 to 1) the two feet come down.
constexpr float SampleStepTimes[2] = {0.25f, 0.75f};
