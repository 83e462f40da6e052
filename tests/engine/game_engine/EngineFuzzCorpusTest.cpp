// The corpora of the fuzz targets that load packages with the engine's
// classes (mappackage) and saved games into the sample mission
// (savedgame): replayed through the targets' bodies, each input in a
// child process (a damaged input may end in an orderly fatal stop), and
// written from the sample's files and the project's writers.
#include "core/object/ObjectLoading.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/level/physics/KarmaParams.h"
#include "game/props/SmallActors.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankGunController.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/WeaponPickups.h"
#include "tests/support/DamagedEngineBytes.h"
#include "tests/support/EmitterMaps.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/GamePawnMaps.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/PackageExports.h"
#include "tests/support/SquadMaps.h"
#include "tests/support/TankMaps.h"
#include "tests/support/FireModeMaps.h"
#include "tests/support/MountedGunMaps.h"
#include "game/weapons/MountedGuns.h"
#include "tests/support/WeaponMaps.h"
#include "tests/support/WholeFile.h"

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
		return ReadWholeFile(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/" + Path);
	}

	// A package of mesh physics properties, as the engine's script package
	// is loaded (every export read): one holding every kind of shape, one
	// whose hull claims a huge point count. The hull's frame holds the
	// values 9000 to 9015, so that its point count is found after them.
	std::string MeshPropsSeed(bool bHugeHull)
	{
		StartPackageSystem();
		RegisterEngineClasses();
		UPackage* Pkg = UObject::CreatePackage(nullptr, "MeshPropsSeed");
		auto* P = (UKMeshProps*)UObject::ConstructObject(UKMeshProps::GetClassObject(), Pkg, FName("EveryShape", FNAME_Add), OF_Importable);
		for (INT i = 0; i < UKMeshProps::ScalarCount; i++)
			P->ScalarParams[i] = (FLOAT)i;
		new (P->SphereGeoms.AddNew()) FKSphereGeom();
		P->SphereGeoms[0].Radius = 10.f;
		new (P->BoxGeoms.AddNew()) FKBoxGeom();
		P->BoxGeoms[0].X = P->BoxGeoms[0].Y = P->BoxGeoms[0].Z = 4.f;
		new (P->CylinderGeoms.AddNew()) FKCylinderGeom();
		P->CylinderGeoms[0].Height = 8.f;
		FKConvexGeom* Hull = new (P->ConvexGeoms.AddNew()) FKConvexGeom();
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				Hull->Transform.M[i][j] = 9000.f + (FLOAT)(i * 4 + j);
		for (INT i = 0; i < 4; i++)
			Hull->Points.AddItem(FVector((FLOAT)i, (FLOAT)(i & 1), 1.f));
		const std::string File = SavePackageToFile(Pkg, "MeshPropsSeed");
		StopPackageSystem();
		if (!bHugeHull || File.empty())
			return File;
		// The hull's point count (one byte, 4) made 0x3FFFFFFF: the export's
		// data is written anew after the file and the entry pointed at it.
		const INT Index = FindExportNamed(File, "EveryShape");
		if (Index < 0)
			return std::string();
		const FExportBytes E = ReadExportBytes(File)[(size_t)Index];
		std::string Data = File.substr((size_t)E.Offset, (size_t)E.Size);
		std::string Frame(64, '\0');
		for (INT k = 0; k < 16; k++)
		{
			const FLOAT V = 9000.f + (FLOAT)k;
			memcpy(&Frame[(size_t)k * 4], &V, 4);
		}
		const size_t At = Data.find(Frame);
		if (At == std::string::npos || Data[At + 64] != 4)
			return std::string();
		Data = Data.substr(0, At + 64) + CompactBytes(0x3FFFFFFF) + Data.substr(At + 65);
		INT Offset = (INT)File.size();
		std::string Damaged;
		for (INT Pass = 0; Pass < 4; Pass++)
		{
			Damaged = WithExportData(File, (size_t)Index, (INT)Data.size(), Offset);
			if ((INT)Damaged.size() == Offset)
				break;
			Offset = (INT)Damaged.size();
		}
		return (INT)Damaged.size() == Offset ? Damaged + Data : std::string();
	}

	// The level of a map seed loaded as the target loads it, over the
	// game's packages (stopped by the caller); null for an empty seed.
	ULevel* LoadGameMapSeed(const FCorpusInput& Input)
	{
		if (Input.Bytes.size() <= 1 || !StartWithGamePackages())
			return nullptr;
		PackageFiles().SetFile("Fuzz.jexmap", std::string((const char*)Input.Bytes.data() + 1, Input.Bytes.size() - 1));
		return (ULevel*)UObject::LoadObjectByName(ULevel::GetClassObject(), nullptr, "MyLevel", "Fuzz.jexmap", LOAD_Forgiving, nullptr);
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

// The mesh-properties seeds reach the shapes' serialisers as the target
// loads them (as the engine package, every export read): the whole one
// gives every shape back, the huge hull's count is refused before any
// storage is taken and its object keeps no points.
TEST(EngineFuzzCorpus, MeshPropsSeedsReachTheShapes)
{
	INT Seeds = 0;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
	{
		if (Input.Name.rfind("engine-mesh-props", 0) != 0)
			continue;
		Seeds++;
		SCOPED_TRACE(Input.Name);
		ASSERT_FALSE(Input.Bytes.empty());
		StartPackageSystem();
		PackageFiles().SetFile("Engine", std::string((const char*)Input.Bytes.data() + 1, Input.Bytes.size() - 1));
		RegisterEngineClasses();
		testing::internal::CaptureStdout();
		UObject::BeginLoad();
		UObject* Engine = UObject::LoadPackage(nullptr, "Engine", LOAD_Forgiving);
		UObject::EndLoad();
		testing::internal::GetCapturedStdout();
		UKMeshProps* Props = Engine ? FindObject<UKMeshProps>(Engine, "EveryShape") : nullptr;
		ASSERT_NE(Props, nullptr);
		const bool Huge = Input.Name.find("huge") != std::string::npos;
		EXPECT_EQ(Props->SphereGeoms.Num, 1);
		EXPECT_EQ(Props->BoxGeoms.Num, 1);
		EXPECT_EQ(Props->CylinderGeoms.Num, 1);
		ASSERT_EQ(Props->ConvexGeoms.Num, 1);
		EXPECT_EQ(Props->ConvexGeoms[0].Points.Num, Huge ? 0 : 4);
		EXPECT_EQ(Props->ConvexGeoms[0].Points.Max, Huge ? 0 : 4);
		StopPackageSystem();
	}
	EXPECT_EQ(Seeds, 2);
}

// The tanks' seed loads its eight tanks, six gun controllers and the
// manned top gun as the target loads the map; each tank steps with its
// place finite and, where its counts do not fit its records, unmoved; each
// gun ranks, aims and runs its tick job with its priorities within 0..1,
// and turns no tank of another model; the top gun aims within its limits
// and fires with flashes of no emitters; the anti-tank guns without crew
// or operator aim, fire, refill (to an empty clip from a negative amount)
// and reset, and the crews' controllers without soldiers tick.
TEST(EngineFuzzCorpus, TheTankSeedReachesItsTanks)
{
	INT Seeds = 0;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
	{
		if (Input.Name != "map-game-tanks")
			continue;
		Seeds++;
		ULevel* Level = LoadGameMapSeed(Input);
		ASSERT_NE(Level, nullptr);
		INT Tanks = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
			Tanks += Cast<ATank>(Level->Actors[i]) ? 1 : 0;
		EXPECT_EQ(Tanks, 8);
		INT Guns = 0;
		AWeapUSM10_50cal* TopGun = nullptr;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			Guns += Cast<ATankGunController>(Level->Actors[i]) ? 1 : 0;
			if (auto* Top = Cast<AWeapUSM10_50cal>(Level->Actors[i]))
				TopGun = Top;
		}
		EXPECT_EQ(Guns, 6);
		ASSERT_TRUE(TopGun && TopGun->UserPawn && TopGun->GunMount && TopGun->FireModes[0]);
		EXPECT_EQ(TopGun->AimBlendYawRange, 0.f);
		// The anti-tank guns without crew or operator, and the launcher's
		// controller with a negative ready time.
		AWeapDEPak36_* Pak36 = nullptr;
		AWeapDEPAK88_* PAK88 = nullptr;
		AFiringControllerPanzerfaust* Launcher = nullptr;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			Pak36 = Pak36 ? Pak36 : Cast<AWeapDEPak36_>(Level->Actors[i]);
			PAK88 = PAK88 ? PAK88 : Cast<AWeapDEPAK88_>(Level->Actors[i]);
			Launcher = Launcher ? Launcher : Cast<AFiringControllerPanzerfaust>(Level->Actors[i]);
		}
		ASSERT_TRUE(Pak36 && PAK88 && Launcher);
		EXPECT_TRUE(Pak36->FireModes[0] && !Pak36->Gunner && !Pak36->Loader);
		EXPECT_TRUE(PAK88->FireModes[0] && !PAK88->Operator && !PAK88->Gunner);
		EXPECT_FLOAT_EQ(Launcher->PanzerfaustReadyTime, -5.f);
		const char* Fault = ExerciseTanks(Level);
		EXPECT_EQ(Fault, nullptr) << Fault;
		StopPackageSystem();
	}
	EXPECT_EQ(Seeds, 1);
}

