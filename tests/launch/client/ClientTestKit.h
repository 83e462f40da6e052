#pragma once
// A console client and its viewport made the way the game engine makes
// them: the client class constructed and initialised with an engine, the
// viewport from the client, the canvas, input object, render device and
// profile manager from the classes the system ini names. The stand-ins
// record what reaches them.
#include "engine/framework/Canvas.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/Engine.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderDevice.h"
#include "frontend/saves/LoadSaveManager.h"
#include "launch/client/PSPClient.h"
#include "launch/client/PSPViewport.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class FConfigCache;
class FFileManager;
class ULevel;
class ALevelInfo;
class APlayerController;

// What the stand-ins saw, in order.
std::vector<std::string>& ClientKitCalls();

// The engine: records its draws and mouse-capture notices and the gamma
// updates that reach it; its input events are the real ones.
class UClientKitEngine : public UEngine
{
	DECLARE_CLASS(UClientKitEngine, UEngine, UObject)
public:
	UClientKitEngine() {}
	void Draw(UObject* Viewport, UBOOL Blit, BYTE* HitData, INT* HitSize) override;
	void MouseCaptureNotify(UObject* Viewport, DWORD Flags, INT A, INT B) override;
};

// The input object: the key events that reach the bindings and the stick
// values, recorded as "key <code> <action>" and "axis <code> <value>".
class UClientKitInput : public UInput
{
	DECLARE_CLASS(UClientKitInput, UInput, UObject)
public:
	UClientKitInput() {}
	UBOOL RunKeyBinding(FOutputDevice& Ar, INT Key, INT Action, AActor* Controller, FLOAT Delta) override;
	UBOOL ApplyStickAxis(INT Key, FLOAT Value, FLOAT Delta) override;
	void UpdateHeldKeys(FLOAT Delta) override;
};

// The canvas: records its initialisation (the stock fonts are not loaded).
class UClientKitCanvas : public UCanvas
{
	DECLARE_CLASS(UClientKitCanvas, UCanvas, UObject)
public:
	UClientKitCanvas() {}
	void Init(UObject* InViewport) override;
};

// The render device: Init answers InitAnswer; each call is recorded.
class UClientKitDevice : public URenderDevice
{
	DECLARE_CLASS(UClientKitDevice, URenderDevice, UObject)
public:
	static UBOOL InitAnswer;
	FNullRenderInterface Interface;
	UClientKitDevice() {}
	UBOOL Init() override;
	void Exit(UObject* Viewport) override;
	void Flush(UObject* Viewport) override;
	void UpdateGamma(UObject* Viewport) override;
	void RestoreGamma(UObject* Viewport) override;
	FRenderInterface* Lock(UObject* Viewport, BYTE* HitData, INT* HitSize) override;
	void Unlock(FRenderInterface* RI) override;
	void Present(UObject* Viewport) override;
	// Takes "DEVICECMD".
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
};

// The profile manager: records its initialisation; takes "PROFILECMD".
class UClientKitManager : public ULoadSaveManager
{
	DECLARE_CLASS(UClientKitManager, ULoadSaveManager, UObject)
public:
	UClientKitManager() {}
	void Init(UClient* InClient) override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
};

class ClientKitTest : public testing::Test
{
protected:
	UClientKitEngine* Engine = nullptr;
	UPSPClient* Client = nullptr;
	UPSPViewport* Viewport = nullptr;
	UClientKitInput* Input = nullptr;

	// The system ini's lines added to the classes' ("[Section]" lines
	// and keys).
	virtual const char* ExtraSystemIni() { return ""; }

	void SetUp() override;
	void TearDown() override;

	// A player controller as the viewport's view actor, in a level whose
	// info has the given time and network mode.
	APlayerController* AttachPlayer(FLOAT TimeSeconds = 100.f, BYTE NetMode = 0);
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;

private:
	FConfigCache* Cache = nullptr;
	FConfigCache* SavedCache = nullptr;
	FFileManager* SavedPlatform = nullptr;
	UBOOL SavedCoreStarted = 0;
	char SavedSystemIni[1024] = {};
};
