#pragma once
#include <cstdint>

// The console's ATRAC3plus codec library on the host. A stream is set on a
// stream buffer that starts with the RIFF WAVE container (its format chunk
// gives the block align, the channels and the codec data; its data chunk
// the frames) and gets an id; the caller then decodes one frame at a time
// (2048 stereo 16-bit frames; mono streams come out on both channels) and
// keeps the buffer filled: the stream-data info tells where to write, how
// many bytes fit and from which byte of the file they are wanted, and
// adding data hands them over. The remaining-frame count is the number of
// whole frames the buffer holds, or PLATFORM_ATRAC_ALL_DATA_LOADED once a
// stream that does not loop has been given its last byte. A looping stream
// (loop count -1) goes on at its first frame after its last, its data
// wanted again from the data chunk's offset.
//
// The container is untrusted: every chunk is checked against the bytes
// given and the frames against the data chunk. The frames are decoded by a
// frame decoder (FFmpeg's "atrac3plus" by default; tests install one of
// their own, as no encoder exists to make real frames). Every call is safe
// from any thread.

constexpr int PLATFORM_ATRAC_MAX_IDS = 6;
constexpr int PLATFORM_ATRAC_FRAME_SAMPLES = 2048;
constexpr int PLATFORM_ATRAC_ALL_DATA_LOADED = -1;
constexpr int PLATFORM_ATRAC_MAX_BLOCK_ALIGN = 0x2000;
constexpr int PLATFORM_ATRAC_MAX_CODEC_DATA = 64;

enum : int
{
	PLATFORM_ATRAC_OK = 0,
	PLATFORM_ATRAC_ERROR_BAD_ID = (int)0x80630005u,
	PLATFORM_ATRAC_ERROR_BAD_DATA = (int)0x80630002u,
	PLATFORM_ATRAC_ERROR_NO_ID = (int)0x80630003u,
	PLATFORM_ATRAC_ERROR_TOO_MUCH_DATA = (int)0x80630018u,
	PLATFORM_ATRAC_ERROR_FRAME = (int)0x80630021u,
	// No whole frame in the buffer: expected while the buffer waits for
	// data.
	PLATFORM_ATRAC_ERROR_NO_DATA = (int)0x80630023u,
};

// What the container says about a stream.
struct FPlatformAtracFormat
{
	int Channels;
	int BlockAlign;
	uint32_t DataOffset; // of the first frame, from the container's start
	uint32_t Frames;
	uint8_t CodecData[PLATFORM_ATRAC_MAX_CODEC_DATA];
	uint32_t CodecDataSize;
};

// Parses the container at the head of Size bytes; false when it is not one
// or does not fit them.
bool PlatformAtracParseContainer(const uint8_t* Bytes, uint32_t Size, FPlatformAtracFormat* Out);

// Decodes the frames of one stream.
class FPlatformAtracFrameDecoder
{
public:
	virtual ~FPlatformAtracFrameDecoder() = default;
	virtual bool Open(const FPlatformAtracFormat& Format) = 0;
	// One frame of Format.BlockAlign bytes into 2048 interleaved stereo
	// frames; false for a frame it cannot decode.
	virtual bool Decode(const uint8_t* Frame, int16_t* Out) = 0;
};

class FPlatformAtracDecoderFactory
{
public:
	virtual ~FPlatformAtracDecoderFactory() = default;
	// A new decoder (owned by the caller), or null.
	virtual FPlatformAtracFrameDecoder* Make() = 0;
};

// Null puts FFmpeg's decoder back. Streams already set keep theirs.
void PlatformAtracSetDecoderFactory(FPlatformAtracDecoderFactory* Factory);
// FFmpeg's "atrac3plus" frame decoder, opened on first use; null when the
// library or its decoder is missing.
FPlatformAtracFrameDecoder* PlatformAtracMakeFfmpegDecoder();

// The id (0 or more), or a negative error.
int PlatformAtracSetDataAndGetID(uint8_t* Buffer, uint32_t Size);
int PlatformAtracSetLoopNum(int Id, int Loops);
int PlatformAtracGetRemainFrame(int Id, int* OutFrames);
// Samples: 2048 (0 when nothing was decoded); End: 1 after the last frame
// of a stream that does not loop.
int PlatformAtracDecodeData(int Id, int16_t* Out, int* OutSamples, int* OutEnd, int* OutRemainFrames);
int PlatformAtracGetStreamDataInfo(int Id, uint8_t** OutWritePointer, uint32_t* OutWritableBytes, uint32_t* OutReadOffset);
int PlatformAtracAddStreamData(int Id, uint32_t Bytes);
int PlatformAtracReleaseAtracID(int Id);
int PlatformAtracGetInternalErrorInfo(int Id, int* OutInfo);
// Ids in use (for tests).
int PlatformAtracIdsInUse();
