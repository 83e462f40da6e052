/*
 * Resolves a stored theme record in place into a runtime resource, checks it, and passes playback
 * on to the theme glue. Loading turns the ids in the part array and in the ending cell into 32-bit
 * engine addresses, fills the runtime record and ends with the check. Starting goes through the
 * parts again, because the check lets a part that is not loaded pass and playback does not. The
 * instance number that start returns is what the later calls hand to the glue.
 */
#include "sound/tumsa/events/SndThemeResource.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/theme/SndThemeGlue.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstring>

namespace
{
	SndResource* PartResource(const SndThemePart& Part)
	{
		return Part.Resource ? (SndResource*)PlatformPtr(Part.Resource) : nullptr;
	}

	const SndThemePart* PartsOf(const SndResource* Theme)
	{
		return (const SndThemePart*)PlatformPtr(Theme->Theme.Parts);
	}
}

// The offsets are checked before the first write, so a refusal up to there changes nothing; a
// refusal by the closing SndCheckTheme comes after block and runtime record were filled in. Ids
// are overwritten by addresses, so a second load of the same words would look addresses up as ids.
INT SndLoadThemeResource(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources)
{
	if (!Base || !Runtime || RecordOffset > Size || Size - RecordOffset < SND_THEME_STORED_SIZE || RecordOffset % 4)
		return 0;
	DWORD W[SND_THEME_STORED_SIZE / 4];
	memcpy(W, Base + RecordOffset, sizeof(W));
	const DWORD PartOffset = W[SND_THEME_PART_OFFSET / 4];
	const INT Count = (INT)W[SND_THEME_PART_COUNT / 4];
	const DWORD EndingOffset = W[SND_THEME_ENDING / 4];
	// PartOffset is compared with Size before the subtraction, which would otherwise wrap, and the
	// product is taken in 64 bits so that it cannot overflow. An array that ends exactly at the
	// block's end fits.
	if (Count < 0 || Count > SND_THEME_MAX_PARTS || PartOffset > Size || PartOffset % 4 ||
		(uint64_t)Count * sizeof(SndThemePart) > Size - PartOffset)
		return 0;
	const bool HasEndingWord = EndingOffset != 0xFFFFFFFFu;
	if (HasEndingWord && (EndingOffset > Size || Size - EndingOffset < 4 || EndingOffset % 4))
		return 0;

	SndThemePart* Parts = (SndThemePart*)(Base + PartOffset);
	for (INT i = 0; i < Count; i++)
		Parts[i].Resource = PlatformAddr32(Resources.ById(Parts[i].Resource));
	DWORD Ending = 0;
	if (HasEndingWord)
	{
		DWORD* Cell = (DWORD*)(Base + EndingOffset);
		// EndingPart gets the address of this cell, not of the resource, and stays 0 when the
		// offset or the id in the cell is 0xFFFFFFFF.
		if (*Cell != 0xFFFFFFFFu)
		{
			*Cell = PlatformAddr32(Resources.ById(*Cell));
			Ending = PlatformAddr32(Cell);
		}
	}

	Runtime->Id = W[0];
	Runtime->Type = SND_RESOURCE_THEME;
	Runtime->VolumeOffset = (SndFixed)W[SND_THEME_VOLUME / 4];
	SndThemeResource& T = Runtime->Theme;
	T.LoopStart = (INT)W[SND_THEME_LOOP_START / 4];
	T.PartCount = Count;
	T.EndingPart = Ending;
	T.PassCount = (INT)W[SND_THEME_PASS_COUNT / 4];
	T.Duration = (SndFixed)W[SND_THEME_DURATION / 4];
	T.CopiedWord = (INT)W[SND_THEME_COPIED / 4];
	T.TrackMask = W[SND_THEME_TRACK_MASK / 4];
	T.SwitchMode = (INT)W[SND_THEME_SWITCH_MODE / 4];
	T.FadeInDuration = (SndFixed)W[SND_THEME_FADE_IN / 4];
	T.FadeInCurve = (INT)W[SND_THEME_FADE_IN_CURVE / 4];
	// -1.0 replaces duration and curve together, so the stored curve is not used then.
	if (T.FadeInDuration == -SND_FIXED_ONE)
	{
		T.FadeInDuration = SND_fn_xGetDefaultFadeDuration(SND_FADE_THEME_FIRST);
		T.FadeInCurve = SND_fn_lGetDefaultFadeCurve(SND_FADE_THEME_FIRST);
	}
	T.FadeOutDuration = (SndFixed)W[SND_THEME_FADE_OUT / 4];
	T.FadeOutCurve = (INT)W[SND_THEME_FADE_OUT_CURVE / 4];
	if (T.FadeOutDuration == -SND_FIXED_ONE)
	{
		T.FadeOutDuration = SND_fn_xGetDefaultFadeDuration(SND_FADE_THEME_SECOND);
		T.FadeOutCurve = SND_fn_lGetDefaultFadeCurve(SND_FADE_THEME_SECOND);
	}
	T.ImmediateFade = (INT)W[SND_THEME_IMMEDIATE_FADE / 4];
	T.Parts = PlatformAddr32(Parts);
	T.SecondPartCount = Count;
	return SndCheckTheme(Runtime);
}

