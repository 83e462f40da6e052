// Sequential reads of a 64 MiB file through the platform file manager's
// readers (host: shared 16 KiB block cache; memory stick: 64 KiB blocks;
// disc: the reader's own 64 KiB block on an open file) against the C
// library's buffered fread, with small and large reads. The smoke run reads
// a 4 MiB file the same ways.
#include "bench/BenchRatio.h"
#include "bench/BenchSmoke.h"
#include "core/files/DevicePaths.h"
#include "core/files/PSPFileManager.h"
#include "platform/FileDevices.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
	// The file's size: 64 MiB, 4 MiB in the smoke run (still a whole
	// number of the large reads and of every reader's blocks).
	const INT FILE_BYTES = BenchSmokeRun() ? 4 * 1024 * 1024 : 64 * 1024 * 1024;

	// The device folders in a temporary folder, the file made once and
	// linked into each device; removed when the program ends.
	struct FBenchFiles
	{
		std::string Root, HostFile;

		FBenchFiles()
		{
			char Template[] = "/tmp/qor_filebench_XXXXXX";
			if (!mkdtemp(Template))
				abort();
			Root = Template;
			namespace fs = std::filesystem;
			std::string Host = Root + "/host", Ms = Root + "/ms", Disc = Root + "/disc";
			fs::create_directories(Host);
			fs::create_directories(Ms + "/PSP_GAME/SYSTEM");
			fs::create_directories(Disc + "/PSP_GAME/USRDIR/SYSTEM");
			HostFile = Host + "/big.bin";
			FILE* F = fopen(HostFile.c_str(), "wb");
			if (!F)
				abort();
			std::vector<unsigned char> Chunk(1 << 20);
			unsigned X = 1;
			for (INT Done = 0; Done < FILE_BYTES; Done += (INT)Chunk.size())
			{
				for (unsigned char& C : Chunk)
					C = (unsigned char)((X = X * 1103515245u + 12345u) >> 16);
				fwrite(Chunk.data(), 1, Chunk.size(), F);
			}
			fclose(F);
			fs::create_hard_link(HostFile, Ms + "/PSP_GAME/SYSTEM/big.bin");
			fs::create_hard_link(HostFile, Disc + "/PSP_GAME/USRDIR/SYSTEM/big.bin");
			PlatformIoReset();
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Host.c_str());
			PlatformSetDeviceFolder(FILE_DEVICE_MS0, Ms.c_str());
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.c_str());
		}

		~FBenchFiles()
		{
			std::error_code Ignored;
			std::filesystem::remove_all(Root, Ignored);
		}
	};

	FBenchFiles& Files()
	{
		static FBenchFiles F;
		return F;
	}

	void ReadThroughManager(benchmark::State& State, INT Root)
	{
		Files();
		SetDataRoot(Root);
		if (Root == DATA_ROOT_MemoryStick)
			EnterMemoryStickGameDir();
		const INT Piece = (INT)State.range(0);
		std::vector<BYTE> Buffer((size_t)Piece);
		PSPFileManager Manager;
		for (auto _ : State)
		{
			FArchive* Reader = Manager.CreateFileReader("big.bin");
			if (!Reader || Reader->TotalSize() != FILE_BYTES)
			{
				State.SkipWithError("cannot open the file");
				delete Reader;
				break;
			}
			for (INT Done = 0; Done < FILE_BYTES; Done += Piece)
				Reader->Serialize(Buffer.data(), Piece);
			benchmark::DoNotOptimize(Buffer.data());
			if (Reader->IsError)
				State.SkipWithError("read failed");
			delete Reader;
		}
		State.SetBytesProcessed((int64_t)State.iterations() * FILE_BYTES);
		SetDataRoot(DATA_ROOT_Disc);
	}

	void BM_HostReader(benchmark::State& State) { ReadThroughManager(State, DATA_ROOT_Host); }
	void BM_MemoryStickReader(benchmark::State& State) { ReadThroughManager(State, DATA_ROOT_MemoryStick); }
	void BM_DiscReader(benchmark::State& State) { ReadThroughManager(State, DATA_ROOT_Disc); }

	void BM_Fread(benchmark::State& State)
	{
		const std::string& Path = Files().HostFile;
		const size_t Piece = (size_t)State.range(0);
		std::vector<BYTE> Buffer(Piece);
		for (auto _ : State)
		{
			FILE* F = fopen(Path.c_str(), "rb");
			if (!F)
			{
				State.SkipWithError("cannot open the file");
				break;
			}
			size_t Total = 0;
			for (INT Done = 0; Done < FILE_BYTES; Done += (INT)Piece)
				Total += fread(Buffer.data(), 1, Piece, F);
			benchmark::DoNotOptimize(Buffer.data());
			fclose(F);
			if (Total != (size_t)FILE_BYTES)
				State.SkipWithError("short read");
		}
		State.SetBytesProcessed((int64_t)State.iterations() * FILE_BYTES);
	}
}

BENCHMARK(BM_HostReader)->Arg(64)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryStickReader)->Arg(64)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscReader)->Arg(64)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fread)->Arg(64)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_HostReader, BM_Fread);
BENCH_RATIO(BM_MemoryStickReader, BM_Fread);
BENCH_RATIO(BM_DiscReader, BM_Fread);
