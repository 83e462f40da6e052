#pragma once
#include "engine/actor/Actor.h"

// One record of a mission's bookkeeping: two texts and a value, whose
// meaning the mission's script gives (script struct "MissionRecord").
struct FMissionRecord
{
	FString Name;
	FString Text;
	INT Value = 0;
};

// Six lists of twenty texts each.
typedef FString FMissionTexts[20];

// The mission manager ("jexMissionMan" of "Engine"): a mission's
// bookkeeping, all of it kept and run by script. The native class only
// holds its records and texts, builds them empty and releases them when
// it goes: the single text, the six lists (the last first), then every
// record (its second text before its first) and the records' storage, then
// the actor. The game engine asks for its class at every map load, so it
// exists before a map's script spawns one.
class AjexMissionMan : public AActor
{
	DECLARE_CLASS(AjexMissionMan, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/MissionManagerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexMissionMan()
	{}
};
