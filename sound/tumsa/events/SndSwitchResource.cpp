/*
 * Plays one resource out of a list, picked by the value of a switch parameter.
 * SndLoadSwitchResource turns the stored entries into addresses, SndSwitchChoose picks among them,
 * and SndSwitchStart plays the pick through SND_fn_vPlaySnd. The instance handed out is the 32-bit
 * address of a heap block that remembers the player and the choice. SndSwitchStop frees that
 * block, and so do SndSwitchUpdate and SndSwitchIsPlaying when they answer 0; the instance must
 * not be used after that.
 */
#include "sound/tumsa/events/SndSwitchResource.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstring>

namespace
{
	struct SndPlayingSwitch
	{
		// The handle from SND_fn_vPlaySnd, -1 when nothing plays.
		INT Player;
		SndResource* Chosen;
		SndResource* Switch;
		// Kept with QuietDrop so that a new choice made during an update starts with the same
		// settings.
		INT Priority;
		INT QuietDrop;
		SndFixed Offset;
		// Set when the start found nothing to play; such a block lives until the next update,
		// query or stop.
		INT Finished;
	};

	SndPlayingSwitch* PlayingOf(INT Instance)
	{
		if (Instance == -1 || Instance == 0)
			return nullptr;
		return (SndPlayingSwitch*)PlatformPtr((DWORD)Instance);
	}

	SndFixed FlooredDb(SndFixed Db)
	{
		return Db < SND_DB_FLOOR ? SND_DB_FLOOR : Db;
	}

	// Summed in 64 bits, so the limits are tested on the true sum: 0x7FFFFFFF plus 1 stays
	// 0x7FFFFFFF.
	SndFixed AddDb(SndFixed A, SndFixed B)
	{
		const int64_t S = (int64_t)A + B;
		if (S < SND_DB_FLOOR)
			return SND_DB_FLOOR;
		return S > 0x7FFFFFFF ? 0x7FFFFFFF : (SndFixed)S;
	}

	// The switch resource's own offset, not below the floor.
	SndFixed ChoiceOffset(const SndResource* Switch)
	{
		return FlooredDb(Switch->VolumeOffset);
	}

	void Release(SndPlayingSwitch* S)
	{
		SndFree(S);
	}
}

// Each entry's id is overwritten by an address, so a copy of the data can be loaded once. Every
// check comes before the first write, and a 0 leaves data and Runtime unchanged.
INT SndLoadSwitchResource(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources)
{
	// Size - RecordOffset is reached only when RecordOffset is not above Size, so the unsigned
	// subtraction cannot wrap.
	if (!Base || !Runtime || RecordOffset > Size || Size - RecordOffset < SND_SWITCH_STORED_SIZE || RecordOffset % 4)
		return 0;
	DWORD Words[SND_SWITCH_STORED_SIZE / 4];
	memcpy(Words, Base + RecordOffset, sizeof(Words));
	const DWORD EntryOffset = Words[SND_SWITCH_ENTRY_OFFSET / 4];
	const INT Count = (INT)Words[SND_SWITCH_ENTRY_COUNT / 4];
	// The product is taken in 64 bits, and EntryOffset is compared with Size before it is
	// subtracted.
	if (Count < 0 || Count > SND_SWITCH_RESOURCE_MAX_ENTRIES || EntryOffset > Size || EntryOffset % 4 ||
		(uint64_t)Count * sizeof(SndSwitchResourceEntry) > Size - EntryOffset)
		return 0;
	SndSwitchResourceEntry* Entries = (SndSwitchResourceEntry*)(Base + EntryOffset);
	for (INT i = 0; i < Count; i++)
		Entries[i].Resource = PlatformAddr32(Resources.ById(Entries[i].Resource));
	Runtime->Id = Words[0];
	Runtime->Type = SND_RESOURCE_SWITCH;
	Runtime->VolumeOffset = (SndFixed)Words[SND_SWITCH_VOLUME / 4];
	Runtime->Switch.Entries = PlatformAddr32(Entries);
	Runtime->Switch.EntryCount = Count;
	Runtime->Switch.ParameterIndex = (INT)Words[SND_SWITCH_PARAMETER / 4];
	Runtime->Switch.DefaultValue = (INT)Words[SND_SWITCH_DEFAULT / 4];
	Runtime->Switch.Rechoose = (INT)Words[SND_SWITCH_RECHOOSE / 4];
	return 1;
}

