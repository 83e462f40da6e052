#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes small fixture movies with FFmpeg's encoders (into an AVI file).
// Frame i (from 0) is flat: luma 40 + 3 i (so a picture tells its frame),
// chroma Cb and Cr; with Noise the lower half of the luma is random, which
// makes the file large enough to need many reads.
struct FTestMovieSpec
{
	int Width = 32;
	int Height = 32;
	int Frames = 48;
	int Rate = 4;
	const char* Codec = "mpeg4"; // or "ffv1"
	bool Noise = false;
	uint8_t Cb = 128;
	uint8_t Cr = 128;
	int Alpha = -1; // 0 to 255: an alpha plane of that value (ffv1 only)
	// One stereo 16-bit PCM audio stream per tone (Hz), as long as the
	// pictures: a sine of that frequency and amplitude on both channels.
	std::vector<double> AudioTones;
	int AudioRate = 22050;
	int AudioAmplitude = 16000;
};

inline int TestMovieLuma(int Frame)
{
	return 40 + 3 * Frame;
}

// False (with a message on standard error) when the movie cannot be made.
bool WriteTestMovie(const std::string& HostPath, const FTestMovieSpec& Spec);
