/*
 * Plays one audio track of a movie from a thread that has its own reader and codec, apart from the
 * pictures. Samples pass from the demuxer through the codec and the resampler into a block of
 * fixed size, which goes to the blocking audio output when it is full. Callers steer the thread
 * through a stop flag, a volume and a pending seek, all atomic, with a condition to wake it once
 * the track has ended. The order is open, start, any number of seeks and volume changes, then
 * close, which joins the thread before anything is freed.
 */
#include "platform/MovieSound.h"
#include "platform/FfmpegFileInput.h"
#include "platform/FfmpegLibrary.h"
#include "platform/FileDevices.h"
#include "platform/audio/AudioOutput.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace
{
	constexpr int SoundBlockFrames = 2048;
	constexpr int SoundIoBufferSize = 4096;
	constexpr int64_t NoSeek = -1;
}

// Once the thread runs, the reader, codec, resampler and block belong to it alone. Other threads
// touch just the atomics, Lock and Wake; Paced is set before the start and then stays.
struct FMovieSound
{
	const FFfmpegLibrary& Av;
	FFfmpegFileInput Input;
	AVFormatContext* Format = nullptr;
	AVCodecContext* Codec = nullptr;
	SwrContext* Swr = nullptr;
	AVPacket* Packet = nullptr;
	AVFrame* Frame = nullptr;
	int StreamIndex = -1;
	AVRational TimeBase{1, 1};
	std::thread Thread;
	std::atomic<bool> Stop{false};
	bool Paced = false;
	std::atomic<int> Volume{32768};
	// A request slot of one: a newer seek replaces one not yet taken, and the thread empties the
	// slot as it takes it.
	std::atomic<int64_t> SeekMicros{NoSeek};
	std::mutex Lock;
	std::condition_variable Wake;
	// The block being filled, and how many frames of it are.
	std::vector<int16_t> Block = std::vector<int16_t>((size_t)SoundBlockFrames * 2, 0);
	int Filled = 0;
	// Output frames still to drop after a seek.
	int64_t Drop = 0;
	std::vector<int16_t> Converted;

	explicit FMovieSound(const FFfmpegLibrary& Library)
		: Av(Library)
	{
	}

	~FMovieSound()
	{
		// Reached with no thread running: either none was started or PlatformMovieSoundClose has
		// joined it. Input goes last because the demuxer reads through it.
		Av.swr_free(&Swr);
		Av.av_frame_free(&Frame);
		Av.av_packet_free(&Packet);
		Av.avcodec_free_context(&Codec);
		Av.avformat_close_input(&Format);
		Input.Close(Av);
	}
};

namespace
{
	bool MakeResampler(FMovieSound* S)
	{
		// Freeing the old resampler also drops the samples it still holds, which after a seek
		// belong to the old position.
		S->Av.swr_free(&S->Swr);
		AVChannelLayout Stereo = AV_CHANNEL_LAYOUT_STEREO;
		if (S->Av.swr_alloc_set_opts2(&S->Swr, &Stereo, AV_SAMPLE_FMT_S16, AUDIO_OUTPUT_RATE, &S->Codec->ch_layout,
				S->Codec->sample_fmt, S->Codec->sample_rate, 0, nullptr) < 0)
			return false;
		return S->Av.swr_init(S->Swr) >= 0;
	}

	// A full block goes out at the track's volume.
	void OutputBlock(FMovieSound* S)
	{
		// 32768 leaves samples unchanged and 16384 turns 1000 into 500. The product is formed in
		// 32 bits, where even -32768 * 32768 fits.
		const int Volume = S->Volume.load();
		for (int16_t& Sample : S->Block)
			Sample = (int16_t)(((int32_t)Sample * Volume) >> 15);
		PlatformAudioOutputBlocking(AUDIO_MAX_VOLUME, S->Block.data());
		S->Filled = 0;
	}

	// Count is in stereo frames, each two 16-bit samples or 4 bytes. One call may fill several
	// blocks or leave a part for the next call.
	void Append(FMovieSound* S, const int16_t* Frames, int Count)
	{
		if (S->Drop > 0)
		{
			const int Dropped = (int)std::min<int64_t>(S->Drop, Count);
			S->Drop -= Dropped;
			Frames += (size_t)Dropped * 2;
			Count -= Dropped;
		}
		// A seek drops what was decoded before it.
		while (Count > 0 && !S->Stop.load() && S->SeekMicros.load() == NoSeek)
		{
			const int Take = std::min(Count, SoundBlockFrames - S->Filled);
			memcpy(S->Block.data() + (size_t)S->Filled * 2, Frames, (size_t)Take * 4);
			S->Filled += Take;
			Frames += (size_t)Take * 2;
			Count -= Take;
			if (S->Filled == SoundBlockFrames)
				OutputBlock(S);
		}
	}

