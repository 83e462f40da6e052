#pragma once
// The checks the control-line fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is lines of text separated by
// line feeds. Each line goes, as the control channel hands it on, to a
// server level from its one client connection (with the server's package
// stage and a frame of the transport after it) and to a pending level from
// its server connection (with a frame of the pending level after it);
// after each input the world's garbage is collected, as a running level's
// is, so that a run goes on for as long as it is asked to. In a
// line "$R" stands for the right answer to the server's last challenge, so
// that the login's later stages are reached. Whatever the lines, the
// package maps stay within their bound and hold only plain package names,
// the download methods only download classes, a connection at most four
// split-screen children of its own, and the channel tables consistent.
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/ChildConnection.h"
#include "net/login/LoginLines.h"
#include "net/login/NetPendingLevel.h"
#include "tests/fuzz/NetDatagramFuzzCheck.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/LoginWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The game's rules for the fuzzed logins: every player is let in and gets
// a controller, which the world destroys after each input.
struct FControlLinesRules : FGameInfoLink
{
	ULevel* Level = nullptr;
	std::vector<AActor*> Spawned;
	void PreLogin(AGameInfo*, const FString&, const FString&, FString&, FString&) override {}
	AActor* Login(AGameInfo*, const FString&, const FString&, FString&) override
	{
		AActor* Controller = Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
		if (Controller)
			Spawned.push_back(Controller);
		return Controller;
	}
	void PostLogin(AGameInfo*, AActor*) override {}
};

struct FControlLinesWorld
{
	std::unique_ptr<FLoginTestIni> Ini;
	ULoginTestEngine* Engine = nullptr;
	ULevel* ServerLevel = nullptr;
	FServerLevelNotify ServerNotify;
	FControlLinesRules Rules;

