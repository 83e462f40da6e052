/*
 * Starts, tracks and ends playing resources as nodes of a linked list, with a node's address as
 * its handle. Play and StartTransition make a node and give it a software voice, a request to the
 * voice manager, or both; a mixed voice feeds the mixer, whose sum goes through the output
 * resampler to the renderer. Later calls look the handle up and go to the voice or to the request,
 * as ThroughVoice decides. Init must succeed before a handle can be made. A separate queue of
 * deferred calls, shared by the whole program, runs under the main lock.
 */
#include "sound/tumsa/manager/SndManager.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndList.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/manager/SndToolLock.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/tools/SndResampler.h"
#include "sound/tumsa/voices/SndLoopVoice.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndResourceSource.h"
#include "sound/tumsa/voices/SndTransitionVoice.h"

#include <cstdio>

TRenderer* g_pSndRenderer = nullptr;

INT CSndManager::SpatialMode = 0;

namespace
{
	void DestroyRenderer()
	{
		if (g_pSndRenderer)
			delete g_pSndRenderer;
		g_pSndRenderer = nullptr;
	}

	INT Handle(const SndToolNode* Node)
	{
		return (INT)PlatformAddr32(Node);
	}

	// A theme's hardware part: error 32 with the part's resource and group.
	bool RefuseHardwarePart(const SndResource* Part, bool Blank)
	{
		if (!Part || Part->Type != SND_RESOURCE_SAMPLE || Part->Sample.SoftwareMixing)
			return false;
		char Text[200];
		// The id packs the group above the resource: 0x00030005 is resource 5 of group 3.
		snprintf(Text, sizeof(Text),
			Blank ? "Theme only support resource part using tool software mixing, hardware resources are not supported. (resource %d from the group %d)"
				  : "Theme only support resource part using tool software mixing, hardware resources are not supported.(resource %d from the group %d)",
			(INT)(Part->Id & 0xFFFF), (INT)(Part->Id >> 16));
		SndReportError(SND_ERR_HARDWARE_PART, Text, SND_SEVERITY_ERROR);
		return true;
	}
}

CSndManager::CSndManager()
{
	Reset();
}

CSndManager& CSndManager::GetInstance()
{
	static CSndManager Manager;
	return Manager;
}

// Only sets the fields: it frees nothing, so voices, nodes and tools must be gone before it runs
// or they are lost. The renderer global is not touched.
void CSndManager::Reset()
{
	Initialised = 0;
	VoiceManager = SndVoiceManager();
	OutputInputId = -1;
	Mixer = nullptr;
	OutputResampler = nullptr;
	InitRate = 0;
	OutputFormat = {0, 0, 0, 0};
	Head = Tail = nullptr;
	NodeCount = 0;
	MixingMode = 1;
	SpatialMode = 0;
}

INT CSndManager::Init(const SndFormat& Format, const void* Settings)
{
	FSndToolLock Lock;
	if (Initialised)
		return -1;
	Head = Tail = nullptr;
	NodeCount = 0;
	if (!g_pSndRenderer && TSasRenderer::Create(&g_pSndRenderer, Format, Settings) != 0)
	{
		g_pSndRenderer = nullptr;
		return -1;
	}
	const INT Voices = g_pSndRenderer->GetVoiceCount();
	if (Voices == 0)
		SndReportError(SND_ERR_FAILED, "Number of voices is set to \"0\" in your .ini file!", SND_SEVERITY_ERROR);
	const INT Limits[1] = {Voices};
	if (!SND_fn_bVoiceMgrInit(&VoiceManager, &SndManagerCallbacks(), Voices, Limits, 1))
	{
		SND_fn_vVoiceMgrShutdown(&VoiceManager);
		DestroyRenderer();
		Reset();
		return -1;
	}
	InitRate = Format.Rate;
	// Voices are mixed in the format the renderer answers, which need not be the one asked for.
	g_pSndRenderer->GetOutputFormat(&OutputFormat);
	bool Ok = TLinearResampler::Create(&OutputResampler, OutputFormat) == 0 && TMixer::Create(&Mixer, OutputFormat) == 0;
	if (Ok)
	{
		OutputInputId = g_pSndRenderer->AttachInput(OutputResampler);
		Ok = OutputInputId != -1;
	}
	// The resampler is already the renderer's input here, so it is detached before the undo below
	// destroys it.
	if (Ok && OutputResampler->AttachInput(Mixer) == -1)
	{
		g_pSndRenderer->DetachInput(OutputInputId);
		Ok = false;
	}
	if (!Ok)
	{
		TMixer::Destroy(&Mixer);
		TLinearResampler::Destroy(&OutputResampler);
		SND_fn_vVoiceMgrShutdown(&VoiceManager);
		DestroyRenderer();
		Reset();
		return -1;
	}
	const INT Mode = g_pSndRenderer->GetMixingMode();
	// Only mode 3 selects the angle mode (SpatialMode 2); another answer of the renderer gives
	// mixing mode 1 and stereo pan.
	MixingMode = Mode == 3 ? 3 : 1;
	SpatialMode = Mode == 3 ? 2 : 0;
	Initialised = 1;
	return 0;
}

