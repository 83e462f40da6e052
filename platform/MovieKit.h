#pragma once
#include <cstdint>

// The movie kit: opens a movie file on a device, decodes its pictures into
// frame buffers that the caller provides (a luma plane, two half-size
// chroma planes and an optional alpha plane) and paces them at the movie's
// rate on the system clock. Any format and codec that FFmpeg's libavformat
// and libavcodec read will do; FFmpeg is opened with the first movie, and
// without it no movie opens (platform/FfmpegLibrary.h). The sound track
// chosen before the open plays on the audio output from the first picture
// on, at its volume, and follows a Goto (platform/MovieSound.h); a movie
// opened while the output is held elsewhere is silent.
//
// The file is read through the device files (platform/FileDevices.h), so
// its path is confined like every other; a failed read (a disc taken out)
// raises the handle's ReadError, after which the caller closes it, opens
// the movie again and goes to the frame it had reached.

constexpr int MOVIE_MAX_FRAME_BUFFERS = 2;
// The largest picture accepted, in either direction.
constexpr uint32_t MOVIE_MAX_SIZE = 2048;

// One plane: the kit sets Allocate when it wants the plane; the caller
// fills Buffer (a 32-bit address) and Pitch (bytes per row).
struct FMoviePlane
{
	uint32_t Allocate;
	uint32_t Buffer;
	uint32_t Pitch;
};

struct FMovieFrameBuffer
{
	FMoviePlane Luma;
	FMoviePlane CrPlane; // red difference
	FMoviePlane CbPlane; // blue difference
	FMoviePlane Alpha;
};

// Shared between the kit and the caller, all 32-bit words.
struct FMovieFrameBuffers
{
	uint32_t TotalFrames;           // frame buffers in use (at most MOVIE_MAX_FRAME_BUFFERS)
	uint32_t LumaWidth, LumaHeight; // also the alpha plane's
	uint32_t ChromaWidth, ChromaHeight;
	uint32_t FrameNum; // the frame buffer that holds the picture to show
	FMovieFrameBuffer Frames[MOVIE_MAX_FRAME_BUFFERS];
};

struct FMovieDecoder;

// An open movie. Frame numbers count from 1.
struct FMovie
{
	uint32_t Width;
	uint32_t Height;
	uint32_t Frames;   // becomes the last frame decoded when the file ends sooner than it said
	uint32_t FrameNum; // the current frame
	int ReadError;     // set when the file could not be read
	FMovieDecoder* Decoder;
};

typedef void* (*FMovieAlloc)(uint32_t Size);
typedef void (*FMovieFree)(void* Ptr);

// Where the kit's own records come from (the C library when not set).
void PlatformMovieSetMemory(FMovieAlloc Alloc, FMovieFree Free);
// The sound output (kept: there is one).
void PlatformMovieSetSoundOutput(int Output);
// The sound tracks the next open plays (at most 8; the first is played:
// track n is the movie's n-th audio stream, from 0).
void PlatformMovieSetSoundTracks(int Count, const int* Tracks);

// Opens Path (a device path, used as it stands). Null when it cannot be
// opened or read, holds no video stream, or its picture is empty or larger
// than MOVIE_MAX_SIZE, and when FFmpeg cannot be opened. Flags are the
// console kit's and are ignored.
FMovie* PlatformMovieOpen(const char* Path, uint32_t Flags);
void PlatformMovieClose(FMovie* Movie);
// Volume 0 to 32768 of a track.
void PlatformMovieSetVolume(FMovie* Movie, int Track, int Volume);
// The plane sizes and which planes are wanted, for two frame buffers.
void PlatformMovieGetFrameBuffersInfo(FMovie* Movie, FMovieFrameBuffers* Out);
// Hands the filled record to the kit, which keeps a pointer to it and
// writes FrameNum. Refused (-1) when a wanted plane has no buffer, a pitch
// below its width, or a buffer outside the console's memory; 0 otherwise.
int PlatformMovieRegisterFrameBuffers(FMovie* Movie, FMovieFrameBuffers* Buffers);
// Decodes the current frame into the next frame buffer and names it in
// FrameNum. 0, or -1 when nothing new could be decoded (the buffer keeps
// its picture).
int PlatformMovieDoFrame(FMovie* Movie);
// Non-zero while it is too early to show the current frame. The movie's
// clock starts at the first call after an open or a Goto. Under a replay
// the answer 0 lets out the sound of the pictures up to the current one.
int PlatformMovieWait(FMovie* Movie);
void PlatformMovieNextFrame(FMovie* Movie);
// Makes Frame (1 to Frames) the current frame; the next DoFrame decodes it.
void PlatformMovieGoto(FMovie* Movie, uint32_t Frame);
// The movie's rate in frames per second.
double PlatformMovieFrameRate(const FMovie* Movie);

// A movie opened while a recorded input replays (platform/InputRecording.h)
// keeps the movie's own time, so that the run repeats itself whatever the
// machine's speed: each picture stands for 1/rate s, and as PlatformMovieWait
// finds it due it lets out exactly the sound of its time (the audio output
// paced as by the game's frames, platform/audio/AudioOutput.h), so that the
// sound lasts the pictures shown and is the same on every run. With
// WaitForClock false (a replay that does not wait for the host's clock) a
// picture is due at once. Without a replay the host's clock paces the
// pictures and the sound keeps its own time, whatever this says.
void PlatformMovieSetReplayClockWait(bool WaitForClock);
// Whether the pictures of a movie opened now wait for the host's clock:
// false only while an input replays with the wait off. The boot's other
// waits on the clock (its screens' and the ad hoc dialog's vertical
// blanks, the pause after that dialog) follow the same answer.
bool PlatformMoviePicturesWait();
