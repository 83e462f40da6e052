/*
 * Loads sequence resources and plays their elements one after another, with an optional repeated
 * section. SndSequenceStart makes a record, links it into the list of playing sequences and starts
 * element 0 through SND_fn_vPlaySnd. Update and continue poll the current element's handle; when
 * that answers 0, Advance picks the following element and PlayElement starts it in the same call.
 * When none starts, Playing drops to 0 and the record is released, after which its instance must
 * not be used.
 */
#include "sound/tumsa/events/SndSequenceResource.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstring>

namespace
{
	constexpr DWORD SEQUENCE_TAG = 0x53455121u;

	struct SndPlayingSequence
	{
		DWORD Tag;
		SndResource* Resource;
		// Kept from the start of the sequence, because later elements are started long after the
		// caller's arguments are gone.
		INT Priority;
		INT QuietDrop;
		INT Handle;
		INT Index;
		INT LoopsDone;
		INT LoopFinished;
		INT Playing;
		// Taken from the resource when the loop section restarts; 0 until then.
		DWORD RestartWord;
		// The latest parameters with the sequence's volume offset already added; later elements
		// start with them.
		Snd3DParams Params;
		SndPlayingSequence* Prev;
		SndPlayingSequence* Next;
	};

	// The engine's list of playing sequences, in creation order.
	SndPlayingSequence* GHead = nullptr;
	SndPlayingSequence* GTail = nullptr;

	SndPlayingSequence* PlayingOf(INT Instance)
	{
		if (Instance == -1 || Instance == 0)
			return nullptr;
		SndPlayingSequence* S = (SndPlayingSequence*)PlatformPtr((DWORD)Instance);
		return S->Tag == SEQUENCE_TAG ? S : nullptr;
	}

	void Link(SndPlayingSequence* S)
	{
		S->Prev = GTail;
		S->Next = nullptr;
		if (GTail)
			GTail->Next = S;
		else
			GHead = S;
		GTail = S;
	}

	void Release(SndPlayingSequence* S)
	{
		// The head and tail are changed only when they point to this record. After
		// SndSequenceListReset a leftover record has no place in the list, and releasing it must
		// not overwrite a new one.
		if (S->Prev)
			S->Prev->Next = S->Next;
		else if (GHead == S)
			GHead = S->Next;
		if (S->Next)
			S->Next->Prev = S->Prev;
		else if (GTail == S)
			GTail = S->Prev;
		S->Tag = 0;
		SndFree(S);
	}

	SndResource* ElementOf(const SndResource* R, INT Index)
	{
		const SndSequenceResource& Q = R->Sequence;
		if (Index < 0 || Index >= Q.ElementCount || !Q.Elements)
			return nullptr;
		const DWORD* List = (const DWORD*)PlatformPtr(Q.Elements);
		return List[Index] ? (SndResource*)PlatformPtr(List[Index]) : nullptr;
	}

	// Plays element Index; false (and the sequence over) when it does not
	// exist or does not start.
	bool PlayElement(SndPlayingSequence* S, INT Index)
	{
		// Past the last element the handle stays -1 and the sequence ends. An element that is null
		// or does not start ends it in the same way, without trying the one after.
		S->Index = Index;
		S->Handle = -1;
		if (Index < S->Resource->Sequence.ElementCount)
			S->Handle = SND_fn_vPlaySnd(ElementOf(S->Resource, Index), -1, &S->Params, S->Priority, S->QuietDrop, nullptr);
		if (S->Handle == -1)
		{
			S->Playing = 0;
			S->Index = -1;
			return false;
		}
		SndCount(GSndPlayCounters.SequenceElements);
		return true;
	}