INT SndCheckTheme(const SndResource* Theme)
{
	if (!Theme || Theme->Type != SND_RESOURCE_THEME)
		return 0;
	const SndThemeResource& T = Theme->Theme;
	if (T.PartCount <= 0)
	{
		SndReportError(SND_ERR_OUT_OF_RANGE, "\nThe Theme have no part\n", SND_SEVERITY_ERROR);
		return 0;
	}
	if (T.LoopStart < 0 || T.LoopStart >= T.PartCount || T.PartCount != T.SecondPartCount)
		return 0;
	const SndThemePart* Parts = PartsOf(Theme);
	// Open counts the groups that are open: with parts 0 and 1 in one group and part 2 a group of
	// its own, it runs 1, 0, then 1 and 0 again within part 2, and the theme passes. A second
	// group opened before the first ends gives 2 and is refused.
	INT Open = 0;
	for (INT i = 0; i < T.PartCount; i++)
	{
		const SndResource* R = PartResource(Parts[i]);
		if (!R || !R->Loaded)
			continue;
		if (R->Type != SND_RESOURCE_SAMPLE && R->Type != SND_RESOURCE_MULTITRACK && R->Type != SND_RESOURCE_SILENCE)
		{
			SndReportError(SND_ERR_OUT_OF_RANGE,
				"\nTheme resource only accept TYPE_SAMPLE, TYPE_MULTITRACK or TYPE_SILENCE as a part.", SND_SEVERITY_ERROR);
			return 0;
		}
		if (Parts[i].Group && ++Open >= 2)
			return 0;
		if (Parts[i].GroupEnd && --Open < 0)
			return 0;
	}
	return Open == 0 ? 1 : 0;
}

INT SndThemeStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues*)
{
	if (!Resource || Resource->Type != SND_RESOURCE_THEME)
		return -1;
	const SndThemePart* Parts = PartsOf(Resource);
	for (INT i = 0; i < Resource->Theme.PartCount; i++)
	{
		const SndResource* R = PartResource(Parts[i]);
		if (!R || !R->Loaded)
		{
			SndReportError(SND_ERR_FAILED, "One or more parts of Theme is not loaded.", SND_SEVERITY_ERROR);
			return -1;
		}
	}
	CSndThemeGlue& Glue = SndThemeGlue();
	if (!Glue.HasList())
		return -1;
	return Glue.Play(Link, Resource, Params, Priority, QuietDrop);
}

void SndThemePause(INT Instance)
{
	SndThemeGlue().Pause(Instance);
}

void SndThemeResume(INT Instance)
{
	SndThemeGlue().Resume(Instance);
}

// The multi-layer values are not used: a theme takes only the 3D parameters, and the glue's answer
// goes back unchanged.
INT SndThemeUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues*)
{
	return SndThemeGlue().SetParams(Instance, Params);
}

void SndThemeStop(INT Instance)
{
	SndThemeGlue().Stop(Instance);
}

SndFixed SndThemePosition(INT Instance)
{
	return SndThemeGlue().GetPos(Instance);
}

INT SndThemeIsPlaying(INT Instance)
{
	return SndThemeGlue().IsPlaying(Instance);
}
