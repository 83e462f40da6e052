#pragma once
#include "core/containers/String.h"

class UObject;
class ULinkerLoad;

// The checks a saved game passes before it is loaded, into the running
// level (UGameEngine::LoadGame) or as a map (travel's "load="). A save is
// outside input as any package is; it is also a file this engine wrote,
// so it must be exactly what the package saver writes.

// A loader over the save File for its checks, made for Root with no
// imports verified, or null with Why set: the save is missing, is not a
// package this engine reads, its tables do not read, or an export's data
// leaves the file or overlaps another export's. The caller lets it go
// with UObject::ResetPackageLoaders(Root, 0, 0) when done.
ULinkerLoad* OpenSaveForCheck(UObject* Root, const FString& File, FString& Why);

// Whether the save's loader holds the level: a top-level export of that
// name and class (the class's name and package), as its tables say.
bool SaveHoldsLevel(ULinkerLoad* Linker, UObject* Level);

// The load flags a save started as a map is read with, by its check below
// and by the map load alike: each object's data exactly, and imports that
// may name objects their package keeps to itself (as a load into the
// running level finds them in memory whatever their flags).
DWORD SaveMapLoadFlags();

// Why the save File cannot start as a map, or an empty text: the checks of
// OpenSaveForCheck, a level export named "MyLevel" of the level class, and
// then the whole package read with SaveMapLoadFlags (every import there).
// A save that passes stays loaded, with its loader, for the map load; the
// running level is left as it is either way.
FString SaveMapFault(const FString& File);
