/*
 * Resolves the folder to a device path, gathers the matching names, and removes them only after
 * the listing is closed, so the folder does not change while it is read. A stage that fails before
 * that ends with 0.
 */
#include "core/files/LeftoverFiles.h"
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

// The name must be longer than the suffix: "a.TMP" matches ".tmp", but a file named just ".tmp"
// does not.
static bool EndsWith(const char* Name, const TCHAR* Suffix)
{
	const size_t N = strlen(Name), S = strlen(Suffix);
	return S > 0 && N > S && strcasecmp(Name + N - S, Suffix) == 0;
}

INT RemoveLeftoverFiles(const TCHAR* Folder, const TCHAR* const* Suffixes, INT SuffixCount)
{
	// The disc holds no writer's files (and is not waited for).
	if (!Folder || (GetDataRoot() == DATA_ROOT_Disc && strncmp(Folder, "ms0:", 4) != 0))
		return 0;
	TCHAR Path[DATA_PATH_SIZE];
	if (!ResolveDataPath(Folder, Path, 1))
		return 0;
	TCHAR Device[DEVICE_PATH_SIZE];
	if (MakeDevicePath(Path, Device, DEVICE_PATH_SIZE) != 0)
		return 0; // the disc, or a name that does not fit
	const EFileDevice On = PlatformPathDevice(Device);
	if (On != FILE_DEVICE_HOST0 && On != FILE_DEVICE_MS0)
		return 0;
	const int Fd = PlatformIoOpenDir(Device);
	if (Fd < 0)
		return 0;
	std::vector<std::string> Found;
	FPlatformDirEntry Entry;
	while (PlatformIoReadDir(Fd, &Entry) > 0)
	{
		if (Entry.Status.IsDirectory())
			continue;
		for (INT i = 0; i < SuffixCount; i++)
			if (Suffixes[i] && EndsWith(Entry.Name, Suffixes[i]))
			{
				// Stopping at the first match lists a name once, even when two suffixes fit it.
				Found.push_back(Entry.Name);
				break;
			}
	}
	PlatformIoCloseDir(Fd);
	const size_t Length = strlen(Device);
	// No slash is added after a colon or an existing slash.
	const bool Slash = Length > 0 && Device[Length - 1] != '/' && Device[Length - 1] != ':';
	INT Removed = 0;
	for (const std::string& Name : Found)
	{
		const std::string File = std::string(Device) + (Slash ? "/" : "") + Name;
		if (PlatformIoRemove(File.c_str()) == FILE_OK)
			Removed++;
	}
	return Removed;
}
