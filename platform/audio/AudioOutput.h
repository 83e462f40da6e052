#pragma once
#include <cstdint>

// The console's audio output on the host: one output channel that plays
// blocks of 16-bit stereo frames at 44,100 Hz. Its owner reserves it,
// hands it one block at a time to a blocking output that returns when the
// device is ready for the next block (a block of N frames paces the caller
// at one block per N frames), and releases it.
//
// Where the blocks go is chosen when the channel is reserved:
// - the null sink (the default): nothing is heard; the output is paced on
//   the platform clock (platform/Clock.h), so a manual clock paces it in
//   tests and replays;
// - SDL2's audio device with QOR_AUDIO=1 or QOR_WINDOW=1; a device that
//   fails to open is named in a warning and the null sink takes over;
// - the manual pump (tests): each output waits until a test pumps it, one
//   block a pump, whatever the other settings say;
// - and besides any of them a WAV file when QOR_AUDIO_WAV names one:
//   16-bit stereo at 44,100 Hz, every block as heard (at its volume), its
//   sizes right whenever it is closed; a name that is a symbolic link is
//   never written through.
// While the game's frames pace the output (a replayed input, whose frames
// step by their recorded times), the null sink and the device do not keep
// time themselves: each frame lets out exactly the samples of its step
// (PlatformAudioAdvanceFrame), so that a replay's sound lasts its game time
// and comes out the same on every run. A reservation with its own clock (a
// movie without a replay, which plays between frames) keeps the sink's
// pacing; under a replay a movie's pictures pace it as frames do
// (platform/MovieKit.h).
// Every operation is safe from any thread.

constexpr int AUDIO_OUTPUT_RATE = 44100;
constexpr int AUDIO_OUTPUT_CHANNELS = 2;
constexpr int AUDIO_MAX_VOLUME = 0x8000;
// Block sizes the channel takes, in frames (multiples of 64).
constexpr int AUDIO_MIN_BLOCK_FRAMES = 64;
constexpr int AUDIO_MAX_BLOCK_FRAMES = 65472;

enum : int
{
	AUDIO_OK = 0,
	AUDIO_ERROR_BUSY = (int)0x80260002u,         // reserved already
	AUDIO_ERROR_NOT_RESERVED = (int)0x80260003u, // no channel reserved
	AUDIO_ERROR_BAD_SIZE = (int)0x80260005u,     // block size outside the range
	AUDIO_ERROR_BAD_VOLUME = (int)0x8026000Bu,   // volume outside 0 to 0x8000
};

// Reserves the channel for blocks of Frames frames: AUDIO_OK, or BUSY while
// somebody holds it (the movie kit, the sound engine), or BAD_SIZE. With
// OwnClock the game's frames never pace it.
int PlatformAudioReserve(int Frames, bool OwnClock = false);
// Plays one block (Frames stereo frames) at Volume (0 to 0x8000, linear;
// 0x8000 plays the samples as they are) and returns once the device can
// take the next one. A null Block waits for the device without playing.
int PlatformAudioOutputBlocking(int Volume, const void* Block);
// Releases the channel and closes its sinks (the WAV file gets its sizes).
// Never waits on a paced block: an output still waiting returns at once.
int PlatformAudioRelease();
bool PlatformAudioReserved();
// Called just before the process becomes another module: the WAV file
// (QOR_AUDIO_WAV) gets its sizes and its place is left in the internal
// setting QOR_AUDIO_WAV_RESUME, so that the new module's sound goes on in
// the same file instead of emptying it; PlatformAudioTakeBack goes on
// writing it when the switch failed.
void PlatformAudioHandOver();
void PlatformAudioTakeBack();
// The stereo frames the WAV file (QOR_AUDIO_WAV) holds so far: the open
// file's, else the file's as last closed or as the module before handed
// it over; 0 before anything was written. Where in the run's sound file
// a moment of the run lies, the frames of sound that went out before it
// (a movie's among them, which its own clock paces).
uint64_t PlatformAudioWavFrames();

// Ends the current and every later wait of the output at once, until the
// channel is released: its owner's thread is about to be joined.
void PlatformAudioInterrupt();

// --- Pacing by the game's frames.
// While on, a reservation without its own clock (and not pumped by a test)
// is paced by PlatformAudioAdvanceFrame alone: an output waits until the
// frames have let out all of its block. Turning it off lets a waiting
// output go on at the sink's own pace (the rest of its block heard).
void PlatformAudioPaceByFrames(bool On);
bool PlatformAudioPacedByFrames();
// Called by an output's owner before it mixes its next block. While the
// frames pace the channel, it waits until they want that block: the first
// once a frame asks for samples, each later one once the block before was
// let go (the frame waits for it), so that a block is mixed while the game
// stands still and holds what the frames set up, whatever the threads'
// timing. At once otherwise, or once the channel stops.
void PlatformAudioAwaitMixTurn();
// One frame of Seconds: the samples of the frames' total time so far (at
// 44,100 Hz, rounded down; a millionth of a sample short of a whole one
// counts as it) that earlier frames did not let out are let out now, from the blocks the output is handed, and go to the WAV file as
// they are. Returns once every block the frame used up has been let go and
// its caller came back with its next one (mixed before the game moves on),
// or the channel stopped (at most a few seconds of real time per block).
// Nothing while the frames do not pace the output.
void PlatformAudioAdvanceFrame(double Seconds);

// --- The manual pump, for tests.
// While on, a reserve chooses the pump in place of the null or SDL2 sink.
void PlatformAudioSetManualPump(bool On);
// Waits (at most a few seconds of real time) until an output is waiting,
// copies its block as heard (Frames x 2 samples) into Out when given, lets
// it return, and, with AwaitNext, waits until the output's caller has come
// back with its next block, or the channel was interrupted or released
// (without it, until the output has returned). False when no output came.
bool PlatformAudioPump(int16_t* Out, bool AwaitNext = true);
// Waits (as long as a pump would) until an output waits for its pump:
// false when none came.
bool PlatformAudioWaitForOutput();
// Blocks that went out since the channel was last reserved.
uint64_t PlatformAudioBlocksOut();
