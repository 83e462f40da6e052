#pragma once
#include "../renderer/SndOutputFixture.h"
#include "core/files/DevicePaths.h"
#include "devkit/sound/SndProjectWriter.h"
#include "engine/game_engine/GameEngineInit.h"
#include "platform/Clock.h"
#include "platform/FileDevices.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "tests/support/ObjectFixture.h"

#include <filesystem>
#include <string>
#include <vector>

// The audio subsystem as the engine makes it (a transient object of its
// class), over the pumped output and the manual clock, with the host's
// folder as the data device: the tests write "Sounds/QORAudio.SP4" and its
// banks there with the devkit's writers.
class FTumsaAudioTest : public FSndOutputTest
{
protected:
	std::string Root;
	UTumsaAudioSubsystem* Audio = nullptr;

	void SetUp() override
	{
		StartObjectSystem();
		char Template[] = "/tmp/qor_tumsa_XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		std::filesystem::create_directories(Root + "/host/Sounds");
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, (Root + "/host").c_str());
		ResetDevicePaths();
		SetDataRoot(DATA_ROOT_Host);
		SndResetFileLayer();
		FSndOutputTest::SetUp();
		PlatformSetManualClock(true, 1000000);
		StrCopyBounded(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE, "Menu_02");
	}

	void TearDown() override
	{
		if (Audio)
			Audio->Destroy();
		UObject::CollectGarbage(0);
		PlatformSetManualClock(false);
		FSndOutputTest::TearDown();
		SND_fn_vClearDataDirectories();
		SND_fn_vStoreLanguage("");
		ResetDevicePaths();
		SndResetFileLayer();
		PlatformIoReset();
		std::filesystem::remove_all(Root);
		SoundBankMapName[0] = 0;
	}

	// The subsystem made as the engine makes its audio object.
	UTumsaAudioSubsystem* Make()
	{
		Audio = (UTumsaAudioSubsystem*)UObject::ConstructObject(
			UTumsaAudioSubsystem::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		return Audio;
	}

	// A project "QORAudio" listing one bank of a silence for each name.
	void WriteProject(const std::vector<std::string>& BankNames)
	{
		FSndProjectWriter W;
		DWORD Id = 0x10001;
		for (const std::string& Name : BankNames)
		{
			FSndBankWriter B;
			B.AddSilence(Id + 0x10000, 0x10000);
			B.AddEvent(FSndBankWriter::PlayEvent(Id, Id + 0x10000));
			W.Banks.push_back({Name, B});
			Id++;
		}
		W.WriteFiles(Root + "/host/Sounds", "QORAudio");
	}

	// The banks asked for, in order, with their states.
	std::vector<std::pair<std::string, INT>> Requests() const
	{
		std::vector<std::pair<std::string, INT>> Out;
		for (TMap<FString, FBankRequest*>::TIterator It(Audio->Banks); It; ++It)
			Out.push_back({*It.Key(), It.Value()->State});
		return Out;
	}
};
