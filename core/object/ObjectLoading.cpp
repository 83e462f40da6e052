#include "core/object/ObjectLoading.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/object/CoreStartup.h"
#include "core/base/FatalError.h"
#include "core/files/FileManager.h"
#include "core/files/LinearLoad.h"
#include "core/object/ObjectMessages.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA INT LoadDepth = 0;
ENGINE_IMAGE_DATA TArray<UObject*> LoadedObjects;
ENGINE_IMAGE_DATA TArray<ULinkerLoad*> PackageLoaders;
ENGINE_IMAGE_DATA INT ResolvedImportCount = 0;
ENGINE_IMAGE_DATA UBOOL LoadersSealed = 0;
ENGINE_IMAGE_DATA UBOOL GGameBegun = 0;
// The package files refused so far for tables that did not read.
ENGINE_IMAGE_DATA TArray<FString> RefusedPackageFiles;

namespace
{
	[[noreturn]] void StopWith(const TCHAR* Key, const TCHAR* A1 = nullptr, const TCHAR* A2 = nullptr)
	{
		FatalErrorf("%s", *CoreErrorMessage(Key, A1, A2));
	}

	// Drops an array's storage without giving it back: the heap it came
	// from is being replaced.
	template<class T> void ForgetStorage(TArray<T>& Array)
	{
		new (&Array) TArray<T>();
	}
}

void PackageNameOfFile(const TCHAR* Filename, TCHAR* Out, INT OutSize)
{
	const TCHAR* Start = Filename;
	for (const TCHAR* P = Filename; *P; P++)
		if (*P == '/' || *P == '\\' || *P == ':')
			Start = P + 1;
	StrCopyBounded(Out, OutSize, Start);
	if (TCHAR* Dot = strchr(Out, '.'))
		*Dot = 0;
}

UBOOL IsClassLoadingClosed()
{
	if (IsOfflineBuild())
		return EngineRunning != 0;
	return GGameBegun || PlatformLoadingClosed;
}

FFileManager* PackageFileManager()
{
	return GlobalFileManager ? GlobalFileManager : PlatformFileManager;
}

void ResetLoadingState()
{
	LoadDepth = 0;
	ForgetStorage(LoadedObjects);
	ForgetStorage(PackageLoaders);
	ResolvedImportCount = 0;
	LoadersSealed = 0;
	GGameBegun = 0;
	// The end of each start-up closes loading; the next boot pass in this
	// process loads its map's classes again, as a started module does.
	PlatformLoadingClosed = 0;
	ForgetStorage(RefusedPackageFiles);
}

const TCHAR* DamagedPackageFile(const UObject* Package)
{
	if (!Package)
		return nullptr;
	for (INT i = 0; i < PackageLoaders.Num; i++)
		if (PackageLoaders[i]->LinkerRoot == Package && PackageLoaders[i]->IsError)
			return *PackageLoaders[i]->Filename;
	for (INT i = 0; i < RefusedPackageFiles.Num; i++)
	{
		TCHAR Name[NAME_SIZE];
		PackageNameOfFile(*RefusedPackageFiles[i], Name, sizeof(Name));
		if (StrCompareNoCase(Name, Package->GetName()) == 0)
			return *RefusedPackageFiles[i];
	}
	return nullptr;
}

const TCHAR* DamagedClassPackageFile(const UClass* Class)
{
	INT Steps = 0;
	for (const UStruct* S = Class; S && Steps < 65536; S = S->GetSuperStruct(), Steps++)
		if (const TCHAR* File = DamagedPackageFile(S->GetOutermost()))
			return File;
	return nullptr;
}

bool IsClassDataUnread(const UClass* Class)
{
	INT Steps = 0;
	for (const UStruct* S = Class; S && Steps < 65536; S = S->GetSuperStruct(), Steps++)
		if (S->GetFlags() & OF_DataUnread)
			return true;
	return false;
}

bool IsObjectDataUnread(const UObject* Object)
{
	return Object && ((Object->GetFlags() & OF_DataUnread) || IsClassDataUnread(Object->GetClass()));
}

bool IsFirstRefusalOfPackageFile(const TCHAR* Filename)
{
	for (INT i = 0; i < RefusedPackageFiles.Num; i++)
		if (StrCompareNoCase(*RefusedPackageFiles[i], Filename) == 0)
			return false;
	RefusedPackageFiles.AddItem(FString(Filename));
	return true;
}

