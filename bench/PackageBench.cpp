// Loading package files at 5,000, 20,000 and 50,000 exports (two generated
// packages of half the exports each; a package holds at most 32,767
// exports) against two yardsticks on the same files: reading them with
// fread, and the least a load must do, in plain C++ (PlainLoad below).
// Every size runs the same number of loads and reports its time per
// export, so the sizes compare directly: a load that is linear in its
// exports takes the same time per export at every size, and the printed
// ratio of the largest size to the smallest is then 1.
#include "bench/BenchSmoke.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "core/files/FileManager.h"
#include "core/object/ObjectLoading.h"

#include "core/package/PackageFormat.h"
#include "core/serialize/Archive.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
	constexpr INT LoadRepeats = 30;
	const INT ExportCounts[] = {5000, 20000, 50000};

	// Host files through stdio: a reader takes the whole file with one
	// fread into a buffer that later readers use again (as the
	// console's reader fills its block), a writer writes through.
	class FStdioArchive : public FArchive
	{
	public:
		FStdioArchive(FILE* InFile, bool Saving, std::vector<std::vector<BYTE>>* InSpares) : File(InFile),
																							 Spares(InSpares)
		{
			IsLoading = !Saving;
			IsSaving = Saving;
			IsPersistent = 1;
			if (!Saving)
			{
				if (!Spares->empty())
				{
					Bytes.swap(Spares->back());
					Spares->pop_back();
				}
				fseek(File, 0, SEEK_END);
				Size = (INT)ftell(File);
				fseek(File, 0, SEEK_SET);
				if (Bytes.size() < (size_t)Size)
					Bytes.resize((size_t)Size);
				if (fread(Bytes.data(), 1, (size_t)Size, File) != (size_t)Size)
					IsError = 1;
			}
		}
		~FStdioArchive() override
		{
			fclose(File);
			if (!Bytes.empty())
				Spares->push_back(std::move(Bytes));
		}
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
			if ((SQWORD)Pos + Length > Size)
			{
				IsError = 1;
				memset(Data, 0, (size_t)Length);
				return;
			}
			memcpy(Data, Bytes.data() + Pos, (size_t)Length);
			Pos += Length;
		}
		INT Tell() override { return IsSaving ? (INT)ftell(File) : Pos; }
		INT TotalSize() override { return IsLoading ? Size : INDEX_NONE; }
		void Seek(INT InPos) override
		{
			if (IsSaving)
				fseek(File, InPos, SEEK_SET);
			else
				Pos = InPos;
		}

	private:
		FILE* File;
		std::vector<std::vector<BYTE>>* Spares;
		std::vector<BYTE> Bytes;
		INT Size = 0;
		INT Pos = 0;
	};

	class FStdioFiles : public FFileManager
	{
	public:
		FArchive* CreateFileReader(const TCHAR* Name, DWORD, FOutputDevice*) override
		{
			FILE* F = fopen(Name, "rb");
			return F ? new FStdioArchive(F, false, &Spares) : nullptr;
		}
		FArchive* CreateFileWriter(const TCHAR* Name, DWORD, FOutputDevice*) override
		{
			FILE* F = fopen(Name, "wb");
			return F ? new FStdioArchive(F, true, &Spares) : nullptr;
		}

	private:
		std::vector<std::vector<BYTE>> Spares;
	};

	FStdioFiles& Files()
	{
		static FStdioFiles F;
		return F;
	}

	// Names without digits: this measures loading, not the hash of
	// numbered names (the object benchmarks have those).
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

	// The package files in a folder of this run, where a stand-in file of
	// the native package "Core" also lies; removed when the program ends.
	struct FPackageFiles
	{
		std::string Folder;
		bool Ready = false;
		~FPackageFiles()
		{
			std::error_code Ignored;
			if (!Folder.empty())
				std::filesystem::remove_all(Folder, Ignored);
		}
		std::string PackageName(INT Exports, INT Which) const
		{
			return "BenchLoad" + std::to_string(Exports) + (Which ? "B" : "A");
		}
		std::string PathOf(INT Exports, INT Which) const { return Folder + "/" + PackageName(Exports, Which) + ".u"; }
	};

	bool WritePackage(const std::string& Name, const std::string& Path, INT Exports)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, Name.c_str());
		std::vector<UObject*> Made;
		for (INT i = 0; i < Exports; i++)
		{
			UTextBuffer* Buffer = (UTextBuffer*)UObject::ConstructObject(UTextBuffer::GetClassObject(), Package,
				FName(LetterName(i).c_str()), OF_Importable);
			Buffer->Pos = i;
			Buffer->Text = "line of text";
			Made.push_back(Buffer);
		}
		bool Saved = UObject::SavePackage(Package, nullptr, OF_Importable, Path.c_str());
		for (UObject* Object : Made)
			Object->DeleteObject();
		return Saved;
	}

	// Writes the package files once.
	const FPackageFiles* Prepared()
	{
		static FPackageFiles Made;
		static bool Tried = false;
		if (Tried)
			return Made.Ready ? &Made : nullptr;
		Tried = true;
		char Template[] = "/tmp/qor_pkgbench_XXXXXX";
		if (!mkdtemp(Template))
			return nullptr;
		Made.Folder = Template;
		if (!NamesInitialized)
			FName::StaticInit();
		if (!ObjectSystemInitialized)
			UObject::InitObjectSystem();
		if (MaxObjects < 200000)
			MaxObjects = 200000;
		GlobalFileManager = &Files();
		USystem* System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("BenchSystem"));
		new (System->Paths.AddNew()) FString((Made.Folder + "/*").c_str());
		UObject::AddToRoot(System);
		GlobalSystem = System;
		UPackage* Empty = UObject::CreatePackage(nullptr, "BenchEmpty");
		if (!UObject::SavePackage(Empty, nullptr, OF_Importable, (Made.Folder + "/Core").c_str()))
			return nullptr;
		for (INT Exports : ExportCounts)
			for (INT p = 0; p < 2; p++)
				if (!WritePackage(Made.PackageName(Exports, p), Made.PathOf(Exports, p), Exports / 2))
					return nullptr;
		Made.Ready = true;
		return &Made;
	}

	// Deletes what a load made: the package's loader and its objects.
	void Unload(const std::string& Name)
	{
		UObject* Package = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, Name.c_str());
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

	using FClock = std::chrono::steady_clock;

	// Reports the time of one iteration divided by the exports it handled.
	void SetTimePerExport(benchmark::State& State, FClock::duration Spent, INT Exports)
	{
		State.SetIterationTime(std::chrono::duration<double>(Spent).count() / Exports);
	}

	void LoadPackages(benchmark::State& State)
	{
		const FPackageFiles* Files = Prepared();
		if (!Files)
		{
			State.SkipWithError("the package files could not be written");
			return;
		}
		const INT Exports = (INT)State.range(0);
		// One load before the timed ones, as the fread loop reads into a
		// buffer made before its clock starts: the reader's buffers and the
		// object memory are in place once, and each timed load measures the
		// load alone.
		for (INT p = 0; p < 2; p++)
		{
			if (!UObject::LoadPackage(nullptr, Files->PathOf(Exports, p).c_str(), 0))
			{
				State.SkipWithError("a package did not load");
				return;
			}
		}
		Unload(Files->PackageName(Exports, 0));
		Unload(Files->PackageName(Exports, 1));
		for (auto _ : State)
		{
			auto Start = FClock::now();
			for (INT p = 0; p < 2; p++)
			{
				if (!UObject::LoadPackage(nullptr, Files->PathOf(Exports, p).c_str(), 0))
				{
					State.SkipWithError("a package did not load");
					return;
				}
			}
			SetTimePerExport(State, FClock::now() - Start, Exports);
			Unload(Files->PackageName(Exports, 0));
			Unload(Files->PackageName(Exports, 1));
		}
		State.SetItemsProcessed(State.iterations() * Exports);
	}

	void Fread_SameFiles(benchmark::State& State)
	{
		const FPackageFiles* Files = Prepared();
		if (!Files)
		{
			State.SkipWithError("the package files could not be written");
			return;
		}
		const INT Exports = (INT)State.range(0);
		// A read is short: each iteration reads the files several times.
		constexpr INT Reads = 16;
		std::vector<char> Buffer(64u << 20);
		for (auto _ : State)
		{
			auto Start = FClock::now();
			for (INT r = 0; r < Reads; r++)
			{
				for (INT p = 0; p < 2; p++)
				{
					FILE* F = fopen(Files->PathOf(Exports, p).c_str(), "rb");
					size_t Read = F ? fread(Buffer.data(), 1, Buffer.size(), F) : 0;
					if (F)
						fclose(F);
					benchmark::DoNotOptimize(Read);
				}
			}
			SetTimePerExport(State, FClock::now() - Start, Exports * Reads);
		}
		State.SetItemsProcessed(State.iterations() * Exports);
	}

	// The yardstick: per export, the least a load must do, with plain C++.
	// The file is read whole with fread; the name table's texts are found
	// in its bytes; then for each entry of the export table: the entry is
	// read from the bytes (its references, name, flags and data size and
	// offset), its name found or added in an std::unordered_map of names
	// (kept from load to load, as the engine's name table is), an object of
	// the export's size made with operator new and filled from a template
	// (the class's defaults), put in a hash of objects by name and outer,
	// and the export's data bytes copied into it.
	struct FPlainLoad
	{
		std::unordered_map<std::string, uint32_t> Names;
		std::unordered_multimap<uint64_t, BYTE*> Objects;
		std::vector<BYTE*> Made;
		std::vector<BYTE> Template;
		std::vector<BYTE> Bytes;
		std::vector<std::string_view> Table;

		explicit FPlainLoad(UClass* Class) : Template((BYTE*)Class->GetDefaultObject(), (BYTE*)Class->GetDefaultObject() + Class->GetDataSize()) {}

		void Clear()
		{
			for (BYTE* Object : Made)
				::operator delete(Object);
			Made.clear();
			Objects.clear();
		}

		bool Load(const std::string& Path, uint32_t Outer)
		{
			FILE* F = fopen(Path.c_str(), "rb");
			if (!F)
				return false;
			fseek(F, 0, SEEK_END);
			const long Size = ftell(F);
			fseek(F, 0, SEEK_SET);
			Bytes.resize((size_t)Size);
			const bool Read = fread(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
			fclose(F);
			if (!Read || Size < 36)
				return false;
			const BYTE* File = Bytes.data();
			const BYTE* End = File + Size;
			INT Head[9];
			memcpy(Head, File, sizeof(Head));
			const INT NameCount = Head[3], NameOffset = Head[4], ExportCount = Head[5], ExportOffset = Head[6];
			// The names' texts: a compact count (with the terminator), the
			// characters and four bytes of flags.
			Table.clear();
			const BYTE* At = File + NameOffset;
			for (INT i = 0; i < NameCount; i++)
			{
				INT Count = 0;
				At += DecodeCompactIndex(At, (INT)(End - At), Count);
				if (Count <= 0 || At + Count + 4 > End)
					return false;
				Table.emplace_back((const char*)At, (size_t)Count - 1);
				At += Count + 4;
			}
			const size_t ObjectSize = Template.size();
			const size_t HeaderSize = sizeof(UObject);
			At = File + ExportOffset;
			for (INT i = 0; i < ExportCount; i++)
			{
				INT ClassRef = 0, SuperRef = 0, PackageRef = 0, NameIndex = 0, Flags = 0, DataSize = 0, DataOffset = 0;
				At += DecodeCompactIndex(At, (INT)(End - At), ClassRef);
				At += DecodeCompactIndex(At, (INT)(End - At), SuperRef);
				memcpy(&PackageRef, At, 4);
				At += 4;
				At += DecodeCompactIndex(At, (INT)(End - At), NameIndex);
				memcpy(&Flags, At, 4);
				At += 4;
				At += DecodeCompactIndex(At, (INT)(End - At), DataSize);
				if (DataSize != 0)
					At += DecodeCompactIndex(At, (INT)(End - At), DataOffset);
				if (NameIndex < 0 || NameIndex >= NameCount || DataSize < 0 || DataOffset < 0 || (SQWORD)DataOffset + DataSize > Size)
					return false;
				const uint32_t Name = Names.try_emplace(std::string(Table[NameIndex]), (uint32_t)Names.size()).first->second;
				BYTE* Object = (BYTE*)::operator new(ObjectSize);
				memcpy(Object, Template.data(), ObjectSize);
				Objects.emplace(((uint64_t)Outer << 32) | Name, Object);
				Made.push_back(Object);
				memcpy(Object + HeaderSize, File + DataOffset, std::min((size_t)DataSize, ObjectSize - HeaderSize));
				benchmark::DoNotOptimize(ClassRef + SuperRef + PackageRef + Flags);
			}
			return true;
		}
	};

	void PlainLoad(benchmark::State& State)
	{
		const FPackageFiles* Files = Prepared();
		if (!Files)
		{
			State.SkipWithError("the package files could not be written");
			return;
		}
		const INT Exports = (INT)State.range(0);
		FPlainLoad Load(UTextBuffer::GetClassObject());
		// One load before the timed ones, as for the engine's loads.
		for (INT p = 0; p < 2; p++)
			if (!Load.Load(Files->PathOf(Exports, p), (uint32_t)p + 1))
			{
				State.SkipWithError("a package did not read");
				return;
			}
		Load.Clear();
		for (auto _ : State)
		{
			auto Start = FClock::now();
			for (INT p = 0; p < 2; p++)
				if (!Load.Load(Files->PathOf(Exports, p), (uint32_t)p + 1))
				{
					State.SkipWithError("a package did not read");
					return;
				}
			SetTimePerExport(State, FClock::now() - Start, Exports);
			Load.Clear();
		}
		State.SetItemsProcessed(State.iterations() * Exports);
	}

	// Every size runs the same number of iterations, so that the ratios
	// below pair runs of the same name apart from the size.
	void Sizes(benchmark::internal::Benchmark* B)
	{
		for (INT Exports : ExportCounts)
			B->Arg(Exports);
		B->Iterations(BenchIterations(LoadRepeats))->UseManualTime()->Unit(benchmark::kNanosecond);
	}
}

BENCHMARK(LoadPackages)->Apply(Sizes);
BENCHMARK(Fread_SameFiles)->Apply(Sizes);
BENCHMARK(PlainLoad)->Apply(Sizes);
BENCH_RATIO(LoadPackages, PlainLoad);
BENCH_RATIO(LoadPackages, Fread_SameFiles);
// Time per export of the largest load over that of the smallest.
static const bool BenchRatio_LoadPackages_Flat = (AddBenchRatio("LoadPackages/50000", "LoadPackages/5000"), true);
