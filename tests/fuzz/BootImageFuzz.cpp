// libFuzzer target for the loading and title images of the boot screens:
// each input becomes an image file, shown as a loading image and read as a
// title image. Build and run with scripts/fuzz.sh bootimage.
#include "tests/fuzz/BootImageFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "platform/GraphicsLib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
	std::string FuzzHostDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	char Template[] = "/tmp/qor_bootimage_fuzz_XXXXXX";
	if (!mkdtemp(Template))
		abort();
	FuzzHostDir = Template;
	atexit([] { std::filesystem::remove_all(FuzzHostDir); });
	std::filesystem::create_directories(FuzzHostDir + "/rawfiles");
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, FuzzHostDir.c_str());
	SetDataRoot(DATA_ROOT_Host);
	PlatformGfxInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunBootImageFuzzInput(Data, Size, FuzzHostDir))
	{
		fprintf(stderr, "boot image fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
