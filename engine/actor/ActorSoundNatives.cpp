/*
 * Gives scripts their sound, music and fade calls. The natives that need the audio subsystem first
 * read their operands and step past the end of the parameter list, and only then ask AudioOf for
 * it. Without a subsystem they do nothing or answer a fixed fallback, yet the stream is already in
 * place for the next statement. Loading a sound works without the subsystem: it turns the sound's
 * name into a cue name and looks that object up. The table at the end ties lookup names to the
 * functions.
 */
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/actor/InfoActors.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/Cue.h"
#include "engine/audio/I3DL2Listener.h"
#include "engine/audio/Sound.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"

#include <cstring>

// The actor's natives for sounds and cues.

namespace
{
	// The package that holds every sound cue.
	constexpr const TCHAR* CuePackagePrefix = "EVERYTHING.";
}

FString CueNameOfSound(const TCHAR* SoundName)
{
	FString Name(CuePackagePrefix);
	// Only the first '.' is sought. A null name is handled like one without a '.': the result is
	// the prefix alone.
	const TCHAR* Dot = SoundName ? strchr(SoundName, '.') : nullptr;
	if (!Dot)
		return Name;
	// The name follows whole, its first '.' made '_': Pkg.Group.Snd is
	// EVERYTHING.Pkg_Group.Snd.
	const INT At = Name.Len() + (INT)(Dot - SoundName);
	// The index was taken before this append, while Len() still gave the prefix's length: 11 for
	// the prefix plus 3 for Pkg puts the '.' at 14. An index also stays valid if appending moves
	// the characters, which a pointer into them would not.
	Name += SoundName;
	Name.Data[At] = '_';
	return Name;
}

DWORD AActor::execLoadSound(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FStringParm SoundName;
	ReadStringParm(Stack, SoundName);
	Stack.SkipEndOfParms();
	// An empty name answers null without a lookup; the operands are already consumed by then.
	if (!(*SoundName)[0])
		return PutObject(Result, nullptr);
	const FString CueName = CueNameOfSound(*SoundName);
	UObject* Found = UObject::DynamicLoadObject(*CueName, UCue::GetClassObject(), 1);
	// An object of that name that is not a UCue is answered as null.
	return PutObject(Result, Cast<UCue>(Found));
}

namespace
{
	// The audio subsystem of the actor's running level: none for an actor
	// outside one (a default object, a level being torn down), which then
	// acts as without sound.
	UAudioSubsystem* AudioOf(UObject* Context)
	{
		// The cast is unchecked, so these natives must run on an actor. Both level pointers are
		// tested before GetAudio is called.
		AActor* Self = (AActor*)Context;
		return Self->Level && Self->OwningLevel ? Self->GetAudio() : nullptr;
	}

	DWORD execGetSoundDuration(UObject* Context, FFrame& Stack, void* Result)
	{
		USound* Sound = Cast<USound>(Stack.ReadObjectParm());
		Stack.SkipEndOfParms();
		UAudioSubsystem* Audio = AudioOf(Context);
		// Zero stands alike for a null sound, an object that is not a USound and a missing
		// subsystem.
		return PutFloat(Result, Sound && Audio ? Audio->GetSoundDuration(Sound) : 0.f);
	}

	DWORD execGetSoundPitch(UObject* Context, FFrame& Stack, void* Result)
	{
		Stack.SkipEndOfParms();
		UAudioSubsystem* Audio = AudioOf(Context);
		// The fallback is 1 and not 0, so a script that multiplies by the pitch sees no change.
		return PutFloat(Result, Audio ? Audio->GetSoundPitch() : 1.f);
	}

	DWORD execAdjustSoundPitch(UObject* Context, FFrame& Stack, void*)
	{
		const FLOAT Pitch = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->AdjustSoundPitch(Pitch);
		return NR_NoValue;
	}

	// FadeSound(FadeTime, Target, Mode): the target percent and the
	// category, in the order the subsystem takes them.
	DWORD execFadeSound(UObject* Context, FFrame& Stack, void*)
	{
		// The reads follow the script's order, not that of the call below. Swapping them would
		// decode the float's bytecode as an integer.
		const FLOAT FadeTime = Stack.ReadFloatParm();
		const INT Target = Stack.ReadIntParm();
		const BYTE Mode = Stack.ReadByteParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->FadeSound(Target, Mode, FadeTime);
		return NR_NoValue;
	}

	DWORD execSaveCurrentFadeValue(UObject* Context, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->SaveFadeValue();
		return NR_NoValue;
	}

	DWORD execReturnSavedFadeValue(UObject* Context, FFrame& Stack, void*)
	{
		// Unlike the save, which takes no operand, the restore gets its value from the script and
		// hands it on unchanged.
		const FLOAT Value = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->RestoreFadeValue(Value);
		return NR_NoValue;
	}

	DWORD execStopAllSoundsActor(UObject* Context, FFrame& Stack, void*)
	{
		AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
		Stack.SkipEndOfParms();
		// The subsystem comes from the calling actor, not from Target. A Target that is not an
		// actor is passed on as null.
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->StopActorSounds(Target, 0);
		return NR_NoValue;
	}

	DWORD execStopAllSounds(UObject* Context, FFrame& Stack, void*)
	{
		const FLOAT FadeTime = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->StopAllSounds(FadeTime);
		return NR_NoValue;
	}

