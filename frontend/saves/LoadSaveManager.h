#pragma once
#include "core/object/CoreClasses.h"

class UClient;
class UManifest;
class UViewport;
struct FSaveGameEntry;

// One profile: its name and its three places. The user ini inside the
// profile's folder is the profile; the system ini is its working copy,
// which loading the profile reloads the engine's configuration from.
struct FProfileEntry
{
	FString Name;
	FString UserIni;
	FString Folder;
	FString SystemIni;
};

// The profile and save-game manager: the client makes one from the class
// "ini:Engine.Engine.LoadSaveManager" names, initialises it with itself and
// offers it every command the client's own commands do not take; it
// answers "LOADSAVE". It keeps two lists, built by the first GetManifest of
// the process: the profiles (the folders of "../Profiles/") and the saved
// games (the folders of "../Saves/", each holding the package file
// "SP_SAVE_GAME"). At most one save package is in memory at a time: the
// package object "SP_SAVE_GAME".
//
// Names reach paths here from the console, the command line, script and
// the folder names on disk. A name becomes a path only when it is a plain
// name (IsPlainProfileName); any other name answers as a profile or save
// that does not exist. The save list's entry "#TEMP#" never becomes a
// path.
//
// In the offline build only construction, Init, serialisation,
// destruction and the path builders work; every other operation answers
// a fixed value and touches nothing, and "LOADSAVE" is not handled.
class ULoadSaveManager : public USubsystem
{
	DECLARE_CLASS(ULoadSaveManager, USubsystem, UObject)
public:
	// The save list; made by Init, owned here.
	UManifest* Manifest = nullptr;
	UClient* Client = nullptr;
	// "Engine.ProfileBase", or null: the class of a saved game's main
	// object. Looked up when a save is first read (GetProfileClass).
	UClass* ProfileClass = nullptr;
	UBOOL ProfileClassLooked = 0;
	TArray<FProfileEntry> Profiles;

	// The manager most recently initialised, and whether the lists have
	// been built (set by the first GetManifest, never cleared).
	static ULoadSaveManager* Current;
	static UBOOL ListsBuilt;
	// The flags of the save list and of the objects made in a save
	// package (public: a save package's top-level objects are saved by
	// it). Kept alive while the package is loaded by the manager's
	// reference report, not by a flag.
	static constexpr DWORD SaveObjectFlags = OF_Importable;

	ULoadSaveManager() {}
	~ULoadSaveManager() override;
	void Serialize(FArchive& Ar) override;
	void Destroy() override;

	virtual void Init(UClient* InClient);
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	virtual UObject* CreateSaveObject(UClass* Class, const TCHAR* Name);
	virtual UManifest* GetManifest();
	virtual void UpdateSaveEntry(INT Index, const TCHAR* Name);
	virtual UObject* LoadSavePackage(const TCHAR* Name);
	virtual UBOOL SaveSavePackage(INT Index, UBOOL New, const TCHAR* Name);
	virtual UBOOL DeleteSavePackage(INT Index, UBOOL KeepFile);
	virtual FString GetSaveFileName(const TCHAR* Name);
	virtual FString GetSavesDirectory();
	virtual FString GetSaveDirectory(const TCHAR* Name);
	virtual UBOOL NewProfile(const TCHAR* Name);
	virtual UBOOL LoadProfile(INT Index, INT Gamepad);
	virtual UBOOL UpdateNamedProfile(INT Index);
	virtual UBOOL DeleteProfile(INT Index, UBOOL IsCurrent, UBOOL Flush);
	virtual FString GetProfileDirectory(const TCHAR* Name);
	virtual INT AddProfile(const TCHAR* Name, UBOOL CopyToSystem);

	// Profiles.
	INT FindProfile(const TCHAR* Name);
	UBOOL IsProfileInUse(INT Index);
	FString ListProfiles(UBOOL Unique);
	UBOOL ApplyProfile(INT Index, INT Gamepad);
	FString GetCurrentPlayer();
	void WriteDefaultPlayer(const TCHAR* IniFile, class FURL& URL, const TCHAR* Name);
	UBOOL CopyFile(const TCHAR* Dest, const TCHAR* Src);
	FString GetProfilesDirectory();
	FString GetSystemDirectory();
	// The system ini of Name (System set) or its user ini.
	FString GetProfileIniName(const TCHAR* Name, UBOOL System);

	// Saved games.
	UBOOL UnloadSavePackage(INT Index);
	UBOOL IsSaveDirty(INT Index);
	// The first entry of that name (no case), else the list's length.
	INT FindSave(const TCHAR* Name);
	// Copies the engine's checkpoint file Number to the profile's copy
	// (Save set) or back; a missing source deletes the destination.
	UBOOL CopyCheckpoint(INT ProfileIndex, INT Number, UBOOL Save);
	UBOOL DeleteCheckpoint(INT ProfileIndex, INT Number);
	// The profile class, looked up once: at the first read of a save, not
	// at Init, which runs while the client starts, before the boot's maps
	// load (a damaged script package is then named by the load that needs
	// it first).
	UClass* GetProfileClass();
	// The loaded save package, or null.
	static UObject* FindSavePackage();
	// Reports the loaded save package and every object in it to reference
	// collection: nothing else refers to them.
	static void ReportSavePackage(FArchive& Ar);
	// The checkpoint copy of a profile: "<saves>NameSave<Number>.usa".
	FString GetCheckpointCopyName(const TCHAR* Name, INT Number);

	// The entry at Index, or null outside the list.
	FSaveGameEntry* SaveEntry(INT Index);
	INT SaveCount();
	// The viewport whose controller's profile name is Name (no case), or null.
	UViewport* FindProfileViewport(const TCHAR* Name);

private:
	// Removes the profile entry at Index.
	void ForgetProfile(INT Index);
	// Calls the script event "FillSavedGameInfo" of the save list.
	void FillSavedGameInfo(INT Index);
};

// Whether a profile or save name may become a path: 1 to 32 letters,
// digits, blanks, "_" or "-", and not (compared without case) the name of
// an ini the engine itself reads: "User", "DefUser", the module's system
// and user inis and "MissionLin".
bool IsPlainProfileName(const TCHAR* Name);

// Registers the manager class (package "Engine") and installs the link
// through which the client reaches managers
// (engine/game_engine/LoadSaveManagerLink.h). Idempotent.
UClass* RegisterLoadSaveManager();