// The weapons' seed loads its three odd grenades and the pickup beside a
// holder whose chain loops, as the target loads the map; thrown and
// ticked, every grenade keeps a finite place.
TEST(EngineFuzzCorpus, TheWeaponSeedReachesItsGrenadesAndPickup)
{
	INT Seeds = 0;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
	{
		if (Input.Name != "map-game-weapons")
			continue;
		Seeds++;
		ULevel* Level = LoadGameMapSeed(Input);
		ASSERT_NE(Level, nullptr);
		INT Grenades = 0, Pickups = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			Grenades += Cast<AjexGrenade>(Level->Actors[i]) ? 1 : 0;
			Pickups += Cast<AjexWeaponPickup>(Level->Actors[i]) ? 1 : 0;
		}
		EXPECT_EQ(Grenades, 3);
		EXPECT_EQ(Pickups, 1);
		const char* Fault = ExerciseWeapons(Level);
		EXPECT_EQ(Fault, nullptr) << Fault;
		StopPackageSystem();
	}
	EXPECT_EQ(Seeds, 1);
}

// The fire modes' seed loads its six modes as the target loads the map;
// they shoot (refused: the map's level runs no scripts), show their
// effects and stop with their odd values, the next shot times stay
// numbers, and the item without a model to hold is never used.
TEST(EngineFuzzCorpus, TheFireModeSeedReachesItsModes)
{
	INT Seeds = 0;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
	{
		if (Input.Name != "map-game-fire-modes")
			continue;
		Seeds++;
		ULevel* Level = LoadGameMapSeed(Input);
		ASSERT_NE(Level, nullptr);
		INT Modes = 0;
		AjexUsableItem* Item = nullptr;
		AWeapon* Rifle = nullptr;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* A = Level->Actors[i];
			Modes += Cast<AWeaponFire>(A) ? 1 : 0;
			Item = Item ? Item : Cast<AjexUsableItem>(A);
			if (A && strcmp(A->GetName(), "ModeRifle") == 0)
				Rifle = Cast<AWeapon>(A);
		}
		EXPECT_EQ(Modes, 6);
		ASSERT_TRUE(Item && Rifle);
		const char* Fault = ExerciseFireModes(Level);
		EXPECT_EQ(Fault, nullptr) << Fault;
		EXPECT_EQ(Item->ItemCount, 3);
		EXPECT_NE(Rifle->ClientState, AWeapon::WS_UsingItem) << "no model to hold, no item in use";
		StopPackageSystem();
	}
	EXPECT_EQ(Seeds, 1);
}

