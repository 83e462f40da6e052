#pragma once
#include "core/containers/String.h"

class FFileManager;
class UObject;

// Writes the package Package to File as UObject::SavePackage does (Base
// and TopLevelFlags as it takes them), but never over the old file: the
// whole file is written beside it ("<File>.tmp") and then takes its place
// through a replacing writer, which (where the manager can) replaces the
// old one only once complete. A folder that takes no new file (a full or
// locked device) is a failed save, not a fatal stop of the package saver.
// False when any step fails: the old file stays and the temporary goes.
// The reason of a refused or failed write is left in FileWriteError.
bool SavePackageBeside(FFileManager* Files, UObject* Package, UObject* Base, DWORD TopLevelFlags, const FString& File);
