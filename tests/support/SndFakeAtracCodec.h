#pragma once
#include "devkit/sound/SndAtracContainerWriter.h"
#include "platform/audio/AtracCodec.h"

#include <cstring>
#include <vector>

// A frame decoder for the ATRAC3plus library whose frames are known PCM:
// a frame's first four bytes hold its number n, and it decodes to 2048
// stereo frames of n x 64 + i % 64 on the left and its negation on the
// right. A frame whose fifth byte is 0xFF cannot be decoded. Installed
// while the object lives.
class FSndFakeAtracCodec : public FPlatformAtracDecoderFactory
{
public:
	FSndFakeAtracCodec() { PlatformAtracSetDecoderFactory(this); }
	~FSndFakeAtracCodec() override { PlatformAtracSetDecoderFactory(nullptr); }
	FSndFakeAtracCodec(const FSndFakeAtracCodec&) = delete;
	FSndFakeAtracCodec& operator=(const FSndFakeAtracCodec&) = delete;

	class FDecoder : public FPlatformAtracFrameDecoder
	{
	public:
		bool Open(const FPlatformAtracFormat& Format) override { return Format.BlockAlign >= 5; }
		bool Decode(const uint8_t* Frame, int16_t* Out) override
		{
			if (Frame[4] == 0xFF)
				return false;
			uint32_t N;
			memcpy(&N, Frame, 4);
			for (int i = 0; i < PLATFORM_ATRAC_FRAME_SAMPLES; i++)
			{
				Out[2 * i] = Sample(N, i);
				Out[2 * i + 1] = (int16_t)-Sample(N, i);
			}
			return true;
		}
	};

	FPlatformAtracFrameDecoder* Make() override { return new FDecoder; }

	static int16_t Sample(uint32_t Frame, int I) { return (int16_t)((Frame % 400) * 64 + I % 64); }

	// A container of Count frames of BlockAlign bytes, numbered from 0.
	static std::vector<BYTE> Container(int Count, int BlockAlign)
	{
		FSndAtracContainer C;
		C.BlockAlign = BlockAlign;
		C.CodecData = {0x28, 0x5c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
		for (int n = 0; n < Count; n++)
		{
			std::vector<BYTE> F((size_t)BlockAlign, (BYTE)(n * 3));
			memcpy(F.data(), &n, 4);
			F[4] = 0;
			C.Frames.push_back(F);
		}
		return SndWriteAtracContainer(C);
	}
};
