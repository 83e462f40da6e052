// The save side of the manager: the save list (one entry per folder of
// "../Saves/"), the one save package in memory ("SP_SAVE_GAME") and the
// checkpoint copies of the profiles.
// An entry's fields are named in engine/actor/LevelRecords.h.
#include "frontend/saves/LoadSaveManager.h"
#include "core/base/BuildConfig.h"
#include "core/base/OutputDevice.h"
#include "core/files/FileManager.h"
#include "core/package/LinkerLoad.h"
#include "core/package/PackageFormat.h"
#include "engine/actor/LevelRecords.h"
#include "engine/game_engine/SaveFileCheck.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/game_engine/SaveFileWrite.h"

namespace
{
	// The package has this name in memory whichever save it holds, which is why a second save
	// cannot be loaded beside the first.
	const TCHAR SavePackageName[] = "SP_SAVE_GAME";
	// The load flags of a save package: read while the game runs, its
	// imports are the objects in memory of their names (the script
	// packages' loaders may be gone).
	constexpr DWORD SaveLoadFlags = LOAD_MemoryImports;

	// Every object inside Package, at any depth, in table order.
	TArray<UObject*> ObjectsInside(UObject* Package)
	{
		// The result is a list of its own, so a caller can delete the objects while walking it
		// without disturbing the walk over the object table. Empty slots of the table are passed
		// over.
		TArray<UObject*> Found;
		for (INT i = 0; i < UObject::GetObjectCount(); i++)
			if (UObject* Object = UObject::GetObjectAt(i); Object && Object != Package && Object->IsIn(Package))
				Found.AddItem(Object);
		return Found;
	}
}

// Hands the archive the package and all it holds, so that an archive gathering references also
// meets objects nothing else points at.
void ULoadSaveManager::ReportSavePackage(FArchive& Ar)
{
	UObject* Package = FindSavePackage();
	if (!Package)
		return;
	Ar.SerializeObjectRef(Package);
	for (UObject* Object : ObjectsInside(Package))
		Ar.SerializeObjectRef(Object);
}

// Looked up by name on each call rather than kept in a pointer, so nothing here can go stale when
// the package is deleted.
UObject* ULoadSaveManager::FindSavePackage()
{
	return FindObjectByName(UPackage::GetClassObject(), ANY_PACKAGE, SavePackageName);
}

// Null without a manifest or for an index outside the list. The pointer leads into the entry
// array: take it again after entries are added or removed, as either may move them.
FSaveGameEntry* ULoadSaveManager::SaveEntry(INT Index)
{
	return Manifest && Index >= 0 && Index < Manifest->ManifestEntries.Num ? &Manifest->ManifestEntries[Index] : nullptr;
}

INT ULoadSaveManager::SaveCount()
{
	return Manifest ? Manifest->ManifestEntries.Num : 0;
}

// Lets the manifest's script fill in the entry at Index. Parms stands for the event's parameter
// block, a single INT.
void ULoadSaveManager::FillSavedGameInfo(INT Index)
{
	if (!Manifest)
		return;
	UFunction* Event = Manifest->FindScriptFunction(FName("FillSavedGameInfo", FNAME_Add));
	struct
	{
		INT Index;
	} Parms = {Index};
	// An event declared with more parameters would read past the end of Parms, so it is not
	// called.
	if (Event && Event->ParamsSize <= (INT)sizeof(Parms))
		Manifest->CallEvent(Event, &Parms);
}

// The first object of a save creates the package and adds an entry to the list. While that package
// is in memory, further objects just join it: no entry is added and Name is not used.
UObject* ULoadSaveManager::CreateSaveObject(UClass* Class, const TCHAR* Name)
{
	if (IsOfflineBuild() || !Class)
		return nullptr;
	if (UObject* Package = FindSavePackage())
		return ConstructObject(Class, Package, FName(), SaveObjectFlags);
	UObject* Package = CreatePackage(nullptr, SavePackageName);
	ResetPackageLoaders(Package, 0, 0);
	UObject* Object = ConstructObject(Class, Package, FName(), SaveObjectFlags);
	if (!Manifest)
		return Object;
	FSaveGameEntry* Entry = &Manifest->ManifestEntries[Manifest->ManifestEntries.AddZeroed()];
	Entry->Object = Object;
	Entry->Name = Name ? Name : "";
	FillSavedGameInfo(Manifest->ManifestEntries.Num - 1);
	return Object;
}

