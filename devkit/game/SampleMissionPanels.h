#pragma once

class UClass;

// The wargame HUD's answers to the mission's script (devkit/game/
// SampleMissionStory.h), which reaches the player's HUD by these names:
//
//   function MissionObjective(string Text, byte Kind, float Duration)
//   {
//       ObjectiveMessage = Text; ObjectiveKind = Kind;
//       ObjectiveStart = Level.TimeSeconds; ObjectiveDuration = Duration;
//   }
//   function MissionHint(string Text, float Duration)
//   {
//       HintText = ConvertToButtonizedMessage(Text);
//       HintStart = Level.TimeSeconds; HintDuration = Duration;
//   }
//
// The objective's kind is 1 open, 2 completed, 3 failed; a duration of 0
// keeps the panel or the hint, -1 hides it. False when a member is missing.
extern const char SampleMissionObjectiveFunction[];
extern const char SampleMissionHintFunction[];
bool AddSampleMissionPanels(UClass* HUD);
