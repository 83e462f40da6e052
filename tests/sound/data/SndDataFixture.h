/*
 * Gives each data test its own temporary folder tree, maps the devices onto it and brings the
 * sound data layer up and down around the test. Tests place files with Put, often filled by
 * Numbered, and then read them back through the engine. Setup and teardown share global engine
 * state, so their order matters.
 */
#pragma once
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "devkit/sound/SndProjectWriter.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The sound engine's data layer over fresh device folders, reading from the
// host ("host0:") as the development build does; streaming begun for one
// stream. Everything is closed again at the end.
class FSndDataTest : public testing::Test
{
protected:
	std::string Root, HostDir;

	void SetUp() override
	{
		// mkdtemp writes the final name into this array, so it must be writable and not a literal.
		char Template[] = "/tmp/qor_snddata_XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		HostDir = Root + "/host";
		for (const char* D : {"/host", "/disc", "/ms"})
			std::filesystem::create_directory(Root + D);
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, HostDir.c_str());
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, (Root + "/disc").c_str());
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, (Root + "/ms").c_str());
		ResetDevicePaths();
		SetDataRoot(DATA_ROOT_Host);
		SndResetFileLayer();
		SndMemInit();
		g_hMutexSnd.Create();
		SND_fn_vClearDataDirectories();
		SND_fn_vInitProjectSettings();
		// The stream limit is set before streaming starts with that same count.
		SND_fn_vSetMaxStreams(1);
		SndStreamStart(1, 2.0f);
		SndLoadTocOfNoFiles();
	}

	void TearDown() override
	{
		// Streaming stops first, while the mutex, settings and files still exist.
		SndStreamStop();
		SND_fn_vDisableToc();
		SND_fn_vClearDataDirectories();
		SND_fn_vFreeProjectSettings();
		g_hMutexSnd.Delete();
		ResetDevicePaths();
		SndResetFileLayer();
		PlatformIoReset();
		std::filesystem::remove_all(Root);
	}

	void Put(const std::string& Name, const std::vector<BYTE>& Bytes)
	{
		// Name may hold subfolders, which are created on the way.
		const std::filesystem::path Path = std::filesystem::path(HostDir) / Name;
		std::filesystem::create_directories(Path.parent_path());
		std::ofstream(Path, std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	}

	// Bytes whose value tells their offset.
	static std::vector<BYTE> Numbered(size_t Size, unsigned Seed = 0)
	{
		std::vector<BYTE> Bytes(Size);
		// Since 7 * 256 is a multiple of 256, the first term alone would repeat every 256 bytes.
		// The second shifts each page: offset 0 gives 0 and offset 256 gives 13, so a read from
		// the wrong page shows.
		for (size_t i = 0; i < Size; i++)
			Bytes[i] = (BYTE)((i * 7 + (i >> 8) * 13 + Seed) & 0xFF);
		return Bytes;
	}
};
