#pragma once
// A level for the sound natives' tests: the play and control natives bound
// to numbers, a recording audio subsystem on the level's engine, a client
// whose viewports make player controllers local, and script classes whose
// hearing events ("ClientHearSound", "AIHearSound", "DemoPlaySound")
// write down what they were given.
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "tests/engine/pawn/ControllerWorld.h"
#include "tests/support/RecordingAudio.h"

#include <string>
#include <vector>

class UCue;
class USound;

constexpr INT NATIVE_PlaySound = 264;
constexpr INT NATIVE_StopAllSoundsActor = 2719;
constexpr INT NATIVE_FadeSound = 2721;
constexpr INT NATIVE_SaveCurrentFadeValue = 2722;
constexpr INT NATIVE_ReturnSavedFadeValue = 2723;
// Test numbers of the natives bound only by name.
constexpr INT NATIVE_PlayOwnedSound = 3900;
constexpr INT NATIVE_PlaySoundCue = 3901;
constexpr INT NATIVE_PlayOwnedSoundCue = 3902;
constexpr INT NATIVE_DemoPlaySound = 3903;
constexpr INT NATIVE_GetSoundDuration = 3904;
constexpr INT NATIVE_GetSoundPitch = 3905;
constexpr INT NATIVE_AdjustSoundPitch = 3906;
constexpr INT NATIVE_StopAllSounds = 3907;
constexpr INT NATIVE_StopSound = 3908;
constexpr INT NATIVE_StopAllMusic = 3909;
constexpr INT NATIVE_StopMusic = 3910;
constexpr INT NATIVE_PlayMusic = 3911;
constexpr INT NATIVE_SetScriptedAudioEffect = 3912;
constexpr INT NATIVE_ClearScriptedAudioEffect = 3913;
constexpr INT NATIVE_SetSoundGainDuringCinematic = 3914;
constexpr INT NATIVE_SetCinematicFadeOutTime = 3915;
constexpr INT NATIVE_SetCinematicFadeInTime = 3916;
constexpr INT NATIVE_ClientHearSound = 3917;

// What a recording player's "ClientHearSound" was given.
struct FClientHeard
{
	APlayerController* Hearer;
	AActor* Maker;
	INT Slot;
	INT Id;
	UObject* Sound;
	FVector SoundLocation;
	FVector Parameters;
	bool bAttenuate;
	bool bLipSync;
	INT Sequence;
};

// The viewports of the client: each makes the player controller whose
// Player it is local.
struct FSoundClient : FClientLink
{
	std::vector<UObject*> Viewports;
	std::vector<AActor*> Actors;
	bool HasClient() override { return !Viewports.empty(); }
	INT GetViewportCount() override { return (INT)Viewports.size(); }
	UObject* GetViewport(INT Index) override { return Index >= 0 && Index < (INT)Viewports.size() ? Viewports[Index] : nullptr; }
	AActor* GetViewportActor(UObject* Viewport) override;
	bool IsViewport(UObject* Player) override;
};

struct SoundHearingWorld : ControllerWorld
{
	static std::vector<FClientHeard> ClientHeard;
	// "Maker Id Sound (location) (parameters) bAttenuate" of each
	// "AIHearSound"; "Sound Slot Volume bNoOverride Radius Pitch bAttenuate
	// bLipSync Sequence" of each "DemoPlaySound".
	static std::vector<std::string> AIHeard;
	static std::vector<std::string> DemoHeard;

	USound* Sound = nullptr;
	FSoundClient Client;
	FRecordingAudioLink Audio;

	void SetUp() override;
	void TearDown() override;

	// A player controller of a recording class at Location, in the level's
	// chain as a player.
	APlayerController* Listener(const TCHAR* Name, const FVector& Location);
	// Makes Player the controller of a viewport of the client.
	void MakeLocal(APlayerController* Player);
	// An AI controller of a recording class.
	AController* AIListener(const TCHAR* Name);
	UClass* DemoRecordingClass();
	UCue* MakeCue(const TCHAR* Name, USound* Only);
	// Runs one native statement on Self; its int result.
	INT RunForInt(UObject* Self, FScriptAssembler& Code);
	FLOAT RunForFloat(UObject* Self, FScriptAssembler& Code);
};
