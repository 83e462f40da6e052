#pragma once
// The demo tests' world: the network classes on a fresh object system
// whose files live in memory, a system ini that names the demo driver,
// an engine that keeps its progress messages, and a recorder that writes
// demo files through the demo driver's own recording connection.
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/demo/DemoRecDriver.h"
#include "tests/support/LoginWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// What a recording writes, frame by frame: each frame's lines go out in
// one packet of the demo connection's control channel.
struct FDemoFrame
{
	FLOAT Delta = 0.05f;
	std::vector<std::string> Lines;
};

class DemoTest : public ::testing::Test
{
protected:
	std::unique_ptr<FLoginTestIni> Ini;
	ULoginTestEngine* Engine = nullptr;
	// The world's replicated probe actor class.
	UClass* ProbeClass = nullptr;
	FTestNetNotify RecorderNotify;
	INT SavedDataRoot = 0;

	void SetUp() override;
	void TearDown() override;

	// Records Frames to File with a demo driver listening on no level.
	void Record(const char* File, const std::vector<FDemoFrame>& Frames);
	// The bytes of a file of the in-memory file manager, and a file set
	// from bytes.
	static std::string FileBytes(const char* File);
	static void SetFileBytes(const char* File, const std::string& Bytes);
	// A pending level made as "DEMOPLAY" makes it, for the name it takes.
	UDemoPlayPendingLevel* Play(const char* URL);
	// One frame of the pending level as the engine's tick runs it.
	static void PendingFrame(UDemoPlayPendingLevel* Pending, FLOAT DeltaSeconds = 0.05f);
};

// One record as the file holds it.
std::string DemoRecordBytes(FLOAT Delta, INT Frame, INT Count, const std::string& Packet = std::string());
