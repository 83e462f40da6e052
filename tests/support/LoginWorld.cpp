/*
 * Backs the login tests with an engine that records progress messages, a driver that joins the
 * client end of a test link, and a scoped system ini. FLoginTestIni makes its cache the global one
 * and names the driver in it, so a driver made by that setting reaches InitConnect, which needs
 * Peer set beforehand.
 */
#include "tests/support/LoginWorld.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"

#include <cstdio>

IMPLEMENT_CLASS(ULoginTestEngine, "EngineTest", "LoginTestEngine", CF_Transient)
IMPLEMENT_CLASS(ULoginTestDriver, "EngineTest", "LoginTestDriver", CF_Transient)

FTestNetLink* ULoginTestDriver::Peer = nullptr;

std::vector<std::string> ULoginTestEngine::Progress;

void ULoginTestEngine::SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
{
	char Seconds_[32];
	snprintf(Seconds_, sizeof(Seconds_), "%g", Seconds);
	// A null message or title becomes an empty field, so both separators stay: "Loading", null and
	// 2.5 are kept as "Loading||2.5".
	Progress.push_back(std::string(Message ? Message : "") + "|" + (Title ? Title : "") + "|" + Seconds_);
}

UBOOL ULoginTestDriver::InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error)
{
	UNetDriver::InitConnect(InNotify, ConnectURL, Error);
	if (!Peer)
	{
		Error = "no peer";
		return 0;
	}
	ConnectionTimeout = 60.f;
	InitialConnectTimeout = 120.f;
	Peer->AdoptClientDriver(this);
	Peer->Client->State = USOCK_Pending;
	Peer->Client->URL = ConnectURL;
	return 1;
}

FLoginTestIni::FLoginTestIni()
{
	Config = (FConfigCacheIni*)CreateConfigCacheIni();
	Config->Init("game.ini", "user.ini", 0);
	SavedConfig = GlobalConfigCache;
	GlobalConfigCache = Config;
	SavedStarted = CoreStarted;
	// The name is copied into a string because the buffer itself is overwritten two lines below.
	SavedIni = CoreStartupState.SystemIniName;
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
	Config->SetString("Engine.Engine", "NetworkDevice", "EngineTest.LoginTestDriver", "game.ini");
}

FLoginTestIni::~FLoginTestIni()
{
	// The global pointer goes back first, so it no longer names Config when that is deleted.
	GlobalConfigCache = SavedConfig;
	CoreStarted = SavedStarted;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedIni.c_str());
	delete Config;
}
