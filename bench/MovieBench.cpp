// Movie playback per frame at the screen's size (480 x 272, mpeg4): the
// decoder alone (decode into the frame buffers' planes) against decode
// plus the colour conversion and scaling into a 32-bit frame buffer, and
// the conversion alone against FFmpeg's swscale doing YUV 4:2:0 to RGBA.
#include "bench/BenchRatio.h"
#include "core/base/Types.h"
#include "launch/client/MoviePlayer.h"
#include "platform/FileDevices.h"
#include "platform/MemoryMap.h"
#include "devkit/movie/MovieWriter.h"

#include <benchmark/benchmark.h>

extern "C"
{
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	constexpr int MovieFrames = 60;

	// One instance serves all four benchmarks, so the place reached in the movie carries over from
	// one to the next. If the movie can't be written, opened or registered, Movie is null; each
	// benchmark checks that before it uses Layout or Tables.
	struct FMovieSetup
	{
		std::string Folder;
		FMovie* Movie = nullptr;
		FMovieFrameLayout Layout{};
		DWORD Tables[6 * 256];

		FMovieSetup()
		{
			PlatformMapMemory();
			// The process id keeps two runs at the same time out of each other's folder, which the
			// destructor removes whole.
			Folder = std::filesystem::temp_directory_path().string() + "/qor_movie_bench_" + std::to_string(getpid());
			std::filesystem::create_directories(Folder);
			FTestMovieSpec Spec;
			Spec.Width = 480;
			Spec.Height = 272;
			Spec.Frames = MovieFrames;
			Spec.Rate = 30;
			Spec.Noise = true;
			Spec.Cb = 100;
			Spec.Cr = 160;
			if (!WriteTestMovie(Folder + "/bench.bik", Spec))
				return;
			// The file is written by its host path but opened by its device path, so the device
			// must point at the folder before the open.
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Folder.c_str());
			Movie = PlatformMovieOpen("host0:bench.bik", 0);
			if (!Movie)
				return;
			PlatformMovieGetFrameBuffersInfo(Movie, &Layout.Kit);
			// Planes behind the frame buffers, as the player lays them out.
			uint32_t At = EDRAM_BASE + 0x154000;
			// The planes lie back to back in the order luma, Cr, Cb. A 480 x 272 luma plane with
			// 240 x 136 chroma planes would take 130560 + 2 * 32640 = 195840 bytes per frame.
			for (uint32_t i = 0; i < Layout.Kit.TotalFrames; i++)
			{
				FMovieFrameBuffer& F = Layout.Kit.Frames[i];
				F.Luma = {1, At, Layout.Kit.LumaWidth};
				At += Layout.Kit.LumaWidth * Layout.Kit.LumaHeight;
				F.CrPlane = {1, At, Layout.Kit.ChromaWidth};
				At += Layout.Kit.ChromaWidth * Layout.Kit.ChromaHeight;
				F.CbPlane = {1, At, Layout.Kit.ChromaWidth};
				At += Layout.Kit.ChromaWidth * Layout.Kit.ChromaHeight;
			}
			// Registration comes after the loop because it hands over the plane addresses filled
			// in there.
			if (PlatformMovieRegisterFrameBuffers(Movie, &Layout.Kit) != 0)
			{
				PlatformMovieClose(Movie);
				Movie = nullptr;
			}
			BuildMovieColourTables(Tables);
		}

		~FMovieSetup()
		{
			PlatformMovieClose(Movie);
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, nullptr);
			std::filesystem::remove_all(Folder);
		}

		// Decodes one picture and steps on, going round for as many iterations as the benchmark
		// asks: with 60 frames, a call that finds FrameNum at 60 first goes back to frame 1. Movie
		// must not be null.
		void NextPicture()
		{
			if (Movie->FrameNum >= Movie->Frames)
				PlatformMovieGoto(Movie, 1);
			PlatformMovieDoFrame(Movie);
			PlatformMovieNextFrame(Movie);
		}

		// The index here is the frame buffer's number in Layout.Kit, not the position in the movie
		// that NextPicture compares.
		const FMovieFrameBuffer& Shown() const { return Layout.Kit.Frames[Layout.Kit.FrameNum]; }
	};

	FMovieSetup& Setup()
	{
		static FMovieSetup S;
		return S;
	}

	BYTE* Target()
	{
		return (BYTE*)PlatformPtr(EDRAM_BASE);
	}

	void Movie_Decode(benchmark::State& State)
	{
		FMovieSetup& S = Setup();
		if (!S.Movie)
		{
			State.SkipWithError("no movie");
			return;
		}
		for (auto _ : State)
			S.NextPicture();
	}

	void Movie_DecodeAndConvert(benchmark::State& State)
	{
		FMovieSetup& S = Setup();
		if (!S.Movie)
		{
			State.SkipWithError("no movie");
			return;
		}
		FLOAT Scale = MovieFitScale((INT)S.Movie->Width, (INT)S.Movie->Height);
		for (auto _ : State)
		{
			S.NextPicture();
			DrawMovieFrame(S.Layout, S.Shown(), S.Tables, Scale, Target(), 512);
			benchmark::ClobberMemory();
		}
	}

	void Movie_Convert(benchmark::State& State)
	{
		FMovieSetup& S = Setup();
		if (!S.Movie)
		{
			State.SkipWithError("no movie");
			return;
		}
		// One picture is decoded before the clock starts, so the loop converts that same picture
		// each time and no decoding is measured.
		S.NextPicture();
		FLOAT Scale = MovieFitScale((INT)S.Movie->Width, (INT)S.Movie->Height);
		for (auto _ : State)
		{
			DrawMovieFrame(S.Layout, S.Shown(), S.Tables, Scale, Target(), 512);
			benchmark::ClobberMemory();
		}
	}

	void Swscale_Convert(benchmark::State& State)
	{
		FMovieSetup& S = Setup();
		if (!S.Movie)
		{
			State.SkipWithError("no movie");
			return;
		}
		S.NextPicture();
		const FMovieFrameBuffers& K = S.Layout.Kit;
		SwsContext* Sws = sws_getContext((int)K.LumaWidth, (int)K.LumaHeight, AV_PIX_FMT_YUV420P, 480, 272, AV_PIX_FMT_RGBA,
			SWS_BILINEAR, nullptr, nullptr, nullptr);
		const FMovieFrameBuffer& F = S.Shown();
		// YUV420P wants its planes as Y, Cb, Cr, while the buffers above hold Cr before Cb;
		// swapping the two would exchange the colour channels.
		const uint8_t* Src[3] = {(const uint8_t*)PlatformPtr(F.Luma.Buffer), (const uint8_t*)PlatformPtr(F.CbPlane.Buffer),
			(const uint8_t*)PlatformPtr(F.CrPlane.Buffer)};
		const int SrcPitch[3] = {(int)F.Luma.Pitch, (int)F.CbPlane.Pitch, (int)F.CrPlane.Pitch};
		uint8_t* Dst[1] = {Target()};
		// swscale counts the pitch in bytes: 512 pixels of 4 bytes are 2048, matching the 512
		// passed to DrawMovieFrame. Each row fills 480 * 4 = 1920 of them.
		const int DstPitch[1] = {512 * 4};
		for (auto _ : State)
		{
			sws_scale(Sws, Src, SrcPitch, 0, (int)K.LumaHeight, Dst, DstPitch);
			benchmark::ClobberMemory();
		}
		sws_freeContext(Sws);
	}

	BENCHMARK(Movie_Decode)->Unit(benchmark::kMicrosecond);
	BENCHMARK(Movie_DecodeAndConvert)->Unit(benchmark::kMicrosecond);
	BENCHMARK(Movie_Convert)->Unit(benchmark::kMicrosecond);
	BENCHMARK(Swscale_Convert)->Unit(benchmark::kMicrosecond);
	BENCH_RATIO(Movie_DecodeAndConvert, Movie_Decode);
	BENCH_RATIO(Movie_Convert, Swscale_Convert);
}
