/*
 * Gives out handles for playing sound resources and sends later calls on a handle to the player of
 * the resource's type. SND_fn_vPlaySnd claims a slot in GSlots, starts the resource through the
 * operations OpsOf picks and returns the slot's 32-bit address, which SlotOf turns back into the
 * slot. A slot comes free when an update or continue answers 0 or the handle is stopped, so an
 * owner has to keep calling until then. Random and sequence players call SND_fn_vPlaySnd
 * themselves, so one sound can hold several slots. Transition voices share the slots but go
 * straight to the tool manager.
 */
#include "sound/tumsa/events/SndPlayback.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/events/SndRandomResource.h"
#include "sound/tumsa/events/SndSequenceResource.h"
#include "sound/tumsa/events/SndSwitchResource.h"
#include "sound/tumsa/events/SndThemeResource.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/theme/SndThemeGlue.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndRollOff.h"

#include <cstdio>

namespace
{
	// One playback handle's state. A slot goes from free to active and back to free when its
	// player ends or is stopped; SndStopHandlesOfResource adds a state between, in use but
	// inactive.
	struct SndPlaybackSlot
	{
		INT Free;
		// Cleared when SndStopHandlesOfResource has stopped the player while the owner still holds
		// the handle; the plain handle functions then neither call the player nor read Resource.
		INT Active;
		// Set by SND_fn_vPlayTransition; the transition functions do nothing on a handle without
		// it.
		INT Transition;
		// The value the player's Start gave, or the tool manager's voice for a transition; -1
		// while Start is still running.
		INT Instance;
		// Not owned. Its Type selects the player at each call, so the resource must outlive an
		// active handle.
		SndResource* Resource;
		INT Paused;
	};

	// SlotOf compares handles with the plain address of this array, so the array must lie where 32
	// bits can hold it.
	SndPlaybackSlot GSlots[SND_PLAYBACK_SLOTS];
	// Statically zeroed slots have Free at 0 and would pass for slots in use, so nothing may trust
	// the table until FreeAllSlots has run and set this.
	bool GSlotsReady = false;
	// The default roll-off as the game gave it, -1 for a disabled distance.
	SndRollOffRecord GDistanceSaturation = {SND_FIXED_ONE / 2, -1, -1, -1};
	// What SND_fn_bToolsInit answered; the shutdown stops the tool manager only when it is 1.
	INT GStarted = 0;
	bool GInitialised = false;

	void FreeAllSlots()
	{
		for (SndPlaybackSlot& S : GSlots)
			S = {1, 0, 0, -1, nullptr, 0};
		GSlotsReady = true;
	}

	// Null for -1, for a released handle and for a value that is not the address of a slot, which
	// is how the functions taking a handle come to ignore such values.
	SndPlaybackSlot* SlotOf(INT Handle)
	{
		if (Handle == -1 || !GSlotsReady)
			return nullptr;
		// Going through DWORD keeps a handle of 0x80000000 or more from being sign-extended on a
		// 64-bit build, where it would then miss the array.
		const uintptr_t A = (uintptr_t)(DWORD)Handle, B = (uintptr_t)GSlots;
		// The remainder test refuses an address that falls inside a slot; the division below would
		// otherwise round it down to that slot.
		if (A < B || A >= B + sizeof(GSlots) || (A - B) % sizeof(SndPlaybackSlot) != 0)
			return nullptr;
		SndPlaybackSlot* S = &GSlots[(A - B) / sizeof(SndPlaybackSlot)];
		return S->Free ? nullptr : S;
	}

	// The tool manager's players: samples, MultiTracks and silences.
	INT ToolStart(SndResource* R, INT, const Snd3DParams* P, INT Priority, INT QuietDrop, const SndMultiLayerValues*)
	{
		return SND_fn_lToolsPlay(R, P, Priority, QuietDrop);
	}
	// Like ToolStart, this only fits a tool manager call to the table's signature: the multilayer
	// values have no use there and are dropped.
	INT ToolUpdate(INT I, const Snd3DParams* P, const SndMultiLayerValues*)
	{
		return SND_fn_bToolsSetParams(I, P);
	}

