#pragma once
#include "core/containers/String.h"

// Names of the game data root. File-manager names are relative to the
// System folder; data-root paths are relative to the root itself.

// A name starting with ".." and a separator loses those three characters;
// any other name is put under "System/".
void MakeSystemPath(FString& Out, const TCHAR* Name);
// The inverse: a path starting with "System/" (any case) loses it; any
// other path gets "../" in front.
void SystemRelativeName(FString& Out, const TCHAR* Path);
// True when Text matches Pattern, where "*" matches any run of characters
// (the empty one too) and other characters compare without case and with
// "\" equal to "/".
UBOOL MatchWildcard(const TCHAR* Pattern, const TCHAR* Text);
// True when a file name from outside stays inside the game's data
// device: it names no device or drive (no ":"), does not begin with a
// separator (a host would take it from its own root), holds no control
// byte, and no ".." climbs above the data root. File-manager names start
// in the System folder, so one leading ".." reaches the root and no
// further. The empty name stays inside.
UBOOL IsDataDeviceName(const TCHAR* Name);
// Why IsDataDeviceName refuses Name, in words that follow "refused: "
// ("it names a device or drive"); null when it stays inside.
const TCHAR* DataDeviceNameRefusal(const TCHAR* Name);
