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