	// The entries must follow the member order of SndPlayerOps. Pause, Resume and Stop have the
	// same signature, so the compiler accepts them swapped.
	const SndPlayerOps GToolOps = {ToolStart, SND_fn_vToolsPause, SND_fn_vToolsResume, ToolUpdate, SND_fn_vToolsStop,
		SND_fn_lToolsGetPos, SND_fn_bToolsIsPlaying};
	const SndPlayerOps GMultiLayerOps = {SndMultiLayerStart, SndMultiLayerPause, SndMultiLayerResume, SndMultiLayerUpdate,
		SndMultiLayerStop, SndMultiLayerPosition, SndMultiLayerIsPlaying};
	const SndPlayerOps GSwitchOps = {SndSwitchStart, SndSwitchPause, SndSwitchResume, SndSwitchUpdate, SndSwitchStop,
		SndSwitchPosition, SndSwitchIsPlaying};
	const SndPlayerOps GSequenceOps = {SndSequenceStart, SndSequencePause, SndSequenceResume, SndSequenceUpdate,
		SndSequenceStop, SndSequenceValue, SndSequenceContinue};
	const SndPlayerOps GRandomOps = {SndRandomStart, SndRandomPause, SndRandomResume, SndRandomUpdate, SndRandomStop,
		SndRandomValue, SndRandomContinue};
	const SndPlayerOps GThemeOps = {SndThemeStart, SndThemePause, SndThemeResume, SndThemeUpdate, SndThemeStop,
		SndThemePosition, SndThemeIsPlaying};

	// The player of a type: 1, 6 and 8 the tool manager's, 3 the switch's,
	// 5 the theme's (through the theme glue), 7 the multilayer's, 2 the
	// sequence's and 4 the random resource's.
	const SndPlayerOps* GReplaced[10] = {};

	const SndPlayerOps* OpsOf(INT Type)
	{
		// A replacement wins over the built-in player, even for a type the switch below has no
		// player for. The range test comes first because Type is used as an index.
		if (Type >= 0 && Type < 10 && GReplaced[Type])
			return GReplaced[Type];
		switch (Type)
		{
		case SND_RESOURCE_SAMPLE:
		case SND_RESOURCE_MULTITRACK:
		case SND_RESOURCE_SILENCE:
			return &GToolOps;
		case SND_RESOURCE_MULTILAYER:
			return &GMultiLayerOps;
		case SND_RESOURCE_SWITCH:
			return &GSwitchOps;
		case SND_RESOURCE_THEME:
			return &GThemeOps;
		case SND_RESOURCE_SEQUENCE:
			return &GSequenceOps;
		case SND_RESOURCE_RANDOM:
			return &GRandomOps;
		default:
			return nullptr;
		}
	}


}

// OpsOf is asked again at each call on a handle, so replace a type's player only while no handle
// of that type is active; otherwise the new player receives an instance made by the old one. Ops
// is kept by address and must stay valid while it is in the table.
const SndPlayerOps* SndReplacePlayer(INT Type, const SndPlayerOps* Ops)
{
	if (Type < 0 || Type >= 10)
		return nullptr;
	const SndPlayerOps* Before = GReplaced[Type];
	GReplaced[Type] = Ops;
	return Before;
}

// Must come before normal playback: it frees the slots, starts the tool manager and hands on the
// stored roll-off, which a shutdown does not reset. The later steps run whatever SND_fn_bToolsInit
// answered, and that answer is the result.
INT SND_fn_lInitPlayback(const void* InitRecord)
{
	FreeAllSlots();
	GStarted = SND_fn_bToolsInit(InitRecord);
	SND_fn_vToolsEngineStart();
	SND_fn_vSetDistanceSaturation(GDistanceSaturation);
	SndThemeGlue().CreateList();
	SndSequenceListReset();
	GInitialised = true;
	return GStarted;
}

void SND_fn_vShutdownPlayback()
{
	SndThemeGlue().DestroyList();
	if (GStarted == 1)
	{
		SND_fn_vToolsEngineStop();
		SND_fn_vToolsShutdown();
	}
	GStarted = 0;
	GInitialised = false;
	// No player is stopped through its slot here; handles still held by callers simply count as
	// released from now on.
	FreeAllSlots();
}

void SND_fn_vStoreDistanceSaturation(const SndRollOffRecord& RollOff)
{
	// Working on a copy lets the caller pass GDistanceSaturation itself, as SND_fn_lInitPlayback
	// does.
	SndRollOffRecord R = RollOff;
	if (R.Saturation == -2)
		R.Saturation = SND_FIXED_ONE / 2;
	// Saturation has to be settled first, since Clamp is measured against it. With Saturation -2
	// and Clamp 0.25, Saturation becomes 0.5 and Clamp, being smaller, becomes -1. With Saturation
	// -1 a Clamp of 0 or more is kept.
	if (R.Clamp == -2 || (R.Clamp != -1 && R.Clamp < R.Saturation))
		R.Clamp = -1;
	if (R.Transition == -2)
		R.Transition = -1;
	if (R.Inaudible == -2)
		R.Inaudible = -1;
	GDistanceSaturation = R;
}

