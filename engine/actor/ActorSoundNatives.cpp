#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/audio/Cue.h"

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
	const TCHAR* Dot = SoundName ? strchr(SoundName, '.') : nullptr;
	if (!Dot)
		return Name;
	// The name follows whole, its first '.' made '_': Pkg.Group.Snd is
	// EVERYTHING.Pkg_Group.Snd.
	const INT At = Name.Len() + (INT)(Dot - SoundName);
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
	if (!(*SoundName)[0])
		return PutObject(Result, nullptr);
	const FString CueName = CueNameOfSound(*SoundName);
	UObject* Found = UObject::DynamicLoadObject(*CueName, UCue::GetClassObject(), 1);
	return PutObject(Result, Cast<UCue>(Found));
}

namespace
{
	FNativeRow SoundNatives[] = {
		{"intAActorexecLoadSound", &AActor::execLoadSound, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorSoundNative(const TCHAR* Name)
{
	return FindNativeRow(SoundNatives, Name);
}
