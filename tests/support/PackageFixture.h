#pragma once
// Test support for package files: an in-memory file manager installed as
// the global one, stand-in files for the native packages and a native test
// class. Hand-made package files come from devkit/package/PackageBuilder.h.
#include "core/object/ObjectLoading.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/package/PackageBuilder.h"
#include "tests/support/ObjectFixture.h"

#include <string>
#include <vector>

// A native test class of package "PkgTest".
class UPkgThing : public UObject
{
	DECLARE_CLASS(UPkgThing, UObject, UObject)
public:
	INT Count;
	FString Label;
	UObject* Ref;
	FName Tag;
	TArray<INT> Values;
	INT PostLoads; // not a property: counts post-loads
	UPkgThing() {}
	static void StaticConstructor(UObject* Defaults);
	void PostLoad() override;
	// Run from PostLoad when set (once per object).
	static void (*OnPostLoad)(UPkgThing* Thing);
};

// A fresh object system whose package files live in memory: the manager
// becomes GlobalFileManager until the next start, and "Core" and "PkgTest"
// have stand-in files (empty packages), so that imports of their native
// objects resolve.
FMemoryFileManager& StartPackageSystem();
FMemoryFileManager& PackageFiles();
// Deletes the package loaders (and with them their file readers).
void StopPackageSystem();

// The bytes of a valid package file without imports and exports.
std::string EmptyPackageFile();

// Saves the package to a file of the in-memory manager and returns the
// bytes (empty when the save failed). Top-level flags OF_Importable.
std::string SavePackageToFile(UObject* Package, const TCHAR* Filename, UObject* Base = nullptr, DWORD TopLevelFlags = OF_Importable);

// A new object of the native test class.
UPkgThing* NewThing(UObject* Outer, const TCHAR* Name, INT Count = 0);