	// Converts a decoded frame (null: what the resampler still holds).
	void Convert(FMovieSound* S, const AVFrame* F)
	{
		const int In = F ? F->nb_samples : 0;
		// Room for the converted frames plus a margin for what the resampler held back: 1024
		// samples at 48,000 Hz give 940 + 512 = 1452 frames at 44,100 Hz.
		const int Room = (int)((int64_t)In * AUDIO_OUTPUT_RATE / std::max(1, S->Codec->sample_rate)) + 512;
		S->Converted.resize((size_t)Room * 2);
		uint8_t* Out[1] = {(uint8_t*)S->Converted.data()};
		const int Got = S->Av.swr_convert(S->Swr, Out, Room, F ? (const uint8_t**)F->extended_data : nullptr, In);
		if (Got > 0)
			Append(S, S->Converted.data(), Got);
	}

	// False when the resampler cannot be made again: the track then stays
	// silent until the next seek instead of converting without one.
	bool Seek(FMovieSound* S, int64_t Micros)
	{
		const double Seconds = (double)Micros / 1e6;
		const int64_t Ts = (int64_t)std::floor(Seconds / av_q2d(S->TimeBase));
		S->Av.av_seek_frame(S->Format, S->StreamIndex, Ts, AVSEEK_FLAG_BACKWARD);
		S->Av.avcodec_flush_buffers(S->Codec);
		// The half-filled block is from before the seek and must not be heard after it.
		S->Filled = 0;
		S->Drop = 0;
		return MakeResampler(S);
	}

	void RunSound(FMovieSound* S)
	{
		const FFfmpegLibrary& Av = S->Av;
		bool Ended = false;
		// Output frames of the track before the first frame decoded since
		// the last seek: the drop counts from there.
		bool FirstAfterSeek = false;
		int64_t SeekTarget = 0;
		while (!S->Stop.load())
		{
			// Taking and clearing the request in one step keeps a seek that arrives just
			// afterwards for the next round. A seek made before the thread started is found here
			// as well.
			const int64_t Micros = S->SeekMicros.exchange(NoSeek);
			if (Micros != NoSeek)
			{
				SeekTarget = (int64_t)std::llround((double)Micros / 1e6 * AUDIO_OUTPUT_RATE);
				FirstAfterSeek = true;
				Ended = !Seek(S, Micros);
			}
			if (Ended && S->Paced)
			{
				// The pictures go on past the track: silence, a block at a time as they want it.
				PlatformAudioOutputBlocking(AUDIO_MAX_VOLUME, nullptr);
				continue;
			}
			if (Ended)
			{
				// Stop and seek requests are stored under this lock, so none can slip in between
				// the test and the sleep and leave the thread waiting. A seek takes the thread out
				// of the ended state again.
				std::unique_lock<std::mutex> Held(S->Lock);
				S->Wake.wait(Held, [&] { return S->Stop.load() || S->SeekMicros.load() != NoSeek; });
				continue;
			}
			int R = Av.avcodec_receive_frame(S->Codec, S->Frame);
			if (R == 0)
			{
				if (FirstAfterSeek)
				{
					FirstAfterSeek = false;
					const int64_t Pts = S->Frame->best_effort_timestamp;
					const int64_t At =
						Pts == AV_NOPTS_VALUE ? 0 : (int64_t)std::llround((double)Pts * av_q2d(S->TimeBase) * AUDIO_OUTPUT_RATE);
					// The demuxer lands at or before the target, so the surplus is cut off. For a
					// seek to 1 s, the target is output frame 44,100; a first decoded frame at 0.9
					// s is 39,690, so 4,410 are dropped.
					S->Drop = SeekTarget > At ? SeekTarget - At : 0;
				}
				Convert(S, S->Frame);
				continue;
			}
			if (R == AVERROR_EOF)
			{
				Convert(S, nullptr);
				if (S->Filled > 0 && !S->Stop.load())
				{
					// The output takes whole blocks, so the rest is filled with silence over
					// samples left from the block before.
					std::fill(S->Block.begin() + (ptrdiff_t)S->Filled * 2, S->Block.end(), (int16_t)0);
					OutputBlock(S);
				}
				Ended = true;
				continue;
			}
			if (R != AVERROR(EAGAIN))
			{
				Ended = true;
				continue;
			}
			R = Av.av_read_frame(S->Format, S->Packet);
			if (R < 0)
			{
				// At the end of the file, or on a failed read, the codec is told to drain; it then
				// gives its remaining frames and reports the end above.
				Av.avcodec_send_packet(S->Codec, nullptr);
				continue;
			}
			if (S->Packet->stream_index == S->StreamIndex)
				Av.avcodec_send_packet(S->Codec, S->Packet);
			Av.av_packet_unref(S->Packet);
		}
	}