// Refreshes an entry by loading its save, letting the script read the loaded object and unloading
// again. A null or empty Name leaves the entry's name as it is. Afterwards no save package is in
// memory, even if one was there before the call.
void ULoadSaveManager::UpdateSaveEntry(INT Index, const TCHAR* Name)
{
	if (IsOfflineBuild())
		return;
	GetManifest();
	// An index outside the list (FindSave's answer for a name it lacks)
	// touches nothing.
	if (!SaveEntry(Index))
		return;
	if (Name && *Name)
		SaveEntry(Index)->Name = Name;
	// A copy of the name, and the entry is fetched again after the load, so neither depends on the
	// array staying where it was.
	const FString EntryName = SaveEntry(Index)->Name;
	UObject* Object = LoadSavePackage(*EntryName);
	FSaveGameEntry& Entry = *SaveEntry(Index);
	Entry.Object = Object;
	// A path is built from a plain profile name only; any other name, or no file manager, gives
	// the size -1.
	Entry.FileSize = IsPlainProfileName(*EntryName) && GlobalFileManager ? GlobalFileManager->FileSize(*GetSaveFileName(*EntryName)) : -1;
	Entry.Date = "10/2/2002";
	Entry.Time = "10:44 AM";
	// Object is null for a missing file as well as for one that failed its checks or holds no
	// object of the profile class.
	if (!Object)
		Entry.Corrupt = 1;
	// This has to come before the unload, which clears the entry's Object and deletes what it
	// pointed at.
	FillSavedGameInfo(Index);
	UnloadSavePackage(Index);
}

// Answers the save's main object. A save package already in memory is used whatever Name says, so
// unload it first to be sure of reading another save.
UObject* ULoadSaveManager::LoadSavePackage(const TCHAR* Name)
{
	if (IsOfflineBuild())
		return nullptr;
	UObject* Package = FindSavePackage();
	if (!Package)
	{
		if (!IsPlainProfileName(Name) || !GlobalFileManager)
			return nullptr;
		const FString File = GetSaveFileName(Name);
		if (!GlobalFileManager->FileExists(*File))
			return nullptr;
		// A save is outside input: one that fails the checks the engine's
		// own saved games pass is reported and left on disk.
		UObject* Root = CreatePackage(nullptr, SavePackageName);
		FString Why;
		// The check reads the file through a loader of its own, which is given up before
		// LoadPackage reads the file again. After that Check is compared with null but never
		// followed.
		ULinkerLoad* Check = OpenSaveForCheck(Root, File, Why);
		ResetPackageLoaders(Root, 0, 0);
		if (!Check)
		{
			GlobalWarn->Logf("The saved game %s is damaged: %s", *File, *Why);
			DeleteObject(Root);
			return nullptr;
		}
		Package = LoadPackage(nullptr, *File, SaveLoadFlags);
		if (!Package)
		{
			// A failed load can leave a partly filled package. If it stayed, the next
			// FindSavePackage would take it for a loaded save.
			if (UObject* Left = FindSavePackage())
			{
				for (UObject* Object : ObjectsInside(Left))
					DeleteObject(Object);
				ResetPackageLoaders(Left, 0, 0);
				DeleteObject(Left);
			}
			return nullptr;
		}
	}
	// The first object in table order that belongs to the profile class is the answer, at any
	// depth in the package. Without a profile class the first object of any kind is taken.
	UClass* Main = GetProfileClass();
	for (INT i = 0; i < GetObjectCount(); i++)
	{
		UObject* Object = GetObjectAt(i);
		if (Object && Object != Package && Object->IsIn(Package) && (!Main || Object->IsA(Main)))
			return Object;
	}
	return nullptr;
}

// Writes the package in memory to the file of the entry at Index. New allows an index outside the
// list, which adds an entry, and gives the entry Name; otherwise the index must exist and Name is
// ignored. An offline build answers 1 without writing.
UBOOL ULoadSaveManager::SaveSavePackage(INT Index, UBOOL New, const TCHAR* Name)
{
	if (IsOfflineBuild())
		return 1;
	GetManifest();
	UObject* Package = FindSavePackage();
	if (!Package || !Manifest)
		return 0;
	if (New)
	{
		if (Index < 0 || Index >= SaveCount())
			Index = Manifest->ManifestEntries.AddZeroed();
		SaveEntry(Index)->Name = Name ? Name : "";
	}
	// Taken after the possible AddZeroed, which may have moved the entries.
	FSaveGameEntry* Entry = SaveEntry(Index);
	if (!Entry || !IsPlainProfileName(*Entry->Name) || !GlobalFileManager)
		return 0;
	const FString EntryName = Entry->Name;
	// The save's folder must exist before the package can be written into it.
	if (!GlobalFileManager->MakeDirectory(*GetSaveDirectory(*EntryName), 0))
		return 0;
	return SavePackageBeside(GlobalFileManager, Package, nullptr, SaveObjectFlags, GetSaveFileName(*EntryName));
}

