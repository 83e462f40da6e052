#include "sound/AudioSubsystemLink.h"

namespace
{
	FAudioSubsystemLink NoAudioSubsystem;
}

// Kept out of the memory image (it points at code).
FAudioSubsystemLink* AudioSubsystemLink = &NoAudioSubsystem;

void SetAudioSubsystemLink(FAudioSubsystemLink* Link)
{
	AudioSubsystemLink = Link ? Link : &NoAudioSubsystem;
}