void SND_fn_vSetDistanceSaturation(const SndRollOffRecord& RollOff)
{
	SND_fn_vStoreDistanceSaturation(RollOff);
	// Read back after storing, so that the renderer gets the settled values and not the -2 words
	// of the argument.
	const SndRollOffRecord& R = GDistanceSaturation;
	// The renderer and the microphones take a disabled distance as -1.0.
	SndSetDefaultRollOff({SndRollOffDistance(R.Saturation), SndRollOffDistance(R.Clamp), SndRollOffDistance(R.Transition),
		SndRollOffDistance(R.Inaudible)});
}

void SND_fn_vGetDistanceSaturation(SndRollOffRecord* Out)
{
	if (Out)
		*Out = GDistanceSaturation;
}

SndFixed SndRollOffDistance(SndFixed Distance)
{
	return Distance == -1 ? SND_DISTANCE_NONE : Distance;
}

INT SND_fn_vPlaySnd(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values)
{
	if (!Resource)
		return -1;
	if (!Resource->Loaded)
	{
		char Text[96];
		snprintf(Text, sizeof(Text), "The sound resource 0x%x is not loaded.", Resource->Id);
		SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
		return -1;
	}
	// Lets a sound be played before SND_fn_lInitPlayback has run; the zeroed table would look
	// full.
	if (!GSlotsReady)
		FreeAllSlots();
	SndPlaybackSlot* Slot = nullptr;
	for (SndPlaybackSlot& S : GSlots)
		if (S.Free)
		{
			Slot = &S;
			break;
		}
	if (!Slot)
	{
		SndReportError(SND_ERR_NO_HANDLE, "", SND_SEVERITY_ERROR);
		return -1;
	}
	// Taken before the player starts: a multilayer's layers take slots of
	// their own.
	*Slot = {0, 1, 0, -1, Resource, 0};
	// Start may come back into this function for a nested resource. A random resource that draws a
	// sample ends up with two slots: this one for itself and a second for the sample.
	const SndPlayerOps* Ops = OpsOf(Resource->Type);
	INT Instance = -1;
	if (Ops)
		Instance = Ops->Start(Resource, Link, Params, Priority, QuietDrop, Values);
	else if (Resource->Type == SND_RESOURCE_FORMAT_BLOCK)
		SndBreak(SND_ERR_FAILED, "Synth resource must receive excitation type at launch of request.");
	else
		SndBreak(SND_ERR_FAILED, "Invalid type of ressource in SND_fn_vPlaySnd");
	// A player that refuses and a type without a player both end here. The slot was claimed early,
	// so it has to be given back or it would stay taken for good.
	if (Instance == -1)
	{
		Slot->Free = 1;
		return -1;
	}
	Slot->Instance = Instance;
	return (INT)PlatformAddr32(Slot);
}

// Starts a voice that can run from one part into the next. It does not go through OpsOf, so First
// must be of one of the three types the tool manager plays itself; another type gives -1 without a
// report.
INT SND_fn_vPlayTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams* Params,
	INT Priority, INT QuietDrop, void* User)
{
	char Text[96];
	if (!First || !First->Loaded)
	{
		snprintf(Text, sizeof(Text), "Play fails, first resource 0x%x of transition voice is not loaded.", First ? First->Id : 0);
		SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
		return -1;
	}
	if (Next && !Next->Loaded)
	{
		snprintf(Text, sizeof(Text), "Play fails, next resource 0x%x of transition voice is not loaded.", Next->Id);
		SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
		return -1;
	}
	if (First->Type != SND_RESOURCE_SAMPLE && First->Type != SND_RESOURCE_MULTITRACK && First->Type != SND_RESOURCE_SILENCE)
		return -1;
	if (!GSlotsReady)
		FreeAllSlots();
	SndPlaybackSlot* Slot = nullptr;
	for (SndPlaybackSlot& S : GSlots)
		if (S.Free)
		{
			Slot = &S;
			break;
		}
	if (!Slot)
		return -1;
	// The slot found above is filled in only once the voice exists, so a failed start leaves it
	// free with nothing to undo.
	const INT Node = SND_fn_lToolsStartTransition(Owner, First, Next, Params, Priority, QuietDrop, User);
	if (Node == -1)
		return -1;
	*Slot = {0, 1, 1, Node, First, 0};
	return (INT)PlatformAddr32(Slot);
}

