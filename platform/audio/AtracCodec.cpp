/*
 * Runs up to six compressed audio streams, each reading frames from a caller's buffer used as a
 * ring. Setting data parses the container, opens a decoder and claims a slot; the caller then
 * alternates decoding with asking where to write and reporting what it wrote. Loaded and Consumed
 * only grow while a stream lives, and their remainders by Capacity are the write and read
 * positions. The stream table and the factory pointer are shared under GLock, which the public
 * calls take, except the parser, which touches no shared state.
 */
#include "platform/audio/AtracCodec.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace
{
	uint32_t Word(const uint8_t* P)
	{
		return (uint32_t)P[0] | (uint32_t)P[1] << 8 | (uint32_t)P[2] << 16 | (uint32_t)P[3] << 24;
	}

	uint16_t Half(const uint8_t* P)
	{
		return (uint16_t)(P[0] | P[1] << 8);
	}

	// One slot of the table. Buffer belongs to the caller and must outlive the id, since frames
	// are read from it at each decode.
	struct FStream
	{
		bool InUse = false;
		uint8_t* Buffer = nullptr;
		uint32_t Capacity = 0;
		FPlatformAtracFormat Format = {};
		uint32_t End = 0;        // file offset after the last frame
		uint64_t Loaded = 0;     // stream bytes written into the buffer
		uint64_t Consumed = 0;   // stream bytes decoded (or skipped)
		uint32_t NextOffset = 0; // file offset of the next bytes wanted
		bool AllLoaded = false;
		// Passes still to play after the current one: 0 ends the stream, a negative count repeats
		// without end.
		int Loops = 0;
		uint32_t FrameInPass = 0;
		bool Ended = false;
		int LastError = 0;
		std::unique_ptr<FPlatformAtracFrameDecoder> Decoder;
		uint8_t Frame[PLATFORM_ATRAC_MAX_BLOCK_ALIGN];
	};

	std::mutex GLock;
	FStream GStreams[PLATFORM_ATRAC_MAX_IDS];
	FPlatformAtracDecoderFactory* GFactory = nullptr;

	// Call with GLock held. Answers null for an id out of range or a slot not in use.
	FStream* Find(int Id)
	{
		return Id >= 0 && Id < PLATFORM_ATRAC_MAX_IDS && GStreams[Id].InUse ? &GStreams[Id] : nullptr;
	}

	// The largest contiguous write allowed now: the least of the free space, the run up to the
	// buffer's end and the bytes left in the file. With Capacity 1000, Loaded 1900 and Consumed
	// 1300, 400 bytes are free but only 100 fit before the wrap, so the caller needs a second
	// round for the rest.
	uint32_t Writable(const FStream& S)
	{
		if (S.AllLoaded || S.Ended)
			return 0;
		const uint64_t Free = S.Capacity - (S.Loaded - S.Consumed);
		const uint64_t ToEnd = S.Capacity - S.Loaded % S.Capacity;
		const uint64_t ToFileEnd = S.End - S.NextOffset;
		uint64_t N = Free < ToEnd ? Free : ToEnd;
		return (uint32_t)(N < ToFileEnd ? N : ToFileEnd);
	}
}

