#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

struct SndResource;

// The voice manager: every request that competes for the renderer's voices
// in one list, ordered by priority, then audibility, then age (the newest
// first among equals). Each pass hands out a budget of voices in all and a
// limit per voice pool; a request that loses its voice is kept without one
// (evicted: it gets one back later) or ends, as its owner's keep callback
// says. It plays nothing itself: its owner's callbacks do. Main thread,
// under the tool lock.

struct SndVoiceCallbacks
{
	// A voice handle, or -1.
	INT(*Start)
	(void* Node, SndResource* Resource, const Snd3DParams& Params, INT Priority, INT QuietDrop);
	void (*Stop)(INT Voice, void* Node, INT Final);
	// Non-zero while playing.
	INT(*SetParams)
	(INT Voice, void* Node, const Snd3DParams& Params);
	void (*Pause)(INT Voice, void* Node);
	void (*Resume)(INT Voice, void* Node);
	SndFixed (*Position)(INT Voice, void* Node);
	INT(*IsPlaying)
	(INT Voice, void* Node);
	// Non-zero: an evicted request is kept.
	INT(*KeepWhenEvicted)
	(void* Node, SndResource* Resource);
	// The request's pool; may be null (every request in pool 0).
	INT(*VoicePool)
	(SndResource* Resource, void* Node);
};

struct SndVoicePool
{
	INT Limit;
	INT Used;
};

enum : INT
{
	SND_REQUEST_CREATED = 0,
	SND_REQUEST_PLAYING = 1,
	SND_REQUEST_EVICTED = 2,
	SND_REQUEST_ENDED = 3,
};
constexpr INT SND_VOICE_NEVER_STARTED = -2;
// At or below this level a request with the quiet-drop flag gets no voice.
constexpr SndFixed SND_QUIET_LEVEL = -0x300000;
constexpr INT SND_SEQUENCE_LIMIT = 0x10000000;
constexpr INT SND_SEQUENCE_SHIFT = 0x8000000;

struct SndVoiceRequest
{
	INT VoicesNeeded;
	INT Voice;
	void* Node;
	SndFixed Level;
	INT Priority;
	INT QuietDrop;
	INT Sequence;
	SndResource* Resource;
	Snd3DParams Params;
	INT Pool;
	INT State;
	INT Paused;
	SndVoiceRequest* Next;
	SndVoiceRequest* Prev;
};

struct SndVoiceManager
{
	INT Initialised = 0;
	SndVoiceRequest* Head = nullptr;
	SndVoiceRequest* Tail = nullptr;
	INT Count = 0;
	INT Sequence = 0;
	INT Budget = 0;
	const SndVoiceCallbacks* Callbacks = nullptr;
	SndVoicePool* Pools = nullptr;
	INT PoolCount = 0;
};

// 1, or 0 when a mandatory callback is missing or the pools cannot be set.
INT SND_fn_bVoiceMgrInit(SndVoiceManager* Manager, const SndVoiceCallbacks* Callbacks, INT Budget, const INT* Limits, INT Pools);
INT SND_fn_bVoiceMgrInitSingle(SndVoiceManager* Manager, const SndVoiceCallbacks* Callbacks, INT Budget);
// 0 while any request exists (the old pools stay) or without memory.
INT SND_fn_bVoiceMgrSetPools(SndVoiceManager* Manager, INT Budget, const INT* Limits, INT Pools);
// Frees every request without calling back.
void SND_fn_vVoiceMgrShutdown(SndVoiceManager* Manager);
// The request after a pass (it may have been evicted or ended), or null
// when it cannot be made or its start failed.
SndVoiceRequest* SND_fn_pVoiceMgrAddRequest(SndVoiceManager* Manager, SndResource* Resource, void* Node, const Snd3DParams& Params,
	INT Priority, INT QuietDrop);
void SND_fn_vVoiceMgrRelease(SndVoiceManager* Manager, SndVoiceRequest* Request);
// 1 while the request lives; 0 when it has ended, the request then freed.
// A request still waiting for its first voice answers 0 and is freed too:
// its owner drops its node on that answer, and a later pass must not
// start a voice for a node that is gone.
INT SND_fn_bVoiceMgrUpdate(SndVoiceManager* Manager, SndVoiceRequest* Request, const Snd3DParams& Params);
INT SND_fn_bVoiceMgrIsPlaying(SndVoiceManager* Manager, SndVoiceRequest* Request);
void SND_fn_vVoiceMgrPause(SndVoiceManager* Manager, SndVoiceRequest* Request);
void SND_fn_vVoiceMgrResume(SndVoiceManager* Manager, SndVoiceRequest* Request);
SndFixed SND_fn_lVoiceMgrGetPos(SndVoiceManager* Manager, SndVoiceRequest* Request);
void SND_fn_vVoiceMgrAllocate(SndVoiceManager* Manager);
// The voices a resource takes: 1 for a sample, a MultiTrack or type 9, 0
// otherwise.
INT SndVoicesNeeded(const SndResource* Resource);
