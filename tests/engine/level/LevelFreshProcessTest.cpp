// A map with a level and actors of several classes, saved here, is loaded
// by a fresh process of this test program: every stored member of every
// object comes back equal (references compared by their path names), the
// touch lists stay out of an ordinary map, and the level's clock starts
// again.
#include "core/object/ObjectLoading.h"
#include "core/object/Property.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
	constexpr const char* CHILD_DIR_SETTING = "QOR_LEVEL_CHILD_DIR";

	std::string PathOf(UObject* Object)
	{
		return Object ? std::string(Object->GetClass()->GetName()) + "'" + std::string(Object->GetPathName()) + "'" : "None";
	}

	// Every stored member of the map's objects as text, one line each, in
	// name order: the actors' properties (all but Touching) and the
	// level's own stored form.
	std::string DumpMap(UObject* Map)
	{
		std::vector<UObject*> Objects;
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i] && ObjectTable[i]->GetOuter() == Map)
				Objects.push_back(ObjectTable[i]);
		// A numbered name's text lives in a shared buffer: each side is
		// copied before the other is asked.
		std::sort(Objects.begin(), Objects.end(), [](UObject* A, UObject* B) {
			const std::string NameA = A->GetName();
			return NameA < std::string(B->GetName());
		});
		std::string Out;
		for (UObject* Object : Objects)
		{
			const std::string Head = PathOf(Object) + " ";
			Out += Head + "\n";
			if (AActor* Actor = Cast<AActor>(Object))
			{
				for (UStruct* S = Actor->GetClass(); S; S = S->GetSuperStruct())
					for (UField* F = S->FirstChild; F; F = F->Next)
					{
						if (!(F->GetClass()->ClassFlags & CF_IsProperty) || !strcmp(F->GetName(), "Touching"))
							continue;
						UProperty* P = (UProperty*)F;
						for (INT i = 0; i < P->ArrayCount; i++)
						{
							FString Text;
							if (P->ExportText(i, Text, (BYTE*)Actor, nullptr, 0))
								Out += Head + P->GetName() + "[" + std::to_string(i) + "]=" + *Text + "\n";
						}
					}
				Out += Head + "Touching.Num=" + std::to_string(Actor->Touching.Num) + "\n";
			}
			if (ULevel* Level = Cast<ULevel>(Object))
			{
				for (INT i = 0; i < Level->Actors.Num; i++)
					Out += Head + "Actors[" + std::to_string(i) + "]=" + PathOf(Level->Actors[i]) + "\n";
				Out += Head + "Model=" + PathOf(Level->Model) + " FirstDeleted=" + PathOf(Level->FirstDeleted) + "\n";
				for (INT i = 0; i < ULevel::AUX_OBJECTS; i++)
					Out += Head + "Aux[" + std::to_string(i) + "]=" + PathOf(Level->AuxObjects[i]) + "\n";
				for (INT i = 0; i < Level->TravelData.Pairs.Num; i++)
					Out += Head + "Travel " + *Level->TravelData.Pairs[i].Key + "=" + *Level->TravelData.Pairs[i].Value + "\n";
				const FColorScale* Scales[] = {&Level->LightHSVScale, &Level->LightRGBScale};
				for (const FColorScale* C : Scales)
					Out += Head + "Scale " + std::to_string(C->X) + " " + std::to_string(C->Y) + " " + std::to_string(C->Z) + "\n";
			}
		}
		return Out;
	}

	template<class T> T* NewMapObject(UObject* Map, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), OF_Importable);
	}

	// The map: a level, its info, a zone and three actors, attached and
	// touching, with render data and members of every kind set.
	std::string SaveRichMap(ULevel*& LevelOut)
	{
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		UPackage* Map = UObject::CreatePackage(nullptr, "FreshMap");
		ULevel* Level = NewMapObject<ULevel>(Map, "MyLevel");
		ALevelInfo* Info = NewMapObject<ALevelInfo>(Map, "LevelInfo0");
		AZoneInfo* Zone = NewMapObject<AZoneInfo>(Map, "ZoneInfo0");
		AActor* Crate = NewMapObject<AActor>(Map, "Crate0");
		AActor* Lamp = NewMapObject<AActor>(Map, "Lamp0");
		AActor* Flag = NewMapObject<AActor>(Map, "Flag0");
		for (AActor* A : {(AActor*)Info, (AActor*)Zone, Crate, Lamp, Flag})
		{
			Level->Actors.AddItem(A);
			A->Level = Info;
			A->OwningLevel = Level;
		}
		Info->Title = FString("No Label");
		Info->NetMode = ALevelInfo::NM_ListenServer;
		Info->NavigationPointList = Flag;
		Info->Game = Zone;
		Info->Year = 1944;
		Zone->ZoneDistance = 3500.f;
		Zone->Region.ZoneNumber = 3;
		Zone->Region.Zone = Zone;
		Crate->Location = FVector(1.f, 2.f, 3.f);
		Crate->Rotation = FRotator(10, 20, 30);
		Crate->DrawScale = 2.5f;
		Crate->DrawScale3D = FVector(1.f, 2.f, 0.5f);
		Crate->DrawType = 8;
		Crate->RenderRevision = 7;
		Crate->ActorFlags2 |= AActor::bHidden | AActor::bStatic;
		Crate->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors;
		Crate->Attached.AddItem(Lamp);
		Crate->Attached.AddItem(Flag);
		Crate->Touching.AddItem(Lamp);
		Crate->Leaves.AddItem(4);
		Crate->Leaves.AddItem(9);
		Crate->ExcludedBranches.AddItem(200);
		Crate->SimAnim.Sequence = FName("Idle", FNAME_Add);
		Crate->SimAnim.Rate = 155;
		Crate->OctreeBox = FBox(FVector(-1.f, -2.f, -3.f), FVector(4.f, 5.f, 6.f));
		Lamp->Base = Crate;
		Lamp->Owner = Crate;
		Lamp->AttachmentBone = FName("Hand", FNAME_Add);
		Lamp->Tag = FName("Lamp", FNAME_Add);
		Lamp->RelativeLocation = FVector(0.f, 0.f, 64.f);
		Lamp->RelativeRotation = FRotator(0, 16384, 0);
		Lamp->LightRadius = 3.f;
		Lamp->LightHue = 170;
		Lamp->InterlacedTick = 0x13;
		Lamp->Skins.AddItem(nullptr);
		Lamp->Touching.AddItem(Crate);
		Flag->Base = Crate;
		Flag->AttachGroup = 5;
		Flag->NextNavPoint = Lamp;
		Flag->LiteFlags |= UActorLite::bActorRecord;
		Flag->CollisionRadius = 22.f;
		Flag->Velocity = FVector(0.f, 0.f, -9.f);
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		Level->TimeSeconds = 37.5f;
		Level->TravelData.Add(FString("Squad"), FString("Able"));
		Level->AuxObjects[3] = Crate;
		Level->LightHSVScale.X = 0.5f;
		Level->LightRGBScale.Z = 0.25f;
		LevelOut = Level;
		return SavePackageToFile(Map, "FreshMap.jexmap");
	}
}

