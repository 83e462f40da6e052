/*
 * Runs the sound engine for the game: it starts it, sets up the sound categories and viewports,
 * and loads the banks that the map and its sound packages ask for. The constructor installs the
 * links through which the engine and the launcher find the object, and Init does the real start,
 * in which later steps build on earlier ones. Bank names collect in Banks until LoadMapBanks works
 * through those still wanted. Much of the state sits in namespace variables that outlive the
 * object, so the constructor and Destroy each reset part of it.
 */
#include "sound/audio/TumsaAudioSubsystem.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "platform/ImageSection.h"
#include "platform/SystemEvents.h"
#include "sound/AudioSubsystemLink.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndDataPath.h"

#include <cctype>
#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS_FULL(UTumsaAudioSubsystem, "TumsaAudio", "TumsaAudioSubsystem", CF_Config, "System",
	&UTumsaAudioSubsystem::StaticConstructor)

// The object the links reach: it lives in the engine heap, so it goes
// with the memory image and is forgotten with the heap at a reboot.
ENGINE_IMAGE_DATA UTumsaAudioSubsystem* TumsaAudioObject = nullptr;
// Out of the image: the sound engine starts after a memory image is saved
// or restored.
INT TumsaSavedFadeCounter = 0;

const FTumsaAudioClassAccessor TumsaAudioClassAccessors[TumsaAudioClassCount] = {&UTumsaAudioSubsystem::GetClassObject};

namespace
{
	constexpr INT MapNameSize = 256;

	// The sound engine is started after a memory image is saved or restored
	// (by the map's Init), so none of this belongs in the image.
	bool Initialised = false;
	UViewport* Viewports[2] = {};
	FLOAT ReferenceVolumes[UTumsaAudioSubsystem::CategoryCount] = {};
	INT MicrophoneHandles[2] = {-1, -1};
	// Non-zero while RequestBank accepts names. It starts open, so a sound registered before Init
	// can already ask for its package's bank; RequestMapBanks closes it once the map's own banks
	// are loaded.
	BYTE BankGate = 1;
	TCHAR MapName[MapNameSize] = "";

	// The volume group of each category (index 0 unused).
	constexpr INT CategoryGroups[UTumsaAudioSubsystem::CategoryCount] = {
		0, 1, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 3, 0, 1, 1, 2, 2, 2, 2};

	// While the subsystem exists, the engine's actors and the launcher
	// reach it through these.
	class FTumsaEngineAudioLink : public FEngineAudioLink
	{
	public:
		UAudioSubsystem* GetAudio(UObject* Engine) override { return Engine ? TumsaAudioObject : nullptr; }
	};
	class FTumsaLauncherAudioLink : public FAudioSubsystemLink
	{
	public:
		void Pause() override
		{
			// The link is a static object and can be called while no subsystem exists, so each
			// call looks the object up again.
			if (TumsaAudioObject)
				TumsaAudioObject->Pause();
		}
		void Unpause() override
		{
			if (TumsaAudioObject)
				TumsaAudioObject->Unpause();
		}
		void Destroy() override
		{
			if (TumsaAudioObject)
				TumsaAudioObject->Destroy();
		}
	};
	FTumsaEngineAudioLink EngineLink;
	FTumsaLauncherAudioLink LauncherLink;

	void UpperCase(TCHAR* Text)
	{
		// The cast to unsigned char matters: toupper is undefined for negative values, which a
		// plain char above 127 may give.
		for (; *Text; Text++)
			*Text = (TCHAR)toupper((unsigned char)*Text);
	}

	// Where Pattern (any case) starts in Text with no letter or digit
	// before it, or null.
	const TCHAR* FindWordStart(const TCHAR* Text, const TCHAR* Pattern)
	{
		// A match inside a word is skipped and the search goes on one character later. For "menu",
		// "SubMenu" gives null, while "Sub_Menu" gives the position of "Menu", since an underscore
		// is neither letter nor digit.
		for (const TCHAR* At = StrFindNoCase(Text, Pattern); At; At = StrFindNoCase(At + 1, Pattern))
			if (At == Text || !isalnum((unsigned char)At[-1]))
				return At;
		return nullptr;
	}
}

