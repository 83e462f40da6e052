#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The resource playback layer: the engine's start and stop of the tool
// manager, SND_fn_vPlaySnd with its 256 playback handles and the per-type
// table of six player operations, the forwarders to the tool manager and
// the project's lookups of loaded events and resources. Handles are the
// 32-bit engine addresses of their slots (-1 none). Used under the
// engine's main lock.

struct SndResource;
struct SndEvent;
struct Snd3DParams;
struct SndRollOffRecord;
struct SndMicrophoneDescription;

// The engine-wide multilayer parameters: 32 values and an on-off word.
struct SndMultiLayerValues
{
	INT Values[32];
	DWORD OnOff;
};

constexpr INT SND_PLAYBACK_SLOTS = 256;

// One resource type's player: start and the six operations in the
// table's order (pause, resume, update, stop, value, continue).
struct SndPlayerOps
{
	INT(*Start)
	(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
		const SndMultiLayerValues* Values);
	void (*Pause)(INT Instance);
	void (*Resume)(INT Instance);
	// Non-zero while it plays.
	INT(*Update)
	(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
	void (*Stop)(INT Instance);
	// 16.16 seconds, -1.0 when none.
	SndFixed (*Value)(INT Instance);
	// Non-zero while it plays.
	INT(*Continue)
	(INT Instance);
};

// Puts a player of its own in the table for a resource type (0..9), in
// place of the built-in one; null gives the built-in one back. The one it
// replaced, or null. For tests that record what plays.
const SndPlayerOps* SndReplacePlayer(INT Type, const SndPlayerOps* Ops);

// The tool manager's start with the init record (1 = started), the default
// roll-off handed on, the theme list made.
INT SND_fn_lInitPlayback(const void* InitRecord);
// The theme list destroyed; the tool manager stopped when it had started.
void SND_fn_vShutdownPlayback();
// Keeps the default roll-off (four 16.16 words, -1 disabled, -2 the
// default's word: 0.5 for the saturation distance, else -1); a background
// distance below the saturation distance is kept as none.
void SND_fn_vStoreDistanceSaturation(const SndRollOffRecord& RollOff);
// Stores the default roll-off as above and hands it to the renderer, which
// takes a disabled distance as -1.0.
void SND_fn_vSetDistanceSaturation(const SndRollOffRecord& RollOff);
void SND_fn_vGetDistanceSaturation(SndRollOffRecord* Out);
// A distance as the renderer takes it: -1 becomes -1.0.
SndFixed SndRollOffDistance(SndFixed Distance);

// A handle, or -1: an unloaded resource reports (code 8); all slots in use
// report (code 23); a type without a player breaks.
INT SND_fn_vPlaySnd(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
// Non-zero while it plays; 0 releases the handle. A released handle
// answers 0 (and -1.0 for the value).
INT SND_fn_lUpdateHandle(INT Handle, const Snd3DParams* Params, const SndMultiLayerValues* Values);
INT SND_fn_lContinueHandle(INT Handle);
void SND_fn_vStopHandle(INT Handle);
void SND_fn_vPauseHandle(INT Handle);
void SND_fn_vResumeHandle(INT Handle);
SndFixed SND_fn_lGetHandleValue(INT Handle);
// Transition voices (the theme sequencer's): the first part must be
// loaded, and the next when given (reported, code 8), and of type 1, 6 or
// 8; the user data goes with the voice's hooks. A handle or -1.
INT SND_fn_vPlayTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams* Params,
	INT Priority, INT QuietDrop, void* User);
// Non-zero while it plays; 0 frees the handle.
INT SND_fn_lUpdateTransition(INT Handle, const Snd3DParams* Params);
void SND_fn_vStopTransition(INT Handle);
void SND_fn_vPauseTransition(INT Handle);
void SND_fn_vResumeTransition(INT Handle);
// The position in the part heard, 16.16 seconds; -1.0 for a free handle.
SndFixed SND_fn_lGetTransitionValue(INT Handle);
// Non-zero when the voice takes the part after those it holds: the
// handle's current part must be of type 1, 6 or 8 (else code 24) and the
// part loaded (code 8); a MultiTrack after a MultiTrack of another
// channel is reported (code 8) and still passed on. The handle remembers
// the part either way.
INT SND_fn_lSetNextTransition(INT Handle, SndResource* Part);
// Forwards a track fade to the tool manager.
void SndFadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);

// Handles in use (for inspection).
INT SndPlaybackHandlesInUse();

// The resource's length (16.16 seconds, -1.0 when its type has none;
// a type outside 1..9 breaks).
SndFixed SND_fn_lGetResourceDuration(const SndResource* Resource);

// The tool manager's frame update.
void SndFrameEnd();
// Listeners (the tool manager's microphones) and the effect.
INT SndListenerCreate(const SndMicrophoneDescription* Description);
void SndListenerUpdate(INT Listener, const SndMicrophoneDescription& Description);
void SndListenerDelete(INT Listener);
void SndSetEffect(DWORD EffectKey);
void SndTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Argument);

// Stops every playback handle that plays the resource; how many. A
// stopped handle stays in use, inactive, until its owner's next update,
// continue or stop releases it (update and continue answer 0).
INT SndStopHandlesOfResource(const SndResource* Resource);
