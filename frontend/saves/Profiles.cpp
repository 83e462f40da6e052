// The profile side of the manager: the profile list, new profiles from
// the template "DefUser", loading one into the engine's configuration,
// storing the player's changes back and deleting one.
#include "frontend/saves/LoadSaveManager.h"
#include "core/base/BuildConfig.h"
#include "core/base/OutputDevice.h"
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "core/files/FileManager.h"
#include "engine/actor/LevelRecords.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"

namespace
{
	// The profile's name given to the controller's script event
	// "UpdatePlayer"; nothing when the class has none or scripting is off.
	void SendUpdatePlayer(APlayerController* Controller, const FString& Name)
	{
		if (!Controller)
			return;
		UFunction* Event = Controller->FindScriptFunction(FName("UpdatePlayer", FNAME_Add));
		struct
		{
			FString Name;
		} Parms = {Name};
		// Parms holds one string and nothing more, so an event declared with larger parameters is
		// not called: it would read past the struct.
		if (Event && Event->ParamsSize <= (INT)sizeof(Parms))
			Controller->CallEvent(Event, &Parms);
	}

	APlayerController* ViewportController(UViewport* Viewport)
	{
		return Viewport ? Viewport->Actor : nullptr;
	}

	// The profile's inis are no names the cache admits by itself; they
	// are built here from plain names only.
	class FProfileIniScope
	{
	public:
		// The old value is kept, not assumed to be 0, so scopes can nest, and the destructor
		// restores it on every return path.
		FProfileIniScope() : Saved(AllowAnyConfigFile) { AllowAnyConfigFile = 1; }
		~FProfileIniScope() { AllowAnyConfigFile = Saved; }

	private:
		UBOOL Saved;
	};

	bool NameIs(const FString& A, const FString& B)
	{
		return StrCompareNoCase(*A, *B) == 0;
	}
}

INT ULoadSaveManager::AddProfile(const TCHAR* Name, UBOOL CopyToSystem)
{
	if (IsOfflineBuild() || !IsPlainProfileName(Name))
		return -1;
	FProfileEntry* Entry = new (Profiles.AddNew()) FProfileEntry();
	Entry->Name = Name;
	Entry->UserIni = GetProfileIniName(Name, 0);
	Entry->Folder = GetProfileDirectory(Name);
	Entry->SystemIni = GetProfileIniName(Name, 1);
	const INT Index = Profiles.Num - 1;
	// The profile is its user ini: a system ini whose copy failed goes.
	if (CopyToSystem && !CopyFile(*Entry->SystemIni, *Entry->UserIni))
		GlobalFileManager->Delete(*Profiles[Index].SystemIni, 0, 0);
	// The index is valid even when the copy to the system ini failed; the entry stays listed.
	return Index;
}

void ULoadSaveManager::ForgetProfile(INT Index)
{
	if (Index >= 0 && Index < Profiles.Num)
		Profiles.Remove(Index);
}

UBOOL ULoadSaveManager::CopyFile(const TCHAR* Dest, const TCHAR* Src)
{
	return GlobalFileManager && GlobalFileManager->Copy(Dest, Src, 1, 0, 0, 0, nullptr) == COPY_OK;
}

UBOOL ULoadSaveManager::NewProfile(const TCHAR* Name)
{
	FProfileIniScope Inis;
	if (IsOfflineBuild())
		return 1;
	// No copy to the system ini yet, because a new profile has no user ini. Here the order is
	// reversed: the template becomes the system ini, which is completed and then copied to the
	// user ini.
	const INT Index = AddProfile(Name, 0);
	if (Index < 0)
		return 0;
	const FString SystemIni = Profiles[Index].SystemIni;
	if (!GlobalFileManager->MakeDirectory(*Profiles[Index].Folder, 1) ||
		!CopyFile(*SystemIni, *GetProfileIniName("DefUser", 1)))
	{
		ForgetProfile(Index);
		return 0;
	}
	const TCHAR* MenuClass = "";
	if (UGameEngine* Engine = Client ? Cast<UGameEngine>(Client->Engine) : nullptr)
		MenuClass = *Engine->DefaultMenu;
	// With the menu map "Entry" and the menu class "A.B" this stores "Entry?Menu=A.B"; without a
	// game engine the part after "Menu=" stays empty.
	GlobalConfigCache->SetString("URL", "LocalMap", *FString::Printf("%s?Menu=%s", *FURL::Defaults.MenuMap, MenuClass), *SystemIni);
	FURL URL;
	WriteDefaultPlayer(*SystemIni, URL, Name);
	// The values set above are in the cache, and CopyFile works on files, so they must be written
	// out before the copy.
	GlobalConfigCache->Flush(0, *SystemIni);
	if (!CopyFile(*Profiles[Index].UserIni, *SystemIni))
	{
		ForgetProfile(Index);
		return 0;
	}
	return 1;
}

