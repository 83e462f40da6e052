// The terrain fuzz target's corpus: replayed through the target's checks,
// and written from terrains the devkit builds.
#include "devkit/render/TerrainBuilder.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/render/TextureBuilder.h"
#include "tests/fuzz/TerrainFuzzCheck.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "engine/level/Level.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
	// A map package holding a 64 x 64 terrain with one layer and, when
	// asked, damage the loader must refuse.
	std::string TerrainPackageBytes(const char* Damage)
	{
		// Each call starts and stops its own package system, so every seed can reuse the same
		// package and object names.
		StartPackageSystem();
		RegisterEngineClasses();
		AddEngineScriptParts();
		UPackage* Map = UObject::CreatePackage(nullptr, "FuzzTerrain");
		ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel", FNAME_Add), OF_Importable);
		auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0", FNAME_Add), OF_Importable);
		Level->Actors.AddItem(Info);
		// Heights run from 30000 to 30000 + 63 * 40 + 7 * 90 = 33150, which fits the 16 bits of a
		// G16 texel.
		UTexture* Height = BuildG16Heightmap(Map, "Height", 64, 64, [](INT x, INT y) { return 30000 + x * 40 + (y & 7) * 90; });
		UTexture* Skin = BuildP8Texture(
			Map, "Skin", 16, 16, [](INT x, INT y) { return (BYTE)(x + y); }, [](INT i) { return 0xFF000000u | (DWORD)i * 0x010101u; });
		UTexture* Alpha = BuildByteTexture(Map, "SkinAlpha", TF_AL8, 64, 64, [](INT x, INT) { return (BYTE)(x * 4); });
		const FTerrainLayerSpec Layers[2] = {{Skin, Alpha, 4.f, 4.f}, {Skin, Alpha, 2.f, 2.f}};
		ATerrainInfo* T = PlaceTerrain(Map, Level, Info, "TerrainInfo0", FVector(0.f, 0.f, 0.f), FVector(64.f, 64.f, 64.f), Height, Layers, 2);
		// A null Damage becomes an empty string, which matches no branch below, so the terrain is
		// saved whole.
		const std::string D = Damage ? Damage : "";
		// Damage is done after PlaceTerrain and before the save, so the stored fields disagree
		// with each other in the file itself.
		if (D == "sectors")
			T->Sectors.Remove(1);
		if (D == "size")
			T->HeightmapWidth = 128;
		// From column 60 only four of the 64 columns remain before the edge.
		if (D == "offset")
			T->Sectors[3]->OffsetX = 60;
		// The texture shrinks under a terrain that was set up for 64 x 64.
		if (D == "heightmap")
			Height->Init(32, 64);
		const std::string File = SavePackageToFile(Map, "FuzzTerrain.jexmap");
		StopPackageSystem();
		return File;
	}
}

// Every seed keeps the target's rules, each in a child process: the valid
// seed's terrain is built, every damaged one is refused.
TEST(TerrainFuzzCorpus, Replays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Terrain");
	// Without this an empty folder would pass with nothing replayed.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Terrain");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		// The abort below ends only the child, so the remaining inputs still run.
		EXPECT_TRUE(RunsInOrderInChild([&] {
			INT Accepted = 0;
			const char* Fault = RunTerrainFuzzInput(Input.Bytes.data(), Input.Bytes.size(), &Accepted);
			// The seed's name picks the rule. Inputs such as terrain-cut and empty match neither
			// name test and need only pass the target's own checks.
			if (!Fault && Input.Name == "terrain-valid" && Accepted != 1)
				Fault = "the valid seed's terrain was not built";
			if (!Fault && Input.Name.rfind("damaged-", 0) == 0 && Accepted != 0)
				Fault = "a damaged terrain was built";
			if (Fault)
			{
				fprintf(stderr, "%s: %s\n", Input.Name.c_str(), Fault);
				abort();
			}
		}));
	}
}

// Writes the seeds: QOR_WRITE_TERRAIN_CORPUS=1 refreshes tests/fuzz/corpus/Terrain.
TEST(TerrainFuzzCorpus, Write)
{
	// Only the variable's presence counts, so setting it to 0 also writes.
	if (!getenv("QOR_WRITE_TERRAIN_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_TERRAIN_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("Terrain");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::string& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	};
	const std::string Valid = TerrainPackageBytes(nullptr);
	ASSERT_FALSE(Valid.empty());
	Write("terrain-valid", Valid);
	// A package of 3000 bytes keeps its first 2000.
	Write("terrain-cut", Valid.substr(0, Valid.size() * 2 / 3));
	// Each word must match a branch in TerrainPackageBytes; an unknown one would store an
	// undamaged terrain under a name Replays expects to be refused.
	for (const char* Damage : {"sectors", "size", "offset", "heightmap"})
		Write(std::string("damaged-") + Damage, TerrainPackageBytes(Damage));
	Write("empty", "");
}
