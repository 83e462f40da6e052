// The precache lists: what each routine asks for by map name, boot map,
// build and the level's weapon list, and the keep flag on what loads.
#include "core/base/CoreGlobals.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/level/PrecacheLists.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Each test gets a fresh object system and one level whose only actor is Info. The lists vary
	// with four inputs: the map name passed to Requests, the globals MenuMapMode and BuildConfig,
	// and Info's weapon list.
	struct PrecacheLists : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		// Read when the fixture is constructed, before a test can change the global, so TearDown
		// puts back the value from before the test.
		const BYTE SavedMenuMode = MenuMapMode;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "PrecacheMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			// Requests passes only the level, so the weapon list can be reached only through this
			// actor entry.
			Level->Actors.AddItem(Info);
		}
		void TearDown() override
		{
			MenuMapMode = SavedMenuMode;
			// Set to a fixed value rather than a saved one, so the offline test does not leak into
			// later tests.
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}
		void AddWeapon(const TCHAR* Name)
		{
			FLevelWeapon W;
			W.WeaponClassName = Name;
			Info->WeaponList.AddItem(W);
		}
		// Collects a list as "class name" strings in request order, so tests can check positions.
		// The named assets need not exist. A request with a null ClassName is written as "class".
		std::vector<std::string> Requests(EPrecacheList List, const TCHAR* MapName)
		{
			FURL URL(MapName);
			TArray<FPrecacheRequest> Out;
			GetPrecacheRequests(List, Level, URL, Out);
			std::vector<std::string> Names;
			for (INT i = 0; i < Out.Num; i++)
				Names.push_back(std::string(Out[i].ClassName ? Out[i].ClassName : "class") + " " + Out[i].Name);
			return Names;
		}
		static bool Has(const std::vector<std::string>& List, const std::string& Entry)
		{
			for (const std::string& E : List)
				if (E == Entry)
					return true;
			return false;
		}
	};
}

TEST_F(PrecacheLists, AMultiplayerMapTakesTheWeaponAndSoundListsAndTheMenuMapOnlySoundsAndLobby)
{
	AddWeapon("jexInventory.WeapDEK98_Sniper");
	MenuMapMode = 0;
	const auto Weapons = Requests(PRECACHE_MultiplayerWeapons, "Skr_Harbour");
	// Eight fixed entries, then two for the sniper rifle: its view mesh at 8 and its crosshair at
	// 9.
	ASSERT_EQ(Weapons.size(), 10u);
	EXPECT_EQ(Weapons[0], "class jexInventory.UsableGermanHandGrenadeMP");
	EXPECT_EQ(Weapons[4], "Sound s_npc_weapon_us.us_grenade");
	EXPECT_EQ(Weapons[8], "LodMesh K_view_model_de.view_k98");
	EXPECT_EQ(Weapons[9], "LodMesh K_view_model_de.view_k98_crosshair");
	const auto Sounds = Requests(PRECACHE_MultiplayerSounds, "MP_Dock");
	// The first 20 entries are fixed: 2, then 4, then 14 at indices 6 to 19. The rifle's 6 sounds
	// follow at 20 to 25.
	ASSERT_EQ(Sounds.size(), 2u + 4u + 14u + 6u);
	EXPECT_EQ(Sounds[6], "Sound MP_PLAYER_US_A.ASSAULT");
	EXPECT_EQ(Sounds[19], "Sound MP_PLAYER_DE_A.FIRETEAM");
	EXPECT_EQ(Sounds.back(), "Sound W_K98MAUSER.fire");
	EXPECT_EQ(Requests(PRECACHE_LobbyMenuClasses, "MP_Dock").size(), 2u);
	const auto Characters = Requests(PRECACHE_CharacterAssets, "MP_Dock");
	EXPECT_EQ(Characters.size(), 10u);
	EXPECT_TRUE(Requests(PRECACHE_MultiplayerWeapons, "Beach").empty()) << "neither skr_ nor mp_";
	EXPECT_TRUE(Requests(PRECACHE_MultiplayerSounds, "Beach").empty());

	// Booted into the menu map: the sounds and lobby menus only.
	MenuMapMode = 1;
	EXPECT_TRUE(Requests(PRECACHE_MultiplayerWeapons, "Menumap01?skr_").empty());
	EXPECT_TRUE(Requests(PRECACHE_CharacterAssets, "skr_Harbour").empty());
	EXPECT_EQ(Requests(PRECACHE_MultiplayerSounds, "skr_Harbour"), Sounds);
	EXPECT_EQ(Requests(PRECACHE_LobbyMenuClasses, "Menumap01").size(), 2u);

	// The city maps add the view hand texture.
	MenuMapMode = 0;
	const auto City = Requests(PRECACHE_CharacterAssets, "M05_CityFighting");
	// Ten entries as for MP_Dock, plus the texture, which comes first and shifts the others by
	// one.
	ASSERT_EQ(City.size(), 11u);
	EXPECT_EQ(City[0], "Texture T_View_model_de.View_weapons.view_hand");
	EXPECT_EQ(City.back(), "class jexCharacters.InWorldSoldierIconUS");
}

