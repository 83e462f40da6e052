#pragma once
#include "core/package/LinkerLoad.h"

// The object system's side of loading: the nesting of loads, the objects
// created by loaders that wait for their data, and the set of live package
// loaders. The operations are UObject's (BeginLoad, EndLoad, LoadPackage,
// LoadObjectByName, LoadClassByName, GetPackageLoader, ResetPackageLoaders,
// SealPackageLoaders, SetLoader, PostLoadOnce).

// Load nesting: BeginLoad raises it, EndLoad lowers it and finishes the
// load when it returns to 0.
extern INT LoadDepth;
// Every export a loader creates, until the outermost EndLoad reads it.
extern TArray<UObject*> LoadedObjects;
// Every live package loader; a loader adds itself when it is made and
// removes itself when it is destroyed.
extern TArray<ULinkerLoad*> PackageLoaders;
// Raised whenever an import entry receives an object; the outermost
// EndLoad then forgets the non-native import bindings.
extern INT ResolvedImportCount;
// Once set, loads only find objects that exist.
extern UBOOL LoadersSealed;
// Set by the script call that starts the game: class loads only find.
extern UBOOL GGameBegun;
// Whether the package file, whose tables did not read, is refused for the
// first time: each such file is named once, however many of the objects
// that refer to it ask for its loader again.
bool IsFirstRefusalOfPackageFile(const TCHAR* Filename);
// The file of a package that was found damaged: refused whole (its tables
// did not read) or with a loader in error; null when it was not.
const TCHAR* DamagedPackageFile(const UObject* Package);
// The same for the packages of a class and the classes it derives from.
const TCHAR* DamagedClassPackageFile(const UClass* Class);
// Whether the data of Class, or of a class it derives from, did not read
// (OF_DataUnread: its file was found damaged before or while it was read).
bool IsClassDataUnread(const UClass* Class);
// The same for an object: its own data, or its class's.
bool IsObjectDataUnread(const UObject* Object);
// Whether class and run-time object loads only find objects in memory:
// online once the game has begun or the boot pass's loading is done,
// offline while the main loop runs.
UBOOL IsClassLoadingClosed();

class FFileManager;

// Saved games are read and written, while LoadingGameMode or
// SavingGameMode is on, through the core host's saved-game archives
// (core/base/CoreHost.h).

// The file manager that package files are read and written through:
// GlobalFileManager, or the platform manager when there is none.
FFileManager* PackageFileManager();

// The package a file loads into when none is given: the name after the
// last directory or device separator, cut at its first ".".
void PackageNameOfFile(const TCHAR* Filename, TCHAR* Out, INT OutSize);

// Forgets the loading state (the engine heap that held it is about to go).
void ResetLoadingState();
