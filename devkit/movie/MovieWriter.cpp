/*
 * Encodes generated pictures and sine tones into an AVI file through the FFmpeg functions that
 * PlatformFfmpeg hands out. WriteTestMovie sets up the encoder and all streams, writes the header,
 * then for each picture fills the planes, passes the frame through Drain and writes the audio that
 * lasts as long as that picture. The streams must all exist before the header, which describes
 * them, and the encoder must be flushed before the trailer. FWriter owns the FFmpeg objects, so
 * every early return releases them.
 */
#include "devkit/movie/MovieWriter.h"
#include "platform/FfmpegLibrary.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
	struct FWriter
	{
		const FFfmpegLibrary& Av;
		AVFormatContext* Format = nullptr;
		AVCodecContext* Codec = nullptr;
		AVFrame* Frame = nullptr;
		AVPacket* Packet = nullptr;
		AVStream* Stream = nullptr;
		std::vector<AVStream*> Audio;
		AVPacket* AudioPacket = nullptr;

		explicit FWriter(const FFfmpegLibrary& Library)
			: Av(Library)
		{
		}

		// Works on a half-built writer too: FFmpeg's free functions accept a pointer that is still
		// null. The file is closed before the format context goes, because freeing the context
		// does not close pb. The streams belong to the context and are freed with it.
		~FWriter()
		{
			Av.av_packet_free(&AudioPacket);
			Av.av_packet_free(&Packet);
			Av.av_frame_free(&Frame);
			Av.avcodec_free_context(&Codec);
			if (Format)
			{
				if (Format->pb)
					Av.avio_closep(&Format->pb);
				Av.avformat_free_context(Format);
			}
		}

		// Track t's samples [First, First + Count) as one raw PCM packet.
		bool WriteAudio(const FTestMovieSpec& Spec, size_t Track, int64_t First, int Count)
		{
			// A picture's span can hold no sample when the audio rate is below the picture rate.
			if (Count <= 0)
				return true;
			// Four bytes are one 16-bit sample for each of two channels.
			if (Av.av_new_packet(AudioPacket, Count * 4) < 0)
				return false;
			int16_t* Out = (int16_t*)AudioPacket->data;
			for (int i = 0; i < Count; i++)
			{
				// The phase comes from the sample's number in the whole track, so the sine runs on
				// without a jump between packets.
				const double Phase = 2 * M_PI * Spec.AudioTones[Track] * (double)(First + i) / Spec.AudioRate;
				const int16_t V = (int16_t)std::lround(Spec.AudioAmplitude * std::sin(Phase));
				Out[i * 2] = V;
				Out[i * 2 + 1] = V;
			}
			AudioPacket->pts = AudioPacket->dts = First;
			AudioPacket->duration = Count;
			// Timestamps are counted in samples up to here; writing the header may have given the
			// stream another time base.
			Av.av_packet_rescale_ts(AudioPacket, AVRational{1, Spec.AudioRate}, Audio[Track]->time_base);
			AudioPacket->stream_index = Audio[Track]->index;
			return Av.av_interleaved_write_frame(Format, AudioPacket) >= 0;
		}

		// Sends one picture, or null to flush, then writes out packets until the encoder wants
		// more input (EAGAIN) or has ended (EOF). Emptying it after each picture leaves it ready
		// to accept the next one.
		bool Drain(AVFrame* Input)
		{
			if (Av.avcodec_send_frame(Codec, Input) < 0)
				return false;
			for (;;)
			{
				int R = Av.avcodec_receive_packet(Codec, Packet);
				if (R == AVERROR(EAGAIN) || R == AVERROR_EOF)
					return true;
				if (R < 0)
					return false;
				Av.av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
				Packet->stream_index = Stream->index;
				if (Av.av_interleaved_write_frame(Format, Packet) < 0)
					return false;
			}
		}
	};
}

