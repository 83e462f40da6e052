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
// by then. Paced (a replayed input): the output is paced as by the game's
// frames, and only PlatformMovieSoundAdvance lets samples out; past the
// track's end silence follows, so that every picture's time is heard.
// Otherwise the output's own clock paces it.
FMovieSound* PlatformMovieSoundOpen(const char* Path, int Track, bool Paced);
void PlatformMovieSoundStart(FMovieSound* Sound);
// Ends the thread and releases the channel.
void PlatformMovieSoundClose(FMovieSound* Sound);
// 0 to 32768.
void PlatformMovieSoundSetVolume(FMovieSound* Sound, int Volume);
// Goes on from Seconds into the track.
void PlatformMovieSoundSeek(FMovieSound* Sound, double Seconds);
// A paced sound: lets out the samples of Seconds more of the movie's time
// and returns once they went out (the next block decoded). Nothing when
// not paced.
void PlatformMovieSoundAdvance(FMovieSound* Sound, double Seconds);
