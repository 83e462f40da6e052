#pragma once
#include "core/base/Types.h"

// What the launcher asks of the engine's audio subsystem: pause and resume
// around a suspend, and its destruction before the game ends or the module
// restarts. The audio subsystem (UAudioSubsystem, and the console's
// UTumsaAudioSubsystem) will implement this and install itself with
// SetAudioSubsystemLink while the engine has it; until then the base class
// stands for "no audio subsystem" and does nothing.
class FAudioSubsystemLink
{
public:
	virtual ~FAudioSubsystemLink() = default;

	virtual void Pause() {}
	virtual void Unpause() {}
	// Destroys the subsystem (the engine then has none).
	virtual void Destroy() {}
};

// The engine's audio subsystem as the launcher sees it; never null.
extern FAudioSubsystemLink* AudioSubsystemLink;
// Installs the audio subsystem's link; null puts the do-nothing base back.
void SetAudioSubsystemLink(FAudioSubsystemLink* Link);