	bool Start()
	{
		if (!StartNetProbeWorld())
			return false;
		ULoginTestEngine::GetClassObject();
		ULoginTestDriver::GetClassObject();
		Ini = std::make_unique<FLoginTestIni>();
		Engine = (ULoginTestEngine*)UObject::ConstructObject(ULoginTestEngine::GetClassObject(), UObject::GetTransientPackage(), FName());
		ServerLevel = MakeNetLevel("ServerMap", ALevelInfo::NM_ListenServer);
		ServerLevel->Engine = Engine;
		ALevelInfo* Info = ServerLevel->GetLevelInfo();
		if (!Info)
			return false;
		Info->Game = ServerLevel->SpawnActor(AGameInfo::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
		ServerNotify.Level = ServerLevel;
		Rules.Level = ServerLevel;
		SetGameInfoLink(&Rules);
		// What the world keeps from input to input: the collection after
		// each one takes the rest.
		UObject::AddToRoot(Engine);
		UObject::AddToRoot(ServerLevel);
		return Info->Game != nullptr;
	}
	// The destroyed actors freed, the actor list compacted (as each level
	// tick compacts it: the replication pass's scratch grows with it) and
	// the garbage of an input collected.
	void CollectGarbage()
	{
		ServerLevel->CleanupDestroyed(1);
		ServerLevel->CompactActors();
		UObject::CollectGarbage(OF_Native);
	}
	void Stop()
	{
		SetGameInfoLink(nullptr);
		Ini.reset();
		StopNetProbeWorld();
	}
};

inline std::vector<std::string> SplitControlLines(const uint8_t* Bytes, size_t Size)
{
	std::vector<std::string> Lines(1);
	for (size_t i = 0; i < Size; i++)
		if (Bytes[i] == '\n')
			Lines.emplace_back();
		else
			Lines.back().push_back((char)Bytes[i]);
	return Lines;
}

inline std::string WithAnswer(std::string Line, INT Answer)
{
	for (size_t At; (At = Line.find("$R")) != std::string::npos;)
		Line.replace(At, 2, std::to_string(Answer));
	return Line;
}

inline const char* CheckPackageMap(UPackageMap* Map)
{
	if (!Map)
		return nullptr;
	if (Map->List.Num > LoginLines::MaxAnnouncedPackages + 64)
		return "a package map grew past its bound";
	return nullptr;
}

inline const char* CheckServerConnection(UNetConnection* C)
{
	if (!C)
		return nullptr;
	if (C->Children.Num > LoginLines::MaxSplitChildren)
		return "more split-screen children than the bound";
	for (UChildConnection* Child : C->Children)
		if (!Child || Child->ParentConnection != C)
			return "a child connection of another parent";
	if (C->PackageMap && C->PackagesAnnounced > C->PackageMap->List.Num && C->PackageListStage)
		return "more packages announced than the map holds";
	if (const char* Fault = CheckPackageMap(C->PackageMap))
		return Fault;
	return CheckNetTables(C);
}

inline const char* CheckPendingLevel(UNetPendingLevel* Pending)
{
	UNetConnection* C = Pending->GetServerConnection();
	if (!C)
		return nullptr;
	if (UPackageMap* Map = C->PackageMap)
	{
		if (Map->List.Num > LoginLines::MaxAnnouncedPackages)
			return "the pending level's map grew past its bound";
		for (const FPackageInfo& Info : Map->List)
			if (!Info.Parent || !LoginLines::IsPlainPackageName(Info.Parent->GetName()))
				return "a package entry without a plain package";
	}
	for (const FDownloadMethod& Method : C->DownloadMethods)
		if (!Method.Class || !Method.Class->IsChildOf(UDownload::GetClassObject()))
			return "a download method that is not a download class";
	if (Pending->PackagesNeeded < 0)
		return "fewer than no packages needed";
	return nullptr;
}

inline const char* RunPendingLevelLines(FControlLinesWorld& World, const std::vector<std::string>& Lines);

// Null when every rule holds, else what broke.
inline const char* RunControlLinesFuzzInput(FControlLinesWorld& World, const uint8_t* Bytes, size_t Size)
{
	const std::vector<std::string> Lines = SplitControlLines(Bytes, Size);
	World.Engine->Progress.clear();
	const char* Fault = nullptr;
	{
		// The server level and its one client.
		FTestNetLink Link(11);
		Link.ServerDriver->KeepAliveTime = 0.f;
		Link.ServerDriver->MaxClientRate = 10000;
		for (INT i = 0; i < 10; i++)
		{
			FPackageInfo Info;
			Info.Parent = UObject::CreatePackage(nullptr, *FString::Printf("FuzzPkg%d", i));
			Info.FileName = FString::Printf("disc0:/System/FuzzPkg%d.u", i);
			Info.Guid = FGuid(1, 2, 3, (DWORD)i + 1);
			Link.ServerDriver->MasterMap->List.AddItem(Info);
		}
		World.ServerLevel->NetDriver = Link.ServerDriver;
		Link.ServerDriver->Notify = &World.ServerNotify;
		Link.ClientControl()->Serialize("USERFLAG 0", NAME_Log);
		Link.Step(0.05f);
		Link.Step(0.05f);
		for (const std::string& Line : Lines)
		{
			UNetConnection* Server = Link.ServerDriver->ClientConnections.Num ? Link.ServerDriver->ClientConnections[0] : nullptr;
			if (!Server)
				break;
			const std::string Text = WithAnswer(Line, World.Engine->ChallengeResponse(Server->Challenge));
			World.ServerLevel->ReceivedText(Server, Text.c_str());
			if ((Fault = CheckServerConnection(Server)))
				break;
			NetDriverLink->ServerTickConnection(World.ServerLevel, Server, 0.05f);
			Link.Step(0.05f);
			if ((Fault = CheckServerConnection(Link.ServerDriver->ClientConnections.Num ? Link.ServerDriver->ClientConnections[0] : nullptr)))
				break;
		}
		World.ServerLevel->NetDriver = nullptr;
	}
	for (AActor* Controller : World.Rules.Spawned)
		World.ServerLevel->DestroyActor(Controller, 0);
	World.Rules.Spawned.clear();
	if (!Fault)
		Fault = RunPendingLevelLines(World, Lines);
	// Once the links of the input are gone.
	World.CollectGarbage();
	return Fault;
}

// The pending level of a client hears the lines.
inline const char* RunPendingLevelLines(FControlLinesWorld& World, const std::vector<std::string>& Lines)
{
	const char* Fault = nullptr;
	FTestNetLink Link(12);
	ULoginTestDriver::Peer = &Link;
	FURL URL(nullptr, "02.00.7F.00.00.15/M01_BEACH.jexmap?game=A.B?Name=P", TK_Absolute);
	UNetPendingLevel* Pending = Cast<UNetPendingLevel>(NetDriverLink->CreatePendingLevel(World.Engine, URL));
	ULoginTestDriver::Peer = nullptr;
	if (!Pending || !Pending->NetDriver)
		return "the pending level did not connect";
	for (const std::string& Line : Lines)
	{
		UNetConnection* C = Pending->GetServerConnection();
		if (!C || !Pending->ErrorText.IsEmpty())
			break;
		Pending->ReceivedText(C, WithAnswer(Line, 0).c_str());
		if ((Fault = CheckPendingLevel(Pending)))
			break;
		NetDriverLink->TickPendingLevel(Pending, 0.05f);
		if ((Fault = CheckPendingLevel(Pending)))
			break;
	}
	UObject::DeleteObject(Pending);
	return Fault;
}
