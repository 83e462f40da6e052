#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

struct SndResource;
struct Snd3DParams;

// The hardware voices: samples marked for hardware playback play on the 32
// voices of the platform's sound-voice library, which the renderer's
// output thread mixes into every block. The game thread starts, changes
// and stops them through the functions below, which only queue commands;
// the output thread carries the commands out between two blocks. A handle
// is the 32-bit engine address of one of 32 handle records; -1 is none.
// Everything here is shared with the output thread under "commsLock".

constexpr INT SND_HW_VOICES = 32;
constexpr INT SND_HW_COMMANDS = 512;

enum : INT
{
	SND_HW_START = 1,
	SND_HW_STOP = 2,
	SND_HW_PAUSE = 3,
	SND_HW_RESUME = 4,
	SND_HW_VOLUME = 5,
};

// A request seen through its pending entry.
enum : INT
{
	SND_HW_PENDING_FREE = 0,
	SND_HW_PENDING_REQUESTED = 1,
	SND_HW_PENDING_STARTED = 2,
	SND_HW_PENDING_END_SEEN = 3,
};

// A handle, or -1 when the resource is null, no handle is free or the
// command queue is full (the handle then goes back).
INT SND_fn_pPlayHwVoice(SndResource* Resource, const Snd3DParams& Params, INT Priority, INT Flag);
// Gives the handle back once the stop is carried out, also when its start
// never got a voice or lost it to a later start.
void SND_fn_vStopHwVoice(INT Handle);
// 1 while the voice plays (its volume and pitch queued); else the voice is
// stopped and 0.
INT SND_fn_bUpdateHwVoice(INT Handle, const Snd3DParams& Params);
// A voice that has ended answers 1 once more, the first time its end is
// seen; a start still waiting for a voice (or dropped) answers 1.
INT SND_fn_bIsHwVoicePlaying(INT Handle);
// Since the key-on, 16.16 seconds; 0 without a voice.
SndFixed SND_fn_lGetHwVoiceTime(INT Handle);
void SND_fn_vPauseHwVoice(INT Handle);
void SND_fn_vResumeHwVoice(INT Handle);
INT SND_fn_lHwVoiceStub();

// The renderer's side.
// Voice table, command queue and pending table cleared, every handle free
// (a new renderer starts without voices).
void SndHwVoiceReset();
// Pops and carries out every queued command (the output thread).
void SndHwRunCommands();

// Inspection: free handles, queued commands, the voice a handle owns (-1).
INT SndHwFreeHandles();
INT SndHwQueuedCommands();
INT SndHwVoiceOf(INT Handle);
