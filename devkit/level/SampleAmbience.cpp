#include "devkit/level/SampleAmbience.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/audio/Sound.h"

#include <cstring>

namespace
{
	// The ids of the sample bank's events (bank 1, events in order).
	const struct
	{
		const TCHAR* Name;
		DWORD Id;
	} SampleEvents[] = {
		{"MenuAmbience", 0x00010001},
		{"MissionAmbience", 0x00010002},
		{"CrateHum", 0x00010003},
		{"ScriptChime", 0x00010004},
	};
}

DWORD SampleSoundEventId(const TCHAR* EventName)
{
	for (const auto& Event : SampleEvents)
		if (EventName && strcmp(Event.Name, EventName) == 0)
			return Event.Id;
	return 0;
}

USound* MakeSampleEventSound(UObject* Package, const TCHAR* EventName)
{
	const DWORD Id = SampleSoundEventId(EventName);
	if (!Id)
		return nullptr;
	if (USound* Found = FindObject<USound>(Package, EventName))
		return Found;
	auto* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), Package, FName(EventName, FNAME_Add), OF_Importable);
	Sound->SetFileType(USound::EventType());
	Sound->EventId = (INT)Id;
	return Sound;
}

void SetSampleZoneAmbience(UObject* Package, ALevelInfo* Info, const TCHAR* EventName)
{
	if (!Info)
		return;
	Info->LevelFlags |= ALevelInfo::bZoneSounds;
	if (USound* Sound = MakeSampleEventSound(Package, EventName))
		Info->LevelZoneSounds.AddItem(Sound);
}

void SetSampleAmbientSound(UObject* Package, AActor* Actor, const TCHAR* EventName)
{
	if (Actor)
		Actor->AmbientSound = MakeSampleEventSound(Package, EventName);
}
