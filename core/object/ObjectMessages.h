#pragma once
#include "core/containers/String.h"

// The text of a Core "Errors" key with its arguments put in. The localised
// text comes from outside, so only "%s" is replaced (by the arguments in
// order); nothing else in it is taken as a format. Without a localised text
// the key and the arguments are given as they are.
FString CoreErrorMessage(const TCHAR* Key, const TCHAR* A1 = nullptr, const TCHAR* A2 = nullptr,
	const TCHAR* A3 = nullptr, const TCHAR* A4 = nullptr);