	// The handle is the number a play answered.
	DWORD execStopSound(UObject* Context, FFrame& Stack, void*)
	{
		const INT Handle = Stack.ReadIntParm();
		const FLOAT FadeTime = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		// The subsystem alone interprets the handle; no range is checked here, and the same holds
		// for StopMusic.
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->StopSound(Handle, FadeTime);
		return NR_NoValue;
	}

	DWORD execStopAllMusic(UObject* Context, FFrame& Stack, void*)
	{
		const FLOAT FadeTime = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->StopAllMusic(FadeTime);
		return NR_NoValue;
	}

	// The handle is the number PlayMusic answered.
	DWORD execStopMusic(UObject* Context, FFrame& Stack, void*)
	{
		const INT Handle = Stack.ReadIntParm();
		const FLOAT FadeTime = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		if (UAudioSubsystem* Audio = AudioOf(Context))
			Audio->StopMusic(Handle, FadeTime);
		return NR_NoValue;
	}

	// PlayMusic(Song, FadeInTime, optional Extra): the song's name with
	// every '.' made '_'; -1 when the command line says "nomusic".
	DWORD execPlayMusic(UObject* Context, FFrame& Stack, void* Result)
	{
		// An FString of its own is used because the characters are rewritten below.
		FString Song;
		ReadStringParm(Stack, Song);
		const FLOAT FadeInTime = Stack.ReadFloatParm();
		(void)Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		// Tested only after all operands are consumed, the unused third one included, so a muted
		// game still leaves the stream at the right place.
		if (ParseSwitch(GetCommandLineText(), "nomusic"))
			return PutInt(Result, -1);
		// Every '.' changes here, so A.B.C becomes A_B_C, whereas CueNameOfSound changes just the
		// first one.
		for (INT i = 0; i < Song.Len(); i++)
			if (Song.Data[i] == '.')
				Song.Data[i] = '_';
		UAudioSubsystem* Audio = AudioOf(Context);
		// A missing subsystem answers 0, which a script can tell from the -1 given for "nomusic".
		return PutInt(Result, Audio ? Audio->PlayMusic(*Song, FadeInTime) : 0);
	}

	// The effect's class is looked up and its default object tested for a
	// reverb description; no audio setting changes.
	DWORD execSetScriptedAudioEffect(UObject* Context, FFrame& Stack, void*)
	{
		FString EffectClass;
		ReadStringParm(Stack, EffectClass);
		(void)Stack.ReadFloatParm();
		(void)Stack.ReadFloatParm();
		(void)Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		// The name and the three numbers have been consumed by now, so leaving early does not
		// disturb the script.
		if (!AudioOf(Context) || EffectClass.Len() == 0)
			return NR_NoValue;
		// A name that loads something other than a class skips the block.
		if (UClass* Class = Cast<UClass>(UObject::DynamicLoadObject(*EffectClass, UClass::GetClassObject(), 1)))
		{
			UObject* Defaults = Class->GetDefaultObject();
			(void)(Defaults && Defaults->IsA(UI3DL2Listener::GetClassObject()));
		}
		return NR_NoValue;
	}

	DWORD execClearScriptedAudioEffect(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	// The three cinematic settings take their number and do nothing.
	DWORD execTakesOneFloat(UObject*, FFrame& Stack, void*)
	{
		(void)Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	// One function can serve the three cinematic names because each takes a single float. A native
	// with other operands needs its own function, or the stream would be left in the wrong place.
	// New rows go above the all-null row.
	FNativeRow SoundNatives[] = {
		{"intAActorexecLoadSound", &AActor::execLoadSound, nullptr},
		{"intAActorexecGetSoundDuration", &execGetSoundDuration, nullptr},
		{"intAActorexecGetSoundPitch", &execGetSoundPitch, nullptr},
		{"intAActorexecAdjustSoundPitch", &execAdjustSoundPitch, nullptr},
		{"intAActorexecFadeSound", &execFadeSound, nullptr},
		{"intAActorexecSaveCurrentFadeValue", &execSaveCurrentFadeValue, nullptr},
		{"intAActorexecReturnSavedFadeValue", &execReturnSavedFadeValue, nullptr},
		{"intAActorexecStopAllSoundsActor", &execStopAllSoundsActor, nullptr},
		{"intAActorexecStopAllSounds", &execStopAllSounds, nullptr},
		{"intAActorexecStopSound", &execStopSound, nullptr},
		{"intAActorexecStopAllMusic", &execStopAllMusic, nullptr},
		{"intAActorexecStopMusic", &execStopMusic, nullptr},
		{"intAActorexecPlayMusic", &execPlayMusic, nullptr},
		{"intAActorexecSetScriptedAudioEffect", &execSetScriptedAudioEffect, nullptr},
		{"intAActorexecClearScriptedAudioEffect", &execClearScriptedAudioEffect, nullptr},
		{"intAActorexecSetSoundGainDuringCinematic", &execTakesOneFloat, nullptr},
		{"intAActorexecSetCinematicFadeOutTime", &execTakesOneFloat, nullptr},
		{"intAActorexecSetCinematicFadeInTime", &execTakesOneFloat, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorSoundNative(const TCHAR* Name)
{
	return FindNativeRow(SoundNatives, Name);
}