	// The element that just ended is followed by the next one, or by the
	// loop start while the loop section repeats.
	bool Advance(SndPlayingSequence* S)
	{
		const SndSequenceResource& Q = S->Resource->Sequence;
		const INT Ended = S->Index;
		// The loop matters only when its last element has just ended; otherwise the next index
		// follows.
		if (!Q.LoopFlag || S->LoopFinished || Ended != Q.LoopEnd)
			return PlayElement(S, Ended + 1);
		if (Q.LoopCount)
			S->LoopsDone++;
		// LoopCount is the number of repeats after the first pass, and 0 repeats without end. With
		// four elements, a loop from 1 to 2 and LoopCount 1, the order is 0, 1, 2, 1, 2, 3:
		// LoopsDone reaches 2 at the second end of element 2.
		if (Q.LoopCount && S->LoopsDone == Q.LoopCount + 1)
		{
			S->LoopFinished = 1;
			return PlayElement(S, Ended + 1);
		}
		S->RestartWord = Q.RestartWord;
		return PlayElement(S, Q.LoopStart);
	}

	void StoreParams(SndPlayingSequence* S, const Snd3DParams& Params)
	{
		// An update without fetched switch parameters must not wipe those already stored, or later
		// elements would start without them. They are set aside before the whole structure is
		// overwritten.
		const bool KeepSwitches = S->Params.SwitchFetched && !Params.SwitchFetched;
		INT Switches[SND_SWITCH_PARAMETERS];
		const INT Fetched = S->Params.SwitchFetched;
		memcpy(Switches, S->Params.SwitchParameters, sizeof(Switches));
		S->Params = Params;
		S->Params.Volume = SndAddVolumeOffset(Params.Volume, S->Resource->VolumeOffset);
		if (KeepSwitches)
		{
			S->Params.SwitchFetched = Fetched;
			memcpy(S->Params.SwitchParameters, Switches, sizeof(Switches));
		}
	}
}

INT SND_fn_lCopySequence(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources)
{
	if (!Base || !Runtime || RecordOffset > Size || Size - RecordOffset < SND_SEQUENCE_STORED_SIZE || RecordOffset % 4)
		return 0;
	DWORD W[SND_SEQUENCE_STORED_SIZE / 4];
	memcpy(W, Base + RecordOffset, sizeof(W));
	const DWORD ListOffset = W[SND_SEQUENCE_ELEMENT_OFFSET / 4];
	const INT Count = (INT)W[SND_SEQUENCE_ELEMENT_COUNT / 4];
	const INT LoopFlag = (INT)W[SND_SEQUENCE_LOOP_FLAG / 4];
	const INT LoopStart = (INT)W[SND_SEQUENCE_LOOP_START / 4];
	const INT LoopEnd = (INT)W[SND_SEQUENCE_LOOP_END / 4];
	if (Count < 0 || Count > SND_SEQUENCE_MAX_ELEMENTS || ListOffset > Size || ListOffset % 4 ||
		(uint64_t)Count * 4 > Size - ListOffset)
		return 0;
	// Loop bounds are checked only when the loop is on, since Advance does not read them
	// otherwise. A bad loop is refused before the element list is touched.
	if (LoopFlag && (LoopStart < 0 || LoopEnd < LoopStart || LoopEnd >= Count))
		return 0;
	DWORD* List = (DWORD*)(Base + ListOffset);
	// Replaces each id by its resource's address in the loaded data, so this must run only once
	// for a record.
	for (INT i = 0; i < Count; i++)
		List[i] = PlatformAddr32(Resources.ById(List[i]));
	Runtime->Id = W[0];
	Runtime->Type = SND_RESOURCE_SEQUENCE;
	Runtime->VolumeOffset = (SndFixed)W[SND_SEQUENCE_VOLUME / 4];
	SndSequenceResource& Q = Runtime->Sequence;
	Q.LoopFlag = LoopFlag;
	Q.LoopStart = LoopStart;
	Q.LoopEnd = LoopEnd;
	Q.LoopCount = (INT)W[SND_SEQUENCE_LOOP_COUNT / 4];
	Q.ElementCount = Count;
	Q.Length = (SndFixed)W[SND_SEQUENCE_LENGTH / 4];
	Q.RestartWord = W[SND_SEQUENCE_RESTART / 4];
	Q.Elements = PlatformAddr32(List);
	Q.ListCount = Count;
	return 1;
}

