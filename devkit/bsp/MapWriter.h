#pragma once
#include "devkit/bsp/BspBuilder.h"

class ULevel;
class UObject;

// A map package's level: a level named "MyLevel" in the package, holding a
// model named "Model0" built from the rooms. The engine classes must be
// registered.
ULevel* MakeRoomsLevel(UObject* Package, const std::vector<FBspRoom>& Rooms);
// The package of a map with the rooms' model, saved to Filename through
// the global file manager (with the package saver). False when the save
// failed.
UBOOL WriteRoomsMap(const TCHAR* PackageName, const TCHAR* Filename, const std::vector<FBspRoom>& Rooms);