INT SND_fn_lUpdateTransition(INT Handle, const Snd3DParams* Params)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Transition)
		return 0;
	const INT Result = SND_fn_bToolsSetTransitionParams(S->Instance, Params);
	// A voice that has ended gives up its slot at once, so the caller must drop the handle when it
	// gets 0.
	if (!Result)
		S->Free = 1;
	return Result;
}

void SND_fn_vStopTransition(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Transition)
		return;
	SND_fn_vToolsStopTransition(S->Instance);
	S->Free = 1;
}

void SND_fn_vPauseTransition(INT Handle)
{
	if (SndPlaybackSlot* S = SlotOf(Handle); S && S->Transition)
	{
		S->Paused = 1;
		SND_fn_vToolsPauseTransition(S->Instance);
	}
}

void SND_fn_vResumeTransition(INT Handle)
{
	if (SndPlaybackSlot* S = SlotOf(Handle); S && S->Transition)
	{
		S->Paused = 0;
		SND_fn_vToolsResumeTransition(S->Instance);
	}
}

SndFixed SND_fn_lGetTransitionValue(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Transition)
		return -SND_FIXED_ONE;
	return SND_fn_lToolsGetTransitionPos(S->Instance);
}

INT SND_fn_lSetNextTransition(INT Handle, SndResource* Part)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Transition || !Part)
		return 0;
	SndResource* Current = S->Resource;
	INT Result = 0;
	char Text[128];
	if (!Current ||
		(Current->Type != SND_RESOURCE_SAMPLE && Current->Type != SND_RESOURCE_MULTITRACK && Current->Type != SND_RESOURCE_SILENCE))
		SndReportError(SND_ERR_INVALID_TYPE, "", SND_SEVERITY_ERROR);
	else if (!Part->Loaded)
	{
		snprintf(Text, sizeof(Text), "SetNextTransition fails, next resource 0x%x is not loaded.", Part->Id);
		SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
	}
	else
	{
		if (Current->Type == SND_RESOURCE_MULTITRACK && Part->Type == SND_RESOURCE_MULTITRACK &&
			Current->Length != Part->Length)
		{
			snprintf(Text, sizeof(Text),
				"SetNextTransition fails, next resource 0x%x does not have the same Multitrack Channel than the current one.", Part->Id);
			SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
		}
		Result = SND_fn_bToolsAddTransitionPart(S->Instance, Part);
	}
	// Later calls check the type of this part, and SndStopHandlesOfResource finds the voice by it,
	// no longer by the part before.
	S->Resource = Part;
	return Result;
}

void SndFadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	SND_fn_vToolsFadeTrack(TargetDb, Duration, Curve, Track, Channel);
}

// Passes new parameters to the player and releases the handle when the sound is over. The owner
// must not use the handle again after 0, because the slot may by then belong to another sound.
INT SND_fn_lUpdateHandle(INT Handle, const Snd3DParams* Params, const SndMultiLayerValues* Values)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S)
		return 0;
	INT Result = 0;
	// For a handle that SndStopHandlesOfResource stopped, Result stays 0 and the slot is freed
	// below without a call to the player, whose instance is already gone.
	if (S->Active)
		Result = OpsOf(S->Resource->Type)->Update(S->Instance, Params, Values);
	if (!Result)
		S->Free = 1;
	return Result;
}

// Works like SND_fn_lUpdateHandle, with the same release on 0, but leaves the parameters as they
// were.
INT SND_fn_lContinueHandle(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S)
		return 0;
	INT Result = 0;
	if (S->Active)
		Result = OpsOf(S->Resource->Type)->Continue(S->Instance);
	if (!Result)
		S->Free = 1;
	return Result;
}

void SND_fn_vStopHandle(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S)
		return;
	// An inactive handle has had its player stopped already, so only the slot is left to free.
	if (S->Active)
		OpsOf(S->Resource->Type)->Stop(S->Instance);
	S->Free = 1;
}

void SND_fn_vPauseHandle(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Active)
		return;
	S->Paused = 1;
	OpsOf(S->Resource->Type)->Pause(S->Instance);
}

void SND_fn_vResumeHandle(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Active)
		return;
	S->Paused = 0;
	OpsOf(S->Resource->Type)->Resume(S->Instance);
}

SndFixed SND_fn_lGetHandleValue(INT Handle)
{
	SndPlaybackSlot* S = SlotOf(Handle);
	if (!S || !S->Active)
		return -SND_FIXED_ONE;
	return OpsOf(S->Resource->Type)->Value(S->Instance);
}

