/*
 * Translates between the engine's plain functions and the manager: null parameter pointers are
 * refused before they become references, and the manager's results pass through mostly unchanged.
 * Transitions share the manager's stop, pause, resume and position calls with ordinary sounds,
 * since both are named by the same kind of node handle. Microphones take an extra step, because
 * their records live in a separate list that is changed along with the manager. The MultiTrack and
 * silence durations are worked out here from the resource alone.
 */
#include "sound/tumsa/manager/SndToolBridge.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/theme/SndThemeGlue.h"
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <climits>

namespace
{
	CSndManager& Manager()
	{
		return CSndManager::GetInstance();
	}

	// A microphone of the list by its handle, or null.
	SndMicrophone* MicrophoneOf(INT Handle)
	{
		// The handle is compared with the address of each listed microphone and is never turned
		// into a pointer, so a handle that matches none gives null instead of a bad access.
		for (SndMicrophone* M = SndFirstMicrophone(); M; M = M->Next)
			if ((INT)PlatformAddr32(M) == Handle)
				return M;
		return nullptr;
	}
}

INT SND_fn_bToolsInit(const void* Settings)
{
	// The microphone list comes first; if it fails, the manager is not started at all.
	if (!SND_fn_bInitMicrophones())
		return 0;
	const SndFormat Format = {SND_KIND_PCM, 16, 2, 44100};
	// Init reports success as 0, so the result is turned round to give 1 for success.
	return Manager().Init(Format, Settings) == 0 ? 1 : 0;
}

void SND_fn_vToolsShutdown()
{
	Manager().Shutdown();
}

void SND_fn_vToolsEngineStart() {}

void SND_fn_vToolsEngineStop() {}

INT SND_fn_lToolsPlay(SndResource* Resource, const Snd3DParams* Params, INT Priority, INT QuietDrop)
{
	// Without parameters nothing is started, and the caller gets -1, the same value as for no
	// handle.
	return Params ? Manager().Play(Resource, *Params, Priority, QuietDrop) : -1;
}

void SND_fn_vToolsPause(INT Node)
{
	Manager().Pause(Node);
}

void SND_fn_vToolsResume(INT Node)
{
	Manager().Resume(Node);
}

void SND_fn_vToolsStop(INT Node)
{
	Manager().Stop(Node);
}

INT SND_fn_bToolsIsPlaying(INT Node)
{
	return Manager().IsPlaying(Node);
}

INT SND_fn_bToolsSetParams(INT Node, const Snd3DParams* Params)
{
	return Params ? Manager().SetParams(Node, *Params) : 0;
}

SndFixed SND_fn_lToolsGetPos(INT Node)
{
	return Manager().GetPos(Node);
}

INT SND_fn_lToolsStartTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams* Params,
	INT Priority, INT QuietDrop, void* User)
{
	return Params ? Manager().StartTransition(Owner, First, Next, *Params, Priority, QuietDrop, User) : -1;
}

INT SND_fn_bToolsAddTransitionPart(INT Node, SndResource* Part)
{
	return Manager().AddTransitionPart(Node, Part);
}

INT SND_fn_bToolsSetTransitionParams(INT Node, const Snd3DParams* Params)
{
	// A transition's node takes parameters like any other, including the 0 for null Params.
	return SND_fn_bToolsSetParams(Node, Params);
}

SndFixed SND_fn_lToolsGetTransitionPos(INT Node)
{
	return Manager().GetPos(Node);
}

void SND_fn_vToolsStopTransition(INT Node)
{
	Manager().Stop(Node);
}

void SND_fn_vToolsPauseTransition(INT Node)
{
	Manager().Pause(Node);
}

void SND_fn_vToolsResumeTransition(INT Node)
{
	Manager().Resume(Node);
}

void SND_fn_vToolsUpdate()
{
	Manager().Update();
	SndThemeGlue().Update();
}

void SND_fn_vToolsSetAdvanceCallback(SndDeferredFunction Function)
{
	// A static call: the callback can be set without fetching the manager's instance.
	CSndManager::SetAdvanceCallback(Function);
}

void SND_fn_vToolsSetPartStartedCallback(SndDeferredFunction Function)
{
	CSndManager::SetPartStartedCallback(Function);
}

INT SND_fn_pToolsCreateMicrophone(const SndMicrophoneDescription* Description)
{
	SndMicrophone* Microphone = SND_fn_pCreateMicrophone(Description);
	if (!Microphone)
		return -1;
	// The microphone's 32-bit address becomes its handle, the value MicrophoneOf later searches
	// for.
	return Manager().AddMicrophone(Microphone, (INT)PlatformAddr32(Microphone));
}

