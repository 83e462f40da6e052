/*
 * Keeps requests in one sorted, doubly linked list and shares out voices by walking it from the
 * head. A pass walks it twice: first it stops requests that no longer fit, then it starts waiting
 * ones that do. Adding a request sorts it in and runs a pass at once; pause, resume and update
 * leave the sharing to the next pass. A request's state decides which callbacks it gets, and ended
 * requests stay linked until the owner's next call frees them. Init must come first, since it
 * supplies the callbacks and pools.
 */
#include "sound/tumsa/voices/SndVoiceManager.h"

#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/tools/SndTool.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResource.h"

namespace
{
	void Unlink(SndVoiceManager* M, SndVoiceRequest* R)
	{
		if (R->Prev)
			R->Prev->Next = R->Next;
		else
			M->Head = R->Next;
		if (R->Next)
			R->Next->Prev = R->Prev;
		else
			M->Tail = R->Prev;
		R->Next = R->Prev = nullptr;
		M->Count--;
	}

	// A null At appends R at the tail. R must not be in the list already, or its old neighbours
	// would keep pointing at it.
	void InsertBefore(SndVoiceManager* M, SndVoiceRequest* R, SndVoiceRequest* At)
	{
		R->Next = At;
		R->Prev = At ? At->Prev : M->Tail;
		if (R->Prev)
			R->Prev->Next = R;
		else
			M->Head = R;
		if (At)
			At->Prev = R;
		else
			M->Tail = R;
		M->Count++;
	}

	void Free(SndVoiceManager* M, SndVoiceRequest* R)
	{
		Unlink(M, R);
		SndFree(R);
	}

	// R must be linked, as it is taken out first and so never compared with itself. The walk stops
	// at the first request that does not outrank R: with equal priority and level, sequence 8
	// lands before sequence 7.
	void Resort(SndVoiceManager* M, SndVoiceRequest* R)
	{
		Unlink(M, R);
		SndVoiceRequest* At = M->Head;
		while (At)
		{
			const bool Passed = At->Priority > R->Priority || (At->Priority == R->Priority && At->Level > R->Level) || (At->Priority == R->Priority && At->Level == R->Level && At->Sequence > R->Sequence);
			if (!Passed)
				break;
			At = At->Next;
		}
		InsertBefore(M, R, At);
	}

	// The comparison includes the limit itself: -0x300000 is -48 in 16.16, and a flagged request
	// at exactly that level counts as quiet.
	bool Quiet(const SndVoiceRequest* R)
	{
		return R->QuietDrop && R->Level <= SND_QUIET_LEVEL;
	}

	// A pool number out of range gives null, and both halves of a pass then refuse the request a
	// voice.
	SndVoicePool* PoolOf(SndVoiceManager* M, const SndVoiceRequest* R)
	{
		return R->Pool >= 0 && R->Pool < M->PoolCount ? &M->Pools[R->Pool] : nullptr;
	}

	void ClearPools(SndVoiceManager* M)
	{
		for (INT i = 0; i < M->PoolCount; i++)
			M->Pools[i].Used = 0;
	}

	// These callbacks are called without a null check elsewhere, so Init refuses a table that
	// lacks one. VoicePool is left out because AddRequest tests for it.
	bool Mandatory(const SndVoiceCallbacks* C)
	{
		return C && C->Start && C->Stop && C->SetParams && C->Pause && C->Resume && C->Position && C->IsPlaying && C->KeepWhenEvicted;
	}
}

INT SndVoicesNeeded(const SndResource* Resource)
{
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
	case SND_RESOURCE_MULTITRACK:
	case SND_RESOURCE_FORMAT_BLOCK:
		return 1;
	// Such a request takes nothing from the budget or its pool, but it still needs a valid pool to
	// start.
	default:
		return 0;
	}
}

INT SND_fn_bVoiceMgrSetPools(SndVoiceManager* M, INT Budget, const INT* Limits, INT Pools)
{
	if (!M || M->Count != 0 || M->Head)
		return 0;
	// From here on a failure leaves the manager with no pools at all, so no request can get a
	// voice until a later call succeeds.
	SndFree(M->Pools);
	M->Pools = nullptr;
	M->PoolCount = 0;
	if (Pools <= 0 || !Limits)
		return 0;
	M->Pools = (SndVoicePool*)SndMalloc(sizeof(SndVoicePool) * (size_t)Pools);
	if (!M->Pools)
		return 0;
	for (INT i = 0; i < Pools; i++)
		M->Pools[i] = {Limits[i], 0};
	M->PoolCount = Pools;
	M->Budget = Budget;
	return 1;
}

