#pragma once
#include <atomic>
#include <cstdint>

// The channel's sinks (platform/audio/AudioOutput.h), inside the host
// layer's audio folder only.

// SDL2's audio device for 16-bit stereo at 44,100 Hz in blocks of Frames
// frames. Open answers false with the reason in Error.
class FAudioDevice
{
public:
	bool Open(int Frames, char* Error, int ErrorSize);
	// Queues a block; waits while more than two blocks are queued, unless
	// Cancel is set.
	void Play(const int16_t* Samples, int Frames, const std::atomic<bool>& Cancel);
	void Close();

private:
	uint32_t Device = 0;
};

// A WAV file that is written block by block and sized when closed.
class FAudioWavFile
{
public:
	// False (with a warning on standard error) when the file cannot be
	// made or its name is a symbolic link. The file this sink last closed,
	// opened again under the same name and untouched since, goes on where
	// it ended (the output handed from the sound engine to a movie and
	// back is one recording); any other file is started afresh.
	bool Open(const char* Path);
	void Write(const int16_t* Samples, int Frames);
	void Close();
	bool IsOpen() const { return Fd >= 0; }
	// Closes the file and leaves what Open needs to go on in it (or in the
	// file last closed), in the internal setting QOR_AUDIO_WAV_RESUME, for
	// the next module of this process. Open takes the setting once (a file
	// that no longer matches it is started afresh).
	void HandOver();
	// Goes on in the file handed over, when the switch failed.
	void TakeBack();
	// The stereo frames in the file: the open one's, else the last closed
	// or handed-over one's (QOR_AUDIO_WAV_RESUME until it is taken).
	uint64_t Frames() const;

private:
	void WriteSizes();
	bool Reopen(const char* Path);
	int Fd = -1;
	uint64_t DataBytes = 0;
	// The file last closed: its name, device, inode and data bytes.
	char ClosedPath[4096] = "";
	uint64_t ClosedDevice = 0, ClosedInode = 0, ClosedBytes = 0;
	char OpenPath[4096] = "";
};
