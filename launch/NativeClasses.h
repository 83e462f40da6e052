#pragma once
#include "core/script/NativePackage.h"

// Registration of the module's native classes before the core starts: the
// class accessor of every native class is called, package by package, and
// the native finders of the classes with natives go into the native-name
// registry (core/script/Script.h) in order. Slots 0 and 1 hold the finders of
// UObject and UCommandlet; the Core package's classes are registered by
// the object system's start.

// Which builds register a package.
enum ENativeBuilds : BYTE
{
	NATIVE_Online = 1,
	NATIVE_Offline = 2,
	NATIVE_Both = 3,
};

// A package of the registration order: its classes and finders common to
// both builds, then those that only one build adds. Each library fills the
// parts of its own packages; a part that is null has no classes yet.
struct FNativePackageEntry
{
	const TCHAR* Name;
	BYTE Builds;
	const FNativePackage* Common;
	const FNativePackage* OnlineExtra;
	const FNativePackage* OfflineExtra;
};

// The registration order of every package outside Core.
extern const FNativePackageEntry NativePackageOrder[];
extern const INT NativePackageCount;

// Calls the package's accessors in order, then puts its finders in the
// next free slots. False when the registry has no room for all of them.
bool RegisterNativePackage(const FNativePackage& Package);
// Clears the registry, stores the Core finders in slots 0 and 1, and
// registers the packages of the running build in order. Runs once per boot
// that does not come from a memory image, right before the core starts.
void RegisterNativeClasses();