const char* TumsaLanguageFolder()
{
	int Language = -1;
	if (PlatformGetSystemLanguage(&Language) != 0)
		return "Int";
	if (Language == 2)
		return "Fra";
	if (Language == 3)
		return "ESP";
	return "Int";
}

void NormaliseSoundBankMapName(TCHAR* Name, INT Size)
{
	if (!Name || Size <= 0)
		return;
	// This comes before the suffix cut, and replaces the whole name: "Menu_01_8bit" becomes "Menu"
	// and has no suffix left, while "Dam_8bit" only loses its suffix and becomes "Dam".
	if (FindWordStart(Name, "Menu_01") || FindWordStart(Name, "Menu_02"))
		StrCopyBounded(Name, Size, "Menu");
	if (TCHAR* Cut = (TCHAR*)StrFindNoCase(Name, "_8bit"))
		*Cut = 0;
}

bool TumsaAudioInitialised() { return Initialised; }
bool TumsaBankGateOpen() { return BankGate != 0; }
const TCHAR* TumsaAudioMapName() { return MapName; }

bool TumsaMapNameHasMenu() { return FindWordStart(SoundBankMapName, "menu") != nullptr; }
INT TumsaMicrophoneHandle(INT Index) { return Index == 0 || Index == 1 ? MicrophoneHandles[Index] : -1; }
UViewport* TumsaViewport(INT Index) { return Index == 0 || Index == 1 ? Viewports[Index] : nullptr; }

FLOAT UTumsaAudioSubsystem::ReferenceVolume(INT Category)
{
	// The bounds check also covers index 0, which belongs to no category; such calls get 0.
	return Category >= FirstCategory && Category <= LastCategory ? ReferenceVolumes[Category] : 0.f;
}

UTumsaAudioSubsystem::UTumsaAudioSubsystem()
{
	Banks.Empty();
	Initialised = false;
	Viewports[0] = Viewports[1] = nullptr;
	// From here the links can reach the object, although the sound engine does not run until Init.
	TumsaAudioObject = this;
	SetEngineAudioLink(&EngineLink);
	SetAudioSubsystemLink(&LauncherLink);
}

UTumsaAudioSubsystem::~UTumsaAudioSubsystem()
{
	// Either condition is enough: banks may have been requested without Init ever having
	// succeeded, and their request objects still have to be freed.
	if (Initialised || Banks.Num())
		UTumsaAudioSubsystem::Destroy();
	AmbientActors.Empty();
	for (FPlayingSound* Record : PlayingSounds)
		EngineDelete(Record);
	PlayingSounds.Empty();
	// A newer object takes over TumsaAudioObject in its constructor. In that case the links now
	// serve that object and must stay installed.
	if (TumsaAudioObject == this)
	{
		TumsaAudioObject = nullptr;
		if (EngineAudioLink == &EngineLink)
			SetEngineAudioLink(nullptr);
		if (AudioSubsystemLink == &LauncherLink)
			SetAudioSubsystemLink(nullptr);
	}
}

UBOOL UTumsaAudioSubsystem::Init()
{
	// 1. A saved fade is forgotten, even when sound already runs.
	TumsaSavedFadeCounter = 0;
	// 2.
	if (Initialised)
		return 1;
	// 3.
	if (!SND_fn_bInitSound3D(nullptr))
		return 0;
	SND_fn_vSetMasterDirectory("Sounds\\");
	// 4.
	SND_fn_vSetLanguage(TumsaLanguageFolder());
	// 5.
	SND_fn_vSetMicroCallbacks(&Microphone1Callbacks);
	MicrophoneHandles[0] = SND_fn_lCreateMicro();
	// 6. Sound-engine units: one is 100 engine units.
	const SndRollOff RollOff = {3.f, -1.f, 10.f, 29.f};
	SND_fn_vSetDefaultSoundRollOff(&RollOff);
	// 7.
	for (SndVolumeGroup*& Group : VolumeGroups)
		Group = SND_fn_pCreateVolumeGroup();
	// 8.
	RegisterCategories();
	// 9.
	PollSystemCallbacks();
	// 10. Without the project events resolve to none and nothing plays.
	SND_fn_bLoadProject("QORAudio");
	// 11.
	SetUpDataDirectories();
	// 12.
	Initialised = true;
	GlobalAudio = this;
	// 13.
	NormaliseSoundBankMapName(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE);
	StrCopyBounded(MapName, MapNameSize, SoundBankMapName);
	// 14.
	RequestMapBanks();
	// 15.
	PollSystemCallbacks();
	// For an "ENTRY" map RequestMapBanks returns early, so this call is the one that loads banks
	// requested by packages. For other maps it tries again those that are still wanted.
	LoadMapBanks();
	if (IsOfflineBuild())
	{
		// The vehicle build keeps these two silent until the first zone
		// evaluation fades them in.
		FadeSound(0, 11, 0.f);
		FadeSound(0, 4, 0.f);
	}
	return 1;
}

