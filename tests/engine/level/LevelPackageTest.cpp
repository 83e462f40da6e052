// A level with actors round-trips through a map package into a fresh
// object system; the level's own stored form keeps what it should.
#include "core/base/CoreHost.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "core/serialize/MemoryArchive.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/level/Level.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// The name is added to the name table if it is new, and the object is made inside Map. It
	// carries OF_Importable, the flag that the saved-game test also passes to SavePackage.
	template<class T> T* NewInMap(UObject* Map, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), OF_Importable);
	}

	// A map package: the level, its info and two actors, the second
	// attached to the first and touching it.
	std::string SaveTestMap()
	{
		// EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which does
		// not compile in a function that returns a string.
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		UPackage* Map = UObject::CreatePackage(nullptr, "TestMap");
		ULevel* Level = NewInMap<ULevel>(Map, "MyLevel");
		ALevelInfo* Info = NewInMap<ALevelInfo>(Map, "LevelInfo0");
		AActor* Crate = NewInMap<AActor>(Map, "Crate0");
		AActor* Lamp = NewInMap<AActor>(Map, "Lamp0");
		// The cast on Info gives the list a single element type, without which the loop does not
		// compile. The order matters too: the round-trip test reads the info, the crate and the
		// lamp back from slots 0, 1 and 2.
		for (AActor* A : {(AActor*)Info, Crate, Lamp})
		{
			Level->Actors.AddItem(A);
			A->Level = Info;
		}
		Crate->Location = FVector(1.f, 2.f, 3.f);
		Crate->Rotation = FRotator(10, 20, 30);
		Crate->DrawScale = 2.5f;
		Crate->ActorFlags2 |= AActor::bHidden | AActor::bStatic;
		Crate->ActorFlags4 |= AActor::bCollideActors;
		// Lamp goes into both lists so that an ordinary save can be seen to treat them
		// differently: after loading, Attached has one entry and Touching none.
		Crate->Attached.AddItem(Lamp);
		Crate->Touching.AddItem(Lamp);
		Crate->SimAnim.Sequence = FName("Idle", FNAME_Add);
		Crate->SimAnim.Rate = 7;
		Lamp->Base = Crate;
		Lamp->Tag = FName("Lamp", FNAME_Add);
		Lamp->RelativeLocation = FVector(0.f, 0.f, 64.f);
		Lamp->LightRadius = 3.f;
		Lamp->Skins.AddItem(nullptr);
		// Filed in the hash of the level that was saved.
		Lamp->OctreeNodes.AddItem(0x1234);
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		// A value other than zero, so that the zero expected after loading shows a reset and not a
		// clock that was never moved.
		Level->TimeSeconds = 37.5f;
		Level->TravelData.Add(FString("Squad"), FString("Able"));
		Level->LightHSVScale.X = 0.5f;
		Level->LightRGBScale.Z = 0.25f;
		// Map and its objects stay in memory after the save. The saved-game test relies on this
		// and looks them up by name.
		return SavePackageToFile(Map, "TestMap.jexmap");
	}
}