TEST(LevelPackage, LevelRoundTripsIntoAFreshProcess)
{
	ULevel* Level = nullptr;
	const std::string MapBytes = SaveRichMap(Level);
	ASSERT_FALSE(MapBytes.empty());
	ASSERT_NE(Level, nullptr);
	// What the loaded map must hold: the same, but the clock starts at 0
	// and the touch lists are not stored.
	Level->TimeSeconds = 0.f;
	for (INT i = 0; i < Level->Actors.Num; i++)
		Level->Actors[i]->Touching.Empty();
	const std::string Expected = DumpMap(Level->GetOuter());
	StopPackageSystem();

	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("qor_level_child_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	WriteWholeFile(Dir / "Engine.u", EngineScriptPackageBytes());
	WriteWholeFile(Dir / "FreshMap.jexmap", MapBytes);
	WriteWholeFile(Dir / "expected.txt", Expected);
	const int Status = RunThisTestProgram("LevelPackage.LoadsTheMapItIsGiven", Dir.string(), {std::string(CHILD_DIR_SETTING) + "=" + Dir.string()});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above.
TEST(LevelPackage, LoadsTheMapItIsGiven)
{
	const char* Dir = getenv(CHILD_DIR_SETTING);
	if (!Dir)
		GTEST_SKIP() << "run by LevelRoundTripsIntoAFreshProcess in a fresh process";
	const std::filesystem::path Folder = Dir;
	UObject* Map = LoadMapPackage(ReadWholeFile(Folder / "Engine.u"), "FreshMap.jexmap", ReadWholeFile(Folder / "FreshMap.jexmap"));
	ASSERT_NE(Map, nullptr);
	ULevel* Level = FindObject<ULevel>(Map, "MyLevel");
	ASSERT_NE(Level, nullptr);
	ASSERT_EQ(Level->Actors.Num, 5);
	EXPECT_EQ(Level->TimeSeconds, 0.f);
	const std::string Loaded = DumpMap(Map);
	const std::string Expected = ReadWholeFile(Folder / "expected.txt");
	EXPECT_GT(Expected.size(), 1000u) << "the dump holds the members";
	EXPECT_EQ(Loaded, Expected);
	EXPECT_NE(Expected.find("Lamp0' AttachmentBone[0]=Hand"), std::string::npos) << Expected;
	StopPackageSystem();
}
