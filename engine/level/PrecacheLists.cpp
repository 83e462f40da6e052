/*
 * Builds lists of classes and assets by name for the lobby, characters and multiplayer maps, loads
 * them ahead of use and marks them so that a purge keeps them. The Precache functions go through
 * LoadList, which has GetPrecacheRequests fill a request array from the list kind, the build, the
 * map name and the level's weapon list, then hands the requests to Load one by one. Gathering
 * loads nothing itself, so a list can be examined without its assets.
 */
#include "engine/level/PrecacheLists.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"

namespace
{
	// Load flags of a precached class and object.
	constexpr DWORD PrecacheClassLoadFlags = 0x2002;
	constexpr DWORD PrecacheObjectLoadFlags = 0x2;
	// The keep flag: objects that carry it are never purged.
	constexpr DWORD KeepFlag = OF_Native;

	const TCHAR* const Texture = "Texture";
	const TCHAR* const LodMesh = "LodMesh";
	const TCHAR* const MeshAnimation = "MeshAnimation";
	const TCHAR* const Sound = "Sound";

	// A null ClassName asks for the class called Name itself, anything else for an object of that
	// class.
	void Add(TArray<FPrecacheRequest>& Out, const TCHAR* ClassName, const TCHAR* Name) { Out.AddItem(FPrecacheRequest{ClassName, Name}); }
	template<INT N> void AddAll(TArray<FPrecacheRequest>& Out, const TCHAR* ClassName, const TCHAR* const (&Names)[N])
	{
		for (const TCHAR* Name : Names)
			Add(Out, ClassName, Name);
	}

	// The text may stand anywhere in the map name, and letter case is ignored. A null map name is
	// replaced first, so the search gets a real string.
	bool MapNameHas(const FURL& URL, const TCHAR* Text) { return StrFindNoCase(*URL.Map ? *URL.Map : "", Text) != nullptr; }
	bool IsMultiplayerMap(const FURL& URL) { return MapNameHas(URL, "skr_") || MapNameHas(URL, "mp_"); }

	// The weapon-keyed tables: the first row whose class name occurs in a
	// weapon-list entry gives that weapon's assets. The names with a
	// trailing underscore keep the M1 rifle apart from the M1 carbine.
	struct FWeaponRow
	{
		const TCHAR* Weapon;
		// Shorter rows leave null entries at the end. The longest sound rows fill all nine slots,
		// so a reader has to test each slot and cannot rely on a closing null.
		const TCHAR* Assets[9];
	};
	const FWeaponRow WeaponMeshes[] = {
		{"jexInventory.WeapDEK98_", {"K_view_model_de.view_k98", "K_view_model_de.view_k98_crosshair"}},
		{"jexInventory.WeapDEFG42_", {"K_view_weapons.view_fg42", "K_view_weapons.view_fg42_crosshair"}},
		{"jexInventory.WeapDESTG44_", {"K_view_model_de.view_stg44", "K_view_model_de.view_stg44_crosshair"}},
		{"jexInventory.WeapDEMP40_", {"K_view_model_de.view_mp40", "K_view_model_de.view_mp40_crosshair"}},
		{"jexInventory.WeapUSM1_", {"K_view_model_us.view_m1", "K_view_model_us.view_m1_crosshair"}},
		{"jexInventory.WeapUSThompson", {"K_view_model_us.view_thompson", "K_view_model_us.view_thompson_crosshair"}},
		{"jexInventory.WeapUSM3A1", {"K_view_weapons.view_m3a1", "K_view_weapons.view_m3a1_crosshair"}},
		{"jexInventory.WeapUSM1Carbine", {"K_view_model_us.view_m1_carbine", "K_view_model_us.view_m1_carbine_crosshair"}},
		{"jexInventory.WeapUSSpringfield", {"K_view_model_us.view_springfield", "K_view_model_us.view_springfield_crosshair"}},
		{"jexInventory.WeapUSBar", {"K_view_model_us.view_bar", "K_view_model_us.view_bar_crosshair"}},
	};
	// Has the same ten weapon keys as WeaponMeshes; a new weapon needs a row in both to get its
	// meshes and its sounds.
	const FWeaponRow WeaponSounds[] = {
		{"jexInventory.WeapDEK98_",
			{"W_K98MAUSER.boltclose", "W_K98MAUSER.boltlock", "W_K98MAUSER.boltopen", "W_K98MAUSER.clipinsert", "W_K98MAUSER.dryfire",
				"W_K98MAUSER.fire"}},
		{"jexInventory.WeapDEFG42_",
			{"W_FG42.BREECH_PULL", "W_FG42.BREECH_RELEASE", "W_FG42.mag_eject", "W_FG42.mag_insert", "W_FG42.mag_lock", "W_FG42.FireLoop",
				"W_FG42.FIRELOOPEND", "W_FG42.Stop_FireLoop"}},
		{"jexInventory.WeapDESTG44_",
			{"W_stg44D.BREECHPULL", "W_stg44D.BREECHRELEASE", "W_stg44D.dryfire", "W_stg44D.maginsert", "W_stg44D.maglock",
				"W_stg44D.magrelease", "W_stg44D.fireloop", "W_stg44D.fireloopend", "W_stg44D.fireloop_StopNGo"}},
		{"jexInventory.WeapDEMP40_",
			{"W_MP40D.BREECHPULL", "W_MP40D.BREECHRELEASE", "W_MP40D.dryfire", "W_MP40D.MAGINSERT", "W_MP40D.MAGLOCK", "W_MP40D.magrelease",
				"W_MP40D.FireLoop", "W_MP40D.FireLoopEnd", "W_MP40D.FireLoop_StopNGo"}},
		{"jexInventory.WeapUSM1_",
			{"W_M1GARAND.BREECH_PULL", "W_M1GARAND.breech_release", "W_M1GARAND.CLIP_EJECT", "W_M1GARAND.DRYFIRE", "W_M1GARAND.fire"}},
		{"jexInventory.WeapUSThompson",
			{"W_Thompson.FIRELOOP", "W_Thompson.FIRELOOPEND", "W_Thompson.FireLoop_StopNGo", "W_Thompson.dryfire", "W_Thompson.MAG_EJECT",
				"W_Thompson.MAG_INSERT", "W_Thompson.MAG_LOCK"}},
		{"jexInventory.WeapUSM3A1",
			{"W_M3A1.FireLoop", "W_M3A1.FIRELOOP_END", "W_M3A1.FIRELOOP_StopNGo", "W_M3A1.DryFire", "W_M3A1.mag_eject", "W_M3A1.mag_insert",
				"W_M3A1.mag_lock", "W_M3A1.mag_unlock"}},
		{"jexInventory.WeapUSM1Carbine",
			{"W_M1CARBINE.BREECHPULL", "W_M1CARBINE.BREECHRELEASE", "W_M1CARBINE.dryfire", "W_M1CARBINE.Fire", "W_M1CARBINE.mageject",
				"W_M1CARBINE.maginsert", "W_M1CARBINE.maglock"}},
		{"jexInventory.WeapUSSpringfield",
			{"W_SPRINGFIELD.BOLTLIFT", "W_SPRINGFIELD.boltlock", "W_SPRINGFIELD.BOLTPULL", "W_SPRINGFIELD.BOLTPUSH", "W_SPRINGFIELD.dryfire",
				"W_SPRINGFIELD.fire", "W_SPRINGFIELD.INSERTBULLET"}},
		{"jexInventory.WeapUSBar", {"W_BAR.dryfire", "W_BAR.Fire", "W_BAR.mageject", "W_BAR.maginsert"}},
	};

