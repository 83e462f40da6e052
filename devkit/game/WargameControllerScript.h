#pragma once

class UObject;

// The wargame player controller in the sample ("WargamePlayerController"
// of "jexGameplay"), which the story rules' "Login" makes: its native
// AssignTickRate (name ClassName, byte Rate, optional name ActorTag), its
// view natives and events (WargameViewScript.h), START's pause menu
// (SamplePauseMenu.h) and its defaults
// (a weapon pitch limit of 8000, the view restore's rates, the focus
// camera's swing, the free look's limits, no lock-on). False when a member
// is missing.
bool AddWargameControllerScript(UObject* Package);