// The manned guns' seed loads its four guns as the target loads the map;
// they start and aim with their odd values: the crew indices other than 0
// start nothing, the quarter-turn pitch limit lets the gun aim straight up,
// and every pose weight stays a number.
TEST(EngineFuzzCorpus, TheMountedGunSeedReachesItsGuns)
{
	INT Seeds = 0;
	for (const FCorpusInput& Input : ReadFuzzCorpus("MapPackage"))
	{
		if (Input.Name != "map-game-mounted-guns")
			continue;
		Seeds++;
		ULevel* Level = LoadGameMapSeed(Input);
		ASSERT_NE(Level, nullptr);
		INT Guns = 0;
		AWeapDEMG42_* Quarter = nullptr;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* A = Level->Actors[i];
			Guns += Cast<AWeapDEMG42_>(A) || Cast<AWeapUSUsableMachineGun>(A) ? 1 : 0;
			if (A && strcmp(A->GetName(), "QuarterPitchMG42") == 0)
				Quarter = Cast<AWeapDEMG42_>(A);
		}
		EXPECT_EQ(Guns, 4);
		ASSERT_TRUE(Quarter && Quarter->Factory && Quarter->Gunner);
		const char* Fault = ExerciseMountedGuns(Level);
		EXPECT_EQ(Fault, nullptr) << Fault;
		// The AI gunner's easing turns the yaw only.
		Quarter->SetAimRotation(FRotator(16384, 0, 0));
		EXPECT_EQ(Quarter->Rotation.Pitch, 16384) << "straight up within its limit";
		StopPackageSystem();
	}
	EXPECT_EQ(Seeds, 1);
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

