/*
 * Gives each test its own temporary tree with one folder per device, and small helpers to look at
 * it from both sides. Put, Get and HostExists work on host paths directly, while Read and List go
 * through the service, so a test can compare the two views. Service failures come back as text,
 * which lets one string comparison cover contents and errors.
 */
#pragma once
#include "platform/FileDevices.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Three device folders in a fresh temporary folder, pointed at in-process.
class FFileServiceTest : public testing::Test
{
public:
	// Public because test code outside the class calls it too. The cast prints a negative code as
	// its 32-bit pattern, so -1 becomes "error ffffffff".
	static std::string Error(int Code)
	{
		char Text[32];
		snprintf(Text, sizeof(Text), "error %08x", (unsigned)Code);
		return Text;
	}

protected:
	std::string Root, HostDir, DiscDir, MsDir;

	void SetUp() override
	{
		// mkdtemp writes the final name into this array, so it cannot be a string literal.
		char Template[] = "/tmp/qor_files_XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		HostDir = Root + "/host";
		DiscDir = Root + "/disc";
		MsDir = Root + "/ms";
		for (const std::string& D : {HostDir, DiscDir, MsDir})
			std::filesystem::create_directory(D);
		PlatformIoReset();
		PlatformSetDeviceFolder(FILE_DEVICE_HOST0, HostDir.c_str());
		PlatformSetDeviceFolder(FILE_DEVICE_DISC0, DiscDir.c_str());
		PlatformSetDeviceFolder(FILE_DEVICE_MS0, MsDir.c_str());
	}

	void TearDown() override
	{
		PlatformIoReset();
		std::filesystem::remove_all(Root);
	}

	// Writes a host file, making its folders.
	static void Put(const std::string& HostPath, const std::string& Bytes)
	{
		std::filesystem::create_directories(std::filesystem::path(HostPath).parent_path());
		// The stream is a temporary, so the file is flushed and closed before the next statement.
		std::ofstream(HostPath, std::ios::binary) << Bytes;
	}

	static std::string Get(const std::string& HostPath)
	{
		return ReadWholeFile(HostPath);
	}

	static bool HostExists(const std::string& HostPath)
	{
		// Looks at the link itself, so a dangling link counts as existing.
		return std::filesystem::exists(std::filesystem::symlink_status(HostPath));
	}

	// The whole content of a device file, or "error <hex>".
	static std::string Read(const char* Path)
	{
		int Fd = PlatformIoOpen(Path, FILE_OPEN_READ, 0);
		if (Fd < 0)
			return Error(Fd);
		std::string Text;
		char Buffer[4096];
		// Lives outside the loop because its last value tells end of file (0) from a failed read
		// (negative).
		int N;
		while ((N = PlatformIoRead(Fd, Buffer, sizeof(Buffer))) > 0)
			Text.append(Buffer, (size_t)N);
		PlatformIoClose(Fd);
		return N < 0 ? Error(N) : Text;
	}

	// Names of a directory listing, in order.
	static std::vector<std::string> List(const char* Path)
	{
		std::vector<std::string> Names;
		int Fd = PlatformIoOpenDir(Path);
		if (Fd < 0)
			return {Error(Fd)};
		FPlatformDirEntry E;
		while (PlatformIoReadDir(Fd, &E) == 1)
			Names.push_back(E.Name);
		PlatformIoCloseDir(Fd);
		return Names;
	}
};
