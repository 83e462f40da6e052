// The audio subsystem's playing sounds: their records, the stops, the lip
// sync of speaking pawns and the per-frame step.
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "engine/actor/Actor.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/AnimPawn.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstring>

namespace
{
	constexpr INT KeptEvent = 0x003E002F;
	constexpr INT LipSyncRuns = 0x100;

	// StopAllSounds and StopActorSounds let this event play on.
	bool Kept(const FPlayingSound* Record)
	{
		return Record->Sound && Record->Sound->EventId == KeptEvent;
	}

	// Records of these two categories are spared by StopNonMusicSounds, StopAllSounds and
	// StopActorSounds.
	bool MusicLike(INT Category)
	{
		return Category == 13 || Category == 16;
	}

	void StopLipSyncOf(FPlayingSound* Record)
	{
		// The flag marks the record whose sound started the pawn's lip sync. Without this test,
		// the end of any other sound of the same pawn would cut its speech animation short.
		if (!(Record->Flags & LipSyncRuns))
			return;
		Record->Flags &= ~LipSyncRuns;
		if (AAnimPawn* Pawn = Cast<AAnimPawn>((UObject*)Record->Actor))
			Pawn->StopLipSync();
	}
}

// Drops the record without stopping its sound, so the caller must have stopped it or found it
// ended. The lip sync goes first because it needs the record. Later records move down one place,
// which is why loops that go on after a removal run from the end.
void UTumsaAudioSubsystem::ForgetRecord(INT Index)
{
	FPlayingSound* Record = PlayingSounds[Index];
	StopLipSyncOf(Record);
	PlayingSounds.Remove(Index, 1);
	EngineDelete(Record);
}

void UTumsaAudioSubsystem::StopRecord(INT Index, FLOAT FadeSeconds)
{
	// The playing id must be used before ForgetRecord frees the record. A sound that fades out is
	// still heard after its record is gone, so no later search through the records finds it.
	FPlayingSound* Record = PlayingSounds[Index];
	if (TumsaAudioInitialised())
	{
		if (FadeSeconds > 0.f)
			SND_fn_vStopSoundEventWithFade(Record->PlayingId, 0, FadeSeconds);
		else
			SND_fn_vStopSoundEvent(Record->PlayingId);
	}
	ForgetRecord(Index);
}

void UTumsaAudioSubsystem::AddRecord(USound* Sound, AActor* Actor, INT PlayingId, INT HandleId, INT Category, INT Flags)
{
	// The list owns the record from here on; ForgetRecord frees it.
	FPlayingSound* Record = new (EC_EngineNew) FPlayingSound;
	Record->Sound = Sound;
	Record->Actor = Actor;
	Record->PlayingId = PlayingId;
	Record->HandleId = HandleId;
	Record->Category = Category;
	Record->Flags = Flags;
	PlayingSounds.AddItem(Record);
}

UBOOL UTumsaAudioSubsystem::PlaySound(AActor* Actor, INT Category, USound* Sound, FLOAT, FLOAT, FLOAT, FLOAT, FLOAT, void*,
	INT, INT, INT, INT HandleId)
{
	if (!Sound || !TumsaAudioInitialised())
		return 0;
	SndEvent* Event = SND_fn_pGetEventById((DWORD)Sound->EventId);
	// Sent without a sound object, so the sound has no place in the level. The record still names
	// the actor, and stops by actor find it.
	const INT PlayingId = SND_fn_lSendSoundEvent(-1, -1, Category, Event, 0, 0, SND_NO_THEME_JUMP, 0.f);
	// -1 means that nothing started, so no record is made.
	if (PlayingId == -1)
		return 0;
	AddRecord(Sound, Actor, PlayingId, HandleId, Category, 0);
	return 1;
}

