// The audio subsystem's ambience: the level's ambient actors, the sounds
// of the zone or sound volume the listener is in, and the per-frame step
// that keeps them playing around the listener.
#include "engine/actor/Actor.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/actor/SoundVolume.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/events/SndSound3D.h"

namespace
{
	// How far an ambient actor without sound properties is heard.
	constexpr FLOAT DefaultAmbientRadius = 2900.f;
	constexpr INT AmbienceCategory = 4;
	constexpr FLOAT ZoneFadeInSeconds = 3.f;

	// The zone logic's memory. The sound engine starts after a memory image
	// is saved or restored, and SetLevel forgets the zone and view target,
	// so none of this belongs in the image.
	AActor* LastZone = nullptr;
	AActor* LastViewTarget = nullptr;
	bool FirstZoneUpdate = true;
	bool ZoneRefreshPending = false;

	APlayerController* ListenerController(INT Index)
	{
		UViewport* Viewport = TumsaViewport(Index);
		return Viewport ? Viewport->Actor : nullptr;
	}

	bool Within(const FVector& A, const FVector& B, FLOAT Radius)
	{
		const FVector D = A - B;
		return D.X * D.X + D.Y * D.Y + D.Z * D.Z <= Radius * Radius;
	}
}

void TumsaResetZoneTracking()
{
	LastZone = nullptr;
	LastViewTarget = nullptr;
	FirstZoneUpdate = true;
	ZoneRefreshPending = false;
}

bool TumsaFirstZoneUpdatePending() { return FirstZoneUpdate; }

void UTumsaAudioSubsystem::SetLevel(ULevel* Level)
{
	AmbientActors.Empty();
	LastZone = nullptr;
	LastViewTarget = nullptr;
	if (!TumsaAudioInitialised() || !Level)
		return;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor || Actor->IsPendingDelete())
			continue;
		if (Actor->AmbientSound)
			AmbientActors.AddItem(Actor);
		else if (AMover* Mover = Cast<AMover>((UObject*)Actor); Mover && Mover->MoverSound)
			AmbientActors.AddItem(Actor);
	}
}

void UTumsaAudioSubsystem::NoteActorDestroyed(AActor* Actor)
{
	bool Ambient = false;
	for (INT i = AmbientActors.Num - 1; i >= 0; i--)
		if (AmbientActors[i] == Actor)
		{
			AmbientActors.Remove(i, 1);
			Ambient = true;
		}
	// Its ambient sound loops at the actor until stopped: once the actor's
	// memory is freed, the sound engine would still ask it for its place.
	if (Ambient && Actor->AmbientSound)
		StopActorSound(Actor, Actor->AmbientSound);
}

void UTumsaAudioSubsystem::RefreshZoneSounds()
{
	LastViewTarget = nullptr;
	ZoneRefreshPending = true;
	if (GlobalAudio)
		GlobalAudio->Update(nullptr);
}

void UTumsaAudioSubsystem::PlayZoneSounds(const TArray<USound*>& Sounds, AActor* At)
{
	for (INT i = 0; i < Sounds.Num; i++)
		PlayHeardSound(At, Sounds[i], AmbienceCategory, 0, 0, 0);
}

bool UTumsaAudioSubsystem::HasRecord(AActor* Actor, USound* Sound) const
{
	for (INT i = 0; i < PlayingSounds.Num; i++)
		if (PlayingSounds[i]->Actor == Actor && PlayingSounds[i]->Sound == Sound)
			return true;
	return false;
}

void UTumsaAudioSubsystem::UpdateZoneAndAmbience()
{
	APlayerController* Controller = ListenerController(0);
	if (!Controller)
		return;
	ALevelInfo* Info = Controller->Level;
	// A request to release the sound engine's object data: this sound
	// engine keeps none past a sound's end, so the request is only taken.
	if (Info)
		Info->LevelFlags &= ~ALevelInfo::bReleaseSoundData;

	AActor* Zone = (AActor*)Controller->Region.Zone;
	if (Info && (Info->LevelFlags & ALevelInfo::bZoneSounds) && (Controller->ViewTarget != LastViewTarget || Zone != LastZone))
	{
		LastViewTarget = Controller->ViewTarget;
		if (!Zone)
			FirstZoneUpdate = false;
		else
		{
			// The zone as the controller has it is what the next change is
			// told by; the controller's zone itself is left as the level set
			// it (a sound volume is no zone to the rest of the engine).
			LastZone = Zone;
			const bool Fresh = FirstZoneUpdate || ZoneRefreshPending;
			if (Fresh)
				PlayZoneSounds(Info->LevelZoneSounds, Info);
			if (AZoneInfo* ZoneInfo = Cast<AZoneInfo>((UObject*)Zone))
			{
				if (Fresh)
				{
					// Category 4 silent at once, then it and category 11
					// fade in.
					FadeSound(0, AmbienceCategory, 0.f);
					UpdateFades(Info, 0.0001f);
					FadeSound(100, 11, ZoneFadeInSeconds);
					FadeSound(100, AmbienceCategory, ZoneFadeInSeconds);
					APawn* Pawn = Controller->Pawn;
					if (!Pawn || !Pawn->CurrentSoundVolume)
						PlayZoneSounds(ZoneInfo->ZoneSounds, Zone);
					else
						PlayZoneSounds(Pawn->CurrentSoundVolume->Sounds, Zone);
					ZoneRefreshPending = false;
				}
				else
					PlayZoneSounds(ZoneInfo->ZoneSounds, Zone);
			}
			else if (ASoundVolume* Volume = Cast<ASoundVolume>((UObject*)Zone))
				PlayZoneSounds((Controller->PlayerFlags3 & APlayerController::bAltSound) ? Volume->AltSounds : Volume->Sounds, Zone);
			FirstZoneUpdate = false;
		}
	}

	AActor* Targets[2] = {Controller->ViewTarget, nullptr};
	if (!Targets[0])
		return;
	if (APlayerController* Second = ListenerController(1))
		Targets[1] = Second->ViewTarget;
	for (INT i = 0; i < AmbientActors.Num; i++)
	{
		AActor* Actor = AmbientActors[i];
		USound* Sound = Actor ? Actor->AmbientSound : nullptr;
		if (!Sound)
			continue;
		const FLOAT Radius = Actor->SoundProps ? Actor->SoundProps->InaudibleDistance : DefaultAmbientRadius;
		bool InRange = false;
		for (AActor* Target : Targets)
			if (Target && Within(Actor->Location, Target->Location, Radius))
				InRange = true;
		const bool Playing = HasRecord(Actor, Sound);
		if (InRange && !Playing)
			PlayHeardSound(Actor, Sound, AmbienceCategory, 0, 0, 0);
		else if (!InRange && Playing)
			StopActorSound(Actor, Sound);
	}
}
