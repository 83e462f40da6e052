/*
 * Places the sound sources of the menu and mission maps. Each public function makes its event
 * sounds, hands them to AddSampleMusicClass for a script class, and places an actor of it through
 * PlaceMusic only if a class came back. The mission adds a separate actor for the fountain's
 * water.
 */
#include "devkit/level/SampleMapSounds.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/MissionMap.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/script/SampleMusicScript.h"
#include "engine/actor/Triggers.h"

namespace
{
	AActor* PlaceMusic(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const FVector& At, bool Touched)
	{
		AActor* Music = PlaceMapActor(Class, Package, Level, Info, "Music0", At);
		// Class must derive from ATrigger, as the cast is unchecked.
		auto* Cue = (ATrigger*)Music;
		Cue->TriggerType = ATrigger::TT_PlayerProximity;
		Music->CollisionRadius = SampleMusicCueRadius;
		Music->CollisionHeight = SampleMusicCueHeight;
		// It blocks nothing; a pawn's move finds it through its swept
		// check (extent traces), which is what makes the touch.
		Music->ActorFlags4 &= ~(AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces | AActor::bBlockExtentTraces |
			AActor::bCollideActors);
		// All five flags are cleared above, so the menu's player keeps none of them; the mission's
		// gets back just the two a touch needs.
		if (Touched)
			Music->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces;
		Music->SetZone(0, 1);
		return Music;
	}
}

void PlaceSampleMenuSounds(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	if (UClass* Music = AddSampleMusicClass(Package, MakeSampleEventSound(Package, "MenuTheme"), nullptr, nullptr))
		PlaceMusic(Package, Level, Info, Music, FVector(512.f, 384.f, 64.f), false);
}

void PlaceSampleMissionSounds(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	if (UClass* Music = AddSampleMusicClass(Package, MakeSampleEventSound(Package, "MenuTheme"), MakeSampleEventSound(Package, "CalmTheme"),
			MakeSampleEventSound(Package, "TenseTheme")))
		PlaceMusic(Package, Level, Info, Music, SampleMusicCueAt, true);
	// Forty units above the fountain's emitter, and placed whether or not the music class was
	// made.
	AActor* Fountain = PlaceMapActor(AActor::GetClassObject(), Package, Level, Info, "FountainSound0", SampleFountainAt + FVector(0.f, 0.f, 40.f));
	SetSampleAmbientSound(Package, Fountain, "FountainWater");
	Fountain->SetZone(0, 1);
}
