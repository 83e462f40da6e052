#pragma once
// A menu manager as the game engine makes one, over a small document held
// in memory: the saves' fixture (the engine's classes, a client with one
// viewport whose player controller the cues play on), a level whose engine answers
// a recording audio subsystem, and the game's menu runtime over memory
// files. "ORVEL/Small.mgb" holds "P_Plain" (two buttons, no opening
// animation: a static pose each), "P_Anim" (an opening of 10 frames at
// 30 frames a second, stopped on its last) and "Dialog".
#include "frontend/menu/MenuManager.h"
#include "tests/frontend/saves/SavesFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "tests/support/RecordingAudio.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class ULevel;

// Over the saves' fixture: its client, viewport and player controller.
class MenuManagerTest : public SavesTest
{
protected:
	ULevel* Level = nullptr;
	URecordingAudio* Audio = nullptr;
	FRecordingAudioLink AudioLink;
	FUiMemoryRuntime* Menus = nullptr;
	FMenuManager* Manager = nullptr;

	void SetUp() override;
	void TearDown() override;

	// The audio calls since the last look whose text begins with Prefix.
	std::vector<std::string> TakeCalls(const std::string& Prefix);
	// The manager's frame: Count ticks of Milliseconds.
	void Run(INT Count, FLOAT Seconds = 1.f / 30.f);
};

// The ids of the small document's instances.
DWORD MenuTestId(const char* Name);
