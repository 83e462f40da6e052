// The corpora of the fuzz targets that load packages with the engine's
// classes (mappackage) and saved games into the sample mission
// (savedgame): replayed through the targets' bodies, each input in a
// child process (a damaged input may end in an orderly fatal stop), and
// written from the sample's files and the project's writers.
#include "tests/support/DamagedEngineBytes.h"
#include "tests/support/EmitterMaps.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/PackageExports.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
	void ReplayCorpus(const char* Seed, const char* (*Run)(const BYTE*, size_t))
	{
		const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus(Seed);
		ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder(Seed);
		for (const FCorpusInput& Input : Inputs)
		{
			SCOPED_TRACE(Input.Name);
			EXPECT_TRUE(RunsInOrderInChild([&] {
				if (const char* Fault = Run(Input.Bytes.data(), Input.Bytes.size()))
				{
					fprintf(stderr, "%s: %s\n", Input.Name.c_str(), Fault);
					abort();
				}
			}));
		}
	}

	std::string SampleFile(const char* Path)
	{
		std::ifstream In(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/" + Path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	void WriteSeed(const char* Seed, const std::string& Name, char Choice, const std::string& Bytes)
	{
		ASSERT_FALSE(Bytes.empty()) << Name;
		std::filesystem::create_directories(FuzzCorpusFolder(Seed));
		std::ofstream Out(FuzzCorpusFolder(Seed) / Name, std::ios::binary);
		Out.put(Choice);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	}
}

TEST(EngineFuzzCorpus, MapPackageCorpusReplays)
{
	ReplayCorpus("MapPackage", &RunMapPackageFuzzInput);
}

TEST(EngineFuzzCorpus, ScriptPackageCorpusReplays)
{
	ReplayCorpus("ScriptPackage", &RunScriptPackageFuzzInput);
}

// The engine package of the sample with the damage one changed byte or bit
// did to it (tests/support/DamagedEngineBytes.h), made here from the
// sample's file: loaded as the boot loads it, and run on the mission.
TEST(EngineFuzzCorpus, TheDamagedEnginePackagesReplay)
{
	const std::string Engine = SampleFile("SYSTEM/ENGINE.U");
	ASSERT_FALSE(Engine.empty());
	const struct
	{
		const char* Name;
		bool (*Damage)(std::string&);
	} Cases[] = {
		{"a chain through a field outside the load", &DamageFieldChainFlags},
		{"a struct property naming no struct", &DamageStructPropertyType},
		{"a class's values naming a property it does not have", &DamageClassValues},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		std::string Damaged = Engine;
		ASSERT_TRUE(C.Damage(Damaged));
		const std::string AsEngine = std::string(1, '\0') + Damaged;
		EXPECT_TRUE(RunsInOrderInChild([&] {
			const char* Fault = RunMapPackageFuzzInput((const BYTE*)AsEngine.data(), AsEngine.size());
			if (!Fault)
				Fault = RunScriptPackageFuzzInput((const BYTE*)Damaged.data(), Damaged.size());
			if (Fault)
			{
				fprintf(stderr, "%s\n", Fault);
				abort();
			}
		}));
	}
}

TEST(EngineFuzzCorpus, SavedGameCorpusReplays)
{
	ReplayCorpus("SavedGame", &RunSavedGameFuzzInput);
}

// Writes the seeds: QOR_WRITE_ENGINE_FUZZ_CORPUS=1 refreshes
// tests/fuzz/corpus/MapPackage and tests/fuzz/corpus/SavedGame.
TEST(EngineFuzzCorpus, WriteEngineFuzzCorpus)
{
	if (!getenv("QOR_WRITE_ENGINE_FUZZ_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_ENGINE_FUZZ_CORPUS to write the corpus";
	const std::string Engine = SampleFile("SYSTEM/ENGINE.U");
	WriteSeed("MapPackage", "engine-sample", 0, Engine);
	WriteSeed("MapPackage", "map-sample-entry", 1, SampleFile("MAPS/ENTRY.JEXMAP"));
	WriteSeed("MapPackage", "map-sample-menu", 1, SampleFile("MAPS/MENUMAP0.JEXMAP"));
	WriteSeed("MapPackage", "map-sample-mission", 1, SampleFile("MAPS/M01_BEACH.JEXMAP"));
	// The actor class's bNetNotify placed in a function's local variable.
	std::string Damaged = Engine;
	const INT Property = FindExportNamed(Damaged, "bNetNotify"), Local = FindExportNamed(Damaged, "InAccel");
	ASSERT_GE(Property, 0);
	ASSERT_GE(Local, 0);
	const INT Outer = Local + 1;
	memcpy(&Damaged[ReadExportBytes(Damaged)[(size_t)Property].OuterAt], &Outer, 4);
	WriteSeed("MapPackage", "engine-property-in-a-function", 0, Damaged);

	// A map whose emitters carry hostile counts, indices and ranges, and
	// projectors whose volumes have no finite size; written before the saved
	// games, so that a mission that does not start leaves it written.
	ASSERT_NE(StartWithEnginePackage(FuzzEngineScriptBytes()), nullptr);
	WriteSeed("MapPackage", "map-hostile-emitters", 1, WriteHostileEmitterMap("Fuzz.jexmap"));
	StopPackageSystem();

	const std::string Save = FuzzMissionSave();
	const std::vector<FExportBytes> Exports = ReadExportBytes(Save);
	ASSERT_GT(Exports.size(), 4u);
	const size_t Mid = Exports.size() / 2;
	for (char Choice : {0, 1})
	{
		const std::string Way = Choice ? "travel-" : "loadgame-";
		WriteSeed("SavedGame", Way + "valid", Choice, Save);
		WriteSeed("SavedGame", Way + "cut-half", Choice, Save.substr(0, Save.size() / 2));
		WriteSeed("SavedGame", Way + "overlap", Choice, WithExportData(Save, Mid, Exports[Mid].Size, Exports[Mid + 1].Offset));
		WriteSeed("SavedGame", Way + "short", Choice, WithExportData(Save, Mid, Exports[Mid].Size - 1, Exports[Mid].Offset));
	}
}