bool WriteTestMovie(const std::string& HostPath, const FTestMovieSpec& Spec)
{
	const FFfmpegLibrary* Library = PlatformFfmpeg();
	if (!Library)
		return false;
	const FFfmpegLibrary& Av = *Library;
	FWriter W(Av);
	const AVCodec* Encoder = Av.avcodec_find_encoder_by_name(Spec.Codec);
	if (!Encoder || Av.avformat_alloc_output_context2(&W.Format, nullptr, "avi", HostPath.c_str()) < 0)
	{
		fprintf(stderr, "movie writer: no encoder %s or no avi muxer\n", Spec.Codec);
		return false;
	}
	W.Stream = Av.avformat_new_stream(W.Format, nullptr);
	W.Codec = Av.avcodec_alloc_context3(Encoder);
	W.Frame = Av.av_frame_alloc();
	W.Packet = Av.av_packet_alloc();
	if (!W.Stream || !W.Codec || !W.Frame || !W.Packet)
		return false;
	W.Codec->width = Spec.Width;
	W.Codec->height = Spec.Height;
	AVPixelFormat Format = Spec.Alpha >= 0 ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
	W.Codec->pix_fmt = Format;
	// One tick is one picture, so a frame's timestamp is simply its index.
	W.Codec->time_base = AVRational{1, Spec.Rate};
	W.Codec->framerate = AVRational{Spec.Rate, 1};
	W.Codec->gop_size = 8;
	// Without B-frames the packets leave the encoder in display order.
	W.Codec->max_b_frames = 0;
	// Asks for a constant quantizer instead of a bit rate; global_quality is in lambda units, so
	// this is quantizer 2.
	W.Codec->flags |= AV_CODEC_FLAG_QSCALE;
	W.Codec->global_quality = FF_QP2LAMBDA * 2;
	// Such formats keep the codec's set-up data in the file header, and the encoder must know that
	// before it is opened.
	if (W.Format->oformat->flags & AVFMT_GLOBALHEADER)
		W.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	// The parameters are copied only after opening, when the encoder has settled them.
	if (Av.avcodec_open2(W.Codec, Encoder, nullptr) < 0 || Av.avcodec_parameters_from_context(W.Stream->codecpar, W.Codec) < 0)
		return false;
	W.Stream->time_base = W.Codec->time_base;
	W.Stream->avg_frame_rate = W.Codec->framerate;
	for (size_t t = 0; t < Spec.AudioTones.size(); t++)
	{
		AVStream* A = Av.avformat_new_stream(W.Format, nullptr);
		if (!A)
			return false;
		// No audio encoder is opened, since raw samples already are PCM packets; the parameters
		// are filled in by hand. At 22050 Hz the bit rate is 22050 * 32 = 705600.
		AVCodecParameters* P = A->codecpar;
		P->codec_type = AVMEDIA_TYPE_AUDIO;
		P->codec_id = AV_CODEC_ID_PCM_S16LE;
		P->sample_rate = Spec.AudioRate;
		P->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
		P->format = AV_SAMPLE_FMT_S16;
		P->bits_per_coded_sample = 16;
		P->block_align = 4;
		P->bit_rate = (int64_t)Spec.AudioRate * 32;
		A->time_base = AVRational{1, Spec.AudioRate};
		W.Audio.push_back(A);
	}
	if (!W.Audio.empty() && !(W.AudioPacket = Av.av_packet_alloc()))
		return false;
	if (Av.avio_open(&W.Format->pb, HostPath.c_str(), AVIO_FLAG_WRITE) < 0 || Av.avformat_write_header(W.Format, nullptr) < 0)
		return false;

	W.Frame->format = Format;
	W.Frame->width = Spec.Width;
	W.Frame->height = Spec.Height;
	// Rows may be padded for alignment, which is why every plane below is addressed through its
	// linesize, not its width.
	if (Av.av_frame_get_buffer(W.Frame, 0) < 0)
		return false;
	// A fixed seed gives the same noise on every run.
	uint32_t Seed = 12345;
	for (int i = 0; i < Spec.Frames; i++)
	{
		// The encoder may still hold the last picture's buffer; this makes a private copy in that
		// case.
		if (Av.av_frame_make_writable(W.Frame) < 0)
			return false;
		for (int y = 0; y < Spec.Height; y++)
		{
			for (int x = 0; x < Spec.Width; x++)
			{
				int Luma = TestMovieLuma(i);
				if (Spec.Noise && y >= Spec.Height / 2)
				{
					Seed = Seed * 1103515245u + 12345u;
					// Takes the generator's upper bits, which vary better than the lower ones, and
					// yields 16 to 235.
					Luma = 16 + (int)((Seed >> 16) % 220);
				}
				W.Frame->data[0][y * W.Frame->linesize[0] + x] = (uint8_t)Luma;
			}
		}
		// Chroma has half the size each way, rounded up: a width of 33 has 17 chroma columns.
		for (int y = 0; y < (Spec.Height + 1) / 2; y++)
		{
			for (int x = 0; x < (Spec.Width + 1) / 2; x++)
			{
				W.Frame->data[1][y * W.Frame->linesize[1] + x] = Spec.Cb;
				W.Frame->data[2][y * W.Frame->linesize[2] + x] = Spec.Cr;
			}
		}
		// The test on Alpha is in the loop condition because plane 3 exists only in the format
		// with alpha.
		for (int y = 0; Spec.Alpha >= 0 && y < Spec.Height; y++)
			for (int x = 0; x < Spec.Width; x++)
				W.Frame->data[3][y * W.Frame->linesize[3] + x] = (uint8_t)Spec.Alpha;
		W.Frame->pts = i;
		if (!W.Drain(W.Frame))
			return false;
		// Both ends are computed from the start of the movie, so rounding never adds up. At 22050
		// Hz and 4 pictures a second, picture 0 takes samples 0 to 5511 and picture 1 takes 5512
		// to 11024, one more.
		const int64_t First = (int64_t)i * Spec.AudioRate / Spec.Rate;
		const int64_t Next = (int64_t)(i + 1) * Spec.AudioRate / Spec.Rate;
		for (size_t t = 0; t < W.Audio.size(); t++)
			if (!W.WriteAudio(Spec, t, First, (int)(Next - First)))
				return false;
	}
	if (!W.Drain(nullptr))
		return false;
	return Av.av_write_trailer(W.Format) >= 0;
}
