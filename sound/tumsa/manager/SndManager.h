#pragma once
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/tools/SndTool.h"
#include "sound/tumsa/voices/SndVoiceManager.h"

// The tool manager: decides for every resource the playback layer starts
// whether it plays as a software voice (a chain of tools mixed by the
// manager's mixer, whose sum the output resampler hands to the renderer's
// single input) or as a hardware voice of the renderer (a request of the
// embedded voice manager, started through the hardware voice functions).
// It owns the playing nodes, their software voices, the mixer and the
// output resampler; the renderer is the sound engine's renderer global,
// which Init creates when there is none and Shutdown destroys.
//
// One manager for the program (GetInstance). Every public operation takes
// the tool lock (re-entrant: the voice manager calls the manager's
// callbacks while an operation holds it), except the deferred calls, the
// spatial mode and the latency queries. A play handle is the 32-bit engine
// address of the node, -1 for none; a handle the manager does not hold
// (never made, or freed already) is taken for no node.

class TRenderer;
class TMixer;
class TLinearResampler;
class CSoundVoice;
struct SndResource;
struct SndMicrophone;
struct SndMicrophoneDescription;
struct SndOutputParams;
struct SndSampleRecord;
struct SndTrackTable;
struct SndDataLocation;

// A function the manager calls later, with its argument.
typedef void (*SndDeferredFunction)(void* Argument);

struct SndDeferredCall
{
	SndDeferredFunction Function;
	void* Argument;
};

// The sound engine's renderer: made by the tool manager's start and
// destroyed by its shutdown; null while there is none.
extern TRenderer* g_pSndRenderer;

// Software voice kinds.
enum : INT
{
	SND_VOICE_RESOURCE = 0,
	SND_VOICE_LOOP = 1,
	SND_VOICE_TRANSITION = 2,
	SND_VOICE_NONE = 3,
};

// A node's states.
enum : INT
{
	SND_NODE_DETACHED = 0,
	SND_NODE_ATTACHED = 1,
	SND_NODE_SUSPENDED = 2,
};

constexpr INT SND_UNMIXED_DETACHED = 0xFFFF;

// One resource playing through the manager.
struct SndToolNode
{
	SndVoiceRequest* Request;
	INT ToolManaged;
	INT State;
	INT Kind;
	INT Paused;
	CSoundVoice* Voice;
	INT Mixed;
	INT InputId;
	SndToolNode* Next;
	SndToolNode* Prev;
	void* Owner;
};

class CSndManager
{
public:
	CSndManager();
	CSndManager(const CSndManager&) = delete;
	CSndManager& operator=(const CSndManager&) = delete;
	static CSndManager& GetInstance();

	// 0, or -1 when initialised already or a step fails (everything made
	// is undone then). A renderer answering 0 voices is reported (code 8)
	// and the manager starts, every voice request refused a voice.
	INT Init(const SndFormat& Format, const void* Settings);
	// Back to the constructed state; nothing when not initialised.
	void Shutdown();
	bool IsInitialised() const { return Initialised != 0; }

