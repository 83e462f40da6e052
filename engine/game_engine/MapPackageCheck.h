#pragma once
#include "core/base/Types.h"
#include "core/containers/Array.h"

class UObject;
class ULinkerLoad;
class ULevel;

// The checks of a map's package file that map loading makes before it
// leaves the running level: a map that fails one is refused with the
// reason, where loading it would stop the program.

// Why the package file Found cannot be a map, or null: it must open and
// begin as a package the loader reads.
const TCHAR* MapFileFault(const TCHAR* Found);

// The package loader reading the file Found, or null.
ULinkerLoad* FindFileLoader(const TCHAR* Found);

// Whether Level is the level of the URL map Map: it lies in Parent, or
// without one in the package named after the map's file.
bool IsLevelOfMap(UObject* Level, const TCHAR* Map, UObject* Parent);

// Why the package file Found of the URL map Map holds no level to load, or
// null. Its tables are read by its loader: the one the verification load
// made or found (LoaderIsNew when it made it), or, when the loaders are
// sealed and made none, one made for this check alone. A loader whose
// tables did not read was not made; a new one of a refused map, and one
// made for the check, go again.
const TCHAR* MapLevelFault(const TCHAR* Map, const TCHAR* Found, UObject* Parent, bool LoaderIsNew);

// The live objects the exports of Linker stand for: the object of an
// export's name in its outer (Package for a top-level export), or null
// when there is none yet; each found once. An outer chain that loops
// finds null.
class FLiveExports
{
public:
	FLiveExports(ULinkerLoad* InLinker, UObject* InPackage);
	UObject* Find(INT ExportIndex);

private:
	ULinkerLoad* Linker;
	UObject* Package;
	TArray<UObject*> Memo;
	TArray<BYTE> Done;
};

// After a save of the running level: the package saver lets the map's
// loader go, and with it the links of the map's objects to their exports,
// through which a package map numbers them (a demo recorded next, a
// client that joins a listening level). A loader of the map's file takes
// them back, each object in memory at its export, sealed as the boot
// seals loaders. Nothing happens when the package has a loader, or its
// file is not found or does not read.
void RelinkMapLoader(ULevel* Level);