TEST_F(PrecacheLists, TheFirstMatchingRowGivesAWeaponsAssets)
{
	// The carbine is not the M1 rifle; an unknown weapon loads nothing;
	// matching ignores case.
	AddWeapon("jexInventory.WeapUSM1Carbine");
	AddWeapon("jexInventory.WeapUSBazooka");
	AddWeapon("JEXINVENTORY.WEAPUSM1_GARAND");
	const auto Meshes = Requests(PRECACHE_MultiplayerWeapons, "mp_x");
	// Eight fixed, two for the carbine at 8 and 9, none for the bazooka, two for the Garand at 10
	// and 11. The unknown weapon leaves no gap.
	ASSERT_EQ(Meshes.size(), 8u + 2u + 2u);
	EXPECT_EQ(Meshes[8], "LodMesh K_view_model_us.view_m1_carbine");
	EXPECT_EQ(Meshes[10], "LodMesh K_view_model_us.view_m1");
	const auto Sounds = Requests(PRECACHE_MultiplayerSounds, "mp_x");
	// Twenty fixed, then seven carbine sounds at 20 to 26 and five Garand sounds from 27.
	ASSERT_EQ(Sounds.size(), 20u + 7u + 5u);
	EXPECT_EQ(Sounds[20], "Sound W_M1CARBINE.BREECHPULL");
	EXPECT_EQ(Sounds[27], "Sound W_M1GARAND.BREECH_PULL");
	EXPECT_TRUE(Has(Sounds, "Sound W_M1GARAND.fire"));
	EXPECT_TRUE(Has(Meshes, "LodMesh K_view_model_us.view_m1_carbine_crosshair"));

	// An empty weapon list leaves the fixed parts.
	Info->WeaponList.Empty();
	EXPECT_EQ(Requests(PRECACHE_MultiplayerWeapons, "mp_x").size(), 8u);
	EXPECT_EQ(Requests(PRECACHE_MultiplayerSounds, "mp_x").size(), 20u);
}

TEST_F(PrecacheLists, TheOfflineBuildHasOnlyTheSoundList)
{
	BuildConfig = BUILD_Offline;
	// Not booted into the menu map, since that alone would empty the character and weapon lists
	// and hide the effect of the build.
	MenuMapMode = 0;
	EXPECT_TRUE(Requests(PRECACHE_LobbyMenuClasses, "mp_x").empty());
	EXPECT_TRUE(Requests(PRECACHE_CharacterAssets, "mp_x").empty());
	EXPECT_TRUE(Requests(PRECACHE_MultiplayerWeapons, "mp_x").empty());
	EXPECT_EQ(Requests(PRECACHE_MultiplayerSounds, "mp_x").size(), 20u);
}

TEST_F(PrecacheLists, WhatLoadsIsKeptAndWhatDoesNotIsSkipped)
{
	// The lobby class exists; the other one does not.
	UPackage* Gui = UObject::CreatePackage(nullptr, "GUI");
	UClass* Lobby = MakeScriptClass(Gui, "psp_MPLobby", UObject::GetClassObject());
	FinishScriptClass(Lobby);
	// Cleared after the class is finished, so finding the flag set below shows that the precache
	// call set it.
	Lobby->Flags &= ~(DWORD)OF_Native;
	PrecacheLobbyMenuClasses(Level, FURL("Menumap01"));
	EXPECT_TRUE(Lobby->Flags & OF_Native) << "kept from garbage collection";
	// The failed request must not leave a class behind under that name.
	EXPECT_EQ(FindObject<UClass>(ANY_PACKAGE, "psp_MPLobbyServer"), nullptr);
	// No object class of the lists is known: nothing loads, nothing fails.
	AddWeapon("jexInventory.WeapUSBar");
	// These two calls have no expectations after them: the test passes if they return normally
	// with the assets absent.
	PrecacheMultiplayerSounds(Level, FURL("mp_x"));
	PrecacheCharacterAssets(Level, FURL("mp_x"));
}
