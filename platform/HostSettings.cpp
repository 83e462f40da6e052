#include "platform/HostSettings.h"

#include <cstdlib>

const char* PlatformGetSetting(const char* Name)
{
	return Name && *Name ? getenv(Name) : nullptr;
}
