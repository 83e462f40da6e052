// The audio subsystem's category volumes, pauses and fades.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"

#include <cmath>

namespace
{
	constexpr FLOAT SilentDb = -96.f;

	// Categories the fade and volume arrays hold; script passes any byte.
	bool Fadeable(INT Category)
	{
		return Category >= UTumsaAudioSubsystem::FirstCategory && Category <= UTumsaAudioSubsystem::LastCategory;
	}

	// 100 percent gives 0 dB, 50 about -6 dB and 10 gives -20 dB. Zero and below have no logarithm
	// and take the floor.
	FLOAT PercentToDb(FLOAT Percent)
	{
		return Percent > 0.f ? 20.f * std::log10(Percent / 100.f) : SilentDb;
	}
}

void UTumsaAudioSubsystem::SetCategoryVolume(INT Category, INT Percent)
{
	if (!TumsaAudioInitialised())
		return;
	const FLOAT Db = PercentToDb((FLOAT)Percent);
	// Categories share volume groups, so a volume set for category 5 also holds for 9, 14 and 15.
	// A category not listed changes nothing.
	switch (Category)
	{
	case 13:
		SND_fn_vSetVolumeGroupVolume(VolumeGroups[0], Db);
		break;
	case 5:
	case 9:
	case 14:
	case 15:
		SND_fn_vSetVolumeGroupVolume(VolumeGroups[1], Db);
		break;
	case 4:
	case 6:
	case 7:
	case 8:
	case 10:
	case 11:
	case 12:
	case 16:
		SND_fn_vSetVolumeGroupVolume(VolumeGroups[2], Db);
		SND_fn_vSetVolumeGroupVolume(VolumeGroups[3], Db);
		break;
	default:
		break;
	}
}

void UTumsaAudioSubsystem::AdjustCategoryVolume(INT Category, FLOAT Decibels)
{
	if (!TumsaAudioInitialised() || !Fadeable(Category))
		return;
	FLOAT Db = SND_fn_xGetSoundObjectTypeVolume(Category) + Decibels;
	// Kept within -96 to 0 dB: -90 lowered by 10 ends at -96, and -4 raised by 10 ends at 0.
	Db = Db < SilentDb ? SilentDb : Db > 0.f ? 0.f
											 : Db;
	SND_fn_vSetSoundObjectTypeVolume(Category, Db);
}

void UTumsaAudioSubsystem::PauseCategory(INT Category)
{
	if (TumsaAudioInitialised())
		SND_fn_vPauseSoundObjectType(Category);
}

void UTumsaAudioSubsystem::ResumeCategory(INT Category)
{
	if (TumsaAudioInitialised())
		SND_fn_vResumeSoundObjectType(Category);
}

void UTumsaAudioSubsystem::FadeSound(INT Percent, INT Category, FLOAT FadeSeconds)
{
	if (!Fadeable(Category))
		return;
	Percent = Percent < 0 ? 0 : Percent > 100 ? 100
											  : Percent;
	FadeDuration[Category] = FadeSeconds;
	// Starting from the level reached so far avoids a jump when one fade replaces another: a fade
	// to 0 caught at 40 and turned to 100 climbs from 40.
	FadeStart[Category] = FadeLevel[Category];
	FadeTarget[Category] = (FLOAT)Percent;
	FadeElapsed[Category] = 0.f;
	FadeBaseDb[Category] = ReferenceVolume(Category);
	// UpdateFades returns at once while this is set, so a new fade has to clear it.
	bFadesIdle = 0;
}

void UTumsaAudioSubsystem::FadeOutAndStop(INT Category, FLOAT FadeSeconds)
{
	if (!Fadeable(Category))
		return;
	// Only marks the category. UpdateFades does the stop, once the level has come within 0.1 of
	// the target.
	StopAfterFade[Category] = 1.f;
	FadeSound(0, Category, FadeSeconds);
}

void UTumsaAudioSubsystem::SaveFadeValue()
{
	// A second save before RestoreFadeValue is ignored, so the values of the first one stay.
	if (TumsaSavedFadeCounter != 0)
		return;
	TumsaSavedFadeCounter = 1;
	for (INT C = FirstCategory; C <= LastCategory; C++)
	{
		SavedTarget[C] = FadeTarget[C];
		// A fade of 3 seconds with 1 elapsed leaves 2; a finished one leaves 0.
		const FLOAT Remaining = FadeDuration[C] - FadeElapsed[C];
		SavedRemaining[C] = Remaining > 0.f ? Remaining : 0.f;
	}
	bFadesSaved = 1;
}

