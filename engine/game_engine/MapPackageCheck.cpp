#include "engine/game_engine/MapPackageCheck.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "core/object/CoreStartup.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "engine/level/Level.h"

namespace
{
	const TCHAR LevelObjectName[] = "MyLevel";

	// Whether the map's level will not be made: its export, or the export
	// of its class, lies in a file found damaged before it was made (a
	// loader in error makes nothing more), or its class lies in a package
	// whose file was refused (no loader reads it, so the import finds
	// nothing, not even a native class of that name).
	bool LevelRefused(ULinkerLoad* Linker)
	{
		UClass* LevelClass = ULevel::GetClassObject();
		const FName ClassPackage = LevelClass->GetOuter() ? LevelClass->GetOuter()->GetFName() : FName();
		const INT Level = Linker->FindExportIndex(LevelClass->GetFName(), ClassPackage, FName(LevelObjectName, FNAME_Add), INDEX_NONE);
		if (Level == INDEX_NONE)
			return false;
		if (Linker->ExportRefused(Level))
			return true;
		const INT ClassRef = Linker->ExportMap[Level].ClassIndex;
		if (ClassRef > 0)
			return Linker->ExportRefused(ClassRef - 1);
		const INT ImportIndex = -ClassRef - 1;
		if (ClassRef >= 0 || ImportIndex >= Linker->ImportMap.Num)
			return false;
		// A loader made without verifying its imports (for this check
		// alone) knows nothing of their packages.
		if (!Linker->Verified)
			return false;
		// The class is found as the level's creation would find it: an
		// import that lost its package's loader looks for it again.
		Linker->VerifyImport(ImportIndex);
		const ImportEntry& Import = Linker->ImportMap[ImportIndex];
		if (Import.Object)
			return false;
		if (!Import.SourceLinker || Import.SourceIndex == INDEX_NONE)
			return true;
		return Import.SourceLinker->ExportRefused(Import.SourceIndex);
	}
}

const TCHAR* MapFileFault(const TCHAR* Found)
{
	FFileManager* Files = PackageFileManager();
	FArchive* Reader = Files ? Files->CreateFileReader(Found, 0, &GlobalNull) : nullptr;
	if (!Reader)
		return "does not open";
	const bool Readable = HasReadablePackageHeader(*Reader);
	delete Reader;
	return Readable ? nullptr : "is not a package this engine reads";
}

ULinkerLoad* FindFileLoader(const TCHAR* Found)
{
	for (INT i = 0; i < PackageLoaders.Num; i++)
		if (StrCompareNoCase(*PackageLoaders[i]->Filename, Found) == 0)
			return PackageLoaders[i];
	return nullptr;
}

bool IsLevelOfMap(UObject* Level, const TCHAR* Map, UObject* Parent)
{
	UObject* Package = Level->GetOutermost();
	if (Parent)
		return Package == Parent;
	TCHAR Name[NAME_SIZE];
	PackageNameOfFile(Map, Name, sizeof(Name));
	return StrCompareNoCase(Package->GetName(), Name) == 0;
}

