#include "core/script/Script.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "core/base/Random.h"
#include "core/math/Vector.h"

#include <cmath>

// Routines that natives of several kinds and game code share: run-time
// loads by name, deleting an object at once, random directions, and the
// empty call before script entry points.

namespace
{
	// Load flags of a run-time load; with MayFail a missing object is quiet.
	constexpr DWORD DYNAMIC_LOAD_FLAGS = 0x0002;
	constexpr DWORD DYNAMIC_LOAD_QUIET_FLAGS = 0x2002;
}

UObject* UObject::DynamicLoadObject(const TCHAR* Name, UClass* Class, UBOOL MayFail)
{
	if (!Name || !*Name)
		return nullptr;
	if (IsClassLoadingClosed())
		return FindObjectByName(Class, ANY_PACKAGE, Name, 0);
	return LoadObjectByName(Class, nullptr, Name, nullptr, MayFail ? DYNAMIC_LOAD_QUIET_FLAGS : DYNAMIC_LOAD_FLAGS);
}

void UObject::DeleteObject(UObject* Object)
{
	if (!Object)
		return;
	DestroyOnce(Object);
	Object->DeleteObject();
}

void RandomUnitVector(FVector& Out)
{
	for (;;)
	{
		FLOAT X = 2.f * RandomFloat() - 1.f;
		FLOAT Y = 2.f * RandomFloat() - 1.f;
		FLOAT Z = 2.f * RandomFloat() - 1.f;
		FLOAT Squared = X * X + Y * Y + Z * Z;
		// The centre itself has no direction: draw again.
		if (Squared > 1.f || Squared == 0.f)
			continue;
		FLOAT Length = sqrtf(Squared);
		Out = FVector(X / Length, Y / Length, Z / Length);
		return;
	}
}

void BeforeScriptCall()
{
}
