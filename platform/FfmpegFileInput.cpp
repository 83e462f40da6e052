/*
 * Feeds an FFmpeg demuxer from a platform descriptor through two callbacks that get the
 * FFfmpegFileInput as their opaque pointer. Open stores the descriptor before anything can fail,
 * so Close can release it after a failed open too. The object must stay at its address until
 * Close, because the reading context keeps a pointer to it.
 */
#include "platform/FfmpegFileInput.h"
#include "platform/FileDevices.h"

#include <cerrno>
#include <cstdio>

namespace
{
	int ReadInput(void* Opaque, uint8_t* Buffer, int Size)
	{
		FFfmpegFileInput* In = (FFfmpegFileInput*)Opaque;
		const int N = PlatformIoRead(In->Fd, Buffer, (uint32_t)Size);
		if (N < 0)
		{
			if (In->ReadError)
				*In->ReadError = 1;
			return AVERROR(EIO);
		}
		return N == 0 ? AVERROR_EOF : N;
	}

	int64_t SeekInput(void* Opaque, int64_t Offset, int Whence)
	{
		FFfmpegFileInput* In = (FFfmpegFileInput*)Opaque;
		// A size query is answered from the length taken in Open and moves nothing.
		if (Whence & AVSEEK_SIZE)
			return In->FileSize;
		Whence &= ~AVSEEK_FORCE;
		const int Mode = Whence == SEEK_CUR ? FILE_SEEK_CUR : (Whence == SEEK_END ? FILE_SEEK_END : FILE_SEEK_SET);
		const int64_t R = PlatformIoSeek(In->Fd, Offset, Mode);
		if (R < 0)
		{
			if (In->ReadError)
				*In->ReadError = 1;
			return AVERROR(EIO);
		}
		return R;
	}
} // namespace

bool FFfmpegFileInput::Open(const FFfmpegLibrary& Av, int InFd, int BufferSize, AVFormatContext*& Format)
{
	Fd = InFd;
	FileSize = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
	if (FileSize < 0 || PlatformIoSeek(Fd, 0, FILE_SEEK_SET) != 0)
		return false;
	uint8_t* Buffer = (uint8_t*)Av.av_malloc(BufferSize);
	if (!Buffer)
		return false;
	Io = Av.avio_alloc_context(Buffer, BufferSize, 0, this, ReadInput, nullptr, SeekInput);
	if (!Io)
	{
		Av.av_free(Buffer);
		return false;
	}
	Format = Av.avformat_alloc_context();
	if (!Format)
		return false;
	Format->pb = Io;
	// With this flag, closing the demuxer leaves Io alone, so Close has to free it.
	Format->flags |= AVFMT_FLAG_CUSTOM_IO;
	// The context is freed when the open fails.
	return Av.avformat_open_input(&Format, nullptr, nullptr, nullptr) >= 0;
}

void FFfmpegFileInput::Close(const FFfmpegLibrary& Av)
{
	if (Io)
	{
		// FFmpeg may have swapped the buffer, so the one Io holds now is freed.
		Av.av_freep(&Io->buffer);
		Av.avio_context_free(&Io);
	}
	if (Fd >= 0)
		PlatformIoClose(Fd);
	Fd = -1;
}
