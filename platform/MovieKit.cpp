/*
 * Opens a movie through FFmpeg and turns its compressed video stream into numbered pictures,
 * copied plane by plane into buffers the caller registered. PlatformMovieOpen builds a decoder
 * around the caller's record; each PlatformMovieDoFrame then compares the record's FrameNum with
 * the decoder's NextIndex and decodes on, skips ahead or seeks back until the two agree.
 * PlatformMovieWait turns the same FrameNum into a due time, and PlatformMovieNextFrame or
 * PlatformMovieGoto moves it. Buffers have to be registered before the first picture is asked for.
 * The sound runs beside this in its own object, started by the first picture and moved by a Goto.
 */
#include "platform/MovieKit.h"
#include "platform/Clock.h"
#include "platform/FileDevices.h"
#include "platform/FfmpegFileInput.h"
#include "platform/FfmpegLibrary.h"
#include "platform/InputRecording.h"
#include "platform/MemoryMap.h"
#include "platform/MovieSound.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
	// Small reads, so that a failing device is noticed near the frame that needs it.
	constexpr int IoBufferSize = 4096;
	// Bounds both the packet count and the computed frame numbers, so a stream with a huge length
	// or wild time stamps still gives numbers that fit 32 bits.
	constexpr uint32_t MaxFrames = 1u << 24;
	constexpr int MaxTracks = 8;

	// The two hooks count as a pair: an open uses both or neither.
	std::atomic<FMovieAlloc> AllocHook{nullptr};
	std::atomic<FMovieFree> FreeHook{nullptr};
	std::atomic<int> SoundOutput{0};
	std::atomic<bool> ReplayClockWait{true};
	// The choice for later opens. Each open copies the list into its decoder, so changing it does
	// not touch a movie that is already open.
	int TrackCount = 0;
	int Tracks[MaxTracks];
}

// What an open movie needs beyond the public record. The FMovie points here and Owner points back;
// the record has to outlive this object, because Input holds a pointer to its ReadError.
struct FMovieDecoder
{
	const FFfmpegLibrary& Av;
	FMovie* Owner = nullptr;
	FMovieFree RecordFree = nullptr; // how the owner's record goes back
	FFfmpegFileInput Input;
	AVFormatContext* Format = nullptr;
	AVCodecContext* Codec = nullptr;
	AVPacket* Packet = nullptr;
	AVFrame* Frame = nullptr;
	AVFrame* Converted = nullptr;
	SwsContext* Sws = nullptr;
	int StreamIndex = -1;
	AVRational TimeBase{1, 1};
	// Time stamp of the first picture. It is taken off before a stamp becomes a frame number,
	// since a stream need not start at 0.
	int64_t StartPts = 0;
	// Pictures per second, kept within 1 to 240 by StreamRate, so dividing by it is defined.
	double Rate = 30.0;
	bool HasAlpha = false;
	// DemuxEnded says the file has no more packets, DrainSent that the codec was told so. Between
	// the two the codec may still owe pictures, so the end of the file is not yet the end of the
	// movie.
	bool DemuxEnded = false;
	bool DrainSent = false;
	bool Held = false;      // Frame holds the picture of NextIndex, decoded by a Goto
	uint32_t NextIndex = 1; // the frame number the next decoded picture has
	// The caller's own record, not a copy: it has to stay valid while pictures are decoded. Null
	// until a registration succeeds.
	FMovieFrameBuffers* Buffers = nullptr;
	uint32_t LastBuffer = 0;
	bool ClockSet = false;
	uint64_t ClockBase = 0;
	// Under a replay: the movie's frames keep its time (the pictures whose
	// sound went out so far), and whether a picture waits for the host's clock.
	bool Paced = false;
	bool ClockWait = true;
	// Counts up and is not set back by a Goto. After picture 10 was heard, a Goto to 4 lets out no
	// more sound until picture 11 is reached.
	uint32_t PicturesHeard = 0;
	int Volume[MaxTracks] = {};
	int Tracks[MaxTracks] = {};
	int TrackCount = 0;
	FMovieSound* Sound = nullptr;

	explicit FMovieDecoder(const FFfmpegLibrary& Library)
		: Av(Library)
	{
	}

