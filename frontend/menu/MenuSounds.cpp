// The menu manager's cues and music.
#include "frontend/menu/MenuManager.h"
#include "core/containers/CString.h"
#include "core/object/Object.h"
#include "engine/actor/Actor.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"

#include <cstring>

namespace
{
	// RegisterCues copies entry i into Cues[i], so the order here is the slot order and the count
	// must stay in step with MENU_CUE_COUNT.
	const struct
	{
		const TCHAR* Cue;
		const TCHAR* Sound;
	} CueSounds[MENU_CUE_COUNT] = {{"ActionChoice", "UI.Click"}, {"Validate", "UI.Click"}, {"Back", "UI.Back"},
		{"Forward", "UI.Continue"}, {"highlight", "UI.highlight"}, {"failed", "Music.mission_failed"},
		{"succeed", "Music.mission_completed"}, {"menu", "Music.menu"}, {"menu_online", "Music.menu_online"}};

	// A substring test that ignores case: "menu_online" counts as music because it contains
	// "menu", while "highlight" matches none of the three and goes to the cue channel.
	bool IsMusicName(const TCHAR* Name)
	{
		return StrFindNoCase(Name, "failed") || StrFindNoCase(Name, "succeed") || StrFindNoCase(Name, "menu");
	}

	// StopMusic hands both to PumpAudioFades; 30 pumps of 0.007 seconds come to 0.21 seconds.
	constexpr INT StopPumps = 30;
	constexpr FLOAT StopPumpSeconds = 0.007f;
}

USound* FMenuManager::LoadSound(const TCHAR* SoundName)
{
	if (!SoundName || !*SoundName)
		return nullptr;
	return (USound*)UObject::LoadObjectByName(USound::GetClassObject(), nullptr, SoundName, nullptr, LOAD_AllowMissing);
}

void FMenuManager::RegisterCues()
{
	// Sounds of an earlier registration leave the root set first, since overwriting the slots
	// would lose the pointers needed for that.
	ReleaseCues();
	for (INT i = 0; i < MENU_CUE_COUNT; i++)
	{
		Cues[i].Name = CueSounds[i].Cue;
		Cues[i].Sound = LoadSound(CueSounds[i].Sound);
		// Held from collection for as long as the manager keeps it.
		if (Cues[i].Sound)
			UObject::AddToRoot(Cues[i].Sound);
	}
}

void FMenuManager::ReleaseCues()
{
	for (FCue& Cue : Cues)
	{
		if (Cue.Sound)
			UObject::RemoveFromRoot(Cue.Sound);
		Cue = FCue();
	}
}

USound* FMenuManager::CueSound(const TCHAR* Name)
{
	// The match is exact and case-sensitive. A registered cue whose sound did not load answers
	// null here; the name is not then tried as an object name.
	for (const FCue& Cue : Cues)
		if (Cue.Name && strcmp(Cue.Name, Name) == 0)
			return Cue.Sound;
	return LoadSound(Name);
}

bool FMenuManager::CanPlay(APlayerController*& Player, UAudioSubsystem*& Audio) const
{
	// Both outputs are written on every path, so callers may pass uninitialised pointers, but must
	// use them only after a true answer.
	Player = Viewport ? Viewport->Actor : nullptr;
	Audio = Level ? EngineAudio(Level->Engine) : nullptr;
	return Player && Audio;
}

void FMenuManager::PlayCue(const TCHAR* Name)
{
	if (!Name)
		return;
	USound* Sound = CueSound(Name);
	APlayerController* Player;
	UAudioSubsystem* Audio;
	if (!CanPlay(Player, Audio))
		return;
	if (IsMusicName(Name))
	{
		if (GMenuMusicPlaying)
			return;
		Audio->PlayHeardSound(Player, Sound, MENU_MUSIC_CHANNEL, 0, 0, 0);
		GMenuMusicPlaying = 1;
		return;
	}
	Audio->PlayHeardSound(Player, Sound, MENU_CUE_CHANNEL, 0, 0, 0);
}

void FMenuManager::PlayMusic(const TCHAR* Name, bool bForce)
{
	if (!Name)
		return;
	USound* Sound = CueSound(Name);
	APlayerController* Player;
	UAudioSubsystem* Audio;
	// Unlike PlayCue, bForce gets past a set flag, and whatever the name, the sound goes to the
	// music channel.
	if (!CanPlay(Player, Audio) || (GMenuMusicPlaying && !bForce))
		return;
	Audio->PlayHeardSound(Player, Sound, MENU_MUSIC_CHANNEL, 0, 0, 0);
	GMenuMusicPlaying = 1;
}

void FMenuManager::StopMusic(const TCHAR* Name)
{
	// Searches the registered cues with no fallback to LoadSound; an unknown name returns before
	// the flag is touched.
	const FCue* Found = nullptr;
	for (const FCue& Cue : Cues)
		if (Name && Cue.Name && strcmp(Cue.Name, Name) == 0)
			Found = &Cue;
	APlayerController* Player;
	UAudioSubsystem* Audio;
	if (!Found || !CanPlay(Player, Audio))
		return;
	Audio->StopActorSound(Player, Found->Sound);
	GMenuMusicPlaying = 0;
	// The stop takes effect before this returns.
	PumpAudioFades(Audio, (ALevelInfo*)LevelInfo, StopPumps, StopPumpSeconds, StopPumpSeconds);
}
