#pragma once
#include "core/containers/Map.h"
#include "core/containers/String.h"
#include "engine/audio/AudioSubsystem.h"
#include "sound/audio/TumsaAudioSources.h"

struct SndVolumeGroup;

// A bank the audio subsystem has asked for: its upper-case name and
// whether it is loaded (made with the engine allocator).
struct FBankRequest
{
	enum
	{
		Wanted = 0,
		Loaded = 1
	};
	FString Name;
	INT State = Wanted;
};

// One sound the audio subsystem started and has not yet forgotten (made
// with the engine allocator).
struct FPlayingSound
{
	USound* Sound = nullptr;
	// None once StopActorSounds let it play on without its actor.
	AActor* Actor = nullptr;
	INT PlayingId = -1;
	INT HandleId = 0;
	INT Category = 0;
	// 0x100: the actor's lip sync runs with this sound.
	INT Flags = 0;
};

// The audio subsystem over the console's sound engine (package
// "TumsaAudio"): it starts the engine with its data directories and
// language, loads the project "QORAudio", registers the nineteen sound
// categories as the engine's object types in four volume groups, makes the
// listener that follows the player's view and loads the banks of the
// current map. While an object of this class exists, the engine's audio
// link and the launcher's audio link reach it.
class UTumsaAudioSubsystem : public UAudioSubsystem
{
	DECLARE_CLASS(UTumsaAudioSubsystem, UAudioSubsystem, UObject)
public:
	static constexpr INT CategoryCount = 20;
	static constexpr INT FirstCategory = 1;
	static constexpr INT LastCategory = 19;
	static constexpr INT MusicCategory = 13;
	static constexpr INT BankHashSize = 8;

	TArray<FPlayingSound*> PlayingSounds;
	TMap<FString, FBankRequest*> Banks;
	FLOAT FadeDuration[CategoryCount] = {};
	FLOAT FadeElapsed[CategoryCount] = {};
	FLOAT FadeTarget[CategoryCount] = {};
	FLOAT FadeStart[CategoryCount] = {};
	FLOAT FadeLevel[CategoryCount] = {};
	FLOAT SavedTarget[CategoryCount] = {};
	FLOAT SavedRemaining[CategoryCount] = {};
	FLOAT FadeBaseDb[CategoryCount] = {};
	FLOAT StopAfterFade[CategoryCount] = {};
	INT bFadesIdle = 1;
	INT bFadesSaved = 0;
	FTumsaMicrophoneSource Microphone1Callbacks;
	FTumsaMicrophoneSource Microphone2Callbacks;
	SndVolumeGroup* VolumeGroups[4] = {};
	TArray<AActor*> AmbientActors;

	UTumsaAudioSubsystem();
	~UTumsaAudioSubsystem() override;
	static void StaticConstructor(UObject* Defaults) { (void)Defaults; }

