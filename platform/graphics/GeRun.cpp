#include "platform/graphics/GeRun.h"
#include "platform/graphics/GeExecutor.h"

namespace
{
	FGeRunObserver RunObserver = nullptr;
}

// The host's graphics engine runs the list at once, to its end or its
// stall address; the library then takes it as done.
void PlatformGeRunList(uint32_t StartAddress, uint32_t StallAddress)
{
	if (RunObserver)
		RunObserver(StartAddress, StallAddress);
	PlatformGeEngineRunList(StartAddress, StallAddress);
}

void PlatformGeSetRunObserver(FGeRunObserver Observer)
{
	RunObserver = Observer;
}
