/*
 * Builds the world the demo tests run in and gives them both ends of a demo, recording lines to a
 * file and playing a file through a pending level. SetUp has to come first, since both ends use
 * the classes, ini and data root it puts in place. The two ends meet only in the in-memory file
 * manager, by file name, so a test can replace the bytes in between.
 */
#include "tests/net/demo/DemoFixture.h"
#include "core/config/ConfigCache.h"
#include "core/files/DevicePaths.h"
#include "core/object/CoreStartup.h"
#include "engine/level/NetDriverLink.h"
#include "net/level/LevelNet.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/PackageFixture.h"

#include <cstring>

void DemoTest::SetUp()
{
	ProbeClass = StartNetProbeWorld();
	ASSERT_NE(ProbeClass, nullptr);
	ULoginTestEngine::GetClassObject();
	// Demos lie in the save folder: the host's top folder here.
	SavedDataRoot = GetDataRoot();
	SetDataRoot(DATA_ROOT_Host);
	Ini = std::make_unique<FLoginTestIni>();
	GlobalConfigCache->SetString("Engine.Engine", "DemoRecordingDevice", "Engine.DemoRecDriver", CoreStartupState.SystemIniName);
	Engine = (ULoginTestEngine*)UObject::ConstructObject(ULoginTestEngine::GetClassObject(), UObject::GetTransientPackage(), FName());
	// Progress is static, so messages of an earlier test would still be in it.
	ULoginTestEngine::Progress.clear();
}

void DemoTest::TearDown()
{
	Ini.reset();
	StopNetProbeWorld();
	SetDataRoot(SavedDataRoot);
}

void DemoTest::Record(const char* File, const std::vector<FDemoFrame>& Frames)
{
	auto* Driver = (UDemoRecDriver*)UObject::ConstructObject(UDemoRecDriver::GetClassObject(), UObject::GetTransientPackage(), FName());
	FURL URL(nullptr);
	URL.Map = File;
	FString Error;
	ASSERT_TRUE(Driver->InitListen(&RecorderNotify, URL, Error)) << *Error;
	// Every game frame is recorded.
	Driver->NetServerMaxTickRate = 0;
	UNetConnection* Connection = Driver->ClientConnections[0];
	for (const FDemoFrame& Frame : Frames)
	{
		// UpdateDemoTime may change the delta it is given, so it gets a copy.
		FLOAT Delta = Frame.Delta;
		ASSERT_TRUE(Driver->UpdateDemoTime(Delta));
		for (const std::string& Line : Frame.Lines)
			Connection->Logf("%s", Line.c_str());
		// Flushing here keeps the lines of one frame out of the next frame's packet.
		Connection->FlushNet();
		Driver->TickFlush();
	}
	UObject::DeleteObject(Driver);
}

std::string DemoTest::FileBytes(const char* File)
{
	return PackageFiles().GetFile(File);
}

void DemoTest::SetFileBytes(const char* File, const std::string& Bytes)
{
	PackageFiles().SetFile(File, Bytes);
}

// The caller deletes the result. If the file cannot be opened, the object still comes back,
// without a driver and with the reason in ErrorText.
UDemoPlayPendingLevel* DemoTest::Play(const char* URL)
{
	auto* Pending = (UDemoPlayPendingLevel*)UObject::ConstructObject(UDemoPlayPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName());
	Pending->Connect(Engine, DemoPlayURL(URL));
	return Pending;
}

void DemoTest::PendingFrame(UDemoPlayPendingLevel* Pending, FLOAT DeltaSeconds)
{
	NetDriverLink->TickPendingLevel(Pending, DeltaSeconds);
}

// The header is three 4-byte words, low byte first: a Count of -5 becomes FB FF FF FF at offset 8.
// Count is not checked against Packet, so a test can announce a length the record does not have.
std::string DemoRecordBytes(FLOAT Delta, INT Frame, INT Count, const std::string& Packet)
{
	std::string Out(12, '\0');
	DWORD Words[3];
	memcpy(&Words[0], &Delta, 4);
	Words[1] = (DWORD)Frame;
	Words[2] = (DWORD)Count;
	for (INT w = 0; w < 3; w++)
		for (INT b = 0; b < 4; b++)
			Out[w * 4 + b] = (char)(Words[w] >> (8 * b));
	return Out + Packet;
}