// Loader links.

void UObject::SetLoader(ULinkerLoad* InLoader, INT InLoaderIndex)
{
	if (Loader)
	{
		bool ClearOld = IsOfflineBuild() ? (!LoadersSealed && !(SavingGameMode && LoadingGameMode)) : true;
		if (ClearOld)
		{
			if (LoadersSealed)
			{
				if (LoaderIndex >= 0 && LoaderIndex < Loader->ExportObjects.Num && Loader->ExportObjects[LoaderIndex] == this)
					Loader->ExportObjects[LoaderIndex] = nullptr;
			}
			else if (LoaderIndex >= 0 && LoaderIndex < Loader->ExportMap.Num && Loader->ExportMap[LoaderIndex].Object == this)
			{
				Loader->ExportMap[LoaderIndex].Object = nullptr;
			}
		}
	}
	Loader = InLoader;
	LoaderIndex = InLoaderIndex;
}

// Load brackets.

void UObject::BeginLoad()
{
	LoadDepth++;
}

void UObject::PostLoadOnce(UObject* Object)
{
	if (Object && (Object->Flags & OF_NeedPostLoad))
	{
		Object->Flags &= ~(OF_NeedPostLoad | OF_PostLoaded);
		Object->PostLoad();
	}
}

void UObject::EndLoad()
{
	if (LoadDepth > 0)
		LoadDepth--;
	if (LoadDepth != 0)
		return;

	TArray<UObject*> Local;
	// Structs the loader left for later because a parent was still being
	// read (a class loaded by name before its base class's data).
	TArray<UObject*> Deferred;
	while (LoadedObjects.Num)
	{
		INT Start = Local.Num;
		Local.Reserve(Start + LoadedObjects.Num);
		Local.Add(LoadedObjects.Num);
		memcpy(&Local[Start], LoadedObjects.GetData(), (size_t)LoadedObjects.Num * sizeof(UObject*));
		LoadedObjects.Empty();
		for (INT i = Start; i < Local.Num; i++)
		{
			UObject* Object = Local[i];
			if ((Object->Flags & OF_NeedLoad) && Object->Loader)
			{
				Object->Loader->Preload(Object);
				if ((Object->Flags & OF_NeedLoad) && Object->Loader)
					Deferred.AddItem(Object);
			}
		}
		// Each round reads the deferred structs whose parents are read now,
		// until a round reads none.
		bool Progress = true;
		while (Deferred.Num && Progress && !LoadedObjects.Num)
		{
			Progress = false;
			INT Kept = 0;
			for (INT i = 0; i < Deferred.Num; i++)
			{
				UObject* Object = Deferred[i];
				if ((Object->Flags & OF_NeedLoad) && Object->Loader)
					Object->Loader->Preload(Object);
				if ((Object->Flags & OF_NeedLoad) && Object->Loader)
					Deferred[Kept++] = Object;
				else
					Progress = true;
			}
			Deferred.Remove(Kept, Deferred.Num - Kept);
		}
		if (LoadedObjects.Num)
			continue;
		for (INT i = 0; i < Local.Num; i++)
			PostLoadOnce(Local[i]);
	}

	// Each file found damaged while loading is named once.
	for (INT l = 0; l < PackageLoaders.Num; l++)
	{
		ULinkerLoad* Linker = PackageLoaders[l];
		if (Linker->IsError && !Linker->FaultReported)
		{
			Linker->FaultReported = 1;
			ReportLinearLoadPackageFault(*Linker->Filename);
			GlobalWarn->Logf("%s", *Linker->DescribeFault());
		}
	}

	if (ResolvedImportCount)
	{
		for (INT l = 0; l < PackageLoaders.Num; l++)
		{
			ULinkerLoad* Linker = PackageLoaders[l];
			for (INT i = 0; i < Linker->ImportMap.Num; i++)
			{
				UObject*& Object = Linker->ImportMap[i].Object;
				if (Object && !(Object->Flags & OF_Native))
					Object = nullptr;
			}
		}
		ResolvedImportCount = 0;
	}
}

// Finding the loader of a package.

