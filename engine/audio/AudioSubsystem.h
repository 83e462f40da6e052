#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"

class AActor;
class ALevelInfo;
class FOutputDevice;
class FSceneNode;
class ULevel;
class USound;
class UViewport;

// The engine's audio subsystem: the class that "ini:Engine.Engine.AudioDevice"
// names must derive from it. The engine object makes at most one
// (UEngine::CreateAudioSubsystem) and keeps it as its Audio; the console's
// sound-engine subsystem fills the operations in. This base is silent:
// every operation does nothing and answers "no", so that the class stays
// constructible and a caller never needs to know whether sound runs.
//
// A category is a number 1 to 19 given with every played sound (0: the
// default where an operation says so): 4 ambience, 11 the default of
// actor sounds, 13 music, 16 kept like music by the stop-everything
// operations. A handle id is the number the actor natives hand to script
// for a sound they play.
class UAudioSubsystem : public USubsystem
{
	DECLARE_CLASS(UAudioSubsystem, USubsystem, UObject)
public:
	static const FNativeMemberList MemberList;
	UAudioSubsystem() {}

	// Starts sound; true when it runs. Engine start-up calls it once the
	// engine object exists, and again after every movie.
	virtual UBOOL Init() { return 0; }
	// The viewport the listener follows; none is ignored. Always true.
	virtual UBOOL SetViewport(UViewport* Viewport)
	{
		(void)Viewport;
		return 1;
	}
	// The engine's commands, offered before its own: true when taken.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	// One step of the sound engine: the listener follows the frame's scene
	// node (none: no listener moves).
	virtual void Update(FSceneNode* SceneNode) { (void)SceneNode; }
	// A sound whose data was just loaded, and one that goes away.
	virtual void RegisterSound(USound* Sound) { (void)Sound; }
	virtual void UnregisterSound(USound* Sound) { (void)Sound; }
	// Plays Sound for Actor without position. Between the sound and the
	// handle id the effects code passes five numbers, a buffer with its
	// size and two further words, which the sound engine's subsystem
	// ignores. True when it plays.
	virtual UBOOL PlaySound(AActor* Actor, INT Category, USound* Sound, FLOAT ValueA, FLOAT ValueB, FLOAT ValueC, FLOAT ValueD,
		FLOAT ValueE, void* Buffer, INT BufferSize, INT WordA, INT WordB, INT HandleId)
	{
		(void)Actor, (void)Category, (void)Sound, (void)ValueA, (void)ValueB, (void)ValueC, (void)ValueD, (void)ValueE;
		(void)Buffer, (void)BufferSize, (void)WordA, (void)WordB, (void)HandleId;
		return 0;
	}
	// Plays Sound at Actor as the local player hears it, keeping HandleId
	// with it so that StopSound finds it; LipSync asks for the sound's
	// lip-sync records. Unused is 0 from every caller. True when it plays.
	virtual UBOOL PlayHeardSound(AActor* Actor, USound* Sound, INT Category, INT HandleId, UBOOL LipSync, INT Unused)
	{
		(void)Actor, (void)Sound, (void)Category, (void)HandleId, (void)LipSync, (void)Unused;
		return 0;
	}
	// Stops Sound played for Actor (both none: as StopNonMusicSounds); true
	// when found.
	virtual UBOOL StopActorSound(AActor* Actor, USound* Sound)
	{
		(void)Actor, (void)Sound;
		return 0;
	}
	// Stops the sound of that path name; true when found.
	virtual UBOOL StopSoundByName(const TCHAR* Path)
	{
		(void)Path;
		return 0;
	}
	// The level whose sounds play.
	virtual void SetLevel(ULevel* Level) { (void)Level; }
	// Stops the sound of a handle id, fading it out; true when found.
	virtual UBOOL StopSound(INT HandleId, FLOAT FadeSeconds)
	{
		(void)HandleId, (void)FadeSeconds;
		return 0;
	}
	// Stops every sound but the music's categories (13 and 16).
	virtual void StopNonMusicSounds() {}
	// Stops every sound but the music's categories, fading them out.
	virtual void StopAllSounds(FLOAT FadeSeconds) { (void)FadeSeconds; }
	// A category's volume in percent, 0 to 100.
	virtual void SetCategoryVolume(INT Category, INT Percent) { (void)Category, (void)Percent; }
	virtual void AdjustCategoryVolume(INT Category, FLOAT Decibels) { (void)Category, (void)Decibels; }
	// The pitch of every sound, and what it is (0 here).
	virtual void AdjustSoundPitch(FLOAT Pitch) { (void)Pitch; }
	virtual FLOAT GetSoundPitch() { return 0.f; }
	// Music by name ('.' already made '_'), and stopping it: a value for
	// script, 0 here.
	virtual INT PlayMusic(const TCHAR* Name, FLOAT FadeSeconds)
	{
		(void)Name, (void)FadeSeconds;
		return 0;
	}
	virtual INT StopMusic(INT Music, FLOAT FadeSeconds)
	{
		(void)Music, (void)FadeSeconds;
		return 0;
	}
	virtual INT StopAllMusic(FLOAT FadeSeconds)
	{
		(void)FadeSeconds;
		return 0;
	}
	// Stops what plays in the music category.
	virtual void ClearMusicCategory() {}
	// Voice chat: a new chatter record (its two objects beside it), a
	// player bound in a network game, and leaving the chat.
	virtual void ChangeVoiceChatter(const void* Record, UObject* First, UObject* Second) { (void)Record, (void)First, (void)Second; }
	virtual void NotePlayerChange() {}
	virtual void LeaveVoiceChat() {}
	// Whether loaded sample data should be cut down (it stays as stored).
	virtual UBOOL WantsReducedSamples() { return 0; }
	virtual void PauseCategory(INT Category) { (void)Category; }
	virtual void ResumeCategory(INT Category) { (void)Category; }
	// Fades a category to Percent (0 to 100) over FadeSeconds.
	virtual void FadeSound(INT Percent, INT Category, FLOAT FadeSeconds) { (void)Percent, (void)Category, (void)FadeSeconds; }
	virtual void FadeOutAndStop(INT Category, FLOAT FadeSeconds) { (void)Category, (void)FadeSeconds; }
	// Keeps the categories' fade values, and fades back to them.
	virtual void SaveFadeValue() {}
	virtual void RestoreFadeValue(FLOAT FadeSeconds) { (void)FadeSeconds; }
	// Stops the sounds Actor plays in Category (0: every category).
	virtual void StopActorSounds(AActor* Actor, INT Category) { (void)Actor, (void)Category; }
	// Forgets every entry of an actor that is being destroyed.
	virtual void NoteActorDestroyed(AActor* Actor) { (void)Actor; }
	virtual UViewport* GetViewport() { return nullptr; }
	// Loads the sound banks of the map just loaded.
	virtual void LoadMapBanks() {}
	// Seconds of a sound whose data the sound engine knows; 0 here.
	virtual FLOAT GetSoundDuration(USound* Sound)
	{
		(void)Sound;
		return 0.f;
	}
	// Asks for the bank of Object's package.
	virtual void RequestPackageBank(UObject* Object, INT Value) { (void)Object, (void)Value; }
	// Advances the category fades by a frame.
	virtual void UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds) { (void)LevelInfo, (void)DeltaSeconds; }
	// After travel: the fades kept before it start again.
	virtual void ResumeSavedFades() {}
	// The zones' ambient sounds taken up again (after a saved game loads).
	virtual void RefreshZoneSounds() {}
	// Around a suspend of the console.
	virtual void Pause() {}
	virtual void Unpause() {}
};