	// For each entry of the level info's weapon list, the assets of the
	// first matching row.
	template<INT N> void AddWeaponAssets(ULevel* Level, const FWeaponRow (&Rows)[N], const TCHAR* ClassName, TArray<FPrecacheRequest>& Out)
	{
		// Without a level or its info nothing is added, and the caller's fixed requests still
		// stand.
		ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
		if (!Info)
			return;
		for (INT w = 0; w < Info->WeaponList.Num; w++)
		{
			const TCHAR* Entry = *Info->WeaponList[w].WeaponClassName ? *Info->WeaponList[w].WeaponClassName : "";
			// An entry naming WeapUSM1Carbine fails the WeapUSM1_ row, having no underscore after
			// M1, and goes on to its own row.
			for (const FWeaponRow& Row : Rows)
				if (StrFindNoCase(Entry, Row.Weapon))
				{
					for (const TCHAR* Asset : Row.Assets)
						if (Asset)
							Add(Out, ClassName, Asset);
					// Leaves the row search only; the next weapon entry starts again at the first
					// row. A weapon listed twice is requested twice.
					break;
				}
		}
	}

	void Load(const FPrecacheRequest& Request)
	{
		UObject* Object = nullptr;
		// A request of null and GUI.psp_MPLobby loads that class by name. For Sound and
		// Player.zoomin the class Sound must already be in memory; when it is not found, the
		// request is dropped without an error.
		if (!Request.ClassName)
			Object = UObject::LoadClassByName(UObject::GetClassObject(), nullptr, Request.Name, nullptr, PrecacheClassLoadFlags, nullptr);
		else if (UClass* Class = FindObject<UClass>(ANY_PACKAGE, Request.ClassName))
			Object = UObject::LoadObjectByName(Class, nullptr, Request.Name, nullptr, PrecacheObjectLoadFlags, nullptr);
		// A failed load leaves nothing to mark, and the next request carries on. Nothing here
		// clears the flag again.
		if (Object)
			Object->Flags |= KeepFlag;
	}

	void LoadList(EPrecacheList List, ULevel* Level, const FURL& URL)
	{
		TArray<FPrecacheRequest> Requests;
		GetPrecacheRequests(List, Level, URL, Requests);
		for (INT i = 0; i < Requests.Num; i++)
			Load(Requests[i]);
	}
}

