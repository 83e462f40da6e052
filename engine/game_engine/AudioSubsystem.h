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
	// Saved games: a load silences everything and runs the fades out
	// before the level is refilled.
	virtual void StopAllSounds() {}
	// Frees the channel the front end's music plays on.
	virtual void ResetChannel13() {}
	// Advances the channel fades by DeltaSeconds of LevelInfo's clock.
	virtual void UpdateFades(UObject* LevelInfo, FLOAT DeltaSeconds)
	{
		(void)LevelInfo;
		(void)DeltaSeconds;
	}
	// One step of the sound engine: the frame's listener and volumes, the
	// listener following the scene node's camera (null: no listener).
	virtual void Update(FSceneNode* SceneNode) { (void)SceneNode; }
};
