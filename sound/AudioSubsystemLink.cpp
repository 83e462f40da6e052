/*
 * Asks GameEngineLink for the audio object on every call instead of keeping a pointer, so an
 * object that appears, changes or goes away is picked up at the next pause, unpause or destroy.
 */
#include "sound/AudioSubsystemLink.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/GameEngineLink.h"

namespace
{
	FAudioSubsystemLink GameEngineAudio;
}

// Kept out of the memory image (it points at code).
FAudioSubsystemLink* AudioSubsystemLink = &GameEngineAudio;

void FAudioSubsystemLink::Pause()
{
	if (UAudioSubsystem* Audio = GameEngineLink->GetAudio())
		Audio->Pause();
}

void FAudioSubsystemLink::Unpause()
{
	if (UAudioSubsystem* Audio = GameEngineLink->GetAudio())
		Audio->Unpause();
}

void FAudioSubsystemLink::Destroy()
{
	if (UAudioSubsystem* Audio = GameEngineLink->GetAudio())
		Audio->Destroy();
}

void SetAudioSubsystemLink(FAudioSubsystemLink* Link)
{
	AudioSubsystemLink = Link ? Link : &GameEngineAudio;
}