void CSndManager::Shutdown()
{
	FSndToolLock Lock;
	if (!Initialised)
		return;
	SND_fn_vVoiceMgrShutdown(&VoiceManager);
	// Callers stop their sounds first; what is left goes with the mixer.
	while (Head)
	{
		// The voice manager is shut down by now, so the request is dropped to keep FreeNode from
		// releasing it there.
		Head->Request = nullptr;
		FreeNode(Head);
	}
	if (g_pSndRenderer)
		g_pSndRenderer->DetachInput(OutputInputId);
	TMixer::Destroy(&Mixer);
	TLinearResampler::Destroy(&OutputResampler);
	DestroyRenderer();
	Reset();
}

SndToolNode* CSndManager::FindNode(INT H) const
{
	if (H == -1 || H == 0)
		return nullptr;
	// The handle is compared with the addresses of the listed nodes and not followed as a pointer,
	// so a stale or made-up one is not read through.
	for (SndToolNode* N = Head; N; N = N->Next)
		if (Handle(N) == H)
			return N;
	return nullptr;
}

// The node is in the list as soon as this returns, so a caller that fails afterwards must use
// FreeNode, not SndFree. The hardware question decides Mixed and the matching mark for no input:
// 0xFFFF for an unmixed node, -1 for a mixed one.
SndToolNode* CSndManager::NewNode(SndResource* Resource, const Snd3DParams& Params)
{
	SndToolNode* Node = (SndToolNode*)SndMalloc(sizeof(SndToolNode));
	if (!Node)
		return nullptr;
	*Node = {};
	Node->ToolManaged = IsToolManaged(Resource);
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		Node->Kind = Resource->Sample.Loop ? SND_VOICE_LOOP : SND_VOICE_RESOURCE;
		break;
	case SND_RESOURCE_THEME:
		Node->Kind = SND_VOICE_TRANSITION;
		break;
	case SND_RESOURCE_MULTITRACK:
		Node->Kind = Resource->MultiTrack.Loop ? SND_VOICE_LOOP : SND_VOICE_RESOURCE;
		break;
	case SND_RESOURCE_SILENCE:
		Node->Kind = SND_VOICE_RESOURCE;
		break;
	default:
		Node->Kind = SND_VOICE_NONE;
		break;
	}
	const INT Hardware = CanPlayOnHardware(Resource, &Params);
	Node->Mixed = Hardware ? 0 : 1;
	Node->InputId = Hardware ? SND_UNMIXED_DETACHED : -1;
	Node->Owner = this;
	Node->Prev = Tail;
	if (Tail)
		Tail->Next = Node;
	else
		Head = Node;
	Tail = Node;
	NodeCount++;
	return Node;
}

// Unlinks first, then ends the voice and releases the request. A request the voice manager has
// already ended must be set to null before the call, or it would be released again.
void CSndManager::FreeNode(SndToolNode* Node)
{
	if (Node->Prev)
		Node->Prev->Next = Node->Next;
	else
		Head = Node->Next;
	if (Node->Next)
		Node->Next->Prev = Node->Prev;
	else
		Tail = Node->Prev;
	NodeCount--;
	DestroyVoice(Node);
	if (Node->Request)
		SND_fn_vVoiceMgrRelease(&VoiceManager, Node->Request);
	SndFree(Node);
}