bool PlatformAtracParseContainer(const uint8_t* Bytes, uint32_t Size, FPlatformAtracFormat* Out)
{
	if (!Bytes || !Out || Size < 12 || memcmp(Bytes, "RIFF", 4) != 0 || memcmp(Bytes + 8, "WAVE", 4) != 0)
		return false;
	const uint64_t RiffEnd = 8 + (uint64_t)Word(Bytes + 4);
	if (RiffEnd < 12)
		return false;
	*Out = {};
	bool HaveFormat = false;
	uint64_t At = 12;
	while (At + 8 <= Size && At + 8 <= RiffEnd)
	{
		const uint32_t ChunkSize = Word(Bytes + At + 4);
		const uint64_t Body = At + 8;
		// Body and ChunkSize are added in 64 bits, so a huge chunk size cannot wrap past this
		// check.
		if (Body + ChunkSize > RiffEnd)
			return false;
		if (memcmp(Bytes + At, "data", 4) == 0)
		{
			// The data chunk may run past Size, because the buffer usually holds just the head of
			// the file; only its first byte must be there. The format chunk has to come earlier,
			// as the frame count divides by its block align.
			if (!HaveFormat || Body >= Size)
				return false;
			Out->DataOffset = (uint32_t)Body;
			Out->Frames = ChunkSize / (uint32_t)Out->BlockAlign;
			return Out->Frames > 0;
		}
		// Every other chunk lies whole in the bytes given.
		if (Body + ChunkSize > Size)
			return false;
		if (memcmp(Bytes + At, "fmt ", 4) == 0)
		{
			if (ChunkSize < 16)
				return false;
			const uint8_t* F = Bytes + Body;
			Out->Channels = Half(F + 2);
			Out->BlockAlign = Half(F + 12);
			if ((Out->Channels != 1 && Out->Channels != 2) || Out->BlockAlign <= 0 ||
				Out->BlockAlign > PLATFORM_ATRAC_MAX_BLOCK_ALIGN)
				return false;
			// Codec data is optional: a 16-byte format chunk ends before its size field, and
			// CodecDataSize then stays 0.
			if (ChunkSize >= 18)
			{
				const uint32_t Extra = Half(F + 16);
				if (18 + (uint64_t)Extra > ChunkSize || Extra > PLATFORM_ATRAC_MAX_CODEC_DATA)
					return false;
				memcpy(Out->CodecData, F + 18, Extra);
				Out->CodecDataSize = Extra;
			}
			HaveFormat = true;
		}
		// Chunks are padded to an even length: a body at 20 with 53 bytes puts the next header at
		// 74.
		At = Body + ChunkSize + (ChunkSize & 1);
	}
	return false;
}

void PlatformAtracSetDecoderFactory(FPlatformAtracDecoderFactory* Factory)
{
	std::lock_guard<std::mutex> Hold(GLock);
	GFactory = Factory;
}

int PlatformAtracSetDataAndGetID(uint8_t* Buffer, uint32_t Size)
{
	FPlatformAtracFormat Format;
	if (!PlatformAtracParseContainer(Buffer, Size, &Format) || (uint32_t)Format.BlockAlign > Size)
		return PLATFORM_ATRAC_ERROR_BAD_DATA;
	std::lock_guard<std::mutex> Hold(GLock);
	int Id = 0;
	while (Id < PLATFORM_ATRAC_MAX_IDS && GStreams[Id].InUse)
		Id++;
	if (Id == PLATFORM_ATRAC_MAX_IDS)
		return PLATFORM_ATRAC_ERROR_NO_ID;
	// The slot is claimed only after the decoder has opened, so a failure here leaves it free.
	std::unique_ptr<FPlatformAtracFrameDecoder> Decoder(GFactory ? GFactory->Make() : PlatformAtracMakeFfmpegDecoder());
	if (!Decoder || !Decoder->Open(Format))
		return PLATFORM_ATRAC_ERROR_BAD_DATA;
	FStream& S = GStreams[Id];
	S.InUse = true;
	S.Buffer = Buffer;
	S.Capacity = Size;
	S.Format = Format;
	// Counts whole frames only. A data chunk of 1000 bytes with a block align of 300 has 3 frames,
	// so End lies 900 bytes after DataOffset.
	S.End = Format.DataOffset + Format.Frames * (uint32_t)Format.BlockAlign;
	S.Loaded = Size < S.End ? Size : S.End;
	// The header counts as consumed, so its space at the buffer's start can be refilled at once.
	S.Consumed = Format.DataOffset;
	S.NextOffset = (uint32_t)S.Loaded;
	S.AllLoaded = S.NextOffset == S.End;
	S.Loops = 0;
	S.FrameInPass = 0;
	S.Ended = false;
	S.LastError = 0;
	S.Decoder = std::move(Decoder);
	return Id;
}

int PlatformAtracSetLoopNum(int Id, int Loops)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	S->Loops = Loops;
	if (Loops != 0 && S->AllLoaded)
	{
		// The data are wanted again from the first frame.
		S->AllLoaded = false;
		S->NextOffset = S->Format.DataOffset;
	}
	return PLATFORM_ATRAC_OK;
}