UBOOL UTumsaAudioSubsystem::SetViewport(UViewport* Viewport)
{
	// Null and the all-ones pointer both mean no viewport; they are accepted without changing
	// anything.
	if (!Viewport || Viewport == (UViewport*)(intptr_t)-1)
		return 1;
	// Two slots are filled in order of arrival. A third, different viewport replaces the first
	// slot: after A, B and C the slots hold C and B.
	if (!Viewports[0])
		Viewports[0] = Viewport;
	else if (Viewport == Viewports[0] || Viewport == Viewports[1])
		return 1;
	else if (Viewports[1])
		Viewports[0] = Viewport;
	else
	{
		// The sound engine has one microphone: this one gets none (-1).
		Viewports[1] = Viewport;
		if (SND_fn_bIsSound3DInitialised())
		{
			SND_fn_vSetMicroCallbacks(&Microphone2Callbacks);
			MicrophoneHandles[1] = SND_fn_lCreateMicro();
		}
	}
	return 1;
}

UViewport* UTumsaAudioSubsystem::GetViewport()
{
	return Viewports[0];
}

void UTumsaAudioSubsystem::RegisterCategories()
{
	// The types are created in category order because their returned ids are not kept: every later
	// call uses the category number as the type's id. Category 13 (music) is alone in group 0 and
	// category 12 alone in group 3. The groups must exist by now.
	for (INT Category = FirstCategory; Category <= LastCategory; Category++)
		SND_fn_lCreateSoundObjectType(&TumsaCategorySource, VolumeGroups[CategoryGroups[Category]]);
	for (INT Category = FirstCategory; Category <= LastCategory; Category++)
	{
		SND_fn_vSetRetNameSoundObjectType(Category, &TumsaCategorySource);
		SND_fn_vSetRetRollOffSoundObjectType(Category, &TumsaCategorySource);
	}
	ResetCategoryVolumes();
}

void UTumsaAudioSubsystem::ResetCategoryFade(INT Category)
{
	// The reference is read back from the sound engine, so callers set the type's volume first.
	// The fade then rests at 100 percent with no time left to run.
	ReferenceVolumes[Category] = SND_fn_xGetSoundObjectTypeVolume(Category);
	FadeDuration[Category] = 0.f;
	FadeElapsed[Category] = 0.f;
	FadeTarget[Category] = FadeStart[Category] = FadeLevel[Category] = SavedTarget[Category] = 100.f;
	StopAfterFade[Category] = 0.f;
}

void UTumsaAudioSubsystem::ResetCategoryVolumes()
{
	SND_fn_vSetAllSoundObjectTypesVolume(0.f);
	for (INT Category = FirstCategory; Category <= LastCategory; Category++)
		ResetCategoryFade(Category);
}

void UTumsaAudioSubsystem::SetUpDataDirectories()
{
	// Clearing first keeps the directories from piling up when Init runs again after Destroy.
	SND_fn_vClearDataDirectories();
	SND_fn_vSetMasterDirectory("Sounds\\");
	SND_fn_vAddPartialDirectory("Sounds\\");
	char Language[64];
	snprintf(Language, sizeof(Language), "Sounds\\%s\\", TumsaLanguageFolder());
	SND_fn_vAddPartialDirectory(Language);
}

void UTumsaAudioSubsystem::RequestBank(const TCHAR* Name)
{
	if (!BankGate || !Name || !*Name)
		return;
	FString Upper(Name);
	// The upper-case name is the map's key, so "Music" and "MUSIC" count as one request.
	UpperCase(Upper.Data);
	if (Banks.Find(Upper))
		return;
	// Banks holds only the pointer; the request belongs to this object until Destroy deletes it.
	FBankRequest* Request = new (EC_EngineNew) FBankRequest;
	Request->Name = Upper;
	Banks.Add(Upper, Request);
}