	~FMovieDecoder()
	{
		// The sound goes first, which joins its thread. Input is closed last because the demuxer
		// reads through it. After a failed open some of these are still null, which the FFmpeg
		// calls accept.
		PlatformMovieSoundClose(Sound);
		Av.sws_freeContext(Sws);
		Av.av_frame_free(&Converted);
		Av.av_frame_free(&Frame);
		Av.av_packet_free(&Packet);
		Av.avcodec_free_context(&Codec);
		Av.avformat_close_input(&Format);
		Input.Close(Av);
	}
};

namespace
{
	// The whole range has to pass for one of the three regions by itself.
	bool InConsoleMemory(uint32_t Address, uint64_t Size)
	{
		const void* P = PlatformPtr(PlatformCachedAddr(Address));
		return PlatformInRegion(P, (size_t)Size, EDRAM_BASE, EDRAM_SIZE) || PlatformInRegion(P, (size_t)Size, USER_MEMORY_BASE, PlatformUserMemorySize()) || PlatformInRegion(P, (size_t)Size, VOLATILE_BASE, VOLATILE_SIZE);
	}

	// Relies on Height being at least 1, which the open ensures. The last row needs just its
	// visible bytes: 640 by 480 with a pitch of 704 takes 704 * 479 + 640 = 337,856 bytes.
	bool PlaneFits(const FMoviePlane& P, uint32_t Width, uint32_t Height)
	{
		if (!P.Allocate)
			return true;
		if (!P.Buffer || P.Pitch < Width || P.Pitch > 65536)
			return false;
		return InConsoleMemory(P.Buffer, (uint64_t)P.Pitch * (Height - 1) + Width);
	}

	// Copies row by row because the two pitches differ; the bytes between Width and the pitch are
	// left as they were. The source offset is signed, since FFmpeg allows a negative line size for
	// pictures stored bottom up.
	void CopyPlane(const FMoviePlane& P, const uint8_t* Src, int SrcPitch, uint32_t Width, uint32_t Height)
	{
		if (!P.Allocate || !Src)
			return;
		uint8_t* Dst = (uint8_t*)PlatformPtr(PlatformCachedAddr(P.Buffer));
		for (uint32_t y = 0; y < Height; y++)
			memcpy(Dst + (size_t)y * P.Pitch, Src + (ptrdiff_t)y * SrcPitch, Width);
	}

	double StreamRate(const AVStream* S)
	{
		// Prefers the average rate, then the stream's base rate, then 30 when neither is a
		// positive fraction.
		AVRational R = S->avg_frame_rate;
		if (R.num <= 0 || R.den <= 0)
			R = S->r_frame_rate;
		double Rate = (R.num > 0 && R.den > 0) ? av_q2d(R) : 30.0;
		if (!(Rate >= 1.0))
			Rate = 1.0;
		if (Rate > 240.0)
			Rate = 240.0;
		return Rate;
	}