UBOOL UTumsaAudioSubsystem::PlayHeardSound(AActor* Actor, USound* Sound, INT Category, INT HandleId, UBOOL LipSync, INT Unused)
{
	(void)Unused;
	if (!Sound || !TumsaAudioInitialised())
		return 0;
	UViewport* Viewport = TumsaViewport(0);
	// Without a player in the first viewport, or with an actor about to be deleted, the sound is
	// refused just as if no actor had been given.
	if (!Viewport || !Viewport->Actor || (Actor && Actor->IsPendingDelete()))
		Actor = nullptr;
	if (!Actor)
		return 0;
	SndEvent* Event = SND_fn_pGetEventById((DWORD)Sound->EventId);
	// Category 0 is turned into 11, and the record keeps 11. StopCategorySounds ignores 0, and
	// StopActorSounds takes 0 to mean every category, so a sound filed under 0 could not be picked
	// out by category.
	if (Event && Category == 0)
		Category = 11;
	const INT Object = Sound->EventId == KeptEvent ? -1 : TumsaSoundObject(Actor);
	const INT PlayingId = SND_fn_lSendSoundEvent(-1, Object, Category, Event, 0, 0, SND_NO_THEME_JUMP, 0.f);
	if (PlayingId == -1)
		return 0;
	INT Flags = 0;
	AAnimPawn* Pawn = Cast<AAnimPawn>((UObject*)Actor);
	// The sound's own flag, the caller's wish, an animated pawn and actual data must all be there.
	// The record's flag then lets Update step the lip sync and ForgetRecord end it.
	if (Sound->bHasLipSync && LipSync && Pawn && Sound->GetLipSyncSize() > 0)
	{
		Pawn->SetLipSync(Sound->GetLipSyncSize(), Sound->LipSyncData.Data, 0.f);
		Pawn->StartLipSync();
		Flags |= LipSyncRuns;
	}
	AddRecord(Sound, Actor, PlayingId, HandleId, Category, Flags);
	return 1;
}

UBOOL UTumsaAudioSubsystem::StopActorSound(AActor* Actor, USound* Sound)
{
	if (!Actor && !Sound)
		StopNonMusicSounds();
	// Only the first match is stopped; if the actor plays the same sound twice, the second goes
	// on.
	for (INT i = 0; i < PlayingSounds.Num; i++)
		if (PlayingSounds[i]->Actor == Actor && PlayingSounds[i]->Sound == Sound)
		{
			StopRecord(i, 0.f);
			return 1;
		}
	return 0;
}

UBOOL UTumsaAudioSubsystem::StopSoundByName(const TCHAR* Path)
{
	if (!Path)
		return 0;
	for (INT i = 0; i < PlayingSounds.Num; i++)
	{
		USound* Sound = PlayingSounds[i]->Sound;
		if (!Sound)
			continue;
		const TCHAR* Full = Sound->GetFullName();
		// The full name has the class before the path with a blank between, so the comparison
		// begins after the first blank. Case does not matter.
		const TCHAR* Blank = strchr(Full, ' ');
		if (Blank && StrCompareNoCase(Blank + 1, Path) == 0)
		{
			StopRecord(i, 0.f);
			return 1;
		}
	}
	return 0;
}

UBOOL UTumsaAudioSubsystem::StopSound(INT HandleId, FLOAT FadeSeconds)
{
	// Ambience is recorded with handle 0, so a search for 0 would stop some unrelated sound. The
	// call counts as done.
	if (HandleId == 0)
		return 1;
	for (INT i = 0; i < PlayingSounds.Num; i++)
		if (PlayingSounds[i]->HandleId == HandleId)
		{
			StopRecord(i, FadeSeconds);
			return 1;
		}
	return 0;
}

void UTumsaAudioSubsystem::ResetCategoriesButMusic()
{
	if (!TumsaAudioInitialised())
		return;
	SND_fn_vSetAllSoundObjectTypesVolumeExcept(MusicCategory, 0.f);
	for (INT C = FirstCategory; C <= LastCategory; C++)
		if (C != MusicCategory)
			ResetCategoryFade(C);
}

void UTumsaAudioSubsystem::StopNonMusicSounds()
{
	// One call silences the sound engine, so the records below only need forgetting, not stopping
	// one by one.
	if (TumsaAudioInitialised())
		SND_fn_vStopAllSoundEventsExceptType(MusicCategory);
	for (INT i = PlayingSounds.Num - 1; i >= 0; i--)
		if (!MusicLike(PlayingSounds[i]->Category))
			ForgetRecord(i);
	ResetCategoriesButMusic();
	// Lifts the pause that UpdateFades sets after saved fades; clearing bFadesSaved keeps it from
	// setting that pause again.
	if (TumsaAudioInitialised())
		SND_fn_vResumeAllSoundEvents();
	bFadesSaved = 0;
}

