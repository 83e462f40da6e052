/*
 * Gives package tests a fresh object system over files held in memory, plus a native class to save
 * and load. StartPackageSystem must come first, since the other helpers work on the manager it
 * leaves in Files. SavePackageToFile then writes through the engine and reads the bytes back from
 * that manager.
 */
#include "tests/support/PackageFixture.h"

#include <cstddef>

IMPLEMENT_CLASS_FULL(UPkgThing, "PkgTest", "PkgThing", 0, "System", &UPkgThing::StaticConstructor)

void (*UPkgThing::OnPostLoad)(UPkgThing* Thing) = nullptr;

void UPkgThing::StaticConstructor(UObject* Defaults)
{
	// Each property is bound to its C++ member's offset, so loaded values land in the fields that
	// tests read directly.
	UClass* C = Defaults->Class;
	DeclareNativeProperty<UIntProperty>(C, "Count", offsetof(UPkgThing, Count), 0);
	DeclareNativeProperty<UStrProperty>(C, "Label", offsetof(UPkgThing, Label), 0);
	DeclareNativeProperty<UObjectProperty>(C, "Ref", offsetof(UPkgThing, Ref), 0, UObject::GetClassObject());
	DeclareNativeProperty<UNameProperty>(C, "Tag", offsetof(UPkgThing, Tag), 0);
	DeclareNativeArray<UIntProperty>(C, "Values", offsetof(UPkgThing, Values), 0);
}

void UPkgThing::PostLoad()
{
	UObject::PostLoad();
	// The count rises before the hook runs, so the hook already sees this post-load included.
	PostLoads++;
	if (OnPostLoad)
		OnPostLoad(this);
}

namespace
{
	FMemoryFileManager* Files = nullptr;
}

FMemoryFileManager& PackageFiles()
{
	return *Files;
}

FMemoryFileManager& StartPackageSystem()
{
	// The previous manager is kept alive: a loader of the last test may
	// still hold one of its readers when the object system is dropped.
	static FMemoryFileManager Managers[2];
	static INT Current = 0;
	// Old loaders go before the object system is started again, while their objects and readers
	// still exist.
	StopPackageSystem();
	StartObjectSystem();
	// The two managers alternate: the first start uses slot 1, the next slot 0. Assigning a new
	// manager therefore clears the files of two starts ago, not those of the last one.
	Current ^= 1;
	Managers[Current] = FMemoryFileManager();
	Files = &Managers[Current];
	GlobalFileManager = Files;
	SavingGameMode = LoadingGameMode = 0;
	UPkgThing::OnPostLoad = nullptr;
	UPkgThing::GetClassObject();
	std::string Empty = EmptyPackageFile();
	Files->SetFile("Core", Empty);
	Files->SetFile("PkgTest", Empty);
	return *Files;
}

void StopPackageSystem()
{
	// The loaders own their file readers, which live outside the engine
	// heap.
	if (ObjectSystemInitialized)
		UObject::ResetPackageLoaders(nullptr, 0, 0);
	SavingGameMode = LoadingGameMode = 0;
}

std::string EmptyPackageFile()
{
	FPackageBuilder Builder;
	return Builder.Build();
}

std::string SavePackageToFile(UObject* Package, const TCHAR* Filename, UObject* Base, DWORD TopLevelFlags)
{
	if (!UObject::SavePackage(Package, Base, TopLevelFlags, Filename))
		return std::string();
	return Files->GetFile(Filename);
}

UPkgThing* NewThing(UObject* Outer, const TCHAR* Name, INT Count)
{
	// OF_Importable matches the default top-level flags of SavePackageToFile.
	UPkgThing* Thing = (UPkgThing*)UObject::ConstructObject(UPkgThing::GetClassObject(), Outer, FName(Name), OF_Importable);
	Thing->Count = Count;
	return Thing;
}
