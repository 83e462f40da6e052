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

	// The volume fades of the sound channels, as the game engine's tick
	// drives them: advancing them (the level info, seconds), the
	// per-frame listener and volume update (a scene node, or null for
	// none), fading one channel to a volume over seconds, keeping the
	// current fade values and fading back to them, putting channels 1 to
	// 19 back to full volume, and the listener's reset after a saved game
	// is loaded.
	virtual void UpdateFades(UObject* LevelInfo, FLOAT DeltaSeconds)
	{
		(void)LevelInfo;
		(void)DeltaSeconds;
	}
	// One step of the sound engine: the frame's listener and volumes, the
	// listener following the scene node's camera (null: no listener).
	virtual void Update(FSceneNode* SceneNode) { (void)SceneNode; }
	virtual void FadeSound(FLOAT Volume, INT Channel, FLOAT Seconds)
	{
		(void)Volume;
		(void)Channel;
		(void)Seconds;
	}
	virtual void SaveFadeValue() {}
	virtual void RestoreFadeValue(FLOAT Seconds) { (void)Seconds; }
	virtual void ResetFades() {}
	virtual void RefreshAfterLoad() {}
};
