#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSinks.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	void PutWord(uint8_t* P, uint32_t V)
	{
		P[0] = (uint8_t)V;
		P[1] = (uint8_t)(V >> 8);
		P[2] = (uint8_t)(V >> 16);
		P[3] = (uint8_t)(V >> 24);
	}

	// The 44-byte header of 16-bit stereo PCM at the output rate.
	void MakeHeader(uint8_t* H, uint32_t DataBytes)
	{
		memcpy(H, "RIFF", 4);
		PutWord(H + 4, 36 + DataBytes);
		memcpy(H + 8, "WAVEfmt ", 8);
		PutWord(H + 16, 16);
		H[20] = 1;
		H[21] = 0;
		H[22] = AUDIO_OUTPUT_CHANNELS;
		H[23] = 0;
		PutWord(H + 24, AUDIO_OUTPUT_RATE);
		PutWord(H + 28, AUDIO_OUTPUT_RATE * AUDIO_OUTPUT_CHANNELS * 2);
		H[32] = AUDIO_OUTPUT_CHANNELS * 2;
		H[33] = 0;
		H[34] = 16;
		H[35] = 0;
		memcpy(H + 36, "data", 4);
		PutWord(H + 40, DataBytes);
	}

	bool WriteAll(int Fd, const void* Data, size_t Size)
	{
		const uint8_t* P = (const uint8_t*)Data;
		while (Size > 0)
		{
			const ssize_t N = write(Fd, P, Size);
			if (N < 0 && errno == EINTR)
				continue;
			if (N <= 0)
				return false;
			P += N;
			Size -= (size_t)N;
		}
		return true;
	}

	// The sound file is not written: the warning says why. False, so that
	// a refusal can be answered with it; Fd, when given, is closed.
	bool Refuse(const char* Path, const char* Why, int Fd = -1)
	{
		fprintf(stderr, "Warning: the sound file %s cannot be written (%s)\n", Path, Why);
		if (Fd >= 0)
			close(Fd);
		return false;
	}

	// What QOR_AUDIO_WAV_RESUME tells of the file handed over: its device,
	// inode and data bytes; false when it is not set or not such a line.
	bool ReadResume(uint64_t& Device, uint64_t& Inode, uint64_t& Bytes)
	{
		const char* Resume = getenv("QOR_AUDIO_WAV_RESUME");
		return Resume && sscanf(Resume, "%" SCNu64 " %" SCNu64 " %" SCNu64, &Device, &Inode, &Bytes) == 3;
	}

	// A RIFF size field holds 32 bits: the file stops growing before that.
	constexpr uint64_t MaxDataBytes = 0xFFFFFFFFull - 36 - 8192;
}

