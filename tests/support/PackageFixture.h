#pragma once
// Test support for package files: an in-memory file manager installed as
// the global one, stand-in files for the native packages, a native test
// class and a builder that writes package files byte by byte.
#include "core/object/ObjectLoading.h"
#include "devkit/files/MemoryFileManager.h"
#include "tests/support/ObjectFixture.h"

#include <string>
#include <vector>

// A native test class of package "PkgTest".
class UPkgThing : public UObject
{
	DECLARE_CLASS(UPkgThing, UObject, UObject)
public:
	INT      Count;
	FString  Label;
	UObject* Ref;
	FName    Tag;
	TArray<INT> Values;
	INT      PostLoads;       // not a property: counts post-loads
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

// Writes package files from hand-made tables, for tests of damaged and
// unusual files. Name, class and object references are plain numbers.
struct FPackageBuilder
{
	struct FNameRow { std::string Text; DWORD Flags = 0x00070010; };
	struct FImportRow { INT ClassPackage = 0, ClassName = 0, PackageIndex = 0, ObjectName = 0; };
	struct FExportRow
	{
		INT ClassIndex = 0, SuperIndex = 0, PackageIndex = 0, ObjectName = 0;
		DWORD Flags = 0x00070004;
		std::string Data;
		INT ForceSize = -1, ForceOffset = -1;   // replace the written values
	};
	// Name 0 is "None", which ends a list of property values.
	FPackageBuilder() { Names.push_back({"None", 0x00070010}); }

	INT Tag = (INT)0x9E2A83C1u;
	INT FileVersion = 138 | (24 << 16);
	std::vector<FNameRow> Names;
	std::vector<FImportRow> Imports;
	std::vector<FExportRow> Exports;
	// Replace the written summary values when not -1.
	INT ForceNameCount = -1, ForceImportCount = -1, ForceExportCount = -1;

	INT AddName(const std::string& Text, DWORD Flags = 0x00070010);
	INT AddImport(INT ClassPackage, INT ClassName, INT PackageIndex, INT ObjectName);
	INT AddExport(INT ClassIndex, INT PackageIndex, INT ObjectName, const std::string& Data = std::string(1, '\0'));
	std::string Build() const;
};

// Compact index bytes of a value, for hand-made object data.
std::string CompactBytes(INT Value);