TEST(LevelPackage, LevelWithActorsRoundTripsIntoAFreshObjectSystem)
{
	const std::string Bytes = SaveTestMap();
	ASSERT_FALSE(Bytes.empty());

	// From here on the objects come from Bytes. The checks find them by name or by slot and take
	// no pointer from SaveTestMap.
	UObject* Map = LoadMapPackage(EngineScriptPackageBytes(), "TestMap.jexmap", Bytes);
	ASSERT_NE(Map, nullptr);
	ULevel* Level = FindObject<ULevel>(Map, "MyLevel");
	ASSERT_NE(Level, nullptr);
	ASSERT_EQ(Level->Actors.Num, 3);
	ALevelInfo* Info = Cast<ALevelInfo>(Level->Actors[0]);
	AActor* Crate = Level->Actors[1];
	AActor* Lamp = Level->Actors[2];
	ASSERT_NE(Info, nullptr);
	EXPECT_STREQ(Crate->GetName(), "Crate0");
	EXPECT_STREQ(Lamp->GetName(), "Lamp0");
	EXPECT_EQ(Level->GetLevelInfo(), Info);

	// The level's own form: the clock starts again, the rest is kept.
	EXPECT_EQ(Level->TimeSeconds, 0.f);
	ASSERT_NE(Level->TravelData.Find(FString("Squad")), nullptr);
	// The first star takes the FString that Find points to, the second its characters. Find gives
	// null for an absent key, hence the assertion before it.
	EXPECT_STREQ(**Level->TravelData.Find(FString("Squad")), "Able");
	EXPECT_EQ(Level->LightHSVScale.X, 0.5f);
	EXPECT_EQ(Level->LightRGBScale.Z, 0.25f);
	// SaveTestMap sets no title, so this text is the one a level info has by default.
	EXPECT_STREQ(*Info->Title, "No Label");

	// The actors' members, references as references; Touching only in
	// saved games.
	for (AActor* A : {(AActor*)Info, Crate, Lamp})
	{
		// SaveTestMap assigns Level on the actors but not OwningLevel, so this link does not
		// depend on the map's author setting it.
		EXPECT_EQ(A->OwningLevel, Level) << A->GetName();
		EXPECT_EQ(A->Level, Info) << A->GetName();
	}
	EXPECT_EQ(Crate->Location.X, 1.f);
	EXPECT_EQ(Crate->Location.Y, 2.f);
	EXPECT_EQ(Crate->Location.Z, 3.f);
	// Yaw is the second of the three constructor values, so FRotator(10, 20, 30) gives 20 here.
	EXPECT_EQ(Crate->Rotation.Yaw, 20);
	EXPECT_EQ(Crate->DrawScale, 2.5f);
	EXPECT_EQ(Crate->ActorFlags2 & (AActor::bHidden | AActor::bStatic), AActor::bHidden | AActor::bStatic);
	EXPECT_TRUE(Crate->ActorFlags4 & AActor::bCollideActors);
	ASSERT_EQ(Crate->Attached.Num, 1);
	EXPECT_EQ(Crate->Attached[0], Lamp);
	EXPECT_EQ(Crate->Touching.Num, 0);
	EXPECT_EQ(Crate->SimAnim.Sequence, FName("Idle"));
	EXPECT_EQ(Crate->SimAnim.Rate, 7);
	EXPECT_EQ(Lamp->Base, Crate);
	EXPECT_EQ(Lamp->Tag, FName("Lamp"));
	EXPECT_EQ(Lamp->RelativeLocation.Z, 64.f);
	// The stored radius of 3 is read through the getter, which turns it into a world radius of
	// 100. A radius lost in the file would give another result.
	EXPECT_EQ(Lamp->GetWorldLightRadius(), 100.f);
	EXPECT_EQ(Lamp->OctreeNodes.Num, 0) << "a loaded actor is filed in no hash";
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	StopPackageSystem();
}

// A saved game keeps the touch lists that an ordinary map save leaves out;
// it loads back into the running level's objects.
TEST(LevelPackage, TouchingIsKeptInTheSavedGameForm)
{
	// Reader and writer open the same entry, "SavedGame", so the load reads exactly what the save
	// wrote. Neither override receives the name "Save0.usa" given to the package calls.
	struct FSavedGameFile : public FCoreHost
	{
		FArchive* CreateSavedGameReader() override { return PackageFiles().CreateFileReader("SavedGame"); }
		FArchive* CreateSavedGameWriter() override { return PackageFiles().CreateFileWriter("SavedGame"); }
	};
	// Static storage keeps the host alive for as long as the pointer given to SetCoreHost may be
	// used.
	static FSavedGameFile SavedGameFile;
	ASSERT_FALSE(SaveTestMap().empty());
	UPackage* Map = FindObject<UPackage>(nullptr, "TestMap");
	ASSERT_NE(Map, nullptr);
	AActor* Crate = FindObject<AActor>(Map, "Crate0");
	AActor* Lamp = FindObject<AActor>(Map, "Lamp0");
	ASSERT_NE(Crate, nullptr);
	ASSERT_NE(Lamp, nullptr);

	SetCoreHost(&SavedGameFile);
	// The mode is global and is set around this one save. The check on the save is an EXPECT, so a
	// failure still reaches the line that clears the mode, and later saves keep the ordinary form.
	SavingGameMode = 1;
	EXPECT_TRUE(UObject::SavePackage(Map, nullptr, OF_Importable, "Save0.usa"));
	SavingGameMode = 0;
	// Both lists are turned into the opposite of what was saved. The file holds Crate touching
	// Lamp and Lamp touching nothing; memory now holds the reverse. The load must therefore both
	// bring an entry back and remove one.
	Crate->Touching.Empty();
	Lamp->Touching.AddItem(Crate);
	LoadingGameMode = 1;
	// Map is passed as the package to load into, so the result has to be Map itself. The mode and
	// the host are put back before that is asserted, because a failed ASSERT leaves the test at
	// once.
	UObject* Loaded = UObject::LoadPackage(Map, "Save0.usa", 0);
	LoadingGameMode = 0;
	SetCoreHost(nullptr);
	ASSERT_EQ(Loaded, Map);
	// Looked up again by name, so the checks do not depend on whether loading kept the old object
	// addresses.
	Crate = FindObject<AActor>(Map, "Crate0");
	Lamp = FindObject<AActor>(Map, "Lamp0");
	ASSERT_EQ(Crate->Touching.Num, 1);
	EXPECT_EQ(Crate->Touching[0], Lamp);
	EXPECT_EQ(Lamp->Touching.Num, 0) << "the saved empty list comes back too";
	EXPECT_EQ(Lamp->Base, Crate);
	StopPackageSystem();
}