	// Seeks the demuxer and decoder back to the start of the stream.
	bool RewindStream(FMovieDecoder* D)
	{
		const FFfmpegLibrary& Av = D->Av;
		int R = Av.av_seek_frame(D->Format, D->StreamIndex, D->StartPts, AVSEEK_FLAG_BACKWARD);
		// Some formats cannot seek by time stamp; going to byte 0 is the second try.
		if (R < 0)
			R = Av.avformat_seek_file(D->Format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
		// A codec that has been drained takes no more packets until it is flushed, and pictures
		// from the old position would otherwise come out first. The flags describe that old state,
		// so they are reset along with it.
		Av.avcodec_flush_buffers(D->Codec);
		D->DemuxEnded = false;
		D->DrainSent = false;
		D->Held = false;
		D->NextIndex = 1;
		return R >= 0;
	}

	// Counts the stream's packets (for files that do not say how many
	// pictures they hold) and rewinds.
	uint32_t CountPackets(FMovieDecoder* D)
	{
		// Takes one packet of the video stream as one picture. The count moves the demuxer to the
		// end, hence the rewind before anything is decoded.
		const FFfmpegLibrary& Av = D->Av;
		uint32_t Count = 0;
		while (Count < MaxFrames && Av.av_read_frame(D->Format, D->Packet) >= 0)
		{
			if (D->Packet->stream_index == D->StreamIndex)
				Count++;
			Av.av_packet_unref(D->Packet);
		}
		RewindStream(D);
		return Count;
	}

	// The next decoded picture into D->Frame; false at the end of the
	// stream or on a read error.
	bool DecodeNext(FMovieDecoder* D)
	{
		const FFfmpegLibrary& Av = D->Av;
		for (;;)
		{
			// Asks the codec for a picture before feeding it, since one packet can yield none or
			// several. EAGAIN means it wants more input; any other error, the end included,
			// finishes the loop.
			int R = Av.avcodec_receive_frame(D->Codec, D->Frame);
			if (R == 0)
				return true;
			if (R != AVERROR(EAGAIN))
				return false;
			if (D->DemuxEnded)
			{
				if (D->DrainSent)
					return false;
				// An empty packet starts the drain: codecs that reorder pictures hold some back,
				// and without this the last ones of the movie would be lost. DrainSent keeps it to
				// one per run.
				Av.avcodec_send_packet(D->Codec, nullptr);
				D->DrainSent = true;
				continue;
			}
			R = Av.av_read_frame(D->Format, D->Packet);
			// Checked before the result of the read, so that a device failure is not mistaken for
			// the end of the file, which would shorten the movie in PlatformMovieDoFrame.
			if (D->Owner->ReadError)
			{
				// A packet cut short by the failed read is not decoded.
				Av.av_packet_unref(D->Packet);
				return false;
			}
			if (R < 0)
			{
				D->DemuxEnded = true;
				continue;
			}
			if (D->Packet->stream_index == D->StreamIndex)
				Av.avcodec_send_packet(D->Codec, D->Packet); // a damaged packet is skipped
			Av.av_packet_unref(D->Packet);
		}
	}

	// The frame number of a decoded picture from its time stamp; 0 when it
	// has none.
	uint32_t PictureIndex(FMovieDecoder* D)
	{
		// Rounds to the nearest frame, as time stamps are rarely exact multiples. With a time base
		// of 1/90000, a rate of 30 and a start of 0, stamp 90,000 is 1 s, so 30 frames have passed
		// and this is frame 31. Stamps before the start count as frame 1.
		int64_t Ts = D->Frame->best_effort_timestamp;
		if (Ts == AV_NOPTS_VALUE)
			return 0;
		double Seconds = (double)(Ts - D->StartPts) * av_q2d(D->TimeBase);
		double Index = std::floor(Seconds * D->Rate + 0.5);
		if (!(Index >= 0.0))
			return 1;
		return Index >= (double)MaxFrames ? MaxFrames : (uint32_t)Index + 1;
	}

	// Positions the decoder so that its next picture is frame Target.
	void SeekTo(FMovieDecoder* D, uint32_t Target)
	{
		const FFfmpegLibrary& Av = D->Av;
		// The reverse of PictureIndex: frame 31 at 30 per second with a time base of 1/90000 gives
		// StartPts + 90,000. The backward flag lands on a key frame at or before it, from where
		// the loop below decodes forward.
		int64_t Ts = D->StartPts + (int64_t)std::floor((double)(Target - 1) / D->Rate / av_q2d(D->TimeBase) + 0.5);
		bool Seeked = Target > 1 && Av.av_seek_frame(D->Format, D->StreamIndex, Ts, AVSEEK_FLAG_BACKWARD) >= 0;
		if (Seeked)
		{
			Av.avcodec_flush_buffers(D->Codec);
			D->DemuxEnded = false;
			D->DrainSent = false;
			D->Held = false;
		}
		else
		{
			RewindStream(D);
		}
		// Decode up to the target; counting is the fall-back for pictures without time stamps.
		uint32_t Counted = 1;
		// After a seek by time the position is known only from the stamps; after a rewind the
		// first picture is number 1 and counting is enough.
		bool Timed = Seeked;
		while (!D->Owner->ReadError && DecodeNext(D))
		{
			uint32_t Index = Timed ? PictureIndex(D) : 0;
			if (Timed && Index == 0)
			{
				// No time stamps after all: start again and count.
				RewindStream(D);
				Timed = false;
				Counted = 1;
				continue;
			}
			if (!Timed)
				Index = Counted++;
			// Not an equality test: if the stream has no picture with exactly this number, the
			// next later one stands in for it. It stays in Frame, and Held makes the next
			// PlatformMovieDoFrame use it instead of decoding past it.
			if (Index >= Target)
			{
				D->Held = true;
				break;
			}
		}
		D->NextIndex = Target;
	}

	// Tells whether the decoded planes can be copied without conversion. YUVJ420P has the same
	// plane layout as YUV420P and differs in its value range.
	bool DirectFormat(const FMovieDecoder* D, const AVFrame* F)
	{
		if ((uint32_t)F->width != D->Owner->Width || (uint32_t)F->height != D->Owner->Height)
			return false;
		if (D->HasAlpha)
			return F->format == AV_PIX_FMT_YUVA420P;
		return F->format == AV_PIX_FMT_YUV420P || F->format == AV_PIX_FMT_YUVJ420P;
	}

	// The picture in D->Frame as 4:2:0 planes of the movie's size.
	const AVFrame* PlanarPicture(FMovieDecoder* D)
	{
		// The result belongs to the decoder and holds until the next decode or conversion.
		// Converted is made once, since the movie's size and wanted format stay fixed after the
		// open.
		const FFfmpegLibrary& Av = D->Av;
		AVFrame* F = D->Frame;
		if (DirectFormat(D, F))
			return F;
		AVPixelFormat Want = D->HasAlpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
		if (!D->Converted)
		{
			D->Converted = Av.av_frame_alloc();
			if (!D->Converted)
				return nullptr;
			D->Converted->format = Want;
			D->Converted->width = (int)D->Owner->Width;
			D->Converted->height = (int)D->Owner->Height;
			if (Av.av_frame_get_buffer(D->Converted, 0) < 0)
			{
				// Freed so that a later call tries again instead of scaling into a frame without
				// memory.
				Av.av_frame_free(&D->Converted);
				return nullptr;
			}
		}
		// Looked up for each picture because a stream can change its size or format midway; the
		// context is reused while the parameters stay the same.
		D->Sws = Av.sws_getCachedContext(D->Sws, F->width, F->height, (AVPixelFormat)F->format,
			(int)D->Owner->Width, (int)D->Owner->Height, Want, SWS_BILINEAR,
			nullptr, nullptr, nullptr);
		if (!D->Sws)
			return nullptr;
		Av.sws_scale(D->Sws, F->data, F->linesize, 0, F->height, D->Converted->data, D->Converted->linesize);
		return D->Converted;
	}

	void FreeMovieRecord(FMovie* Movie, FMovieFree Free)
	{
		if (Free)
			Free(Movie);
		else
			delete Movie;
	}
}

void PlatformMovieSetMemory(FMovieAlloc Alloc, FMovieFree Free)
{
	AllocHook.store(Alloc);
	FreeHook.store(Free);
}

void PlatformMovieSetSoundOutput(int Output)
{
	SoundOutput.store(Output);
}

void PlatformMovieSetSoundTracks(int Count, const int* TrackList)
{
	// A null list or a count of 0 leaves no tracks, and later movies open without sound.
	TrackCount = 0;
	for (int i = 0; i < Count && i < MaxTracks && TrackList; i++)
		Tracks[TrackCount++] = TrackList[i];
}

// Once the decoder exists, each failing step leaves the loop and ends in PlatformMovieClose, which
// releases whatever had been made by then. The earlier exits have to close the file and free the
// record by hand.
FMovie* PlatformMovieOpen(const char* Path, uint32_t)
{
	// Without FFmpeg no movie opens (which was said when it was looked for).
	const FFfmpegLibrary* Library = PlatformFfmpeg();
	if (!Path || !Library)
		return nullptr;
	const FFfmpegLibrary& Av = *Library;
	// Damaged files are answered by failing, not by warnings on the console.
	static const bool Quiet = (Av.av_log_set_level(AV_LOG_FATAL), true);
	(void)Quiet;
	int Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
	if (Fd < 0)
		return nullptr;

	FMovie* Movie;
	FMovieAlloc Alloc = AllocHook.load();
	FMovieFree Free = FreeHook.load();
	if (!Alloc || !Free)
		Alloc = nullptr, Free = nullptr;
	if (Alloc)
	{
		void* Block = Alloc((uint32_t)sizeof(FMovie));
		if (!Block)
		{
			PlatformIoClose(Fd);
			return nullptr;
		}
		Movie = new (Block) FMovie{};
	}
	else
	{
		Movie = new (std::nothrow) FMovie{};
		if (!Movie)
		{
			PlatformIoClose(Fd);
			return nullptr;
		}
	}
	FMovieDecoder* D = new (std::nothrow) FMovieDecoder(Av);
	if (!D)
	{
		PlatformIoClose(Fd);
		FreeMovieRecord(Movie, Free);
		return nullptr;
	}
	// Remembered per movie, so that the record goes back to the allocator it came from even if the
	// hooks are changed while it is open.
	D->RecordFree = Free;
	Movie->Decoder = D;
	D->Owner = Movie;
	D->Input.ReadError = &Movie->ReadError;
	D->TrackCount = TrackCount;
	memcpy(D->Tracks, Tracks, sizeof(Tracks));

	bool Ok = false;
	do
	{
		if (!D->Input.Open(Av, Fd, IoBufferSize, D->Format))
			break;
		if (Av.avformat_find_stream_info(D->Format, nullptr) < 0)
			break;
		const AVCodec* Decoder = nullptr;
		D->StreamIndex = Av.av_find_best_stream(D->Format, AVMEDIA_TYPE_VIDEO, -1, -1, &Decoder, 0);
		if (D->StreamIndex < 0 || !Decoder)
			break;
		AVStream* Stream = D->Format->streams[D->StreamIndex];
		D->Codec = Av.avcodec_alloc_context3(Decoder);
		if (!D->Codec || Av.avcodec_parameters_to_context(D->Codec, Stream->codecpar) < 0)
			break;
		D->Codec->thread_count = 1;
		if (Av.avcodec_open2(D->Codec, Decoder, nullptr) < 0)
			break;
		D->Packet = Av.av_packet_alloc();
		D->Frame = Av.av_frame_alloc();
		if (!D->Packet || !D->Frame)
			break;
		if (D->Codec->width < 1 || D->Codec->height < 1 || (uint32_t)D->Codec->width > MOVIE_MAX_SIZE || (uint32_t)D->Codec->height > MOVIE_MAX_SIZE)
			break;
		Movie->Width = (uint32_t)D->Codec->width;
		Movie->Height = (uint32_t)D->Codec->height;
		const AVPixFmtDescriptor* Desc = Av.av_pix_fmt_desc_get(D->Codec->pix_fmt);
		D->HasAlpha = Desc && (Desc->flags & AV_PIX_FMT_FLAG_ALPHA);
		D->TimeBase = Stream->time_base;
		// A time base of zero would make the later divisions meaningless, so an arbitrary valid
		// one takes its place.
		if (D->TimeBase.num <= 0 || D->TimeBase.den <= 0)
			D->TimeBase = AVRational{1, 90000};
		D->StartPts = Stream->start_time != AV_NOPTS_VALUE ? Stream->start_time : 0;
		D->Rate = StreamRate(Stream);

		// FFmpeg leaves this at 0 when the container does not state it; then the whole file is
		// read once to count.
		int64_t Frames = Stream->nb_frames;
		if (Frames <= 0)
			Frames = CountPackets(D);
		// A read error during the count would leave too small a number, so the open fails instead.
		if (Frames <= 0 || Movie->ReadError)
			break;
		Movie->Frames = Frames > (int64_t)MaxFrames ? MaxFrames : (uint32_t)Frames;
		Movie->FrameNum = 1;
		D->Paced = PlatformInputReplaying();
		D->ClockWait = PlatformMoviePicturesWait();
		// A null result is not a failure: the movie then plays silently, and the sound calls do
		// nothing.
		if (D->TrackCount > 0)
			D->Sound = PlatformMovieSoundOpen(Path, D->Tracks[0], D->Paced);
		Ok = true;
	} while (false);

	if (!Ok)
	{
		PlatformMovieClose(Movie);
		return nullptr;
	}
	return Movie;
}

void PlatformMovieClose(FMovie* Movie)
{
	if (!Movie)
		return;
	// Taken out before the decoder that holds it is deleted. The record itself goes last, because
	// the decoder's input still points into it.
	FMovieFree Free = Movie->Decoder->RecordFree;
	delete Movie->Decoder;
	Movie->Decoder = nullptr;
	FreeMovieRecord(Movie, Free);
}

void PlatformMovieSetVolume(FMovie* Movie, int Track, int Volume)
{
	if (!Movie || Track < 0 || Track >= MaxTracks)
		return;
	// 32768 is full volume. The value reaches the sound if Track is the first chosen one, the one
	// that plays.
	Movie->Decoder->Volume[Track] = Volume < 0 ? 0 : (Volume > 32768 ? 32768 : Volume);
	if (Movie->Decoder->TrackCount > 0 && Track == Movie->Decoder->Tracks[0])
		PlatformMovieSoundSetVolume(Movie->Decoder->Sound, Movie->Decoder->Volume[Track]);
}

void PlatformMovieGetFrameBuffersInfo(FMovie* Movie, FMovieFrameBuffers* Out)
{
	if (!Movie || !Out)
		return;
	memset(Out, 0, sizeof(*Out));
	Out->TotalFrames = MOVIE_MAX_FRAME_BUFFERS;
	Out->LumaWidth = Movie->Width;
	Out->LumaHeight = Movie->Height;
	// Rounds up so that an odd picture keeps its last column and row: a width of 853 needs 427
	// chroma samples.
	Out->ChromaWidth = (Movie->Width + 1) / 2;
	Out->ChromaHeight = (Movie->Height + 1) / 2;
	for (FMovieFrameBuffer& F : Out->Frames)
	{
		F.Luma.Allocate = 1;
		F.CrPlane.Allocate = 1;
		F.CbPlane.Allocate = 1;
		F.Alpha.Allocate = Movie->Decoder->HasAlpha ? 1 : 0;
	}
}

int PlatformMovieRegisterFrameBuffers(FMovie* Movie, FMovieFrameBuffers* Buffers)
{
	if (!Movie || !Buffers)
		return -1;
	// Compared with a freshly made description, because the copying later trusts these sizes and
	// flags. A refusal leaves an earlier registration in place.
	FMovieFrameBuffers Want;
	PlatformMovieGetFrameBuffersInfo(Movie, &Want);
	if (Buffers->TotalFrames < 1 || Buffers->TotalFrames > MOVIE_MAX_FRAME_BUFFERS || Buffers->LumaWidth != Want.LumaWidth || Buffers->LumaHeight != Want.LumaHeight || Buffers->ChromaWidth != Want.ChromaWidth || Buffers->ChromaHeight != Want.ChromaHeight)
		return -1;
	for (uint32_t i = 0; i < Buffers->TotalFrames; i++)
	{
		const FMovieFrameBuffer& F = Buffers->Frames[i];
		const FMovieFrameBuffer& W = Want.Frames[i];
		if (F.Luma.Allocate != W.Luma.Allocate || F.CrPlane.Allocate != W.CrPlane.Allocate || F.CbPlane.Allocate != W.CbPlane.Allocate || F.Alpha.Allocate != W.Alpha.Allocate)
			return -1;
		if (!PlaneFits(F.Luma, Want.LumaWidth, Want.LumaHeight) || !PlaneFits(F.Alpha, Want.LumaWidth, Want.LumaHeight) || !PlaneFits(F.CrPlane, Want.ChromaWidth, Want.ChromaHeight) || !PlaneFits(F.CbPlane, Want.ChromaWidth, Want.ChromaHeight))
			return -1;
	}
	Movie->Decoder->Buffers = Buffers;
	// Makes buffer 0 the first one filled, as PlatformMovieDoFrame steps on by one before it
	// writes.
	Movie->Decoder->LastBuffer = Buffers->TotalFrames - 1;
	return 0;
}

int PlatformMovieDoFrame(FMovie* Movie)
{
	if (!Movie || !Movie->Decoder->Buffers || Movie->ReadError)
		return -1;
	FMovieDecoder* D = Movie->Decoder;
	PlatformMovieSoundStart(D->Sound);
	// A lower number has been decoded already, and the decoder cannot step back. Asking for the
	// same frame twice lands here too, as NextIndex is then one past it.
	if (Movie->FrameNum < D->NextIndex)
		SeekTo(D, Movie->FrameNum);
	// Catch up when frames were skipped.
	while (!D->Held && D->NextIndex < Movie->FrameNum && DecodeNext(D))
		D->NextIndex++;
	// With NextIndex 5 and FrameNum 8, the loop above threw away pictures 5, 6 and 7, and this
	// call decodes 8. A picture held by a Goto needs no decoding.
	if (!D->Held && !DecodeNext(D))
	{
		// The file ended sooner than it said: its last picture is the last frame.
		if (!Movie->ReadError && D->DemuxEnded)
			Movie->Frames = Movie->FrameNum > 1 ? Movie->FrameNum - 1 : 1;
		if (Movie->FrameNum > Movie->Frames)
			Movie->FrameNum = Movie->Frames;
		return -1;
	}
	D->Held = false;
	D->NextIndex = Movie->FrameNum + 1;
	const AVFrame* P = PlanarPicture(D);
	if (!P)
		return -1;
	FMovieFrameBuffers* B = D->Buffers;
	// Takes the buffers in turn. With two, the picture on show stays whole while the other buffer
	// is filled, and FrameNum changes once the copy is complete.
	uint32_t Target = (D->LastBuffer + 1) % B->TotalFrames;
	const FMovieFrameBuffer& F = B->Frames[Target];
	CopyPlane(F.Luma, P->data[0], P->linesize[0], B->LumaWidth, B->LumaHeight);
	CopyPlane(F.CbPlane, P->data[1], P->linesize[1], B->ChromaWidth, B->ChromaHeight);
	CopyPlane(F.CrPlane, P->data[2], P->linesize[2], B->ChromaWidth, B->ChromaHeight);
	if (D->HasAlpha)
		CopyPlane(F.Alpha, P->data[3], P->linesize[3], B->LumaWidth, B->LumaHeight);
	D->LastBuffer = Target;
	B->FrameNum = Target;
	return 0;
}

int PlatformMovieWait(FMovie* Movie)
{
	if (!Movie)
		return 0;
	FMovieDecoder* D = Movie->Decoder;
	if (D->ClockWait)
	{
		uint64_t Now = PlatformSystemTime64();
		// Due time in microseconds from the first picture: frame 31 at 30 per second is due at
		// 1,000,000.
		uint64_t Offset = (uint64_t)std::floor((double)(Movie->FrameNum - 1) * 1000000.0 / D->Rate);
		if (!D->ClockSet)
		{
			D->ClockSet = true;
			// Backdated by the current frame's offset, so the picture that starts the clock is due
			// at once and later ones follow from it, also after a Goto into the middle.
			D->ClockBase = Now - Offset;
		}
		if (Now < D->ClockBase + Offset)
			return 1;
	}
	// Each picture reached lets out its time's sound once (a Goto back
	// plays again what was heard, without more time).
	for (; D->Paced && D->PicturesHeard < Movie->FrameNum; D->PicturesHeard++)
		PlatformMovieSoundAdvance(D->Sound, 1.0 / D->Rate);
	return 0;
}

// Stops at the last frame, so a caller finds the end by FrameNum no longer growing.
void PlatformMovieNextFrame(FMovie* Movie)
{
	if (Movie && Movie->FrameNum < Movie->Frames)
		Movie->FrameNum++;
}

void PlatformMovieGoto(FMovie* Movie, uint32_t Frame)
{
	if (!Movie || Movie->ReadError)
		return;
	if (Frame < 1)
		Frame = 1;
	if (Frame > Movie->Frames)
		Frame = Movie->Frames;
	FMovieDecoder* D = Movie->Decoder;
	Movie->FrameNum = Frame;
	// No seek when the decoder already stands before this frame; a seek would decode again from a
	// key frame.
	if (Frame != D->NextIndex)
		SeekTo(D, Frame);
	// The sound moves even when the pictures did not have to: frame 61 at 30 per second is 2 s
	// into the track. Clearing ClockSet makes the next wait start its clock from this frame.
	PlatformMovieSoundSeek(D->Sound, (double)(Frame - 1) / D->Rate);
	D->ClockSet = false;
}

void PlatformMovieSetReplayClockWait(bool WaitForClock)
{
	ReplayClockWait.store(WaitForClock);
}

// Read once per movie, at its open, so changing the setting affects movies opened later.
bool PlatformMoviePicturesWait()
{
	return !PlatformInputReplaying() || ReplayClockWait.load();
}

double PlatformMovieFrameRate(const FMovie* Movie)
{
	return Movie ? Movie->Decoder->Rate : 0.0;
}