// Counts nested handles as well as stopped ones not yet released. Before the first FreeAllSlots it
// gives 0, although the zeroed slots have Free at 0.
INT SndPlaybackHandlesInUse()
{
	INT Count = 0;
	for (const SndPlaybackSlot& S : GSlots)
		Count += GSlotsReady && !S.Free ? 1 : 0;
	return Count;
}

SndFixed SND_fn_lGetResourceDuration(const SndResource* Resource)
{
	if (!Resource)
		return -SND_FIXED_ONE;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return SND_fn_lToolsGetSampleDuration(Resource);
	case SND_RESOURCE_THEME:
		return Resource->Theme.Duration;
	case SND_RESOURCE_MULTITRACK:
		return SND_fn_lToolsGetMultiTrackDuration(Resource);
	case SND_RESOURCE_SILENCE:
		return SND_fn_lToolsGetSilenceDuration(Resource);
	case SND_RESOURCE_MULTILAYER:
		return SndMultiLayerDuration(Resource);
	case SND_RESOURCE_SEQUENCE:
		// Sequences and themes carry their length in the loaded resource; it is not added up from
		// their parts here.
		return Resource->Sequence.Length;
	// These types are valid but have no length, so they answer -1.0 without the break that an
	// unknown type gets below.
	case SND_RESOURCE_SWITCH:
	case SND_RESOURCE_RANDOM:
	case SND_RESOURCE_FORMAT_BLOCK:
		return -SND_FIXED_ONE;
	default:
		SndBreak(SND_ERR_INVALID_TYPE, "");
		return -SND_FIXED_ONE;
	}
}

void SndFrameEnd()
{
	SND_fn_vToolsUpdate();
}

INT SndListenerCreate(const SndMicrophoneDescription* Description)
{
	return SND_fn_pToolsCreateMicrophone(Description);
}

void SndListenerUpdate(INT Listener, const SndMicrophoneDescription& Description)
{
	SND_fn_vToolsSetMicrophone(Listener, &Description);
}

void SndListenerDelete(INT Listener)
{
	SND_fn_vToolsDeleteMicrophone(Listener);
}

void SndSetEffect(DWORD EffectKey)
{
	SND_fn_vToolsSetEffect(EffectKey);
}

void SndTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Argument)
{
	SND_fn_vToolsSetTrackVolume(TargetDb, Duration, Curve, Track, Argument);
}

INT SndStopHandlesOfResource(const SndResource* Resource)
{
	INT Stopped = 0;
	if (!Resource || !GSlotsReady)
		return 0;
	// Stopping one handle can free others further along, since a player stops its nested handles
	// through SND_fn_vStopHandle. The walk copes because the table never moves and Free is tested
	// afresh for each slot.
	for (SndPlaybackSlot& S : GSlots)
		if (!S.Free && S.Active && S.Resource == Resource)
		{
			// A transition voice goes at once (its parts are the sound
			// manager's); any other handle is stopped and left in use,
			// inactive, until its owner's next call releases it, so the
			// owner never reaches a slot given to another sound.
			if (S.Transition)
				SND_fn_vStopTransition((INT)PlatformAddr32(&S));
			else
			{
				OpsOf(S.Resource->Type)->Stop(S.Instance);
				// If this handle was an element of a sequence, the sequence's next update gets 0
				// for it, which frees the slot and moves the sequence on to its next element.
				S.Active = 0;
			}
			Stopped++;
		}
	return Stopped;
}

// Finds the resource an event names, for the play event and the four extra ones; other events give
// null.
SndResource* SndEventResource(const SndEvent* Event)
{
	if (!Event)
		return nullptr;
	switch (Event->Type())
	{
	case EVT_PLAY:
	case EVT_EXTRA_PITCH:
	case EVT_EXTRA_VOLUME:
	case EVT_EXTRA_PAN:
	case EVT_EXTRA_ALL:
		break;
	default:
		return nullptr;
	}
	// For these event types the third word holds the resource's 32-bit address. It is turned into
	// a pointer only when it is not 0 and SndIsEngineMemory accepts room for a whole SndResource
	// there.
	const DWORD A = Event->Words[2];
	return A && SndIsEngineMemory(A, sizeof(SndResource)) ? (SndResource*)PlatformPtr(A) : nullptr;
}

SndEvent* SndEventAt(DWORD Address)
{
	return Address && SndIsEngineMemory(Address, sizeof(SndEvent)) ? (SndEvent*)PlatformPtr(Address) : nullptr;
}