void UTumsaAudioSubsystem::StopAllSounds(FLOAT FadeSeconds)
{
	// Goes through the records so that each sound can fade and the kept event is spared. A sound
	// without a record, such as one from the PLAY console command, is not reached.
	for (INT i = PlayingSounds.Num - 1; i >= 0; i--)
		if (!Kept(PlayingSounds[i]) && !MusicLike(PlayingSounds[i]->Category))
			StopRecord(i, FadeSeconds);
	ResetCategoriesButMusic();
	if (TumsaAudioInitialised())
		SND_fn_vResumeAllSoundEvents();
	bFadesSaved = 0;
}

void UTumsaAudioSubsystem::StopActorSounds(AActor* Actor, INT Category)
{
	bool PlaysOn = false;
	for (INT i = PlayingSounds.Num - 1; i >= 0; i--)
	{
		FPlayingSound* Record = PlayingSounds[i];
		if (Record->Actor != Actor || (Category != 0 && Record->Category != Category))
			continue;
		if (Kept(Record) || MusicLike(Record->Category))
		{
			// The record stays, so the sound can still be stopped by handle or name and Update
			// notices its end. Its actor is cleared because the actor may be freed while the sound
			// plays.
			StopLipSyncOf(Record);
			Record->Actor = nullptr;
			PlaysOn = true;
		}
		else
			StopRecord(i, 0.f);
	}
	// The sound engine would ask the actor for its place every frame while
	// the sound plays on, also once the actor is gone (it is destroyed).
	if (PlaysOn && Actor && TumsaAudioInitialised())
		SND_fn_vForgetSoundObject(TumsaSoundObject(Actor));
}

void UTumsaAudioSubsystem::ClearMusicCategory()
{
	if (TumsaAudioInitialised())
		SND_fn_vStopSoundObjectType(MusicCategory);
	// The sounds were stopped as a category, so their records are only forgotten; those of
	// category 16 stay.
	for (INT i = PlayingSounds.Num - 1; i >= 0; i--)
		if (PlayingSounds[i]->Category == MusicCategory)
			ForgetRecord(i);
	if (TumsaAudioInitialised())
	{
		SND_fn_vSetSoundObjectTypeVolume(MusicCategory, 0.f);
		ResetCategoryFade(MusicCategory);
	}
}

void UTumsaAudioSubsystem::Update(FSceneNode* SceneNode)
{
	if (!TumsaAudioInitialised())
		return;
	// RefreshZoneSounds passes null to step the sound engine without touching the ambience.
	if (SceneNode)
		UpdateZoneAndAmbience();
	SND_fn_vSynchroSound();
	// A record goes once its event has ended, and its lip sync with it. For an ambient actor still
	// in range, the missing record is what makes UpdateZoneAndAmbience start the sound again on a
	// later frame.
	for (INT i = PlayingSounds.Num - 1; i >= 0; i--)
	{
		FPlayingSound* Record = PlayingSounds[i];
		if (SND_fn_bIsSoundEventPlaying(Record->PlayingId))
		{
			if (Record->Flags & LipSyncRuns)
				if (AAnimPawn* Pawn = Cast<AAnimPawn>((UObject*)Record->Actor))
					Pawn->TickLipSync();
		}
		else
			ForgetRecord(i);
	}
}

FLOAT UTumsaAudioSubsystem::GetSoundPosition(AActor* Actor, USound* Sound)
{
	// 0 is the answer for a sound that is not playing as well as for one at its very start.
	for (INT i = 0; i < PlayingSounds.Num; i++)
		if (PlayingSounds[i]->Actor == Actor && PlayingSounds[i]->Sound == Sound)
			return TumsaAudioInitialised() ? SND_fn_xGetSoundEventPosition(PlayingSounds[i]->PlayingId) : 0.f;
	return 0.f;
}
