#pragma once
#include "core/object/CoreClasses.h"

class FOutputDevice;

// The base of the engine's audio subsystem: the class that
// "ini:Engine.Engine.AudioDevice" names must derive from it. The engine
// makes one with UEngine::CreateAudioSubsystem and keeps it as its Audio;
// the console's audio subsystem fills in the operations. This base is
// silent: it listens through no viewport and takes no command.
class UAudioSubsystem : public USubsystem
{
	DECLARE_CLASS(UAudioSubsystem, USubsystem, UObject)
public:
	UAudioSubsystem() {}

	// Brings sound up for the current map.
	virtual UBOOL Init() { return 1; }
	// The viewport the listener follows (null: none).
	virtual void SetViewport(UObject* Viewport) { (void)Viewport; }
	virtual UObject* GetViewport() { return nullptr; }
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
};
