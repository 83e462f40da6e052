/*
 * Loads random resources and plays one drawn entry of them as a nested sound. SND_fn_lCopyRandom
 * checks a stored record and turns its entry ids into addresses; SndRandomStart draws through
 * SND_fn_pPickRandom and starts the entry with SND_fn_vPlaySnd. The other player functions pass
 * their call on to that entry's handle. The pick state lives in the resource, so all its playing
 * instances share one history of draws.
 */
#include "sound/tumsa/events/SndRandomResource.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndSequenceResource.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstring>

namespace
{
	constexpr DWORD RANDOM_TAG = 0x524E4421u;

	struct SndPlayingRandom
	{
		// RANDOM_TAG while the record is alive. PlayingOf refuses a record without it, and Release
		// clears it before the memory goes back.
		DWORD Tag;
		INT Handle;
		SndResource* Resource;
		// Set when the draw gave nothing to play. Handle is then -1, and the next update or
		// continue frees the record.
		INT Finished;
	};

	SndPlayingRandom* PlayingOf(INT Instance)
	{
		if (Instance == -1 || Instance == 0)
			return nullptr;
		SndPlayingRandom* S = (SndPlayingRandom*)PlatformPtr((DWORD)Instance);
		return S->Tag == RANDOM_TAG ? S : nullptr;
	}

	void Release(SndPlayingRandom* S)
	{
		S->Tag = 0;
		SndFree(S);
	}

	SndRandomEntry* EntriesOf(SndResource* R)
	{
		return R->Random.Entries ? (SndRandomEntry*)PlatformPtr(R->Random.Entries) : nullptr;
	}

	// Draws among the entries not yet played in this cycle. K counts unplayed entries only: with
	// four entries, entry 1 played and R at 0.5, K is 0.5 * 3 = 1, and the second unplayed entry
	// is number 2.
	INT PickShuffle(SndRandomResource& Q, SndRandomEntry* E, SndFixed R)
	{
		if (Q.Refill)
		{
			for (INT i = 0; i < Q.EntryCount; i++)
				E[i].Played = 0;
			Q.Refill = 0;
			Q.Remaining = Q.EntryCount;
		}
		INT K = (INT)(((int64_t)R * Q.Remaining) >> 16);
		// A fraction of exactly 1.0 gives K equal to Remaining, one past the last unplayed entry.
		if (R == SND_FIXED_ONE)
			K--;
		// At the start of a cycle nothing is played, so K is the entry's own index and can be
		// compared with the last entry of the cycle before. A match moves on by one, wrapping to
		// 0; a list of one entry still repeats.
		if (Q.Remaining == Q.EntryCount && Q.LastResult != -2 && K == Q.LastResult)
			K = K + 1 < Q.Remaining ? K + 1 : 0;
		for (INT i = 0; i < Q.EntryCount && K >= 0; i++)
		{
			if (E[i].Played)
				continue;
			if (K-- > 0)
				continue;
			E[i].Played = 1;
			if (--Q.Remaining == 0)
			{
				// In shuffle mode this is set only as a cycle ends, which is what the test at the
				// start of the next cycle needs.
				Q.LastResult = i;
				Q.Refill = 1;
			}
			return i;
		}
		return -1;
	}

	INT PickWeighted(SndRandomResource& Q, const SndRandomEntry* E, SndFixed R)
	{
		// PreviousPick outlasts silence: after entry 2, then silence, entry 2 is still avoided
		// unless it may repeat. -3 matches no index.
		const INT Avoid = Q.PreviousPick >= 0 && Q.PreviousPick < Q.EntryCount && !E[Q.PreviousPick].MayRepeat ? Q.PreviousPick : -3;
		INT LastState = -2;
		if (Q.LastResult >= 0 && Q.LastResult < Q.EntryCount && !E[Q.LastResult].MayRepeat)
			LastState = Q.LastResult;
		else if (Q.LastResult == -1 && !Q.SilenceMayRepeat)
			LastState = -1;
		INT Drawn = -1;
		if (R < Q.SilenceWeight && LastState != -1)
			Drawn = -1;
		else
		{
			// With silence 0.2, weights 0.5 and 0.3, and R at 0.8, Left is 0.6; entry 0 takes off
			// 0.5, and entry 1 is drawn with 0.1 left. When silence was drawn but barred, Left is
			// negative and the first entry not avoided is taken.
			int64_t Left = (int64_t)R - Q.SilenceWeight;
			INT Walked = -1;
			for (INT i = 0; i < Q.EntryCount; i++)
			{
				if (E[i].Weight < Left || i == Avoid)
				{
					Left -= E[i].Weight;
					continue;
				}
				Walked = i;
				break;
			}
			// The walk found nothing, so entry 0 stands in unless it was itself the last result
			// and may not repeat; then silence is drawn. LastState is tested rather than Avoid, so
			// a lone entry that may not repeat can return after a silence.
			if (Walked == -1 && LastState != 0 && Q.EntryCount > 0)
				Walked = 0;
			Drawn = Walked;
		}
		Q.LastResult = Drawn;
		if (Drawn >= 0)
			Q.PreviousPick = Drawn;
		return Drawn;
	}
}

