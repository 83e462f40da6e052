// Finding 1,000 data files of a sound project (a third common in the
// master directory, a third common in one of four partial directories, a
// third localised in the master's language folder) through the project's
// table of contents, against the search of a file the table does not list:
// every partial directory, then each with the language folder, then the
// master and its language folder, probed until the file exists.
#include "bench/BenchRatio.h"
#include "core/files/DevicePaths.h"
#include "devkit/sound/SndProjectWriter.h"
#include "platform/FileDevices.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndToc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	constexpr INT FileCount = 1000;

	struct FTocFolder
	{
		std::string Root;
		std::vector<std::string> Names;
		std::vector<BYTE> Listed;
		std::vector<BYTE> Unlisted;

		FTocFolder()
		{
			Root = (std::filesystem::temp_directory_path() / ("qor_bench_sndtoc_" + std::to_string(getpid()))).string();
			FSndProjectWriter W;
			for (INT i = 0; i < FileCount; i++)
			{
				const std::string Name = "File" + std::to_string(i) + ".SB4";
				std::string Folder = Root + "/Sound/";
				const bool Localised = i % 3 == 2;
				if (i % 3 == 1)
					Folder += "P" + std::to_string(i % 4) + "/";
				if (Localised)
					Folder += "en/";
				std::filesystem::create_directories(Folder);
				std::ofstream(Folder + Name) << 'x';
				Names.push_back(Name);
				W.Files.push_back({Name, Localised});
			}
			Listed = W.WriteToc();
			Unlisted = FSndProjectWriter().WriteToc();
			SndMemInit();
			g_hMutexSnd.Create();
			PlatformIoReset();
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Root.c_str());
			ResetDevicePaths();
			SetDataRoot(DATA_ROOT_Host);
			SndResetFileLayer();
			SND_fn_vClearDataDirectories();
			SND_fn_vSetMasterDirectory("Sound/");
			for (INT p = 0; p < 4; p++)
				SND_fn_vAddPartialDirectory(("Sound/P" + std::to_string(p) + "/").c_str());
			SND_fn_vStoreLanguage("en");
			SND_fn_vEnableToc();
		}

		~FTocFolder()
		{
			SND_fn_vDisableToc();
			SND_fn_vClearDataDirectories();
			SND_fn_vStoreLanguage("");
			g_hMutexSnd.Delete();
			ResetDevicePaths();
			SndResetFileLayer();
			PlatformIoReset();
			std::filesystem::remove_all(Root);
		}
	};

	FTocFolder& Folder()
	{
		static FTocFolder F;
		return F;
	}

	void FindAll(benchmark::State& State, const std::vector<BYTE>& Toc)
	{
		FTocFolder& F = Folder();
		SND_fn_vLoadToc({(DWORD)Toc.size(), Toc.data()});
		char Out[SND_DIRECTORY_SIZE];
		for (auto _ : State)
			for (const std::string& Name : F.Names)
			{
				SND_fn_vFindDataFile(Name.c_str(), Out, sizeof(Out));
				benchmark::DoNotOptimize(Out[0]);
			}
		SND_fn_vFindDataFile(F.Names[2].c_str(), Out, sizeof(Out));
		if (std::string(Out) != "Sound/en/" + F.Names[2])
			State.SkipWithError("a localised file was not found in the master's language folder");
		SND_fn_vFreeToc();
		State.SetItemsProcessed(State.iterations() * FileCount);
	}
}

static void BM_SndTocFind(benchmark::State& State)
{
	FindAll(State, Folder().Listed);
}

static void BM_SndProbeEveryFolder(benchmark::State& State)
{
	FindAll(State, Folder().Unlisted);
}

BENCHMARK(BM_SndTocFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndProbeEveryFolder)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_SndTocFind, BM_SndProbeEveryFolder);
