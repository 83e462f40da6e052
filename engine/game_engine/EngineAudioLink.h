#pragma once
#include "core/base/Types.h"

class AActor;
class UObject;
class ULevel;

// What the level and the actors ask of the engine's audio subsystem (the
// one the engine object holds, UAudioSubsystem in sound/): stopping an
// actor's sounds and forgetting an actor that is gone. The audio
// subsystem installs its own link with SetEngineAudioLink while the engine
// has it; until then the base stands for "no audio subsystem" and does
// nothing.
class FEngineAudioLink
{
public:
	virtual ~FEngineAudioLink() = default;

	// The engine's commands offered to the audio subsystem
	// (UAudioSubsystem::Exec): 1 when it took Cmd.
	virtual UBOOL Exec(const TCHAR* Cmd, class FOutputDevice& Ar)
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	// Stops every sound the actor owns (the actor is being destroyed).
	virtual void StopActorSounds(AActor* Actor, INT Unused)
	{
		(void)Actor;
		(void)Unused;
	}
	// A player was bound to its controller in a network game.
	virtual void NoteNetworkPlayer() {}
	// Removes every entry of the actor from the subsystem's lists.
	virtual void NoteDestroy(AActor* Actor) { (void)Actor; }
	// Stops the actor's sound, fading it out over FadeTime seconds.
	virtual void StopSound(AActor* Actor, FLOAT FadeTime)
	{
		(void)Actor;
		(void)FadeTime;
	}
	// Voice chat: a new chatter record (its two objects beside it) and
	// leaving the chat.
	virtual void ChangeVoiceChatter(const void* Record, UObject* First, UObject* Second)
	{
		(void)Record;
		(void)First;
		(void)Second;
	}
	virtual void LeaveVoiceChat() {}
	// Shutting the subsystem down around a movie and starting it again:
	// its destroy operation; then its init, the level to play and a sound
	// category's volume.
	virtual void ShutDown() {}
	virtual void Init() {}
	virtual void SetLevel(ULevel* Level) { (void)Level; }
	virtual void SetCategoryVolume(INT Category, FLOAT Volume)
	{
		(void)Category;
		(void)Volume;
	}
};

// The engine's audio subsystem as the engine reaches it; never null.
extern FEngineAudioLink* EngineAudioLink;
// Installs the audio subsystem's link; null puts the do-nothing base back.
void SetEngineAudioLink(FEngineAudioLink* Link);