void UTumsaAudioSubsystem::RequestMapBanks()
{
	// The comparison is case-sensitive. The early return leaves the gate as it was and the
	// category volumes untouched.
	if (strstr(MapName, "ENTRY"))
		return;
	BankGate = 1;
	RequestBank(*FString::Printf("%s_nl", SoundBankMapName));
	RequestBank(*FString::Printf("%s_l", SoundBankMapName));
	RequestBank("Music");
	LoadMapBanks();
	BankGate = 0;
	// Music is left out so that its volume and any fade in progress carry on across the change of
	// banks.
	for (INT Category = FirstCategory; Category <= LastCategory; Category++)
		if (Category != MusicCategory)
		{
			SND_fn_vSetSoundObjectTypeVolume(Category, 0.f);
			ResetCategoryFade(Category);
		}
}

void UTumsaAudioSubsystem::RequestPackageBank(UObject* Object, INT Value)
{
	(void)Value;
	if (!Object)
		return;
	TCHAR Path[256];
	StrCopyBounded(Path, sizeof(Path), Object->GetPathName());
	// Only the part before the first dot is kept, so a sound with the path "Weapons.Rifle.Fire"
	// asks for the bank "Weapons".
	if (TCHAR* Dot = strchr(Path, '.'))
		*Dot = 0;
	if (*Path)
		RequestBank(Path);
}

void UTumsaAudioSubsystem::RegisterSound(USound* Sound)
{
	if (Sound && Sound->GetFileType() == FName("TumsaGen"))
		RequestPackageBank(Sound, 2);
}

void UTumsaAudioSubsystem::LoadMapBanks()
{
	const INT Count = Banks.Num();
	INT Done = 0;
	for (TMap<FString, FBankRequest*>::TIterator It(Banks); It; ++It)
	{
		PollSystemCallbacks();
		FBankRequest* Request = It.Value();
		// A bank that fails to load stays Wanted and is tried again at the next call. One already
		// Loaded is passed over, which makes repeated calls cheap.
		if (Request->State == FBankRequest::Wanted && SND_fn_bLoadBank(*Request->Name))
			Request->State = FBankRequest::Loaded;
		Done++;
		// Progress runs from just above one half to five sixths: with three banks the first gives
		// about 0.61 and the last about 0.83. Count cannot be zero inside the loop.
		GLoadingProgress = 0.5f + (FLOAT)Done / (FLOAT)Count / 3.f;
	}
	LoadMapSounds();
}

FLOAT UTumsaAudioSubsystem::GetSoundDuration(USound* Sound)
{
	// Zero stands for a null sound, a sound engine that is not running and an event that is not
	// found.
	if (!Sound || !Initialised)
		return 0.f;
	const SndEvent* Event = SND_fn_pGetEventById((DWORD)Sound->EventId);
	return Event ? SND_fn_xGetSoundEventDuration(Event) : 0.f;
}

void UTumsaAudioSubsystem::Serialize(FArchive& Ar)
{
	UAudioSubsystem::Serialize(Ar);
	for (FPlayingSound* Record : PlayingSounds)
		Ar.SerializeObjectRef(*(UObject**)&Record->Sound);
}

void UTumsaAudioSubsystem::Destroy()
{
	UAudioSubsystem::Destroy();
	if (Initialised)
	{
		// Sounds are stopped while the project and the sound engine still exist; both go right
		// after.
		StopNonMusicSounds();
		ClearMusicCategory();
		SND_fn_bUnloadProject();
		SND_fn_vDesInitSound3D();
	}
	if (GlobalAudio == this)
		GlobalAudio = nullptr;
	// With this cleared, a second Destroy skips the engine shutdown, and a later Init performs the
	// full start again.
	Initialised = false;
	// The sound engine freed its groups with itself.
	for (SndVolumeGroup*& Group : VolumeGroups)
		Group = nullptr;
	MicrophoneHandles[0] = MicrophoneHandles[1] = -1;
	for (TMap<FString, FBankRequest*>::TIterator It(Banks); It; ++It)
		EngineDelete(It.Value());
	Banks.Empty();
}