// Below version 128 the colour scales are not stored and keep 1, 1, 1.
TEST(LevelPackage, ColourScalesAreStoredFromVersion128)
{
	StartPackageSystem();
	UPackage* Map = UObject::CreatePackage(nullptr, "Scales");
	// The two versions on either side of the change: at 127 the copy's Y stays 1, at 128 it takes
	// the source's 0.75.
	for (INT Version : {127, 128})
	{
		SCOPED_TRACE(Version);
		ULevel* Source = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Source", FNAME_Add), 0);
		Source->LightHSVScale.Y = 0.75f;
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		// The version must be set before Serialize runs and must match on the reader below, since
		// it decides whether the scales are part of the data.
		Writer.Ver = Version;
		Source->ULevel::Serialize(Writer);
		ULevel* Copy = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Copy", FNAME_Add), 0);
		// Made after the writing is done, when Bytes.Num is the full length.
		FBufferReader Reader(Bytes.begin(), Bytes.Num);
		Reader.Ver = Version;
		Copy->ULevel::Serialize(Reader);
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(Copy->LightHSVScale.Y, Version >= 128 ? 0.75f : 1.f);
		EXPECT_EQ(Copy->LightRGBScale.X, 1.f);
	}
	StopPackageSystem();
}

// A map holding one actor of every engine actor class (and one object of
// each small object class) round-trips: each comes back of its class with
// its members.
TEST(LevelPackage, OneOfEveryEngineClassRoundTrips)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Map = UObject::CreatePackage(nullptr, "EveryClass");
	ULevel* Level = NewInMap<ULevel>(Map, "MyLevel");
	ALevelInfo* Info = NewInMap<ALevelInfo>(Map, "LevelInfo0");
	// The level info takes slot 0 here and is not entered in Names, so later counts add 1 for it.
	// The loop skips its class, as this map already has its one level info.
	Level->Actors.AddItem(Info);
	std::vector<std::string> Names;
	for (INT i = 0; i < EngineClassCount; i++)
	{
		UClass* Class = EngineClassAccessors[i]();
		if (Class->ClassFlags & CF_Abstract || Class == ALevelInfo::GetClassObject())
			continue;
		const bool IsActor = Class->IsChildOf(AActor::GetClassObject());
		const bool IsSmall = Class == USoundProps::GetClassObject() || Class == UIImpactManager::GetClassObject();
		if (!IsActor && !IsSmall)
			continue;
		// The suffix is one character because the check after loading drops the last character to
		// get the class name back: "Camera0" gives "Camera".
		const std::string Name = std::string(Class->GetName()) + "0";
		UObject* Object = UObject::ConstructObject(Class, Map, FName(Name.c_str(), FNAME_Add), OF_Importable);
		// Names also holds the two small objects, which do not go into Level->Actors. The expected
		// array length takes them off again: 32 names would mean 30 actors and the level info, so
		// 1 + 32 - 2 = 31.
		Names.push_back(Name);
		if (IsActor)
		{
			Level->Actors.AddItem((AActor*)Object);
			((AActor*)Object)->Level = Info;
		}
	}
	// A lower bound, so that a loop that skipped nearly all classes could not pass unnoticed.
	ASSERT_GE(Names.size(), 30u);
	// Named members of several kinds.
	auto Find = [&](const char* Name) { return FindObject<UObject>(Map, Name); };
	APlayerController* Player = (APlayerController*)Find("PlayerController0");
	APlayerReplicationInfo* PRI = (APlayerReplicationInfo*)Find("PlayerReplicationInfo0");
	ACarriedObject* Flag = (ACarriedObject*)Find("CarriedObject0");
	AZoneInfo* Zone = (AZoneInfo*)Find("ZoneInfo0");
	AGameInfo* Game = (AGameInfo*)Find("GameInfo0");
	AStaticMeshActor* Wall = (AStaticMeshActor*)Find("StaticMeshActor0");
	// The casts above are unchecked and a failed lookup gives null, so this must come before the
	// members are written.
	ASSERT_TRUE(Player && PRI && Flag && Zone && Game && Wall);
	Player->GamerTag = "Able Six";
	Player->ShowFlags = 0x334CC80C;
	Player->RendMap = 5;
	Player->PlayerControllerFlags |= APlayerController::bIsGuest;
	PRI->PlayerName = "Baker";
	Flag->CarriedObjectFlags |= ACarriedObject::bHeld;
	Flag->HolderPRI = PRI;
	Zone->KillHeightType = 2;
	Zone->ZoneFlags |= AZoneInfo::bSoftKillHeight;
	Zone->KillHeight = -4096.f;
	Game->GameInfoFlags |= AGameInfo::bUnprefixedLocalization;
	Info->Game = Game;
	FLevelWeapon Weapon;
	Weapon.WeaponClassName = "jexInventory.WeapUSBar";
	Info->WeaponList.AddItem(Weapon);
	Wall->StaticMeshActorFlags |= AStaticMeshActor::bProjectilePassThrough;
	const std::string Bytes = SavePackageToFile(Map, "EveryClass.jexmap");
	ASSERT_FALSE(Bytes.empty());

	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "EveryClass.jexmap", Bytes);
	ASSERT_NE(Loaded, nullptr);
	// Objects of transient classes are not saved, and the loader never
	// makes a camera from a package (a viewport's camera is always
	// spawned afresh); every other object comes back.
	INT Missing = 0;
	for (const std::string& Name : Names)
	{
		UObject* Object = FindObject<UObject>(Loaded, Name.c_str());
		UClass* Class = FindObject<UClass>(ANY_PACKAGE, Name.substr(0, Name.size() - 1).c_str());
		ASSERT_NE(Class, nullptr) << Name;
		if (Name == "Camera0" || (Class->ClassFlags & CF_Transient))
		{
			EXPECT_EQ(Object, nullptr) << Name;
			// Adds 1 for an actor class and 0 otherwise, because a left-out actor leaves an empty
			// entry in the level's array. The sum is compared with those entries below.
			Missing += Class->IsChildOf(AActor::GetClassObject());
			continue;
		}
		ASSERT_NE(Object, nullptr) << Name;
		EXPECT_EQ(Object->GetClass(), Class);
	}
	EXPECT_EQ(Missing, 3) << "the camera, the internet info and the speech manager";
	ULevel* LoadedLevel = FindObject<ULevel>(Loaded, "MyLevel");
	ASSERT_NE(LoadedLevel, nullptr);
	// The level info and every actor, an empty entry for each left out.
	EXPECT_EQ(LoadedLevel->Actors.Num, 1 + (INT)Names.size() - 2);
	INT Empty = 0;
	for (INT i = 0; i < LoadedLevel->Actors.Num; i++)
		Empty += LoadedLevel->Actors[i] == nullptr;
	EXPECT_EQ(Empty, Missing);
	auto Back = [&](const char* Name) { return FindObject<UObject>(Loaded, Name); };
	// The variables are moved to the loaded objects before their members are read. Game is not
	// among them: the loaded game info is reached through Info->Game, which tests that reference
	// as well.
	Player = (APlayerController*)Back("PlayerController0");
	PRI = (APlayerReplicationInfo*)Back("PlayerReplicationInfo0");
	Flag = (ACarriedObject*)Back("CarriedObject0");
	Zone = (AZoneInfo*)Back("ZoneInfo0");
	Info = (ALevelInfo*)Back("LevelInfo0");
	Wall = (AStaticMeshActor*)Back("StaticMeshActor0");
	EXPECT_STREQ(*Player->GamerTag, "Able Six");
	EXPECT_EQ(Player->ShowFlags, 0x334CC80Cu);
	EXPECT_EQ(Player->RendMap, 5);
	EXPECT_TRUE(Player->PlayerControllerFlags & APlayerController::bIsGuest);
	// This test does not set the flag, so it has to come with the class.
	EXPECT_TRUE(Player->ActorFlags3 & AActor::bIsPlayerController);
	EXPECT_STREQ(*PRI->PlayerName, "Baker");
	EXPECT_TRUE(Flag->CarriedObjectFlags & ACarriedObject::bHeld);
	// A neighbouring flag left alone before the save, to show that bHeld came back without setting
	// others.
	EXPECT_FALSE(Flag->CarriedObjectFlags & ACarriedObject::bHome);
	EXPECT_EQ(Flag->HolderPRI, PRI);
	EXPECT_EQ(Zone->KillHeightType, 2);
	EXPECT_TRUE(Zone->ZoneFlags & AZoneInfo::bSoftKillHeight);
	EXPECT_EQ(Zone->KillHeight, -4096.f);
	AGameInfo* LoadedGame = Cast<AGameInfo>(Info->Game);
	ASSERT_NE(LoadedGame, nullptr);
	EXPECT_TRUE(LoadedGame->GameInfoFlags & AGameInfo::bUnprefixedLocalization);
	ASSERT_EQ(Info->WeaponList.Num, 1);
	EXPECT_STREQ(*Info->WeaponList[0].WeaponClassName, "jexInventory.WeapUSBar");
	EXPECT_TRUE(Wall->StaticMeshActorFlags & AStaticMeshActor::bProjectilePassThrough);
	StopPackageSystem();
}