// With KeepFile the entry leaves the list but its file stays on disk.
UBOOL ULoadSaveManager::DeleteSavePackage(INT Index, UBOOL KeepFile)
{
	if (IsOfflineBuild())
		return 1;
	GetManifest();
	if (!SaveEntry(Index))
		return 0;
	// Done while Index still names this entry. It answers 0 when no package is in memory, which
	// does not stop the deletion.
	UnloadSavePackage(Index);
	const FString EntryName = SaveEntry(Index)->Name;
	if (!KeepFile && IsPlainProfileName(*EntryName) && GlobalFileManager)
		GlobalFileManager->Delete(*GetSaveFileName(*EntryName), 0, 0);
	// Indices found before this call may name other entries after it, so look them up again by
	// name.
	Manifest->RemoveEntries(Index, 1);
	return 1;
}

// Drops the package in memory, even if it was loaded for another entry; hence all entries are
// searched for objects inside it. A held pointer is tested with IsLiveObject before IsIn follows
// it. Answers 0 when the index is outside the list or no package was loaded.
UBOOL ULoadSaveManager::UnloadSavePackage(INT Index)
{
	if (IsOfflineBuild())
		return 1;
	GetManifest();
	FSaveGameEntry* Entry = SaveEntry(Index);
	if (!Entry)
		return 0;
	Entry->Object = nullptr;
	UObject* Package = FindSavePackage();
	if (!Package)
		return 0;
	// The script reads the entries: none may keep an object that goes now.
	for (INT i = 0; i < SaveCount(); i++)
		if (UObject* Held = SaveEntry(i)->Object; Held && (!IsLiveObject(Held) || Held->IsIn(Package)))
			SaveEntry(i)->Object = nullptr;
	// The list was made before the first deletion, and deleting one object may take others with
	// it, so each is tested again.
	for (UObject* Object : ObjectsInside(Package))
		if (IsValidObject(Object))
			DeleteObject(Object);
	ResetPackageLoaders(Package, 0, 0);
	DeleteObject(Package);
	return 1;
}

// Every save counts as dirty, whatever its index.
UBOOL ULoadSaveManager::IsSaveDirty(INT Index)
{
	(void)Index;
	if (!IsOfflineBuild())
		GetManifest();
	return 1;
}

// Compares without regard to case and answers the first match; a null name counts as empty. An
// unknown name gives the entry count, so 3 for a list of entries 0 to 2, which SaveEntry turns
// into null. An offline build gives -1.
INT ULoadSaveManager::FindSave(const TCHAR* Name)
{
	if (IsOfflineBuild())
		return -1;
	GetManifest();
	for (INT i = 0; i < SaveCount(); i++)
		if (StrCompareNoCase(*SaveEntry(i)->Name, Name ? Name : "") == 0)
			return i;
	return SaveCount();
}

// Save copies the engine's checkpoint file to the profile's copy; without it the copy goes back to
// the engine's file.
UBOOL ULoadSaveManager::CopyCheckpoint(INT ProfileIndex, INT Number, UBOOL Save)
{
	if (ProfileIndex < 0 || ProfileIndex >= Profiles.Num || !GlobalFileManager)
		return 0;
	const FString Copy = GetCheckpointCopyName(*Profiles[ProfileIndex].Name, Number);
	const FString Engine = SaveGameFileName(Number);
	const FString& Source = Save ? Engine : Copy;
	const FString& Dest = Save ? Copy : Engine;
	if (GlobalFileManager->FileExists(*Source))
		return CopyFile(*Dest, *Source);
	// A missing source means there is no such checkpoint, so the destination goes too. Otherwise
	// restoring a profile without a copy would leave the engine a checkpoint from elsewhere. This
	// counts as success even if there was nothing to delete.
	GlobalFileManager->Delete(*Dest, 0, 0);
	return 1;
}

// An index outside the profiles answers 1 here, as nothing needs deleting, while CopyCheckpoint
// answers 0.
UBOOL ULoadSaveManager::DeleteCheckpoint(INT ProfileIndex, INT Number)
{
	if (ProfileIndex < 0 || ProfileIndex >= Profiles.Num || !GlobalFileManager)
		return 1;
	return GlobalFileManager->Delete(*GetCheckpointCopyName(*Profiles[ProfileIndex].Name, Number), 0, 0);
}