// A mixed voice must deliver what the mixer takes, so it gets the output format and keeps the
// caller's parameters. An unmixed one produces the resource's own bits, channels and rate with
// fixed parameters; the caller's go to the voice manager with the request.
void CSndManager::VoiceFormat(const SndToolNode* Node, const SndResource* Resource, SndFormat* Out, Snd3DParams* Params)
{
	if (Node->Mixed)
	{
		*Out = OutputFormat;
		return;
	}
	INT Needs[3] = {0, 0, 0};
	GetRequirements(Resource, Needs);
	*Out = {SND_KIND_PCM, Needs[0], Needs[1], Needs[2]};
	Params->Pitch = 0x10000;
	Params->Volume = 0;
	Params->Pan = 64;
	Params->Flags = 1;
}

// Sets Node->Voice only on success. Kinds other than resource and loop give 0; transition voices
// are made in StartTransition, which has the parts they start from.
INT CSndManager::CreateVoice(SndToolNode* Node, SndResource* Resource, const Snd3DParams& Params)
{
	SndFormat F;
	Snd3DParams P = Params;
	VoiceFormat(Node, Resource, &F, &P);
	switch (Node->Kind)
	{
	case SND_VOICE_RESOURCE:
	{
		const SndDataLocation* Location = GetDataLocation(Resource);
		const SndDataLocation None = {};
		CResourceSource* Source = nullptr;
		if (CreateResourceSource(&Source, Location ? *Location : None, F, Resource, P) != 0)
		{
			DestroyResourceSource(&Source);
			return 0;
		}
		Node->Voice = Source;
		return 1;
	}
	case SND_VOICE_LOOP:
	{
		CLoopVoice* Loop = nullptr;
		if (CLoopVoice::Create(&Loop, F, Resource, P) != 0)
			return 0;
		Node->Voice = Loop;
		return 1;
	}
	default:
		return 0;
	}
}

// On failure the voice is destroyed here, so a node that still has a voice afterwards is attached.
INT CSndManager::AttachNode(SndToolNode* Node)
{
	if (!Node->Voice)
		return 0;
	TTool* Output = Node->Voice->GetOutput();
	if (!Output)
	{
		DestroyVoice(Node);
		return 0;
	}
	if (Node->Mixed)
	{
		const INT Id = Mixer ? Mixer->AttachInput(Output) : -1;
		if (Id == -1)
		{
			DestroyVoice(Node);
			return 0;
		}
		Node->InputId = Id;
	}
	else
		// This renderer plays no software voice on a voice of its own; its
		// answer counts as attached.
		Node->InputId = 0;
	Node->State = SND_NODE_ATTACHED;
	return 1;
}

// Puts InputId back to the mark for no input, so a second call does not detach twice. State stays
// as it is and does not tell by itself whether the node still has a voice.
void CSndManager::DetachNode(SndToolNode* Node)
{
	if (Node->Mixed)
	{
		if (Node->InputId != -1 && Mixer)
			Mixer->DetachInput(Node->InputId);
		Node->InputId = -1;
	}
	else
		Node->InputId = SND_UNMIXED_DETACHED;
}

void CSndManager::DestroyVoice(SndToolNode* Node)
{
	if (!Node->Voice)
		return;
	// Queued calls that carry the voice's user data are dropped while the voice can still be asked
	// for it. The detach that follows must also come before the destruction, or the mixer would
	// keep a destroyed input.
	if (Node->Kind == SND_VOICE_TRANSITION)
		PurgeCallbacks(static_cast<CTransitionVoice*>(Node->Voice)->GetUserData());
	DetachNode(Node);
	switch (Node->Kind)
	{
	case SND_VOICE_RESOURCE:
	{
		CResourceSource* Source = static_cast<CResourceSource*>(Node->Voice);
		DestroyResourceSource(&Source);
		break;
	}
	case SND_VOICE_LOOP:
	{
		CLoopVoice* Loop = static_cast<CLoopVoice*>(Node->Voice);
		CLoopVoice::Destroy(&Loop);
		break;
	}
	case SND_VOICE_TRANSITION:
	{
		CTransitionVoice* Transition = static_cast<CTransitionVoice*>(Node->Voice);
		CTransitionVoice::Destroy(&Transition);
		break;
	}
	default:
		break;
	}
	Node->Voice = nullptr;
}