void ULoadSaveManager::WriteDefaultPlayer(const TCHAR* IniFile, FURL& URL, const TCHAR* Name)
{
	// URL is the caller's and is changed: it takes the section's options and then the new name.
	// For the name "Bob" the option is "Name=Bob", and reading it back by "Name=" gives "Bob".
	URL.LoadOptionsFromConfig("DefaultPlayer", IniFile);
	URL.AddOption(*(FString("Name=") + Name));
	// Only the name goes back into the section.
	GlobalConfigCache->SetString("DefaultPlayer", "Name", URL.GetOption("Name=", ""), IniFile);
}

UBOOL ULoadSaveManager::LoadProfile(INT Index, INT Gamepad)
{
	FProfileIniScope Inis;
	if (IsOfflineBuild())
		return 1;
	if (Index < 0 || Index >= Profiles.Num)
		return 0;
	GlobalConfigCache->Flush(1, nullptr);
	// Only a load for the whole engine replaces the current user ini. If that copy fails, nothing
	// is applied; a load for one pad leaves the file alone.
	if (Gamepad == -1 && !CopyFile(*GetProfileIniName("User", 1), *Profiles[Index].SystemIni))
		return 0;
	return ApplyProfile(Index, Gamepad);
}

UBOOL ULoadSaveManager::ApplyProfile(INT Index, INT Gamepad)
{
	if (Index < 0 || Index >= Profiles.Num)
		return 0;
	// Copies, so that nothing below depends on the entry keeping its place in Profiles while
	// configuration loads and script events run.
	const FString SystemIni = Profiles[Index].SystemIni;
	const FString Name = Profiles[Index].Name;
	if (Gamepad != -1)
	{
		// One local player: the first viewport on that pad.
		UViewport* Found = nullptr;
		for (INT i = 0; Client && i < Client->Viewports.Num && !Found; i++)
			if (Client->Viewports[i] && Client->Viewports[i]->PadIndex == Gamepad)
				Found = Client->Viewports[i];
		APlayerController* Controller = ViewportController(Found);
		if (Controller && Found->Input)
		{
			GlobalConfigCache->Flush(1, *SystemIni);
			Controller->LoadConfig(0, nullptr, *SystemIni);
			if (Controller->PlayerInput)
				Controller->PlayerInput->LoadConfig(0, nullptr, *SystemIni);
			Found->Input->LoadConfig(0, nullptr, *SystemIni);
			SendUpdatePlayer(Controller, Name);
		}
		// Also the answer when no viewport uses that pad.
		return 1;
	}
	// The whole engine.
	GlobalConfigCache->Flush(1, *SystemIni);
	// The map defaults and the player name come first, so that the objects reloaded below find the
	// section already naming this profile.
	FURL::LoadMapDefaults(*SystemIni);
	if (UGameEngine* Engine = Client ? Cast<UGameEngine>(Client->Engine) : nullptr)
		WriteDefaultPlayer(*SystemIni, Engine->LastTravelURL, *Name);
	// The count is read again on each pass, so objects made during the reload are visited too;
	// empty slots are skipped.
	for (INT i = 0; i < GetObjectCount(); i++)
		if (UObject* Object = GetObjectAt(i))
			Object->LoadConfig(0, nullptr, *SystemIni);
	if (Client && Client->Viewports.Num > 0)
		SendUpdatePlayer(ViewportController(Client->Viewports[0]), Name);
	return 1;
}

UViewport* ULoadSaveManager::FindProfileViewport(const TCHAR* Name)
{
	for (INT i = 0; Client && i < Client->Viewports.Num; i++)
		if (APlayerController* Controller = ViewportController(Client->Viewports[i]))
			if (NameIs(Controller->ProfileName, Name))
				return Client->Viewports[i];
	return nullptr;
}

UBOOL ULoadSaveManager::UpdateNamedProfile(INT Index)
{
	FProfileIniScope Inis;
	if (IsOfflineBuild())
		return 1;
	if (Index < 0 || Index >= Profiles.Num)
		return 0;
	const FProfileEntry Entry = Profiles[Index];
	UViewport* Viewport = FindProfileViewport(*Entry.Name);
	// The changes to store live in a player's objects, so a profile nobody plays has nothing to
	// save and answers 0.
	if (!Viewport)
		return 0;
	// Not null: FindProfileViewport returns only viewports that have a controller.
	APlayerController* Controller = ViewportController(Viewport);
	Controller->SaveConfig(0x4000, *Entry.SystemIni);
	if (Viewport->Input)
		Viewport->Input->SaveConfig(0x4000, *Entry.SystemIni);
	if (Controller->PlayerInput)
		Controller->PlayerInput->SaveConfig(0x4000, *Entry.SystemIni);
	// Written out first, since the copies below take the system ini from disk.
	GlobalConfigCache->Flush(0, *Entry.SystemIni);
	if (!CopyFile(*Entry.UserIni, *Entry.SystemIni))
		return 0;
	// The first viewport's profile is also the engine's current configuration, so the current user
	// ini must follow, and that copy decides the answer. A profile on another viewport leaves it
	// unchanged.
	if (Client->Viewports.Num > 0 && Client->Viewports[0] == Viewport)
		return CopyFile(*GetProfileIniName("User", 1), *Entry.SystemIni);
	return 1;
}

