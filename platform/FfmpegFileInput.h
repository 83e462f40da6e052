#pragma once
#include "platform/FfmpegLibrary.h"

#include <cstdint>

// A file of the platform's file devices as the input of an FFmpeg demuxer:
// its descriptor and size, and the reading context the demuxer pulls
// through. Reads and seeks go to the descriptor; one that fails raises
// ReadError when it is set.
struct FFfmpegFileInput
{
	int Fd = -1;
	int64_t FileSize = 0;
	AVIOContext* Io = nullptr;
	int* ReadError = nullptr;

	// Takes InFd (closed by Close, whatever the answer) and opens a
	// demuxer over it into Format with a read buffer of BufferSize bytes.
	// On failure Format is null or still to be closed by the caller.
	bool Open(const FFfmpegLibrary& Av, int InFd, int BufferSize, AVFormatContext*& Format);
	// Frees the reading context and closes the descriptor; the demuxer
	// is closed first.
	void Close(const FFfmpegLibrary& Av);
};