int PlatformAtracGetRemainFrame(int Id, int* OutFrames)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S || !OutFrames)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	*OutFrames = S->AllLoaded ? PLATFORM_ATRAC_ALL_DATA_LOADED
							  : (int)((S->Loaded - S->Consumed) / (uint32_t)S->Format.BlockAlign);
	return PLATFORM_ATRAC_OK;
}

int PlatformAtracDecodeData(int Id, int16_t* Out, int* OutSamples, int* OutEnd, int* OutRemainFrames)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S || !Out || !OutSamples || !OutEnd)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	*OutSamples = 0;
	*OutEnd = S->Ended ? 1 : 0;
	const uint32_t Align = (uint32_t)S->Format.BlockAlign;
	int Result = PLATFORM_ATRAC_OK;
	if (S->Ended || S->Loaded - S->Consumed < Align)
		Result = PLATFORM_ATRAC_ERROR_NO_DATA;
	else
	{
		// A frame may straddle the buffer's end, so it is joined in Frame first. With Capacity
		// 1000, Align 300 and a read position of 900, 100 bytes come from the end and 200 from the
		// start.
		const uint32_t At = (uint32_t)(S->Consumed % S->Capacity);
		const uint32_t First = S->Capacity - At < Align ? S->Capacity - At : Align;
		memcpy(S->Frame, S->Buffer + At, First);
		memcpy(S->Frame + First, S->Buffer, Align - First);
		// Advances before decoding, so a frame that fails is skipped rather than tried again, and
		// it still counts towards the pass.
		S->Consumed += Align;
		if (S->Decoder->Decode(S->Frame, Out))
			*OutSamples = PLATFORM_ATRAC_FRAME_SAMPLES;
		else
		{
			S->LastError = PLATFORM_ATRAC_ERROR_FRAME;
			Result = PLATFORM_ATRAC_ERROR_FRAME;
		}
		if (++S->FrameInPass == S->Format.Frames)
		{
			S->FrameInPass = 0;
			if (S->Loops == 0)
				S->Ended = true;
			else if (S->Loops > 0)
				S->Loops--;
		}
		*OutEnd = S->Ended ? 1 : 0;
	}
	if (OutRemainFrames)
		*OutRemainFrames = S->AllLoaded ? PLATFORM_ATRAC_ALL_DATA_LOADED : (int)((S->Loaded - S->Consumed) / Align);
	return Result;
}

int PlatformAtracGetStreamDataInfo(int Id, uint8_t** OutWritePointer, uint32_t* OutWritableBytes, uint32_t* OutReadOffset)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S || !OutWritePointer || !OutWritableBytes || !OutReadOffset)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	*OutWritePointer = S->Buffer + S->Loaded % S->Capacity;
	*OutWritableBytes = Writable(*S);
	*OutReadOffset = S->NextOffset;
	return PLATFORM_ATRAC_OK;
}

int PlatformAtracAddStreamData(int Id, uint32_t Bytes)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	if (Bytes > Writable(*S))
		return PLATFORM_ATRAC_ERROR_TOO_MUCH_DATA;
	S->Loaded += Bytes;
	S->NextOffset += Bytes;
	// At the end of the file a looping stream wants the first frame again. Its bytes go straight
	// after the last ones in the ring, so decoding runs on without a seek.
	if (S->NextOffset == S->End)
	{
		if (S->Loops != 0)
			S->NextOffset = S->Format.DataOffset;
		else
			S->AllLoaded = true;
	}
	return PLATFORM_ATRAC_OK;
}

int PlatformAtracReleaseAtracID(int Id)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	S->Decoder.reset();
	S->InUse = false;
	S->Buffer = nullptr;
	return PLATFORM_ATRAC_OK;
}

// Reports the last frame failure. A later good frame does not clear it, and running out of data
// does not set it.
int PlatformAtracGetInternalErrorInfo(int Id, int* OutInfo)
{
	std::lock_guard<std::mutex> Hold(GLock);
	FStream* S = Find(Id);
	if (!S || !OutInfo)
		return PLATFORM_ATRAC_ERROR_BAD_ID;
	*OutInfo = S->LastError;
	return PLATFORM_ATRAC_OK;
}

int PlatformAtracIdsInUse()
{
	std::lock_guard<std::mutex> Hold(GLock);
	int N = 0;
	for (const FStream& S : GStreams)
		N += S.InUse ? 1 : 0;
	return N;
}
