/*
 * Routes the voice manager's requests to one of two back ends, chosen per node by its ToolManaged
 * flag. The flagged side works on the node's Voice and on CSndManager's attach, detach and destroy
 * calls; the other side hands the voice number to the SND_fn hardware functions. A software voice
 * is therefore known by its Node and a hardware voice by its Voice argument, and each path ignores
 * the other. A suspended software node can be started again, so Stop and Start must stay mirror
 * images of each other.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/manager/SndToolLock.h"
#include "sound/tumsa/renderer/SndHwVoice.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/voices/SndResource.h"

// The nine callbacks of the manager's voice manager. A software voice's
// node goes through its voice; every other node is a hardware voice. Each
// takes the tool lock, which the voice manager's caller holds already.

namespace
{
	CSndManager& Manager()
	{
		return CSndManager::GetInstance();
	}

	SndToolNode* NodeOf(void* Node)
	{
		return (SndToolNode*)Node;
	}

	// Null counts as hardware. Any other Node must point to a SndToolNode, since the flag is read
	// before the kind is known.
	bool Software(void* Node)
	{
		return Node && NodeOf(Node)->ToolManaged;
	}

	INT Start(void* Node, SndResource* Resource, const Snd3DParams& Params, INT Priority, INT QuietDrop)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			// A suspending Stop leaves StopRequested set, so it is cleared before the node is
			// attached again; otherwise the resumed voice would still carry the old request.
			if (N->Voice)
				N->Voice->StopRequested = 0;
			// The handle is the node's own 32-bit address; -1 reports that attaching failed.
			return Manager().AttachNode(N) ? (INT)PlatformAddr32(N) : -1;
		}
		return SND_fn_pPlayHwVoice(Resource, Params, Priority, QuietDrop);
	}

	void Stop(INT Voice, void* Node, INT Final)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			if (Final)
				Manager().DestroyVoice(N);
			else
			{
				// Suspension keeps the node: it is marked, its voice is asked to stop and it is
				// detached, ready for a later Start.
				N->State = SND_NODE_SUSPENDED;
				if (N->Voice)
					N->Voice->StopRequested = 1;
				Manager().DetachNode(N);
			}
			return;
		}
		if (Voice != SND_VOICE_NEVER_STARTED)
			SND_fn_vStopHwVoice(Voice);
	}

	INT SetParams(INT Voice, void* Node, const Snd3DParams& Params)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			// This test also guards the next step, which uses N->Voice without a null check of its
			// own.
			if (!Manager().VoicePlays(N))
				return 0;
			N->Voice->SetParams(Params);
			return 1;
		}
		return SND_fn_bUpdateHwVoice(Voice, Params);
	}

	void Pause(INT Voice, void* Node)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			if (N->Voice)
			{
				N->Voice->Pause();
				N->Paused = 1;
			}
			return;
		}
		SND_fn_vPauseHwVoice(Voice);
	}

	void Resume(INT Voice, void* Node)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			if (N->Voice)
			{
				N->Voice->Resume();
				N->Paused = 0;
			}
			return;
		}
		SND_fn_vResumeHwVoice(Voice);
	}

	SndFixed Position(INT Voice, void* Node)
	{
		FSndToolLock Lock;
		if (Software(Node))
		{
			SndToolNode* N = NodeOf(Node);
			return N->Voice ? N->Voice->GetPos() : SND_NO_TIME;
		}
		return SND_fn_lGetHwVoiceTime(Voice);
	}

	INT IsPlaying(INT Voice, void* Node)
	{
		FSndToolLock Lock;
		if (Software(Node))
			return Manager().VoicePlays(NodeOf(Node));
		if (SND_fn_bIsHwVoicePlaying(Voice))
			return 1;
		// The request ends here without a stop: the handle goes back now.
		SND_fn_vStopHwVoice(Voice);
		return 0;
	}

	INT ResourceLoops(const SndResource* R)
	{
		if (!R)
			return 0;
		switch (R->Type)
		{
		case SND_RESOURCE_SAMPLE:
			return R->Sample.Loop ? 1 : 0;
		case SND_RESOURCE_MULTITRACK:
			return R->MultiTrack.Loop ? 1 : 0;
		case SND_RESOURCE_THEME:
			// A pass count of 0 means the theme repeats without end, so 0 loops and 3 does not.
			return R->Theme.PassCount == 0 ? 1 : 0;
		default:
			return 0;
		}
	}

	INT KeepWhenEvicted(void* Node, SndResource* Resource)
	{
		FSndToolLock Lock;
		// A software node of kind SND_VOICE_NONE is kept whatever its resource; the rest are kept
		// only when the resource loops.
		if (Software(Node) && NodeOf(Node)->Kind == SND_VOICE_NONE)
			return 1;
		return ResourceLoops(Resource);
	}

	INT VoicePool(SndResource*, void*)
	{
		FSndToolLock Lock;
		return SND_fn_lHwVoiceStub();
	}

	// The initialiser is positional: its order must match the fields of SndVoiceCallbacks.
	const SndVoiceCallbacks Callbacks = {Start, Stop, SetParams, Pause, Resume, Position, IsPlaying, KeepWhenEvicted, VoicePool};
}

const SndVoiceCallbacks& SndManagerCallbacks()
{
	return Callbacks;
}