INT SND_fn_bVoiceMgrInit(SndVoiceManager* M, const SndVoiceCallbacks* Callbacks, INT Budget, const INT* Limits, INT Pools)
{
	if (!M || !Mandatory(Callbacks))
		return 0;
	M->Callbacks = Callbacks;
	M->Sequence = 0;
	if (!SND_fn_bVoiceMgrSetPools(M, Budget, Limits, Pools))
		return 0;
	M->Initialised = 1;
	return 1;
}

INT SND_fn_bVoiceMgrInitSingle(SndVoiceManager* M, const SndVoiceCallbacks* Callbacks, INT Budget)
{
	// The one pool has the whole budget as its limit. SetPools copies the limits, so the address
	// of the parameter need not outlive the call.
	return SND_fn_bVoiceMgrInit(M, Callbacks, Budget, &Budget, 1);
}

void SND_fn_vVoiceMgrShutdown(SndVoiceManager* M)
{
	if (!M)
		return;
	while (M->Head)
		Free(M, M->Head);
	SndFree(M->Pools);
	M->Pools = nullptr;
	M->PoolCount = 0;
	M->Initialised = 0;
}

void SND_fn_vVoiceMgrAllocate(SndVoiceManager* M)
{
	if (!M || !M->Callbacks)
		return;
	const SndVoiceCallbacks& C = *M->Callbacks;
	ClearPools(M);
	INT Total = 0;
	// This walk settles who loses a voice before anyone gains one, so voices are stopped before
	// new ones start. With a budget and pool limit of 2 and three playing one-voice requests, the
	// first two fit and the third fails 2 + 1 <= 2 and is stopped.
	for (SndVoiceRequest* R = M->Head; R; R = R->Next)
	{
		if (R->State == SND_REQUEST_ENDED)
			continue;
		SndVoicePool* Pool = PoolOf(M, R);
		const bool Fits = Total + R->VoicesNeeded <= M->Budget && Pool && Pool->Used + R->VoicesNeeded <= Pool->Limit && !Quiet(R);
		if (Fits)
		{
			Pool->Used += R->VoicesNeeded;
			Total += R->VoicesNeeded;
			continue;
		}
		// A request that was just created can land here too, so Stop may receive
		// SND_VOICE_NEVER_STARTED as its handle.
		if (R->State != SND_REQUEST_EVICTED)
		{
			const INT Final = C.KeepWhenEvicted(R->Node, R->Resource) == 0 ? 1 : 0;
			C.Stop(R->Voice, R->Node, Final);
			R->State = Final ? SND_REQUEST_ENDED : SND_REQUEST_EVICTED;
		}
	}
	// The second walk counts afresh, adding only requests that really play, so a failed start
	// leaves its voice for the next in line.
	ClearPools(M);
	Total = 0;
	for (SndVoiceRequest* R = M->Head; R; R = R->Next)
	{
		if (R->State == SND_REQUEST_ENDED)
			continue;
		// A full budget ends the walk, while a full pool below only skips the request, since a
		// later one may belong to another pool.
		if (Total + R->VoicesNeeded > M->Budget)
			break;
		SndVoicePool* Pool = PoolOf(M, R);
		if (!Pool || Pool->Used + R->VoicesNeeded > Pool->Limit || Quiet(R))
			continue;
		if (R->State != SND_REQUEST_PLAYING && !R->Paused)
		{
			R->Voice = C.Start(R->Node, R->Resource, R->Params, R->Priority, R->QuietDrop);
			R->State = R->Voice == -1 ? SND_REQUEST_ENDED : SND_REQUEST_PLAYING;
		}
		if (R->State == SND_REQUEST_PLAYING)
		{
			Pool->Used += R->VoicesNeeded;
			Total += R->VoicesNeeded;
		}
	}
}