void UTumsaAudioSubsystem::RestoreFadeValue(FLOAT FadeSeconds)
{
	if (TumsaSavedFadeCounter != 1)
		return;
	TumsaSavedFadeCounter = 0;
	if (TumsaAudioInitialised())
		SND_fn_vResumeAllSoundEvents();
	bFadesSaved = 0;
	for (INT C = FirstCategory; C <= LastCategory; C++)
	{
		FadeStart[C] = FadeLevel[C] = 0.f;
		FadeTarget[C] = 100.f;
		// The longer time wins: with 2 seconds saved and 0.5 asked for, the category takes 2
		// seconds to come back.
		FadeDuration[C] = SavedRemaining[C] > FadeSeconds ? SavedRemaining[C] : FadeSeconds;
		FadeElapsed[C] = 0.f;
	}
	bFadesIdle = 0;
}

// Unlike RestoreFadeValue this leaves the save counter and any paused events as they are, and uses
// the saved time alone. A saved time of 0 brings the category to 100 in the next fade step.
void UTumsaAudioSubsystem::ResumeSavedFades()
{
	bFadesSaved = 0;
	for (INT C = FirstCategory; C <= LastCategory; C++)
	{
		FadeStart[C] = FadeLevel[C] = 0.f;
		FadeTarget[C] = 100.f;
		FadeDuration[C] = SavedRemaining[C];
		FadeElapsed[C] = 0.f;
	}
	bFadesIdle = 0;
}

void UTumsaAudioSubsystem::UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds)
{
	// A step longer than 0.2 seconds is skipped whole, not shortened, so a long frame does not
	// advance a fade.
	if (DeltaSeconds > 0.2f || bFadesIdle)
		return;
	const bool Standalone = !LevelInfo || LevelInfo->NetMode == 0;
	bool AnyChanging = false;
	for (INT C = FirstCategory; C <= LastCategory; C++)
	{
		if (std::fabs(FadeTarget[C] - FadeLevel[C]) > 0.1f)
		{
			AnyChanging = true;
			FadeElapsed[C] += DeltaSeconds;
			if (FadeElapsed[C] > FadeDuration[C])
				FadeElapsed[C] = FadeDuration[C];
			// A duration near zero goes straight to the target, which also avoids dividing by
			// zero. Otherwise the level moves in a straight line: from 100 to 0 over 2 seconds, it
			// stands at 75 after 0.5.
			if (std::fabs(FadeDuration[C]) < 0.01f)
				FadeLevel[C] = FadeTarget[C];
			else
				FadeLevel[C] = FadeStart[C] + (FadeTarget[C] - FadeStart[C]) * FadeElapsed[C] / FadeDuration[C];
			FLOAT Attenuation = FadeLevel[C] == 0.f ? SilentDb : 20.f * std::log10(FadeLevel[C] / 100.f);
			// In a network game the attenuation counts half: level 50 lowers the base by about 3
			// dB instead of 6, and level 0 by 48 instead of 96.
			if (!Standalone)
				Attenuation *= 0.5f;
			const FLOAT Db = FadeBaseDb[C] + Attenuation;
			if (TumsaAudioInitialised())
				SND_fn_vSetSoundObjectTypeVolume(C, Db < SilentDb ? SilentDb : Db);
		}
		else if (StopAfterFade[C] != 0.f)
		{
			// The sounds stop before the volume goes back up, or they would be heard again at full
			// level. Setting level and target to 100 together leaves no difference that would
			// start another fade.
			StopAfterFade[C] = 0.f;
			StopCategorySounds(C);
			if (TumsaAudioInitialised())
				SND_fn_vSetSoundObjectTypeVolume(C, ReferenceVolume(C));
			FadeTarget[C] = FadeLevel[C] = 100.f;
		}
	}
	if (!AnyChanging)
	{
		// After SaveFadeValue the events are paused only when no category is still changing, so
		// running fades are heard to their end. RestoreFadeValue resumes the events.
		if (bFadesSaved)
		{
			if (TumsaAudioInitialised())
				SND_fn_vPauseAllSoundEvents();
			bFadesSaved = 0;
		}
		bFadesIdle = 1;
	}
}

void UTumsaAudioSubsystem::StopCategorySounds(INT Category)
{
	if (Category == 0 || Category == 20 || !TumsaAudioInitialised())
		return;
	SND_fn_vStopSoundObjectType(Category);
}

void UTumsaAudioSubsystem::Pause()
{
	// Halts the output as a whole; records, fades and category pauses keep their state.
	SND_fn_vPauseHwOutput();
}

void UTumsaAudioSubsystem::Unpause()
{
	SND_fn_vResumeHwOutput();
}