// A finished voice is destroyed here but the node stays; SetParams and IsPlaying free it on 0.
// FreeNode then finds Voice null and skips that step.
INT CSndManager::VoicePlays(SndToolNode* Node)
{
	if (Node->State != SND_NODE_DETACHED && Node->Voice && !Node->Voice->IsFinished())
		return 1;
	DestroyVoice(Node);
	return 0;
}

INT CSndManager::Play(SndResource* Resource, const Snd3DParams& Params, INT Priority, INT QuietDrop)
{
	FSndToolLock Lock;
	if (!Initialised || !Resource)
		return -1;
	SndToolNode* Node = NewNode(Resource, Params);
	if (!Node)
		return -1;
	bool Ok;
	// There are three routes: a resource that is not tool managed gets only a request; a
	// tool-managed one gets its voice at once, and then a mixer input when mixed or a request when
	// not.
	if (!Node->ToolManaged)
	{
		Node->Request = SND_fn_pVoiceMgrAddRequest(&VoiceManager, Resource, Node, Params, Priority, QuietDrop);
		Ok = Node->Request != nullptr;
	}
	else
	{
		Ok = CreateVoice(Node, Resource, Params) != 0;
		if (Ok && Node->Mixed)
			Ok = AttachNode(Node) != 0;
		else if (Ok)
		{
			Node->Request = SND_fn_pVoiceMgrAddRequest(&VoiceManager, Resource, Node, Params, Priority, QuietDrop);
			Ok = Node->Request != nullptr;
		}
	}
	if (!Ok)
	{
		FreeNode(Node);
		return -1;
	}
	return Handle(Node);
}

INT CSndManager::StartTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams& Params, INT Priority,
	INT QuietDrop, void* User)
{
	FSndToolLock Lock;
	if (!Initialised || !First || !Owner)
		return -1;
	if (RefuseHardwarePart(First, false) || RefuseHardwarePart(Next, true))
		return -1;
	SndToolNode* Node = NewNode(Owner, Params);
	if (!Node)
		return -1;
	Node->ToolManaged = 1;
	Node->Kind = SND_VOICE_TRANSITION;
	SndFormat F;
	Snd3DParams P = Params;
	VoiceFormat(Node, Owner, &F, &P);
	CTransitionVoice* Voice = nullptr;
	bool Ok = CTransitionVoice::Create(&Voice, F, First, Next, P) == 0;
	if (Ok)
	{
		// The user data goes in before the attach, because a failed attach destroys the voice and
		// DestroyVoice purges by this data.
		CTransitionVoice::SetUserData(Voice, User);
		Node->Voice = Voice;
		if (Node->Mixed)
			Ok = AttachNode(Node) != 0;
		else
		{
			Node->Request = SND_fn_pVoiceMgrAddRequest(&VoiceManager, Owner, Node, Params, Priority, QuietDrop);
			Ok = Node->Request != nullptr;
		}
	}
	if (!Ok)
	{
		FreeNode(Node);
		return -1;
	}
	return Handle(Node);
}

INT CSndManager::AddTransitionPart(INT H, SndResource* Part)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return 0;
	if (RefuseHardwarePart(Part, true))
		return 0;
	if (!Node->Voice || Node->Kind != SND_VOICE_TRANSITION)
		return 0;
	return CTransitionVoice::AddPart(static_cast<CTransitionVoice*>(Node->Voice), Part);
}

INT CSndManager::SetParams(INT H, const Snd3DParams& Params)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return 0;
	INT Playing;
	if (ThroughVoice(Node))
	{
		Playing = VoicePlays(Node);
		if (Playing)
			Node->Voice->SetParams(Params);
	}
	else
	{
		// An answer of 0 means the request has ended, so it is cleared to keep FreeNode from
		// releasing it.
		Playing = SND_fn_bVoiceMgrUpdate(&VoiceManager, Node->Request, Params);
		if (!Playing)
			Node->Request = nullptr;
	}
	if (!Playing)
		FreeNode(Node);
	return Playing;
}

void CSndManager::Pause(INT H)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return;
	// Node->Paused is set only on the software route; for a request the pause is left to the voice
	// manager.
	if (!ThroughVoice(Node))
		SND_fn_vVoiceMgrPause(&VoiceManager, Node->Request);
	else if (Node->Voice)
	{
		Node->Voice->Pause();
		Node->Paused = 1;
	}
}