ULinkerLoad* UObject::GetPackageLoader(UObject* InOuter, const TCHAR* InFilename, DWORD LoadFlags, UPackageMap* Sandbox,
	const FGuid* CompatibleGuid)
{
	ULinkerLoad* Result = nullptr;
	TCHAR Found[PACKAGE_PATH_SIZE] = "";
	if (InOuter)
	{
		for (INT i = 0; i < PackageLoaders.Num && !Result; i++)
			if (PackageLoaders[i]->LinkerRoot == InOuter)
				Result = PackageLoaders[i];
	}
	if (!Result && InFilename)
	{
		if (!FindPackageFile(InFilename, CompatibleGuid, Found))
			StopWith("FileNotFound", InFilename);
		TCHAR PackageName[NAME_SIZE];
		PackageNameOfFile(InFilename, PackageName, sizeof(PackageName));
		UPackage* FilePackage = CreatePackage(nullptr, PackageName);
		if (!InOuter)
		{
			InOuter = FilePackage;
			if (!InOuter)
				StopWith("FilenameToPackage", InFilename);
			for (INT i = 0; i < PackageLoaders.Num && !Result; i++)
				if (PackageLoaders[i]->LinkerRoot == InOuter)
					Result = PackageLoaders[i];
		}
		else if (InOuter != FilePackage)
		{
			ResetPackageLoaders(InOuter, 0, 1);
		}
	}
	else if (!Result)
	{
		if (!InOuter)
			StopWith("PackageResolveFailed");
		if (!FindPackageFile(InOuter->GetName(), CompatibleGuid, Found))
		{
			if ((LoadFlags & LOAD_AllowMissing) && InOuter->IsA(UPackage::GetClassObject()))
				return nullptr;
			StopWith("PackageNotFound", InOuter->GetName());
		}
	}
	if (Sandbox && !IsOfflineBuild() && !Sandbox->SupportsPackage(InOuter))
		StopWith("Sandbox", InOuter->GetName());
	if (Result)
		return Result;

	if (!LoadingGameMode)
		PackageLoadBypass = 1;
	Result = ULinkerLoad::CreateLoader(InOuter, Found, LoadFlags);
	PackageLoadBypass = 0;
	return Result;
}

// Loading objects and packages.

UObject* UObject::LoadObjectByName(UClass* ObjectClass, UObject* InOuter, const TCHAR* InName, const TCHAR* Filename,
	DWORD LoadFlags, UPackageMap* Sandbox)
{
	BeginLoad();
	if (InOuter == (UObject*)ANY_PACKAGE)
		InOuter = nullptr;
	const TCHAR* Name = InName ? InName : "";
	TCHAR LastPart[NAME_SIZE];
	ResolveDottedName(InOuter, Name, 1, 1, LastPart, sizeof(LastPart));
	UObject* Top = InOuter;
	while (Top && Top->Outer)
		Top = Top->Outer;

	UObject* Result = nullptr;
	if (LoadersSealed && !IsOfflineBuild())
	{
		Result = FindObjectByName(ObjectClass, ANY_PACKAGE, InName, 0);
	}
	else
	{
		if (!(LoadFlags & LOAD_DisallowFiles))
		{
			ULinkerLoad* Linker = GetPackageLoader(Top, Filename, LoadFlags | LOAD_Throw | LOAD_AllowMissing, Sandbox, nullptr);
			if (Linker)
				Result = Linker->Create(ObjectClass, FName(Name, FNAME_Add), LoadFlags, 0);
			// The look-up marker is no object to hand out.
			if (Result == ULinkerLoad::CreateMarker)
				Result = nullptr;
		}
		if (!Result)
			Result = FindObjectByName(ObjectClass, InOuter, Name, 0);
	}
	EndLoad();
	return Result;
}

UObject* UObject::LoadObjectByFName(UClass* ObjectClass, UObject* InOuter, FName InName, const TCHAR* Filename,
	DWORD LoadFlags, UPackageMap* Sandbox)
{
	if (LoadersSealed && !IsOfflineBuild())
		return FindObjectByFName(ObjectClass, ANY_PACKAGE, InName, 0);
	TCHAR Text[NAME_SIZE];
	StrCopyBounded(Text, sizeof(Text), InName.ToText());
	return LoadObjectByName(ObjectClass, InOuter, Text, Filename, LoadFlags, Sandbox);
}