SndVoiceRequest* SND_fn_pVoiceMgrAddRequest(SndVoiceManager* M, SndResource* Resource, void* Node, const Snd3DParams& Params,
	INT Priority, INT QuietDrop)
{
	if (!M || !M->Callbacks)
		return nullptr;
	SndVoiceRequest* R = (SndVoiceRequest*)SndMalloc(sizeof(SndVoiceRequest));
	if (!R)
		return nullptr;
	*R = {};
	// Resort unlinks before it inserts, so the request has to be in the list first; its place at
	// the tail is temporary.
	InsertBefore(M, R, nullptr);
	R->State = SND_REQUEST_CREATED;
	R->Voice = SND_VOICE_NEVER_STARTED;
	R->Node = Node;
	R->VoicesNeeded = SndVoicesNeeded(Resource);
	R->Level = SND_fn_lGetAudibility(Params);
	// Keeps the counter from growing without end. Subtracting the same amount keeps the age order,
	// except that old values clamped to 0 become equal. A request at 0x0FFFFFFF drops to
	// 0x07FFFFFF, still below the restarted counter.
	if (M->Sequence >= SND_SEQUENCE_LIMIT)
	{
		for (SndVoiceRequest* Other = M->Head; Other; Other = Other->Next)
			Other->Sequence = Other->Sequence - SND_SEQUENCE_SHIFT < 0 ? 0 : Other->Sequence - SND_SEQUENCE_SHIFT;
		M->Sequence = SND_SEQUENCE_SHIFT;
	}
	R->Sequence = M->Sequence++;
	R->Priority = Priority;
	R->QuietDrop = QuietDrop;
	R->Resource = Resource;
	R->Params = Params;
	R->Paused = 0;
	R->Pool = M->Callbacks->VoicePool ? M->Callbacks->VoicePool(Resource, Node) : 0;
	Resort(M, R);
	SND_fn_vVoiceMgrAllocate(M);
	// Only a failed start sets -1. A request that found no room still has SND_VOICE_NEVER_STARTED
	// and is returned to the owner.
	if (R->Voice == -1)
	{
		Free(M, R);
		return nullptr;
	}
	return R;
}

void SND_fn_vVoiceMgrRelease(SndVoiceManager* M, SndVoiceRequest* R)
{
	if (!M || !R)
		return;
	// An evicted request had its Stop call during the pass, so only a playing one needs it here.
	// The voice set free is handed out at the next pass.
	if (R->State == SND_REQUEST_PLAYING)
		M->Callbacks->Stop(R->Voice, R->Node, 1);
	R->State = SND_REQUEST_ENDED;
	Free(M, R);
}

INT SND_fn_bVoiceMgrUpdate(SndVoiceManager* M, SndVoiceRequest* R, const Snd3DParams& Params)
{
	if (!M || !R)
		return 0;
	switch (R->State)
	{
	case SND_REQUEST_PLAYING:
		if (!M->Callbacks->SetParams(R->Voice, R->Node, Params))
		{
			R->State = SND_REQUEST_ENDED;
			Free(M, R);
			return 0;
		}
		// A playing request stores the parameters as well, so that a restart after an eviction
		// uses the latest ones.
		[[fallthrough]];
	case SND_REQUEST_EVICTED:
		R->Params = Params;
		R->Level = SND_fn_lGetAudibility(Params);
		Resort(M, R);
		return 1;
	default:
		Free(M, R);
		return 0;
	}
}

INT SND_fn_bVoiceMgrIsPlaying(SndVoiceManager* M, SndVoiceRequest* R)
{
	if (!M || !R)
		return 0;
	switch (R->State)
	{
	case SND_REQUEST_PLAYING:
		if (M->Callbacks->IsPlaying(R->Voice, R->Node))
			return 1;
		R->State = SND_REQUEST_ENDED;
		Free(M, R);
		return 0;
	// It counts as playing because a later pass can give it a voice again.
	case SND_REQUEST_EVICTED:
		return 1;
	default:
		Free(M, R);
		return 0;
	}
}

void SND_fn_vVoiceMgrPause(SndVoiceManager* M, SndVoiceRequest* R)
{
	if (!M || !R)
		return;
	// The flag is set even without a voice, because it stops a pass from starting an evicted
	// request until Resume clears it.
	R->Paused = 1;
	if (R->State == SND_REQUEST_PLAYING)
		M->Callbacks->Pause(R->Voice, R->Node);
}

void SND_fn_vVoiceMgrResume(SndVoiceManager* M, SndVoiceRequest* R)
{
	if (!M || !R)
		return;
	R->Paused = 0;
	if (R->State == SND_REQUEST_PLAYING)
		M->Callbacks->Resume(R->Voice, R->Node);
}

SndFixed SND_fn_lVoiceMgrGetPos(SndVoiceManager* M, SndVoiceRequest* R)
{
	if (!M || !R || R->State != SND_REQUEST_PLAYING)
		return SND_NO_TIME;
	return M->Callbacks->Position(R->Voice, R->Node);
}
