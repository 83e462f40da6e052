#pragma once
// An audio subsystem that writes each call it gets, with its arguments, to
// one list ("StopSound 7 0.5"; objects by name, "None" for none), and a
// link that gives it to every engine object.
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"

#include <string>
#include <vector>

// Class "RecordingAudio" of package "Engine".
class URecordingAudio : public UAudioSubsystem
{
	DECLARE_CLASS(URecordingAudio, UAudioSubsystem, UObject)
public:
	// The calls of every recording subsystem, oldest first; a test clears
	// it before it starts.
	static std::vector<std::string> Calls;
	// Where the calls go instead, when set (a test's own list of events).
	static std::vector<std::string>* Sink;
	URecordingAudio() {}

	UBOOL Init() override;
	UBOOL SetViewport(UViewport* Viewport) override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	void Update(FSceneNode* SceneNode) override;
	void RegisterSound(USound* Sound) override;
	void UnregisterSound(USound* Sound) override;
	UBOOL PlaySound(AActor* Actor, INT Category, USound* Sound, FLOAT ValueA, FLOAT ValueB, FLOAT ValueC, FLOAT ValueD, FLOAT ValueE,
		void* Buffer, INT BufferSize, INT WordA, INT WordB, INT HandleId) override;
	UBOOL PlayHeardSound(AActor* Actor, USound* Sound, INT Category, INT HandleId, UBOOL LipSync, INT Unused) override;
	UBOOL StopActorSound(AActor* Actor, USound* Sound) override;
	UBOOL StopSoundByName(const TCHAR* Path) override;
	void SetLevel(ULevel* Level) override;
	UBOOL StopSound(INT HandleId, FLOAT FadeSeconds) override;
	void StopNonMusicSounds() override;
	void StopAllSounds(FLOAT FadeSeconds) override;
	void SetCategoryVolume(INT Category, INT Percent) override;
	void AdjustCategoryVolume(INT Category, FLOAT Decibels) override;
	void AdjustSoundPitch(FLOAT Pitch) override;
	INT PlayMusic(const TCHAR* Name, FLOAT FadeSeconds) override;
	INT StopMusic(INT Music, FLOAT FadeSeconds) override;
	INT StopAllMusic(FLOAT FadeSeconds) override;
	void ClearMusicCategory() override;
	void ChangeVoiceChatter(const void* Record, UObject* First, UObject* Second) override;
	void NotePlayerChange() override;
	void LeaveVoiceChat() override;
	void PauseCategory(INT Category) override;
	void ResumeCategory(INT Category) override;
	void FadeSound(INT Percent, INT Category, FLOAT FadeSeconds) override;
	void FadeOutAndStop(INT Category, FLOAT FadeSeconds) override;
	void SaveFadeValue() override;
	void RestoreFadeValue(FLOAT FadeSeconds) override;
	void StopActorSounds(AActor* Actor, INT Category) override;
	void NoteActorDestroyed(AActor* Actor) override;
	UViewport* GetViewport() override;
	void LoadMapBanks() override;
	FLOAT GetSoundDuration(USound* Sound) override;
	void RequestPackageBank(UObject* Object, INT Value) override;
	void UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds) override;
	void ResumeSavedFades() override;
	void RefreshZoneSounds() override;
	void Pause() override;
	void Unpause() override;
	void Destroy() override;

	// What GetViewport answers (SetViewport keeps a non-null one) and what
	// GetSoundDuration answers.
	UViewport* Listener = nullptr;
	FLOAT SoundSeconds = 0.f;
};

// Gives Audio as the audio subsystem of every engine object (any object
// stands for one).
struct FRecordingAudioLink : FEngineAudioLink
{
	UAudioSubsystem* Audio = nullptr;
	UAudioSubsystem* GetAudio(UObject* Engine) override
	{
		(void)Engine;
		return Audio;
	}
};

// A new recording subsystem in the transient package, kept from garbage
// collection (until the object system starts again).
URecordingAudio* NewRecordingAudio();