UClass* UObject::LoadClassByName(UClass* BaseClass, UObject* InOuter, const TCHAR* InName, const TCHAR* Filename,
	DWORD LoadFlags, UPackageMap* Sandbox)
{
	if (IsClassLoadingClosed())
		return (UClass*)FindObjectByName(UClass::GetClassObject(), InOuter, InName, 0);
	UClass* Result = (UClass*)LoadObjectByName(UClass::GetClassObject(), InOuter, InName, Filename, LoadFlags | LOAD_Throw, Sandbox);
	if (Result && BaseClass && !Result->IsChildOf(BaseClass))
	{
		TCHAR LoadedName[1024];
		TCHAR BaseName[1024];
		FullNameOf(Result, LoadedName);
		FullNameOf(BaseClass, BaseName);
		StopWith("LoadClassMismatch", LoadedName, BaseName);
	}
	return Result;
}

UObject* UObject::LoadPackage(UObject* InOuter, const TCHAR* Filename, DWORD LoadFlags)
{
	BeginLoad();
	if (!LoadingGameMode)
	{
		PackageLoadBypass = 1;
		PollSystemCallbacks();
	}
	// A package is named after its file when none is given.
	if (!InOuter && Filename)
	{
		TCHAR PackageName[NAME_SIZE];
		PackageNameOfFile(Filename, PackageName, sizeof(PackageName));
		InOuter = CreatePackage(nullptr, PackageName);
	}
	ULinkerLoad* Linker = ULinkerLoad::CreateLoader(InOuter, Filename, LoadFlags);
	if (!LoadingGameMode)
	{
		PackageLoadBypass = 0;
		PollSystemCallbacks();
	}
	if (!Linker)
	{
		EndLoad();
		return nullptr;
	}
	if (!(LoadFlags & LOAD_Verify))
		Linker->LoadAllObjects();
	UObject* Result = Linker->LinkerRoot;
	EndLoad();
	// A package whose data could not be read (named by EndLoad) is no
	// loaded package.
	return Linker->IsError ? nullptr : Result;
}

// The set of loaders.

void UObject::ResetPackageLoaders(UObject* Package, UBOOL DynamicOnly, UBOOL ForceLazyLoad)
{
	for (INT l = PackageLoaders.Num - 1; l >= 0; l--)
	{
		if (l >= PackageLoaders.Num)
			continue;
		ULinkerLoad* Linker = PackageLoaders[l];
		if (Package && Linker->LinkerRoot != Package)
		{
			for (INT i = 0; i < Linker->ImportMap.Num; i++)
			{
				ImportEntry& Import = Linker->ImportMap[i];
				if (Import.SourceLinker && Import.SourceLinker->LinkerRoot == Package)
				{
					Import.SourceLinker = nullptr;
					Import.SourceIndex = INDEX_NONE;
				}
			}
			continue;
		}
		if (DynamicOnly)
		{
			for (INT i = 0; i < Linker->ExportMap.Num; i++)
			{
				UObject* Object = Linker->ExportMap[i].Object;
				if (Object && !(Object->Class->ClassFlags & CF_KeepLoader))
					Linker->DetachExport(i);
			}
		}
		else if (ForceLazyLoad)
		{
			// Each array's bytes come into memory before its loader goes.
			while (Linker->LazyLoaders.Num)
			{
				FLazyArrayBase* Lazy = Linker->LazyLoaders[Linker->LazyLoaders.Num - 1];
				Lazy->Load();
				Linker->DetachLazyArrayCount(Lazy);
			}
		}
	}
	if (DynamicOnly)
		return;
	for (INT l = PackageLoaders.Num - 1; l >= 0; l--)
	{
		if (l >= PackageLoaders.Num)
			continue;
		ULinkerLoad* Linker = PackageLoaders[l];
		if (!Package || Linker->LinkerRoot == Package)
		{
			// Deleting destroys the loader, which leaves the list.
			Linker->DeleteObject();
		}
	}
}

void UObject::SealPackageLoaders()
{
	if (LoadersSealed && !IsOfflineBuild())
		return;
	if (MenuMapMode || IsOfflineBuild())
	{
		PackageLoaders.Empty();
	}
	else
	{
		for (INT l = 0; l < PackageLoaders.Num; l++)
		{
			ULinkerLoad* Linker = PackageLoaders[l];
			Linker->ExportObjects.Empty(Linker->ExportMap.Num);
			for (INT i = 0; i < Linker->ExportMap.Num; i++)
				Linker->ExportObjects.AddItem(Linker->ExportMap[i].Object);
			Linker->ExportMap.Empty();
		}
	}
	LoadersSealed = 1;
}