	bool OpenTrack(FMovieSound* S, const char* Path, int Track)
	{
		const FFfmpegLibrary& Av = S->Av;
		const int Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
		if (Fd < 0)
			return false;
		if (!S->Input.Open(Av, Fd, SoundIoBufferSize, S->Format) || Av.avformat_find_stream_info(S->Format, nullptr) < 0)
			return false;
		int Seen = 0;
		// Counts audio streams only: with a video stream at index 0 and audio at 1 and 2, track 1
		// is stream 2.
		for (unsigned i = 0; i < S->Format->nb_streams && S->StreamIndex < 0; i++)
			if (S->Format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && Seen++ == Track)
				S->StreamIndex = (int)i;
		if (S->StreamIndex < 0)
			return false;
		AVStream* Stream = S->Format->streams[S->StreamIndex];
		const AVCodec* Decoder = Av.avcodec_find_decoder(Stream->codecpar->codec_id);
		if (!Decoder)
			return false;
		S->Codec = Av.avcodec_alloc_context3(Decoder);
		if (!S->Codec || Av.avcodec_parameters_to_context(S->Codec, Stream->codecpar) < 0)
			return false;
		S->Codec->thread_count = 1;
		if (Av.avcodec_open2(S->Codec, Decoder, nullptr) < 0 || S->Codec->sample_rate < 1 || S->Codec->sample_rate > 384000)
			return false;
		S->TimeBase = Stream->time_base;
		if (S->TimeBase.num <= 0 || S->TimeBase.den <= 0)
			S->TimeBase = AVRational{1, S->Codec->sample_rate};
		S->Packet = Av.av_packet_alloc();
		S->Frame = Av.av_frame_alloc();
		return S->Packet && S->Frame && MakeResampler(S);
	}
}

FMovieSound* PlatformMovieSoundOpen(const char* Path, int Track, bool Paced)
{
	const FFfmpegLibrary* Library = PlatformFfmpeg();
	if (!Path || !Library || Track < 0)
		return nullptr;
	FMovieSound* S = new (std::nothrow) FMovieSound(*Library);
	if (!S)
		return nullptr;
	if (!OpenTrack(S, Path, Track))
	{
		delete S;
		return nullptr;
	}
	// A movie plays between the game's frames: its sound keeps its own
	// time, or, under a replay, the time of its pictures, which pace the
	// output as the game's frames do.
	S->Paced = Paced;
	if (Paced)
		PlatformAudioPaceByFrames(true);
	// Done after the track was opened, so a movie without that track does not take the output.
	const int Reserved = PlatformAudioReserve(SoundBlockFrames, !Paced);
	if (Reserved != AUDIO_OK)
	{
		fprintf(stderr, "Warning: the sound output is in use; the movie %s plays without sound\n", Path);
		// Deleted directly, not through PlatformMovieSoundClose, which would release an output
		// this sound does not hold.
		delete S;
		return nullptr;
	}
	return S;
}

void PlatformMovieSoundStart(FMovieSound* S)
{
	// PlatformMovieDoFrame calls this for each picture; a thread that is already there makes it do
	// nothing.
	if (S && !S->Thread.joinable() && !S->Stop.load())
		S->Thread = std::thread(RunSound, S);
}

void PlatformMovieSoundClose(FMovieSound* S)
{
	if (!S)
		return;
	{
		std::lock_guard<std::mutex> Held(S->Lock);
		// The order matters. The flag is set before the wake and the interrupt, so a thread that
		// comes back from either sees it and ends; the join comes before the release and the
		// delete, as the thread uses both the output and S.
		S->Stop.store(true);
	}
	S->Wake.notify_all();
	PlatformAudioInterrupt();
	if (S->Thread.joinable())
		S->Thread.join();
	PlatformAudioRelease();
	delete S;
}

void PlatformMovieSoundSetVolume(FMovieSound* S, int Volume)
{
	if (S)
		S->Volume.store(Volume < 0 ? 0 : (Volume > 32768 ? 32768 : Volume));
}

void PlatformMovieSoundSeek(FMovieSound* S, double Seconds)
{
	if (!S)
		return;
	{
		std::lock_guard<std::mutex> Held(S->Lock);
		// Zero and negative times go to the start of the track, which also keeps the value apart
		// from NoSeek.
		S->SeekMicros.store(Seconds > 0 ? (int64_t)std::llround(Seconds * 1e6) : 0);
	}
	S->Wake.notify_all();
}

void PlatformMovieSoundAdvance(FMovieSound* S, double Seconds)
{
	if (S && S->Paced)
		PlatformAudioAdvanceFrame(Seconds);
}
