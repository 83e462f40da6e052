#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The bridge: one plain function per tool manager operation, for the
// function-based parts of the sound engine (the playback layer, the public
// interface, the theme glue and sequencer, the project loader and the
// MultiTrack channels). Each fetches the manager and calls it. Handles
// are the manager's (-1 none); microphones are named by their 32-bit
// engine address.

struct SndResource;
struct Snd3DParams;
struct SndMicrophoneDescription;
struct SndOutputParams;
struct SndSampleRecord;
typedef void (*SndDeferredFunction)(void* Argument);

// The microphone list, then the manager with {PCM, 16 bits, stereo,
// 44,100 Hz}: 1 when both start, else 0.
INT SND_fn_bToolsInit(const void* Settings);
void SND_fn_vToolsShutdown();
// Called at the engine's start and stop: nothing to do.
void SND_fn_vToolsEngineStart();
void SND_fn_vToolsEngineStop();

// Samples, MultiTracks and silences alike.
INT SND_fn_lToolsPlay(SndResource* Resource, const Snd3DParams* Params, INT Priority, INT QuietDrop);
void SND_fn_vToolsPause(INT Node);
void SND_fn_vToolsResume(INT Node);
void SND_fn_vToolsStop(INT Node);
INT SND_fn_bToolsIsPlaying(INT Node);
INT SND_fn_bToolsSetParams(INT Node, const Snd3DParams* Params);
SndFixed SND_fn_lToolsGetPos(INT Node);

INT SND_fn_lToolsStartTransition(SndResource* Owner, SndResource* First, SndResource* Next, const Snd3DParams* Params,
	INT Priority, INT QuietDrop, void* User);
INT SND_fn_bToolsAddTransitionPart(INT Node, SndResource* Part);
INT SND_fn_bToolsSetTransitionParams(INT Node, const Snd3DParams* Params);
SndFixed SND_fn_lToolsGetTransitionPos(INT Node);
void SND_fn_vToolsStopTransition(INT Node);
void SND_fn_vToolsPauseTransition(INT Node);
void SND_fn_vToolsResumeTransition(INT Node);

// The manager's frame update, then the theme sequencer's frame step.
void SND_fn_vToolsUpdate();
void SND_fn_vToolsSetAdvanceCallback(SndDeferredFunction Function);
void SND_fn_vToolsSetPartStartedCallback(SndDeferredFunction Function);

// The microphone, or -1 when the manager has not started (the new
// microphone then stays in the list).
INT SND_fn_pToolsCreateMicrophone(const SndMicrophoneDescription* Description);
void SND_fn_vToolsSetMicrophone(INT Microphone, const SndMicrophoneDescription* Description);
void SND_fn_vToolsDeleteMicrophone(INT Microphone);

INT SND_fn_lToolsStartSampleTransfer(const SndSampleRecord* Record, SndResource* Loaded, void* BankBlock, DWORD BankSize);
INT SND_fn_lToolsGetSampleTransferState(INT TransferId);
INT SND_fn_bToolsSetupMultiTrack(const BYTE* Stored, DWORD Size, SndResource* Loaded, DWORD DataReference, const BYTE* BlockBase,
	DWORD BlockSize);
INT SND_fn_bToolsSetupSilence(const BYTE* Stored, DWORD Size, SndResource* Loaded);
void SND_fn_vToolsUnloadResource(SndResource* Loaded);
void SND_fn_vToolsSetOutputParams(const SndOutputParams* Params);
INT SND_fn_bToolsIsEffectSupported(DWORD EffectKey);
void SND_fn_vToolsSetEffect(DWORD EffectKey);
void SND_fn_vToolsFadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);
void SND_fn_vToolsSetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);
// (The track tables' SND_fn_vToolsInitTrackTable and
// SND_fn_vToolsFreeTrackTable: sound/tumsa/base/SndProjectSettings.h.)
INT SND_fn_bToolsReloadVoicePools();
void SND_fn_vToolsReleaseProjectData();

SndFixed SND_fn_lToolsGetSampleDuration(const SndResource* Resource);
// The first track's frames / its rate, 16.16 seconds (-1.0 without one).
SndFixed SND_fn_lToolsGetMultiTrackDuration(const SndResource* Resource);
SndFixed SND_fn_lToolsGetSilenceDuration(const SndResource* Resource);
INT SND_fn_lToolsGetChannelCount(const SndResource* Resource);
INT SND_fn_lToolsGetVoicesNeeded(const SndResource* Resource);
INT SND_fn_bToolsIsSampleStreamed(const SndSampleRecord* Record);
INT SND_fn_bToolsIsMultiTrackStreamed(const BYTE* Stored, DWORD Size);
