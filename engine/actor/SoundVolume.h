#pragma once
#include "engine/actor/Volumes.h"

// A volume of the game base package ("jexBase") with ambience of its own:
// while the listening player's pawn stands in it, the audio subsystem
// plays one of its two sound lists in place of the zone's.
class ASoundVolume : public AVolume
{
	DECLARE_CLASS(ASoundVolume, AVolume, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/SoundVolumeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ASoundVolume()
	{}
};

// The class with its member list, as the game base package registers it.
UClass* RegisterSoundVolumeClass();
