#pragma once
#include "core/CoreClasses.h"
#include "core/TextParse.h"

// Length of a path that FindPackageFile gives.
constexpr INT PACKAGE_PATH_SIZE = 256;

// Turns a package name into the path of its file: the name itself, then
// each search path of the system object (with the language variant first
// when the language is not "int"), then, with a GUID, the cache. Names
// ending in ".so" are refused.
UBOOL FindPackageFile(const TCHAR* Name, const FGuid* Guid, TCHAR* Out);
