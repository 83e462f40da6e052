#pragma once
#include "core/object/CoreClasses.h"
#include "core/files/FileManager.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/TextParse.h"

// Length of a path that FindPackageFile gives.
constexpr INT PACKAGE_PATH_SIZE = 256;

// Turns a package name into the path of its file: the name itself, then
// each search path of the system object (with the language variant first
// when the language is not "int"), then, with a GUID, the cache. Names
// ending in ".so" are refused.
UBOOL FindPackageFile(const TCHAR* Name, const FGuid* Guid, TCHAR* Out);
// Why FindPackageFile finds no file for Name, in words a player can act
// on: a place it looked that is a link out of the game's folders (never
// followed), or the search paths it looked in (none listed: the system
// ini's Paths are missing).
FString DescribeMissingPackageFile(const TCHAR* Name);

class FConfigCache;
typedef FConfigCache* (*FConfigCacheFactory)();

struct FCoreStartupState
{
	// Set from the switch "STRICT"; the script machine reads it.
	UBOOL StrictMode = 0;
	// "No Label" until the core has started.
	const TCHAR* BuildLabel = "No Label";
	// The ini file names the core started with.
	TCHAR SystemIniName[1024] = {};
	TCHAR UserIniName[1024] = {};
	// The main memory stack, and the frame stack the level tick uses.
	FMemStack MainMemStack;
	FMemStack FrameMemStack;
};
extern FCoreStartupState CoreStartupState;

// The main and frame memory stacks empty, with their default chunk size
// (their chunks are not released: a caller with chunks in use releases
// them first).
void InitCoreMemStacks();
// The main and frame stacks' chunks, those in use too, given back to the
// heap and the stacks emptied: before the heap they came from is started
// afresh, so that no stack keeps writing into memory the new heap hands out.
void FreeCoreMemStacks();

// The value that an "ini:" (File "System") or "usr:" (File "User") object
// name stands for: Key of Section in the ini file the core started with.
// False before the core has started or when the value is missing.
UBOOL ReadObjectNameConfig(const TCHAR* File, const TCHAR* Section, const TCHAR* Key, TCHAR* Out, INT OutSize);

// Brings up every core service and the object system: devices, file
// manager, tables, names, configuration (ini files made from their
// templates when missing and configuration is required; a configuration
// cache that exists already is kept and given the ini files), the
// language, the object system and the system object.
void InitCore(const TCHAR* PackageName, const TCHAR* CommandLine, FMalloc* Allocator, FOutputDevice* Log,
	FOutputDeviceError* Error, FFeedbackContext* Warn, FFileManager* FileManager,
	FConfigCacheFactory ConfigFactory, UBOOL RequireConfig);
// Creates the system object and sets the clocks up.
void InitSystem();

// Forgets everything the core keeps in the engine heap (objects, names,
// configuration, pools, the saved-game image, the block cache), so that a
// new boot pass can clear the heap and start the core again.
void ExitCore();