// The first entry with the parameter's value wins. Otherwise the entry holding DefaultValue is
// taken: with entries 3 and 7 and default 7, a value of 5 picks entry 7, and with default -1 it
// picks none.
SndResource* SndSwitchChoose(const SndResource* Switch, const Snd3DParams* Params)
{
	if (!Switch || !Params || Switch->Type != SND_RESOURCE_SWITCH)
		return nullptr;
	const SndSwitchResource& S = Switch->Switch;
	if (S.ParameterIndex < 0 || S.ParameterIndex >= SND_SWITCH_PARAMETERS || S.EntryCount <= 0)
		return nullptr;
	const SndSwitchResourceEntry* Entries = (const SndSwitchResourceEntry*)PlatformPtr(S.Entries);
	const INT Value = Params->SwitchParameters[S.ParameterIndex];
	// A matching entry without a resource answers null at once and does not fall through to the
	// default.
	for (INT i = 0; i < S.EntryCount; i++)
		if (Entries[i].Value == Value)
			return Entries[i].Resource ? (SndResource*)PlatformPtr(Entries[i].Resource) : nullptr;
	if (S.DefaultValue == -1)
		return nullptr;
	for (INT i = 0; i < S.EntryCount; i++)
		if (Entries[i].Value == S.DefaultValue)
			return Entries[i].Resource ? (SndResource*)PlatformPtr(Entries[i].Resource) : nullptr;
	return nullptr;
}

INT SndSwitchStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values)
{
	if (!Resource || !Params || Resource->Type != SND_RESOURCE_SWITCH)
		return -1;
	SndPlayingSwitch* S = (SndPlayingSwitch*)SndMalloc(sizeof(SndPlayingSwitch));
	if (!S)
		return -1;
	*S = {-1, SndSwitchChoose(Resource, Params), Resource, Priority, QuietDrop, ChoiceOffset(Resource), 0};
	// Having nothing to play is not a failure: the caller gets a valid instance, which the first
	// update or query frees with a 0.
	if (!S->Chosen)
	{
		S->Finished = 1;
		return (INT)PlatformAddr32(S);
	}
	// The offset goes into a copy, as the caller's block is const and must keep its own volume.
	Snd3DParams Copy = *Params;
	Copy.Volume = AddDb(Copy.Volume, S->Offset);
	S->Player = SND_fn_vPlaySnd(S->Chosen, Link, &Copy, Priority, QuietDrop, Values);
	if (S->Player == -1)
	{
		Release(S);
		return -1;
	}
	return (INT)PlatformAddr32(S);
}

void SndSwitchPause(INT Instance)
{
	if (SndPlayingSwitch* S = PlayingOf(Instance))
		if (!S->Finished)
			SND_fn_vPauseHandle(S->Player);
}

void SndSwitchResume(INT Instance)
{
	if (SndPlayingSwitch* S = PlayingOf(Instance))
		if (!S->Finished)
			SND_fn_vResumeHandle(S->Player);
}

INT SndSwitchUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values)
{
	SndPlayingSwitch* S = PlayingOf(Instance);
	if (!S)
		return 0;
	if (S->Finished || !Params)
	{
		Release(S);
		return 0;
	}
	// Without Rechoose the first choice holds for the whole life of the instance, whatever the
	// parameter does.
	SndResource* Choice = S->Switch->Switch.Rechoose ? SndSwitchChoose(S->Switch, Params) : S->Chosen;
	Snd3DParams Copy = *Params;
	INT Result;
	if (Choice == S->Chosen)
	{
		Copy.Volume = AddDb(Copy.Volume, S->Offset);
		Result = S->Player == -1 ? 0 : SND_fn_lUpdateHandle(S->Player, &Copy, Values);
	}
	else
	{
		// The old player is stopped before the new one starts, so the two never sound together.
		if (S->Player != -1)
			SND_fn_vStopHandle(S->Player);
		S->Player = -1;
		const SndFixed Offset = ChoiceOffset(S->Switch);
		if (Choice)
		{
			Copy.Volume = AddDb(Copy.Volume, Offset);
			// Started with a link of -1, because the block does not keep the one given at the
			// start.
			S->Player = SND_fn_vPlaySnd(Choice, -1, &Copy, S->Priority, S->QuietDrop, Values);
		}
		S->Chosen = Choice;
		S->Offset = Offset;
		Result = S->Player != -1 ? 1 : 0;
	}
	// Also reached when the new choice is null: the player is then -1, and the instance ends here.
	if (!Result)
		Release(S);
	return Result;
}

void SndSwitchStop(INT Instance)
{
	SndPlayingSwitch* S = PlayingOf(Instance);
	if (!S)
		return;
	if (!S->Finished && S->Player != -1)
		SND_fn_vStopHandle(S->Player);
	Release(S);
}

SndFixed SndSwitchPosition(INT Instance)
{
	SndPlayingSwitch* S = PlayingOf(Instance);
	if (!S || S->Finished || S->Player == -1)
		return -SND_FIXED_ONE;
	return SND_fn_lGetHandleValue(S->Player);
}

// A query with a side effect: a 0 means the block has just been freed.
INT SndSwitchIsPlaying(INT Instance)
{
	SndPlayingSwitch* S = PlayingOf(Instance);
	if (!S)
		return 0;
	if (!S->Finished && S->Player != -1 && SND_fn_lContinueHandle(S->Player))
		return 1;
	Release(S);
	return 0;
}

INT SndSwitchPlayer(INT Instance)
{
	const SndPlayingSwitch* S = PlayingOf(Instance);
	return S ? S->Player : -1;
}
