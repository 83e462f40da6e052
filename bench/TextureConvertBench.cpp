// Texture conversion for the graphics engine (channel order and swizzle,
// DXT block order) against a memcpy of the same bytes.
#include "bench/BenchRatio.h"
#include "engine/render/BitmapMaterial.h"
#include "render_psp/GETextureConvert.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
	constexpr INT BenchTextureSize = 256;

	std::vector<BYTE> BenchTexels(size_t Bytes)
	{
		std::vector<BYTE> Out(Bytes);
		// The shifted term moves the pattern on by one every 256 bytes, so rows differ: byte 0 is
		// 0, byte 1 is 131 and byte 256 is 1.
		for (size_t i = 0; i < Bytes; i++)
			Out[i] = (BYTE)(i * 131 + (i >> 8));
		return Out;
	}

	// Converts the same buffer over and over (the result alternates, the
	// work does not).
	void Convert(benchmark::State& State, BYTE Format, size_t Bytes)
	{
		std::vector<BYTE> Texels = BenchTexels(Bytes);
		// The mip points straight into Texels, which must therefore outlive the loop; no fresh
		// copy of the texels is made between passes, so copying doesn't enter the time.
		FGETextureMip Mip{Texels.data(), (DWORD)Bytes, BenchTextureSize, BenchTextureSize, 0};
		for (auto _ : State)
		{
			// The descriptor is made anew each pass, while Mip carries over from one pass to the
			// next.
			FGETextureData Data{Format, 0, 0, 1, &Mip};
			ConvertTextureForGE(Data);
			benchmark::DoNotOptimize(Texels.data());
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Bytes);
	}

	void Copy(benchmark::State& State, size_t Bytes)
	{
		std::vector<BYTE> From = BenchTexels(Bytes), To(Bytes);
		for (auto _ : State)
		{
			memcpy(To.data(), From.data(), Bytes);
			benchmark::DoNotOptimize(To.data());
			// Makes the compiler treat the copied bytes as read, so it can't drop the repeated
			// copies.
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Bytes);
	}

	// One byte a texel gives 65536 bytes, RGBA8 takes four times that (262144), and DXT1 packs two
	// texels into a byte (32768). Each conversion and its memcpy share one size, which keeps their
	// byte rates comparable.
	constexpr size_t P8Bytes = BenchTextureSize * BenchTextureSize;
	constexpr size_t Rgba8Bytes = P8Bytes * 4;
	constexpr size_t Dxt1Bytes = P8Bytes / 2;

	void TextureSwizzle_P8(benchmark::State& State) { Convert(State, TF_P8, P8Bytes); }
	void Memcpy_P8(benchmark::State& State) { Copy(State, P8Bytes); }
	void TextureConvert_RGBA8(benchmark::State& State) { Convert(State, TF_RGBA8, Rgba8Bytes); }
	void Memcpy_RGBA8(benchmark::State& State) { Copy(State, Rgba8Bytes); }
	void TextureConvert_DXT1(benchmark::State& State) { Convert(State, TF_DXT1, Dxt1Bytes); }
	void Memcpy_DXT1(benchmark::State& State) { Copy(State, Dxt1Bytes); }

	BENCHMARK(TextureSwizzle_P8);
	BENCHMARK(Memcpy_P8);
	BENCHMARK(TextureConvert_RGBA8);
	BENCHMARK(Memcpy_RGBA8);
	BENCHMARK(TextureConvert_DXT1);
	BENCHMARK(Memcpy_DXT1);
	BENCH_RATIO(TextureSwizzle_P8, Memcpy_P8);
	BENCH_RATIO(TextureConvert_RGBA8, Memcpy_RGBA8);
	BENCH_RATIO(TextureConvert_DXT1, Memcpy_DXT1);
} // namespace
