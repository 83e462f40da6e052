#include "engine/game_engine/SaveFileCheck.h"
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/base/OutputDevice.h"
#include "core/files/FileManager.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MapPackageCheck.h"
#include "engine/level/Level.h"

#include <algorithm>

namespace
{
	// The archive a load would read the save through: the saved-game
	// reader while the loading-saved-game flag is on, else the file.
	FArchive* OpenSaveReader(const FString& File)
	{
		if (LoadingGameMode)
			return CoreHost->CreateSavedGameReader();
		FFileManager* Files = PackageFileManager();
		if (!Files || !Files->FileExists(*File))
			return nullptr;
		return Files->CreateFileReader(*File, 0, &GlobalNull);
	}

	// Whether every export's data lies apart from every other's (the
	// loader has checked that each lies inside the file).
	bool ExportDataApart(ULinkerLoad* Linker)
	{
		struct FSpan
		{
			INT Offset, Size;
		};
		TArray<FSpan> Spans;
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
			if (Linker->ExportMap[i].SerialSize > 0)
				Spans.AddItem({Linker->ExportMap[i].SerialOffset, Linker->ExportMap[i].SerialSize});
		std::sort(Spans.GetData(), Spans.GetData() + Spans.Num, [](const FSpan& A, const FSpan& B) { return A.Offset < B.Offset; });
		for (INT i = 1; i < Spans.Num; i++)
			if ((SQWORD)Spans[i - 1].Offset + Spans[i - 1].Size > Spans[i].Offset)
				return false;
		return true;
	}

	// Whether the loader's tables hold a top-level export of that name whose
	// class is Class (its name and package). Only the tables are read: a
	// loader made for a check has not looked at its imports, and making
	// one of them would open its package, which stops the program when
	// the package is not there.
	bool HoldsTopLevelExport(ULinkerLoad* Linker, FName Name, UClass* Class)
	{
		const FName ClassName = Class->GetFName();
		const FName ClassPackage = Class->GetOuter() ? Class->GetOuter()->GetFName() : FName();
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
		{
			const ExportEntry& Export = Linker->ExportMap[i];
			if (Export.PackageIndex == 0 && Export.ObjectName == Name && Linker->GetExportClassName(i) == ClassName &&
				Linker->GetExportClassPackage(i) == ClassPackage)
				return true;
		}
		return false;
	}
}

ULinkerLoad* OpenSaveForCheck(UObject* Root, const FString& File, FString& Why)
{
	{
		FArchive* Reader = OpenSaveReader(File);
		if (!Reader)
		{
			Why = "no such save";
			return nullptr;
		}
		const bool Readable = HasReadablePackageHeader(*Reader);
		delete Reader;
		if (!Readable)
		{
			Why = "not a package this engine reads";
			return nullptr;
		}
	}
	ULinkerLoad* Linker = ULinkerLoad::CreateLoader(Root, *File, LOAD_NoVerify);
	if (!Linker)
	{
		Why = "its tables do not read";
		return nullptr;
	}
	if (!ExportDataApart(Linker))
	{
		Why = "the data of its objects overlaps";
		UObject::ResetPackageLoaders(Root, 0, 0);
		return nullptr;
	}
	return Linker;
}

bool SaveHoldsLevel(ULinkerLoad* Linker, UObject* Level)
{
	return HoldsTopLevelExport(Linker, Level->GetFName(), Level->Class);
}

DWORD SaveMapLoadFlags()
{
	return LOAD_Exact | LOAD_PrivateImports;
}

FString SaveMapFault(const FString& File)
{
	FString Why;
	TCHAR Name[NAME_SIZE];
	PackageNameOfFile(*File, Name, sizeof(Name));
	UObject* Root = UObject::CreatePackage(nullptr, Name);
	// A loader that already reads the save (the running level came from
	// it) is the one to ask; else one is made for the check alone.
	ULinkerLoad* Linker = FindFileLoader(*File);
	for (INT i = 0; i < PackageLoaders.Num && !Linker; i++)
		if (PackageLoaders[i]->LinkerRoot == Root)
			Linker = PackageLoaders[i];
	const bool ForCheck = !Linker;
	if (ForCheck)
		Linker = OpenSaveForCheck(Root, File, Why);
	else if (!ExportDataApart(Linker))
		Why = "the data of its objects overlaps";
	if (!Linker)
		return Why;
	if (Why.IsEmpty() && !HoldsTopLevelExport(Linker, FName("MyLevel", FNAME_Add), ULevel::GetClassObject()))
		Why = "it holds no level";
	if (!ForCheck)
		return Why;
	UObject::ResetPackageLoaders(Root, 0, 0);
	if (!Why.IsEmpty())
		return Why;
	// The objects are read now, while the running level is still whole: a
	// load as a map leaves it first and could not go back. What loads
	// stays, with its loader, for the map load. The imports resolve as the
	// map load resolves them; one that finds nothing marks the package
	// instead of stopping the program.
	UObject* Loaded = UObject::LoadPackage(Root, *File, SaveMapLoadFlags() | LOAD_Forgiving);
	if (!Loaded || (Loaded->IsA(UPackage::GetClassObject()) && (((UPackage*)Loaded)->PackageFlags & PKG_BrokenLinks)))
	{
		Why = Loaded ? "it refers to objects that are not there" : "the data of its objects does not read";
		UObject::ResetPackageLoaders(Root, 0, 0);
		CollectGarbageKeepingAssets();
	}
	return Why;
}