	// UObject. The records' sounds are references: a sound that plays
	// stays loaded (music outlives its map).
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// UAudioSubsystem.
	UBOOL Init() override;
	UBOOL SetViewport(UViewport* Viewport) override;
	UViewport* GetViewport() override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	void RegisterSound(USound* Sound) override;
	void UnregisterSound(USound* Sound) override { (void)Sound; }
	void RequestPackageBank(UObject* Object, INT Value) override;
	void LoadMapBanks() override;
	FLOAT GetSoundDuration(USound* Sound) override;
	// Category volumes, pauses and fades (categories outside 1 .. 19 are
	// ignored by the fades and volumes).
	void SetCategoryVolume(INT Category, INT Percent) override;
	void AdjustCategoryVolume(INT Category, FLOAT Decibels) override;
	void PauseCategory(INT Category) override;
	void ResumeCategory(INT Category) override;
	void FadeSound(INT Percent, INT Category, FLOAT FadeSeconds) override;
	void FadeOutAndStop(INT Category, FLOAT FadeSeconds) override;
	void SaveFadeValue() override;
	void RestoreFadeValue(FLOAT FadeSeconds) override;
	void ResumeSavedFades() override;
	void UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds) override;
	void Pause() override;
	void Unpause() override;
	// Playing and stopping.
	UBOOL PlaySound(AActor* Actor, INT Category, USound* Sound, FLOAT ValueA, FLOAT ValueB, FLOAT ValueC, FLOAT ValueD,
		FLOAT ValueE, void* Buffer, INT BufferSize, INT WordA, INT WordB, INT HandleId) override;
	UBOOL PlayHeardSound(AActor* Actor, USound* Sound, INT Category, INT HandleId, UBOOL LipSync, INT Unused) override;
	UBOOL StopActorSound(AActor* Actor, USound* Sound) override;
	UBOOL StopSoundByName(const TCHAR* Path) override;
	UBOOL StopSound(INT HandleId, FLOAT FadeSeconds) override;
	void StopNonMusicSounds() override;
	void StopAllSounds(FLOAT FadeSeconds) override;
	void StopActorSounds(AActor* Actor, INT Category) override;
	void ClearMusicCategory() override;
	// The level's ambient actors: those with an ambient sound, and movers
	// with a mover sound.
	void SetLevel(ULevel* Level) override;
	// An actor going away leaves the ambient actors, its ambient sound
	// stopped.
	void NoteActorDestroyed(AActor* Actor) override;
	// With a scene node, the zone's sounds and the ambient actors around
	// the listener first; then the sound engine's step, then the records of
	// sounds that ended are forgotten (their lip sync stopped) and the
	// others' lip sync runs.
	void Update(FSceneNode* SceneNode) override;
	// The zone sounds are chosen again, with their fade-in, at the next
	// Update with a scene node.
	void RefreshZoneSounds() override;
	// Seconds played of the first record of Actor and Sound (0 none).
	FLOAT GetSoundPosition(AActor* Actor, USound* Sound);

	// Asks for a bank by name (upper-cased) while the request gate is
	// open; a bank asked for before is left as it is.
	void RequestBank(const TCHAR* Name);
	// The banks of the current map ("<map>_nl", "<map>_l", "Music"),
	// loaded at once; the gate is closed afterwards.
	void RequestMapBanks();
	// In map mode, the maps file's entries of the sound project: the map
	// fix ("Fix", kept while levels change) and the entry named after the
	// level the engine has loaded, with their event names (a map holding
	// "ENTRY" loads none). Does nothing in bank mode.
	void LoadMapSounds();
	// Every type at 0 dB, each category's reference volume read back and
	// its fade reset.
	void ResetCategoryVolumes();
	// The engine's data directories: the master and partial "Sounds\" and
	// the language folder under it.
	void SetUpDataDirectories();

	// Stops every sound of a category (none for 0 or 20).
	void StopCategorySounds(INT Category);

	// The category's reference volume in decibels (categories 1 .. 19).
	static FLOAT ReferenceVolume(INT Category);

private:
	void AddRecord(USound* Sound, AActor* Actor, INT PlayingId, INT HandleId, INT Category, INT Flags);
	// Stops a record's sound (fading when FadeSeconds is above 0), then
	// forgets it.
	void StopRecord(INT Index, FLOAT FadeSeconds);
	void ForgetRecord(INT Index);
	void ResetCategoriesButMusic();
	// The category types with their volume groups and callbacks.
	void RegisterCategories();
	void ResetCategoryFade(INT Category);
	// The zone's sounds and the ambient actors in range of the view
	// targets (the listener is the first viewport's player controller).
	void UpdateZoneAndAmbience();
	// Each sound of a zone list, heard at an actor in the ambience
	// category.
	void PlayZoneSounds(const TArray<USound*>& Sounds, AActor* At);
	bool HasRecord(AActor* Actor, USound* Sound) const;
	UBOOL bDestroyed = 0;
};

// The language folder of the system language: "Fra" French, "ESP"
// Spanish, "Int" every other language (and a failed query).
const char* TumsaLanguageFolder();

// Rewrites a map name in place as the audio subsystem takes it: a name
// holding "Menu_01" or "Menu_02" (any case, not after a letter or digit)
// becomes "Menu"; then the name is cut at "_8bit" (any case).
void NormaliseSoundBankMapName(TCHAR* Name, INT Size);

// The audio subsystem object that exists, which the links reach (none).
extern UTumsaAudioSubsystem* TumsaAudioObject;
// 1 from SaveFadeValue to RestoreFadeValue; Init clears it.
extern INT TumsaSavedFadeCounter;
// Whether the audio subsystem has started the sound engine.
bool TumsaAudioInitialised();
// The zone logic as the program starts: no zone or view target seen, the
// first update still to come, no refresh asked for.
void TumsaResetZoneTracking();
// Whether the zone logic has not yet run its first evaluation.
bool TumsaFirstZoneUpdatePending();
// The bank-request gate: open when the program starts, opened and closed
// by the map's bank requests.
bool TumsaBankGateOpen();
// The audio subsystem's copy of the map name, as Init left it.
const TCHAR* TumsaAudioMapName();
// Whether the engine's bank map name holds "menu" (any case, not after a
// letter or digit): the listener of a menu map is its camera.
bool TumsaMapNameHasMenu();
// The handles of the first and second microphone (-1 none), and the
// viewports they follow.
INT TumsaMicrophoneHandle(INT Index);
UViewport* TumsaViewport(INT Index);

// The package "TumsaAudio" in registration order.
typedef UClass* (*FTumsaAudioClassAccessor)();
constexpr INT TumsaAudioClassCount = 1;
extern const FTumsaAudioClassAccessor TumsaAudioClassAccessors[TumsaAudioClassCount];
