#pragma once
#include "core/base/Types.h"

class UAudioSubsystem;
class UObject;

// How the level and the actors reach the engine's audio subsystem
// (engine/audio/AudioSubsystem.h): through their level's engine object.
// The default answers the Audio of that engine object (none for no engine,
// or an engine without sound: NOSOUND, no client); a test may install its
// own.
class FEngineAudioLink
{
public:
	virtual ~FEngineAudioLink() = default;

	// The audio subsystem of the engine object Engine, or none.
	virtual UAudioSubsystem* GetAudio(UObject* Engine);
};

// The link in use; never null.
extern FEngineAudioLink* EngineAudioLink;
// Installs a link; null puts the default back.
void SetEngineAudioLink(FEngineAudioLink* Link);

// The audio subsystem of Engine (a level's Engine), or none.
inline UAudioSubsystem* EngineAudio(UObject* Engine)
{
	return Engine ? EngineAudioLink->GetAudio(Engine) : nullptr;
}