// Appends to Out without emptying it, so a caller may collect several lists in one array.
void GetPrecacheRequests(EPrecacheList List, ULevel* Level, const FURL& URL, TArray<FPrecacheRequest>& Out)
{
	// The offline build gets requests for the multiplayer sounds alone; for the other lists Out
	// comes back untouched.
	if (IsOfflineBuild() && List != PRECACHE_MultiplayerSounds)
		return;
	switch (List)
	{
	case PRECACHE_LobbyMenuClasses:
		Add(Out, nullptr, "GUI.psp_MPLobby");
		Add(Out, nullptr, "GUI.psp_MPLobbyServer");
		break;
	case PRECACHE_CharacterAssets:
		// In menu map mode the character list adds nothing; the multiplayer sound list below does
		// not look at this mode.
		if (MenuMapMode)
			break;
		if (MapNameHas(URL, "CITYFIGHTING"))
			Add(Out, Texture, "T_View_model_de.View_weapons.view_hand");
		// Later case labels may jump over static arrays of constants; automatic ones with
		// initialisers would need a block of their own.
		static const TCHAR* const CharacterMeshes[] = {"K_character_us.us_para_body", "K_character_us.us_head_mp", "K_character_de.de_infantry_body",
			"K_character_de.de_para_head_vosk", "K_character_de.de_head_mp", "K_character_de.de_infantry_kelder"};
		AddAll(Out, LodMesh, CharacterMeshes);
		static const TCHAR* const CharacterAnimations[] = {"a_corner_city.a_corner_city", "a_corner_standard.a_hold_rifle", "a_hold_mp.a_hold_rifle"};
		AddAll(Out, MeshAnimation, CharacterAnimations);
		Add(Out, nullptr, "jexCharacters.InWorldSoldierIconUS");
		break;
	case PRECACHE_MultiplayerWeapons:
		if (MenuMapMode || !IsMultiplayerMap(URL))
			break;
		static const TCHAR* const Grenades[] = {"jexInventory.UsableGermanHandGrenadeMP", "jexInventory.UsableGermanHandGrenade",
			"jexInventory.UsableUSHandGrenadeMP", "jexInventory.UsableUSHandGrenade"};
		AddAll(Out, nullptr, Grenades);
		Add(Out, Sound, "s_npc_weapon_us.us_grenade");
		Add(Out, Sound, "s_military_de_PS2.stick_grenade");
		Add(Out, nullptr, "jexCharacters.VoiceTypeMPDEA");
		Add(Out, nullptr, "jexCharacters.VoiceTypeMPUSA");
		AddWeaponAssets(Level, WeaponMeshes, LodMesh, Out);
		break;
	case PRECACHE_MultiplayerSounds:
		if (!IsMultiplayerMap(URL))
			break;
		// These two are also in the weapon list, but that one adds nothing in an offline build or
		// in menu map mode, which leaves this as their only request there.
		Add(Out, nullptr, "jexCharacters.VoiceTypeMPDEA");
		Add(Out, nullptr, "jexCharacters.VoiceTypeMPUSA");
		static const TCHAR* const PlayerSounds[] = {"D_Tallis.Pain", "D_Tallis.death", "Player.zoomin", "Player.zoomout"};
		AddAll(Out, Sound, PlayerSounds);
		// The squad orders of both sides' voice packages.
		static const TCHAR* const SquadOrders[] = {"MP_PLAYER_US_A.ASSAULT", "MP_PLAYER_US_A.MOVE", "MP_PLAYER_US_A.FALLIN", "MP_PLAYER_US_A.FALLOUT",
			"MP_PLAYER_US_A.Fire", "MP_PLAYER_US_A.MOVEMENTTEAM", "MP_PLAYER_US_A.FIRETEAM", "MP_PLAYER_DE_A.ASSAULT", "MP_PLAYER_DE_A.MOVE",
			"MP_PLAYER_DE_A.FALLIN", "MP_PLAYER_DE_A.FALLOUT", "MP_PLAYER_DE_A.Fire", "MP_PLAYER_DE_A.MOVEMENTTEAM",
			"MP_PLAYER_DE_A.FIRETEAM"};
		AddAll(Out, Sound, SquadOrders);
		AddWeaponAssets(Level, WeaponSounds, Sound, Out);
		break;
	}
}

// Level and URL do not influence this list: an online build gets the same two classes whatever
// they hold.
void PrecacheLobbyMenuClasses(ULevel* Level, const FURL& URL)
{
	LoadList(PRECACHE_LobbyMenuClasses, Level, URL);
}

void PrecacheCharacterAssets(ULevel* Level, const FURL& URL)
{
	LoadList(PRECACHE_CharacterAssets, Level, URL);
}

// The level info's weapon list has to be filled before this call, or only the fixed part of the
// list is loaded.
void PrecacheMultiplayerWeapons(ULevel* Level, const FURL& URL)
{
	LoadList(PRECACHE_MultiplayerWeapons, Level, URL);
}

// The one entry of the four that requests something in an offline build, given a multiplayer map
// name.
void PrecacheMultiplayerSounds(ULevel* Level, const FURL& URL)
{
	LoadList(PRECACHE_MultiplayerSounds, Level, URL);
}
