#pragma once

class UClass;

// The player controller's button execs in the sample (the controls bind
// them, tools/MakeSampleData.cpp):
//
//   exec function AbsPause(bool bPause)
//   {
//       if (bPause) Level.Pauser = self; else Level.Pauser = None;
//   }
//   exec function ButtonDown(int Button) { if (Button >= 0 && Button < 12) ButtonHeld[Button] = 1; }
//   exec function ButtonUp(int Button) { if (Button >= 0 && Button < 12) ButtonHeld[Button] = 0; }
//
// AbsPause is the mission script's pause around a checkpoint ("abspause
// true" and "abspause false"). The twelve ButtonHeld bytes are the pad's
// buttons in the order SampleButtonIndex gives; a triggered script's
// button waits read them. Square's "CommandPressd", the squad's command, is
// the base player controller's (devkit/game/SampleSquadOrders.h).
// False when a member is missing.
bool AddSampleControllerButtons(UClass* Controller);

// The ButtonHeld byte of each pad button.
enum ESampleButtonIndex
{
	SAMPLE_BUTTON_Triangle = 0,
	SAMPLE_BUTTON_Circle = 1,
	SAMPLE_BUTTON_Cross = 2,
	SAMPLE_BUTTON_Square = 3,
	SAMPLE_BUTTON_Up = 4,
	SAMPLE_BUTTON_Right = 5,
	SAMPLE_BUTTON_Down = 6,
	SAMPLE_BUTTON_Left = 7,
	SAMPLE_BUTTON_L = 8,
	SAMPLE_BUTTON_R = 9,
	SAMPLE_BUTTON_Select = 10,
	SAMPLE_BUTTON_Start = 11,
};
