#pragma once

class UClass;
class UObject;

// The soldiers' fire through the AI's firing controllers.
//
// The mind's function SampleSoldierFiring(), which its timer calls on every
// look beat: a soldier with a game weapon and no firing controller yet gets
// one (an MG42 gunner's mind an "FiringControllerMG", any other an
// "FiringControllerInfantry") with his pawn and his mind; the mind's enemy
// is handed on as the controller's target ("SetTarget") when it changes.
//
// The infantry controller's script (the machine-gunner's inherits it):
// "SetTarget" stores the target and starts its ramp; each tick runs the
// native tick (the weapon follow-up), then, with a target and a weapon that
// can fire, asks the mind whether it sees or can suppress the target and,
// with a point, aims there (TargetLocation) and asks the weapon to fire
// (its start request; the shot's aim is the controller's, with its
// purposeful misses). Without a point a burst that runs ends.
//
// The controllers' and the minds' aim defaults are set here.
bool AddSampleSoldierFiring(UObject* Package);

// The function's name, which the mind's timer looks up.
extern const char SampleSoldierFiringName[];

// The MG42's answer to "RequiresSpecialMind": true, with the MG42 gunner's
// mind ("jexAI.MindMG42Gunner", loaded by name) in MindClass.
bool AddSampleGunnerMindRequest(UClass* Gun);

// The player's soldier counts the shots fired at him: each "IShotAtYou" a
// firing controller raises on him (a purposeful miss too) adds one to his
// script's ShotAtCount, which the state line shows.
extern const char SampleShotAtCountName[];
bool AddSampleShotAtCount(UClass* PlayerPawn);