// Adds in 64 bits and holds the sum between SND_DB_FLOOR and the largest 32-bit value: 0x7FFFFFFF
// plus 0x10000 stays 0x7FFFFFFF instead of wrapping to a negative volume. Random resources use it
// too.
SndFixed SndAddVolumeOffset(SndFixed Volume, SndFixed Offset)
{
	const int64_t S = (int64_t)Volume + Offset;
	if (S < SND_DB_FLOOR)
		return SND_DB_FLOOR;
	return S > 0x7FFFFFFF ? 0x7FFFFFFF : (SndFixed)S;
}

INT SndSequenceStart(SndResource* Resource, INT, const Snd3DParams* Params, INT Priority, INT QuietDrop, const SndMultiLayerValues*)
{
	if (!Resource || !Params || Resource->Type != SND_RESOURCE_SEQUENCE)
		return -1;
	SndPlayingSequence* S = (SndPlayingSequence*)SndMalloc(sizeof(SndPlayingSequence));
	if (!S)
		return -1;
	// Starts the loop counters, RestartWord and the list links at 0.
	memset((void*)S, 0, sizeof(*S));
	S->Tag = SEQUENCE_TAG;
	S->Resource = Resource;
	S->Priority = Priority;
	S->QuietDrop = QuietDrop;
	S->Handle = -1;
	S->Params = *Params;
	S->Params.Volume = SndAddVolumeOffset(Params->Volume, Resource->VolumeOffset);
	Link(S);
	S->Playing = 1;
	// The record is already linked, so a failed first element has to go through Release, which
	// unlinks it as well.
	if (!PlayElement(S, 0))
	{
		Release(S);
		return -1;
	}
	return (INT)PlatformAddr32(S);
}

void SndSequencePause(INT Instance)
{
	if (SndPlayingSequence* S = PlayingOf(Instance))
		SND_fn_vPauseHandle(S->Handle);
}

void SndSequenceResume(INT Instance)
{
	if (SndPlayingSequence* S = PlayingOf(Instance))
		SND_fn_vResumeHandle(S->Handle);
}

INT SndSequenceUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values)
{
	SndPlayingSequence* S = PlayingOf(Instance);
	if (!S)
		return 0;
	if (S->Playing)
	{
		// Without new parameters the element is updated with the stored ones.
		if (Params)
			StoreParams(S, *Params);
		// A 0 has already released the element's handle, so nothing is stopped before Advance
		// replaces it.
		if (!SND_fn_lUpdateHandle(S->Handle, &S->Params, Values))
			Advance(S);
	}
	if (S->Playing)
		return 1;
	Release(S);
	return 0;
}

void SndSequenceStop(INT Instance)
{
	SndPlayingSequence* S = PlayingOf(Instance);
	if (!S)
		return;
	S->Playing = 0;
	if (S->Handle != -1)
		SND_fn_vStopHandle(S->Handle);
	Release(S);
}

// A sequence reports no position; callers get -1.0 as for a released handle.
SndFixed SndSequenceValue(INT)
{
	return -SND_FIXED_ONE;
}

INT SndSequenceContinue(INT Instance)
{
	SndPlayingSequence* S = PlayingOf(Instance);
	if (!S)
		return 0;
	if (S->Playing && !SND_fn_lContinueHandle(S->Handle))
		Advance(S);
	if (S->Playing)
		return 1;
	Release(S);
	return 0;
}

INT SndSequenceElement(INT Instance)
{
	const SndPlayingSequence* S = PlayingOf(Instance);
	return S && S->Playing ? S->Index : -1;
}

DWORD SndSequenceRestartWord(INT Instance)
{
	const SndPlayingSequence* S = PlayingOf(Instance);
	return S ? S->RestartWord : 0;
}

INT SndSequencesPlaying()
{
	INT Count = 0;
	for (const SndPlayingSequence* S = GHead; S; S = S->Next)
		Count++;
	return Count;
}

// Forgets the list without freeing its records, leaving SndSequencesPlaying to count from 0 again.
void SndSequenceListReset()
{
	GHead = nullptr;
	GTail = nullptr;
}
