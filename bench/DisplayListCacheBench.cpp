// Loading a map's display-list cache: the ".DSX" file (chunked deflate)
// through the cache's loader against zlib's uncompress of the same chunks,
// and the ".DSL" file (plain stream) through the loader against fread of
// the same file. Both loads read through the platform file manager's host
// reader, check every field and relocate every list.
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "core/files/DevicePaths.h"
#include "core/files/PSPFileManager.h"
#include "core/serialize/Archive.h"
#include "platform/FileDevices.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Records a synthetic cache once, on first use, saves it to a temporary folder and times four
	// ways of reading the two saved files. The loader benchmarks go through global state (device
	// folder, data root and, for the \".DSX\" file, a registered file manager), which they set
	// before their loop and put back after it. The two baselines open the host paths directly. All
	// four report throughput against the size of the \".DSL\" file, so their rates can be
	// compared.
	constexpr INT CACHE_LISTS = 400;
	constexpr INT DRAWS_PER_LIST = 8;

	// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
	// not an error.
	std::string ReadHostFile(const std::string& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		std::stringstream S;
		S << In.rdbuf();
		return S.str();
	}

	// A map-sized cache, recorded and saved once into a temporary host
	// folder: about 1.5 MB of vertices and indices, 1 MB of textures and
	// 3200 draws in 400 lists, each with its texture, called from one list.
	struct FCacheBenchFiles
	{
		std::string Root, Host;
		std::string Dsl, Dsx;

		FCacheBenchFiles()
		{
			// mkdtemp writes the chosen name over the X characters, so this must be a writable
			// array.
			char Template[] = "/tmp/qor_cachebench_XXXXXX";
			if (!mkdtemp(Template))
				abort();
			Root = Template;
			Host = Root + "/host";
			std::filesystem::create_directories(Host);
			// The folder has to exist and be mapped before Save writes through the manager.
			UseHost();
			PSPFileManager Manager;
			SetDisplayListCacheFileManager(&Manager);
			SetDisplayListCacheFileName("BENCH.DSL");
			PlatformGfxListInit();
			FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			DWORD X = 7;
			std::vector<DWORD> Lists;
			for (INT L = 0; L < CACHE_LISTS; L++)
			{
				// Smooth positions and colours, as meshes have.
				_WORD* Vertices = (_WORD*)Cache->AllocGeometry(3600);
				// A slow ramp plus noise of 0 to 7 from the generator's top three bits: L = 2, i =
				// 10 gives 128 + 3 + noise, so 131 to 138. The fixed seed makes the data the same
				// in every run.
				for (INT i = 0; i < 1800; i++)
					Vertices[i] = (_WORD)(L * 64 + i / 3 + ((X = X * 1103515245u + 12345u) >> 29));
				BYTE* Texels = Cache->AllocTexture(2560);
				// A ramp across 64 columns with noise of 0 to 3, wrapped to a byte: L = 200 in
				// column 63 gives 326 to 329, stored as 70 to 73.
				for (INT i = 0; i < 2560; i++)
					Texels[i] = (BYTE)((i % 64) * 2 + L + ((X = X * 1103515245u + 12345u) >> 30));
				Lists.push_back(Cache->BeginList());
				Cache->RecordTextureImage(64, 32, 64, PlatformAddr32(Texels));
				for (INT D = 0; D < DRAWS_PER_LIST; D++)
					Cache->RecordDraw(GFX_TRIANGLES, GFX_VERTEX_16BIT | GFX_TEXTURE_16BIT, 90, 0,
						PlatformAddr32(Vertices) + D * 450);
				Cache->EndList();
			}
			// The calling list comes last, since it needs the handles that BeginList returned for
			// the others.
			Cache->BeginList();
			for (DWORD L : Lists)
				Cache->RecordCall(L);
			Cache->EndList();
			Cache->RelocateAll();
			// Both files read back below come from this one Save.
			if (!Cache->Save(0))
				abort();
			EngineDelete(Cache);
			// The manager is a local of this constructor, so the global pointer to it must be
			// cleared before it goes.
			SetDisplayListCacheFileManager(nullptr);
			Dsl = ReadHostFile(Host + "/BENCH.DSL");
			Dsx = ReadHostFile(Host + "/BENCH.DSX");
		}

		~FCacheBenchFiles()
		{
			std::error_code Ignored;
			// The error_code overload reports failure without throwing, which a destructor must
			// not do.
			std::filesystem::remove_all(Root, Ignored);
		}

		// Loader benchmarks call this again before their loop, because each of them leaves the
		// data root on the disc when it ends.
		void UseHost() const
		{
			PlatformIoReset();
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Host.c_str());
			SetDataRoot(DATA_ROOT_Host);
		}
	};

	FCacheBenchFiles& CacheFiles()
	{
		static FCacheBenchFiles F;
		return F;
	}

	void BM_CacheDsxLoad(benchmark::State& State)
	{
		FCacheBenchFiles& F = CacheFiles();
		F.UseHost();
		PSPFileManager Manager;
		SetDisplayListCacheFileManager(&Manager);
		SetDisplayListCacheFileName("BENCH.DSL");
		for (auto _ : State)
		{
			FPSPDisplayListCache* Cache = LoadDisplayListCache();
			if (!Cache)
			{
				State.SkipWithError("the cache was refused");
				break;
			}
			EngineDelete(Cache);
			// Deleting and forgetting happen inside the timed loop, so they count as part of each
			// load.
			ForgetDisplayListCache();
		}
		SetDisplayListCacheFileManager(nullptr);
		SetDataRoot(DATA_ROOT_Disc);
		// Counts unpacked bytes, not the smaller number read from the file.
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)F.Dsl.size());
	}

	// zlib's uncompress of every chunk of the same ".DSX" bytes, read with
	// fread.
	void BM_CacheDsxZlibUncompress(benchmark::State& State)
	{
		FCacheBenchFiles& F = CacheFiles();
		const std::string Path = F.Host + "/BENCH.DSX";
		std::vector<Bytef> Packed, Out(16384);
		for (auto _ : State)
		{
			FILE* File = fopen(Path.c_str(), "rb");
			if (!File)
			{
				State.SkipWithError("cannot open the file");
				break;
			}
			size_t Total = 0;
			unsigned char Head[8];
			// Each chunk starts with two little-endian 32-bit sizes, unpacked then packed: bytes
			// 00 40 00 00 mean 16384. The top byte is widened before its shift, as a value of 128
			// or more would not fit a signed int. Fewer than eight bytes left ends the loop.
			while (fread(Head, 1, 8, File) == 8)
			{
				const uLong Raw = Head[0] | Head[1] << 8 | Head[2] << 16 | (uLong)Head[3] << 24;
				const uLong Size = Head[4] | Head[5] << 8 | Head[6] << 16 | (uLong)Head[7] << 24;
				Packed.resize(Size);
				// A cut-off chunk leaves the loop early, and the total check below then reports
				// it.
				if (fread(Packed.data(), 1, Size, File) != Size)
					break;
				// Passed in as the room available and returned as the length actually unpacked.
				uLongf Length = Raw;
				if (uncompress(Out.data(), &Length, Packed.data(), Size) != Z_OK)
					State.SkipWithError("uncompress failed");
				Total += Length;
			}
			fclose(File);
			benchmark::DoNotOptimize(Out.data());
			// The unpacked chunks must add up to the size of the \".DSL\" file, or the two sides
			// would not be doing the same work.
			if (Total != F.Dsl.size())
				State.SkipWithError("short");
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)F.Dsl.size());
	}

	void BM_CacheDslLoad(benchmark::State& State)
	{
		FCacheBenchFiles& F = CacheFiles();
		F.UseHost();
		PSPFileManager Manager;
		for (auto _ : State)
		{
			// Opens the reader itself instead of using LoadDisplayListCache, so no global manager
			// or file name is needed here.
			FArchive* Reader = Manager.CreateFileReader("BENCH.DSL");
			FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(0);
			// The cache already exists when the reader is tested, so the failure path has to free
			// both; deleting a null reader does nothing.
			if (!Reader || !Cache->Load(*Reader))
			{
				State.SkipWithError("the cache was refused");
				EngineDelete(Cache);
				delete Reader;
				break;
			}
			EngineDelete(Cache);
			delete Reader;
		}
		SetDataRoot(DATA_ROOT_Disc);
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)F.Dsl.size());
	}

	void BM_CacheDslFread(benchmark::State& State)
	{
		FCacheBenchFiles& F = CacheFiles();
		const std::string Path = F.Host + "/BENCH.DSL";
		// Allocated once outside the loop, so only opening, reading and closing are timed.
		std::vector<BYTE> Buffer(F.Dsl.size());
		for (auto _ : State)
		{
			FILE* File = fopen(Path.c_str(), "rb");
			if (!File)
			{
				State.SkipWithError("cannot open the file");
				break;
			}
			const size_t Got = fread(Buffer.data(), 1, Buffer.size(), File);
			fclose(File);
			benchmark::DoNotOptimize(Buffer.data());
			if (Got != Buffer.size())
				State.SkipWithError("short read");
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)F.Dsl.size());
	}
}

BENCHMARK(BM_CacheDsxLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheDsxZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheDslLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheDslFread)->Unit(benchmark::kMillisecond);
// Each ratio sets a loader against bare unpacking or reading of the same file, so it includes the
// loader's checking and relocating.
BENCH_RATIO(BM_CacheDsxLoad, BM_CacheDsxZlibUncompress);
BENCH_RATIO(BM_CacheDslLoad, BM_CacheDslFread);
