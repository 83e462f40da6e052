// The manager's life (made, initialised, serialised, destroyed), its
// paths and the names it lets become paths.
#include "frontend/saves/LoadSaveManager.h"
#include "core/base/BuildConfig.h"
#include "core/config/ConfigCache.h"
#include "core/files/DevicePaths.h"
#include "engine/actor/LevelRecords.h"
#include "engine/game_engine/LoadSaveManagerLink.h"
#include "platform/ImageSection.h"

#include <cctype>
#include <cstring>

IMPLEMENT_CLASS(ULoadSaveManager, "Engine", "LoadSaveManager", CF_Config | CF_Transient)

// In the memory image with the heap that holds the manager and its lists.
ENGINE_IMAGE_DATA ULoadSaveManager* ULoadSaveManager::Current = nullptr;
ENGINE_IMAGE_DATA UBOOL ULoadSaveManager::ListsBuilt = 0;

namespace
{
	// The name of an ini file without its folders and extension.
	FString IniBaseName(const FString& File)
	{
		const TCHAR* Start = *File;
		for (const TCHAR* P = *File; *P; P++)
			if (*P == '/' || *P == '\\' || *P == ':')
				Start = P + 1;
		FString Base(Start);
		for (INT i = Base.Len() - 1; i >= 0; i--)
			if (Base.Data[i] == '.')
			{
				Base = Base.Mid(0, i);
				break;
			}
		return Base;
	}
}

bool IsPlainProfileName(const TCHAR* Name)
{
	if (!Name || !*Name)
		return false;
	INT Length = 0;
	for (const TCHAR* P = Name; *P; P++, Length++)
	{
		const unsigned char C = (unsigned char)*P;
		if (Length >= 32 || !(isalnum(C) || C == ' ' || C == '_' || C == '-'))
			return false;
	}
	static const TCHAR* const EngineInis[] = {"User", "DefUser", "MissionLin"};
	for (const TCHAR* Ini : EngineInis)
		if (StrCompareNoCase(Name, Ini) == 0)
			return false;
	if (FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GlobalConfigCache))
	{
		const FString* Inis[] = {&Cache->SystemIni, &Cache->UserIni};
		for (const FString* Ini : Inis)
			if (Ini->Len() && StrCompareNoCase(Name, *IniBaseName(*Ini)) == 0)
				return false;
	}
	return true;
}

ULoadSaveManager::~ULoadSaveManager()
{
	Profiles.Empty();
}

void ULoadSaveManager::Serialize(FArchive& Ar)
{
	USubsystem::Serialize(Ar);
	// Reference collection keeps the save list alive.
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		UObject* List = Manifest;
		Ar.SerializeObjectRef(List);
		ReportSavePackage(Ar);
	}
}

void ULoadSaveManager::Destroy()
{
	if (Manifest)
	{
		Manifest->RemoveEntries(0, Manifest->ManifestEntries.Num);
		DeleteObject(Manifest);
	}
	Manifest = nullptr;
	ProfileClass = nullptr;
	ProfileClassLooked = 1;
	if (Current == this)
		Current = nullptr;
	USubsystem::Destroy();
	Profiles.Empty();
}

void ULoadSaveManager::Init(UClient* InClient)
{
	Client = InClient;
	Manifest = Cast<UManifest>(ConstructObject(UManifest::GetClassObject(), GetTransientPackage(), FName(), SaveObjectFlags));
	Current = this;
}

namespace
{
	// A folder of the data root ("../<Folder>/") as the file manager names
	// it. A development host's folder holds the System folder's files at
	// its top and the other folders inside it (no name leaves a device),
	// so there "../" is dropped and the System folder is the host's own.
	FString DataRootFolder(const TCHAR* Folder)
	{
		if (GetDataRoot() != DATA_ROOT_Host)
			return FString::Printf("../%s/", Folder);
		return StrCompareNoCase(Folder, "System") == 0 ? FString() : FString::Printf("%s/", Folder);
	}
}

UClass* ULoadSaveManager::GetProfileClass()
{
	if (!ProfileClassLooked)
	{
		ProfileClassLooked = 1;
		ProfileClass = Cast<UClass>(LoadObjectByName(UClass::GetClassObject(), nullptr, "Engine.ProfileBase", nullptr, 0));
	}
	return ProfileClass;
}

FString ULoadSaveManager::GetProfilesDirectory()
{
	return DataRootFolder("Profiles");
}

FString ULoadSaveManager::GetProfileDirectory(const TCHAR* Name)
{
	return GetProfilesDirectory() + Name + "/";
}

FString ULoadSaveManager::GetSystemDirectory()
{
	return DataRootFolder("System");
}

FString ULoadSaveManager::GetProfileIniName(const TCHAR* Name, UBOOL System)
{
	// The system ini of "User" is the engine's current user ini.
	if (System && StrCompareNoCase(Name, "User") == 0)
		if (FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GlobalConfigCache); Cache && Cache->UserIni.Len())
			return Cache->UserIni;
	return System ? GetSystemDirectory() + Name + ".ini" : GetProfileDirectory(Name) + "User.ini";
}

FString ULoadSaveManager::GetSavesDirectory()
{
	return DataRootFolder("Saves");
}

FString ULoadSaveManager::GetSaveDirectory(const TCHAR* Name)
{
	return GetSavesDirectory() + Name;
}

FString ULoadSaveManager::GetSaveFileName(const TCHAR* Name)
{
	return GetSavesDirectory() + Name + "/SP_SAVE_GAME";
}

FString ULoadSaveManager::GetCheckpointCopyName(const TCHAR* Name, INT Number)
{
	return FString::Printf("%sSave%i.usa", *GetSaveDirectory(Name), Number);
}

namespace
{
	class FFrontEndLoadSaveManagerLink : public FLoadSaveManagerLink
	{
	public:
		UClass* GetManagerClass() override { return ULoadSaveManager::GetClassObject(); }
		void InitManager(UObject* Manager, UClient* Client) override
		{
			if (ULoadSaveManager* M = Cast<ULoadSaveManager>(Manager))
				M->Init(Client);
		}
		UBOOL ExecManager(UObject* Manager, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			ULoadSaveManager* M = Cast<ULoadSaveManager>(Manager);
			return M ? M->Exec(Cmd, Ar) : 0;
		}
	};
	// Holds no data: only its virtual table, which every run of the build
	// has at the same place.
	FFrontEndLoadSaveManagerLink FrontEndLoadSaveManagerLink;
}

UClass* RegisterLoadSaveManager()
{
	SetLoadSaveManagerLink(&FrontEndLoadSaveManagerLink);
	return ULoadSaveManager::GetClassObject();
}