// The mission's save, which the saved-game seeds start from, is read from
// where the engine wrote it (the boot's save folder leads its name).
TEST(EngineFuzzCorpus, TheMissionSaveIsReadWhereTheEngineWroteIt)
{
	EXPECT_GT(ReadExportBytes(FuzzMissionSave()).size(), 4u);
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
	// Mesh physics properties with a shape of every kind, and with a hull
	// whose point count no file could hold.
	WriteSeed("MapPackage", "engine-mesh-props", 0, MeshPropsSeed(false));
	WriteSeed("MapPackage", "engine-mesh-props-huge-hull", 0, MeshPropsSeed(true));

	// A map whose emitters carry hostile counts, indices and ranges, and
	// projectors whose volumes have no finite size; written before the saved
	// games, so that a mission that does not start leaves it written.
	ASSERT_NE(StartWithEnginePackage(FuzzEngineScriptBytes()), nullptr);
	WriteSeed("MapPackage", "map-hostile-emitters", 1, WriteHostileEmitterMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of game pawns whose pawn list holds none, dead and destroyed
	// entries, one pawn with a tick divider of 15.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-pawns", 1, WriteGamePawnMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of the four soldier classes with aim poses no sequence has, a
	// tick divider of -1, and a player's soldier whose regeneration rates
	// are 0 and negative.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexCharacters", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-soldiers", 1, WriteSoldierMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of squads with a unit that is its own sub-unit, in a cycle of
	// sub-units, with 40 members and a starting count of 200.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-squads", 1, WriteSquadMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of a weapon with mode and ammunition indices far outside 0..2
	// and a negative current fire mode, and a loose instant fire.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexInventory", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-weapons", 1, WriteWeaponMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of fire modes with a zero and a negative interval, a huge burst
	// jitter, a secondary item without a held model, the Flakvierling's and
	// the mortar's modes on a rifle and a sub-machine gun's ammunition entry 9.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexInventory", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-fire-modes", 1, WriteFireModeMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of tanks with two wheels, counts of 100 over eight records,
	// negative counts, wheels of size 0, a pan rate divisor of 0 and no top
	// speed, gun controllers bound to the wrong model, on a tank without a
	// mesh, of a range and weights of 0 and on a mesh without their bones,
	// a top gun of aim ranges 0 and flashes without emitters, anti-tank
	// guns without crew or operator and a launcher's controller with a
	// negative ready time.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexVehicles", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexAI", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexInventory", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexEffects", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-tanks", 1, WriteTankMap("Fuzz.jexmap"));
	StopPackageSystem();
	// A map of manned guns with crew indices of 5 and -1, pose ranges of 0,
	// a pitch limit of a quarter turn and mounts without animations.
	ASSERT_NE(StartWithGamePackages(), nullptr);
	UObject::BeginLoad();
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexBase", 0), nullptr);
	ASSERT_NE(UObject::LoadPackage(nullptr, "jexInventory", 0), nullptr);
	UObject::EndLoad();
	WriteSeed("MapPackage", "map-game-mounted-guns", 1, WriteMountedGunMap("Fuzz.jexmap"));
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
