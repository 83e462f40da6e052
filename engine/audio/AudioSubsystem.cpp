#include "engine/audio/AudioSubsystem.h"

IMPLEMENT_CLASS(UAudioSubsystem, "Engine", "AudioSubsystem", CF_Abstract | CF_Config)

// Scripts see no member of the base.
const FNativeMemberList UAudioSubsystem::MemberList = {"AudioSubsystem", (INT)sizeof(UAudioSubsystem), nullptr, 0};
