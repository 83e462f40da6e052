/*
 * Turns event names into sound objects and hangs them on a level or an actor. The id lookup comes
 * first for both setters, so a null or unknown name gives a null sound and constructs nothing.
 */
#include "devkit/level/SampleAmbience.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/audio/Sound.h"
#include "devkit/sound/SampleSound.h"

DWORD SampleSoundEventId(const TCHAR* EventName)
{
	const FSampleSoundEvent* Event = EventName ? FindSampleSoundEvent(EventName) : nullptr;
	return Event ? Event->Id : 0;
}

USound* MakeSampleEventSound(UObject* Package, const TCHAR* EventName)
{
	const DWORD Id = SampleSoundEventId(EventName);
	if (!Id)
		return nullptr;
	// The sound is named after its event, so a repeated request in this package gets the first
	// object back.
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
	// An event the bank lacks clears the actor's ambient sound, since null is assigned too.
	if (Actor)
		Actor->AmbientSound = MakeSampleEventSound(Package, EventName);
}
