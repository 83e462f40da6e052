#pragma once
// Test support: the registration of the native classes as start-up runs
// it, without a started object system (the class objects wait for one)
// and in a fresh name table; the object system's exit forgets them either
// way, and the registry is cleared after each test.
#include "core/base/CoreGlobals.h"
#include "core/containers/Name.h"
#include "core/object/Object.h"
#include "core/script/Script.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

class FRegistrationTest : public testing::Test
{
protected:
	void SetUp() override
	{
		UObject::ExitObjectSystem();
		StartEngineMemory();
		FName::StaticInit();
	}
	void TearDown() override
	{
		UObject::ExitObjectSystem();
		ClearNativeRegistry();
		BuildConfig = BUILD_Online;
		StartEngineMemory();
	}
};
