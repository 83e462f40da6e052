#pragma once
// The checks the demo-file fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a ".dem" file: it is played
// by a demo pending level as "DEMOPLAY" makes it, for at most 64 frames of
// the pending level's tick, then through the frames of a played level's
// driver (its connection open, as the welcome leaves it). Whatever the
// bytes, the read position never leaves the file nor moves back, the
// driver's frame never falls, the package map stays within its bound with
// plain names only, and the connection's channel tables stay consistent.
#include "core/config/ConfigCache.h"
#include "core/files/DevicePaths.h"
#include "core/object/CoreStartup.h"
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/demo/DemoRecDriver.h"
#include "net/level/LevelNet.h"
#include "net/login/LoginLines.h"
#include "tests/fuzz/NetDatagramFuzzCheck.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/LoginWorld.h"
#include "tests/support/PackageFixture.h"

#include <cstdint>
#include <memory>
#include <string>

struct FDemoFileWorld
{
	std::unique_ptr<FLoginTestIni> Ini;
	ULoginTestEngine* Engine = nullptr;
	INT SavedDataRoot = 0;

	bool Start()
	{
		if (!StartNetProbeWorld())
			return false;
		ULoginTestEngine::GetClassObject();
		SavedDataRoot = GetDataRoot();
		SetDataRoot(DATA_ROOT_Host);
		Ini = std::make_unique<FLoginTestIni>();
		GlobalConfigCache->SetString("Engine.Engine", "DemoRecordingDevice", "Engine.DemoRecDriver", CoreStartupState.SystemIniName);
		Engine = (ULoginTestEngine*)UObject::ConstructObject(ULoginTestEngine::GetClassObject(), UObject::GetTransientPackage(), FName());
		return Engine != nullptr;
	}
	void Stop()
	{
		Ini.reset();
		StopNetProbeWorld();
		SetDataRoot(SavedDataRoot);
	}
};

// Pending: while the login plays, the frame takes each record's frame
// number (one record a frame), so it may fall back to a record of an
// earlier frame; once the connection is open it only rises.
inline const char* CheckDemoPlayer(UDemoRecDriver* Driver, INT& LastPos, INT& LastFrame, INT Size, bool Pending)
{
	if (!Driver)
		return nullptr;
	if (Driver->FileAr)
	{
		const INT Pos = Driver->FileAr->Tell();
		if (Pos < 0 || Pos > Size)
			return "the read position left the file";
		if (Pos < LastPos)
			return "the read position moved back";
		LastPos = Pos;
	}
	if (!Pending && Driver->FrameNum < LastFrame)
		return "the driver's frame fell";
	LastFrame = Driver->FrameNum;
	UNetConnection* C = Driver->ServerConnection;
	if (!C)
		return "the player lost its connection";
	if (C->PackageMap)
	{
		if (C->PackageMap->List.Num > LoginLines::MaxAnnouncedPackages)
			return "the package map outgrew its bound";
		for (const FPackageInfo& Info : C->PackageMap->List)
			if (!Info.Parent || !LoginLines::IsPlainPackageName(Info.Parent->GetName()))
				return "a package that is not a plain name";
	}
	return CheckNetTables(C);
}

// Null when every rule holds, else what broke.
inline const char* RunDemoFileFuzzInput(FDemoFileWorld& World, const uint8_t* Bytes, size_t Size)
{
	PackageFiles().SetFile("fuzz.dem", std::string((const char*)Bytes, Size));
	auto* Pending = (UDemoPlayPendingLevel*)UObject::ConstructObject(UDemoPlayPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName());
	Pending->Connect(World.Engine, DemoPlayURL("fuzz?timedemo"));
	UDemoRecDriver* Driver = Pending->GetDriver();
	if (!Driver)
	{
		UObject::DeleteObject(Pending);
		return "the demo driver did not start";
	}
	const char* Fault = nullptr;
	INT LastPos = 0, LastFrame = 0;
	for (INT i = 0; i < 64 && !Fault && Pending->ErrorText.IsEmpty() && !Driver->bDemoEnded && !Pending->Welcomed; i++)
	{
		Pending->Tick(0.02f);
		Fault = CheckDemoPlayer(Driver, LastPos, LastFrame, (INT)Size, true);
	}
	// The played level's frames: the driver's clock and dispatch with the
	// connection open.
	if (!Fault && Driver->ServerConnection && Driver->ServerConnection->State != USOCK_Closed)
	{
		Driver->ServerConnection->State = USOCK_Open;
		for (INT i = 0; i < 64 && !Fault && !Driver->bDemoEnded; i++)
		{
			FLOAT Delta = 0.02f;
			Driver->UpdateDemoTime(Delta);
			if (!(Delta >= 0.f && Delta <= DemoFile::MaxFrameDelta))
				Fault = "a played frame's delta outside 0 to 1 second";
			Driver->TickDispatch(Delta);
			Driver->TickFlush();
			if (!Fault)
				Fault = CheckDemoPlayer(Driver, LastPos, LastFrame, (INT)Size, false);
		}
	}
	UObject::DeleteObject(Pending);
	return Fault;
}