void CSndManager::Resume(INT H)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return;
	if (!ThroughVoice(Node))
		SND_fn_vVoiceMgrResume(&VoiceManager, Node->Request);
	else if (Node->Voice)
	{
		Node->Voice->Resume();
		Node->Paused = 0;
	}
}

void CSndManager::Stop(INT H)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (Node)
		FreeNode(Node);
}

INT CSndManager::IsPlaying(INT H)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return 0;
	INT Playing;
	if (ThroughVoice(Node))
		Playing = VoicePlays(Node);
	else
	{
		Playing = SND_fn_bVoiceMgrIsPlaying(&VoiceManager, Node->Request);
		if (!Playing)
			Node->Request = nullptr;
	}
	if (!Playing)
		FreeNode(Node);
	return Playing;
}

// Does not free an ended node, unlike SetParams and IsPlaying, so asking for the position alone
// leaves it in the list.
SndFixed CSndManager::GetPos(INT H)
{
	FSndToolLock Lock;
	SndToolNode* Node = Initialised ? FindNode(H) : nullptr;
	if (!Node)
		return SND_NO_TIME;
	if (ThroughVoice(Node))
		return Node->Voice ? Node->Voice->GetPos() : SND_NO_TIME;
	return SND_fn_lVoiceMgrGetPos(&VoiceManager, Node->Request);
}

void CSndManager::Update()
{
	FSndToolLock Lock;
	if (!Initialised)
		return;
	SND_fn_vVoiceMgrAllocate(&VoiceManager);
	if (g_pSndRenderer)
		g_pSndRenderer->Update();
}

SndFixed CSndManager::GetOutputLatency()
{
	return g_pSndRenderer ? g_pSndRenderer->GetOutputLatency() : 0;
}

SndFixed CSndManager::GetLatencyTime()
{
	return g_pSndRenderer ? g_pSndRenderer->GetLatencyTime() : 0;
}

INT CSndManager::GetSpatialMode()
{
	return SpatialMode;
}

void CSndManager::SetSpatialMode(INT Mode)
{
	SpatialMode = Mode;
}

namespace
{
	TSndList<SndDeferredCall>& DeferredCalls()
	{
		// Made at the first use and kept apart from the manager's fields, so calls can be queued
		// without a running manager, and Reset does not clear them.
		static TSndList<SndDeferredCall> Calls;
		return Calls;
	}

	SndDeferredFunction GAdvance = nullptr;
	SndDeferredFunction GPartStarted = nullptr;
}

INT CSndManager::QueueCallback(SndDeferredFunction Function, void* Argument)
{
	return DeferredCalls().PushBack({Function, Argument}) ? 1 : 0;
}

void CSndManager::RunCallbacks()
{
	g_hMutexSnd.Acquire(__FILE__);
	TSndList<SndDeferredCall>& Calls = DeferredCalls();
	while (Calls.Count > 0)
	{
		// The call is copied and taken off the list before it runs, so it may queue or purge calls
		// itself. The loop goes on until the list is empty: when A queues B, B runs in the same
		// pass.
		const SndDeferredCall Call = Calls.PopFront();
		if (Call.Function)
			Call.Function(Call.Argument);
	}
	g_hMutexSnd.Release();
}

void CSndManager::PurgeCallbacks(void* Argument)
{
	TSndList<SndDeferredCall>& Calls = DeferredCalls();
	for (auto* Node = Calls.Head; Node;)
	{
		auto* Next = Node->Next;
		if (Node->Element.Argument == Argument)
			Calls.Remove(Node);
		Node = Next;
	}
}

INT CSndManager::QueuedCallbackCount()
{
	return DeferredCalls().Count;
}

void CSndManager::SetAdvanceCallback(SndDeferredFunction Function)
{
	GAdvance = Function;
}

// Only stores the hook; calls queued earlier keep the function they were queued with.
void CSndManager::SetPartStartedCallback(SndDeferredFunction Function)
{
	GPartStarted = Function;
}

SndDeferredFunction CSndManager::GetAdvanceCallback()
{
	return GAdvance;
}

SndDeferredFunction CSndManager::GetPartStartedCallback()
{
	return GPartStarted;
}
