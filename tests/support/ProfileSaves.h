#pragma once
// Profiles saved onto a test's memory stick by the profile store, as the
// profile pages save them. Header only, for the test binaries and
// benchmarks that link the launcher (the support library itself stands
// below the front end).
#include "frontend/options/OptionsRecord.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/FrontEndHostLink.h"
#include "launch/VolatileMemory.h"
#include "platform/SaveData.h"
#include "platform/VolatileMemory.h"

#include <functional>
#include <gtest/gtest.h>

// Readies the saves as the launcher has them: the host's save data fresh,
// the volatile block that the save's dialog takes, the launcher behind the
// front end's host. False when the volatile block cannot be had.
inline bool OpenProfileSaves()
{
	PlatformResetSaveData();
	PlatformReleaseVolatileBlock();
	if (AcquireVolatileMemory(1) != 0)
		return false;
	InstallFrontEndHost();
	return true;
}

// Gives the host's save data and the volatile block back.
inline void CloseProfileSaves()
{
	PlatformResetSaveData();
	PlatformReleaseVolatileBlock();
}

// A test fixture Base whose tests use the saves: readied before each test
// (the test stops when they cannot be) and given back after it.
template<class Base> class TProfileSavesTest : public Base
{
protected:
	void SetUp() override
	{
		Base::SetUp();
		ASSERT_TRUE(OpenProfileSaves());
	}
	void TearDown() override
	{
		CloseProfileSaves();
		Base::TearDown();
	}
};

// Saves the store's record into the stick's save Slot: Fill fills the
// record, the store's list save starts and the request is advanced once a
// frame for up to 100 frames. Answers the store's status then (2: saved).
inline INT SaveProfileToSlot(INT Slot, const std::function<void(FOptionsRecord&)>& Fill)
{
	FSaveDataScript Script;
	Script.Slot = Slot;
	PlatformSetSaveDataScript(Script);
	FProfileStore* Store = SaveProfileManager();
	Fill(Store->GetRecord());
	Store->ListSave();
	for (INT Frame = 0; Frame < 100 && Store->GetStatus() == 0; Frame++)
		Store->Update();
	return Store->GetStatus();
}
