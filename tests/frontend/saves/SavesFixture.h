#pragma once
// A manager as the client makes one, over files held in memory: the
// engine's classes registered, a config cache over the module's inis, the
// new-profile template "../System/DefUser.ini", and a client with one
// viewport whose player controller can carry a profile name. Each test
// starts a fresh object system, so the lists are built again (as in a
// fresh process).
#include "core/config/ConfigCache.h"
#include "core/base/OutputDevice.h"
#include "frontend/saves/LoadSaveManager.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/framework/Canvas.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"

class APlayerController;

// The client and viewport classes are abstract: these add nothing.
class USavesClient : public UClient
{
	DECLARE_CLASS(USavesClient, UClient, UObject)
public:
	USavesClient() {}
};
class USavesCanvas : public UCanvas
{
	DECLARE_CLASS(USavesCanvas, UCanvas, UObject)
public:
	USavesCanvas() {}
	void Init(UObject*) override {}
};
class USavesViewport : public UViewport
{
	DECLARE_CLASS(USavesViewport, UViewport, UObject)
public:
	USavesViewport() {}
};

// Keeps the lines it receives.
class FSavesWarnings : public FFeedbackContext
{
public:
	std::vector<std::string> Lines;
	UBOOL YesNo(const TCHAR*) override { return 0; }
	void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
	bool Has(const std::string& Needle) const
	{
		for (const std::string& Line : Lines)
			if (Line.find(Needle) != std::string::npos)
				return true;
		return false;
	}
};

class SavesTest : public testing::Test
{
protected:
	FMemoryFileManager* Files = nullptr;
	ULoadSaveManager* Manager = nullptr;
	UClient* Client = nullptr;
	UViewport* Viewport = nullptr;
	APlayerController* Player = nullptr;
	FSavesWarnings Warnings;

	static const char SystemIni[];
	static const char DefUserIni[];

	void SetUp() override;
	void TearDown() override;

	// A new manager initialised with the fixture's client, as a fresh boot
	// makes it (the lists are built again on first use).
	ULoadSaveManager* NewManager();
	// Runs a command: whether it was taken, and its reply lines.
	struct FReply
	{
		bool Handled;
		std::string Text;
	};
	FReply Run(const std::string& Command);
	// A file's bytes, or "<none>".
	std::string File(const std::string& Name) const;

private:
	FConfigCache* Cache = nullptr;
	FConfigCache* SavedCache = nullptr;
	FFileManager* SavedPlatform = nullptr;
	FFeedbackContext* SavedWarn = nullptr;
	UBOOL SavedCoreStarted = 0;
	char SavedSystemIni[1024] = {};
};
