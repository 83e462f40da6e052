#pragma once
#include "core/base/Types.h"

// What the launcher asks of the engine's audio subsystem
// (engine/audio/AudioSubsystem.h): pause and resume around a suspend, and
// its destroy operation (the sound engine stops; the object stays) before a
// movie, the game's end or a module restart. The default passes each to the
// game engine's audio object and does nothing while there is none; a test
// may install its own.
class FAudioSubsystemLink
{
public:
	virtual ~FAudioSubsystemLink() = default;

	virtual void Pause();
	virtual void Unpause();
	virtual void Destroy();
};

// The link in use; never null.
extern FAudioSubsystemLink* AudioSubsystemLink;
// Installs a link; null puts the default back.
void SetAudioSubsystemLink(FAudioSubsystemLink* Link);
