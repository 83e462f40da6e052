#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// The sample mission's own script: "BeachMissionScript", a triggered
// script of the scripted-event package. Its Tick runs the service
// (NativeTickTS), its BeginPlay keeps it ticking while the mission stands
// paused, its Trigger sets its Tag back to SavedTag (which ends an event
// wait). Its ACTION_ConsoleCommand runs a command through the local
// player's controller; its checkpoint answers (ACTION_Save_KVO,
// ACTION_Load_KVO2) send "CHECKPOINT_SAVE_KVO" or "CHECKPOINT_LOAD_KVO",
// clear their request and ask for the unpause a second back, so that the
// same service call lifts the pause it set. SetObjective writes one
// record a name into the level's mission manager ("ReachBunker" 1 while
// the bunker is the open objective, 2 once reached). Its time line is the
// level's (GetAbsoluteTime) and it speaks no voice-over
// (IsMyVoiceOverFinished answers true). The state code and the death
// state: devkit/game/SampleMissionStory.h.
extern const char SampleMissionScriptClassName[];
extern const char SampleBunkerEventName[];
extern const char SampleBunkerObjectiveName[];
constexpr int SampleBunkerObjectiveValue = 2;

class FScriptAssembler;
class UProperty;
// Script code shared by the mission's script and the objective marker:
// "foreach AllActors(class'jexMissionMan', M) break; if (M != None) {"
// (the answer is the jump to patch at the block's end), and
// "M.Records[Index]" as a member's context.
int EmitFindMissionManager(FScriptAssembler& Code, UProperty* Manager);
void EmitMissionRecord(FScriptAssembler& Code, UProperty* Manager, UProperty* Records, UProperty* Index);

class UFunction;
// The objective panel's kinds of record, as the missions' scripts show them.
constexpr unsigned char SampleObjectiveOpen = 1, SampleObjectiveCompleted = 2, SampleObjectiveFailed = 3;
// "WaitForAbsoluteTime(GetAbsoluteTime() + Seconds);"
void EmitWaitSeconds(FScriptAssembler& Code, UFunction* WaitForTime, UFunction* GetAbsoluteTime, float Seconds);
// "ShowObjective(Record, Text, Kind, Duration);"
void EmitShowObjective(FScriptAssembler& Code, UFunction* Show, const char* Record, const char* Text, unsigned char Kind, float Duration);

// Builds the class in Package (the scripted-event package, whose
// TriggeredScript natives are declared); false when a member is missing.
bool AddSampleMissionScript(UObject* Package);

// The bunker trigger in room B, on the way the stored walk takes past the
// doorway, and the mission's script actor.
constexpr FVector SampleBunkerTriggerAt(790.f, 256.f, 64.f);
constexpr float SampleBunkerTriggerRadius = 40.f;
constexpr float SampleBunkerTriggerHeight = 96.f;
constexpr FVector SampleMissionScriptAt(64.f, 448.f, 64.f);

// "MissionScript0" of the class above and "BunkerTrigger0" (an engine
// trigger for players whose Event is "BunkerReached") in the mission map;
// nothing without the class in memory.
void PlaceSampleMissionScript(UObject* Package, ULevel* Level, ALevelInfo* Info);
