// Booting the engine from a memory image against the full start-up of the
// same data, in one process: native class registration, the core's start
// with its ini files, and one package of 20,000 objects loaded from the
// data device. Each iteration clears the engine heap first, as a boot pass
// does.
#include "bench/BenchRatio.h"
#include "launch/EngineStart.h"
#include "launch/LaunchMain.h"
#include "launch/MemoryImage.h"
#include "launch/NativeClasses.h"
#include "launch/VolatileMemory.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/object/CoreStartup.h"
#include "core/files/DevicePaths.h"
#include "core/base/FatalError.h"
#include "core/base/HeapAllocator.h"
#include "core/object/CoreClasses.h"
#include "core/object/Object.h"
#include "core/base/OutputDevice.h"
#include "core/files/PSPFileManager.h"
#include "platform/FileDevices.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
	struct FImageBenchData
	{
		std::string Folder;
		bool Ready = false;
		~FImageBenchData()
		{
			if (!Folder.empty())
				std::filesystem::remove_all(Folder);
		}
	};

	constexpr INT BenchExports = 20000;
	const char* const BenchPackage = "BenchImageData";

	std::string LetterName(INT i)
	{
		std::string Out = "Item";
		do
		{
			Out += (char)('a' + i % 26);
			i /= 26;
		} while (i);
		return Out;
	}

	void StartCore()
	{
		ForgetEngineMemory();
		InitEngineHeap();
		AcquireVolatileMemory(1);
		RegisterNativeClasses();
		InitCore("default", GetCommandLineText(), GlobalAllocator, &LogDevice, &LaunchErrorDevice, &LaunchWarnDevice,
			&LaunchFileManager, &CreateConfigCacheIni, 1);
	}

	bool FullBoot()
	{
		StartCore();
		return UObject::LoadPackage(nullptr, "BENCHIMAGEDATA.U", 0) != nullptr;
	}

	// The package the boots load, written once with the engine's saver.
	bool WritePackage()
	{
		// A stand-in file of the native package "Core", which the
		// package's imports name.
		if (!UObject::SavePackage(UObject::CreatePackage(nullptr, "BenchEmpty"), nullptr, OF_Importable, "CORE.U"))
			return false;
		UPackage* Package = UObject::CreatePackage(nullptr, BenchPackage);
		for (INT i = 0; i < BenchExports; i++)
		{
			UTextBuffer* Buffer = (UTextBuffer*)UObject::ConstructObject(UTextBuffer::GetClassObject(), Package,
				FName(LetterName(i).c_str()), OF_Importable);
			Buffer->Pos = i;
			Buffer->Text = "line of text";
		}
		return UObject::SavePackage(Package, nullptr, OF_Importable, "BENCHIMAGEDATA.U");
	}

	FImageBenchData& Data()
	{
		static FImageBenchData D;
		if (D.Ready)
			return D;
		char Template[] = "/tmp/qor_image_bench_XXXXXX";
		if (!mkdtemp(Template))
			return D;
		D.Folder = Template;
		std::ofstream(D.Folder + "/PSPGAMENW.INI") << "[Core.System]\nPaths=*.u\n";
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, D.Folder.c_str());
		SetDataRoot(DATA_ROOT_Host);
		SetCommandLineText("Menumap0.jexmap -HOST INI=pspgamenw.ini USERINI=pspuser.ini");
		StartCore();
		if (!WritePackage() || !FullBoot())
			return D;
		D.Ready = SaveMemoryImage("BENCH_O.MDI", 0) && SaveMemoryImage("BENCHC_O.MDI", 1);
		return D;
	}

	// Leaves the engine as the benchmark program's start left it.
	void Restore()
	{
		ForgetEngineMemory();
		ReleaseVolatileMemory(0);
		InitEngineHeap();
	}

	void BM_FullBoot(benchmark::State& State)
	{
		if (!Data().Ready)
			return State.SkipWithError("no image");
		for (auto _ : State)
			FullBoot();
		benchmark::DoNotOptimize(ObjectTable.Num);
		Restore();
	}

	void BootFromImage(benchmark::State& State, const char* Name)
	{
		if (!Data().Ready)
			return State.SkipWithError("no image");
		for (auto _ : State)
		{
			ForgetEngineMemory();
			InitEngineHeap();
			AcquireVolatileMemory(1);
			if (LoadMemoryImage(Name) != IMAGE_LOAD_Restored)
				return State.SkipWithError("image refused");
		}
		benchmark::DoNotOptimize(ObjectTable.Num);
		Restore();
	}

	void BM_BootFromImage(benchmark::State& State) { BootFromImage(State, "BENCH_O.MDI"); }
	void BM_BootFromCompressedImage(benchmark::State& State) { BootFromImage(State, "BENCHC_O.MDI"); }
}

BENCHMARK(BM_FullBoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootFromImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootFromCompressedImage)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_BootFromImage, BM_FullBoot);
BENCH_RATIO(BM_BootFromCompressedImage, BM_FullBoot);