bool FAudioWavFile::Reopen(const char* Path)
{
	struct stat Info = {};
	if (!ClosedPath[0] || strcmp(Path, ClosedPath) != 0 || lstat(Path, &Info) != 0 || !S_ISREG(Info.st_mode) ||
		(uint64_t)Info.st_dev != ClosedDevice || (uint64_t)Info.st_ino != ClosedInode ||
		(uint64_t)Info.st_size != 44 + ClosedBytes)
		return false;
	const int F = open(Path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
	if (F < 0)
		return false;
	if (lseek(F, 0, SEEK_END) != (off_t)(44 + ClosedBytes))
	{
		close(F);
		return false;
	}
	Fd = F;
	DataBytes = ClosedBytes;
	return true;
}

bool FAudioWavFile::Open(const char* Path)
{
	Close();
	if (strlen(Path) >= sizeof(OpenPath))
		return Refuse(Path, "its name is too long");
	snprintf(OpenPath, sizeof(OpenPath), "%s", Path);
	// The previous module of this process handed the file over.
	if (getenv("QOR_AUDIO_WAV_RESUME"))
	{
		uint64_t Device = 0, Inode = 0, Bytes = 0;
		if (ReadResume(Device, Inode, Bytes))
		{
			snprintf(ClosedPath, sizeof(ClosedPath), "%s", Path);
			ClosedDevice = Device;
			ClosedInode = Inode;
			ClosedBytes = Bytes;
		}
		unsetenv("QOR_AUDIO_WAV_RESUME");
	}
	if (Reopen(Path))
		return true;
	// Only a plain file is written: a FIFO or a device is refused before
	// it is opened (an open of a FIFO waits for its reader) and again on
	// what the open found, without waiting.
	const char* NotPlain = "it is not a plain file";
	const char* Link = "it is a symbolic link";
	struct stat Before = {};
	if (lstat(Path, &Before) == 0 && !S_ISREG(Before.st_mode))
		return Refuse(Path, S_ISLNK(Before.st_mode) ? Link : NotPlain);
	const int F = open(Path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
	if (F < 0)
		return Refuse(Path, errno == ELOOP ? Link : errno == ENXIO ? NotPlain
																   : strerror(errno));
	struct stat Found = {};
	if (fstat(F, &Found) != 0 || !S_ISREG(Found.st_mode))
		return Refuse(Path, NotPlain, F);
	if (ftruncate(F, 0) != 0 || fcntl(F, F_SETFL, fcntl(F, F_GETFL) & ~O_NONBLOCK) != 0)
		return Refuse(Path, strerror(errno), F);
	uint8_t Header[44];
	MakeHeader(Header, 0);
	if (!WriteAll(F, Header, sizeof(Header)))
		return Refuse(Path, strerror(errno), F);
	Fd = F;
	DataBytes = 0;
	return true;
}

void FAudioWavFile::Write(const int16_t* Samples, int Frames)
{
	if (Fd < 0)
		return;
	const size_t Bytes = (size_t)Frames * AUDIO_OUTPUT_CHANNELS * sizeof(int16_t);
	if (DataBytes + Bytes > MaxDataBytes)
		return;
	// Little-endian on the host, as the file wants.
	if (WriteAll(Fd, Samples, Bytes))
		DataBytes += Bytes;
}

void FAudioWavFile::WriteSizes()
{
	uint8_t Header[44];
	MakeHeader(Header, (uint32_t)DataBytes);
	if (pwrite(Fd, Header, sizeof(Header), 0) != (ssize_t)sizeof(Header))
		fprintf(stderr, "Warning: the sound file's sizes cannot be written (%s)\n", strerror(errno));
}

void FAudioWavFile::Close()
{
	if (Fd < 0)
		return;
	WriteSizes();
	struct stat Info = {};
	if (fstat(Fd, &Info) == 0)
	{
		snprintf(ClosedPath, sizeof(ClosedPath), "%s", OpenPath);
		ClosedDevice = (uint64_t)Info.st_dev;
		ClosedInode = (uint64_t)Info.st_ino;
		ClosedBytes = DataBytes;
	}
	else
		ClosedPath[0] = 0;
	close(Fd);
	Fd = -1;
}

void FAudioWavFile::HandOver()
{
	unsetenv("QOR_AUDIO_WAV_RESUME");
	// A file closed already (the channel released before the switch)
	// is handed over as it was closed.
	Close();
	if (!ClosedPath[0])
		return;
	char Resume[96];
	snprintf(Resume, sizeof(Resume), "%" PRIu64 " %" PRIu64 " %" PRIu64, ClosedDevice, ClosedInode, ClosedBytes);
	setenv("QOR_AUDIO_WAV_RESUME", Resume, 1);
}

void FAudioWavFile::TakeBack()
{
	if (!getenv("QOR_AUDIO_WAV_RESUME"))
		return;
	unsetenv("QOR_AUDIO_WAV_RESUME");
	if (Fd < 0 && ClosedPath[0])
	{
		char Path[sizeof(ClosedPath)];
		snprintf(Path, sizeof(Path), "%s", ClosedPath);
		Open(Path);
	}
}

uint64_t FAudioWavFile::Frames() const
{
	uint64_t Bytes = Fd >= 0 ? DataBytes : ClosedPath[0] ? ClosedBytes
														 : 0;
	uint64_t Device = 0, Inode = 0;
	if (Fd < 0 && !ClosedPath[0] && !ReadResume(Device, Inode, Bytes))
		Bytes = 0;
	return Bytes / (AUDIO_OUTPUT_CHANNELS * sizeof(int16_t));
}
