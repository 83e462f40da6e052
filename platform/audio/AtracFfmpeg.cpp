// FFmpeg's "atrac3plus" decoder as the ATRAC3plus library's frame decoder:
// one frame of the block align's bytes a packet, its planar float (or
// 16-bit) samples turned into interleaved 16-bit stereo with saturation.
#include "platform/FfmpegLibrary.h"
#include "platform/audio/AtracCodec.h"

#include <cmath>
#include <cstring>

namespace
{
	// Scales to 16 bits, so 0.5 gives 16384, while 1.0 would give 32768 and is held at 32767. NaN,
	// the one value unequal to itself, becomes silence. The limits are tested before rounding so
	// that the cast stays in range.
	int16_t Saturate(float V)
	{
		if (!(V == V))
			return 0;
		const float Scaled = V * 32768.0f;
		if (Scaled >= 32767.0f)
			return 32767;
		if (Scaled <= -32768.0f)
			return -32768;
		return (int16_t)std::lrintf(Scaled);
	}

	class FFfmpegAtracDecoder : public FPlatformAtracFrameDecoder
	{
	public:
		explicit FFfmpegAtracDecoder(const FFfmpegLibrary* L) : Av(L) {}
		// Also cleans up after an Open that failed halfway, which is why each pointer is tested.
		~FFfmpegAtracDecoder() override
		{
			if (Frame)
				Av->av_frame_free(&Frame);
			if (Packet)
				Av->av_packet_free(&Packet);
			if (Context)
				Av->avcodec_free_context(&Context);
		}

		bool Open(const FPlatformAtracFormat& Format) override
		{
			const AVCodec* Codec = Av->avcodec_find_decoder(AV_CODEC_ID_ATRAC3P);
			if (!Codec)
				return false;
			Context = Av->avcodec_alloc_context3(Codec);
			Packet = Av->av_packet_alloc();
			Frame = Av->av_frame_alloc();
			if (!Context || !Packet || !Frame)
				return false;
			Context->sample_rate = 44100;
			Context->block_align = Format.BlockAlign;
			Context->ch_layout.order = AV_CHANNEL_ORDER_NATIVE;
			Context->ch_layout.nb_channels = Format.Channels;
			Context->ch_layout.u.mask = Format.Channels == 1 ? AV_CH_LAYOUT_MONO : AV_CH_LAYOUT_STEREO;
			if (Format.CodecDataSize)
			{
				// Must come from the library's own allocator, because freeing the context frees it
				// too. The zeroed padding is there because the library's bit readers may read past
				// the end of the data.
				Context->extradata = (uint8_t*)Av->av_malloc(Format.CodecDataSize + AV_INPUT_BUFFER_PADDING_SIZE);
				if (!Context->extradata)
					return false;
				memset(Context->extradata, 0, Format.CodecDataSize + AV_INPUT_BUFFER_PADDING_SIZE);
				memcpy(Context->extradata, Format.CodecData, Format.CodecDataSize);
				Context->extradata_size = (int)Format.CodecDataSize;
			}
			BlockAlign = Format.BlockAlign;
			return Av->avcodec_open2(Context, Codec, nullptr) >= 0;
		}

		bool Decode(const uint8_t* Bytes, int16_t* Out) override
		{
			// Clears the whole output first, so a failed or short frame leaves silence, not old
			// samples.
			memset(Out, 0, sizeof(int16_t) * 2 * PLATFORM_ATRAC_FRAME_SAMPLES);
			if (Av->av_new_packet(Packet, BlockAlign) < 0)
				return false;
			memcpy(Packet->data, Bytes, (size_t)BlockAlign);
			const int Sent = Av->avcodec_send_packet(Context, Packet);
			// Dropped before the result is looked at, so that both paths release the packet's
			// data; the decoder holds its own reference to what it still needs.
			Av->av_packet_unref(Packet);
			if (Sent < 0 || Av->avcodec_receive_frame(Context, Frame) < 0)
				return false;
			const int Channels = Frame->ch_layout.nb_channels;
			const int Samples = Frame->nb_samples < PLATFORM_ATRAC_FRAME_SAMPLES ? Frame->nb_samples : PLATFORM_ATRAC_FRAME_SAMPLES;
			if (Channels < 1 || !Frame->extended_data)
				return false;
			for (int C = 0; C < 2; C++)
			{
				// A mono frame has only plane 0, which then feeds both output channels.
				const int From = C < Channels ? C : 0;
				for (int I = 0; I < Samples; I++)
				{
					int16_t V = 0;
					if (Frame->format == AV_SAMPLE_FMT_FLTP)
						V = Saturate(((const float*)Frame->extended_data[From])[I]);
					else if (Frame->format == AV_SAMPLE_FMT_S16P)
						V = ((const int16_t*)Frame->extended_data[From])[I];
					// Planar input becomes interleaved output: sample 3 of the right channel lands
					// at index 7. A sample format other than the two above writes zeros.
					Out[2 * I + C] = V;
				}
			}
			return true;
		}

	private:
		const FFfmpegLibrary* Av;
		AVCodecContext* Context = nullptr;
		AVPacket* Packet = nullptr;
		AVFrame* Frame = nullptr;
		int BlockAlign = 0;
	};
}

FPlatformAtracFrameDecoder* PlatformAtracMakeFfmpegDecoder()
{
	// The caller owns the decoder returned, which is not usable until Open has succeeded.
	const FFfmpegLibrary* Library = PlatformFfmpeg();
	return Library ? new FFfmpegAtracDecoder(Library) : nullptr;
}
