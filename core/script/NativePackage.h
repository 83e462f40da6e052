#pragma once
#include "core/script/Script.h"

class UClass;

// One package's part of the registration of native classes, as each
// library that holds native classes gives it to start-up: the package's
// class accessors in registration order and its native finders in the
// order they take the native-name registry's slots (Script.h). Start-up
// (launch/NativeClasses.h) calls the accessors and adds the finders.
typedef UClass* (*FClassAccessor)();

struct FNativePackage
{
	const FClassAccessor* Classes;
	INT ClassCount;
	const FNativeLookup* Finders;
	INT FinderCount;
};
