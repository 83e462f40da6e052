#pragma once
// An input object between a stand-in viewport and a scripted player
// controller: the viewport's command execution offers each line to the
// input object's commands, then to the controller's exec functions.
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class FConfigCache;
class FFileManager;
class ULevel;
class ALevelInfo;

// The viewport as the input object reaches it through the client link.
struct FInputTestClient : public FClientLink
{
	AActor* Actor = nullptr;
	UInput* Input = nullptr;
	INT PadIndex = 0;
	// Every line the viewport was asked to run, as it came.
	std::vector<std::string> Lines;
	bool HasClient() override { return true; }
	AActor* GetViewportActor(UObject* Viewport) override { return Viewport ? Actor : nullptr; }
	UBOOL ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar) override;
	INT GetViewportPadIndex(UObject* Viewport) override { return Viewport ? PadIndex : -1; }
};

class InputTest : public testing::Test
{
protected:
	UPackage* Map = nullptr;
	ULevel* Level = nullptr;
	ALevelInfo* Info = nullptr;
	UClass* PlayerClass = nullptr;
	APlayerController* Player = nullptr;
	UObject* Viewport = nullptr;
	UInput* Input = nullptr;
	FInputTestClient Client;
	FCollectingDevice Out;

	void SetUp() override;
	void TearDown() override;
	// Writes UserIni as the user ini, declares the input configuration and
	// makes an input object attached to the viewport.
	void MakeInput(const char* UserIni);
	// The controller's script-declared values.
	BYTE& InputByte(const TCHAR* Name);
	FLOAT& InputFloat(const TCHAR* Name);
	BYTE& KeyByte(const TCHAR* Table, INT Key);
	// The exec functions the controller's script ran, in order.
	static std::vector<std::string>& ScriptCalls();

private:
	FConfigCache* Cache = nullptr;
	FConfigCache* SavedCache = nullptr;
	FFileManager* SavedPlatform = nullptr;
};