	INT Play(SndResource* Resource, const Snd3DParams& Params, INT Priority, INT QuietDrop);
	INT StartTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams& Params, INT Priority,
		INT QuietDrop, void* User);
	INT AddTransitionPart(INT Node, SndResource* Part);
	// 1 while the node plays; 0 when it has ended (the node is freed).
	INT SetParams(INT Node, const Snd3DParams& Params);
	void Pause(INT Node);
	void Resume(INT Node);
	// The node is freed.
	void Stop(INT Node);
	// 0 frees the node.
	INT IsPlaying(INT Node);
	// -0x10000 without a position.
	SndFixed GetPos(INT Node);
	// The voice manager's allocation pass, then the renderer's update.
	void Update();

	// --- Resource questions.
	INT GetChannelCount(const SndResource* Resource);
	INT GetVoicesNeeded(const SndResource* Resource);
	SndFixed GetSampleDuration(const SndResource* Resource);
	INT IsSampleStreamed(const SndSampleRecord* Record);
	INT IsMultiTrackStreamed(const BYTE* Stored, DWORD Size);
	static INT IsToolManaged(const SndResource* Resource);
	INT IsLooping(const SndResource* Resource);
	INT CanPlayOnHardware(const SndResource* Resource, const Snd3DParams* Params);
	// {bits, channels, rate}.
	void GetRequirements(const SndResource* Resource, INT* Out);
	static const SndDataLocation* GetDataLocation(const SndResource* Resource);

	// --- Set-up, unload, transfers. Stored records are the project file's
	// bytes (Size of them), checked before they are read.
	INT SetupMultiTrack(const BYTE* Stored, DWORD Size, SndResource* Loaded, DWORD DataReference, const BYTE* BlockBase,
		DWORD BlockSize);
	INT SetupSilence(const BYTE* Stored, DWORD Size, SndResource* Loaded);
	void UnloadResource(SndResource* Loaded);
	void ReleaseSample(SndResource* Sample, INT FreeData);
	// A transfer id, or -1 (also without a renderer).
	INT StartSampleTransfer(const SndSampleRecord* Record, SndResource* Loaded, void* BankBlock, DWORD BankSize);
	// 3 once ready; 0 without a renderer.
	INT GetSampleTransferState(INT TransferId);

	// --- Forwarding to the renderer.
	INT AddMicrophone(const SndMicrophone* Description, INT Microphone);
	void UpdateMicrophone(INT Microphone, const SndMicrophone* Description);
	void RemoveMicrophone(INT Microphone);
	void SetEffect(DWORD EffectKey);
	INT IsEffectSupported(DWORD EffectKey);
	void SetOutputParams(const SndOutputParams& Params);
	INT ReloadVoicePools();
	void ReleaseProjectData();
	static SndFixed GetLatencyTime();

	// --- MultiTrack channels' tracks.
	static void InitTrackTable(SndTrackTable* Table);
	static void FreeTrackTable(SndTrackTable* Table);
	void SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);
	void FadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);

	// The renderer's output latency (16.16 seconds): how long a produced
	// frame takes to be heard. 0 while there is no renderer. No lock.
	static SndFixed GetOutputLatency();
	// The output's channel mode for the voices (0 stereo pan, 2 angle):
	// set by Init from the renderer's mixing mode, 0 until then. No lock.
	static INT GetSpatialMode();
	static void SetSpatialMode(INT Mode);

	// The deferred calls: the transition voices queue their hooks from the
	// output side, where they may not call into the engine; the renderer's
	// update runs them later on the main thread. Queue and Purge take no
	// lock; Run takes the main lock and runs every call, oldest first.
	// Queue answers 0 when sound memory has no room for the call.
	static INT QueueCallback(SndDeferredFunction Function, void* Argument);
	static void RunCallbacks();
	// Drops, without running them, the calls of that argument.
	static void PurgeCallbacks(void* Argument);
	static INT QueuedCallbackCount();

	// The theme hooks the transition voices queue: the advance hook when a
	// voice needs its next part, the part-started hook when a new part is
	// heard. Null until set.
	static void SetAdvanceCallback(SndDeferredFunction Function);
	static void SetPartStartedCallback(SndDeferredFunction Function);
	static SndDeferredFunction GetAdvanceCallback();
	static SndDeferredFunction GetPartStartedCallback();

	// Inspection.
	INT GetNodeCount() const { return NodeCount; }
	INT GetMixingMode() const { return MixingMode; }
	SndToolNode* FindNode(INT Handle) const;
	SndVoiceManager& GetVoiceManager() { return VoiceManager; }
	TMixer* GetMixer() const { return Mixer; }

	// The callbacks' work (sound/tumsa/manager/SndManagerCallbacks.cpp).
	INT AttachNode(SndToolNode* Node);
	void DetachNode(SndToolNode* Node);
	void DestroyVoice(SndToolNode* Node);
	INT VoicePlays(SndToolNode* Node);

private:
	SndToolNode* NewNode(SndResource* Resource, const Snd3DParams& Params);
	void FreeNode(SndToolNode* Node);
	INT CreateVoice(SndToolNode* Node, SndResource* Resource, const Snd3DParams& Params);
	void VoiceFormat(const SndToolNode* Node, const SndResource* Resource, SndFormat* Out, Snd3DParams* Params);
	bool ThroughVoice(const SndToolNode* Node) const { return Node->ToolManaged && Node->Mixed; }
	void Reset();

	INT Initialised = 0;
	SndVoiceManager VoiceManager;
	INT OutputInputId = -1;
	TMixer* Mixer = nullptr;
	TLinearResampler* OutputResampler = nullptr;
	INT InitRate = 0;
	SndFormat OutputFormat = {0, 0, 0, 0};
	SndToolNode* Head = nullptr;
	SndToolNode* Tail = nullptr;
	INT NodeCount = 0;
	INT MixingMode = 1;

	static INT SpatialMode;
};

// The nine callbacks the manager gives its voice manager.
const SndVoiceCallbacks& SndManagerCallbacks();
