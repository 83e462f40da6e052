#pragma once
#include "../events/SndEventFixture.h"
#include "core/files/DevicePaths.h"
#include "devkit/sound/SndBankWriter.h"
#include "devkit/sound/SndProjectWriter.h"
#include "platform/FileDevices.h"
#include "sound/tumsa/banks/SndBankLoader.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndBankUnloader.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"

#include <filesystem>

// The event layer started over the pumped output, with the host's folder
// as the data device and "Sound/" as the master directory, where the
// tests put their bank files. The bank manager's part (the bank record
// and its entry table) is the test's.
class FSndBankTest : public FSndEventTest
{
protected:
	std::string Root;

	void SetUp() override
	{
		char Template[] = "/tmp/qor_sndbank_XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		std::filesystem::create_directories(Root + "/host/Sound");
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, (Root + "/host").c_str());
		ResetDevicePaths();
		SetDataRoot(DATA_ROOT_Host);
		SndResetFileLayer();
		FSndEventTest::SetUp();
		SND_fn_vSetMasterDirectory("Sound/");
		SndLoadTocOfNoFiles();
	}

	void TearDown() override
	{
		SndStreamStop();
		FSndEventTest::TearDown();
		SND_fn_vClearDataDirectories();
		ResetDevicePaths();
		SndResetFileLayer();
		PlatformIoReset();
		std::filesystem::remove_all(Root);
	}

	void PutBank(const char* Name, const std::vector<BYTE>& Bytes)
	{
		std::ofstream(Root + "/host/Sound/" + Name + ".SB4", std::ios::binary)
			.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	}

	static SndBankRecord Record(const char* Name)
	{
		SndBankRecord B = {};
		snprintf(B.Name, sizeof(B.Name), "%s", Name);
		return B;
	}

	// Ticks the loader until it ends: its status, with the ticks it took.
	static INT LoadToEnd(SndBankLoader* L, INT* Ticks = nullptr)
	{
		for (INT T = 1; T <= 10000; T++)
		{
			SND_fn_vTickBankLoad(L);
			const INT Status = SND_fn_eGetBankLoadStatus(L);
			if (Status != SND_BANK_STATUS_WORKING)
			{
				if (Ticks)
					*Ticks = T;
				return Status;
			}
		}
		return -1;
	}

	static void UnloadToEnd(SndBankUnloader* U)
	{
		for (INT T = 0; T < 10000 && SND_fn_eGetBankUnloadStatus(U) == SND_BANK_UNLOAD_WORKING; T++)
			SND_fn_vTickBankUnload(U);
	}

	// What the bank manager frees after an unload or a failed load.
	static void FreeManagerPart(SndBankRecord& B)
	{
		SndFree(B.Entries);
		SndFree(B.EntriesCopy);
		B.Entries = B.EntriesCopy = nullptr;
	}
};