const TCHAR* MapLevelFault(const TCHAR* Map, const TCHAR* Found, UObject* Parent, bool LoaderIsNew)
{
	ULinkerLoad* Linker = FindFileLoader(Found);
	bool ForCheck = false;
	if (!Linker && LoadersSealed && !IsOfflineBuild())
	{
		// The verification load only looked in memory. A loader the map's
		// package already has is the one to ask (and it stays).
		UObject* Root = Parent;
		if (!Root)
		{
			TCHAR Name[NAME_SIZE];
			PackageNameOfFile(Map, Name, sizeof(Name));
			Root = UObject::CreatePackage(nullptr, Name);
		}
		for (INT i = 0; i < PackageLoaders.Num && !Linker; i++)
			if (PackageLoaders[i]->LinkerRoot == Root)
				Linker = PackageLoaders[i];
		LoaderIsNew = false;
		if (!Linker && Root)
		{
			Linker = ULinkerLoad::CreateLoader(Root, Found, LOAD_NoVerify);
			ForCheck = true;
		}
	}
	if (!Linker)
		return "is damaged: its tables do not read";
	const bool HasLevel =
		Linker->Create(ULevel::GetClassObject(), FName(LevelObjectName, FNAME_Add), LOAD_Verify, 0) == ULinkerLoad::CreateMarker;
	const bool Refused = HasLevel && LevelRefused(Linker);
	if (ForCheck || (LoaderIsNew && (!HasLevel || Refused)))
		UObject::ResetPackageLoaders(Linker->LinkerRoot, 0, 0);
	if (!HasLevel)
		return "holds no level";
	return Refused ? "is damaged, or its level's class lies in a damaged package" : nullptr;
}

FLiveExports::FLiveExports(ULinkerLoad* InLinker, UObject* InPackage) : Linker(InLinker),
																		Package(InPackage)
{
	for (INT i = 0; i < Linker->ExportMap.Num; i++)
	{
		Memo.AddItem(nullptr);
		Done.AddItem(0);
	}
}

UObject* FLiveExports::Find(INT ExportIndex)
{
	if (ExportIndex < 0 || ExportIndex >= Done.Num)
		return nullptr;
	if (Done[ExportIndex])
		return Memo[ExportIndex];
	Done[ExportIndex] = 1;
	const ExportEntry& Export = Linker->ExportMap[ExportIndex];
	UObject* Outer = Package;
	if (Export.PackageIndex > 0)
		Outer = Find(Export.PackageIndex - 1);
	else if (Export.PackageIndex != 0)
		Outer = nullptr;
	Memo[ExportIndex] = Outer ? UObject::FindObjectByFName(UObject::GetClassObject(), Outer, Export.ObjectName, 0) : nullptr;
	return Memo[ExportIndex];
}

void RelinkMapLoader(ULevel* Level)
{
	UObject* Package = Level ? Level->GetOuter() : nullptr;
	if (!Package || Level->Loader)
		return;
	for (INT i = 0; i < PackageLoaders.Num; i++)
		if (PackageLoaders[i]->LinkerRoot == Package)
			return;
	TCHAR Found[PACKAGE_PATH_SIZE];
	if (!FindPackageFile(Package->GetName(), nullptr, Found) || MapFileFault(Found))
		return;
	// The map's file is read as the package file it is, even inside a
	// checkpoint's save or load: the saved-game modes would read its
	// tables without their names (which only the checkpoint's form leaves
	// out) or read the checkpoint's image in its place.
	const UBOOL WasSaving = SavingGameMode;
	const UBOOL WasLoading = LoadingGameMode;
	SavingGameMode = 0;
	LoadingGameMode = 0;
	ULinkerLoad* Linker = ULinkerLoad::CreateLoader(Package, Found, LOAD_NoVerify);
	SavingGameMode = WasSaving;
	LoadingGameMode = WasLoading;
	if (!Linker)
		return;
	const INT Count = Linker->ExportMap.Num;
	FLiveExports Exports(Linker, Package);
	for (INT i = 0; i < Count; i++)
	{
		UObject* Live = Exports.Find(i);
		// Only an object of the export's own class, and none another
		// loader holds, is taken back.
		if (Live && !Live->Loader && Live->GetClass()->GetFName() == Linker->GetExportClassName(i))
		{
			Live->SetLoader(Linker, i);
			Linker->ExportMap[i].Object = Live;
		}
	}
	if (LoadersSealed && !IsOfflineBuild())
	{
		Linker->ExportObjects.Empty(Count);
		for (INT i = 0; i < Count; i++)
			Linker->ExportObjects.AddItem(Linker->ExportMap[i].Object);
		Linker->ExportMap.Empty();
	}
}