void SND_fn_vToolsSetMicrophone(INT Handle, const SndMicrophoneDescription* Description)
{
	SndMicrophone* Microphone = MicrophoneOf(Handle);
	if (!Microphone || !Description)
		return;
	// The listed record is updated before the manager receives it, so the new values are what gets
	// passed on.
	SND_fn_vSetMicrophone(Microphone, *Description);
	Manager().UpdateMicrophone(Handle, Microphone);
}

void SND_fn_vToolsDeleteMicrophone(INT Handle)
{
	SndMicrophone* Microphone = MicrophoneOf(Handle);
	if (!Microphone)
		return;
	// After this call the record must not be used; the manager is given only the handle, as a
	// plain number.
	SND_fn_vDeleteMicrophone(Microphone);
	Manager().RemoveMicrophone(Handle);
}

INT SND_fn_lToolsStartSampleTransfer(const SndSampleRecord* Record, SndResource* Loaded, void* BankBlock, DWORD BankSize)
{
	return Manager().StartSampleTransfer(Record, Loaded, BankBlock, BankSize);
}

INT SND_fn_lToolsGetSampleTransferState(INT TransferId)
{
	return Manager().GetSampleTransferState(TransferId);
}

INT SND_fn_bToolsSetupMultiTrack(const BYTE* Stored, DWORD Size, SndResource* Loaded, DWORD DataReference, const BYTE* BlockBase,
	DWORD BlockSize)
{
	return Manager().SetupMultiTrack(Stored, Size, Loaded, DataReference, BlockBase, BlockSize);
}

INT SND_fn_bToolsSetupSilence(const BYTE* Stored, DWORD Size, SndResource* Loaded)
{
	return Manager().SetupSilence(Stored, Size, Loaded);
}

void SND_fn_vToolsUnloadResource(SndResource* Loaded)
{
	Manager().UnloadResource(Loaded);
}

void SND_fn_vToolsSetOutputParams(const SndOutputParams* Params)
{
	if (Params)
		Manager().SetOutputParams(*Params);
}

INT SND_fn_bToolsIsEffectSupported(DWORD EffectKey)
{
	return Manager().IsEffectSupported(EffectKey);
}

void SND_fn_vToolsSetEffect(DWORD EffectKey)
{
	Manager().SetEffect(EffectKey);
}

void SND_fn_vToolsFadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	Manager().FadeTrack(TargetDb, Duration, Curve, Track, Channel);
}

void SND_fn_vToolsSetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	Manager().SetTrackVolume(TargetDb, Duration, Curve, Track, Channel);
}

INT SND_fn_bToolsReloadVoicePools()
{
	return Manager().ReloadVoicePools();
}

void SND_fn_vToolsReleaseProjectData()
{
	Manager().ReleaseProjectData();
}

SndFixed SND_fn_lToolsGetSampleDuration(const SndResource* Resource)
{
	return Manager().GetSampleDuration(Resource);
}

SndFixed SND_fn_lToolsGetMultiTrackDuration(const SndResource* Resource)
{
	// Tracks[0] may be read only when there is at least one track, and the type test must come
	// first because MultiTrack has meaning only for that type.
	if (!Resource || Resource->Type != SND_RESOURCE_MULTITRACK || Resource->MultiTrack.TrackCount < 1)
		return SND_NO_TIME;
	const SndTrackRecord& First = Resource->MultiTrack.Tracks[0];
	// A rate of 0 would divide by zero, and negative values would turn huge in the unsigned sum
	// below.
	if (First.Rate <= 0 || First.Extra < 0)
		return SND_NO_TIME;
	// Multiplying by 65536 before dividing keeps the fraction, and 64 bits leave room for the
	// product. 66150 frames at 44100 Hz give 98304, which is 1.5 seconds in 16.16.
	const uint64_t Fixed = (uint64_t)First.Extra * 65536u / (uint64_t)First.Rate;
	// A 16.16 value in 32 bits ends just under 32768 seconds; longer tracks are held at INT_MAX
	// instead of turning negative.
	return Fixed > (uint64_t)INT_MAX ? INT_MAX : (SndFixed)Fixed;
}

SndFixed SND_fn_lToolsGetSilenceDuration(const SndResource* Resource)
{
	// Length is the value SetupSilence stored. The type is not tested, so the caller must pass a
	// silence to get a meaningful duration.
	return Resource ? Resource->Length : SND_NO_TIME;
}

INT SND_fn_lToolsGetChannelCount(const SndResource* Resource)
{
	return Manager().GetChannelCount(Resource);
}

INT SND_fn_lToolsGetVoicesNeeded(const SndResource* Resource)
{
	return Manager().GetVoicesNeeded(Resource);
}

INT SND_fn_bToolsIsSampleStreamed(const SndSampleRecord* Record)
{
	return Manager().IsSampleStreamed(Record);
}

INT SND_fn_bToolsIsMultiTrackStreamed(const BYTE* Stored, DWORD Size)
{
	return Manager().IsMultiTrackStreamed(Stored, Size);
}
