#include "engine/audio/Sound.h"
#include "core/files/FileManager.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/WaveFormat.h"

#include <cstring>

IMPLEMENT_CLASS(USound, "Engine", "Sound", CF_SmallObject | CF_Resource)

#define NATIVE_MEMBER_CLASS USound
#define NATIVE_MEMBER_NAME "Sound"
#define NATIVE_MEMBER_FILE "engine/audio/SoundMembers.inc"
#include "core/object/NativeMemberRows.inc"

// Kept out of the memory image: the sound engine never runs inside one
// (its subsystem starts after an image is saved or restored).
UAudioSubsystem* GlobalAudio = nullptr;

namespace
{
	// From this archive version on, a thrown-away text comes before the
	// sound's data; from LipSyncVersion on, other sounds store their
	// lip-sync bytes.
	constexpr INT SourceTextVersion = 35;
	constexpr INT LipSyncVersion = 21;
}

void FSoundData::Load()
{
	const bool WasOnDisk = SavedPos > 0 && SavedAr;
	TLazyArray::Load();
	if (Num == 0)
	{
		Owner->Duration = 0.f;
		if (GlobalAudio)
			GlobalAudio->RegisterSound(Owner);
		return;
	}
	if (!WasOnDisk)
		return;
	Owner->Duration = GetPeriod();
	if (GlobalAudio)
		GlobalAudio->RegisterSound(Owner);
}

FLOAT FSoundData::GetPeriod()
{
	if (Owner->FileType == USound::WaveType())
	{
		TLazyArray::Load();
		FWaveFormat Format;
		return ParseWave(GetData(), Num, Format) ? WaveDuration(Format) : 0.f;
	}
	if (!GlobalAudio)
		return 0.f;
	TLazyArray::Load();
	return GlobalAudio->GetSoundDuration(Owner);
}

USound::USound() : Data(this),
				   bHasLipSync(0),
				   Duration(-1.f),
				   AuxHandle(0),
				   PackageWord(0),
				   AuxFloat1(1.f),
				   AuxFloat2(0.f),
				   AuxFloat3(0.f),
				   AuxInt(0),
				   EventId(0),
				   SoundScriptRun{}
{
}

FName USound::EventType()
{
	return FName("TumsaEvent");
}

FName USound::GeneratedType()
{
	return FName("TumsaGen");
}

FName USound::WaveType()
{
	return FName("TUMSA");
}

FString USound::LipSyncPath() const
{
	FString Path("../LipSyncData/");
	Path += Outer ? Outer->GetName() : "None";
	Path += "/";
	Path += GetName();
	Path += ".LS";
	return Path;
}

void USound::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar << FileType;
	if (!Ar.IsLoading && !Ar.IsSaving)
		return;
	// A text the engine no longer uses: skipped when read, written empty.
	// It is written only where it will be read (version 35 on), so that a
	// sound saved at an older version loads back the same.
	const bool HasSourceText = Ar.LicenseeVer >= SourceTextVersion;
	if (FileType == EventType())
	{
		if (HasSourceText)
		{
			FString Skipped;
			Ar << Skipped;
		}
		Data.Unload();
		Ar << PackageWord << bHasLipSync;
		if (Ar.IsLoading)
		{
			LipSyncData.Empty();
			if (bHasLipSync)
			{
				const FString Path = LipSyncPath();
				if (GlobalFileManager && GlobalFileManager->FileSize(*Path) > 0)
					LoadLipSyncFile(*Path);
				if (LipSyncData.Num == 0)
					bHasLipSync = 0;
			}
		}
		Ar << EventId;
		return;
	}
	if (HasSourceText)
	{
		FString Skipped;
		Ar << Skipped;
	}
	Ar << Data;
	Ar << PackageWord;
	if (Ar.LicenseeVer >= LipSyncVersion)
		Ar << LipSyncData;
	else if (Ar.IsLoading)
		LipSyncData.Empty();
	EventId = -1;
}

void USound::Destroy()
{
	if (GlobalAudio)
		GlobalAudio->UnregisterSound(this);
	UObject::Destroy();
}

UBOOL USound::LoadLipSyncFile(const TCHAR* Path)
{
	if (LoadFileToArray(LipSyncData, Path))
		return 1;
	// A read that failed part of the way keeps nothing.
	LipSyncData.Empty();
	return 0;
}

void USound::CopyLipSync(void* Dest)
{
	if (Dest && LipSyncData.Num > 0)
		memcpy(Dest, LipSyncData.GetData(), (size_t)LipSyncData.Num);
}

FLOAT USound::GetDuration()
{
	if (Duration < 0.f)
		Duration = Data.GetPeriod();
	return Duration;
}
