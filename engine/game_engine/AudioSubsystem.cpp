/*
 * Registers the audio base class as abstract and configurable.
 */
#include "engine/game_engine/AudioSubsystem.h"

IMPLEMENT_CLASS(UAudioSubsystem, "Engine", "AudioSubsystem", CF_Abstract | CF_Config)
