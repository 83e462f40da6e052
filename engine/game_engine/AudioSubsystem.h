#pragma once
#include "core/object/CoreClasses.h"

class FOutputDevice;
class FSceneNode;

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
	// Loads the sound banks of the map just loaded.
	virtual void LoadMapBanks() {}
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	// The level whose sounds play (the start-up gives it after Init).
	virtual void SetLevel(UObject* Level) { (void)Level; }
	// The frame's listener and volumes: the listener follows the scene
	// node's camera (null: an update without a viewport).
	virtual void Update(FSceneNode* SceneNode) { (void)SceneNode; }
};
