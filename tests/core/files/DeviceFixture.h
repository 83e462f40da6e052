#pragma once
#include "core/base/CoreGlobals.h"
#include "core/files/DevicePaths.h"
#include "core/files/DiscIndex.h"
#include "core/base/OutputDevice.h"
#include "core/files/PSPFileManager.h"
#include "core/base/PlatformTime.h"
#include "core/base/CoreGlobals.h"
#include "tests/platform/FileFixture.h"
#include "tests/support/PollingCoreHost.h"

// Device folders in a fresh temporary folder, laid out as the game's:
// the disc's game folder "PSP_GAME/USRDIR/SYSTEM" and the memory stick's
// "PSP_GAME/SYSTEM". Paths, the disc table and the block cache start
// afresh.
class FDeviceTest : public FFileServiceTest
{
protected:
	std::string DiscGame, MsGame;

	void SetUp() override
	{
		FFileServiceTest::SetUp();
		DiscGame = DiscDir + "/PSP_GAME/USRDIR/SYSTEM";
		MsGame = MsDir + "/PSP_GAME/SYSTEM";
		std::filesystem::create_directories(DiscGame);
		std::filesystem::create_directories(MsGame);
		ResetDevicePaths();
		EmptyFileBlockCache();
		LinearLoadReplay = 0;
		SkipFileWrites = 0;
		SetTestPoll(nullptr);
		ExitRequested = 0;
	}

	void TearDown() override
	{
		EmptyFileBlockCache();
		ResetDevicePaths();
		LinearLoadReplay = 0;
		SkipFileWrites = 0;
		SetTestPoll(nullptr);
		ExitRequested = 0;
		FFileServiceTest::TearDown();
	}

	// Chooses the data root as the command-line set-up does.
	static void UseRoot(INT Root)
	{
		SetDataRoot(Root);
		if (Root == DATA_ROOT_MemoryStick)
		{
			ASSERT_TRUE(EnterMemoryStickGameDir());
		}
	}

	static std::string Pattern(size_t Size, unsigned Seed = 1)
	{
		std::string Bytes(Size, '\0');
		unsigned X = Seed;
		for (char& C : Bytes)
		{
			X = X * 1103515245u + 12345u;
			C = (char)(X >> 16);
		}
		return Bytes;
	}

	// Everything a reader gives, read in pieces of Piece bytes.
	static std::string ReadAll(FArchive& Ar, INT Piece)
	{
		std::string Out((size_t)Ar.TotalSize(), '\0');
		for (INT Done = 0; Done < Ar.TotalSize();)
		{
			INT Count = std::min(Piece, Ar.TotalSize() - Done);
			Ar.Serialize(&Out[(size_t)Done], Count);
			Done += Count;
		}
		return Out;
	}
};

// Keeps what is written to it.
class FRecordingDevice : public FOutputDevice
{
public:
	std::vector<std::string> Lines;
	void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
};
