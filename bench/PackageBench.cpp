// Loading package files against reading the same files with fread: two
// generated packages of 25,000 exports each (50,000 objects; a package
// holds at most 32,767 exports).
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "core/files/FileManager.h"
#include "core/object/ObjectLoading.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	constexpr INT ExportsPerPackage = 25000;
	const char* const PackageNames[] = {"BenchLoadA", "BenchLoadB"};

	// Host files through stdio: a reader takes the whole file with one
	// fread (as the console's reader takes blocks), a writer writes through.
	class FStdioArchive : public FArchive
	{
	public:
		FStdioArchive(FILE* InFile, bool Saving) : File(InFile)
		{
			IsLoading = !Saving;
			IsSaving = Saving;
			IsPersistent = 1;
			if (!Saving)
			{
				fseek(File, 0, SEEK_END);
				Bytes.resize((size_t)ftell(File));
				fseek(File, 0, SEEK_SET);
				if (fread(Bytes.data(), 1, Bytes.size(), File) != Bytes.size())
					IsError = 1;
			}
		}
		~FStdioArchive() override { fclose(File); }
		void Serialize(void* Data, INT Length) override
		{
			if (Length <= 0)
				return;
			if (IsSaving)
			{
				if (fwrite(Data, 1, (size_t)Length, File) != (size_t)Length)
					IsError = 1;
				return;
			}
			if ((size_t)Pos + (size_t)Length > Bytes.size())
			{
				IsError = 1;
				memset(Data, 0, (size_t)Length);
				return;
			}
			memcpy(Data, Bytes.data() + Pos, (size_t)Length);
			Pos += Length;
		}
		INT Tell() override { return IsSaving ? (INT)ftell(File) : Pos; }
		INT TotalSize() override { return IsLoading ? (INT)Bytes.size() : INDEX_NONE; }
		void Seek(INT InPos) override
		{
			if (IsSaving)
				fseek(File, InPos, SEEK_SET);
			else
				Pos = InPos;
		}

	private:
		FILE* File;
		std::vector<BYTE> Bytes;
		INT Pos = 0;
	};

	class FStdioFiles : public FFileManager
	{
	public:
		FArchive* CreateFileReader(const TCHAR* Name, DWORD, FOutputDevice*) override
		{
			FILE* F = fopen(Name, "rb");
			return F ? new FStdioArchive(F, false) : nullptr;
		}
		FArchive* CreateFileWriter(const TCHAR* Name, DWORD, FOutputDevice*) override
		{
			FILE* F = fopen(Name, "wb");
			return F ? new FStdioArchive(F, true) : nullptr;
		}
	};

	FStdioFiles& Files()
	{
		static FStdioFiles F;
		return F;
	}

	std::string PathOf(INT Which)
	{
		return std::string("/tmp/") + PackageNames[Which] + ".u";
	}

	// Names without digits: numbered names share one bucket of the object
	// hash, which is not what this measures.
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

	// Deletes what a load made: the package's loader and its objects.
	void Unload(INT Which)
	{
		UObject* Package = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, PackageNames[Which]);
		std::vector<UObject*> Loaded;
		for (INT l = 0; l < PackageLoaders.Num; l++)
			if (PackageLoaders[l]->LinkerRoot == Package)
				for (INT i = 0; i < PackageLoaders[l]->ExportMap.Num; i++)
					if (UObject* Object = PackageLoaders[l]->ExportMap[i].Object)
						Loaded.push_back(Object);
		UObject::ResetPackageLoaders(Package, 0, 0);
		for (UObject* Object : Loaded)
			Object->DeleteObject();
	}

	// Writes the two package files once.
	bool Prepared()
	{
		static bool Done = [] {
			if (!NamesInitialized)
				FName::StaticInit();
			if (!ObjectSystemInitialized)
			{
				MaxObjects = 200000;
				UObject::InitObjectSystem();
			}
			GlobalFileManager = &Files();
			// Packages are found in /tmp, where a stand-in file of the
			// native package "Core" lies.
			USystem* System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("BenchSystem"));
			new (System->Paths.AddNew()) FString("/tmp/*");
			UObject::AddToRoot(System);
			GlobalSystem = System;
			UPackage* Empty = UObject::CreatePackage(nullptr, "BenchEmpty");
			if (!UObject::SavePackage(Empty, nullptr, OF_Importable, "/tmp/Core"))
				return false;
			for (INT p = 0; p < 2; p++)
			{
				UPackage* Package = UObject::CreatePackage(nullptr, PackageNames[p]);
				std::vector<UObject*> Made;
				for (INT i = 0; i < ExportsPerPackage; i++)
				{
					UTextBuffer* Buffer = (UTextBuffer*)UObject::ConstructObject(UTextBuffer::GetClassObject(), Package,
						FName(LetterName(i).c_str()), OF_Importable);
					Buffer->Pos = i;
					Buffer->Text = "line of text";
					Made.push_back(Buffer);
				}
				if (!UObject::SavePackage(Package, nullptr, OF_Importable, PathOf(p).c_str()))
					return false;
				for (UObject* Object : Made)
					Object->DeleteObject();
			}
			return true;
		}();
		return Done;
	}

	void LoadPackages_50000Exports(benchmark::State& State)
	{
		if (!Prepared())
		{
			State.SkipWithError("the package files could not be written");
			return;
		}
		for (auto _ : State)
		{
			for (INT p = 0; p < 2; p++)
			{
				UObject* Loaded = UObject::LoadPackage(nullptr, PathOf(p).c_str(), 0);
				if (!Loaded)
				{
					State.SkipWithError("a package did not load");
					return;
				}
			}
			State.PauseTiming();
			Unload(0);
			Unload(1);
			State.ResumeTiming();
		}
		State.SetItemsProcessed(State.iterations() * 2 * ExportsPerPackage);
	}

	void Fread_SameFiles(benchmark::State& State)
	{
		if (!Prepared())
		{
			State.SkipWithError("the package files could not be written");
			return;
		}
		std::vector<char> Buffer(64u << 20);
		for (auto _ : State)
		{
			for (INT p = 0; p < 2; p++)
			{
				FILE* F = fopen(PathOf(p).c_str(), "rb");
				size_t Read = F ? fread(Buffer.data(), 1, Buffer.size(), F) : 0;
				if (F)
					fclose(F);
				benchmark::DoNotOptimize(Read);
			}
		}
		State.SetItemsProcessed(State.iterations() * 2 * ExportsPerPackage);
	}
}

BENCHMARK(LoadPackages_50000Exports)->Unit(benchmark::kMillisecond);
BENCHMARK(Fread_SameFiles)->Unit(benchmark::kMillisecond);
BENCH_RATIO(LoadPackages_50000Exports, Fread_SameFiles);
