#pragma once
#include <cstdint>

// The movie kit's sound (platform/MovieKit.h): while a movie is open the
// kit holds the audio output channel, and a thread of its own decodes the
// chosen track (track n is the movie's n-th audio stream, from 0), turns
// it into 16-bit stereo at 44,100 Hz with libswresample, scales it by the
// track's volume and outputs it block by block. At the end of the track
// the thread outputs its last block, padded with silence, and then waits.
// When the channel is held already (the sound engine still runs) the movie
// is silent, which a warning says.
struct FMovieSound;

// Null when the movie has no such track or the channel cannot be had (the
// file is opened again by the thread's own reader). The sound starts with
// PlatformMovieSoundStart (the movie's first picture), at the volume set
// by then.
FMovieSound* PlatformMovieSoundOpen(const char* Path, int Track);
void PlatformMovieSoundStart(FMovieSound* Sound);
// Ends the thread and releases the channel.
void PlatformMovieSoundClose(FMovieSound* Sound);
// 0 to 32768.
void PlatformMovieSoundSetVolume(FMovieSound* Sound, int Volume);
// Goes on from Seconds into the track.
void PlatformMovieSoundSeek(FMovieSound* Sound, double Seconds);