INT SND_fn_lCopyRandom(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources)
{
	// RecordOffset is compared with Size before the subtraction, which would wrap round otherwise.
	if (!Base || !Runtime || RecordOffset > Size || Size - RecordOffset < SND_RANDOM_STORED_SIZE || RecordOffset % 4)
		return 0;
	DWORD W[SND_RANDOM_STORED_SIZE / 4];
	memcpy(W, Base + RecordOffset, sizeof(W));
	const DWORD ListOffset = W[SND_RANDOM_ENTRY_OFFSET / 4];
	const INT Count = (INT)W[SND_RANDOM_ENTRY_COUNT / 4];
	if (Count < 0 || Count > SND_RANDOM_MAX_ENTRIES || ListOffset > Size || ListOffset % 4 ||
		(uint64_t)Count * sizeof(SndRandomEntry) > Size - ListOffset)
		return 0;
	SndRandomEntry* List = (SndRandomEntry*)(Base + ListOffset);
	// Ids are overwritten with addresses in the loaded data, so a record can be loaded only once;
	// a second pass would look up addresses as ids. The checks all come before this first write.
	for (INT i = 0; i < Count; i++)
		List[i].Resource = PlatformAddr32(Resources.ById(List[i].Resource));
	Runtime->Id = W[0];
	Runtime->Type = SND_RESOURCE_RANDOM;
	Runtime->VolumeOffset = (SndFixed)W[SND_RANDOM_VOLUME / 4];
	SndRandomResource& Q = Runtime->Random;
	Q.EntryCount = Count;
	Q.SilenceWeight = (SndFixed)W[SND_RANDOM_SILENCE_WEIGHT / 4];
	Q.SilenceMayRepeat = (INT)W[SND_RANDOM_SILENCE_REPEAT / 4];
	Q.Shuffle = (INT)W[SND_RANDOM_SHUFFLE / 4];
	Q.LastResult = -2;
	Q.PreviousPick = -2;
	Q.Refill = 1;
	Q.Remaining = Count;
	Q.Entries = PlatformAddr32(List);
	Q.ListCount = Count;
	return 1;
}

SndResource* SndPickRandomWith(SndResource* Random, SndFixed R)
{
	if (!Random || Random->Type != SND_RESOURCE_RANDOM)
		return nullptr;
	SndRandomResource& Q = Random->Random;
	SndRandomEntry* E = EntriesOf(Random);
	if (!E || Q.EntryCount <= 0)
	{
		Q.LastResult = Q.Shuffle ? Q.LastResult : -1;
		return nullptr;
	}
	const INT Drawn = Q.Shuffle ? PickShuffle(Q, E, R) : PickWeighted(Q, E, R);
	// The pick state has already moved on here, so an entry without a resource still counts as
	// drawn.
	if (Drawn < 0 || !E[Drawn].Resource)
		return nullptr;
	return (SndResource*)PlatformPtr(E[Drawn].Resource);
}

SndResource* SND_fn_pPickRandom(SndResource* Random)
{
	SndResource* Drawn = SndPickRandomWith(Random, RandomFixed(SND_FIXED_ONE) & ~0xFF);
	if (Drawn)
		SndCount(GSndPlayCounters.RandomDraws);
	return Drawn;
}

INT SndRandomLastResult(const SndResource* Random)
{
	return Random && Random->Type == SND_RESOURCE_RANDOM ? Random->Random.LastResult : -2;
}

INT SndRandomStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values)
{
	if (!Resource || !Params || Resource->Type != SND_RESOURCE_RANDOM)
		return -1;
	SndPlayingRandom* S = (SndPlayingRandom*)SndMalloc(sizeof(SndPlayingRandom));
	if (!S)
		return -1;
	*S = {RANDOM_TAG, -1, Resource, 0};
	SndResource* Entry = SND_fn_pPickRandom(Resource);
	if (!Entry)
	{
		// Silence must not answer -1, which SND_fn_vPlaySnd takes as a failed start.
		S->Finished = 1;
		return (INT)PlatformAddr32(S);
	}
	Snd3DParams Copy = *Params;
	Copy.Volume = SndAddVolumeOffset(Copy.Volume, Resource->VolumeOffset);
	S->Handle = SND_fn_vPlaySnd(Entry, Link, &Copy, Priority, QuietDrop, Values);
	if (S->Handle == -1)
	{
		Release(S);
		return -1;
	}
	return (INT)PlatformAddr32(S);
}

void SndRandomPause(INT Instance)
{
	if (SndPlayingRandom* S = PlayingOf(Instance); S && !S->Finished)
		SND_fn_vPauseHandle(S->Handle);
}

void SndRandomResume(INT Instance)
{
	if (SndPlayingRandom* S = PlayingOf(Instance); S && !S->Finished)
		SND_fn_vResumeHandle(S->Handle);
}

INT SndRandomUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values)
{
	SndPlayingRandom* S = PlayingOf(Instance);
	if (!S)
		return 0;
	INT Result = 0;
	if (!S->Finished && Params)
	{
		// The offset goes on a copy of the caller's parameters, so it is added once per update and
		// does not build up.
		Snd3DParams Copy = *Params;
		Copy.Volume = SndAddVolumeOffset(Copy.Volume, S->Resource->VolumeOffset);
		Result = SND_fn_lUpdateHandle(S->Handle, &Copy, Values);
	}
	if (!Result)
		Release(S);
	return Result ? 1 : 0;
}

void SndRandomStop(INT Instance)
{
	SndPlayingRandom* S = PlayingOf(Instance);
	if (!S)
		return;
	if (!S->Finished)
		SND_fn_vStopHandle(S->Handle);
	Release(S);
}

SndFixed SndRandomValue(INT Instance)
{
	SndPlayingRandom* S = PlayingOf(Instance);
	if (!S || S->Finished)
		return -SND_FIXED_ONE;
	return SND_fn_lGetHandleValue(S->Handle);
}

INT SndRandomContinue(INT Instance)
{
	SndPlayingRandom* S = PlayingOf(Instance);
	if (!S)
		return 0;
	const INT Result = S->Finished ? 0 : SND_fn_lContinueHandle(S->Handle);
	if (!Result)
		Release(S);
	return Result ? 1 : 0;
}
