#pragma once
// The save-data request over the host's utility on the test's memory
// stick folder: a fresh request of the game's title, a record of its own
// fill, the dialog pumped once a frame.
#include "tests/launch/LaunchFixture.h"
#include "launch/VolatileMemory.h"
#include "launch/client/PSPSaveData.h"
#include "platform/VolatileMemory.h"

#include <cstdlib>
#include <string>
#include <vector>

class FSaveDataTest : public FLaunchTest
{
protected:
	FPSPSaveData* Save = nullptr;
	BYTE Record[SAVEDATA_RECORD_SIZE];

	void SetUp() override
	{
		FLaunchTest::SetUp();
		PlatformResetSaveData();
		PlatformReleaseVolatileBlock();
		ASSERT_EQ(AcquireVolatileMemory(1), 0);
		Save = new (EC_EngineNew) FPSPSaveData();
		Save->SetRequest("ULUS93827", "The game's title", 1);
		for (INT i = 0; i < SAVEDATA_RECORD_SIZE; i++)
			Record[i] = (BYTE)(i * 3 + 7);
		memset(Record + 13, 0, 20);
		memset(Record + 172, 0, 4);
		memcpy(Record + 240, "Sergeant\0", 9);
	}

	void TearDown() override
	{
		EngineDelete(Save);
		PlatformResetSaveData();
		unsetenv("QOR_SAVEDATA_KEY");
		PlatformReleaseVolatileBlock();
		FLaunchTest::TearDown();
	}

	// Pumps the dialog once per frame until it has finished; answers the
	// statuses seen.
	std::vector<INT> Pump()
	{
		std::vector<INT> Seen;
		for (INT Frame = 0; Frame < 100 && Save->State == SAVESTATE_Running; Frame++)
		{
			Save->Update();
			Seen.push_back(Save->LastStatus);
		}
		return Seen;
	}

	std::string SaveFolder(const char* Name) const { return MsDir + "/PSP/SAVEDATA/ULUS93827" + Name; }

	void SaveToSlot(INT Slot)
	{
		FSaveDataScript Script;
		Script.Slot = Slot;
		PlatformSetSaveDataScript(Script);
		ASSERT_TRUE(Save->ListSave(Record));
		Pump();
		ASSERT_EQ(Save->State, SAVESTATE_Done);
	}
};