UBOOL ULoadSaveManager::DeleteProfile(INT Index, UBOOL IsCurrent, UBOOL Flush)
{
	FProfileIniScope Inis;
	(void)IsCurrent;
	if (IsOfflineBuild())
		return 1;
	// A profile that is not in the list counts as deleted, unlike in LoadProfile, where a bad
	// index answers 0.
	if (Index < 0 || Index >= Profiles.Num)
		return 1;
	const FProfileEntry Entry = Profiles[Index];
	// The cache lets go of the ini before the file is deleted, so that a later flush does not
	// write it back.
	if (Flush)
		GlobalConfigCache->Detach(*Entry.SystemIni);
	GlobalFileManager->Delete(*Entry.SystemIni, 0, 0);
	// The user ini is the profile, so its deletion alone decides the answer. The entry leaves the
	// list either way, and later indexes move down by one.
	const UBOOL Deleted = GlobalFileManager->Delete(*Entry.UserIni, 0, 0);
	ForgetProfile(Index);
	return Deleted;
}

FString ULoadSaveManager::GetCurrentPlayer()
{
	FProfileIniScope Inis;
	FURL URL;
	// The name comes from the current user ini, not from the controllers, so it is the one last
	// stored there.
	URL.LoadOptionsFromConfig("DefaultPlayer", *GetProfileIniName("User", 1));
	return FString(URL.GetOption("Name=", ""));
}

FString ULoadSaveManager::ListProfiles(UBOOL Unique)
{
	FString List;
	for (INT i = 0; i < Profiles.Num; i++)
	{
		// With profiles A, B and C and B in use, Unique gives "A,C"; otherwise the list is
		// "A,B,C".
		if (Unique && IsProfileInUse(i))
			continue;
		if (List.Len())
			List += ",";
		List += Profiles[i].Name;
	}
	return List;
}

INT ULoadSaveManager::FindProfile(const TCHAR* Name)
{
	if (!Name || !*Name)
		return -1;
	for (INT i = 0; i < Profiles.Num; i++)
		if (StrCompareNoCase(*Profiles[i].Name, Name) == 0)
			return i;
	return -1;
}

UBOOL ULoadSaveManager::IsProfileInUse(INT Index)
{
	return Index >= 0 && Index < Profiles.Num && FindProfileViewport(*Profiles[Index].Name) != nullptr;
}

UManifest* ULoadSaveManager::GetManifest()
{
	if (IsOfflineBuild())
		return nullptr;
	if (ListsBuilt)
		return Manifest;
	// Set before the work, so the lists are built at most once: a later call, or one made while
	// they are being built, returns Manifest at once.
	ListsBuilt = 1;
	if (!GlobalFileManager)
		return nullptr;
	// Folder names come from the disk: one that is no plain name stays
	// out of the lists.
	auto Plain = [](const FString& Folder, const TCHAR* What) {
		if (IsPlainProfileName(*Folder))
			return true;
		GlobalWarn->Logf("The %s folder \"%s\" is left out: its name is not a plain name", What, *Folder);
		return false;
	};
	const TArray<FString> ProfileFolders = GlobalFileManager->FindFiles(*(GetProfilesDirectory() + "*"), 0, 1);
	// Each system ini is overwritten from its user ini here, so changes that never reached the
	// user ini do not survive into this run.
	for (const FString& Folder : ProfileFolders)
		if (Plain(Folder, "profile"))
			AddProfile(*Folder, 1);
	// The profiles found above stay listed even when the saves folder cannot be made.
	if (!GlobalFileManager->MakeDirectory(*GetSavesDirectory(), 0))
		return nullptr;
	const TArray<FString> SaveFolders = GlobalFileManager->FindFiles(*(GetSavesDirectory() + "*"), 0, 1);
	for (const FString& Folder : SaveFolders)
	{
		if (!Manifest || !Plain(Folder, "save"))
			continue;
		Manifest->ManifestEntries.AddZeroed();
		// The entry must exist before it is filled, because UpdateSaveEntry takes its index: the
		// last one, just added.
		UpdateSaveEntry(Manifest->ManifestEntries.Num - 1, *Folder);
	}
	return Manifest;
}
