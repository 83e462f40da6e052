#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ATank;
class ULevel;
class UObject;

// The tank map's triggered script ("CrossingScript0", of the class
// SampleCrossingScript, a TriggeredScript of the scripted-event package), which sends the Sherman on along three more nodes once its AI
// has brought it to the goal:
//
//   auto state Drive
//   {
//   Begin:
//       ACTION_WaitForTankMoveTo(Tank, DriveGoal);   // the AI's drive ends
//       ACTION_VehicleFollowPath(Tank, PathTags);    // 'TankPath1' .. 'TankPath3'
//       ACTION_WaitForTankMoveTo(Tank, PathEnd);     // within 600 of the last
//       Tank.Controller.FocalPoint = FaceAt.Location;
//       ACTION_WaitForTankRotateToward(Tank);        // it faces the Panzer
//       Warn("Sherman0 arrived at TankPath3");
//   }
//
// The three path nodes ("PathNodeT1" .. "PathNodeT3", plain path nodes
// tagged "TankPath1" .. "TankPath3") lie north of the AI's route, beyond
// its claims' cone while the AI drives; the last leg is longer than the
// move wait's 600 units, so that the rotate wait starts while the tank
// still drives and ends once it has stopped on the last node and turned.
extern const char SampleCrossingScriptClassName[];
extern const char SampleCrossingArrivalText[];
constexpr int SampleCrossingPathNodes = 3;
constexpr FVector SampleCrossingPathAt[SampleCrossingPathNodes] = {
	FVector(2000.f, 2150.f, 0.f),
	FVector(1500.f, 2350.f, 0.f),
	FVector(800.f, 2300.f, 0.f),
};

// The path nodes' names and tags ("PathNodeT1", "TankPath1", ...), for
// the map's points.
const char* SampleCrossingPathNodeName(int Index);
const char* SampleCrossingPathTag(int Index);

// Builds the class into Package (the scripted-event package, whose
// TriggeredScript natives are declared: the map may not call its natives
// from a class of its own); false when a member is missing.
bool AddSampleCrossingScript(UObject* Package);

// Places "CrossingScript0" of the class above for Sherman (driven to
// "PathNodeGoal" by its AI) and Panzer (what it faces at the end); the
// path nodes are placed. Nothing without the class in memory.
void PlaceSampleCrossingScript(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer);
